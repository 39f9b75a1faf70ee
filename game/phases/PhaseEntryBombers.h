#pragma once
// The bomber and sidewinder entries. Each spawn sends up to three bombers in a row across the window
// (at 1/6, 1/2 and 5/6 of its width), each flying its navigation script: in from beyond the edge, a
// stop, the bay opened, the load released, a slight bank and out through the nearer side. Bomb
// carriers come down from the top and drop bombs; rocket carriers come up from the bottom and launch
// sidewinders. Which bombers fly and what each carries is a load-out pattern; every spawn takes the
// next pattern of its kind's list of ten, carrying on from run to run. Each bomber is announced by a
// warning marker where it comes in; one alert covers the spawn. The entry is finished once every
// bomber it spawned is gone.
//
// Entries are made once at boot and never destroyed; each bomber is owned by the entity registry and
// watched by the entry through auto-nulling pointers. GL thread only.
#include <box2d/box2d.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Autolist.h"
#include "game/entities/craft/EntityBomber.h"
#include "game/phases/PhaseEntry.h"

namespace Gravlin
{
// Bomb carriers (BOMBER). The spawning functions serve all four kinds.
class PhaseEntryBombers_c : public Engine::Templates::Autolist<PhaseEntryBombers_c>, public PhaseEntry_c
{
public:
    // A load-out: two slots each for the left, middle and right bomber.
    struct BomberPattern
    {
        enum Enum
        {
            AllFull = 0,
            AllFirst = 1,
            OuterFull = 2,
            MiddleSecondRightFull = 3,
            LeftFullMiddleFirst = 4,
            LeftFull = 5,
            MiddleFull = 6,
            RightFull = 7,
            LeftFirstRightSecond = 8,
            LeftSecondRightFirst = 9,
            LeftFullRightFirst = 10,
            LeftSecondRightFull = 11,
            LeftFirstMiddleFullRightSecond = 12,
            LeftAndMiddleFull = 13,
            MiddleAndRightFull = 14,
            MiddleFullOuterHalves = 15,
            Count = 16,
        };
    };
    static constexpr int kPatternTableSize = 10;
    using PatternTable = BomberPattern::Enum const[kPatternTableSize];
    using SpawnedList = std::vector<std::unique_ptr<SpawnedPointer>>;

    static float m_scale; // the bombers' scale (4.0)
    static PatternTable m_patternTable;

    PhaseEntryBombers_c(std::string name, DIFFICULTY::Enum difficulty, TYPE::Enum type, unsigned countIndex,
                        float relativeSpeed);

    // The relative-speed spring aims at 1.0; the next pattern of the list spawns and the index moves on
    // (wrapping after ten). Reset leaves the index alone.
    void Spawn() override;
    void SpawnBackground() override {}
    void Process(float dt) override { (void)dt; }

    // The six slot flags of the pattern (left, middle, right; first and second slot each); empty for a
    // pattern outside 0 to 15.
    static void CreateLoadOut(BomberPattern::Enum pattern, std::vector<bool>& loadOut);
    // count bombers across the width; one whose two flags are clear (or beyond the load-out) does not
    // fly. Rocket carriers take their two flags the other way round. Each bomber flown joins list when
    // it is given and is announced where it comes in.
    static void SpawnBombers(Entity::EntityBomber_c::Types::Enum payload, BomberPattern::Enum pattern,
                             int count, std::vector<bool> const& loadOut, SpawnedList* list);
    // One bomber with its script, placed on its start point, at across (a fraction of the width),
    // approaching at speedFactor x 1000 px/s. The pattern is carried along and plays no part.
    static Entity::EntityBomber_c* SpawnBomber(Entity::EntityBomber_c::Types::Enum payload,
                                               BomberPattern::Enum pattern, float across, bool first,
                                               bool second, float speedFactor);
    // The warning marker on "UI" at the window point, and the alert unless the shared warning voice
    // still plays.
    static void DisplayWarning(b2Vec2 const& screenPoint);

    // The shared spawn of the four kinds: the pattern at index, then index moves on.
    static void SpawnNext(Entity::EntityBomber_c::Types::Enum payload, PatternTable const& table, int& index,
                          SpawnedList* list);

    int m_patternIndex = 0; // 0 to 9, never reset
};

// Bomb carriers, two or three at a time (BOMBER_HARD).
class PhaseEntryBombersHARD_c : public Engine::Templates::Autolist<PhaseEntryBombersHARD_c>,
                                public PhaseEntry_c
{
public:
    static PhaseEntryBombers_c::PatternTable m_patternTable;

    using PhaseEntry_c::PhaseEntry_c;
    void Spawn() override;
    void SpawnBackground() override {}
    void Process(float dt) override { (void)dt; }

    int m_patternIndex = 0;
};

// Rocket carriers (SIDEWINDER), four in a row at least.
class PhaseEntrySidewinders_c : public Engine::Templates::Autolist<PhaseEntrySidewinders_c>,
                                public PhaseEntry_c
{
public:
    static PhaseEntryBombers_c::PatternTable m_patternTable;

    using PhaseEntry_c::PhaseEntry_c;
    void Spawn() override;
    void SpawnBackground() override {}
    void Process(float dt) override { (void)dt; }
    unsigned GetMinimumEntries() const override { return 4; }

    int m_patternIndex = 0;
};

// Rocket carriers, two or three at a time (SIDEWINDER_HARD), four in a row at least.
class PhaseEntrySidewindersHARD_c : public Engine::Templates::Autolist<PhaseEntrySidewindersHARD_c>,
                                    public PhaseEntry_c
{
public:
    static PhaseEntryBombers_c::PatternTable m_patternTable;

    using PhaseEntry_c::PhaseEntry_c;
    void Spawn() override;
    void SpawnBackground() override {}
    void Process(float dt) override { (void)dt; }
    unsigned GetMinimumEntries() const override { return 4; }

    int m_patternIndex = 0;
};
} // namespace Gravlin
