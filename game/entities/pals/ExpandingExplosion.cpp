// The pals' expanding blast: zone growth in 100-pixel steps and the fading sprite.
#include "game/entities/pals/ExpandingExplosion.h"

#include <algorithm>
#include <cmath>

#include "engine/main/Game.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/physics/ZoneShape.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "game/core/EffectSprites.h"
#include "platform/stage/SceneRunner.h"

namespace Gravlin::Entity
{
namespace
{
constexpr float kStartRadius = 10.0f;
constexpr float kSlowing = 1200.0f; // pixels per second, per second
constexpr float kSlowestGrowth = 500.0f;
constexpr float kZoneStep = 100.0f;
constexpr Stage::Color3B kLoveTint{255, 120, 195};
} // namespace

void ExpandingExplosion::StartExplosion(float delay, Engine::Entity::Entity_c& owner, b2Vec2 position,
                                        Zones::ZoneExplosion::HitType::Enum hitType, float growSpeed,
                                        float duration, std::string spriteName, bool love)
{
    // A blast still running would otherwise leave its zone (a live sensor) behind.
    EndExplosion();
    m_delay = delay;
    m_position = position;
    auto* shape = new Engine::Zones::ZoneShapeCircle(position, 0.0f, kStartRadius, kStartRadius);
    if (love)
    {
        m_zone = new Zones::ZoneGlimzerAttractor("", *shape, owner);
    }
    else
    {
        m_zone = new Zones::ZoneExplosion(hitType, "", *shape, owner, Zones::ZoneExplosion::kLasting);
    }
    // A zone counts as switched off until it is switched on, and each growth step makes its sensor
    // anew in that state: switched on here, the blast keeps touching what it reaches as it grows.
    m_zone->EnableSensor();
    m_elapsed = 0.0f;
    m_growSpeed = growSpeed;
    m_radius = kStartRadius;
    m_zoneRadius = kStartRadius;
    m_duration = duration;
    if (!spriteName.empty())
    {
        m_sprite = EffectSprites::Make("PlayLayer2SS", spriteName, EffectSprites::WorldToScreen(position), 0,
                                       love ? kLoveTint : Stage::Color3B{255, 255, 255}, 0);
        m_sprite->setScale(1e-4f);
        m_sprite->setOpacity(0);
    }
}

void ExpandingExplosion::Tick(float dt)
{
    if (m_zone == nullptr)
    {
        return;
    }
    if (m_delay - dt > 0.0f)
    {
        m_delay -= dt;
        return;
    }
    m_delay = 0.0f;
    m_radius += m_growSpeed * dt;
    m_growSpeed = std::max(m_growSpeed - kSlowing * dt, kSlowestGrowth);
    float const zoneRadius = std::floor(m_radius / kZoneStep) * kZoneStep;
    if (zoneRadius != m_zoneRadius)
    {
        m_zoneRadius = zoneRadius;
        m_zone->GetShape().SetSize(m_zoneRadius, m_zoneRadius);
    }
    m_elapsed = std::min(m_elapsed + dt, m_duration);
    float const q = m_duration > 0.0f ? m_elapsed / m_duration : 1.0f;
    if (m_sprite != nullptr)
    {
        EffectSprites::MoveIfChanged(*m_sprite, EffectSprites::WorldToScreen(m_position));
        Engine::Camera::Camera_c* camera = Engine::Game_c::GetCurrentCamera();
        float const screenRadius =
            camera != nullptr ? camera->ConvertWorldDistanceToScreenDistance(m_radius) : m_radius;
        float const halfWidth = m_sprite->getContentSize().width * 0.5f;
        if (halfWidth > 0.0f)
        {
            m_sprite->setScale(screenRadius / halfWidth * 1.2f *
                               Stage::SceneRunner::Instance().GetContentScaleFactor());
        }
        float const fade = q < 0.5f ? 1.0f : 1.0f - (q - 0.5f) * 2.0f;
        m_sprite->setOpacity(static_cast<std::uint8_t>(std::max(0.0f, 255.0f * 0.7f * fade)));
    }
    if (q == 1.0f)
    {
        EndExplosion();
    }
}

void ExpandingExplosion::EndExplosion()
{
    delete m_zone;
    m_zone = nullptr;
    if (m_sprite != nullptr)
    {
        m_sprite->ScheduleForDeletion();
        m_sprite = nullptr;
    }
}
} // namespace Gravlin::Entity
