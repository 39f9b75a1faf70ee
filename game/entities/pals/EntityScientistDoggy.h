#pragma once
// The scientist pal (kind 7): passive, no button. An electric glow and crackle surround it, and
// while it follows the hero it keeps him shielded: the shield power-up is renewed whenever he has
// none or his power-up is running out. When a hit destroys that shield, the shield power-up sends
// the scientist away (its leave flag). Owned by the entity list like every pal. GL thread only.
//
// Not built yet: the shield's renewal, which needs the hero's power-ups; this pal shows its glow and
// plays its crackle only.
#include <box2d/box2d.h>

#include "engine/audio/Sounds.h"
#include "engine/core/Autolist.h"
#include "engine/core/NotadPointer.h"
#include "game/entities/pals/EntityDoggy.h"

namespace Gravlin::Entity
{
class EntityScientistDoggy_c : public EntityDoggy_c,
                               public Engine::Templates::Autolist<EntityScientistDoggy_c>
{
public:
    using Registry = Engine::Templates::Autolist<EntityScientistDoggy_c>;

    EntityScientistDoggy_c(b2Vec2 const& position, float scale);
    ~EntityScientistDoggy_c() override;

    void ProcessDoggy(float dt) override;

    // Owned by the effects manager; auto-nulling.
    Engine::Templates::NotadPointer<Engine::Effects::EffectsParticleSystem> m_shieldEffect;
    Engine::AD::SourceHandle m_shieldSound;
};
} // namespace Gravlin::Entity
