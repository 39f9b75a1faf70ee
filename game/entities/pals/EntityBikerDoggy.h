#pragma once
// The biker pal (kind 2): its button lights while a boss zeppelin holds its hatch open; a tap sends
// it, half a second later, at the villain on the craft ("AttackingRurur"), which then gives up plans
// and flies away. Foam sits at its mouth. A tap that finds no open hatch fails (no cool-down). Once
// sent, the button stays off for this pal. Owned by the entity list like every pal. GL thread only.
#include <box2d/box2d.h>

#include "engine/core/Autolist.h"
#include "engine/core/NotadPointer.h"
#include "game/entities/craft/EntityRodivUvede.h"
#include "game/entities/pals/EntityDoggy.h"

namespace Gravlin::Entity
{
class EntityBikerDoggy_c : public EntityDoggy_c, public Engine::Templates::Autolist<EntityBikerDoggy_c>
{
public:
    using Registry = Engine::Templates::Autolist<EntityBikerDoggy_c>;
    static constexpr float m_attackRururDelayTime = 0.5f;

    EntityBikerDoggy_c(b2Vec2 const& position, float scale);
    ~EntityBikerDoggy_c() override;

    void MakeIncidentalSound() override;
    bool IsButtonActive() override;
    void ProcessDoggy(float dt) override;
    bool OnSingleTap() override;
    // The foam at the pal's mouth: the offset turned by the pal and scaled by its base scale.
    void UpdateFoamParticlePosition();
    // Stops the foam (the attack does when the pal latches on).
    void StopFoam();

    float m_attackDelay = 0.0f;
    Engine::Templates::NotadPointer<EntityRodivUvede_c> m_boss;
    // Owned by the effects manager; auto-nulling.
    Engine::Templates::NotadPointer<Engine::Effects::EffectsParticleSystem> m_foamEffect;
    b2Vec2 m_foamOffset{0.0f, -100.0f};
    bool m_attackStarted = false;
};
} // namespace Gravlin::Entity
