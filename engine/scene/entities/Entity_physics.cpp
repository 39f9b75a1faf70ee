// Entities: hit shapes and the rigid body. Sizes in pixels go into the physics world divided by
// 32; the body's angle is the entity's rotation negated, in radians. Bodies are made and destroyed
// through the physics world, which defers destruction asked for inside a step; a hit shape asked
// for inside a step is made when the step ends.
#include <algorithm>
#include <cmath>

#include "engine/core/DebugPrintf.h"
#include "engine/scene/entities/Entity.h"
#include "engine/scene/physics/PhysicsWorld.h"

namespace Engine::Entity
{

namespace
{
constexpr float kDegToRad = 0.017453292f;
constexpr float kPi = 3.14159265f;
using Engine::Physics::PixelsPerUnit;
using Engine::Physics::World_c;

b2FixtureDef HitFixtureDef(b2Shape const& shape, float friction, float restitution, float density)
{
    b2FixtureDef def;
    def.shape = &shape;
    def.friction = friction;
    def.restitution = restitution;
    def.density = density;
    def.isSensor = false;
    def.filter.categoryBits = 1;
    def.filter.maskBits = 0xFFFF;
    def.filter.groupIndex = 0;
    return def;
}
} // namespace

b2Body* Entity_c::CreateHitBody(float density, float angularDamping, bool fixedRotation)
{
    // A new hit shape replaces the old body; left in the world, it would still collide under this
    // entity's tag.
    RemoveHits();
    b2Vec2 const position = GetPosition();
    b2BodyDef def;
    def.type = density != 0.0f ? b2_dynamicBody : b2_staticBody;
    def.position = b2Vec2(position.x / PixelsPerUnit, position.y / PixelsPerUnit);
    def.angle = -GetRotation() * kDegToRad;
    def.linearVelocity = b2Vec2(0.0f, 0.0f);
    def.angularVelocity = 0.0f;
    def.linearDamping = 0.0f;
    def.angularDamping = angularDamping;
    def.allowSleep = true;
    def.awake = true;
    def.fixedRotation = fixedRotation;
    def.bullet = false;
    def.enabled = true;
    def.gravityScale = 1.0f;
    Engine::Physics::ContactUserDataEntity(*this).WriteTo(def);
    b2Body* body = World_c::Instance().CreateBody(def);
    if (body == nullptr)
    {
        DebugPrintf("ENTITY: no body for '%s'\n", m_name.GetName().c_str());
    }
    return body;
}

bool Entity_c::DeferHitsPastStep(std::function<void(Entity_c&)> change, bool replacing)
{
    World_c& world = World_c::Instance();
    if (!world.IsInStep())
    {
        return false;
    }
    if (replacing)
    {
        RemoveHits();
    }
    // By id: the entity may be deleted before the step ends.
    std::uint32_t const id = m_uniqueId;
    std::uint32_t const request = m_hitsRequest;
    world.RunAfterStep(
        [id, request, change = std::move(change)]()
        {
            Entity_c* entity = FindByUniqueId(id);
            if (entity != nullptr && entity->m_hitsRequest == request)
            {
                change(*entity);
            }
        });
    return true;
}

void Entity_c::SetupSphereHits(float radius, float density)
{
    if (DeferHitsPastStep([radius, density](Entity_c& e) { e.SetupSphereHits(radius, density); }, true))
    {
        return;
    }
    b2Body* body = CreateHitBody(density, 0.0f, false);
    if (body == nullptr)
    {
        return;
    }
    b2CircleShape circle;
    circle.m_p.SetZero();
    circle.m_radius = radius * m_baseScaleX / PixelsPerUnit;
    b2FixtureDef const def = HitFixtureDef(circle, 0.2f, 0.8f, density);
    m_physicsBody = body;
    m_physicsFixture = body->CreateFixture(&def);
    m_hitRadius = radius * m_baseScaleX;
    PostPhysicsSetup();
}

void Entity_c::SetupBoxHits(float halfWidth, float halfHeight, float density, b2Vec2 offset)
{
    if (DeferHitsPastStep([=](Entity_c& e) { e.SetupBoxHits(halfWidth, halfHeight, density, offset); }, true))
    {
        return;
    }
    b2Body* body = CreateHitBody(density, 3.0f, false);
    if (body == nullptr)
    {
        return;
    }
    m_physicsBody = body;
    m_physicsFixture = nullptr;
    ResizeBoxHits(halfWidth, halfHeight, density, offset);
    PostPhysicsSetup();
}

void Entity_c::ResizeBoxHits(float halfWidth, float halfHeight, float density, b2Vec2 offset)
{
    // Not a replacement: a body set up earlier in the same step is resized once it is made.
    if (DeferHitsPastStep([=](Entity_c& e) { e.ResizeBoxHits(halfWidth, halfHeight, density, offset); },
                          false))
    {
        return;
    }
    if (m_physicsBody == nullptr)
    {
        DebugPrintf("ENTITY: '%s' has no body to resize\n", m_name.GetName().c_str());
        return;
    }
    float const hx = halfWidth * m_baseScaleX;
    float const hy = halfHeight * m_baseScaleY;
    // The physics library aborts on a box without area; such a box gets no fixture.
    if (!(hx > 0.0f) || !(hy > 0.0f))
    {
        DebugPrintf("ENTITY: box of '%s' has no area (%g x %g)\n", m_name.GetName().c_str(), hx, hy);
        return;
    }
    if (m_physicsFixture != nullptr)
    {
        m_physicsBody->DestroyFixture(m_physicsFixture);
        m_physicsFixture = nullptr;
    }
    b2PolygonShape box;
    box.SetAsBox(hx / PixelsPerUnit, hy / PixelsPerUnit,
                 b2Vec2(offset.x / PixelsPerUnit, offset.y / PixelsPerUnit), 0.0f);
    b2FixtureDef const def = HitFixtureDef(box, 0.1f, 0.6f, density);
    m_physicsFixture = m_physicsBody->CreateFixture(&def);
    m_hitRadius = std::max(hx, hy);
}

void Entity_c::SetupPolygonHits(std::string const& bodyName, float density)
{
    if (DeferHitsPastStep([bodyName, density](Entity_c& e) { e.SetupPolygonHits(bodyName, density); }, true))
    {
        return;
    }
    b2Body* body = CreateHitBody(density, 0.0f, true);
    if (body == nullptr)
    {
        return;
    }
    m_physicsBody = body;
    m_hitRadius = World_c::AddFixtureFromPropertyList(body, bodyName, m_baseScaleX, m_baseScaleY,
                                                      m_flipPolygonX, m_flipPolygonY);
    PostPhysicsSetup();
}

void Entity_c::RemoveHits()
{
    if (World_c::Instance().IsInStep())
    {
        ++m_hitsRequest; // a body still to be made at the step's end is not made
    }
    if (m_physicsBody == nullptr)
    {
        return;
    }
    World_c::Instance().DestroyBody(m_physicsBody);
    m_physicsBody = nullptr;
    m_physicsFixture = nullptr; // went with the body
}

void Entity_c::SetPhysicsBody(b2Body* body)
{
    if (body != m_physicsBody)
    {
        RemoveHits(); // the old body would stay in the world with this entity's tag
    }
    if (World_c::Instance().IsInStep())
    {
        ++m_hitsRequest; // this body stands, whatever was still to be made at the step's end
    }
    m_physicsBody = body;
    if (body != nullptr)
    {
        Engine::Physics::ContactUserDataEntity(*this).WriteTo(*body);
    }
}

void Entity_c::SeekRotation(float degrees)
{
    if (m_physicsBody == nullptr)
    {
        return;
    }
    float err =
        degrees * kDegToRad - (m_physicsBody->GetAngle() + m_physicsBody->GetAngularVelocity() / 3.0f);
    if (!std::isfinite(err))
    {
        DebugPrintf("ENTITY: '%s' cannot seek the rotation %g\n", m_name.GetName().c_str(), degrees);
        return;
    }
    // Into -pi..pi in one step, however many turns the angle holds.
    err = std::remainder(err, 2.0f * kPi);
    if (m_physicsBody->GetType() == b2_staticBody)
    {
        return;
    }
    float const limit = kPi / 180.0f;
    float const turn = std::clamp(60.0f * err, -limit, limit);
    // Rotational inertia about the body origin.
    float const inertia = m_physicsBody->GetInertia();
    float const speed = turn * inertia * 100.0f;
    m_physicsBody->SetAngularVelocity(speed);
    if (speed != 0.0f)
    {
        m_physicsBody->SetAwake(true);
    }
}

} // namespace Engine::Entity
