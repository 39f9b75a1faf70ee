#pragma once
// The billboard-balloon entry as far as the milestones call it: it keeps its difficulty and text and
// counts its spawns (no balloon is released: the balloons are not built). GL thread only.
#include <string>

#include "engine/core/Autolist.h"

namespace Gravlin
{
class PhaseEntryBillboardBarrageBalloon_c
    : public Engine::Templates::Autolist<PhaseEntryBillboardBarrageBalloon_c>
{
public:
    explicit PhaseEntryBillboardBarrageBalloon_c(int difficulty = 0) : m_difficulty(difficulty) {}
    ~PhaseEntryBillboardBarrageBalloon_c() override = default;

    // Would release a billboard balloon carrying m_text; counts the call.
    void Spawn() { ++m_spawns; }

    int m_difficulty = 0; // 6 marks scripted boss content
    std::string m_text;
    unsigned m_spawns = 0;
};
} // namespace Gravlin
