#pragma once
// The game's spawn content, written in code: its constructor makes every named entry and fixed phase
// (after the formation tables), each filing itself as it is built. It keeps no pointer to anything it
// makes; the entries and phases live in their registries until unload. What exists now: the weather
// changes, the pirates' pause, the phases "Start" and "GunshipRun" and the parachute lesson; the other
// rows come with their entry kinds. Made once, by PhaseManager_c::CreatePhases. GL thread only.
namespace Gravlin
{
class PhaseCache_c
{
public:
    PhaseCache_c();
    virtual ~PhaseCache_c() = default;
};
} // namespace Gravlin
