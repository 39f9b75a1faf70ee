#pragma once
// The girl pal (kind 8): her button lights while a biplane is on screen, or, with a gunship present,
// while its pal window is open. A tap sends out a love blast that charms biplanes; with a gunship
// present it only raises the gunship's pal flag. With a pilot pal following, the pilot's tap makes
// her drop a love bomb and her cool-down is 4 s (else 5). Owned by the entity list like every pal.
// GL thread only.
#include <box2d/box2d.h>

#include "engine/core/Autolist.h"
#include "engine/core/NotadPointer.h"
#include "game/entities/hazards/EntityBomb.h"
#include "game/entities/pals/EntityDoggy.h"
#include "game/entities/pals/ExpandingExplosion.h"

namespace Gravlin::Entity
{
class EntityGirlDoggy_c : public EntityDoggy_c, public Engine::Templates::Autolist<EntityGirlDoggy_c>
{
public:
    using Registry = Engine::Templates::Autolist<EntityGirlDoggy_c>;

    EntityGirlDoggy_c(b2Vec2 const& position, float scale);
    ~EntityGirlDoggy_c() override;

    void MakeAttackSound() override;
    bool IsButtonActive() override;
    bool IsMale() const override { return false; }
    void ProcessDoggy(float dt) override;
    bool OnSingleTap() override;
    float GetCoolDown() override { return m_withPilot ? 4.0f : 5.0f; }
    // A love bomb held at the pal; false and nothing when no pilot pal followed at her last step.
    bool FireBomb();

    // Owned by the effects manager; auto-nulling.
    Engine::Templates::NotadPointer<Engine::Effects::EffectsParticleSystem> m_loveEffect;
    ExpandingExplosion m_explosion;
    Engine::Templates::NotadPointer<EntityBomb_c> m_bomb;
    float m_bombHoldTime = 0.0f;
    bool m_withPilot = false;
};
} // namespace Gravlin::Entity
