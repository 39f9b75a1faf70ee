#pragma once
// The mine phase entries: one per mine shape of the formation tables (normal ones of difficulty 1,
// hard ones of difficulty 3), each stamping its grid below the bottom edge with a warning per column
// and an alert; and the spawn of one mine, in the playfield or as small background scenery. The
// heli-mine entries (PhaseEntryHeliMines.h) share the formation spawner. GL thread only.
#include <box2d/box2d.h>

#include <vector>

#include "engine/core/Autolist.h"
#include "game/phases/PhaseEntry.h"

#include "game/entities/hazards/EntityMine.h"

namespace Gravlin
{
namespace Formation
{
struct Shape_s;
}

class PhaseEntryMines_c : public Engine::Templates::Autolist<PhaseEntryMines_c>, public PhaseEntry_c
{
public:
    using SpawnedList = std::vector<std::unique_ptr<SpawnedPointer>>;

    // Joins this kind's registry, then files itself as an entry.
    PhaseEntryMines_c(std::string name, DIFFICULTY::Enum difficulty, TYPE::Enum type, unsigned countIndex,
                      float relativeSpeed,
                      Entity::EntityMine_c::Type::Enum mineType = Entity::EntityMine_c::Type::Explosive);

    static float const m_scale;                // every formation mine's scale, and the rows' spacing factor
    static float const m_warningTime;          // seconds a new mine waits (hidden) before it drifts
    static float const m_defaultRelativeSpeed; // the speed factor of coins in mine formations

    // Stamps the shape of its count index with the spring's speed (the spring's target set to the
    // entry's own).
    void Spawn() override;
    // One small mine of its type drifting in the background, not tracked.
    void SpawnBackground() override;
    void Process(float dt) override { (void)dt; }
    bool IsFinished() override { return StandardIsFinished(*this); }
    unsigned GetMinimumEntries() const override { return 6; }

    // Stamps mine shape number `shape` of the mine table; a shape outside the table spawns nothing
    // (one log line). Every object made joins `spawned` when it is not null.
    static void SpawnPattern(Entity::EntityMine_c::Type::Enum type, int shape, float relativeSpeed,
                             SpawnedList* spawned);
    // SpawnMine with m_scale.
    static Entity::EntityMine_c* CreateMine(Entity::EntityMine_c::Type::Enum type, b2Vec2 const& position,
                                            bool background, bool first, float phase, float direction,
                                            float sidewaysSpeed, float relativeSpeed);
    // A playfield mine on "PlayLayer" that interacts, or a background mine on "BackgroundLayer" that
    // never does, smaller, slower and deeper by one random draw. Owned by the entity list; null (one
    // log line) when the drawing layer does not exist.
    static Entity::EntityMine_c* SpawnMine(Entity::EntityMine_c::Type::Enum type, bool background,
                                           float scale, b2Vec2 const& position, bool first, float phase,
                                           float direction, float sidewaysSpeed, float relativeSpeed);
    // The mines' flashing marker on "UI" at the screen point, starting after delay seconds.
    static void DisplayWarning(float delay, b2Vec2 const& screenPoint);
    // Every live object of the entry's last spawn lies at or above the screen line at 0.5 (0.85 in a
    // training run) of the height times the skill factor; dead ones are skipped, nothing is pruned.
    static bool StandardIsFinished(PhaseEntry_c const& entry);

    // The formation spawner both mine kinds share. `heli` picks the heli-mine coin rule.
    static void StampShape(Formation::Shape_s const& shape, Entity::EntityMine_c::Type::Enum type, bool heli,
                           float relativeSpeed, SpawnedList* spawned);

    Entity::EntityMine_c::Type::Enum m_mineType;
};

// A hard mine entry: difficulty 3 and four in a row; spawns and finishes as a normal one. A kind of
// its own (not a PhaseEntryMines_c), so it sits only in the hard registry.
class PhaseEntryMinesHARD_c : public Engine::Templates::Autolist<PhaseEntryMinesHARD_c>, public PhaseEntry_c
{
public:
    PhaseEntryMinesHARD_c(std::string name, DIFFICULTY::Enum difficulty, TYPE::Enum type, unsigned countIndex,
                          float relativeSpeed,
                          Entity::EntityMine_c::Type::Enum mineType = Entity::EntityMine_c::Type::Explosive);

    void Spawn() override;
    void SpawnBackground() override;
    void Process(float dt) override { (void)dt; }
    bool IsFinished() override { return PhaseEntryMines_c::StandardIsFinished(*this); }
    unsigned GetMinimumEntries() const override { return 4; }

    Entity::EntityMine_c::Type::Enum m_mineType;
};

namespace Formation
{
// One shape as the spawner reads it, whichever table it comes from.
struct Shape_s
{
    char const* const* rows;
    int width;
    int height;
    int repeatMin;
    int repeatMax;
    int startLocation;
    int movementX;
    int speedX;
    float rowSpacing;
};
} // namespace Formation
} // namespace Gravlin
