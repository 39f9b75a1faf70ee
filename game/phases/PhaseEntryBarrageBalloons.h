#pragma once
// The barrage-balloon entries: one kind per balloon (plain, hard, health, the nine pal cages,
// wrecking ball, hard wrecking ball, nuclear; the billboard's is in its own header), each with its own
// registry, which the phase manager draws from by class. Every kind places its balloons through the
// one shared CreateBarrageBalloon, which picks the place from a pattern table of its kind (the
// tables' counters are process-wide and never reset), the scale, the speed, the warning and, for the
// hard balloon, sometimes a mine formation instead of balloons.
//
// A balloon entry's Reset keeps its spawned list and its relative speed; it only drops the pointers
// whose balloon is gone, so the list holds at most the balloons still alive. GL thread only.
#include <box2d/box2d.h>

#include "engine/core/Autolist.h"
#include "game/entities/hazards/EntityBarrageBalloon.h"
#include "game/phases/PhaseEntry.h"

namespace Engine::Entity
{
class Entity_c;
}

namespace Gravlin
{
// Bouncing barrage balloons (ZEP_BOUNCE): one balloon left or right of centre, the table alternating.
class PhaseEntryBarrageBalloons_c : public Engine::Templates::Autolist<PhaseEntryBarrageBalloons_c>,
                                    public PhaseEntry_c
{
public:
    using Kind = Entity::EntityBarrageBalloon_c::Type;
    using Balloon = Entity::EntityBarrageBalloon_c;

    using PhaseEntry_c::PhaseEntry_c;
    ~PhaseEntryBarrageBalloons_c() override = default;

    void Reset() override;
    void Spawn() override;
    void SpawnBackground() override;
    void Process(float dt) override { (void)dt; }
    bool IsFinished() override;
    unsigned GetMinimumEntries() const override;

    // Every kind's scale and default relative speed, indexed by kind.
    static float const m_scale[Kind::Count];
    static float const m_defaultRelativeSpeed[Kind::Count];
    // Seconds a new balloon waits before it drifts.
    static float const m_warningTime;
    // The value of worldX that asks for no position.
    static constexpr float kNoWorldX = -1.0f;

    // Places one balloon of the kind (returned), a pair (the second returned, the first stored
    // through secondBalloon when given) or, for the hard kind, starts a mine formation (its entry
    // stored through mineEntry; null returned). worldX, when not kNoWorldX, is the world x the single
    // balloon rises at (the requested pal position, which is then consumed). Null also when the layer
    // is missing (one log line).
    static Engine::Entity::Entity_c* CreateBarrageBalloon(Kind::Enum kind, bool background,
                                                          float relativeSpeed, Balloon** secondBalloon,
                                                          PhaseEntry_c** mineEntry, float worldX);
    // One balloon at xFraction of the window width, yOffset x its scale below the point 0.02 W above
    // the bottom edge; a background one smaller, slower, deeper and harmless by one random draw.
    static Balloon* SpawnBarrageBalloon(Kind::Enum kind, bool background, float scale, float xFraction,
                                        float yOffset, bool playfield, float relativeSpeed);
    // The kind's flashing marker on "UI" at the screen point; the barrage marker also sounds the
    // alert through the phase manager's alert group.
    static void DisplayWarning(b2Vec2 const& screenPoint, Kind::Enum kind);

    // Drops the pointers of an entry's list whose object is gone; the live ones keep their order.
    static void DropGone(PhaseEntry_c& entry);
    // Appends the object to the entry's list when it is not null.
    static void Append(PhaseEntry_c& entry, Engine::Entity::Entity_c* object);
    // The relative-speed spring: its target set to target (when asked), its current value returned.
    static float SpringSpeed(float target, bool setTarget);
};

// Hard bouncing balloons (ZEP_BOUNCE_HARD): pairs that leave a gap, or a mine formation.
class PhaseEntryBarrageBalloonsHARD_c : public Engine::Templates::Autolist<PhaseEntryBarrageBalloonsHARD_c>,
                                        public PhaseEntry_c
{
public:
    using PhaseEntry_c::PhaseEntry_c;
    ~PhaseEntryBarrageBalloonsHARD_c() override = default;

    void Reset() override;
    void Spawn() override;
    void SpawnBackground() override;
    void Process(float dt) override { (void)dt; }
    // On the mine entry's threshold while its last spawn started one (cleared once passed).
    bool IsFinished() override;
    unsigned GetMinimumEntries() const override { return 8; }

    PhaseEntry_c* m_mineEntry = nullptr; // borrowed: the mine entry its last spawn started, if any
};

// The health balloon: its wardrobe restores the hero.
class PhaseEntryHealthBarrageBalloon_c : public Engine::Templates::Autolist<PhaseEntryHealthBarrageBalloon_c>,
                                         public PhaseEntry_c
{
public:
    using PhaseEntry_c::PhaseEntry_c;
    ~PhaseEntryHealthBarrageBalloon_c() override = default;

    void Reset() override;
    void Spawn() override;
    void SpawnBackground() override {}
    void Process(float dt) override { (void)dt; }
    bool IsFinished() override;
};

// The wrecking-ball balloon.
class PhaseEntryWreckingballBarrageBalloon_c
    : public Engine::Templates::Autolist<PhaseEntryWreckingballBarrageBalloon_c>,
      public PhaseEntry_c
{
public:
    using PhaseEntry_c::PhaseEntry_c;
    ~PhaseEntryWreckingballBarrageBalloon_c() override = default;

    void Reset() override;
    void Spawn() override;
    void SpawnBackground() override;
    void Process(float dt) override { (void)dt; }
    bool IsFinished() override;
};

// The hard wrecking-ball balloon.
class PhaseEntryWreckingballBarrageBalloonHARD_c
    : public Engine::Templates::Autolist<PhaseEntryWreckingballBarrageBalloonHARD_c>,
      public PhaseEntry_c
{
public:
    using PhaseEntry_c::PhaseEntry_c;
    ~PhaseEntryWreckingballBarrageBalloonHARD_c() override = default;

    void Reset() override;
    void Spawn() override;
    void SpawnBackground() override;
    void Process(float dt) override { (void)dt; }
    bool IsFinished() override;
    unsigned GetMinimumEntries() const override { return 8; }
};

// The nuclear-bomb balloon.
class PhaseEntryNuclearBarrageBalloon_c
    : public Engine::Templates::Autolist<PhaseEntryNuclearBarrageBalloon_c>,
      public PhaseEntry_c
{
public:
    using PhaseEntry_c::PhaseEntry_c;
    ~PhaseEntryNuclearBarrageBalloon_c() override = default;

    void Reset() override;
    void Spawn() override;
    void SpawnBackground() override;
    void Process(float dt) override { (void)dt; }
    bool IsFinished() override;
    unsigned GetMinimumEntries() const override { return 8; }
};

// A cage balloon of the kind for the entry, at the requested pal position when there is one.
void SpawnPalCage(PhaseEntry_c& entry, Entity::EntityBarrageBalloon_c::Type::Enum kind);

// What the nine pal-cage entries share: a cage of their kind at the requested pal position (the dog
// whistle's), else where the plain table says; no background balloons. Cage is the entry's own class,
// which has a registry of its own.
template <typename Cage, Entity::EntityBarrageBalloon_c::Type::Enum K>
class PalCageBalloonEntry_c : public Engine::Templates::Autolist<Cage>, public PhaseEntry_c
{
public:
    using PhaseEntry_c::PhaseEntry_c;
    ~PalCageBalloonEntry_c() override = default;

