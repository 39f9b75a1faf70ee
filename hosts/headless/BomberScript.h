#pragma once
// The headless host's bomber lines: "hazard bomber", "hazard bomber-sidewinders", "hazard flak" and
// "hazard pal-bomb" fly the payload hazards at the real game's falling hero on test command lists, and
// the trace's "bombers=" field counts them. GL thread only.
#include <string>

namespace Gravlin::Entity
{
class EntityGravlin_c;
}

namespace Headless
{
// Makes the payload hazard (a ScriptHazard value) at the falling hero: a bomber of bombs that crosses
// above him, opens its bay and drops both bombs on his line; a sidewinder bomber that crosses below
// him and fires its six rockets up at him in pairs; a flak marker tracking him as the flak entry makes
// it; a released pal bomb 300 world pixels below him, falling into what lies below. Everything made is
// owned by the entity registry. False for a hazard that is none of these (nothing is made).
bool PlaceBomberHazard(int hazard, Gravlin::Entity::EntityGravlin_c& hero);

// "bombers=BOMBERS,BOMBS,ROCKETS,MISSILES,MARKERS,BLASTS,PASSED,SHOT,DEATHS,ENERGY": the live bombers,
// bombs (pal bombs too), sidewinders, missiles, flak markers and blast zones, then the run's bombers
// and sidewinder bombers passed, missiles and sidewinders shot, deaths by bomb, sidewinder and missile
// (summed), and the hero's energy (whole units, -1 without a hero); empty for another game.
std::string BomberTraceField();

// "pay=MISSILE,BOMBS,WOBBLING,CHARMED": the energy left to the first live missile (whole units, "-"
// without one), the live bombs dropped by bombers (pal bombs not counted), the barrage balloons whose
// wobble cool-down runs (a blast or a bomb pushed them), and the run's biplanes charmed by a love
// blast; empty for another game.
std::string PayloadTraceField();
} // namespace Headless
