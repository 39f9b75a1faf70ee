#pragma once
// The pals: the dogs the hero frees, each falling beside him on a leash and firing its kind's ability
// when the player taps it or its button. EntityDoggy_c is the base of all nine kinds. It holds what
// every pal has: the kind, three sprite layers (body "doggy", outfit "doggyClothes", canopy), the
// springs that carry it after the hero, the five states, the tap machine (press on the pal or its
// button, fire on release or drag-off when the cool-down is over), the pal's one sound handle and the
// leash it makes in its constructor. The kinds override the hooks after the entity overrides.
//
// Registries: every pal is in Autolist<EntityDoggy_c> (all pals) and in its kind class's own
// Autolist, both in insertion order. The static table queries accept any value: a kind outside
// 0..8 (9 stands for "no pal") gives an empty name, token and button texture and white colours.
//
// Ownership: a pal is a heap entity owned by the engine's entity list; the hero's pet slots, the leash
// and the kinds' weapons hold it through auto-nulling pointers. It owns its compound sprite and states
// (through the entity base) and its springs; its ready effect is owned by the scene's effects manager
// and only stopped by the pal. GL thread only.
#include <box2d/box2d.h>

#include <string>

#include "engine/audio/Sounds.h"
#include "engine/core/Autolist.h"
#include "engine/core/Spring.h"
#include "engine/scene/entities/Entity.h"
#include "engine/scene/sprites/SpriteDescription.h"
#include "platform/stage/Types.h"

namespace Engine::AdvancedSprite
{
class CompoundSpriteLayer;
}
namespace Engine::Effects
{
class EffectsParticleSystem;
}
namespace Engine::AD
{
class SoundBase_c;
}

namespace Gravlin::Entity
{
class EntityGravlin_c;

class EntityDoggy_c : public Engine::Entity::Entity_c, public Engine::Templates::Autolist<EntityDoggy_c>
{
public:
    // The nine kinds; the value is also the index of the hero's pet slot of that kind.
    struct Type
    {
        enum Enum
        {
            Normal = 0,
            CoinMagnet = 1,
            Biker = 2,
            Spy = 3,
            Wizard = 4,
            Pirate = 5,
            Pilot = 6,
            Scientist = 7,
            Girl = 8,
            // The same kinds spelt as their type name strings.
            DoggyCoinMagnet = CoinMagnet,
            DoggyBiker = Biker,
            DoggySpy = Spy,
            DoggyWizard = Wizard,
            DoggyPirate = Pirate,
            DoggyPilot = Pilot,
            DoggyScientist = Scientist,
            DoggyGirl = Girl,
            None = 9, // "no pal": every table query answers neutrally
        };
    };
    static constexpr int kNumTypes = 9;
    using Registry = Engine::Templates::Autolist<EntityDoggy_c>;
    using AnimTable = Engine::AdvancedSprite::CompoundSpriteAnimationDefinition;

    // ---- static tables; any value is accepted (see the card) ----
    static bool IsValidType(int type) { return type >= 0 && type < kNumTypes; }
    // The kind's type name ("Normal", "DoggyCoinMagnet", ...), also the pal entity's type string.
    static char const* GetDogTypeEnumString(Type::Enum type);
    static Stage::Color3B GetSkinColour(Type::Enum type);
    // The skin colour, except the spy's own button colour.
    static Stage::Color3B GetButtonColour(Type::Enum type);
    // The text icon that draws the kind's outfit.
    static std::string GetToken(Type::Enum type);
    // The ability button's frame; empty when the kind has no button (its ability is passive).
    static std::string GetButtonTextureName(Type::Enum type);
    // Whether the kind has an ability button; asking allocates nothing (the screen asks every frame).
    static bool HasButton(Type::Enum type);
    // The look of each kind: outfit frames, canopy frame, leash look and tint.
    static char const* GetFreefallOutfitName(Type::Enum type);
    static char const* GetDeployOutfitName(Type::Enum type);
    static char const* GetHangOutfitName(Type::Enum type);
    static char const* GetCanopyName(Type::Enum type);
    // The leash look (EntityLeash_c::Types::Enum) of the kind; 0 for a kind outside 0..8.
    static int GetLeashType(Type::Enum type);
    // True for the kinds whose leash is tinted, with the tint in colour.
    static bool GetLeashTint(Type::Enum type, Stage::Color3B& colour);
    // The two tables that play when the kind parachutes away; null for a kind outside 0..8.
    static AnimTable const* GetDeployAnimation(Type::Enum type);
    static AnimTable const* GetHangAnimation(Type::Enum type);

    // Animation tables ("doggy" and "doggyClothes" layers, each ended by an empty layer name).
    static AnimTable m_animDeploy[kNumTypes][3];
    static AnimTable m_animHang[kNumTypes][3];
    static AnimTable m_animBikerAttack[3];
    static AnimTable m_animBikerGrowl[3];
    static AnimTable m_animPirateSpin[3];
    static AnimTable m_animPirateSpinEnd[3];
    static AnimTable m_animPirateFreefall[3];

