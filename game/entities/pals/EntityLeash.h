#pragma once
// The leash between the hero and one pal: a single stretched sprite drawn from end to end, placed at
// the midpoint each frame, rotated along the line and scaled vertically by its length (0.004 per
// pixel). When one end goes (removed, dying, or a pal that parachutes) the leash snaps back toward the
// surviving end on a spring and removes itself; with both ends gone it goes at once. As it is
// destroyed it tells each pal end to leave its owner. The scientist pal's leash also throws sparks
// along its length while both ends live.
//
// Ownership: a heap entity owned by the engine's entity list; both ends are auto-nulling pointers, so
// either may be deleted first. GL thread only.
#include <box2d/box2d.h>

#include "engine/audio/Sounds.h"
#include "engine/core/NotadPointer.h"
#include "engine/core/Spring.h"
#include "engine/scene/entities/Entity.h"
#include "engine/scene/entities/EntityState.h"

namespace Gravlin::Entity
{
class EntityLeash_c : public Engine::Entity::Entity_c
{
public:
    // The look of a leash; one sprite each (kSpriteNames).
    struct Types
    {
        enum Enum
        {
            Rope = 0,      // "DOG_LEASH_ROPE_00": the plain pal
            Bike = 1,      // "BIKE_LEASH_00": coin magnet and biker (tinted)
            Spy = 2,       // "SPYDOG_LEASH_00"
            Wizard = 3,    // "WIZARD_LEASH_00"
            Pirate = 4,    // "PIRATE_LEASH_00"
            Pilot = 5,     // "PILOT_LEASH_00"
            Scientist = 6, // "ZOZIDURAD_LEASH_00": electric
            Girl = 7,      // "PLINKY_LEASH_00"
        };
    };
    static constexpr int kNumTypes = 8;
    static char const* const kSpriteNames[kNumTypes];
    // The sprite of a type; the rope's for a value outside 0..7.
    static char const* GetSpriteName(int type);
    // Vertical sprite scale per pixel of leash length.
    static constexpr float kStretch = 0.004f;

    // Makes the leash of that type (the electric one for Scientist) between first (the hero) and
    // second (the pal); owned by the entity list.
    static EntityLeash_c* CreateLeash(Types::Enum type, Engine::Entity::Entity_c& first,
                                      Engine::Entity::Entity_c& second);

    EntityLeash_c(Types::Enum type, Engine::Entity::Entity_c& first, Engine::Entity::Entity_c& second);
    ~EntityLeash_c() override;

    int ShouldCollide(Engine::Entity::Entity_c& other) override;

    // Set, alive (life state 0) and not a pal that is parachuting.
    static bool IsValid(Engine::Templates::NotadPointer<Engine::Entity::Entity_c> const& end);
    // Angle of a direction: 90 for a (nearly) zero vector, else 90 - atan2 in degrees in [0, 360).
    static float AngleOf(b2Vec2 const& d);
    void CreateLayers();
    // Midpoint, rotation along the line, vertical scale by length; nothing unless both ends are valid.
    void CalculatePosition();

    Engine::Templates::NotadPointer<Engine::Entity::Entity_c> m_first;
    Engine::Templates::NotadPointer<Engine::Entity::Entity_c> m_second;
    float m_stretch = kStretch;
    Types::Enum m_leashType = Types::Rope;
};

// The scientist's electric leash: 1 to 5 spark bursts at random points of the line every 0.1 to 0.5 s
// while both ends live.
class EntityScientistLeash_c : public EntityLeash_c
{
public:
    EntityScientistLeash_c(Engine::Entity::Entity_c& first, Engine::Entity::Entity_c& second);
    void PostPhysicsStepTick(float dt) override;

    float m_sparkTime = 0.1f;
    int m_sparksMade = 0; // bursts made so far (for the checks)
};

// Following both ends.
class EntityStateLeash_c : public Engine::Entity::EntityState_c
{
public:
    EntityStateLeash_c() : EntityState_c("Leash") {}
    void OnEnter(Engine::Entity::Entity_c&) override {}
    void ProcessMovement(Engine::Entity::Entity_c& entity, float dt) override;
};

// Shrinking toward the surviving end; plays the rope's snap once, a random 0.05..0.2 s after the
// leash is made.
class EntityStateLeashSnapBack_c : public Engine::Entity::EntityState_c
{
public:
    EntityStateLeashSnapBack_c();
    void OnEnter(Engine::Entity::Entity_c& entity) override;
    void ProcessMovement(Engine::Entity::Entity_c& entity, float dt) override;

    Engine::Templates::NotadPointer<Engine::Entity::Entity_c> m_end;
    Engine::Maths::Spring_c m_length{0.0f, 0.0f, 8.0f};
};
} // namespace Gravlin::Entity
