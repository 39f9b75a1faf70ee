#pragma once
// The fighter formation entries. Each sends groups of biplanes across the screen, one group per
// record, every plane flying one of ten flight patterns built as its navigation script when it is
// spawned (waypoints in window points, then commands), announced by a warning marker at the window
// edge where it comes in and one alert for the whole formation. The entry is finished once every
// plane it spawned is gone. The hard kind differs only in that its planes on the vertical patterns
// (6 and 7) fire a short burst, and in its minimum run of entries.
//
// Entries are made once at boot and never destroyed; each plane is owned by the entity registry and
// watched by the entry through auto-nulling pointers. GL thread only.
#include <box2d/box2d.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Autolist.h"
#include "game/phases/PhaseEntry.h"

namespace Gravlin
{
namespace Entity
{
class EntityAircraft_c;
}

// Fighter formations (FOKKER).
class PhaseEntryFokkers_c : public Engine::Templates::Autolist<PhaseEntryFokkers_c>, public PhaseEntry_c
{
public:
    struct FokkerPattern
    {
        enum Enum
        {
            LoopUpFromRight = 0,   // in from the right, a full loop above its line, out left
            LoopDownFromRight = 1, // in from the right, a full loop below its line, out left
            LoopUpFromLeft = 2,    // the mirror of 0
            LoopDownFromLeft = 3,  // the mirror of 1
            WeaveRightToLeft = 4,  // across, weaving up and down
            WeaveLeftToRight = 5,  // across the other way
            DiveDown = 6,          // from above the screen to below it, weaving sideways
            ClimbUp = 7,           // from below the screen to above it, weaving sideways
            CornerUpFromRight = 8, // to the right edge, a quarter turn up, out over the top
            CornerUpFromLeft = 9,  // the mirror of 8
        };
    };

    // One group of planes.
    struct FokkerData
    {
        float scale;                 // exactly 1.0: the default m_scale
        FokkerPattern::Enum pattern; // 0 to 9; any other value flies no path
        int count;                   // planes in the group
        float position;              // the first plane's place across its line of flight (x window height)
        float positionStep;          // added for each further plane
        float delayStep;             // seconds added for each further plane
        float delay;                 // seconds the first plane waits after the warning time
    };

    using SpawnedList = std::vector<std::unique_ptr<SpawnedPointer>>;

    static float m_scale;       // the planes' default scale (3.0)
    static float m_velocity;    // their speed in world pixels a second (2250)
    static float m_warningTime; // seconds every plane waits at its start while its warning shows (1.0)

    // TYPE FOKKER, count index 0, relative speed 1.0, holding the one record; more may be appended to
    // m_records, each spawning a group of its own.
    PhaseEntryFokkers_c(std::string name, DIFFICULTY::Enum difficulty, FokkerData const& record);
    // An entry with no records (it spawns nothing until records are appended).
    PhaseEntryFokkers_c(std::string name, DIFFICULTY::Enum difficulty, TYPE::Enum type, unsigned countIndex,
                        float relativeSpeed);

    // The relative-speed spring aims at 1.0, then each record spawns its group.
    void Spawn() override;
    void SpawnBackground() override {}
    void Process(float dt) override { (void)dt; }

    // One group: count planes, each with its place and delay, the first announced, and every one
    // when the position step is not 0. Each plane joins list when it is given.
    static void SpawnFokkers(FokkerData const& record, bool hard, SpawnedList* list);
    // One plane with its script, placed on its start point; hard planes on patterns 6 and 7 fire a
    // burst as they set off.
    static Entity::EntityAircraft_c* SpawnFokker(FokkerPattern::Enum pattern, float position, float delay,
                                                 bool hard, float scale);
    // The warning marker on "UI" at the window point, starting after delay seconds, and the alert
    // unless the shared warning voice still plays.
    static void DisplayWarning(float delay, b2Vec2 const& screenPoint);

    std::vector<FokkerData> m_records;
};

// Hard fighter formations: filed under TYPE FOKKER too, two in a row at least.
class PhaseEntryFokkersHARD_c : public Engine::Templates::Autolist<PhaseEntryFokkersHARD_c>,
                                public PhaseEntry_c
{
public:
    using FokkerData = PhaseEntryFokkers_c::FokkerData;

    PhaseEntryFokkersHARD_c(std::string name, DIFFICULTY::Enum difficulty, FokkerData const& record);

    void Spawn() override;
    void SpawnBackground() override {}
    void Process(float dt) override { (void)dt; }
    unsigned GetMinimumEntries() const override { return 2; }

    std::vector<FokkerData> m_records;
};
} // namespace Gravlin
