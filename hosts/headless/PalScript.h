#pragma once
// The headless host's pal lines: a script's "pal K" frees a pal of kind K at a cage beside the real
// game's falling hero, the way a cage balloon frees one, "hazard NAME" places a least hazard for a
// pal's ability to aim at or makes a pickup as its spawner will, the trace's "run=" field holds the
// run's counters and the hero's power-up, and its "pals=" field lists every pal in the all-pals
// registry's insertion order. GL thread only.
#include <string>

namespace Gravlin::Entity
{
class EntityGravlin_c;
}

namespace Headless
{
// The real game's hero while he falls, alive; null (with a line on stderr naming the script line and
// what it wanted to do) otherwise: none, dying, or still at the hatch.
Gravlin::Entity::EntityGravlin_c* FallingHeroForScript(int scriptLine, char const* what);

// Frees a pal of the kind (0..8) at a cage 300 world pixels to the right of the falling hero. False,
// with a line on stderr naming the script line, when the real game has no falling hero (none, dying,
// still at the hatch) or the kind is not one of the nine; nothing is made then.
bool FreePalForScript(int kind, int scriptLine);

struct ScriptEvent_s;

// Places the hazard of a "hazard" line (a ScriptHazard value in values[0]) 1600 world pixels below
// the falling hero, where a pal's button sees it on screen: an explosive mine that can hurt, a
// missile heading 0 whose start delay never runs out, a biplane of scale 1 standing still, or the boss
// zeppelin of scale 1 with its hatch open; each stands where it is put. Or makes a pickup at the line's view
// point (values[1], values[2]: origin top-left, y down) through the spawn its phase entry will use,
// with the entry's arguments: a coin of relative speed 1.5 (gold while the hero has the pirate pal),
// a bar of relative speed 1 and a sheet of 0.5 hung with their top edge at the point, a sheet made
// at the bottom edge below the point and snapped to it, the bundle with the line's delay, a crate
// rising at the fall speed of the moment. Everything made is owned by the entity registry. False,
// with a line on stderr naming the script line, without a falling hero or for an unknown hazard;
// nothing is made then.
bool PlaceHazardForScript(ScriptEvent_s const& event);

// "pals=K:X,Y;K:X,Y/cooling/chute" (kind, world position, "/cooling" while the cool-down of a used
// ability runs, "/chute" while parachuting away) in registry order, "pals=-" without pals; empty when
// the live game is not the real game.
std::string PalTraceField();

// "run=POINTS,COINS,BULLION,PLANS,POWERUP,PICKUPS": the real game's run counters (plans carried), the
// kind of the hero's held power-up (0 shield, 1 guns, - none or no hero) and the count of live
// pickups (entities named "Collectable"); empty for another game.
std::string RunTraceField();
// "mines=LIVE,PASSED,SHOT,BOUNCES,DEATHS": the live mines and the run's mines passed, shot, bounces
// and deaths by mine (both kinds summed); empty for another game.
std::string MineTraceField();
// "balloons=LIVE,ZEPPELINS,WRECKING,NUCLEAR,BOMBS,CLOSETS,DEATHS": the live balloons, the run's bouncy,
// wrecking-ball and nuclear balloons passed, the live nuclear bombs, the wardrobes used and the deaths
// by balloon, wrecking ball and nuclear bomb; empty for another game.
std::string BalloonTraceField();
// "air=CRAFT,DIVING,WHOLE,BITS,PILOTS,SHOT,RAMS": the live biplanes still flying, those diving, the
// divers that never break apart, the live pieces of broken craft and bombs, the live ejected
// pilots, and the run's biplanes shot by the hero and deaths by biplane; then "hit=STUNS,ENERGY,
// SCROLL": the run's stuns, the hero's energy (- without him) and the text scroll of the first
// billboard balloon (- without one); both empty for another game.
std::string AirTraceFields();
} // namespace Headless
