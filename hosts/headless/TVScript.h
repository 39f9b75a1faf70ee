#pragma once
// The headless host's TV lines: a script's "tv P" shows page P (0 to 10) of the front end's TV, or
// switches it off with -1; "language L" makes English (0), French (1) or German (2) current; "deposit
// N" puts N coins into the shop's balance; "buy" buys the highlighted TV row as a confirm would, with
// its particles. While a page is shown every drawn TV line is watched: a line that holds the
// translator's missing-text marks ("LOC:", "ERROR") logs one line "TV: a drawn line misses its text"
// (a --fail-on text catches it). GL thread only.
namespace Headless
{
struct ScriptEvent_s;

// False, with a line on stderr naming the script line, when there is no front end to act on.
bool FeedTVScript(ScriptEvent_s const& event);
} // namespace Headless
