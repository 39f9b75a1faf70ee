#pragma once
// The script's finger on the game's menu buttons: the pause button, the pause menu's home and retry,
// the game-over screen's retry and home, and the skip-hints question's tick and cross. Like a
// player's, the finger waits until the button's group is fully on screen, then goes down on the
// button in one frame and up in the next. A press waits for its button; a later press line replaces
// one still waiting. GL thread only.
#include <iterator>
#include <string>

namespace Headless
{
// The names a "menu" script line takes, in the order of their index.
inline constexpr char const* kMenuButtonNames[] = {
    "pause",         "pause-home",      "pause-retry",      "gameover-retry",
    "gameover-home", "skip-hints-tick", "skip-hints-cross",
};
// The index of a button's name, -1 for a name that is none.
inline int MenuButtonIndex(std::string const& name)
{
    for (int i = 0; i < static_cast<int>(std::size(kMenuButtonNames)); ++i)
    {
        if (name == kMenuButtonNames[i])
        {
            return i;
        }
    }
    return -1;
}
// Presses the button of that index; the line is the script line it came from.
void SetMenuPressForScript(int button, int scriptLine);
// Once per frame, before the frame is stepped.
void StepMenuPressForScript();
} // namespace Headless