    void Reset() override { PhaseEntryBarrageBalloons_c::DropGone(*this); }
    void Spawn() override { SpawnPalCage(*this, K); }
    void SpawnBackground() override {}
    void Process(float dt) override { (void)dt; }
    bool IsFinished() override { return PassedScreenThreshold(0.5f, 0.25f, false); }
};

using CageKind = Entity::EntityBarrageBalloon_c::Type;

// The balloons with a caged pal, one kind each. The plain pal's entry also consumes the requested
// position itself after its spawn.
class PhaseEntryDoggyNormalBarrageBalloon_c
    : public PalCageBalloonEntry_c<PhaseEntryDoggyNormalBarrageBalloon_c, CageKind::DoggyNormal>
{
public:
    using PalCageBalloonEntry_c::PalCageBalloonEntry_c;
    void Spawn() override;
};
class PhaseEntryDoggyCoinMagnetBarrageBalloon_c
    : public PalCageBalloonEntry_c<PhaseEntryDoggyCoinMagnetBarrageBalloon_c, CageKind::DoggyCoinMagnet>
{
public:
    using PalCageBalloonEntry_c::PalCageBalloonEntry_c;
};
class PhaseEntryDoggySpyBarrageBalloon_c
    : public PalCageBalloonEntry_c<PhaseEntryDoggySpyBarrageBalloon_c, CageKind::DoggySpy>
{
public:
    using PalCageBalloonEntry_c::PalCageBalloonEntry_c;
};
class PhaseEntryDoggyBikerBarrageBalloon_c
    : public PalCageBalloonEntry_c<PhaseEntryDoggyBikerBarrageBalloon_c, CageKind::DoggyBiker>
{
public:
    using PalCageBalloonEntry_c::PalCageBalloonEntry_c;
};
class PhaseEntryDoggyWizardBarrageBalloon_c
    : public PalCageBalloonEntry_c<PhaseEntryDoggyWizardBarrageBalloon_c, CageKind::DoggyWizard>
{
public:
    using PalCageBalloonEntry_c::PalCageBalloonEntry_c;
};
class PhaseEntryDoggyPirateBarrageBalloon_c
    : public PalCageBalloonEntry_c<PhaseEntryDoggyPirateBarrageBalloon_c, CageKind::DoggyPirate>
{
public:
    using PalCageBalloonEntry_c::PalCageBalloonEntry_c;
};
class PhaseEntryDoggyPilotBarrageBalloon_c
    : public PalCageBalloonEntry_c<PhaseEntryDoggyPilotBarrageBalloon_c, CageKind::DoggyPilot>
{
public:
    using PalCageBalloonEntry_c::PalCageBalloonEntry_c;
};
class PhaseEntryDoggyScientistBarrageBalloon_c
    : public PalCageBalloonEntry_c<PhaseEntryDoggyScientistBarrageBalloon_c, CageKind::DoggyScientist>
{
public:
    using PalCageBalloonEntry_c::PalCageBalloonEntry_c;
};
class PhaseEntryDoggyGirlBarrageBalloon_c
    : public PalCageBalloonEntry_c<PhaseEntryDoggyGirlBarrageBalloon_c, CageKind::DoggyGirl>
{
public:
    using PalCageBalloonEntry_c::PalCageBalloonEntry_c;
};
} // namespace Gravlin
