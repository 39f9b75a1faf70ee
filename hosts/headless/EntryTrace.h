#pragma once
// The trace fields of the entry scenes (hosts/headless/testdata/formations.script, craft.script): what
// each phase entry's last spawn still has alive, and the fighters' flight, so a reader of the trace
// sees every entry's objects appear, by kind, and whether they are on screen. GL thread only.
#include <string>

namespace Headless
{
// "fmn=NAME:KIND=N+KIND=N@V;..." for each phase entry (in the registry's order) whose spawned list
// holds live objects: the count of each kind (mine, heli, coin, gold, plans, balloonK with K the
// balloon kind, missile, target, fighter, bomber, other, in that order) and V of them with their
// centre inside the window; "fmn=-" when no entry has any. Empty without the real game.
std::string EntryObjectsTraceField();
// "fly=A,V,B": live fighters, those with their centre inside the window, and live fighter bullets.
// Empty without the real game.
std::string FlightTraceField();
} // namespace Headless
