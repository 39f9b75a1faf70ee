#pragma once
// The wizard pal (kind 4): a tap swaps it with the hero in a 0.75 s teleport of four phases (the pal
// shrinks, the hero shrinks, the pal grows at the hero's place, the hero grows at his destination).
// The hero lands where the pal was, or on the last plans, then the last bullion, within 1500 of him
// in registry order, or at an open gunship hatch over both; his invulnerability covers the teleport.
// Without a living hero a tap only starts the cool-down (2.5 s while a pilot pal follows, else 5).
// Owned by the entity list like every pal. GL thread only.
#include <box2d/box2d.h>

#include "engine/core/Autolist.h"
#include "game/entities/pals/EntityDoggy.h"

namespace Gravlin::Entity
{
class EntityWizardDoggy_c : public EntityDoggy_c, public Engine::Templates::Autolist<EntityWizardDoggy_c>
{
public:
    using Registry = Engine::Templates::Autolist<EntityWizardDoggy_c>;
    static constexpr float kPickupReach = 1500.0f;

    EntityWizardDoggy_c(b2Vec2 const& position, float scale);
    // A teleport cut short by the pal's end gives the hero his look back: seen, at his own scale.
    ~EntityWizardDoggy_c() override;

    void MakeAttackSound() override;
    void ProcessDoggy(float dt) override;
    bool OnSingleTap() override;
    float GetCoolDown() override;

    // Where the hero lands when he leaves from heroAt and the pal stood at palAt.
    static b2Vec2 TeleportDestination(b2Vec2 const& palAt, b2Vec2 const& heroAt);
    // The phase (0..3) of teleport progress p (0..1).
    static int TeleportPhase(float p);

    bool m_isTeleporting = false;
    float m_teleportTime = 0.0f;
    float m_teleportDuration = 0.75f;
    float m_teleportBaseScale = 1.0f;

private:
    void TeleportStep(float dt);
    // The hero's scale with factor h of the teleport: his base scale, 2.6 while the guns are on.
    static void ScaleHero(EntityGravlin_c& hero, float h);
};
} // namespace Gravlin::Entity
