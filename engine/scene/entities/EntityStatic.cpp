// Static decorations: the one sprite layer, the "Waiting" state and the death smoke.
#include "engine/scene/entities/EntityStatic.h"

#include "engine/scene/sprites/CompoundSprite.h"
#include "engine/scene/effects/EffectsSprite.h"

namespace Engine::Entity
{

namespace
{
constexpr char const* kName = "Static";
// Must equal the name the waiting state's constructor passes to its base, because ChangeState
// below finds the state by this text.
constexpr char const* kStateName = "Waiting";
constexpr char const* kLayerName = "PlayLayer";
} // namespace

EntityStatic_c::EntityStatic_c(int z, std::string spriteName, std::string type) : Entity_c(kName, type)
{
    AdvancedSprite::CompoundSpriteLayerDescription description;
    description.SetLayer(kLayerName);
    description.m_zOrder = z;
    description.m_animationName = std::move(spriteName);
    description.m_motionType = AdvancedSprite::CompoundSpriteLayerMotion::UpdateCallbackTypes::AttachToRoot;
    GetOrCreateCompoundSprite().AddLayer(description);
}

// Runs at the end of a successful hit-shape setup. If the body cannot be created, the setup
// returns early and the state is never added; if the setup is asked for inside a physics step,
// both happen only after that step.
void EntityStatic_c::PostPhysicsSetup()
{
    AddState(*new EntityStateStaticWaiting_c());
    ChangeState(kStateName);
}

void EntityStateStaticWaiting_c::PostPhysicsStepTick(Entity_c& entity, float dt)
{
    (void)dt;
    if (entity.GetLifeState() != LifeState::Died)
    {
        return;
    }
    // PostPhysicsStepTickAll tests the life state right after this hook, so the entity is deleted
    // at the end of the same pass. Later passes skip it, which keeps the smoke to one puff; its
    // position is still readable here.
    entity.SetLifeState(LifeState::ToRemove);
    Effects::EffectsSprite_c::PlaceDeathSmoke(EntityStatic_c::kDeathSmokeSheet, entity.GetPosition());
}

} // namespace Engine::Entity
