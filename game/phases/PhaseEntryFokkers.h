#pragma once
// The fighter formation entries, with their own registry. What exists now: the kind under its name;
// its spawn is not built, so none is made yet.
#include <vector>

#include "engine/core/Autolist.h"
#include "game/phases/PhaseEntry.h"

namespace Gravlin
{
// Fighter formations (FOKKER).
class PhaseEntryFokkers_c : public Engine::Templates::Autolist<PhaseEntryFokkers_c>, public PhaseEntry_c
{
public:
    using PhaseEntry_c::PhaseEntry_c;

    // One group of planes: the first starts at position (a fraction of the window height), each
    // further one position step higher and delay step later.
    struct FokkerData
    {
        float scale; // 1.0: the class's default scale
        int pattern;
        int count;
        float position;
        float positionStep;
        float delayStep;
        float delay; // seconds before the first plane
    };
    // A FOKKER entry with one record, filed as (name, difficulty).
    PhaseEntryFokkers_c(std::string name, DIFFICULTY::Enum difficulty, FokkerData const& data)
        : PhaseEntry_c(std::move(name), difficulty, TYPE::FOKKER, 0, 1.0f), m_data{data}
    {
    }

    // The formation's flight is not built: a spawn makes no plane yet.
    void Spawn() override {}
    void SpawnBackground() override {}
    void Process(float dt) override { (void)dt; }

    std::vector<FokkerData> m_data;
};
} // namespace Gravlin
