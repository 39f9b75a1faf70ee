#pragma once
// The boss zeppelin ("RodivUvede", "RodivUvede"): the villain's airship with two side engines on
// swinging arms whose propellers tear the hero apart. A navigation script moves the craft, turns and
// slides its engines, opens its hatch and makes the engines fail; the craft carries out those orders,
// rocks, plays its sounds and hurts the hero through direct zone tests only (it never collides). Every
// live boss zeppelin is in its registry, in creation order.
//
// Angles in degrees, lengths in world pixels, times in seconds. Owned by the entity registry; the
// engines own their zones and hold (never own) their exhaust systems. GL thread only.
#include <box2d/box2d.h>

#include "engine/audio/SoundBase.h"
#include "engine/core/Autolist.h"
#include "engine/core/Spring.h"
#include "engine/scene/entities/Entity.h"
#include "engine/scene/entities/EntityState.h"
#include "game/entities/player/HeldParticles.h"
#include "game/phases/NavigationManager.h"

namespace Engine::AdvancedSprite
{
class CompoundSpriteLayer;
}
namespace Engine::Zones
{
class Zone;
}

namespace Gravlin::Entity
{
class EntityGravlin_c;

class EntityRodivUvede_c : public Engine::Entity::Entity_c,
                           public Engine::Templates::Autolist<EntityRodivUvede_c>
{
public:
    // This class's registry (the entity base has one of its own, over every entity).
    using Registry = Engine::Templates::Autolist<EntityRodivUvede_c>;

    // One side engine: an arm that turns and slides, its propeller (the kill zone) and its body (the
    // stun zone), and two exhaust plumes.
    class Engine_c
    {
    public:
        Engine_c();
        ~Engine_c();
        Engine_c(Engine_c const&) = delete;
        Engine_c& operator=(Engine_c const&) = delete;

        // Turns to the angle over the duration the shorter way round; a duration of 0 or less (or
        // not a number) snaps. With playSound and a real turn, the turn sound plays.
        void SetTargetAngle(float angle, float duration, bool playSound);
        // Snaps the arm to the angle and ends any timed turn.
        void SnapTargetAngle(float angle);
        // Slides to offset x the arm factor over the duration; 0 or less snaps.
        void SetTargetOffset(float offset, float duration);
        void SnapTargetOffset(float offset);
        // The engine's frame: timed moves, the stall hold, springs, zones, the hero and the pals'
        // weapons, the exhaust.
        void Process(EntityRodivUvede_c& craft, float dt);
        // Starts (or restarts) the 5 s stall: two bangs, the stall sound, an explosion at the arm.
        void Stall(EntityRodivUvede_c& craft);

        bool IsMoving() const { return m_angleDuration > 0.0f || m_offsetDuration > 0.0f; }

        Engine::AdvancedSprite::CompoundSpriteLayer* m_armLayer = nullptr;       // borrowed
        Engine::AdvancedSprite::CompoundSpriteLayer* m_propellerLayer = nullptr; // borrowed
        Engine::Maths::SpringAngle_c m_angleSpring{0.0f, 5.0f};
        float m_angleStart = 0.0f;
        float m_angleTarget = 0.0f;
        float m_angleDelta = 0.0f;
        float m_angleDuration = 0.0f;
        float m_angleElapsed = 0.0f;
        Engine::Maths::Spring_c m_offsetSpring{0.0f, 5.0f};
        float m_offsetStart = 0.0f;
        float m_offsetTarget = 0.0f;
        float m_offsetDuration = 0.0f;
        float m_offsetElapsed = 0.0f;
        float m_baseX = 0.0f;
        float m_armFactor = 0.0f;
        Engine::Zones::Zone* m_propellerZone = nullptr; // owned
        Engine::Zones::Zone* m_stunZone = nullptr;      // owned
        HeldParticles_c m_exhaust[2];
        float m_stallTimer = 0.0f;
        b2Vec2 m_propellerZoneCentre{0.0f, 0.0f}; // world pixels, as last placed
    };

    // The propeller zone's half height (the reach of a propeller) and its half width; the stun zone's.
    static float const m_propellerZoneHalfHeight;
    static float const m_propellerZoneHalfWidth;
    static float const m_stunZoneHalfWidth;
    static float const m_stunZoneHalfHeight;
    // An offset order is multiplied by this for the first engine, by minus this for the second.
    static float const m_armFactor;
    // How long a pal's hit stalls an engine.
    static float const m_stallTime;

    // Only the position and the scale are used; the other arguments are accepted and ignored.
    EntityRodivUvede_c(bool, b2Vec2 const& position, float scale, int, bool, bool, float);
    ~EntityRodivUvede_c() override;

    void SnapPosition(b2Vec2 const& position) override;
    int ShouldCollide(Engine::Entity::Entity_c& other) override;
    bool ResolveContact(Engine::Entity::Entity_c& other, b2WorldManifold& manifold) override;
    void PostPhysicsSetup() override {}

    // True when both engines have ended their timed moves and their springs are within 1 of their
    // targets, tested (and snapped as each passes) first angle, second angle, first offset, second.
    bool ArePropellorsAtTarget();
    // The centre of the first (true) or second (false) engine's propeller zone.
    b2Vec2 GetPropellorPosition(bool first) const;
    // The propeller zone's half height once the engines have been processed, 0 before.
    float GetPropellorRadius() const;
    // Both engines fail: the four engine sounds fade out and go, bangs and explosions, hard rocking.
    void EngineFail();
    // An explosion near one engine's arm, at a random point, scaled by size.
    void EngineFailEffect(bool first, float size);
    // The six-part explosion at the point.
    static void EngineExplodeEffect(b2Vec2 const& position, float size);
    // Nothing restarts the engines; the order is accepted.
    void RestartEngine() {}
    // The close-props volume (dB) at a screen distance from the nearer arm: 0 under 150, -22 from 600.
    static float CloseVolumeAt(float distance);

    // The one step of the "Rurur" state's pre-physics tick and movement.
    void ScriptStep(float dt);
    void Rock(float dt);

    Engine_c m_engines[2];
    bool m_enginesProcessed = false;

    float m_rockingSpeed = 1.0f;
    float m_rockingAmplitude = 1.0f;
    float m_rockingPhase = 0.0f;
    float m_scale = 1.0f;
    Engine::Maths::SpringAngle_c m_rotationSpring{0.0f, 3.0f};
    Navigation::NavigationManager_c m_navigationManager;
    Engine::Maths::b2Vec2Spring_c m_positionSpring;
    bool m_scriptFinished = false;
    b2Vec2 m_velocity{0.0f, 0.0f};
    Engine::AdvancedSprite::CompoundSpriteLayer* m_hatchLayer = nullptr; // borrowed
    Engine::Maths::b2Vec2Spring_c m_hatchSpring;
    static b2Vec2 const m_hatchOpenPoint;
    static b2Vec2 const m_hatchShutPoint;
    Engine::AD::SourceHandle m_droneSource;
    Engine::AD::SourceHandle m_propsSource;
    Engine::AD::SourceHandle m_closePropsSources[2];
    float m_soundFadeTime = 0.0f;
    Engine::AdvancedSprite::CompoundSpriteLayer* m_bodyLayer = nullptr; // borrowed
    float m_ambienceTimer = 2.0f;
    Engine::AD::SourceHandle m_ambienceSource;
    float m_rotationMultiplier = 1.0f;

    // ---- what the pals reach (EntityRodivUvede_pals.cpp) ----
    // Where the villain stands: the position plus (35, -100) x base scale, turned by the rotation.
    b2Vec2 GetRururPosition() const;
    // Remembers the order and slides the hatch open or shut, with the door's sound when it moves.
    void SetHatchOpen(bool open);
    bool IsHatchOpen() const { return m_hatchOpen; }
    // The biker pal has latched on: the craft changes to "Attack" for good (it shakes, gives up a set
    // of plans, shuts its hatch and climbs off the screen). A second call changes nothing.
    void AttackedByDoggyBiker();
    bool m_hatchOpen = false;

private:
    void CreateLayers();
    // The hero if he exists and is alive, else null.
    static EntityGravlin_c* LiveHero();
    void ProcessSounds(float dt);
};

// The craft's life under its script.
class EntityStateRodivUvede_c : public Engine::Entity::EntityState_c
{
public:
    EntityStateRodivUvede_c() : EntityState_c("Rurur") {}
    void OnEnter(Engine::Entity::Entity_c& entity) override { m_craft = &entity; }
    void PrePhysicsStepTick(Engine::Entity::Entity_c& entity, float dt) override;
    void ProcessMovement(Engine::Entity::Entity_c& entity, float dt) override;

    Engine::Entity::Entity_c* m_craft = nullptr; // borrowed: the state's own entity
};
} // namespace Gravlin::Entity
