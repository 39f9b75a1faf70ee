#pragma once
// The trace's count of the catalogue's content on screen, by the kind of object each entry kind
// makes, so that a scene of the phase system shows which entries brought their objects: the live
// enemy planes, the playfield's explosive and helicopter mines, the pirate airships that fly at the
// hero (not the scenery ones far behind), the hard bouncing, wrecking-ball, hard wrecking-ball and
// billboard balloons of the playfield, and the entries the script's "entry" lines still run.
// GL thread only.
#include <string>

namespace Headless
{
// "cat=PLANES,MINES,HELI_MINES,PIRATES,HARD_BALLOONS,WRECKING_BALLS,HARD_WRECKING_BALLS,BILLBOARDS,
// ENTRIES"; empty for another game than the real one.
std::string CatalogueTraceField();
} // namespace Headless
