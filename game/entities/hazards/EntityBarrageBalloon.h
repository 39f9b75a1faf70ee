#pragma once
// Barrage balloons: the tethered gas bags that drift up past the falling hero, in seventeen kinds
// (bouncy, health wardrobe, billboard, nine pal cages, wrecking balls, nuclear, coffin). Every
// balloon drifts with the scenery, sways and wobbles; the solid kinds (0, 1, 13, 14, 15) bounce or
// hurt the hero with their body; the others reach him only through their sensor zone. Each kind with
// a job of its own runs it every frame (EntityBarrageBalloon_kinds.cpp). A background balloon
// (foreground false) is scenery: no body, no wrecking-ball zone, it never hurts. Every live balloon
// is in the balloon registry, in creation order.
//
// Pixels, degrees (rotation, sway, wobble), seconds. Owned by the entity registry. GL thread only.
#include <box2d/box2d.h>

#include <string>

#include "engine/audio/SoundBase.h"
#include "engine/audio/SoundBuffer.h"
#include "engine/core/Autolist.h"
#include "engine/core/Spring.h"
#include "engine/scene/entities/Entity.h"
#include "engine/scene/entities/EntityState.h"
#include "engine/scene/sprites/SpriteDescription.h"
#include "game/entities/EntityFallSpeedController.h"
#include "game/entities/player/HeldParticles.h"

namespace Engine
{
class LayerDesc;
}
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

