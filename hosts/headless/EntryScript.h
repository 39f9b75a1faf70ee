#pragma once
// The script's hand on the real game's phase system, for scenes that show its content one piece at a
// time. "entry NAME" runs the catalogue's entry of that name at once, as a phase runs its current
// entry: Reset, Spawn, then its Process every frame until it says it is finished (OnFinished then),
// beside whatever the phases bring. "phase NAME" loads the named phase through the phase manager, as
// its own draw does; "phase -" unloads the current one, so that only the run's own streams (coins,
// the special timers) go on until the manager draws again. GL thread only.
#include <cstddef>
#include <string>

namespace Headless
{
// The name a "phase" line gives to unload the current phase.
inline constexpr char const* kNoPhase = "-";

// Runs the entry of that name (the first the catalogue made). An entry still running from an earlier
// line is reset and spawned again, and stays once in the list. False, with a line on stderr naming the
// script line, without a falling hero or when no entry has the name; nothing runs then.
bool RunEntryForScript(std::string const& name, int scriptLine);
// Loads the phase of that name, or unloads the current one for kNoPhase. False, with a line on stderr
// naming the script line, without a falling hero or when no phase has the name; nothing changes then.
bool LoadPhaseForScript(std::string const& name, int scriptLine);
// Once per frame, before the frame is stepped: each running entry in the order its line came, as the
// phase does with its own: Process while it is not finished, OnFinished once and out when it is (out
// at once when it holds no spawn, as a phase drops it). A
// paused or stopped game steps none; once the real game has no hero every entry is dropped.
void StepEntriesForScript(float dt);
// The count of entries still running (for the trace and tests).
std::size_t RunningEntriesForScript();
} // namespace Headless
