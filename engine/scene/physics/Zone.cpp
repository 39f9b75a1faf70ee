// Zones: the registry of live zones, their tick list, sensor switching through the physics world,
// the default contact resolution (penetration, then the zone's effect), and the two engine zones:
// the physics repulsor and the colour light. GL thread only.
#include "engine/scene/physics/Zone.h"

#include <algorithm>
#include <cmath>

#include "engine/core/DebugPrintf.h"
#include "engine/core/Map.h"
#include "engine/core/Maths.h"
#include "engine/core/Singleton.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "engine/scene/entities/Entity.h"
#include "engine/scene/physics/PhysicsWorld.h"

namespace Engine::Zones
{

namespace
{

constexpr float kEpsilon = 1.1920929e-7f;
constexpr char const* kDebugLayer = "DebugGraphics";

Physics::World_c& World()
{
    return Templates::Singleton_c<Physics::World_c>::Instance();
}

} // namespace

std::vector<Zone*> Zone::m_zonesToTick;
std::uint32_t Zone::m_uniqueIDGenerator = 0;

Zone::Zone(std::string name, ZoneShape& shape)
    : m_shape(&shape), m_name(std::move(name)), m_sensorDisabled(true), m_uniqueId(++m_uniqueIDGenerator),
      m_debugVertexZ(0.0f)
{
    m_shape->CreateSensor(*this);
}

Zone::~Zone()
{
    delete m_shape;
    m_shape = nullptr;
    m_zonesToTick.erase(std::remove(m_zonesToTick.begin(), m_zonesToTick.end(), this), m_zonesToTick.end());
}

std::uint32_t Zone::GetContactTag() const
{
    return Physics::ContactUserDataZone(*this).GetTag();
}

void Zone::DrawShapeInColour(float r, float g, float b)
{
    Debug::DebugDraw_c::SetDrawLayer(kDebugLayer, m_debugVertexZ);
    Stage::Color4F const colour{r, g, b, m_sensorDisabled ? 0.3f : 0.1f};
    m_shape->Draw(colour);
    Debug::DebugDraw_c::SetDrawLayer(kDebugLayer);
}

void Zone::Draw()
{
    DrawShapeInColour(0.0f, 1.0f, 0.0f);
}

bool Zone::Tick(float dt)
{
    (void)dt;
    return false;
}

bool Zone::ResolveContact(Entity::Entity_c& entity, b2WorldManifold& manifold)
{
    (void)manifold;
    ApplyZoneEffect(entity, m_shape->GetEntityPenetration(entity));
    return false;
}

void Zone::ApplyZoneEffect(Entity::Entity_c& entity, float penetration)
{
    (void)entity;
    (void)penetration;
}

void Zone::EnableSensor()
{
    if (!m_sensorDisabled)
    {
        return;
    }
    if (b2Body* body = m_shape->GetSensorBody())
    {
        World().SetBodyEnabled(body, true);
    }
    m_sensorDisabled = false;
}

void Zone::DisableSensor()
{
    if (m_sensorDisabled)
    {
        return;
    }
    if (b2Body* body = m_shape->GetSensorBody())
    {
        World().SetBodyEnabled(body, false);
    }
    m_sensorDisabled = true;
}

void Zone::ReplaceShape(ZoneShape& shape)
{
    if (&shape == m_shape)
    {
        return;
    }
    delete m_shape;
    m_shape = &shape;
    MakeSensor();
}

void Zone::MakeSensor()
{
    Physics::World_c& world = World();
    if (!world.IsInStep())
    {
        m_shape->CreateSensor(*this);
        ApplySensorStateToShape();
        return;
    }
    // By id: the zone may be deleted before the step ends.
    std::uint32_t const id = m_uniqueId;
    std::uint32_t const request = ++m_sensorRequest;
    world.RunAfterStep(
        [id, request]()
        {
            Zone* zone = FindByUniqueId(id);
            if (zone != nullptr && zone->m_sensorRequest == request)
            {
                zone->m_shape->CreateSensor(*zone);
                zone->ApplySensorStateToShape();
            }
        });
}

void Zone::ApplySensorStateToShape()
{
    // Sensors are made active; a disabled zone's new sensor must touch nothing either.
    b2Body* body = m_shape != nullptr ? m_shape->GetSensorBody() : nullptr;
    if (body != nullptr && m_sensorDisabled)
    {
        World().SetBodyEnabled(body, false);
    }
}

void Zone::AddToTickList()
{
    m_zonesToTick.push_back(this);
}

void Zone::TickAll(float dt)
{
    // Ticks may create zones (appended: ticked from the next frame on) or delete zones (their
    // entries go from the list at once): walk a snapshot and skip entries no longer in the list.
    std::vector<Zone*> const snapshot = m_zonesToTick;
    std::vector<Zone*> toDelete;
    for (Zone* zone : snapshot)
    {
        if (std::find(m_zonesToTick.begin(), m_zonesToTick.end(), zone) == m_zonesToTick.end())
        {
            continue;
        }
        if (zone->Tick(dt) && std::find(toDelete.begin(), toDelete.end(), zone) == toDelete.end())
        {
            toDelete.push_back(zone);
        }
    }
    for (Zone* zone : toDelete)
    {
        // A zone deleted by another zone's tick after it asked to go is already gone.
        if (FindRegistered(zone))
        {
            delete zone;
        }
    }
    if (IsMapEditorActive())
    {
        ForEach([](Zone& zone) { zone.Draw(); });
    }
}

void Zone::ReleaseAll()
{
    // Deleting inside the pass is safe for the registry; no zone deletes itself here.
    ForEach([](Zone* zone) { delete zone; });
    m_zonesToTick.clear();
}

Zone* Zone::FindByUniqueId(unsigned id)
{
    return FindFirst([id](Zone const& zone) { return zone.m_uniqueId == id; });
}

bool Zone::FindRegistered(Zone const* candidate)
{
    return FindFirst([candidate](Zone const& zone) { return &zone == candidate; }) != nullptr;
}

bool Zone::IsMapEditorActive()
{
    return Templates::Singleton_c<MapEditor>::Instance().IsEditorOn();
}

// ---- physics repulsor ----

ZonePhysicsRepulsor::ZonePhysicsRepulsor(std::string name, ZoneShape& shape, float strength)
    : Zone(std::move(name), shape), m_strength(strength)
{
}

void ZonePhysicsRepulsor::ApplyZoneEffect(Entity::Entity_c& entity, float penetration)
{
    if (penetration <= 0.0f ||
        std::find(m_excludedEntities.begin(), m_excludedEntities.end(), &entity) != m_excludedEntities.end())
    {
        return;
    }
    b2Vec2 direction(0.0f, 0.0f);
    switch (m_shape->GetType())
    {
    case ZoneShape::Type::Square:
        direction = Maths::RotateInDegrees(b2Vec2(1.0f, 0.0f), -m_shape->GetRotation());
        break;
    case ZoneShape::Type::Circle:
    case ZoneShape::Type::Sector:
    {
        direction = entity.GetPosition() - m_shape->GetPosition();
        float const length = direction.Length();
        if (length >= kEpsilon)
        {
            direction *= 1.0f / length;
        }
        break;
    }
    default:
        return;
    }
    b2Body* body = entity.GetPhysicsBody();
    if (body == nullptr || body->GetType() != b2_dynamicBody)
    {
        return;
    }
    float const scale = penetration * m_strength;
    body->ApplyForce(b2Vec2(direction.x * scale, direction.y * scale), body->GetPosition(), true);
}

// ---- colour light ----

ZoneLight::ZoneLight(std::string name, ZoneShape& shape) : Zone(std::move(name), shape) {}

void ZoneLight::Draw()
{
    // The colour's bytes are handed on as they are (0..255), so the drawing saturates.
    DrawShapeInColour(static_cast<float>(m_lightColour.r), static_cast<float>(m_lightColour.g),
                      static_cast<float>(m_lightColour.b));
}

Stage::Color3B ZoneLight::TintForPenetration(Stage::Color3B const& light, float penetration)
{
    float const t = penetration <= 0.0f ? 0.0f : std::min(1.0f, 2.0f * penetration);
    auto channel = [t](std::uint8_t c)
    { return static_cast<std::uint8_t>(255.0f + (static_cast<float>(c) - 255.0f) * t); };
    return Stage::Color3B{channel(light.r), channel(light.g), channel(light.b)};
}

void ZoneLight::ApplyZoneEffect(Entity::Entity_c& entity, float penetration)
{
    entity.ModulateColourOnToBaseColour(TintForPenetration(m_lightColour, penetration));
}

void ZoneLight::BlendInColourContribution(Stage::Color3B& colour, Stage::Color3B const& light, float t)
{
    auto blend = [t](std::uint8_t c, std::uint8_t l)
    {
        float const v = static_cast<float>(c) + (static_cast<float>(l) - static_cast<float>(c)) * t;
        return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
    };
    colour.r = blend(colour.r, light.r);
    colour.g = blend(colour.g, light.g);
    colour.b = blend(colour.b, light.b);
}

} // namespace Engine::Zones
