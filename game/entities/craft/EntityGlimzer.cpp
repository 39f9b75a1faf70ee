// The ejected pilot: construction, his flutter around the attractor and his rise off the screen.
#include "game/entities/craft/EntityGlimzer.h"

#include <cmath>

#include "engine/core/Maths.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "engine/scene/sprites/CompoundSpriteLayer.h"
#include "game/core/EffectSprites.h"
#include "game/entities/hazards/HazardEffects.h"

namespace Gravlin::Entity
{
namespace
{
using Motion = Engine::AdvancedSprite::CompoundSpriteLayerMotion::UpdateCallbackTypes;
char const* const kHeartsLayer = "BetweenRururZeppAndPropellorsCloudLayer";

// The hearts' layer is not a screen-space one by name, yet the hearts follow the pilot's screen point.
void PlaceHearts(Engine::Effects::EffectsParticleSystem* hearts, b2Vec2 const& world)
{
    // The state's pointer is empty after OnExit clears it, so a null system is passed over rather
    // than moved.
    if (hearts != nullptr)
    {
        hearts->SetPosition(EffectSprites::WorldToScreen(world));
    }
}
} // namespace

// Position is set before the state is entered, because OnEnter reads the pilot's position as its
// anchor and snaps the spring to it. The hearts are started last and stored straight into the
// state.
EntityGlimzer_c::EntityGlimzer_c(b2Vec2 position, Engine::Entity::Entity_c& attractor)
    : Entity_c("Glimzer", "Glimzer"), m_attractor(&attractor)
{
    Engine::AdvancedSprite::CompoundSpriteLayerDescription description;
    description.SetLayer("JustBehindPlayLayer");
    description.m_animationName = "GLIMZ_BODY";
    description.m_motionType = Motion::AttachToRootWithRelativeOffset;
    m_bodyLayer = GetOrCreateCompoundSprite().AddLayer(description);
    SetPosition(position);
    SetCullingSize(70.0f);
    SetScale(5.0f);
    auto* state = new EntityStateGlimzer_c();
    AddState(*state);
    ChangeState("Glim");
    state->m_hearts = HazardEffects::Start(kHeartsLayer, "Gravlin/Particles/LOVE.plist", position, 1);
    PlaceHearts(state->m_hearts.Get(), position);
}

EntityGlimzer_c::~EntityGlimzer_c()
{
    PrepareForDeletion();
}

// Both phases start at zero, and sin(0) is 0, so the flutter begins exactly where he was thrown
// out and widens from there.
void EntityStateGlimzer_c::OnEnter(Engine::Entity::Entity_c& pilot)
{
    m_anchor = pilot.GetPosition();
    m_offset = b2Vec2(0.0f, 0.0f);
    m_phaseX = 0.0f;
    m_phaseY = 0.0f;
    // Size and direction are drawn apart, so he can start to either side but never stands still on
    // an axis. A rate of 2 swings there and back in about 3.1 seconds.
    m_rateX = Engine::Maths::RandomFloatRange(1.0f, 3.0f) * Engine::Maths::RandomSgn();
    m_rateY = Engine::Maths::RandomFloatRange(1.0f, 3.0f) * Engine::Maths::RandomSgn();
    m_amplitudeX = Engine::Maths::RandomFloatRange(300.0f, 600.0f);
    m_amplitudeY = Engine::Maths::RandomFloatRange(300.0f, 600.0f);
    m_spin = Engine::Maths::RandomFloatRange(30.0f, 60.0f) * Engine::Maths::RandomSgn();
    m_attractTime = Engine::Maths::RandomFloatRange(3.0f, 5.0f);
    m_positionSpring.Snap(pilot.GetPosition());
}

void EntityStateGlimzer_c::OnExit(Engine::Entity::Entity_c& pilot)
{
    (void)pilot;
    HazardEffects::Stop(m_hearts.Get());
    m_hearts = nullptr;
}

void EntityStateGlimzer_c::ProcessMovement(Engine::Entity::Entity_c& entity, float dt)
{
    auto& pilot = static_cast<EntityGlimzer_c&>(entity);
    m_phaseX += dt * m_rateX;
    m_phaseY += dt * m_rateY;
    m_offset = b2Vec2(std::sin(m_phaseX) * m_amplitudeX, std::sin(m_phaseY) * m_amplitudeY);
    Engine::Entity::Entity_c* const attractor = pilot.m_attractor.Get();
    // Tested before subtracting, so the timer ends on exactly zero: with 0.01 left and a step of
    // 0.016 it becomes 0.
    if (m_attractTime - dt > 0.0f)
    {
        m_attractTime -= dt;
    }
    else
    {
        m_attractTime = 0.0f;
    }
    // While time is left the anchor is copied afresh each frame. Afterwards it keeps the last
    // copied point and rises from there, with the sine offset still added, so he goes on swaying
    // on the way up.
    if (m_attractTime > 0.0f && attractor != nullptr)
    {
        m_anchor = attractor->GetPosition();
    }
    else
    {
        m_anchor.y += 1000.0f * dt; // no one to flutter around: he rises away
    }
    // The spring carries him to the target, so the anchor's change from the ejection point to the
    // attractor is a glide and not a jump.
    m_positionSpring.SetTarget(m_anchor + m_offset);
    m_positionSpring.Process(dt);
    pilot.SetPosition(m_positionSpring.GetCurrent());
    pilot.SetRotation(pilot.GetRotation() + dt * m_spin);
    PlaceHearts(m_hearts.Get(), pilot.GetPosition());
    // This test runs during the flutter as well as the rise, so leaving the screen at any time
    // removes him.
    if (pilot.IsOffScreen())
    {
        pilot.SetLifeState(Engine::Entity::LifeState::ToRemove);
    }
}
} // namespace Gravlin::Entity
