#pragma once
// The headless host: launches the program and runs it for a fixed number of frames of exactly 1/60 s,
// feeding scripted touches and tilts, and reports a one-line summary with the frames the scene's
// loading took. Log lines that contain a --fail-on text make the run fail. The null backend draws by
// default; --gles2 renders on a windowless GL ES 2 context (with the engine's shader services on its
// shader cache) and --capture writes chosen frames as PNG files.
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "hosts/headless/HeadlessAudio.h"

namespace Headless
{
struct Options_s
{
    std::uint64_t frames = 600;
    bool hasTimeOfDay = false;
    std::time_t timeOfDay = 0;
    std::string assets;
    std::string documents;
    std::string script;
    std::string capture;
    std::string trace; // the --trace file; empty: none
    std::vector<std::string> failOn;
    bool gles2 = false;
    // --surface-divisor: with --gles2, the surface holds 1/N of the screen's pixels in each direction.
    std::uint64_t surfaceDivisor = 1;
    bool verbose = false; // print the loading progress lines too
    bool help = false;    // --help: print the options and run nothing
    bool demo = false;    // the demo game object instead of the test game object
    // Every N frames (0: never) both save files are written: a round number in the game data and the
    // options with ControlStyle = round % 3 (the kill-and-restart test).
    std::uint64_t saveEvery = 0;
    // Frames (counted from 1) that --capture writes; empty with captureEvery 0 means the last frame.
    std::vector<std::uint64_t> captureFrames;
    std::uint64_t captureEvery = 0; // every Nth frame when not 0
    AudioOptions_s audio;           // --audio, --audio-wav
};

// "1,60,600" (frame numbers) or "every:N"; false for anything else.
bool ParseCaptureFrames(std::string const& text, Options_s& out);
// Whether frame (counted from 1) of a run of lastFrame frames is to be captured.
bool IsCaptureFrame(Options_s const& options, std::uint64_t frame, std::uint64_t lastFrame);
// The PNG path of a captured frame: DIR/frame_000060.png.
std::string CaptureFramePath(std::string const& folder, std::uint64_t frame);

// The hazards a script's "hazard NAME" line places, by their names in the script. The pickups
// (Coin onwards) are made at a view point "X Y" that follows the name, as their spawners will.
struct ScriptHazard
{
    enum Enum
    {
        Mine,    // "mine": an explosive mine that can hurt the hero
        Missile, // "missile": a homing missile
        Biplane, // "biplane": an enemy biplane that flies at the hero firing, then turns away
        Boss,    // "boss": the boss zeppelin with its hatch open
        Coin,    // "coin X Y": a coin as a coin formation spawns it
        Bullion, // "bullion X Y": a gold bar as the bullion entry spawns it
        Plans,   // "plans X Y": a sheet of plans as the plans entry spawns it
        PlansAt, // "plans-at X Y": a sheet spawned below X and snapped to the point, as after a craft's fall
        Bundle,  // "bundle X Y [DELAY]": the bundle of secured plans (delay 0 to 10 s, default 0)
        Crate,   // "crate X Y": a supply crate rising at the fall speed of the moment
        // ---- the biplanes' other passes ----
        BiplaneRam,  // "biplane-ram": a biplane flying straight through the hero
        BiplaneLove, // "biplane-love": a biplane charmed on its pass as the love blast does
        // Mine formations, "mines Y COUNT [SHIFT]" and "heli-mines Y COUNT [SHIFT]": COUNT (1 to 48)
        // mines as the formation spawner makes them, eight columns across the view SHIFT view pixels
        // to the right (0 to 102, default 0), the top row at view y Y.
        Mines,
        HeliMines,
        // "balloon KIND X Y": a foreground barrage balloon of kind 0 to 15 (the phase system's kinds;
        // the coffin comes from the run's end) drifting up with the scenery from the view point, at
        // its spawner's scale, with its sounds.
        Balloon,
        // ---- the boss craft, each on a command list of the host's own (BossScript.h) ----
        Zeppelin, // "zeppelin": the boss zeppelin rising past the hero, its first engine's body on his line
        ZeppelinProps, // "zeppelin-props": the same with its first propeller on his line
        Gunship,       // "gunship": the gunship that takes his plans and lets him in
        GunshipPal,    // "gunship-pal": the gunship that opens its pal window and waits
        Pirate,        // "pirate": a pirate balloon rising with its body on his line
        PirateProps,   // "pirate-props": the same with its first propeller on his line
        // ---- the payload hazards, flown at him on test command lists ----
        BomberBombs,       // "bomber": crosses above him and drops both bombs on his line
        BomberSidewinders, // "bomber-sidewinders": crosses below him and fires six rockets up in pairs
        Flak,              // "flak": a flak marker tracking him
        PalBomb,           // "pal-bomb": a released pal bomb falling from just below him
        Count,
    };
    static char const* const m_names[Count];
    static bool IsPickup(int hazard) { return hazard >= Coin && hazard <= Crate; }
    static bool IsMineFormation(int hazard) { return hazard == Mines || hazard == HeliMines; }
};

struct ScriptEvent_s
{
    struct Kind
    {
        enum Enum
        {
            TouchBegan,
            TouchMoved,
            TouchEnded,
            TouchCancelled,
            Tilt,
            Weather, // values: the weather type and the blend seconds, handed to the weather handler
            Coins,   // values: the coins the real game's current run holds from now (0..2147483647)
            Stick,   // values: 1 the real game's on-screen stick option on (UseVirtualJoystick), 0 off
            Energy,  // values: the change to the real game's hero's energy (-1000..1000), as a blow or a cure
            Pal,     // values: the pal kind (0..8) freed at a cage beside the real game's falling hero
            Hazard,  // values: the hazard (ScriptHazard); for a pickup its view point x, y and a bundle's
                     // delay
            Tv,      // values: the front end's TV page (0..10), or -1 to switch it off
            Language, // values: 0 English, 1 French, 2 German
            Deposit,  // values: coins put into the shop's balance (1..2147483647)
            Buy,      // the highlighted TV row bought
            Coffin,   // values: the answer to the run's coffin question, 1 accept, 2 decline
            Menu,     // values: the menu button a finger presses once it is on screen (MenuButtonIndex)
            Entry,    // name: the catalogue entry run at once beside the phases (EntryScript.h)
            Phase,    // name: the phase loaded through the phase manager, or "-" to unload it

        };
    };
    std::uint64_t frame = 0; // fed before this frame (counted from 0) is stepped
    Kind::Enum kind = Kind::TouchBegan;
    int touchId = 0;
    double values[4] = {0.0, 0.0, 0.0, 0.0}; // x, y (touches, view pixels) or x, y, z (tilt, g)
    int line = 0;                            // the script line it came from (counted from 1)
    std::string name;                        // an entry or phase line's name
};

// False with a message for an unknown option or a bad value. Counts are digits only and must fit.
bool ParseOptions(int argc, char** argv, Options_s& out, std::string& error);
// Every option with one line of meaning, for --help and after a bad argument.
char const* Usage();
// Lines "<frame> touch-began|touch-moved|touch-ended|touch-cancelled <id> <x> <y>" and
// "<frame> tilt <x> <y> <z>", "<frame> weather <type> <blend seconds>", "<frame> coins <n>",
// "<frame> energy <change>", "<frame> stick 0|1", "<frame> pal <kind 0..8>",
// "<frame> hazard mine|missile|biplane|boss|biplane-ram|biplane-love",
// "<frame> hazard coin|bullion|plans|plans-at|crate <x> <y>", "<frame> hazard bundle <x> <y> [<delay>]",
// "<frame> tv <page 0..10 or -1>", "<frame> language 0|1|2", "<frame> deposit <n>", "<frame> buy",
// "<frame> entry <name>", "<frame> phase <name or ->";
// blank lines and lines starting with '#' are skipped. The events come back sorted by frame, file order
// within a frame. False with a message naming the first bad line.
bool ParseScript(std::string const& text, std::vector<ScriptEvent_s>& out, std::string& error);

// The game-data key that --save-every writes its round number to (through the latest-writer accessor).
constexpr char const* kSaveRoundKey = "headless.saveRound";
// What a script's weather line calls (the host's game installs it; without one the line does nothing).
void SetWeatherHandler(void (*handler)(int type, float blendSeconds));

// SIGINT and SIGTERM stop the run at the next frame, through the normal end (the last commit, the
// options' exit save, the summary); a second one ends the program at once. StopSignal is the signal
// that stopped the run, 0 while none came.
void InstallStopSignals();
int StopSignal();

// Frame size of the headless view, in pixels.
constexpr float kFrameWidth = 720.0f;
constexpr float kFrameHeight = 1280.0f;

// Starts the program with the frame size; false when its launch failed.
using Launch = std::function<bool(int width, int height)>;

// Sets up the stage (backend, files, clock), launches and steps the frames. Once the live layer's
// loading screen has finished, the host waits (at most 5 s) for the loading thread to report
// before the next frame, so the hand-off frame does not depend on thread timing. 0 on success, 1 when
// a --fail-on text was logged, the launch failed, the GL ES 2 context could not be made, a --capture
// wrote nothing or missed a frame, or the --trace file could not be written; 2 for bad input (a script
// that is not a readable file or has a bad line, a trace file that cannot be made).
int Run(Options_s const& options, Launch const& launch);
} // namespace Headless
