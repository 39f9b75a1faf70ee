#pragma once
// A gold bar: rises with the scenery, rocks and clinks; when the hero or the coin-magnet pal touches it,
// it pays 100 points, one bar and 50 coins with a shower of coin pictures, then flies to the collector
// and shrinks away in half a second. Pixels, degrees, seconds. Owned by the entity list. GL thread only.
#include <box2d/box2d.h>

#include "engine/audio/Sounds.h"
#include "engine/audio/SoundBuffer.h"
#include "engine/core/Autolist.h"
#include "engine/core/NotadPointer.h"
#include "engine/core/Spring.h"
#include "engine/scene/entities/Entity.h"
#include "engine/scene/entities/EntityState.h"
#include "game/entities/EntityFallSpeedController.h"

namespace Gravlin::Entity
{
class EntityBullion_c : public Engine::Entity::Entity_c, public Engine::Templates::Autolist<EntityBullion_c>
{
public:
    using Registry = Engine::Templates::Autolist<EntityBullion_c>;
    static constexpr int kCoinsPerBar = 50;
    static constexpr float kScale = 3.75f;
    static constexpr float kShrunkScale = 0.00001f;

    EntityBullion_c(EntityFallSpeedController_c::SetupData const& setup, b2Vec2 const& position);
    // Fades the clink out slowly.
    ~EntityBullion_c() override;

    // The bar's one ping-pong layer "BULLION_00".
    void CreateLayers();
    // No opinion for the hero and the coin-magnet pal, never for anything else.
    int ShouldCollide(Engine::Entity::Entity_c& other) override;
    // The hero or the coin-magnet pal collects the bar once. Always true.
    bool ResolveContact(Engine::Entity::Entity_c& other, b2WorldManifold& manifold) override;
    void PostPhysicsSetup() override;

    // One frame: rocking, then the drift or the flight to the collector; removal at the end of the
    // flight or once wholly above the screen (with a 10% chance of the hero's miss line).
    void Move(float dt);
    bool IsCollected() const { return m_isCollected; }

    // At most two bars clink at once; a third silences the oldest.
    static Engine::AD::SoundBuffer_c m_bullionSounds;

    EntityFallSpeedController_c m_fallSpeedController;
    Engine::Maths::Spring_c m_x;
    float m_rockAngle = 0.0f; // radians
    bool m_isCollected = false;
    b2Vec2 m_collectStart{0.0f, 0.0f};
    float m_collectDuration = 0.5f;
    float m_collectTime = 0.0f;
    Engine::Templates::NotadPointer<Engine::Entity::Entity_c> m_collector; // may read null
    Engine::AD::SourceHandle m_barsSound;
};

class EntityStateBullion_c : public Engine::Entity::EntityState_c
{
public:
    EntityStateBullion_c() : EntityState_c("Bullion") {}
    void ProcessMovement(Engine::Entity::Entity_c& entity, float dt) override;
};
} // namespace Gravlin::Entity
