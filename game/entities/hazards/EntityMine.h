#pragma once
// Mines: floating hazards that drift up past the falling hero, rocking and swaying, the spiked
// explosive mine and the helicopter mine under its rotor. Touching an explosive mine stuns and hurts
// the hero; the body of a helicopter mine stuns him and bounces him (no energy lost); its rotor tears
// him apart. Bullets, pal weapons and blast zones destroy mines. Foreground mines interact; background
// scenery has no body, no rotor zone and no tail, and never collides. Every live mine is in the mine
// registry, in creation order.
//
// Pixels, degrees (rocking) and radians (sway), seconds. Owned by the entity registry (deleted by the
// entity pass once its life state is 2, or by whoever clears the world). GL thread only.
#include <box2d/box2d.h>

#include "engine/audio/SoundBase.h"
#include "engine/audio/SoundBuffer.h"
#include "engine/core/Autolist.h"
#include "engine/scene/entities/Entity.h"
#include "engine/scene/entities/EntityState.h"
#include "game/entities/EntityFallSpeedController.h"
#include "game/entities/player/HeldParticles.h"

namespace Engine
{
class LayerDesc;
}
namespace Engine::Effects
{
class EffectsParticleSystem;
}
namespace Engine::Zones
{
class Zone;
}

namespace Gravlin::Entity
{
class EntityMine_c : public Engine::Entity::Entity_c, public Engine::Templates::Autolist<EntityMine_c>
{
public:
    // This class's registry (the entity base has one of its own, over every entity).
    using Registry = Engine::Templates::Autolist<EntityMine_c>;

    struct Type
    {
        // A fixed underlying type: a value read from a bad table is a value, which the constructor
        // refuses, not undefined behaviour.
        enum Enum : int
        {
            Explosive = 0,
            Helicopter = 1,
        };
    };
    static char const* const m_typeNames[2];
    static float const m_startEnergy;
    // At most one engine loop and one electric crackle, whatever the number of mines: a new sound
    // stops the oldest of its group.
    static Engine::AD::SoundBuffer_c m_engineSounds;
    static Engine::AD::SoundBuffer_c m_electricSounds;

    // interactive: a foreground mine that can hurt the hero (the inverse marks background scenery).
    // A type outside 0..1 is logged and made explosive. withEngineSound: the formation's first mine
    // starts its loop. swayPhase in radians, swayDirection +1 or -1, swaySpeed in radians a second;
    // the sway reaches 90 x swayAmplitudeFactor pixels either side of the spawn x (x 1.75 heli).
    EntityMine_c(EntityFallSpeedController_c::SetupData const& fallSpeed, Engine::LayerDesc& layer,
                 bool interactive, Type::Enum type, b2Vec2 const& position, float scale, int z,
                 bool withEngineSound, float swayPhase, float swayDirection, float swaySpeed,
                 float swayAmplitudeFactor);
    ~EntityMine_c() override;

    // Off screen, pickups and everything unnamed below: never. The hero: never while protected or
    // stunned, else no opinion; bullets: no opinion; pal bombs, pal rockets and the spinning pirate
    // pal: always.
    int ShouldCollide(Engine::Entity::Entity_c& other) override;
    // The hero's hit, a bullet's damage or a pal weapon's kill, once while the mine is alive. Always
    // true.
    bool ResolveContact(Engine::Entity::Entity_c& other, b2WorldManifold& manifold) override;
    void PostPhysicsSetup() override {}

    Type::Enum GetMineType() const { return m_mineType; }
    bool CanHurt() const { return m_interactive; }

    // Removes the mine with its explosion and three flung pieces; without force only a live mine.
    void ExplodeMine(bool force);
    // The explosion's shake, particles and sound at a world point.
    static void MineExplosionEffect(b2Vec2 const& position);

    // One frame of rocking, sway and drift, the passed count, the crackle and the rotor's test.
    // position and rotation receive what was set, for the state to set again after the physics.
    void Move(float dt, b2Vec2& position, float& rotation);

    EntityFallSpeedController_c m_fallSpeedController;
    float m_rockPhase;     // degrees
    float m_rockSpeed;     // degrees a second
    float m_rockAmplitude; // degrees
    float m_swayPhase;     // radians, kept within (-2 pi, 2 pi)
    float m_swayDirection;
    float m_swaySpeed;     // radians a second
    float m_swayAmplitude; // pixels
    float m_swayCentreX;
    float m_rotorScale = 1.0f;
    bool m_hidden = false;

private:
    b2Vec2 TailPoint() const;
    void RotorTest();
    void HitHero(Engine::Entity::Entity_c& other);
    void CountShot() const;

    Type::Enum m_mineType;
    bool m_interactive;
    HeldParticles_c m_tail; // the trail, auto-nulled when the effects manager ends it
    Engine::LayerDesc* m_layer;
    Engine::Zones::Zone* m_rotorZone = nullptr; // owned
    Engine::AD::SourceHandle m_engineSource;
    float m_crackleTimer;
};

class EntityStateMine_c : public Engine::Entity::EntityState_c
{
public:
    EntityStateMine_c() : EntityState_c("Mine") {}
    void ProcessMovement(Engine::Entity::Entity_c& entity, float dt) override;
    // Sets the scripted position and rotation again, whatever the physics step did.
    void PostPhysicsStepTick(Engine::Entity::Entity_c& entity, float dt) override;

    b2Vec2 m_position{0.0f, 0.0f};
    float m_rotation = 0.0f;
    bool m_moved = false;
};
} // namespace Gravlin::Entity