    // Body frames shared by every kind.
    static char const* const kFreefallBodyName; // "GOGS_FREEFALL_BODY_00"
    static char const* const kDeployBodyName;   // "DOG_DEPLOY_BODY_00"
    static char const* const kHangBodyName;     // "GOGS_HANG_BODY_00"

    // The largest float: the distance answer for a point over neither the pal nor its button.
    static constexpr float kNotOver = 3.4028235e38f;
    // A press within this many world pixels of the pal is on the pal.
    static constexpr float kTouchRadius = 750.0f;

    // Makes the pal (see the .cpp for the order of the steps). The hero must exist for the leash to
    // be made; without one the pal is made without a leash and leaves in its first step.
    EntityDoggy_c(Type::Enum type, b2Vec2 const& position, float scale, std::string readyEffectName);
    ~EntityDoggy_c() override;

    // ---- entity overrides ----
    int ShouldCollide(Engine::Entity::Entity_c& other) override;
    bool ResolveContact(Engine::Entity::Entity_c& other, b2WorldManifold& manifold) override;

    // ---- hooks the kinds override ----
    // Empties the hero's slot of this kind and stamps it, when the slot holds this pal; called by the
    // leash as it goes.
    virtual void LeaveOwner();
    virtual void MakeIncidentalSound();
    virtual void MakeTouchSound();
    virtual void MakeAttackSound();
    virtual bool IsButtonActive();
    virtual bool IsMale() const;
    // The tap machine and the ready effect; the kinds call this first from their own.
    virtual void ProcessDoggy(float dt);
    // The ability; true when it fired (starts the cool-down).
    virtual bool OnSingleTap();
    virtual float GetCoolDown();

    // ---- button and position tests (world pixels; kNotOver when not over) ----
    static float DistanceFromDog(EntityDoggy_c& pal, b2Vec2 p);
    static float DistanceFromExactButton(EntityDoggy_c& pal, b2Vec2 p);
    static float DistanceFromDogOrButton(EntityDoggy_c& pal, b2Vec2 p);
    // Over this pal, and no other pal of the hero is strictly nearer (equal distances both answer true).
    bool IsPositionOverDog(b2Vec2 p);
    bool IsPositionExactlyOverButton(b2Vec2 p);
    bool IsPositionOverDogOrButton(b2Vec2 p);

    void CreateLayers();
    // The last steps of every kind's constructor: the run's count of pals of this kind freed goes up
    // by one (the statistics marked changed) and the hero's arrival line is queued.
    void AnnounceArrival(Engine::AD::SoundBase_c& heroLine);
    // Adds one to a per-run statistics counter (a PerGameWord) and marks the statistics changed.
    static void CountForRun(int perGameWord);
    Type::Enum GetDoggyType() const { return m_type; }
    // The current hero, or null.
    static EntityGravlin_c* GetHero();
    // A world point clamped to the free-fall play box (centred on the origin, its half extents from
    // the falling state's side and top margins); the point itself without a scene camera.
    static b2Vec2 ClampToPlayBox(b2Vec2 const& p);

    // ---- members ----
    float m_incidentalSoundTime = 0.0f;
    Engine::AD::SourceHandle m_sound;
    bool m_isParachuting = false;
    Engine::AdvancedSprite::CompoundSpriteLayer* m_parachuteLayer = nullptr; // borrowed from the sprite
    // Owned by the effects manager; auto-nulling, so an effect the manager has freed reads null.
    Engine::Templates::NotadPointer<Engine::Effects::EffectsParticleSystem> m_readyEffect;
    float m_coolDown = 1e-7f;
    float m_coolDownLength = 5.0f;
    std::string m_readyEffectName;
    int m_touchIndex = -1;
    b2Vec2 m_tapTarget{0.0f, 0.0f};
    Type::Enum m_type = Type::Normal;
    Engine::AdvancedSprite::CompoundSpriteLayer* m_bodyLayer = nullptr;   // borrowed from the sprite
    Engine::AdvancedSprite::CompoundSpriteLayer* m_outfitLayer = nullptr; // borrowed from the sprite
    Engine::Maths::b2Vec2Spring_c m_positionSpring{b2Vec2(0.0f, 0.0f), 4.0f};
    Engine::Maths::SpringAngle_c m_angleSpring{0.0f, 0.0f, 2.0f};
    float m_swayPhase = 0.0f;
    bool m_leaveOwner = false;
    b2Vec2 m_buttonCentre{0.0f, 0.0f}; // screen pixels, written by the pal-button display
    float m_buttonRadius = -1.0f;      // screen pixels; -1: no button on screen
    int m_buttonData = 0;              // kept by the pal-button display; never read here
    AnimTable const* m_deployAnimation = nullptr;
    AnimTable const* m_hangAnimation = nullptr;

    // The free-fall play box's half extents in world pixels; false without a scene camera.
    static bool PlayBoxHalfExtents(b2Vec2& halfExtents);

private:
    // The lowest slot that started this frame and is not claimed, or -1.
    static int FindNewPress();
    // The shared walk of the three Is...Over tests.
    bool IsNearestOfTheHerosPals(float (*distance)(EntityDoggy_c&, b2Vec2), b2Vec2 p);
};
} // namespace Gravlin::Entity
