#pragma once
// The script's answer to the run's coffin question, given as a player's finger would: once the
// question is fully on screen, a touch goes down on its tick (accept) or cross (decline) in one frame
// and up in the next. An answer waits for its question; a later answer line replaces one still
// waiting. GL thread only.
namespace Headless
{
// answer 1 accepts, 2 declines; the line is the script line it came from.
void SetCoffinAnswerForScript(int answer, int scriptLine);
// Once per frame, before the frame is stepped.
void StepCoffinAnswerForScript();
} // namespace Headless
