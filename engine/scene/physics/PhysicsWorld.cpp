// The physics world: stepping in sub-steps, body creation and the changes that wait for the end of a
// step, zone sensors, ray casts, contact-tag resolution and the body-aware debug drawing.
// Pixels in, physics units (1/32) inside; angles in degrees clockwise outside, radians inside.
#include "engine/scene/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/core/DebugPrintf.h"
#include "engine/scene/entities/Entity.h"
#include "engine/scene/physics/PhysicsDebugDraw.h"
#include "engine/scene/physics/Zone.h"
#include "platform/stage/SceneRunner.h"

namespace Engine::Physics
{

namespace
{
constexpr float kDegreesToRadians = 0.017453292f;

CompoundSpriteLayerLookup_s& LayerLookup()
{
    static CompoundSpriteLayerLookup_s s_lookup;
    return s_lookup;
}

// The one fixture of a zone's sensor body: touches without pushing, weighs nothing.
void AddSensorFixture(b2Body& body, b2Shape const& shape)
{
    b2FixtureDef fixture;
    fixture.shape = &shape;
    fixture.friction = 2.0f;
    fixture.restitution = 0.0f;
    fixture.density = 0.0f;
    fixture.isSensor = true;
    body.CreateFixture(&fixture);
}

// A fixed body already standing at the transform asked for. Setting it again would only work out every
// fixture's bounds anew and find them unchanged: a fixed body is never stepped, so its sweep and its
// fixtures' bounds are those its last placement left, and it is left as it is, bit for bit the same.
bool FixedBodyStandsAt(b2Body const& body, b2Vec2 const& position, float angle)
{
    b2Vec2 const at = body.GetPosition();
    return body.GetType() == b2_staticBody && at.x == position.x && at.y == position.y &&
           body.GetAngle() == angle;
}
} // namespace

// ---- tags ----

Entity::Entity_c* ContactUserData::GetEntity() const
{
    return GetKind() == ContactKind::Entity ? Entity::Entity_c::FindByUniqueId(GetId()) : nullptr;
}

Zones::Zone* ContactUserData::GetZone() const
{
    return GetKind() == ContactKind::Zone ? Zones::Zone::FindByUniqueId(GetId()) : nullptr;
}

AdvancedSprite::CompoundSpriteLayer* ContactUserData::GetCompoundSpriteLayer() const
{
    CompoundSpriteLayerLookup_s const& lookup = LayerLookup();
    if (GetKind() != ContactKind::CompoundSpriteLayer || lookup.m_find == nullptr)
    {
        return nullptr;
    }
    return lookup.m_find(GetId());
}

ContactUserData ContactUserData::FromBody(b2Body const* body)
{
    if (body == nullptr)
    {
        return ContactUserData();
    }
    // The library offers no const access to the user data; reading it changes nothing.
    return ContactUserData(static_cast<std::uint32_t>(const_cast<b2Body*>(body)->GetUserData().pointer));
}

ContactUserDataEntity::ContactUserDataEntity(Entity::Entity_c const& entity)
    : ContactUserData(ContactKind::Entity, entity.GetUniqueId())
{
}

ContactUserDataZone::ContactUserDataZone(Zones::Zone const& zone)
    : ContactUserData(ContactKind::Zone, zone.GetUniqueId())
{
}

void SetCompoundSpriteLayerLookup(CompoundSpriteLayerLookup_s const& lookup)
{
    LayerLookup() = lookup;
}

CompoundSpriteLayerLookup_s const& GetCompoundSpriteLayerLookup()
{
    return LayerLookup();
}

Entity::Entity_c* ContactType::GetEntity() const
{
    if (m_entity != nullptr)
    {
        return m_entity;
    }
    CompoundSpriteLayerLookup_s const& lookup = LayerLookup();
    if (m_layer != nullptr && lookup.m_entityOf != nullptr)
    {
        return lookup.m_entityOf(*m_layer);
    }
    return nullptr;
}

// ---- world ----

World_c::World_c() : m_world(b2Vec2(0.0f, 0.0f))
{
    m_world.SetContinuousPhysics(true);
    // Forces last the whole frame, over every sub-step; the frame tick clears them (ClearForces).
    m_world.SetAutoClearForces(false);
}

World_c::~World_c()
{
    m_world.SetContactListener(nullptr);
    m_world.SetContactFilter(nullptr);
    ReleaseCache();
}

void World_c::Tick(float dt)
{
    ForEachSubStep(dt,
                   [this](float step)
                   {
                       m_inStep = true;
                       m_world.Step(step, VelocityIterations, PositionIterations);
                       m_inStep = false;
                       ApplyDeferred();
                       ContactListener::DispatchBegunContacts();
                   });
}

b2Body* World_c::CreateBody(b2BodyDef const& def)
{
    if (IsInStep())
    {
        DebugPrintf("PHYSICS: a body cannot be created inside the physics step; none made\n");
        return nullptr;
    }
    return m_world.CreateBody(&def);
}

void World_c::DestroyBody(b2Body* body)
{
    if (body == nullptr)
    {
        return;
    }
    if (!IsInStep())
    {
        if (m_applying)
        {
            m_destroyedWhileApplying.push_back(body);
        }
        m_world.DestroyBody(body);
        return;
    }
    for (Deferred_s const& change : m_deferred)
    {
        if (change.m_body == body && change.m_kind == Deferred_s::Kind::Destroy)
        {
            return;
        }
    }
    ContactUserData(ContactUserData::DeadTag).WriteTo(*body);
    Deferred_s change;
    change.m_kind = Deferred_s::Kind::Destroy;
    change.m_body = body;
    m_deferred.push_back(change);
}

void World_c::SetBodyEnabled(b2Body* body, bool enabled)
{
    if (body == nullptr)
    {
        return;
    }
    if (!IsInStep())
    {
        body->SetEnabled(enabled);
        return;
    }
    Deferred_s change;
    change.m_kind = Deferred_s::Kind::Enable;
    change.m_body = body;
    change.m_enabled = enabled;
    m_deferred.push_back(change);
}

void World_c::SetBodyTransform(b2Body* body, b2Vec2 const& position, float angle)
{
    if (body == nullptr)
    {
        return;
    }
    if (!IsInStep())
    {
        if (!FixedBodyStandsAt(*body, position, angle))
        {
            body->SetTransform(position, angle);
        }
        return;
    }
    Deferred_s change;
    change.m_kind = Deferred_s::Kind::Transform;
    change.m_body = body;
    change.m_position = position;
    change.m_angle = angle;
    m_deferred.push_back(change);
}

void World_c::SetBodyAngle(b2Body* body, float angle)
{
    if (body == nullptr)
    {
        return;
    }
    if (!IsInStep())
    {
        if (!FixedBodyStandsAt(*body, body->GetPosition(), angle))
        {
            body->SetTransform(body->GetPosition(), angle);
        }
        return;
    }
    Deferred_s change;
    change.m_kind = Deferred_s::Kind::Angle;
    change.m_body = body;
    change.m_angle = angle;
    m_deferred.push_back(change);
}

void World_c::RunAfterStep(std::function<void()> job)
{
    if (!job)
    {
        return;
    }
    if (!IsInStep())
    {
        job();
        return;
    }
    Deferred_s change;
    change.m_kind = Deferred_s::Kind::Run;
    change.m_job = std::move(job);
    m_deferred.push_back(std::move(change));
}

void World_c::ApplyDeferred()
{
    if (m_deferred.empty())
    {
        return;
    }
    std::vector<Deferred_s> changes;
    changes.swap(m_deferred);
    m_destroyedWhileApplying.clear();
    m_applying = true;
    for (Deferred_s const& change : changes)
    {
        if (change.m_kind == Deferred_s::Kind::Run)
        {
            // Outside the step: what the job changes happens at once; the bodies it destroys join
            // the list below, so no later change touches them.
            change.m_job();
            continue;
        }
        if (std::find(m_destroyedWhileApplying.begin(), m_destroyedWhileApplying.end(), change.m_body) !=
            m_destroyedWhileApplying.end())
        {
            continue; // a change asked for after the body's destruction
        }
        switch (change.m_kind)
        {
        case Deferred_s::Kind::Destroy:
            m_destroyedWhileApplying.push_back(change.m_body);
            m_world.DestroyBody(change.m_body);
            break;
        case Deferred_s::Kind::Enable:
            change.m_body->SetEnabled(change.m_enabled);
            break;
        case Deferred_s::Kind::Transform:
            change.m_body->SetTransform(change.m_position, change.m_angle);
            break;
        case Deferred_s::Kind::Angle:
            change.m_body->SetTransform(change.m_body->GetPosition(), change.m_angle);
            break;
        default:
            break;
        }
    }
    m_applying = false;
    m_destroyedWhileApplying.clear();
}

b2Body* World_c::AddSensorAsBox(b2Vec2 position, float width, float height, float rotation,
                                ContactUserData const& tag)
{
    float const halfWidth = width / 2.0f / PixelsPerUnit;
    float const halfHeight = height / 2.0f / PixelsPerUnit;
    // The library refuses (aborts on) a box without area.
    if (!(halfWidth * halfHeight > b2_epsilon))
    {
        DebugPrintf("PHYSICS: sensor box of %f x %f pixels has no area; none made\n", width, height);
        return nullptr;
    }
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(position.x / PixelsPerUnit, position.y / PixelsPerUnit);
    def.angle = -rotation * kDegreesToRadians;
    tag.WriteTo(def);
    b2Body* body = CreateBody(def);
    if (body == nullptr)
    {
        return nullptr;
    }
    b2PolygonShape box;
    box.SetAsBox(halfWidth, halfHeight);
    box.m_radius = 0.01f;
    AddSensorFixture(*body, box);
    return body;
}

b2Body* World_c::AddSensorAsCircle(b2Vec2 position, float radius, ContactUserData const& tag)
{
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(position.x / PixelsPerUnit, position.y / PixelsPerUnit);
    tag.WriteTo(def);
    b2Body* body = CreateBody(def);
    if (body == nullptr)
    {
        return nullptr;
    }
    b2CircleShape circle;
    circle.m_radius = radius / PixelsPerUnit;
    AddSensorFixture(*body, circle);
    return body;
}

b2Body* World_c::CreateHitFrame()
{
    Stage::Size const window = Stage::SceneRunner::Instance().GetWinSize();
    float const halfWidth = window.width * PixelsPerUnit;
    float const halfHeight = window.height * PixelsPerUnit;
    if (!(halfWidth * halfHeight > b2_epsilon))
    {
        DebugPrintf("PHYSICS: hit frame needs a window size; none made\n");
        return nullptr;
    }
    b2BodyDef def;
    b2Body* body = CreateBody(def);
    if (body == nullptr)
    {
        return nullptr;
    }
    b2PolygonShape box;
    box.SetAsBox(halfWidth, halfHeight);
    b2FixtureDef fixture;
    fixture.shape = &box;
    fixture.density = 0.0f;
    body->CreateFixture(&fixture);
    return body;
}

void World_c::SetContactListener(ContactListener* listener)
{
    m_world.SetContactListener(listener);
    if (listener == nullptr)
    {
        ContactListener::Reset();
    }
}

void World_c::SetContactFilter(ContactFilter* filter)
{
    m_world.SetContactFilter(filter);
}

void World_c::SetDebugDraw(DebugDraw_c* draw)
{
    m_debugDraw = draw;
    m_world.SetDebugDraw(draw);
}

// ---- ray casts ----

World_c::RayCastCallback::Hit_s const World_c::RayCastCallback::m_noHitResult{};

World_c::RayCastCallback::Hit_s World_c::RayCastCallback::RayCast(b2Vec2 const& from, b2Vec2 const& to)
{
    m_hits.clear();
    b2Vec2 const p1(from.x / PixelsPerUnit, from.y / PixelsPerUnit);
    b2Vec2 const p2(to.x / PixelsPerUnit, to.y / PixelsPerUnit);
    // The library refuses a ray of zero length.
    if ((p2 - p1).LengthSquared() <= 0.0f)
    {
        return m_noHitResult;
    }
    World_c::Instance().GetWorld().RayCast(this, p1, p2);
    std::stable_sort(m_hits.begin(), m_hits.end(),
                     [](Hit_s const& a, Hit_s const& b) { return a.m_fraction < b.m_fraction; });
    for (Hit_s const& hit : m_hits)
    {
        if (AcceptHit(hit.m_fixture, hit.m_point, hit.m_normal, hit.m_fraction))
        {
            return hit;
        }
    }
    return m_noHitResult;
}

bool World_c::RayCastCallback::AcceptHit(b2Fixture*, b2Vec2 const&, b2Vec2 const&, float)
{
    return true;
}

float World_c::RayCastCallback::ReportFixture(b2Fixture* fixture, b2Vec2 const& point, b2Vec2 const& normal,
                                              float fraction)
{
    if (fixture->IsSensor())
    {
        return -1.0f; // the library reports sensors too: ignore this one and go on
    }
    Hit_s hit;
    hit.m_fixture = fixture;
    hit.m_point = b2Vec2(point.x * PixelsPerUnit, point.y * PixelsPerUnit);
    hit.m_normal = normal;
    hit.m_fraction = fraction;
    m_hits.push_back(hit);
    return 1.0f; // keep the whole ray: every hit is collected, then sorted
}

// ---- debug drawing ----

void World_c::DrawDebugData()
{
    if (m_debugDraw == nullptr)
    {
        return;
    }
    for (b2Body* body = m_world.GetBodyList(); body != nullptr; body = body->GetNext())
    {
        DrawBody(body);
    }
    if ((m_debugDraw->GetFlags() & b2Draw::e_jointBit) != 0)
    {
        b2Color const colour(0.5f, 0.8f, 0.8f);
        for (b2Joint* joint = m_world.GetJointList(); joint != nullptr; joint = joint->GetNext())
        {
            m_debugDraw->DrawSegment(joint->GetBodyA(), joint->GetAnchorA(), joint->GetAnchorB(), colour);
        }
    }
}

void World_c::DrawBody(b2Body* body)
{
    std::uint32_t const flags = m_debugDraw->GetFlags();
    b2Transform const& xf = body->GetTransform();
    if ((flags & b2Draw::e_shapeBit) != 0)
    {
        // The library's colours: disabled, static, kinematic, asleep, awake.
        b2Color colour(0.9f, 0.7f, 0.7f);
        if (!body->IsEnabled())
        {
            colour.Set(0.5f, 0.5f, 0.3f);
        }
        else if (body->GetType() == b2_staticBody)
        {
            colour.Set(0.5f, 0.9f, 0.5f);
        }
        else if (body->GetType() == b2_kinematicBody)
        {
            colour.Set(0.5f, 0.5f, 0.9f);
        }
        else if (!body->IsAwake())
        {
            colour.Set(0.6f, 0.6f, 0.6f);
        }
        for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
        {
            b2Shape const* shape = fixture->GetShape();
            switch (shape->GetType())
            {
            case b2Shape::e_circle:
            {
                auto const* circle = static_cast<b2CircleShape const*>(shape);
                m_debugDraw->DrawSolidCircle(body, b2Mul(xf, circle->m_p), circle->m_radius,
                                             b2Mul(xf.q, b2Vec2(1.0f, 0.0f)), colour);
                break;
            }
            case b2Shape::e_edge:
            {
                auto const* edge = static_cast<b2EdgeShape const*>(shape);
                m_debugDraw->DrawSegment(body, b2Mul(xf, edge->m_vertex1), b2Mul(xf, edge->m_vertex2),
                                         colour);
                break;
            }
            case b2Shape::e_chain:
            {
                auto const* chain = static_cast<b2ChainShape const*>(shape);
                for (int i = 1; i < chain->m_count; ++i)
                {
                    m_debugDraw->DrawSegment(body, b2Mul(xf, chain->m_vertices[i - 1]),
                                             b2Mul(xf, chain->m_vertices[i]), colour);
                }
                break;
            }
            case b2Shape::e_polygon:
            {
                auto const* polygon = static_cast<b2PolygonShape const*>(shape);
                b2Vec2 vertices[b2_maxPolygonVertices];
                for (int i = 0; i < polygon->m_count; ++i)
                {
                    vertices[i] = b2Mul(xf, polygon->m_vertices[i]);
                }
                m_debugDraw->DrawSolidPolygon(body, vertices, polygon->m_count, colour);
                break;
            }
            default:
                break;
            }
        }
    }
    if ((flags & b2Draw::e_aabbBit) != 0 && body->IsEnabled())
    {
        b2Color const colour(0.9f, 0.3f, 0.9f);
        for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
        {
            for (int child = 0; child < fixture->GetShape()->GetChildCount(); ++child)
            {
                b2AABB const& box = fixture->GetAABB(child);
                b2Vec2 const corners[4] = {box.lowerBound, b2Vec2(box.upperBound.x, box.lowerBound.y),
                                           box.upperBound, b2Vec2(box.lowerBound.x, box.upperBound.y)};
                m_debugDraw->DrawPolygon(body, corners, 4, colour);
            }
        }
    }
    if ((flags & b2Draw::e_centerOfMassBit) != 0)
    {
        b2Transform centre = xf;
        centre.p = body->GetWorldCenter();
        m_debugDraw->DrawTransform(body, centre);
    }
}

} // namespace Engine::Physics

// The physics library times every island of every step with the wall clock for a profile record
// (b2World::GetProfile) that nothing here reads: with one island per awake body and three steps a
// frame, those clock reads were the larger part of a busy frame's physics step. The library calls its
// timer through its symbol table, so these definitions take the place of its own: the timer keeps no
// time and every profile field reads 0. The simulation never reads a timer.
b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}

void b2Timer::Reset() {}

float b2Timer::GetMilliseconds() const
{
    return 0.0f;
}
