#pragma once
// The baron's boss entry, as far as the running phase calls it now: the background spawn that sends
// decorative zeppelins across the far sky while the fight runs. GL thread only.

namespace Gravlin
{
class PhaseEntryRodivUvede_c
{
public:
    // One scenery zeppelin far behind the play area, owned by the entity registry: scale 3 to 5, speed
    // 500 to 750, heading 5 degrees, depth -100 x (10 - scale) truncated (-700 to -500), propeller
    // sound on; it starts at (-4000, -1500..1500) and only flies along its heading (no share of the
    // fall). The random numbers are drawn scale, speed, height. Without the "BackgroundLayer" nothing
    // is made or drawn, with one log line.
    void SpawnBackground();
    // Moves the zeppelin's attack pattern on; it has one pattern, so nothing changes.
    static void BumpPatternIndex() {}
};
} // namespace Gravlin
