#pragma once
// The coin-magnet pal (kind 1): passive, no button. Its small hit circle collects the coins and
// bullion it touches as the hero would. Owned by the entity list like every pal. GL thread only.
//
// Not built yet: the pull zone around it (1800 pixels, 5000 while a wizard pal is carried), which
// comes with the game's zones.
#include <box2d/box2d.h>

#include "engine/core/Autolist.h"
#include "game/entities/player/EntityDoggy.h"

namespace Gravlin::Entity
{
class EntityCoinMagnetDoggy_c : public EntityDoggy_c,
                                public Engine::Templates::Autolist<EntityCoinMagnetDoggy_c>
{
public:
    using Registry = Engine::Templates::Autolist<EntityCoinMagnetDoggy_c>;
    static constexpr float kHitRadius = 70.0f;

    EntityCoinMagnetDoggy_c(b2Vec2 const& position, float scale);

    // Always with coins and bullion, never with anything else.
    int ShouldCollide(Engine::Entity::Entity_c& other) override;
    void ProcessDoggy(float dt) override;
};
} // namespace Gravlin::Entity
