#pragma once
// Decides which hazard comes next in every ordinary phase: it introduces the TYPEs of a fixed pool one
// per phase, each with its weather, repeats a chosen TYPE for several entries, never picks the same
// pool slot twice in a row, and once the hero has fallen far enough opens the whole pool and deals
// slots from a shuffled bag. A training run first plays a scripted opening of sixteen steps. The
// picker hands out entries: a random entry of the chosen TYPE from the phase manager. A singleton made
// on first use; every draw goes through lrand48. GL thread only.
#include <vector>

#include "engine/core/Singleton.h"
#include "game/phases/PhaseTypes.h"

namespace Gravlin
{
class PhaseEntry_c;

class AutoSpawnPicker_c : public Engine::Templates::Singleton_c<AutoSpawnPicker_c>
{
public:
    struct TolvoEntry
    {
        TYPE::Enum type;
        int count;
    };

    static constexpr unsigned baddyPoolOrderSize = 7;
    static int const baddyPoolOrder[baddyPoolOrderSize];
    static int const baddyWeatherTypes[baddyPoolOrderSize];
    static char const* const baddyPoolOrderStrings[baddyPoolOrderSize];
    static std::vector<int> const baddyTypesVec;
    static std::vector<int> const baddyWeatherTypesVec;
    static constexpr unsigned kTolvoSteps = 16;
    static TolvoEntry const TolvoModeSequence[kTolvoSteps];

    AutoSpawnPicker_c() { Reset(); }

    void Reset();
    void ResetTolvoMode();
    bool StartTolvoPhase();
    bool SpawningTolvoMode(TolvoEntry const& step);
    void StartPhase();
    // The entry an ordinary phase runs next; null when the chosen TYPE has no entry (a null draw
    // uses up no repeat, so the TYPE and its weather stay until an entry can be drawn or the next
    // phase moves on).
    PhaseEntry_c* GetBaddyFromPool();
    void OpenAllSpawns();
    unsigned GetIndexByType(int type) const;
    int GetWeather() const { return m_weather; }
    int GetCurrentSpawnType() const { return m_currentType; }
    int GetPreviouSpawnType() const { return m_previousType; }

    bool m_firstPhase = true;
    unsigned m_typePosition = 0;
    unsigned m_weatherPosition = 0;
    int m_currentType = TYPE::ZEP_BOUNCE;
    int m_previousType = TYPE::kCount;
    int m_weather = 6;
    unsigned m_repeats = 4;
    unsigned m_openCount = 1;
    unsigned m_lastIndex = baddyPoolOrderSize - 2;
    bool m_allOpen = false;
    std::vector<unsigned> m_bag;
    unsigned m_bagCursor = 0;
    unsigned m_tolvoStep = 0;
    bool m_tolvoMode = false;

private:
    // The weather of the current slot, unless a boss fight is pending or no live hero exists.
    void SetWeather() const;
    unsigned PoolSize() const { return static_cast<unsigned>(baddyTypesVec.size()); }
};
} // namespace Gravlin
