#pragma once
// The bomber, a heavy craft that carries its payload under its wings ("Aircraft", "Bomber"): two
// bombs, or two groups of three sidewinders. Its navigation script flies it, opens the bay
// (OpenArmature) and releases the payload (Shoot); once the script has ended and every bomb and
// sidewinder it carried is gone it counts as passed and leaves. Only the pilot pal's sidewinder and a
// blast destroy it; a hero who rams it is stunned and loses energy. Every live bomber is in the bomber
// registry, in creation order. Pixels, seconds, degrees.
//
// Owned by the entity registry; the carried payload is owned by the entity registry too and only
// watched here (each pointer clears itself when its entity is deleted). GL thread only.
#include <box2d/box2d.h>

#include "engine/audio/Sounds.h"
#include "engine/core/Autolist.h"
#include "engine/core/NotadPointer.h"
#include "engine/core/Spring.h"
#include "engine/scene/entities/Entity.h"
#include "engine/scene/entities/EntityState.h"
#include "game/phases/NavigationManager.h"

namespace Engine::AdvancedSprite
{
class CompoundSpriteLayer;
}

namespace Engine::Effects
{
class EffectsParticleSystem;
}

namespace Gravlin::Entity
{
class EntityBomb_c;
class EntitySidewinder_c;

class EntityBomber_c : public Engine::Entity::Entity_c, public Engine::Templates::Autolist<EntityBomber_c>
{
public:
    // This class's registry (the entity base has one of its own, over every entity).
    using Registry = Engine::Templates::Autolist<EntityBomber_c>;

    struct Types
    {
        enum Enum
        {
            Bombs = 0,
            Sidewinders = 1,
        };
    };
    static char const* const m_typeNames[2];
    static float const m_bombEnergy[2];
    static float const m_bombVelocity[2];
    // Where a carried sidewinder n (1..3) of a group hangs from its group's point, unscaled.
    static b2Vec2 const m_sidewinderOffsets[3];

    // first and second load the left (bomb 1, sidewinders A) and right (bomb 2, sidewinders B)
    // payload positions.
    EntityBomber_c(Types::Enum type, float scale, bool first, bool second);
    ~EntityBomber_c() override;

    void SnapPosition(b2Vec2 const& position) override;
    // The bomber and every payload item it still carries.
    void SetScale(float x, float y) override;
    using Entity_c::SetScale;
    int ShouldCollide(Engine::Entity::Entity_c& other) override;
    bool ResolveContact(Engine::Entity::Entity_c& other, b2WorldManifold& manifold) override;
    void PostPhysicsSetup() override;

    // The bay opens once at 15 frames per second, with the servo's whirr.
    void OpenArmature();
    // Releases the payload: bombs at once, sidewinders in pairs at 0, 0.5 and 1.0 s. Once only: the
    // payload flies by itself from then on.
    void Shoot();
    // Removes the bomber with its explosion; force also takes one that is no longer alive.
    void ExplodeBomber(bool force);
    static void BomberExplosionEffect(b2Vec2 const& position);

    // The per-frame behaviour (the state "Bomber" calls it before the physics step).
    void Fly(float dt);

    // True while no bomb or sidewinder it carried is left.
    bool PayloadGone() const;

    Types::Enum m_bomberType;
    Navigation::NavigationManager_c m_navigationManager;
    Engine::Maths::b2Vec2Spring_c m_positionSpring{b2Vec2(0.0f, 0.0f), 3.0f};
    Engine::Maths::SpringAngle_c m_rotationSpring{0.0f, 0.0f, 2.0f};
    Engine::Maths::b2Vec2Spring_c m_swaySpring{b2Vec2(0.0f, 0.0f), 2.0f};
    bool m_scriptFinished = false;
    bool m_hasShot = false;
    Engine::AdvancedSprite::CompoundSpriteLayer* m_bodyLayer = nullptr;      // owned by the sprite
    Engine::AdvancedSprite::CompoundSpriteLayer* m_propellerLayer = nullptr; // owned by the sprite
    Engine::AdvancedSprite::CompoundSpriteLayer* m_bayLayer = nullptr;       // owned by the sprite
    Engine::Templates::NotadPointer<EntityBomb_c> m_bomb1;
    Engine::Templates::NotadPointer<EntityBomb_c> m_bomb2;
    // Index 0..2: sidewinder 1..3 of the group.
    Engine::Templates::NotadPointer<EntitySidewinder_c> m_sidewindersA[3];
    Engine::Templates::NotadPointer<EntitySidewinder_c> m_sidewindersB[3];
    Engine::Maths::Spring_c m_engineVolume{-32.0f, 0.0f, 2.0f}; // dB
    Engine::AD::SourceHandle m_droneSource;
    Engine::AD::SourceHandle m_servoSource;
    bool m_afterShotSoundPlayed = false;
    float m_afterShotTimer = 0.0f; // seconds
    Engine::AD::SourceHandle m_afterShotSource;
    Engine::Templates::NotadPointer<Engine::Effects::EffectsParticleSystem> m_exhaustTrails[2];
    b2Vec2 m_exhaustOffsets[2] = {b2Vec2(70.0f, -40.0f), b2Vec2(-70.0f, -40.0f)};

private:
    void CreateLayers();
    void CarryPayload();
    void PlaceExhausts();
};

class EntityStateBomber_c : public Engine::Entity::EntityState_c
{
public:
    EntityStateBomber_c() : EntityState_c("Bomber") {}
    void OnEnter(Engine::Entity::Entity_c& bomber) override { (void)bomber; }
    void PrePhysicsStepTick(Engine::Entity::Entity_c& bomber, float dt) override;
};
} // namespace Gravlin::Entity
