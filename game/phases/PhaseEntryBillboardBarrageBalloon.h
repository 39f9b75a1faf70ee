#pragma once
// The billboard-balloon entry: one balloon on the billboard layer carrying the entry's text, with no
// warning and no background balloons. The game object sends one at every distance milestone with the
// distance as the text; entries of difficulty 6 are scripted boss content it never sends. Its Reset,
// like every balloon entry's, only drops the pointers whose balloon is gone. GL thread only.
#include <string>

#include "engine/core/Autolist.h"
#include "game/phases/PhaseEntry.h"

namespace Gravlin
{
class PhaseEntryBillboardBarrageBalloon_c
    : public Engine::Templates::Autolist<PhaseEntryBillboardBarrageBalloon_c>,
      public PhaseEntry_c
{
public:
    using PhaseEntry_c::PhaseEntry_c;
    ~PhaseEntryBillboardBarrageBalloon_c() override = default;

    void Reset() override;
    // Releases a billboard balloon at the entry's own relative speed, carrying m_billboardText.
    void Spawn() override;
    void SpawnBackground() override {}
    void Process(float dt) override { (void)dt; }

    std::string m_billboardText;
};
} // namespace Gravlin
