#pragma once
// The hero's five death states, entered once by the falling state's death check by his death type:
// "Dying" (he tumbles off the bottom of the screen), "Explode" (he vanishes in the blast),
// "FaceSplat" (he flies at the camera and hits the screen glass), "FallOnFire" (thrown up smoking,
// he falls away) and "Eviscerate" (torn into gore pieces). Each shows its end, waits for the hero's
// last words, then sets his life state to 2 so the engine deletes him and the run ends.
//
// Ownership: the states belong to the hero's state machine. The blood splats and the face splat's
// two sprites are owned here (scheduled for deletion with their owner); the smoke systems and the
// gore pieces belong to the scene (the effects manager, the entity list) and are only referred to.
// Screen positions are window pixels, y up. GL thread only.
#include <box2d/box2d.h>

#include <string>

#include "engine/audio/Sounds.h"
#include "engine/core/NotadPointer.h"
#include "engine/core/Spring.h"
#include "engine/scene/entities/EntitySimplePhysics.h"
#include "engine/scene/entities/EntityState.h"
#include "game/entities/player/HeldParticles.h"

namespace Engine::AdvancedSprite
{
class AdvancedSprite_c;
}

namespace Gravlin::Entity
{
class EntityGravlin_c;

// Three screen-space blood splats that appear one after another, hold and fade.
class BloodSplats
{
public:
    static constexpr float kAppearDuration = 0.3f;
    static constexpr float kHoldDuration = 1.5f;
    static constexpr float kFadeDuration = 1.0f;

    // The three sprites on the "UI" layer at random places, turns and sizes, transparent; none
    // without the layer (Tick then still runs its phases).
    BloodSplats();
    ~BloodSplats();
    BloodSplats(BloodSplats const&) = delete;
    BloodSplats& operator=(BloodSplats const&) = delete;

    // True once the splats have faded (phase 3).
    bool Tick(float dt);
    bool IsDone() const { return m_phase == 3; }

    int m_phase = 0; // 0 appearing, 1 holding, 2 fading, 3 done
    float m_phaseTime = 0.0f;
    Engine::AdvancedSprite::AdvancedSprite_c* m_sprites[3] = {}; // owned
    float m_appearTimes[3] = {};
    float m_delays[3] = {1.2f, 1.1f, 1.0f};
    float m_opacities[3] = {};
    Engine::AD::SourceHandle m_lastSound;
};

class EntityStateGravlinDying_c : public Engine::Entity::EntityState_c
{
public:
    EntityStateGravlinDying_c() : EntityState_c("Dying") {}
    void OnEnter(Engine::Entity::Entity_c& hero) override;
    void ProcessMovement(Engine::Entity::Entity_c& hero, float dt) override;

    BloodSplats m_bloodSplats;
};

class EntityStateGravlinExplode_c : public Engine::Entity::EntityState_c
{
public:
    EntityStateGravlinExplode_c() : EntityState_c("Explode") {}
    void OnEnter(Engine::Entity::Entity_c& hero) override;
    void ProcessMovement(Engine::Entity::Entity_c& hero, float dt) override;

    BloodSplats m_bloodSplats;
};

class EntityStateGravlinFaceSplat_c : public Engine::Entity::EntityState_c
{
public:
    static constexpr float kArrivalScale = 8.0f;
    static constexpr float kSlideSpeed = 20.0f; // growth of the slide per second
    static constexpr int kSilencedBuses[3] = {2, 9, 17};

    EntityStateGravlinFaceSplat_c() : EntityState_c("FaceSplat") {}
    ~EntityStateGravlinFaceSplat_c() override;
    void OnEnter(Engine::Entity::Entity_c& hero) override;
    void OnExit(Engine::Entity::Entity_c& hero) override { (void)hero; }
    void ProcessMovement(Engine::Entity::Entity_c& hero, float dt) override;

    float m_soundDelay = 0.5f;
    bool m_soundPlayed = false;
    float m_slideDistance = 0.0f;
    float m_approachTime = 0.0f;
    float m_approachDuration = 0.53333336f; // the splat's 8 frames at 15 per second
    float m_holdTime = 0.5f;
    float m_startScale = 1.0f;
    b2Vec2 m_startPosition{0.0f, 0.0f};
    float m_glassOpacity = 0.0f;
    float m_busOffset = 0.0f;    // dB the other sounds have dropped by so far, down to -96
    bool m_bloodStarted = false; // the blood runs down the glass once, on arrival
    Engine::AdvancedSprite::AdvancedSprite_c* m_glassSprite = nullptr; // owned
    Engine::AdvancedSprite::AdvancedSprite_c* m_bloodSprite = nullptr; // owned
};

class EntityStateGravlinFallOnFire_c : public Engine::Entity::EntityState_c
{
public:
    EntityStateGravlinFallOnFire_c() : EntityState_c("FallOnFire") {}
    void OnEnter(Engine::Entity::Entity_c& hero) override;
    void OnExit(Engine::Entity::Entity_c& hero) override;
    void ProcessMovement(Engine::Entity::Entity_c& hero, float dt) override;

    HeldParticles_c m_smokeLower;
    HeldParticles_c m_smokeUpper;
    float m_sideSpeed = 0.0f;     // pixels per second
    float m_verticalSpeed = 0.0f; // pixels per second, up first
    float m_scaleTime = 0.0f;
    float m_scaleDuration = 2.0f;
    float m_startScale = 1.0f;
    float m_peakScale = 4.0f;
    float m_endScale = 1.0f;
    Engine::Maths::Spring_c m_scaleSpring{1.0f, 8.0f};
    BloodSplats m_bloodSplats;
};

class EntityStateGravlinEviscerate_c : public Engine::Entity::EntityState_c
{
public:
    EntityStateGravlinEviscerate_c() : EntityState_c("Eviscerate") {}
    void OnEnter(Engine::Entity::Entity_c& hero) override;
    void OnExit(Engine::Entity::Entity_c& hero) override;
    void ProcessMovement(Engine::Entity::Entity_c& hero, float dt) override;

    BloodSplats m_bloodSplats;
    Engine::Templates::NotadPointer<Engine::Entity::EntitySimplePhysics_c> m_gore[3]; // may read null
};

// True once the death speech has finished (the hero may then leave).
bool DeathSpeechFinished();
// A splat sprite held on its first frame until shown; then its animation plays once at 15 fps.
void StopAnimationAtStart(Engine::AdvancedSprite::AdvancedSprite_c& sprite);
void PlayAnimationOnce(Engine::AdvancedSprite::AdvancedSprite_c& sprite);
} // namespace Gravlin::Entity
