#pragma once
// The engine layer's log function. Lines name their area ("FILE ACCESS: %s\n"); a shipping build
// prints nothing. Output goes to the stage's log sink (tests install one to read it).

void DebugPrintf(char const* format, ...) __attribute__((format(printf, 1, 2)));
// A progress or state line (a screen entered, a loading step): the hosts show it only with --verbose.
void DebugPrintfVerbose(char const* format, ...) __attribute__((format(printf, 1, 2)));
