// The flak marker: the zoom, the beeps, the lock, the three rockets and the fading trail.
#include "game/entities/hazards/EntityTarget.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameBase.h"
#include "engine/core/Maths.h"
#include "engine/main/Game.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "engine/scene/sprites/CompoundSpriteLayer.h"
#include "game/audio/SoundList.h"
#include "game/core/EffectSprites.h"
#include "game/entities/hazards/EntitySidewinder.h"

namespace Gravlin::Entity
{
namespace
{
using Motion = Engine::AdvancedSprite::CompoundSpriteLayerMotion::UpdateCallbackTypes;
constexpr float kPi = 3.14159265358979f;
constexpr Stage::Color3B kYellow{255, 210, 80};
constexpr Stage::Color3B kRed{255, 0, 0};
// Opacities out of 255, so the crosshair is translucent even when bright: about a quarter at 63
// and a tenth at 25. The flicker switches between these two.
constexpr std::uint8_t kBright = 63;
constexpr std::uint8_t kDim = 25;

// Without a camera the point comes back unchanged, so callers still get a usable value, though in
// window pixels.
b2Vec2 ScreenToWorld(b2Vec2 const& screen)
{
    Engine::Camera::Camera_c const* const camera = Engine::GameBase_c::GetCurrentCamera();
    return camera != nullptr ? camera->ConvertScreenToWorld(screen) : screen;
}

// Gives a b2Vec2 so that the trail code can compare two places with box2d's exact equality.
b2Vec2 SpritePosition(Engine::AdvancedSprite::AdvancedSprite_c const& sprite)
{
    Stage::Vec2 const p = sprite.getPosition();
    return b2Vec2(p.x, p.y);
}

void Place(Engine::AdvancedSprite::AdvancedSprite_c& sprite, b2Vec2 const& at)
{
    sprite.setPosition(Stage::Vec2{at.x, at.y});
}
} // namespace

EntityTarget_c::EntityTarget_c(Engine::Entity::Entity_c* tracked)
    : Entity_c("Target", "Target"), m_tracked(tracked)
{
    Engine::AdvancedSprite::CompoundSpriteLayerDescription description;
    description.SetLayer("UI");
    description.m_animationName = "WARN_MISSILE";
    description.m_motionType = Motion::AttachToRootWithRelativeOffset;
    description.m_opacity = kBright;
    GetOrCreateCompoundSprite().AddLayer(description);
    // The springs start where the marker is shown, so it never glides in from the world's origin:
    // on the tracked entity when there is one, else at the marker's own point.
    if (tracked != nullptr)
    {
        b2Vec2 const at = tracked->GetPositionWithOffset();
        m_positionSpring.Snap(at);
        SetPosition(EffectSprites::WorldToScreen(at));
    }
    else
    {
        m_positionSpring.Snap(ScreenToWorld(GetPosition()));
    }
    for (int i = 0; i < kTrailSprites; ++i)
    {
        m_trailSprites[i] = EffectSprites::Make("UI", "WARN_MISSILE", GetPosition(), i, kYellow, kBright);
        m_trailSprites[i]->SetZOrder(-1, i, Stage::BlendFunc{});
    }
    // Made at the start with opacity 0, so it stays unseen until the lock phase gives it an
    // opacity, a place and a scale.
    m_lockSprite = EffectSprites::Make("UI", "WARN_MISSILE", GetPosition(), 0, kRed, 0);
    m_lockSprite->SetZOrder(11, 0, Stage::BlendFunc{});
    // The state has to be added before the change, which asks for it by the name its constructor
    // sets.
    AddState(*new EntityStateTarget_c());
    ChangeState("Target");
    m_baseColour = kYellow;
}

EntityTarget_c::~EntityTarget_c()
{
    // The sprites are handed to the sprite system rather than deleted here, and each pointer is
    // cleared so nothing can reach a sprite that is on its way out.
    for (auto*& sprite : m_trailSprites)
    {
        if (sprite != nullptr)
        {
            sprite->ScheduleForDeletion();
            sprite = nullptr;
        }
    }
    if (m_lockSprite != nullptr)
    {
        m_lockSprite->ScheduleForDeletion();
        m_lockSprite = nullptr;
    }
    PrepareForDeletion();
}

// Turns the counterclockwise angle of atan2 into a clockwise heading with 0 pointing down the y
// axis, in the range -180 up to but not including 180. An aim straight along +x has a = 0, h = 90
// and gives -90; an aim along -y has a = 270, h = -180 wrapped to 180, and gives 0.
float EntityTarget_c::HeadingTowards(b2Vec2 const& start, b2Vec2 const& aim)
{
    b2Vec2 const d = aim - start;
    if (d.x == 0.0f && d.y == 0.0f)
    {
        return -90.0f;
    }
    float a = std::atan2(d.y, d.x) * 180.0f / kPi;
    if (a < 0.0f)
    {
        a += 360.0f;
    }
    float h = std::fmod(90.0f - a, 360.0f);
    if (h < 0.0f)
    {
        h += 360.0f;
    }
    return h - 180.0f;
}

// Picks the edges farthest from the marker, so the rockets cross the screen to reach it. In a 1000
// by 600 window with the marker at (200, 500), farX is 1300 and farY is -300, so the starts are
// (1300, -300), (1300, 300) and (500, -300) before conversion to world points.
void EntityTarget_c::GetMissileStartPositions(b2Vec2& a, b2Vec2& b, b2Vec2& c)
{
    b2Vec2 const window = EffectSprites::WindowSize();
    b2Vec2 const at = GetPosition();
    float const farX = at.x < 0.5f * window.x ? window.x + kEdgeMargin : -kEdgeMargin;
    float const farY = at.y < 0.5f * window.y ? window.y + kEdgeMargin : -kEdgeMargin;
    a = ScreenToWorld(b2Vec2(farX, farY));
    b = ScreenToWorld(b2Vec2(farX, 0.5f * window.y));
    c = ScreenToWorld(b2Vec2(0.5f * window.x, farY));
}

void EntityTarget_c::FireFlakMissile(b2Vec2 start)
{
    // The marker lives in window pixels and the rocket in world pixels, so the aim is converted
    // before the heading and the range are measured.
    b2Vec2 const aim = ScreenToWorld(GetPosition());
    auto* rocket = new EntitySidewinder_c(EntitySidewinder_c::Type::Flak, 4.0f, 1.0f,
                                          HeadingTowards(start, aim), kRocketVelocity, true);
    rocket->SetPosition(start);
    rocket->IsMoving(kRocketLaunchDelay);
    // The range is exactly the distance to the mark, which makes the rocket burst there. Left at
    // its default, the largest float, it would fly on past.
    rocket->m_rangeLeft = (aim - start).Length();
}

void EntityStateTarget_c::OnEnter(Engine::Entity::Entity_c& entity)
{
    auto& marker = static_cast<EntityTarget_c&>(entity);
    // The zoom runs from 20 down to the base scale; the state's settling phase ends when this
    // spring gets close to its target.
    marker.m_scaleSpring = Engine::Maths::Spring_c(20.0f, marker.m_baseScale, 4.0f);
    marker.m_scaleSpring.m_rate = 8.0f;
}

void EntityStateTarget_c::ProcessMovement(Engine::Entity::Entity_c& entity, float dt)
{
    auto& marker = static_cast<EntityTarget_c&>(entity);
    // The rockets were launched in the previous call, so the marker goes now and none of the steps
    // below run again.
    if (m_fired)
    {
        marker.SetLifeState(Engine::Entity::LifeState::ToRemove);
        return;
    }
    // 1. The phase: settle, pulse, lock.
    if (m_settling)
    {
        if (std::fabs(marker.m_scaleSpring.GetCurrent() - marker.m_scaleSpring.GetTarget()) < 0.01f)
        {
            // The hold starts at 0, so the first frame within 0.01 of the target already ends the
            // settling; a larger hold would keep the marker still for that many seconds first.
            m_settleHold -= dt;
            if (m_settleHold <= 0.0f)
            {
                m_settling = false;
            }
        }
    }
    if (!m_settling && m_pulsesLeft > 0)
    {
        // Clock and interval both start at 1, so the first beep sounds in the very frame the
        // settling ends.
        m_pulseClock += dt;
        if (m_pulseClock > m_pulseInterval)
        {
            AD::SoundList_c::SFX_SONAR_BEEP.Play();
            ++m_beeps;
            // Whole intervals are taken off in a loop, so a long frame gives one beep instead of a
            // burst, and the remainder counts towards the next gap.
            while (m_pulseClock > m_pulseInterval)
            {
                m_pulseClock -= m_pulseInterval;
            }
            --m_pulsesLeft;
            m_pulseTime = 0.0f;
            m_pulsing = true;
        }
    }
    // Read after the pulse step, so the frame of the tenth beep is already the first frame of the
    // lock.
    bool const locking = IsLocking();
    float f = 0.0f;
    if (locking)
    {
        m_lockTime = std::min(m_lockTime + dt, m_lockDuration);
        f = m_lockTime / m_lockDuration;
    }
    // 2. Colour and scale.
    if (m_pulsing || locking)
    {
        m_pulseTime = std::min(m_pulseTime + dt, m_pulseDuration);
        float const g = m_pulseTime / m_pulseDuration;
        float s = std::sin(g * kPi);
        float m = m_pulseScale;
        if (locking)
        {
            // An ordinary pulse rises to red and falls back to yellow. While locking, the sine is
            // held at 1 from its peak on, so the marker stays red and shrunken.
            s = g < 0.5f ? s : 1.0f;
            m = m_lockScale;
        }
        marker.m_baseColour = Engine::Maths::LerpColourRange3B(s, kYellow, kRed);
        // The float sine at g = 1 can land just below 0; the clamp keeps the target from passing
        // the base scale. At the peak a pulse with scale 0.9 aims for 0.9 of the base, the lock
        // for 0.8.
        float const k = std::clamp(s, 0.0f, 1.0f);
        marker.m_scaleSpring.SetTarget(marker.m_baseScale * (1.0f + (m - 1.0f) * k));
        marker.m_scaleSpring.SetAccel(6.0f);
        if (g >= 1.0f && m_pulsing)
        {
            m_pulsing = false;
            // Shortened only when a pulse runs its full quarter second. The first pulse ends
            // before the second beep, so the first gap is already 0.8 seconds and the next 0.64.
            m_pulseInterval *= m_intervalFactor;
        }
    }
    float const narrowest = Engine::Game_c::m_deviceScaleNarrowest;
    // 3. The lock sprite.
    if (locking && marker.m_lockSprite != nullptr)
    {
        marker.m_lockSprite->setOpacity(f >= 1.0f ? 0 : 165);
        Place(*marker.m_lockSprite, marker.GetPosition());
        // Closes in linearly from 20 to the marker's size: with a base and device scale of 1, half
        // way through the lock it is 10.5.
        marker.m_lockSprite->setScale(20.0f + (marker.m_baseScale * narrowest - 20.0f) * f);
    }
    // 4. Firing, and the frozen springs while locked.
    if (locking)
    {
        if (!m_fired && f >= 1.0f)
        {
            // The delay starts counting only once the lock sprite has closed in, so the rockets
            // leave about a second after the last beep.
            m_fireTime = std::min(m_fireTime + dt, m_fireDelay);
            if (m_fireTime >= m_fireDelay)
            {
                b2Vec2 a, b, c;
                marker.GetMissileStartPositions(a, b, c);
                marker.FireFlakMissile(a);
                marker.FireFlakMissile(b);
                marker.FireFlakMissile(c);
                m_fired = true;
            }
        }
        // The tracked entity is no longer followed, so it can fly clear of the point the rockets
        // are aimed at.
        marker.m_positionSpring.Snap(marker.m_positionSpring.GetCurrent());
        marker.m_circlingSpring.SetTarget(marker.m_circlingSpring.GetCurrent());
    }
    // 5. Tracking.
    else if (marker.m_tracked.Get() != nullptr)
    {
        marker.m_positionSpring.SetTarget(marker.m_tracked->GetPositionWithOffset());
        // The x phase runs twice as fast as the y phase, which draws a figure of eight reaching
        // 150 world pixels to each side. Once the tracked entity is gone, the springs keep their
        // last targets.
        marker.m_circlingPhaseY -= 1.5f * dt;
        marker.m_circlingPhaseX += 3.0f * dt;
        marker.m_circlingSpring.SetTarget(
            b2Vec2(150.0f * std::sin(marker.m_circlingPhaseX), 150.0f * std::sin(marker.m_circlingPhaseY)));
    }
    // 6, 7. The springs, and the marker's place on the screen.
    marker.m_positionSpring.Process(dt);
    marker.m_circlingSpring.Process(dt);
    marker.m_scaleSpring.Process(dt);
    marker.m_opacity = locking ? 0 : m_opacity;
    if (Engine::AdvancedSprite::CompoundSprite* sprite = marker.GetCompoundSprite())
    {
        sprite->SetOpacity(m_opacity);
    }
    marker.SetPosition(EffectSprites::WorldToScreen(marker.m_positionSpring.GetCurrent() +
                                                    marker.m_circlingSpring.GetCurrent()));
    marker.SetScale(marker.m_scaleSpring.GetCurrent() * narrowest);
    // 8. The trail: coinciding sprites are hidden, then each takes the next one's place.
    auto** trail = marker.m_trailSprites;
    // Runs before the places are shifted, while the sprites still hold last frame's positions.
    // Each opacity set to 0 here is then handed on to the sprite behind it by the copy below.
    for (int n = 0; n + 1 < EntityTarget_c::kTrailSprites; ++n)
    {
        if (trail[n] != nullptr && trail[n + 1] != nullptr &&
            SpritePosition(*trail[n]) == SpritePosition(*trail[n + 1]))
        {
            trail[n]->setOpacity(0);
        }
    }
    Engine::AdvancedSprite::AdvancedSprite_c* const head = trail[EntityTarget_c::kTrailSprites - 1];
    if (head != nullptr && SpritePosition(*head) == marker.GetPosition())
    {
        head->setOpacity(0);
    }
    // Goes upwards from the tail, so each sprite takes the old values of its neighbour. The other
    // direction would spread the head's values over the whole trail in one frame.
    for (int n = 0; n + 1 < EntityTarget_c::kTrailSprites; ++n)
    {
        if (trail[n] == nullptr || trail[n + 1] == nullptr)
        {
            continue;
        }
        Place(*trail[n], SpritePosition(*trail[n + 1]));
        trail[n]->setScale(trail[n + 1]->getScale());
        trail[n]->setColor(trail[n + 1]->GetColour());
        // Each step back keeps four fifths of the opacity, cut to a whole number: 63, 50, 40 and
        // so on.
        trail[n]->setOpacity(
            static_cast<std::uint8_t>(0.8f * static_cast<float>(trail[n + 1]->GetOpacity())));
    }
    if (head != nullptr)
    {
        Place(*head, marker.GetPosition());
        head->setOpacity(locking ? 0 : m_opacity);
        head->setScale(marker.m_scaleSpring.GetCurrent() * narrowest);
        head->setColor(marker.m_baseColour);
    }
    // 9. The flicker.
    if (Engine::Maths::RandomFloatNormalised() < 0.2f)
    {
        // One chance in five per frame, so the flicker follows the frame rate: about twelve
        // changes a second at 60 frames. The new value shows from the next frame on.
        m_opacity = m_opacity == kBright ? kDim : kBright;
    }
}
} // namespace Gravlin::Entity
