// The bundle of secured plans: its fade-in and swell, its rise and sway, and its canopy opening on
// the hero's canopy curves.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Maths.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "engine/scene/sprites/CompoundSpriteLayer.h"
#include "game/entities/pickups/EntitySecretPlans.h"
#include "game/entities/pickups/PickupRules.h"
#include "game/entities/player/EntityStateGravlinPhysicsBased.h"

namespace Gravlin::Entity
{
namespace
{
using Canopy = EntityStateGravlinPhysicsBased_c;
// The bundle plays one fixed sequence, all of it timed in ProcessMovement: the delay, then a fade
// of half a second, then the rise and sway, and one second after the delay the opening of the
// canopy. The constructor makes both layers and enters the state, whose OnEnter folds the canopy.
// From then on m_openingT walks along the hero's curves, the curves give the springs their
// targets, and the springs' values shape the canopy and shift the layers against each other.
constexpr float kCullingSize = 150.0f;
constexpr float kBunchScale = 1.3f;
constexpr float kRiseSpeed = 500.0f; // pixels per second, slower than the scenery
constexpr float kSwayWidth = 500.0f;
constexpr float kFoldedScale = 0.0001f;

float Width(float t)
{
    return Engine::Maths::Map(t, Canopy::m_parachuteOpeningXScaleMap,
                              Canopy::m_parachuteOpeningXScaleMapArraySize);
}
float Height(float t)
{
    return Engine::Maths::Map(t, Canopy::m_parachuteOpeningYScaleMap,
                              Canopy::m_parachuteOpeningYScaleMapArraySize);
}
float Hang(float t)
{
    return Engine::Maths::Map(t, Canopy::m_parachuteOpeningTranslateMap,
                              Canopy::m_parachuteOpeningTranslateMapArraySize);
}
} // namespace

EntitySecretPlansBundle_c::EntitySecretPlansBundle_c(b2Vec2 position, float delay)
    : Entity_c("Collectable", "SecretPlansBundle"), m_delay(delay), m_start(position), m_position(position)
{
    m_chuteLayer = Pickups::AddLayer(*this, "BEXO_CHUTE_HANG_00", "PlayLayer2", 5,
                                     Pickups::Motion::AttachToRootWithRelativeOffset);
    if (m_chuteLayer != nullptr)
    {
        m_chuteLayer->SetVisible(false);
    }
    m_bunchLayer = Pickups::AddLayer(*this, "PLANS_BUNCH_00", "PlayLayer2", 6,
                                     Pickups::Motion::AttachToRootWithRelativeOffset);
    if (m_bunchLayer != nullptr)
    {
        m_bunchLayer->SetScale(kBunchScale, kBunchScale);
    }
    Entity_c::SetPosition(position);
    SetScale(m_scale.GetCurrent());
    SetCullingSize(kCullingSize);
    GetOrCreateCompoundSprite().SetOpacity(0);
    // The layers must exist by now: OnEnter folds the canopy through m_chuteLayer and skips the
    // fold when it is null.
    AddState(*new EntityStateSecretPlansBundle_c());
    ChangeState("Bundle");
}

int EntitySecretPlansBundle_c::ShouldCollide(Engine::Entity::Entity_c& /*other*/)
{
    return Engine::Entity::CollideAnswer::Never;
}

void EntityStateSecretPlansBundle_c::OnEnter(Engine::Entity::Entity_c& entity)
{
    auto& bundle = static_cast<EntitySecretPlansBundle_c&>(entity);
    if (bundle.m_chuteLayer != nullptr)
    {
        bundle.m_chuteLayer->SetSecondScale(kFoldedScale, kFoldedScale);
    }
    // The width and height springs rest at the curves' start while m_openingT begins at 0.4, so
    // their first targets already lie part of the way along and the canopy springs towards them.
    m_width.Snap(Width(0.0f));
    m_height.Snap(Height(0.0f));
    m_hangOffset.Snap(0.0f);
    m_bundleOffset = 0.0f;
    m_openingT = 0.4f;
    m_hangFactor = 50.0f;
    m_stretchFactor = 1.0f;
}

void EntityStateSecretPlansBundle_c::ProcessMovement(Engine::Entity::Entity_c& entity, float dt)
{
    auto& bundle = static_cast<EntitySecretPlansBundle_c&>(entity);
    if (bundle.m_delay > 0.0f)
    {
        bundle.m_delay -= dt;
        return;
    }
    bundle.m_time = std::min(bundle.m_time + dt, bundle.m_duration);
    bundle.m_scale.Process(dt);
    bundle.SetScale(bundle.m_scale.GetCurrent());
    Engine::AdvancedSprite::CompoundSprite& sprite = bundle.GetOrCreateCompoundSprite();
    if (bundle.m_fadeTime < bundle.m_fadeDuration)
    {
        bundle.m_fadeTime = std::min(bundle.m_fadeTime + dt, bundle.m_fadeDuration);
        // The clamp above keeps the ratio at 1 or less, so the product fits a byte; at 0.25 s it
        // is 127.5, which is cut to 127.
        sprite.SetOpacity(static_cast<std::uint8_t>(bundle.m_fadeTime / bundle.m_fadeDuration * 255.0f));
    }
    else
    {
        bundle.m_position.y += kRiseSpeed * dt;
        bundle.m_swayAngle += dt;
    }
    if (bundle.m_time >= bundle.m_duration)
    {
        m_openingT = std::min(m_openingT + dt * Canopy::m_parachuteOpenSpeed, Canopy::m_parachuteEndT);
        m_width.SetTarget(Width(m_openingT) * m_stretchFactor);
        m_height.SetTarget(Height(m_openingT) * m_stretchFactor);
        m_hangOffset.SetTarget(Hang(m_openingT) * m_hangFactor);
        m_width.Process(dt);
        m_height.Process(dt);
        m_hangOffset.Process(dt);
        float const hang = m_hangOffset.GetCurrent();
        if (Engine::AdvancedSprite::CompoundSpriteLayer* chute = bundle.m_chuteLayer)
        {
            chute->SetVisible(true);
            chute->SetOffset(b2Vec2(0.0f, hang * chute->GetScaleY()));
            float const w = m_width.GetCurrent();
            float const h = m_height.GetCurrent();
            // Each axis is checked alone: a spring value outside 0 to 20, such as -0.1 after an
            // overshoot, leaves that axis at its last scale, so the canopy cannot flip over.
            chute->SetSecondScale(w > 0.0f && w < 20.0f ? w : chute->GetSecondScaleX(),
                                  h > 0.0f && h < 20.0f ? h : chute->GetSecondScaleY());
        }
        float bunchScale = 1.0f;
        if (Engine::AdvancedSprite::CompoundSpriteLayer* bunch = bundle.m_bunchLayer)
        {
            bunchScale = bunch->GetScaleY();
            bunch->SetOffset(b2Vec2(0.0f, -(hang * bunchScale)));
        }
        // Moves the whole entity against the bunch's own offset. With hang 10, a bunch scale of
        // 1.3 and an entity scale of 2, the bunch is offset by -13 and the entity by 26, which
        // cancel once the entity's scale doubles the offset; the bunch keeps its path and the
        // canopy takes up the distance.
        m_bundleOffset = hang * bundle.GetBaseScaleY() * bunchScale;
    }
    bundle.m_position.x = bundle.m_start.x + std::sin(bundle.m_swayAngle) * kSwayWidth;
    // The offset is added only here; put into m_position.y it would pile up frame after frame.
    bundle.SetPosition(b2Vec2(bundle.m_position.x, bundle.m_position.y + m_bundleOffset));
    bundle.m_rockAngle += 2.0f * dt;
    bundle.SetRotation(std::sin(bundle.m_rockAngle) * 10.0f);
}
} // namespace Gravlin::Entity
