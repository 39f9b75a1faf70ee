#pragma once
// The headless host's boss craft: a script's "hazard zeppelin|zeppelin-props|gunship|gunship-pal|
// pirate|pirate-props" makes a craft as its phase entry spawns it (the boss zeppelin of scale 5, the
// gunship of scale 4 on "PlayLayer", a pirate balloon of scale 4 from below the bottom edge) and
// drives it on a command list of the host's own, calling the craft's operations as the boss scripts
// will (engine turns and slides, the hatch, engine failure; fire order, gun angle, the lid, the pal
// window), placed from where the hero is in each frame. The trace's "craft=" field holds the live
// craft and what they did. GL thread only.
#include <string>

namespace Gravlin::Entity
{
class EntityGravlin_c;
}

namespace Headless
{
// False for a hazard that is not a boss craft (nothing is made then).
bool PlaceBossCraftForScript(int hazard, Gravlin::Entity::EntityGravlin_c& hero, int scriptLine);
// Gives the least boss of the "boss" line a script that holds it where it was put.
void HoldBossInPlace(Gravlin::Entity::EntityGravlin_c& hero);
// "craft=ZEPPELINS,GUNSHIPS,PIRATES,PHASE,STALLED,BOUNCES,DEATHS,SECURED": the live boss zeppelins,
// gunships and pirate balloons, the first gunship's fight phase (- without one), the first
// zeppelin's engines stalled now, the run's bounces, its deaths by the zeppelin and the pirates, and the
// plans it secured; empty for another game.
std::string CraftTraceField();
} // namespace Headless
