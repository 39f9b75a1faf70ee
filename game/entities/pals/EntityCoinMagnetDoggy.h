#pragma once
// The coin-magnet pal (kind 1): passive, no button. Its small hit circle collects the coins and
// bullion it touches as the hero would. Owned by the entity list like every pal. GL thread only.
//
// Its pull zone (1800 pixels, 5000 while a wizard pal follows) draws coins and bullion in to it and
// goes when the pal starts parachuting.
#include <box2d/box2d.h>

#include "engine/core/Autolist.h"
#include "game/entities/pals/EntityDoggy.h"
#include "game/entities/hazards/GameZones.h"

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

    // ---- the pull zone ----
    static constexpr float kMagnetRadius = 1800.0f;
    static constexpr float kMagnetRadiusWithWizard = 5000.0f;
    ~EntityCoinMagnetDoggy_c() override;
    Zones::ZoneCoinMagnet* m_magnetZone = nullptr; // owned
};
} // namespace Gravlin::Entity