class EntityBarrageBalloon_c : public Engine::Entity::Entity_c,
                               public Engine::Templates::Autolist<EntityBarrageBalloon_c>
{
public:
    // This class's registry (the entity base has one of its own, over every entity).
    using Registry = Engine::Templates::Autolist<EntityBarrageBalloon_c>;
    using Layer = Engine::AdvancedSprite::CompoundSpriteLayer;
    using AnimTable = Engine::AdvancedSprite::CompoundSpriteAnimationDefinition;

    struct Type
    {
        // A fixed underlying type: a value from a bad table is a value the constructor refuses.
        enum Enum : int
        {
            Bouncy = 0,
            BouncyHARD = 1,
            Health = 2,
            Billboard = 3,
            DoggyNormal = 4,
            DoggyCoinMagnet = 5,
            DoggySpy = 6,
            DoggyBiker = 7,
            DoggyWizard = 8,
            DoggyPirate = 9,
            DoggyPilot = 10,
            DoggyScientist = 11,
            DoggyGirl = 12,
            WreckingBall = 13,
            WreckingBallHARD = 14,
            Nuclear = 15,
            Coffin = 16,
            Count = 17,
        };
    };
    // The kinds' names, indexed by Type::Enum.
    static char const* const m_typeNames[Type::Count];
    // The rattles, zeppelin hums and strap rattles of every balloon: two voices; a new balloon's
    // rattle stops the oldest, a replay waits for a free voice.
    static Engine::AD::SoundBuffer_c m_rattleSounds;
    static AnimTable m_animWardrobeClosing[2];
    static AnimTable m_animWardrobeOpening[2];
    static AnimTable m_animWardrobeOpen[2];
    static AnimTable m_animCageDoorsOpen[2];

    // The wardrobe's two steps (seconds) and the coffin's tap reach (pixels).
    static constexpr float kWardrobePullTime = 0.5f;
    static constexpr float kWardrobeChangeTime = 1.0f;
    static constexpr float kCoffinTapReach = 400.0f;

    // The int (a spawner's background scale x 10) has no effect. A kind outside 0..16 is logged and
    // made plain bouncy. soundOn: the balloon plays its looping sounds; flipX: mirrored.
    EntityBarrageBalloon_c(EntityFallSpeedController_c::SetupData const& setup, Engine::LayerDesc& layer,
                           bool foreground, Type::Enum type, b2Vec2 const& position, float scale, int,
                           bool soundOn, bool flipX);
    ~EntityBarrageBalloon_c() override;

    // First match: another balloon, a pickup or off screen never; the hero no opinion only for a
    // solid kind while he is unprotected, not stunned and the balloon is not blown out of the way;
    // bullets no opinion; a pal bomb against a solid kind no opinion; anything else never.
    int ShouldCollide(Engine::Entity::Entity_c& other) override;
    // The hero's bounce, hurt or death on a solid kind; a pal bomb's wobble. Always true: the
    // contact never moves the balloon.
    bool ResolveContact(Engine::Entity::Entity_c& other, b2WorldManifold& manifold) override;

    // The pal cages: kinds 4 to 12.
    static bool IsAPalsBalloon(Type::Enum type);
    bool IsAPalsBalloon() const { return IsAPalsBalloon(m_type); }
    // Kinds whose body the hero meets: 0, 1, 13, 14 and 15.
    static bool IsSolid(Type::Enum type);
    // The pal kind (EntityDoggy_c::Type) a cage frees: the spy cage (6) frees kind 3, the biker's (7)
    // kind 2; kind 0 for a balloon that is no cage.
    static int CagePalKind(Type::Enum cage);

    // A wobble pushed from the point (nothing while the 4 s cooldown runs); squash also dents it.
    void WobbleBalloon(b2Vec2 point, bool squash);
    // A puff of smoke and the thud at the point (also the gunship's and the pirate balloon's).
    static void BarrageBalloonBounceEffect(b2Vec2 const& point);
    // The squash is more than 0.01 from rest.
    bool IsBeingBlownOutOfTheWay() const;
    // Stores the scale and resizes the zone to the kind's half sizes times it.
    void SetStartingScale(float scale);

    void CreateLayers(Engine::LayerDesc& layer);
    void ProcessHealthWardrobe(float dt);
    void ProcessBillboard(float dt);
    void ProcessWreckingBall(float dt, float swingSpeed);
    void ProcessNuclear(float dt);
    void ProcessDoggy(float dt);
    void ProcessCoffin(float dt);

    // One frame of the movement pass; position and rotation receive what was set.
    void Move(float dt, b2Vec2& position, float& rotation);

    Engine::Zones::Zone* GetZone() const { return m_zone; }
    bool IsFlipped() const { return m_flipX; }
    // The frame the ball sprite was last snapped to.
    int GetBallFrame() const { return m_ballFrame; }

    EntityFallSpeedController_c m_fallSpeedController;
    float m_swaySpeed;
    float m_swayAmplitude;
    float m_swayAngle;
    float m_wobbleAngle = 0.0f;
    float m_wobbleDirection = 1.0f;
    Engine::Maths::Spring_c m_wobble{0.0f, 0.0f, 4.0f};
    float m_rotationOffset = 0.0f;
    Type::Enum m_type;
    bool m_soundOn;
    float m_startingScale;
    Engine::Maths::Spring_c m_squash{1.0f, 1.0f, 2.0f};
    bool m_used = false;
    Engine::Maths::Spring_c m_rattleVolume{-30.0f, 0.0f, 4.0f};
    Engine::AD::SourceHandle m_rattleSound;
    Layer* m_wardrobeLayer = nullptr;
    Layer* m_wardrobeClothesLayer = nullptr;
    Layer* m_billboardScreenLayer = nullptr;
    Layer* m_billboardFrameLayer = nullptr;
    Engine::Zones::Zone* m_zone = nullptr; // owned
    int m_useState = 0;
    float m_useTimer = 0.0f;
    float m_wardrobeRockAngle = 0.0f;
    float m_wardrobeRock = 0.0f;
    float m_heroStartScale = 0.0f;
    Engine::AD::SourceHandle m_wardrobeRattleSound;
    Engine::AD::SourceHandle m_wardrobeChangeSound;
    // Drawn as it stands, never read as a format or as the text markup.
    std::string m_billboardText = " ";
    // The text with the markup characters ('#', '^', '{' and the backslash) escaped, so the drawn
    // characters are exactly the text's.
    static std::string EscapeBillboardText(std::string const& text);
    float m_billboardAlpha = 0.7f;
    float m_billboardFlickerTimer = 0.0f;
    float m_billboardScroll = 0.0f;
    Layer* m_cageLayer = nullptr;
    Layer* m_cageDoorLayer = nullptr;
    Layer* m_cagedBodyLayer = nullptr;
    Layer* m_cagedOutfitLayer = nullptr;
    Layer* m_cageLockLayer = nullptr;
    Layer* m_nuclearBombLayer = nullptr;
    Layer* m_nuclearClampLayer = nullptr;
    float m_swingAngle = 0.0f;
    Layer* m_wreckingBallLayer = nullptr;
    float m_wreckingBallScale = 1.2f;
    bool m_isBackground;
    HeldParticles_c m_foam;
    b2Vec2 m_foamOffset{-30.0f, -40.0f};
    Engine::AD::SourceHandle m_pantSound;
    Engine::AD::SourceHandle m_geigerSound;
    float m_wobbleCooldown = 0.0f;
    bool m_swingSoundLeft = false;
    Engine::AD::SourceHandle m_swingSound;
    int m_coffinPhase = 0;
    float m_coffinLaunchTimer = 0.0f;
    Engine::Maths::Spring_c m_coffinSpeed{2000.0f, 2000.0f, 2.0f};
    Layer* m_coffinBoxLayer = nullptr;
    Layer* m_coffinLidLayer = nullptr;
    float m_coffinBreakTimer = 0.0f;
    bool m_gameOverHandled = false;
    float m_coffinSpeechTimer = 0.0f;
    Engine::AD::SourceHandle m_coffinAmbience;
    float m_coffinSpeechDelay = 1.2f;
    bool m_coffinSpeechDone = false;
    bool m_hiddenWhileDelayed = false;
    Engine::AD::SourceHandle m_impactSound;

private:
    void HitHero(EntityGravlin_c& hero, b2WorldManifold const& manifold);
    void PuffRadiationGas();
    void ReplayRattle();
    // The nuclear balloon's bomb: dropped (the hero passed below) or set off in place.
    void ReleaseNuclearBomb();
    void GoOffNuclearBomb();
    bool NuclearDetonatorInZone() const;
    void OpenCage(EntityGravlin_c& hero);
    void ReviveFromCoffin();
    b2Vec2 LayerPosition(Layer const* layer) const;
    float LayerRotation(Layer const* layer) const;

    bool m_flipX;
    int m_ballFrame = 0;
    // The escaped copy of m_billboardText, remade only when the text changes.
    std::string m_billboardSource;
    std::string m_billboardEscaped;
};

class EntityStateBarrageBalloon_c : public Engine::Entity::EntityState_c
{
public:
    EntityStateBarrageBalloon_c() : EntityState_c("Balloon") {}
    void OnEnter(Engine::Entity::Entity_c& /*entity*/) override {}
    void ProcessMovement(Engine::Entity::Entity_c& entity, float dt) override;
    // Sets the scripted position and rotation again, whatever the physics step did.
    void PostPhysicsStepTick(Engine::Entity::Entity_c& entity, float dt) override;

    b2Vec2 m_position{0.0f, 0.0f};
    float m_rotation = 0.0f;
    bool m_moved = false;
};
} // namespace Gravlin::Entity
