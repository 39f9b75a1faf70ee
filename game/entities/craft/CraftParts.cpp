// The parts the boss craft and the pirate balloon share (see the header).
#include "game/entities/craft/CraftParts.h"

#include <algorithm>
#include <cmath>

#include "engine/main/Game.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "engine/scene/entities/Entity.h"
#include "game/audio/SoundList.h"
#include "game/core/GravlinGame.h"
#include "game/entities/hazards/HazardEffects.h"

namespace Gravlin::Entity::CraftParts
{
namespace
{
// Floor rounds downward, so negatives wrap up: -10 gives -10 + 360 = 350. Rounding can turn a tiny
// negative angle into exactly 360.
float Wrap360(float angle)
{
    return angle - 360.0f * std::floor(angle / 360.0f);
}
} // namespace

float ShortestTurn(float from, float to)
{
    // An infinite or NaN angle has no shorter way, so the answer is no turn.
    if (!std::isfinite(from) || !std::isfinite(to))
    {
        return 0.0f;
    }
    float delta = Wrap360(to) - Wrap360(from);
    // From 10 to 350 the difference is 340, which becomes -20. Exactly 180 becomes -180, so a half
    // turn has one fixed sign.
    if (delta >= 180.0f)
    {
        delta -= 360.0f;
    }
    else if (delta < -180.0f)
    {
        delta += 360.0f;
    }
    return delta;
}

float WrapPhase(float phase)
{
    if (!std::isfinite(phase))
    {
        return 0.0f;
    }
    float const wrapped = Wrap360(phase);
    // Catches the tiny negative phase that Wrap360 rounds to 360, keeping the upper bound
    // exclusive.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

b2Vec2 MeasuredVelocity(b2Vec2 const& then, b2Vec2 const& now, float dt, b2Vec2 const& last)
{
    // Written as a negated test so that a NaN dt also keeps the last velocity.
    if (!(dt > 0.0f))
    {
        return last;
    }
    b2Vec2 const velocity = (1.0f / dt) * (now - then);
    return std::isfinite(velocity.x) && std::isfinite(velocity.y) ? velocity : last;
}

void Breathe(Engine::Entity::Entity_c& craft, float scale, float phase)
{
    // The swing is 1% of the scale, so 2.0 moves between 1.98 and 2.02; the differing rates let
    // the two axes drift out of step.
    craft.SetScale(scale + std::sin(1.5f * phase) * 0.01f * scale,
                   scale + std::cos(1.3f * phase) * 0.01f * scale);
}

void AddRunPoints(std::int32_t points)
{
    if (GravlinGame_c* const game = Engine::Game_c::GetGravlinGame())
    {
        game->m_points += points;
    }
}

void ExplodeEffect(b2Vec2 const& position, float size)
{
    static char const* const kLists[] = {
        "Gravlin/Particles/BOMB_SHOCKWAVE.plist",     "Gravlin/Particles/FIRE_EXPLOSION_LOWER.plist",
        "Gravlin/Particles/FIRE_EXPLOSION_TOP.plist", "Gravlin/Particles/EXPLOSION_FLASH.plist",
        "Gravlin/Particles/BRIGHT_FLASH.plist",
    };
    int order = 1;
    for (char const* list : kLists)
    {
        if (auto* system = HazardEffects::Start("InFrontOfPlayLayerSS", list, position, order))
        {
            system->SetOverallScale(size);
        }
        // Counted outside the test, so a system that did not start leaves the later ones their own
        // order.
        ++order;
    }
    if (auto* sparks =
            HazardEffects::Start("InFrontOfPlayLayerSS", "Gravlin/Particles/BULLET_SPARKS.plist", position))
    {
        sparks->SetOverallScale(size * 6.0f);
    }
}

void BounceShake_c::Bounce(b2Vec2 const& contact, b2Vec2 const& centre)
{
    // Read before the spring is changed. A bounce during a shake renews the target but keeps the
    // amplitude and direction under way, so nothing jumps.
    bool const atRest = !(m_spring.GetCurrent() > 0.0f);
    m_spring.SetTarget(20.0f);
    if (atRest)
    {
        m_spring.Snap(20.0f);
        m_direction = contact.x > centre.x ? 1.0f : -1.0f;
        // Right and above gives 1, right and below -1, left and below 1 again. Equal height counts
        // as below.
        if (!(contact.y > centre.y))
        {
            m_direction = -m_direction;
        }
    }
}

void BounceShake_c::Process(float dt)
{
    dt = std::max(dt, 0.0f);
    if (m_spring.GetCurrent() > 0.0f)
    {
        m_angle += 4.0f * dt * m_direction;
        // The target falls from 20 to 0 in four seconds, and the floor keeps it from going
        // negative.
        m_spring.SetTarget(std::max(m_spring.GetTarget() - 5.0f * dt, 0.0f));
    }
    m_spring.Process(dt);
}

float BounceShake_c::Rotation() const
{
    return m_spring.GetCurrent() * std::sin(m_angle);
}
} // namespace Gravlin::Entity::CraftParts
