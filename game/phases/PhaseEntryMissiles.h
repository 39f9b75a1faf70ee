#pragma once
// The missile entries (MISSILES), with their own registry. An entry launches one missile per record
// of its list, each from a point on or beyond a screen edge (or a random point, or the hero's line),
// shows a warning marker where it will come from and sounds an alert; it is finished when all of its
// missiles are gone. GL thread only.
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
class EntityMissile_c;
}

class PhaseEntryMissiles_c : public Engine::Templates::Autolist<PhaseEntryMissiles_c>, public PhaseEntry_c
{
public:
    using SpawnedList = std::vector<std::unique_ptr<SpawnedPointer>>;

    // One missile: its start as fractions of the window (x from the left edge, y from the bottom
    // edge) or one of the two codes below, its heading in degrees (0 flies up, 90 from left to right,
    // -90 from right to left) and the seconds it waits beyond m_warningTime.
    struct MissileData
    {
        float x;
        float y;
        float angle;
        float delay;
    };

    static constexpr float m_spawnPositionAtPlayer = -1.0f; // the hero's line (the middle without him)
    static constexpr float m_spawnPositionRandom = -2.0f;   // a random point in [0.1, 0.9]
    static constexpr float m_warningTime = 1.0f;            // seconds every missile waits at its start

    // Difficulty as given, MISSILES, count index 0, relative speed 1.0, one record; entries of several
    // records append the rest to m_missiles.
    PhaseEntryMissiles_c(std::string name, DIFFICULTY::Enum difficulty, MissileData const& first);

    // Launches every record in list order (the spring's target set to 1.0); each missile joins the
    // spawned list, so the entry waits for all of them.
    void Spawn() override;
    void SpawnBackground() override {}
    void Process(float dt) override { (void)dt; }

    // One missile of the record, placed 1.1 of its scaled half width behind its start point against
    // its heading (just off the screen for a start on an edge), waiting m_warningTime plus the
    // record's delay, with its warning and alert. Owned by the entity list; joins `spawned` when that
    // is not null.
    static Entity::EntityMissile_c* SpawnMissile(MissileData const& record, SpawnedList* spawned);
    // The missile marker on "UI" at the screen point, and the alert through the shared alert group
    // (its oldest sound stops to make room). The delay is accepted and not used: the marker shows at
    // once.
    static void DisplayWarning(float delay, b2Vec2 const& screenPoint);

    std::vector<MissileData> m_missiles; // in launch order

protected:
    // For kinds built on this one that bring their own spawn: no records.
    PhaseEntryMissiles_c(std::string name, DIFFICULTY::Enum difficulty, TYPE::Enum type, unsigned countIndex,
                         float relativeSpeed);
};
} // namespace Gravlin
