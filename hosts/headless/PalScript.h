#pragma once
// The headless host's pal lines: a script's "pal K" frees a pal of kind K at a cage beside the real
// game's falling hero, the way a cage balloon frees one, "hazard NAME" places a least hazard for a
// pal's ability to aim at, and the trace's "pals=" field lists every pal in the all-pals registry's
// insertion order. GL thread only.
#include <string>

namespace Headless
{
// Frees a pal of the kind (0..8) at a cage 300 world pixels to the right of the falling hero. False,
// with a line on stderr naming the script line, when the real game has no falling hero (none, dying,
// still at the hatch) or the kind is not one of the nine; nothing is made then.
bool FreePalForScript(int kind, int scriptLine);

// Places the hazard (a ScriptHazard value) 1600 world pixels below the falling hero, where a
// pal's button sees it on screen: an explosive mine that can hurt, a missile heading 0 with no
// start delay, a biplane of scale 1 standing still, or the boss zeppelin of scale 1 with its hatch
// open. Each stands where it is put and is owned by the entity registry. False, with a line on
// stderr naming the script line, without a falling hero or for an unknown hazard; nothing is made.
bool PlaceHazardForScript(int hazard, int scriptLine);

// "pals=K:X,Y;K:X,Y/cooling/chute" (kind, world position, "/cooling" while the cool-down of a used
// ability runs, "/chute" while parachuting away) in registry order, "pals=-" without pals; empty when
// the live game is not the real game.
std::string PalTraceField();
} // namespace Headless
