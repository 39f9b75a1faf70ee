#pragma once
// The heli-mine phase entries: one per heli-mine shape of the formation tables, stamped like the mine
// formations with helicopter mines; their coins fly faster. GL thread only.
#include "engine/core/Autolist.h"
#include "game/phases/PhaseEntryMines.h"

namespace Gravlin
{
class PhaseEntryHeliMines_c : public Engine::Templates::Autolist<PhaseEntryHeliMines_c>, public PhaseEntry_c
{
public:
    PhaseEntryHeliMines_c(std::string name, DIFFICULTY::Enum difficulty, TYPE::Enum type, unsigned countIndex,
                          float relativeSpeed,
                          Entity::EntityMine_c::Type::Enum mineType = Entity::EntityMine_c::Type::Helicopter);

    static float const m_warningTime;          // coins' warning time in these formations
    static float const m_defaultRelativeSpeed; // doubled, the coins' speed factor in these formations

    void Spawn() override;
    void SpawnBackground() override;
    void Process(float dt) override { (void)dt; }
    // The screen line at 0.5 (0.75 in a training run), boosted to 4.0, with the skill factor.
    bool IsFinished() override;
    unsigned GetMinimumEntries() const override { return 6; }

    // Stamps heli-mine shape number `shape`; outside the table nothing (one log line).
    static void SpawnPattern(Entity::EntityMine_c::Type::Enum type, int shape, float relativeSpeed,
                             PhaseEntryMines_c::SpawnedList* spawned);
    static void DisplayWarning(float delay, b2Vec2 const& screenPoint)
    {
        PhaseEntryMines_c::DisplayWarning(delay, screenPoint);
    }

    Entity::EntityMine_c::Type::Enum m_mineType;
};
} // namespace Gravlin
