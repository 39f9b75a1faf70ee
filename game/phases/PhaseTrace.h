#pragma once
// The phase system's events of the current frame, as text for a host's trace: phases loaded and
// finished, entries spawned (name and TYPE), and the picker's type and weather. Events collect until a
// host takes them; with no host taking them the text is dropped once it grows past a few kilobytes.
// GL thread only.
#include <string>

namespace Gravlin
{
class PhaseEntry_c;

namespace PhaseTrace
{
void Loaded(std::string const& phase);
void Finished(std::string const& phase);
void Spawned(PhaseEntry_c const& entry);
// The picker's current type and weather: intro is true when a phase introduced the type.
void Picked(int type, int weather, bool intro);
// The events since the last call, separated by ';' ("done=Start;intro=MINES/7;load=Start"), then
// empty.
std::string Take();
} // namespace PhaseTrace
} // namespace Gravlin
