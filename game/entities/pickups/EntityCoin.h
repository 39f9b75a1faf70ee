#pragma once
// A coin: hangs in the sky with the scenery, rocks and sways, and pays into the run when the hero or
// the coin-magnet pal touches it (silver 1, gold 2, doubled with the wizard pal). Pixels, degrees,
// seconds. Owned by the entity list; the spawner may keep an auto-nulling pointer. GL thread only.
#include <box2d/box2d.h>

#include "engine/core/Autolist.h"
#include "engine/scene/entities/Entity.h"
#include "engine/scene/entities/EntityState.h"
#include "game/entities/EntityFallSpeedController.h"

namespace Gravlin::Entity
{
class EntityCoin_c : public Engine::Entity::Entity_c, public Engine::Templates::Autolist<EntityCoin_c>
{
public:
    using Registry = Engine::Templates::Autolist<EntityCoin_c>;

    // direction +1 or -1 also turns it to direction x 90 degrees; the sway angle advances by
    // 10 x swaySpeed degrees a second, swayAmplitude pixels either side of the spawn x.
    EntityCoin_c(EntityFallSpeedController_c::SetupData const& setup, b2Vec2 const& position, float direction,
                 float swaySpeed, float swayAmplitude, bool gold);
    ~EntityCoin_c() override = default;

    // Never for another pickup or anything but the hero and the coin-magnet pal; no opinion for those.
    int ShouldCollide(Engine::Entity::Entity_c& other) override;
    // Collects the coin once, while it is alive, for the hero or the coin-magnet pal. Always true.
    bool ResolveContact(Engine::Entity::Entity_c& other, b2WorldManifold& manifold) override;
    void PostPhysicsSetup() override;

    // One frame of rocking, sway and drift; removes the coin once it is wholly above the screen.
    void Move(float dt);

    EntityFallSpeedController_c m_fallSpeedController;
    float m_baseRotation;
    b2Vec2 m_basePosition;
    bool m_isGold;
    float m_rockSpeed;
    float m_rockAngle;
    float m_rockAmplitude;
    float m_direction;
    float m_swaySpeed;
    float m_swayAngle;
    float m_swayAmplitude;
};

class EntityStateCoin_c : public Engine::Entity::EntityState_c
{
public:
    EntityStateCoin_c() : EntityState_c("Coin") {}
    void ProcessMovement(Engine::Entity::Entity_c& entity, float dt) override;
};
} // namespace Gravlin::Entity
