#pragma once
// The blast a pal releases when tapped (the fart, the jammer pulses, the love blast): a value member
// of the pal that owns a zone growing from a fixed centre in 100-pixel steps and a screen-space
// sprite that grows with it and fades in the blast's second half. Pixels, seconds. Idle while it has
// no zone. GL thread only.
#include <box2d/box2d.h>

#include <string>

#include "game/entities/hazards/GameZones.h"

namespace Engine::AdvancedSprite
{
class AdvancedSprite_c;
}
namespace Engine::Entity
{
class Entity_c;
}

namespace Gravlin::Entity
{
class ExpandingExplosion
{
public:
    ExpandingExplosion() = default;
    ExpandingExplosion(ExpandingExplosion const&) = delete;
    ExpandingExplosion& operator=(ExpandingExplosion const&) = delete;
    ~ExpandingExplosion() { EndExplosion(); }

    // Starts a blast of radius 10 at position; a running blast is ended first, so no zone or sprite
    // is ever left behind. love makes the zone a love blast and tints the sprite pink; an empty
    // sprite name makes a blast without a picture.
    void StartExplosion(float delay, Engine::Entity::Entity_c& owner, b2Vec2 position,
                        Gravlin::Zones::ZoneExplosion::HitType::Enum hitType, float growSpeed, float duration,
                        std::string spriteName, bool love);
    // Waits out the delay, then grows the zone and the sprite; ends the blast when its time is up.
    void Tick(float dt);
    // Deletes the zone and releases the sprite at once; nothing while idle.
    void EndExplosion();

    bool IsRunning() const { return m_zone != nullptr; }
    Engine::Zones::Zone* GetZone() const { return m_zone; }
    Engine::AdvancedSprite::AdvancedSprite_c* GetSprite() const { return m_sprite; }
    float GetRadius() const { return m_radius; }
    float GetZoneRadius() const { return m_zoneRadius; }
    float GetDelay() const { return m_delay; }

private:
    Engine::Zones::Zone* m_zone = nullptr; // owned
    float m_growSpeed = 0.0f;
    float m_elapsed = 0.0f;
    float m_duration = 0.0f;
    float m_delay = 0.0f;
    float m_radius = 0.0f;
    float m_zoneRadius = 0.0f;
    b2Vec2 m_position{0.0f, 0.0f};
    Engine::AdvancedSprite::AdvancedSprite_c* m_sprite = nullptr; // owned: the creator's reference
};
} // namespace Gravlin::Entity
