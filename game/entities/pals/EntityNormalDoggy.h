#pragma once
// The plain pal (kind 0): its ability is a fart whose blast sets off the mines in play, with a puff of
// smoke and a trail that follows the pal for 3 s. While it flies the boss director counts the hero's
// moves by its second column. Owned by the entity list like every pal. GL thread only.
//
// The button is active while a foreground mine is in play and not off the top of the screen.
#include <box2d/box2d.h>

#include "engine/core/Autolist.h"
#include "engine/core/NotadPointer.h"
#include "game/entities/pals/EntityDoggy.h"
#include "game/entities/pals/ExpandingExplosion.h"

namespace Gravlin::Entity
{
class EntityNormalDoggy_c : public EntityDoggy_c, public Engine::Templates::Autolist<EntityNormalDoggy_c>
{
public:
    using Registry = Engine::Templates::Autolist<EntityNormalDoggy_c>;
    static constexpr float kTrailTime = 3.0f;

    EntityNormalDoggy_c(b2Vec2 const& position, float scale);
    ~EntityNormalDoggy_c() override;

    void MakeAttackSound() override;
    bool IsButtonActive() override;
    void ProcessDoggy(float dt) override;
    bool OnSingleTap() override;

    // Owned by the effects manager; auto-nulling, so a trail the manager has freed reads null.
    Engine::Templates::NotadPointer<Engine::Effects::EffectsParticleSystem> m_trailEffect;
    float m_trailTime = 0.0f;
    int m_puffsMade = 0; // smoke puffs and trails asked for (for the checks)
    // The fart's blast (sets off mines); ended with the pal.
    ExpandingExplosion m_explosion;
};
} // namespace Gravlin::Entity
