// Zone shapes: penetration of a hit circle into a circle, ellipse, turned box or sector, and the
// sensor body each shape keeps in the physics world (made, moved, resized and destroyed through the
// world, which defers body changes asked for during a step). Pixels and degrees.
#include "engine/scene/physics/ZoneShape.h"

#include <algorithm>
#include <cmath>

#include "engine/core/DebugPrintf.h"
#include "engine/core/Singleton.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "engine/scene/entities/Entity.h"
#include "engine/scene/physics/PhysicsWorld.h"
#include "engine/scene/physics/Zone.h"

namespace Engine::Zones
{

namespace
{

constexpr float kPixelsPerMetre = Physics::PixelsPerUnit;
constexpr float kDegreesToRadians = b2_pi / 180.0f;
constexpr float kRadiansToDegrees = 180.0f / b2_pi;
constexpr float kEpsilon = 1.1920929e-7f;

Physics::World_c& World()
{
    return Templates::Singleton_c<Physics::World_c>::Instance();
}

// v brought into 0..360.
float Wrap360(float v)
{
    float w = std::fmod(v, 360.0f);
    if (w < 0.0f)
    {
        w += 360.0f;
    }
    return w;
}

// v brought into -180..180.
float Wrap180(float v)
{
    float w = Wrap360(v + 180.0f) - 180.0f;
    return w;
}

} // namespace

b2Vec2 const ZoneShape::origin{0.0f, 0.0f};

ZoneShape::ZoneShape(b2Vec2 position, float rotation, float halfWidth, float halfHeight)
    : m_rotation(rotation), m_halfWidth(halfWidth), m_halfHeight(halfHeight), m_position(position)
{
}

ZoneShape::~ZoneShape()
{
    DestroySensor();
}

void ZoneShape::DestroySensor()
{
    if (m_sensorBody != nullptr)
    {
        World().DestroyBody(m_sensorBody);
        m_sensorBody = nullptr;
    }
}

void ZoneShape::RebuildSensor()
{
    if (m_sensorBody == nullptr)
    {
        return;
    }
    // The zone is found through the sensor's tag, so it keeps its id and its tag.
    Zone* zone = Physics::ContactUserData::FromBody(m_sensorBody).GetZone();
    DestroySensor();
    if (zone == nullptr)
    {
        DebugPrintf("ZONES: sensor of a shape with no live zone dropped on resize\n");
        return;
    }
    zone->MakeSensor(); // at the step's end when asked for inside it
}

void ZoneShape::MoveSensor()
{
    // Inside the physics step the world applies the move when the step ends.
    World().SetBodyTransform(m_sensorBody,
                             b2Vec2(m_position.x / kPixelsPerMetre, m_position.y / kPixelsPerMetre),
                             -m_rotation * kDegreesToRadians);
}

void ZoneShape::CreateCircleSensor(Zone& zone)
{
    // The world makes no body inside a step (it logs and gives null).
    DestroySensor();
    m_sensorBody = World().AddSensorAsCircle(m_position, std::max(m_halfWidth, m_halfHeight),
                                             Physics::ContactUserDataZone(zone));
}

void ZoneShape::StoreSizeAndRebuildSensor(float halfWidth, float halfHeight)
{
    m_halfWidth = halfWidth;
    m_halfHeight = halfHeight;
    RebuildSensor();
}

void ZoneShape::SetPosition(b2Vec2 const& position)
{
    m_position = position;
    if (m_sensorBody != nullptr)
    {
        MoveSensor();
    }
}

void ZoneShape::SetRotation(float degrees)
{
    m_rotation = degrees;
    if (m_sensorBody != nullptr)
    {
        MoveSensor();
    }
}

bool ZoneShape::IsEntityInZone(Entity::Entity_c const& entity, b2Vec2 const& point) const
{
    return GetEntityPenetration(entity, point) > 0.0f;
}

bool ZoneShape::IsEntityInZone(Entity::Entity_c const& entity) const
{
    return IsEntityInZone(entity, entity.GetPosition());
}

float ZoneShape::GetEntityPenetration(Entity::Entity_c const& entity) const
{
    return GetEntityPenetration(entity, entity.GetPosition());
}

// ---- circle and ellipse ----

ZoneShapeCircle::ZoneShapeCircle(b2Vec2 position, float rotation, float halfWidth, float halfHeight)
    : ZoneShape(position, rotation, halfWidth, halfHeight)
{
}

float ZoneShapeCircle::GetEntityPenetration(Entity::Entity_c const& entity, b2Vec2 const& point) const
{
    return GetPenetration(entity.GetHitRadius(), point);
}

float ZoneShapeCircle::GetPenetration(float hitRadius, b2Vec2 const& point) const
{
    float r = hitRadius;
    float const dx = point.x - m_position.x;
    float const dy = point.y - m_position.y;
    float const dist = std::sqrt(dx * dx + dy * dy);
    if (r > dist)
    {
        return 1.0f;
    }
    if (m_halfWidth == m_halfHeight)
    {
        float const radius = m_halfWidth;
        float const depth = radius + r - dist;
        // depth > 0 implies radius > 0 here, because dist >= r.
        return depth > 0.0f ? std::min(1.0f, depth / radius) : 0.0f;
    }
    if (m_halfWidth <= 0.0f || m_halfHeight <= 0.0f)
    {
        return 0.0f;
    }
    // Ellipse: measure in the ellipse's own axes, stretching x so the ellipse becomes a circle of
    // the half height, with the hit radius stretched the same way along the point's direction.
    float const m = m_rotation * kDegreesToRadians;
    float const x = dx * std::cos(m) + dy * std::sin(m);
    float const y = -dx * std::sin(m) + dy * std::cos(m);
    float const k = m_halfHeight / m_halfWidth;
    float const g = std::fabs(std::cos(std::atan2(y, x)));
    if (g >= 1.0f)
    {
        r = r * k;
    }
    else if (g > 0.0f)
    {
        r = r + g * (r * k - r);
    }
    float const length = std::sqrt(y * y + (x * k) * (x * k));
    if (length < r)
    {
        return 1.0f;
    }
    float const depth = (m_halfHeight + r - length) / m_halfHeight;
    return depth > 0.0f ? std::min(1.0f, depth) : 0.0f;
}

void ZoneShapeCircle::CreateSensor(Zone& zone)
{
    CreateCircleSensor(zone);
}

void ZoneShapeCircle::SetSize(float halfWidth, float halfHeight)
{
    StoreSizeAndRebuildSensor(halfWidth, halfHeight);
}

void ZoneShapeCircle::Draw(Stage::Color4F const& colour) const
{
    Debug::DebugDraw_c::DrawSolidCircle(m_position, std::max(m_halfWidth, m_halfHeight), b2Vec2(1.0f, 0.0f),
                                        colour);
}

// ---- turned box ----

ZoneShapeSquare::ZoneShapeSquare(b2Vec2 position, float rotation, float halfWidth, float halfHeight)
    : ZoneShape(position, rotation, halfWidth, halfHeight)
{
}

float ZoneShapeSquare::GetEntityPenetration(Entity::Entity_c const& entity, b2Vec2 const& point) const
{
    return GetPenetration(entity.GetHitRadius(), point);
}

float ZoneShapeSquare::GetPenetration(float hitRadius, b2Vec2 const& point) const
{
    float const r = hitRadius;
    float const extentX = r + m_halfWidth;
    float const extentY = r + m_halfHeight;
    if (extentX <= 0.0f || extentY <= 0.0f)
    {
        return 0.0f;
    }
    // The point in the box's own axes. The box is turned as its sensor body is (physics angle
    // -m_rotation), and the same local point serves the inside test and the depth.
    float const m = m_rotation * kDegreesToRadians;
    float const dx = point.x - m_position.x;
    float const dy = point.y - m_position.y;
    float const u = dx * std::cos(m) - dy * std::sin(m);
    float const v = dx * std::sin(m) + dy * std::cos(m);
    if (std::fabs(u) > extentX || std::fabs(v) > extentY)
    {
        return 0.0f;
    }
    float const a = std::fabs(u) / extentX;
    float const b = std::fabs(v) / extentY;
    return std::clamp(1.0f - std::max(a, b), 0.0f, 1.0f);
}

void ZoneShapeSquare::CreateSensor(Zone& zone)
{
    // The world makes no body inside a step (it logs and gives null).
    DestroySensor();
    m_sensorBody = World().AddSensorAsBox(m_position, 2.0f * m_halfWidth, 2.0f * m_halfHeight, m_rotation,
                                          Physics::ContactUserDataZone(zone));
}

void ZoneShapeSquare::SetSize(float halfWidth, float halfHeight)
{
    StoreSizeAndRebuildSensor(halfWidth, halfHeight);
}

void ZoneShapeSquare::Draw(Stage::Color4F const& colour) const
{
    Debug::DebugDraw_c::DrawSolidRectangle(m_position, m_halfWidth, m_halfHeight, -m_rotation, colour);
}

// ---- sector ----

ZoneShapeSector::ZoneShapeSector(b2Vec2 position, float rotation, float sectorAngle, float radius)
    : ZoneShape(position, rotation, radius, radius), m_sectorAngle(sectorAngle)
{
}

float ZoneShapeSector::GetEntityPenetration(Entity::Entity_c const& entity, b2Vec2 const& point) const
{
    return GetPenetration(entity.GetHitRadius(), point);
}

float ZoneShapeSector::GetPenetration(float hitRadius, b2Vec2 const& point) const
{
    float const r = hitRadius;
    float const radius = std::max(m_halfWidth, m_halfHeight);
    float const dx = point.x - m_position.x;
    float const dy = point.y - m_position.y;
    float const dist = std::sqrt(dx * dx + dy * dy);
    if (r > dist)
    {
        return 1.0f;
    }
    float const depth = r + radius - dist;
    if (depth <= 0.0f)
    {
        return 0.0f; // also every sector of radius 0: dist >= r here
    }
    float const halfOpening = m_sectorAngle * 0.5f;
    float off = 0.0f;
    // A point on the centre lies in every direction: it is off the sector's axis by nothing (and the
    // hit radius's angular size, r / dist, has no meaning there).
    if (dist >= kEpsilon)
    {
        float const direction = Wrap360(std::atan2(dy, dx) * kRadiansToDegrees);
        float const target = Wrap360(-m_rotation);
        float const h = Wrap180(target - direction);
        float const angularSize = std::asin(std::min(1.0f, r / dist)) * kRadiansToDegrees;
        off = std::max(0.0f, std::fabs(Wrap360(h + 180.0f) - 180.0f) - angularSize);
    }
    if (!(off < halfOpening))
    {
        return 0.0f;
    }
    return std::clamp((depth / radius) * (1.0f - off / halfOpening), 0.0f, 1.0f);
}

void ZoneShapeSector::CreateSensor(Zone& zone)
{
    CreateCircleSensor(zone);
}

void ZoneShapeSector::SetSize(float halfWidth, float halfHeight)
{
    StoreSizeAndRebuildSensor(halfWidth, halfHeight);
}

void ZoneShapeSector::Draw(Stage::Color4F const& colour) const
{
    Debug::DebugDraw_c::DrawSolidSector(m_position, std::max(m_halfWidth, m_halfHeight), -m_rotation,
                                        m_sectorAngle, colour);
}

} // namespace Engine::Zones
