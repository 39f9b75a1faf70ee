#pragma once
// The shapes of zones: circle (an ellipse when its half sizes differ), turned box and circular
// sector, each with an optional physics sensor body that it owns. Positions and sizes in pixels,
// rotations in degrees clockwise on screen; penetrations lie in 0..1. GL thread only.
#include <box2d/box2d.h>

#include "platform/stage/Types.h"

namespace Engine::Entity
{
class Entity_c;
}

namespace Engine::Zones
{

class Zone;

class ZoneShape
{
public:
    struct Type
    {
        enum Enum
        {
            Circle = 0,
            Square = 1,
            Sector = 2
        };
    };

    static b2Vec2 const origin;

    ZoneShape(b2Vec2 position, float rotation, float halfWidth, float halfHeight);
    ZoneShape(ZoneShape const&) = delete;
    ZoneShape& operator=(ZoneShape const&) = delete;
    // Destroys the sensor body through the physics world (deferred when inside a step).
    virtual ~ZoneShape();

    // How deep the entity's hit circle, centred on point, lies inside the shape: 0..1.
    virtual float GetEntityPenetration(Entity::Entity_c const& entity, b2Vec2 const& point) const = 0;
    // Makes the sensor body for zone, tagged with the zone's contact tag; none while the world steps.
    virtual void CreateSensor(Zone& zone) = 0;
    // Stores the centre and moves the sensor (if any) to it.
    virtual void SetPosition(b2Vec2 const& position);
    virtual b2Vec2 GetPosition() const { return m_position; }
    // Stores the rotation and turns the sensor (if any) the same way.
    virtual void SetRotation(float degrees);
    virtual float GetRotation() const { return m_rotation; }
    // Stores both half sizes; an existing sensor is replaced by one of the new size for the same zone
    // (inside the physics step the old one goes at once and the new one comes at the step's end).
    virtual void SetSize(float halfWidth, float halfHeight) = 0;
    virtual void SetHalfWidth(float halfWidth) { SetSize(halfWidth, m_halfHeight); }
    virtual void SetHalfHeight(float halfHeight) { SetSize(m_halfWidth, halfHeight); }
    virtual bool IsEntityInZone(Entity::Entity_c const& entity, b2Vec2 const& point) const;
    virtual int GetType() const = 0;
    // Draws the shape as a solid shape of the colour on the current debug draw layer.
    virtual void Draw(Stage::Color4F const& colour) const = 0;

    // The same at the entity's own position.
    bool IsEntityInZone(Entity::Entity_c const& entity) const;
    float GetEntityPenetration(Entity::Entity_c const& entity) const;

    // The penetration of a hit circle of radius hitRadius centred on point (what
    // GetEntityPenetration computes with the entity's hit radius).
    virtual float GetPenetration(float hitRadius, b2Vec2 const& point) const = 0;

    float GetHalfWidth() const { return m_halfWidth; }
    float GetHalfHeight() const { return m_halfHeight; }
    b2Body* GetSensorBody() const { return m_sensorBody; }

protected:
    // Destroys the sensor and, when it belonged to a live zone, makes a new one for that zone.
    void RebuildSensor();
    void DestroySensor();
    void MoveSensor();
    // The sensor of the round kinds (circle and sector): a circle of the larger half size.
    void CreateCircleSensor(Zone& zone);
    // What SetSize does for every kind.
    void StoreSizeAndRebuildSensor(float halfWidth, float halfHeight);

    float m_rotation = 0.0f;
    float m_halfWidth = 0.0f;
    float m_halfHeight = 0.0f;
    b2Vec2 m_position{0.0f, 0.0f};
    b2Body* m_sensorBody = nullptr; // owned, destroyed through the physics world
};

// A circle of radius m_halfWidth when both half sizes agree, else an ellipse turned by m_rotation.
class ZoneShapeCircle : public ZoneShape
{
public:
    ZoneShapeCircle(b2Vec2 position, float rotation, float halfWidth, float halfHeight);
    float GetEntityPenetration(Entity::Entity_c const& entity, b2Vec2 const& point) const override;
    float GetPenetration(float hitRadius, b2Vec2 const& point) const override;
    void CreateSensor(Zone& zone) override;
    void SetSize(float halfWidth, float halfHeight) override;
    int GetType() const override { return Type::Circle; }
    void Draw(Stage::Color4F const& colour) const override;
};

// A box of the two half sizes turned by m_rotation.
class ZoneShapeSquare : public ZoneShape
{
public:
    ZoneShapeSquare(b2Vec2 position, float rotation, float halfWidth, float halfHeight);
    float GetEntityPenetration(Entity::Entity_c const& entity, b2Vec2 const& point) const override;
    float GetPenetration(float hitRadius, b2Vec2 const& point) const override;
    void CreateSensor(Zone& zone) override;
    void SetSize(float halfWidth, float halfHeight) override;
    int GetType() const override { return Type::Square; }
    void Draw(Stage::Color4F const& colour) const override;
};

// A circular sector of the radius, opening m_sectorAngle degrees centred on the direction of
// -m_rotation; its sensor is the whole circle.
class ZoneShapeSector : public ZoneShape
{
public:
    ZoneShapeSector(b2Vec2 position, float rotation, float sectorAngle, float radius);
    float GetEntityPenetration(Entity::Entity_c const& entity, b2Vec2 const& point) const override;
    float GetPenetration(float hitRadius, b2Vec2 const& point) const override;
    void CreateSensor(Zone& zone) override;
    void SetSize(float halfWidth, float halfHeight) override;
    int GetType() const override { return Type::Sector; }
    void Draw(Stage::Color4F const& colour) const override;

    float GetSectorAngle() const { return m_sectorAngle; }

private:
    float m_sectorAngle = 0.0f;
};

} // namespace Engine::Zones
