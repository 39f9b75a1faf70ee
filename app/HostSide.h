#pragma once
// The host side of the program: what the desktop, headless and phone hosts call. The renderer
// initialisation starts the program on the first call and only restores GL resources on later calls
// (the context was re-created). The host's audio-pause toggle may come from any thread: it runs at once
// under the audio core's mix lock. The game object comes from a factory that the program (or a test
// host) installs before the first renderer initialisation.
#include <functional>
#include <string>

namespace Engine
{
class SpecificGame_i;
}

namespace App
{
// Makes the one game object; it lives until the process ends. Installed once, before start.
using GameFactory = std::function<Engine::SpecificGame_i*()>;
void SetGameFactory(GameFactory factory);
// Null when none was installed.
Engine::SpecificGame_i* CreateGame();

// GL thread. First call: frame size (width, height), the application object, launch. Later calls:
// primitives, GL state cache, default shaders and every texture reloaded, "event_come_to_foreground"
// posted, GL defaults restored; nothing of the engine layer or the game runs. True while the program
// runs (launched now or before); false when its launch failed.
bool InitialiseRenderer(int width, int height);

// Any thread, at once: the audio-pause toggle. No effect before the audio core is up. Pausing raises
// bus 1's pause count once; resuming lowers it until bus 1 is no longer paused, so it also clears
// pauses the game placed there. An audio tick of 1/60 s follows each change. The frame's audio tick
// and the toggle take the same lock, so a paused runner or a phone in the background pauses too.
void ToggleAudioPause();
// The toggle state (true = paused by the host).
bool IsAudioPauseOn();

// The player's game data (the game-services map, "GameData.xml") in the documents folder. The host
// opens it before the launch and closes it at exit, after one last commit; false (logged) when it was
// already open on another folder.
bool OpenGameData(std::string const& documents);
// The launch's open: the game data in the engine's documents folder, unless the host opened it on a
// folder of its own already. A phone host opens none itself.
bool OpenDocumentsGameData();
void CloseGameData();

// A phone host, before the launch: the documents folder is the application's files folder, which
// the host activity's static getFilesFolder() gives. False (logged) when the host gives none: the
// documents folder then stays as it was.
bool UseHostFilesFolder();
// GL thread, after every frame: new outside data the game was told of is applied (between frames,
// never during one), then the frame's writes go out as one commit. Going to the background commits at
// once (the application object's handler).
void EndFrame();
} // namespace App
