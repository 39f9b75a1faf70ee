// Contact routing: the filter asks the entities whether they collide; a contact that begins is held
// (no response) until the sub-step ends, then its handlers run with the world unlocked; a contact
// they disable stays disabled until it ends; the others are kept as records and resolved again
// before every physics step until they end. Manifold points in pixels, the normal a unit vector.
#include <algorithm>

#include "engine/scene/entities/Entity.h"
#include "engine/scene/physics/PhysicsWorld.h"
#include "engine/scene/physics/Zone.h"

namespace Engine::Physics
{

std::vector<ContactRecord_s> ContactListener::m_contacts;
std::vector<ContactListener::Begun_s> ContactListener::s_begun;
std::unordered_set<b2Contact const*> ContactListener::s_held;
std::unordered_set<b2Contact const*> ContactListener::s_disabled;
int ContactListener::s_walkDepth = 0;

namespace
{
// Zeros for a contact without points (a sensor contact); otherwise the library's world manifold
// with both points scaled to pixels.
b2WorldManifold BuildManifold(b2Contact const& contact)
{
    b2WorldManifold manifold;
    manifold.normal.SetZero();
    for (int i = 0; i < b2_maxManifoldPoints; ++i)
    {
        manifold.points[i].SetZero();
        manifold.separations[i] = 0.0f;
    }
    if (contact.GetManifold()->pointCount > 0)
    {
        contact.GetWorldManifold(&manifold);
        for (int i = 0; i < b2_maxManifoldPoints; ++i)
        {
            manifold.points[i] *= PixelsPerUnit;
        }
    }
    return manifold;
}

ContactUserData TagOf(b2Fixture const* fixture)
{
    return ContactUserData::FromBody(fixture->GetBody());
}
} // namespace

void ContactListener::BeginContact(b2Contact* contact)
{
    Begun_s begun;
    begun.m_contact = contact;
    begun.m_tagA = TagOf(contact->GetFixtureA());
    begun.m_tagB = TagOf(contact->GetFixtureB());
    begun.m_manifold = BuildManifold(*contact);
    s_begun.push_back(begun);
    s_held.insert(contact);
}

void ContactListener::EndContact(b2Contact* contact)
{
    s_held.erase(contact);
    s_disabled.erase(contact);
    for (Begun_s& begun : s_begun)
    {
        if (begun.m_contact == contact)
        {
            begun.m_ended = true;
        }
    }
    RemoveRecordsOf(contact);
}

void ContactListener::PreSolve(b2Contact* contact, b2Manifold const*)
{
    // The library re-enables every contact at each update: hold and disable again here.
    if ((!s_held.empty() && s_held.count(contact) != 0) ||
        (!s_disabled.empty() && s_disabled.count(contact) != 0))
    {
        contact->SetEnabled(false);
        return;
    }
    // A body whose destruction waits for the end of the step touches nothing meanwhile.
    if (TagOf(contact->GetFixtureA()).GetTag() == ContactUserData::DeadTag ||
        TagOf(contact->GetFixtureB()).GetTag() == ContactUserData::DeadTag)
    {
        contact->SetEnabled(false);
    }
}

void ContactListener::DispatchBegunContacts()
{
    if (s_begun.empty())
    {
        return;
    }
    // Handlers may destroy bodies (ending contacts of this list) but no contact begins meanwhile:
    // the list only grows inside the step.
    ++s_walkDepth;
    for (std::size_t i = 0; i < s_begun.size(); ++i)
    {
        b2WorldManifold manifold = s_begun[i].m_manifold;
        ContactUserData const tagA = s_begun[i].m_tagA;
        ContactUserData const tagB = s_begun[i].m_tagB;
        bool const disable = StandardResolve(tagA, tagB, manifold);
        Begun_s const& begun = s_begun[i];
        if (begun.m_ended)
        {
            continue; // ended before or while its handlers ran: nothing to keep
        }
        s_held.erase(begun.m_contact);
        if (disable)
        {
            s_disabled.insert(begun.m_contact);
            begun.m_contact->SetEnabled(false);
        }
        else
        {
            ContactRecord_s record;
            record.m_tagA = tagA;
            record.m_tagB = tagB;
            // The manifold as built: what a handler wrote into its copy is not kept.
            record.m_manifold = begun.m_manifold;
            record.m_contact = begun.m_contact;
            m_contacts.push_back(record);
        }
    }
    --s_walkDepth;
    s_begun.clear();
    DropEndedRecords();
}

void ContactListener::TickContacts()
{
    ++s_walkDepth;
    std::size_t const count = m_contacts.size();
    for (std::size_t i = 0; i < count; ++i)
    {
        if (m_contacts[i].m_ended)
        {
            continue;
        }
        // A copy: every walk hands over the manifold stored when the contact began.
        b2WorldManifold manifold = m_contacts[i].m_manifold;
        StandardResolve(m_contacts[i].m_tagA, m_contacts[i].m_tagB, manifold);
    }
    --s_walkDepth;
    DropEndedRecords();
}

void ContactListener::RemoveRecordsOf(b2Contact const* contact)
{
    if (s_walkDepth > 0)
    {
        for (ContactRecord_s& record : m_contacts)
        {
            if (record.m_contact == contact)
            {
                record.m_ended = true;
            }
        }
        return;
    }
    m_contacts.erase(std::remove_if(m_contacts.begin(), m_contacts.end(),
                                    [contact](ContactRecord_s const& record)
                                    { return record.m_contact == contact; }),
                     m_contacts.end());
}

void ContactListener::DropEndedRecords()
{
    if (s_walkDepth > 0)
    {
        return;
    }
    m_contacts.erase(std::remove_if(m_contacts.begin(), m_contacts.end(),
                                    [](ContactRecord_s const& record) { return record.m_ended; }),
                     m_contacts.end());
}

void ContactListener::Reset()
{
    m_contacts.clear();
    s_begun.clear();
    s_held.clear();
    s_disabled.clear();
}

void ContactListener::ResolveContactType(ContactUserData tag, ContactType& out)
{
    out = ContactType();
    switch (tag.GetKind())
    {
    case ContactKind::Entity:
        out.m_entity = tag.GetEntity();
        break;
    case ContactKind::Zone:
        out.m_zone = tag.GetZone();
        break;
    case ContactKind::CompoundSpriteLayer:
        out.m_layer = tag.GetCompoundSpriteLayer();
        break;
    default:
        break; // kinds 3..15 name nothing
    }
}

void ContactListener::ResolveContactTypes(ContactUserData tagA, ContactUserData tagB, ContactTypes& out)
{
    ResolveContactType(tagA, out.m_a);
    ResolveContactType(tagB, out.m_b);
}

bool ContactListener::StandardResolve(ContactUserData tagA, ContactUserData tagB, b2WorldManifold& manifold)
{
    ContactTypes types;
    ResolveContactTypes(tagA, tagB, types);
    Entity::Entity_c* const a = types.m_a.GetEntity();
    Entity::Entity_c* const b = types.m_b.GetEntity();
    if (a != nullptr && b != nullptr)
    {
        bool const resolvedA = a->ResolveContact(*b, manifold);
        bool const resolvedB = b->ResolveContact(*a, manifold);
        return resolvedA || resolvedB;
    }
    if (a != nullptr)
    {
        return types.m_b.m_zone != nullptr && types.m_b.m_zone->ResolveContact(*a, manifold);
    }
    if (b != nullptr)
    {
        return types.m_a.m_zone != nullptr && types.m_a.m_zone->ResolveContact(*b, manifold);
    }
    return false;
}

bool ContactFilter::ShouldCollideTest(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
    ContactTypes types;
    ContactListener::ResolveContactTypes(TagOf(fixtureA), TagOf(fixtureB), types);
    if (types.m_a.m_zone != nullptr || types.m_b.m_zone != nullptr)
    {
        return true;
    }
    Entity::Entity_c* const a = types.m_a.GetEntity();
    Entity::Entity_c* const b = types.m_b.GetEntity();
    if (a != nullptr && b != nullptr)
    {
        return ShouldCollideEntityTest(a, b);
    }
    return a != nullptr || b != nullptr;
}

bool ContactFilter::ShouldCollideEntityTest(Entity::Entity_c* a, Entity::Entity_c* b)
{
    if (a == nullptr || b == nullptr)
    {
        return a != nullptr || b != nullptr;
    }
    int const answerA = a->ShouldCollide(*b);
    int const answerB = b->ShouldCollide(*a);
    if (answerA == Entity::CollideAnswer::Never)
    {
        return false;
    }
    if (answerA == Entity::CollideAnswer::Always)
    {
        return true;
    }
    return answerB != Entity::CollideAnswer::Never;
}

} // namespace Engine::Physics
