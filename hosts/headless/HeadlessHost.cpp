// The headless host: option and script parsing, the log watch for --fail-on texts, and the frame loop
// on the null backend or a windowless GL ES 2 context (scripted input first, then one runner frame of
// exactly 1/60 s, then the frame's PNG when it is one to capture, then the loading watch).
#include "hosts/headless/HeadlessHost.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <sstream>
#include <string_view>
#include <thread>

#include "app/Gles2ShaderServices.h"
#include "app/HostSide.h"
#include "hosts/common/HostSupport.h"
#include "hosts/headless/BossScript.h"
#include "hosts/headless/FrameCpuTimes.h"
#include "hosts/headless/CoffinScript.h"
#include "hosts/headless/EntryScript.h"
#include "hosts/headless/MenuScript.h"
#include "hosts/headless/FrameTrace.h"
#include "hosts/headless/EntryTrace.h"
#include "hosts/headless/BomberScript.h"
#include "hosts/headless/PalScript.h"
#include "hosts/headless/TVScript.h"
#include "hosts/headless/CatalogueTrace.h"
#include "engine/main/Game.h"
#include "engine/main/GameInterface.h"
#include "engine/scene/drawing/ShaderServices.h"
#include "game/core/GravlinGame.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/core/Clouds.h"
#include "game/phases/PhaseTrace.h"
#include "platform/gameservices/SyncClient.h"
#include "platform/stage/Accelerometer.h"
#include "platform/stage/Clock.h"
#include "platform/stage/FileUtils.h"
#include "platform/stage/Log.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/TextureCache.h"
#include "platform/stage/TouchDispatcher.h"
#include "platform/stage/View.h"
#include "platform/stage/gles2/EglSurfaceless.h"
#include "platform/stage/gles2/FrameCapture.h"
#include "platform/stage/gles2/Gles2Backend.h"
#include "platform/stage/null/NullBackend.h"

namespace Headless
{
namespace
{
// The one step length of the run: it goes to DrawFrame and StepEntriesForScript and gives the tilt
// samples their time. No wall clock enters it, so a slow machine gets the same steps as a fast
// one.
constexpr float kFrameTime = 1.0f / 60.0f;
// The loading thread decodes some 40 textures and caches every sheet and shape behind the logo screen:
// a second or two alone, much longer on a machine busy with other work. The run waits for it as a
// phone's frames would, so the hand-off frame never depends on the machine; only a thread that never
// reports stops the run.
constexpr auto kLoadedWaitLimit = std::chrono::minutes(5);

// After a frame: when the live layer still loads but its game's loading screen has finished, waits
// until the loading thread has set the loaded flag. The wait holds the GL thread, so it hands over
// the textures the loader has finished meanwhile, as a frame would: the loading thread waits for them
// before it reports. False, with a log line, when the thread has not reported within the limit.
bool WaitForLoadingThread()
{
    // The wait begins only when all the conditions hold together. While the loading screen is
    // still running the function returns true at once, so frames keep being drawn; with no live
    // layer, no game or a flag already set there is nothing to wait for.
    Engine::Game_c* live = Engine::Game_c::GetCurrentScene();
    Engine::SpecificGame_i* game = Engine::Game_c::m_specificGame;
    if (live == nullptr || game == nullptr || !live->m_loading ||
        live->m_loaded.load(std::memory_order_acquire) || !game->LoadingScreenHasFinished())
    {
        return true;
    }
    // The steady clock is used because the limit is real elapsed time: it is unaffected by changes
    // to the system time.
    auto const until = std::chrono::steady_clock::now() + kLoadedWaitLimit;
    while (!live->m_loaded.load(std::memory_order_acquire))
    {
        if (std::chrono::steady_clock::now() > until)
        {
            Stage::Log("headless: the loading thread did not report within 5 minutes; the run stops\n");
            return false;
        }
        Stage::TextureCache::Instance().DispatchCompleted();
        // The short sleep leaves the processor to the loading thread between polls. The flag is
        // tested again before the deadline, so a load that finishes during the last sleep still
        // counts as success.
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}

// Whether the live layer has not yet been initialised (its loading is still under way).
bool IsLoading()
{
    // This reads m_initialised, not the m_loaded flag WaitForLoadingThread waits for, so a layer
    // whose thread has reported still counts as loading until it is initialised. Without a live
    // layer the answer is false.
    Engine::Game_c* live = Engine::Game_c::GetCurrentScene();
    return live != nullptr && !live->m_initialised;
}

bool ParseUnsigned(char const* text, std::uint64_t& out)
{
    return Host::ParseWholeNumber(text, out);
}

// Whole seconds, optionally negative: "-" and digits only, within 64 bits.
bool ParseInteger(char const* text, long long& out)
{
    // A null text is neither negative nor advanced by one: it goes to ParseWholeNumber as it came.
    // The sign is stripped here because the magnitude is parsed as an unsigned number.
    bool const negative = text != nullptr && *text == '-';
    std::uint64_t magnitude = 0;
    if (!Host::ParseWholeNumber(negative ? text + 1 : text, magnitude))
    {
        return false;
    }
    constexpr std::uint64_t kLargest = static_cast<std::uint64_t>(std::numeric_limits<long long>::max());
    // The negative side reaches one further than the positive one: 9223372036854775808 is refused
    // on its own but accepted after a minus, where it is the smallest long long.
    if (magnitude > kLargest + (negative ? 1u : 0u))
    {
        return false;
    }
    // The negation is done in unsigned arithmetic, where wrapping is defined. A magnitude of 5
    // becomes 2^64 - 5, which converts to -5; 2^63 maps to itself and converts to the smallest
    // value, which negating a long long could not produce without overflow.
    out = negative ? static_cast<long long>(~magnitude + 1) : static_cast<long long>(magnitude);
    return true;
}

// Watches every log line: counts them, remembers which contain a --fail-on text, and prints them.
class LogWatch
{
public:
    explicit LogWatch(std::vector<std::string> patterns) : m_patterns(std::move(patterns))
    {
        // The sink holds this object's address, so the object must stay where it is while
        // installed; that is why copying is deleted. The former sink is kept both to pass lines on
        // to and to be put back by the destructor, so nested sinks must be removed in reverse
        // order.
        m_previous = Stage::SetLogSink([this](std::string_view line) { OnLine(line); });
    }
    ~LogWatch() { Stage::SetLogSink(m_previous); }
    LogWatch(LogWatch const&) = delete;
    LogWatch& operator=(LogWatch const&) = delete;

    std::size_t Lines() const
    {
        // The counters are read under the same lock OnLine writes them with, as lines may be
        // logged from a thread other than the one asking.
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }
    std::size_t Matches() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_matches;
    }

private:
    void OnLine(std::string_view line)
    {
        {
            // The lock covers the counting and the match message only, and its scope ends before
            // the line is passed on. The mutex is not recursive, so a former sink that logged a
            // line of its own while it was held would lock up.
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_lines;
            for (std::string const& pattern : m_patterns)
            {
                if (line.find(pattern) != std::string_view::npos)
                {
                    ++m_matches;
                    std::fprintf(stderr, "headless: log line matches --fail-on \"%s\"\n", pattern.c_str());
                    // A line counts once however many texts it contains: with the texts "error"
                    // and "load", the line "load error" adds 1 to the matches, and only the first
                    // text in option order is reported.
                    break;
                }
            }
        }
        if (m_previous)
        {
            // Each line is handed on after the search, so a --fail-on text is found even in a line
            // the former sink chooses not to print.
            m_previous(line);
        }
        else
        {
            // A string_view need not end in a null character, so the length is passed explicitly
            // instead of printing it as a C string.
            std::fwrite(line.data(), 1, line.size(), stderr);
        }
    }

    mutable std::mutex m_mutex;
    std::vector<std::string> m_patterns;
    Stage::LogSink m_previous;
    std::size_t m_lines = 0;
    std::size_t m_matches = 0;
};

// One round of --save-every: the round in the game data and, with the real game, its options. The
// "saved" line comes after the frame's commit, so a reader of the log knows what is on disk.
void WriteSaveRound(std::uint64_t round)
{
    Stage::Log("headless: save round %llu\n", static_cast<unsigned long long>(round));
    // The mask keeps the round within the non-negative 32-bit range: round 2147483647 is stored as
    // it is, and round 2147483648 is stored as 0.
    GameServices::SyncClient::GetGameData()
        ->GetLatestNumber(kSaveRoundKey)
        ->Set(static_cast<std::int32_t>(round & 0x7fffffff));
    auto* game = dynamic_cast<Gravlin::GravlinGame_c*>(Engine::Game_c::m_specificGame);
    if (game != nullptr)
    {
        // The style cycles with the round: rounds 1, 2, 3 and 4 save 1, 2, 0 and 1. Two rounds in
        // a row therefore never write the same value, and the saved options can be told apart.
        game->m_options.m_data.ControlStyle = static_cast<int>(round % 3);
        game->m_options.Save();
    }
}

// Null until SetWeatherHandler is called. A weather line met while it is null does nothing and is
// still not counted as refused.
void (*s_weatherHandler)(int, float) = nullptr;

// The tilt line's sample, stamped with the frame it is fed before.
void FeedTilt(ScriptEvent_s const& tilt, std::uint64_t frame)
{
    // The time comes from the frame number, not a clock: frame 60 is stamped at about 1 second.
    // Samples fed frame after frame are thus evenly spaced, however long the frames really took.
    Stage::Accelerometer::Instance().Accelerate(tilt.values[0], tilt.values[1], tilt.values[2],
                                                static_cast<double>(frame) * kFrameTime);
}

// False when the event was refused (a pal, hazard, entry or phase line without a falling hero, or a
// name no catalogue entry or phase has); the line says why.
bool Feed(ScriptEvent_s const& event)
{
    using Kind = ScriptEvent_s::Kind;
    // Built for every kind of event, but only the touch cases use it; elsewhere the same values
    // mean a count, a switch, an angle-free sample or a kind number. The span points at this
    // local, so it is valid only during the call.
    Stage::TouchPoint const point{event.touchId, static_cast<float>(event.values[0]),
                                  static_cast<float>(event.values[1])};
    std::span<Stage::TouchPoint const> const points(&point, 1);
    Stage::TouchDispatcher& touches = Stage::TouchDispatcher::Instance();
    // Cases that break count as carried out, even when the real game or its hero is absent and
    // nothing changed. Cases that return hand back the called function's own verdict; a false one
    // is counted by RunFrames and turns the exit code into 2.
    switch (event.kind)
    {
    case Kind::TouchBegan:
        touches.TouchesBegan(points);
        break;
    case Kind::TouchMoved:
        touches.TouchesMoved(points);
        break;
    case Kind::TouchEnded:
        touches.TouchesEnded(points);
        break;
    case Kind::TouchCancelled:
        touches.TouchesCancelled(points);
        break;
    case Kind::Tilt:
        FeedTilt(event, event.frame);
        break;
    case Kind::Weather:
        if (s_weatherHandler != nullptr)
        {
            s_weatherHandler(static_cast<int>(event.values[0]), static_cast<float>(event.values[1]));
        }
        break;
    case Kind::Coins:
        if (auto* game = dynamic_cast<Gravlin::GravlinGame_c*>(Engine::Game_c::m_specificGame))
        {
            // The value replaces the coin count; it is not added to it.
            game->m_coins = static_cast<std::int32_t>(event.values[0]);
        }
        break;
    case Kind::Stick:
        // The option as the options menu sets it: the hero's pad follows in his next movement step.
        if (auto* game = dynamic_cast<Gravlin::GravlinGame_c*>(Engine::Game_c::m_specificGame))
        {
            game->m_options.m_data.UseVirtualJoystick = event.values[0] != 0.0;
        }
        break;
    case Kind::Energy:
        // Through the hero's own energy change, as a blow would: at 0 he dies and the run ends.
        if (auto* game = dynamic_cast<Gravlin::GravlinGame_c*>(Engine::Game_c::m_specificGame))
        {
            if (Gravlin::Entity::EntityGravlin_c* hero = game->GetGravlin())
            {
                hero->ModifyEnergy(static_cast<float>(event.values[0]));
            }
        }
        break;
    case Kind::Pal:
        return FreePalForScript(static_cast<int>(event.values[0]), event.line);
    case Kind::Hazard:
        return PlaceHazardForScript(event);
    case Kind::Tv:
    case Kind::Language:
    case Kind::Deposit:
    case Kind::Buy:
        return FeedTVScript(event);
    case Kind::Coffin:
        // This only hands over the answer. RunFrames calls StepCoffinAnswerForScript in every
        // frame after the events are fed, and the menu press below works with
        // StepMenuPressForScript in the same way.
        SetCoffinAnswerForScript(static_cast<int>(event.values[0]), event.line);
        break;
    case Kind::Menu:
        SetMenuPressForScript(static_cast<int>(event.values[0]), event.line);
        break;
    case Kind::Entry:
        return RunEntryForScript(event.name, event.line);
    case Kind::Phase:
        return LoadPhaseForScript(event.name, event.line);
    }
    return true;
}

// "hero=X,Y" with the real game's hero (world position), "hero=-" without one; empty for another game.
std::string HeroTraceField()
{
    // The cast yields null both for no game at all and for another kind of game, so the callers
    // need not tell the two apart.
    auto* game = dynamic_cast<Gravlin::GravlinGame_c*>(Engine::Game_c::m_specificGame);
    if (game == nullptr)
    {
        return std::string();
    }
    Gravlin::Entity::EntityGravlin_c const* const hero = game->GetGravlin();
    if (hero == nullptr)
    {
        return "hero=-";
    }
    char text[64];
    b2Vec2 const p = hero->GetPosition();
    // Nine significant digits are enough to tell any two 32-bit floats apart, so equal text means
    // equal positions. The longest number, such as -1.23456789e-38, takes 15 characters, so the
    // whole field needs at most 36 and fits the buffer.
    std::snprintf(text, sizeof text, "hero=%.9g,%.9g", static_cast<double>(p.x), static_cast<double>(p.y));
    return text;
}

// The real game's fields of a trace line: the run, the mines, the frame's phase events, the sky's
// weather, the pals, the hero, then the catalogue's content on screen, the entry scenes' objects
// and fighters, the craft and the hits, the payload's counts (readers find each field by its name,
// the hero's ending at a space or the line's end).
std::string GameTraceFields()
{
    std::string const pals = PalTraceField();
    std::string const hero = HeroTraceField();
    // An empty pal field cuts the line short: only the hero field is returned, which is itself
    // empty when the real game is not running. The other fields are then not asked for.
    if (pals.empty())
    {
        return hero;
    }
    std::string phases = Gravlin::PhaseTrace::Take();
    auto const* game = dynamic_cast<Gravlin::GravlinGame_c*>(Engine::Game_c::m_specificGame);
    // A missing cloud manager gives "-" and not an empty text, as an empty phase list does below.
    // Every named field thus has a visible value, and readers that split the line at spaces stay
    // in step.
    std::string const sky = game != nullptr && game->m_cloudManager != nullptr
                                ? std::to_string(static_cast<int>(game->m_cloudManager->GetWeather()))
                                : std::string("-");
    return RunTraceField() + " " + MineTraceField() + " " + BalloonTraceField() + " " + CraftTraceField() +
           " " + BomberTraceField() + " phases=" + (phases.empty() ? "-" : phases) + " sky=" + sky + " " +
           pals + " " + hero + " " + CatalogueTraceField() + " " + EntryObjectsTraceField() + " " +
           FlightTraceField() + " " + AirTraceFields() + " " + PayloadTraceField();
}
} // namespace

void SetWeatherHandler(void (*handler)(int type, float blendSeconds))
{
    // One plain pointer is kept, so a later call replaces the earlier handler and null removes it.
    // Feed calls it from the frame loop, before the frame is drawn.
    s_weatherHandler = handler;
}

namespace
{
// This is the type a signal handler may portably write while the program reads it. Zero stands for
// no signal, which works because SIGINT and SIGTERM are not zero.
volatile std::sig_atomic_t s_stopSignal = 0;

extern "C" void OnStopSignal(int signal)
{
    // Storing the number is all that is done here, because logging or closing files is not allowed
    // inside a handler. RunFrames polls the value, leaves its loop and does the closing itself.
    s_stopSignal = signal;
}
} // namespace

void InstallStopSignals()
{
    struct sigaction action = {};
    action.sa_handler = &OnStopSignal;
    action.sa_flags = SA_RESETHAND; // the second one takes the default way: the program ends at once
    sigemptyset(&action.sa_mask);
    // The reset to the default way is kept for each signal separately: a SIGTERM after a first
    // SIGINT is still caught, and its number replaces the earlier one.
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int StopSignal()
{
    return static_cast<int>(s_stopSignal);
}

// Options are written to out as they are read, so after a false return it may be partly filled. A
// repeated option overwrites its earlier value, except --fail-on, which collects. --help does not
// end the parsing: a bad option after it is still an error.
bool ParseOptions(int argc, char** argv, Options_s& out, std::string& error)
{
    for (int i = 1; i < argc; ++i)
    {
        std::string const option = argv[i];
        if (option == "--gles2")
        {
            out.gles2 = true;
            continue;
        }
        if (option == "--demo")
        {
            out.demo = true;
            continue;
        }
        if (option == "--verbose")
        {
            out.verbose = true;
            continue;
        }
        if (option == "--help" || option == "-h")
        {
            out.help = true;
            continue;
        }
        // The names are checked before a value is fetched, so a mistyped last option is reported
        // as unknown and not as lacking a value. A new option with a value needs an entry here and
        // a branch below; with the entry alone it falls through to the final error.
        static constexpr std::string_view kValueOptions[] = {
            "--frames", "--save-every", "--time-of-day",    "--assets",         "--documents",
            "--script", "--capture",    "--capture-frames", "--trace",          "--fail-on",
            "--audio",  "--audio-wav",  "--capture-audio",  "--surface-divisor"};
        if (std::find(std::begin(kValueOptions), std::end(kValueOptions), option) == std::end(kValueOptions))
        {
            error = "unknown option " + option;
            return false;
        }
        // The next argument is taken whatever it looks like. This lets --time-of-day accept -5,
        // and it also means that "--frames --demo" fails because "--demo" is not a number.
        char const* value = (i + 1 < argc) ? argv[i + 1] : nullptr;
        if (value == nullptr)
        {
            error = "option " + option + " needs a value";
            return false;
        }
        ++i;
        if (option == "--frames")
        {
            if (!ParseUnsigned(value, out.frames))
            {
                error = std::string("--frames needs a whole number, not \"") + value + "\"";
                return false;
            }
        }
        else if (option == "--save-every")
        {
            if (!ParseUnsigned(value, out.saveEvery))
            {
                error = std::string("--save-every needs a whole number, not \"") + value + "\"";
                return false;
            }
        }
        else if (option == "--surface-divisor")
        {
            // The range check keeps zero out of the divisions in RunFrames and lets the value fit
            // the int it is converted to there.
            if (!ParseUnsigned(value, out.surfaceDivisor) || out.surfaceDivisor < 1 || out.surfaceDivisor > 4)
            {
                error =
                    std::string("--surface-divisor needs a whole number from 1 to 4, not \"") + value + "\"";
                return false;
            }
        }
        else if (option == "--time-of-day")
        {
            long long seconds = 0;
            if (!ParseInteger(value, seconds))
            {
                error = std::string("--time-of-day needs whole seconds, not \"") + value + "\"";
                return false;
            }
            // A separate flag is needed because every number, 0 and negatives included, is a valid
            // time.
            out.hasTimeOfDay = true;
            out.timeOfDay = static_cast<std::time_t>(seconds);
        }
        else if (option == "--assets")
        {
            out.assets = value;
        }
        else if (option == "--documents")
        {
            out.documents = value;
        }
        else if (option == "--script")
        {
            out.script = value;
        }
        else if (option == "--capture")
        {
            out.capture = value;
        }
        else if (option == "--trace")
        {
            out.trace = value;
        }
        else if (option == "--capture-frames")
        {
            if (!ParseCaptureFrames(value, out))
            {
                error =
                    std::string("--capture-frames needs \"1,60,600\" or \"every:N\", not \"") + value + "\"";
                return false;
            }
        }
        else if (option == "--fail-on")
        {
            // An empty text is found in every line, so it would make each run that logs anything
            // fail.
            if (*value == '\0')
            {
                error = "--fail-on needs a non-empty text";
                return false;
            }
            out.failOn.emplace_back(value);
        }
        else if (ParseAudioOption(option, value, out.audio, error))
        {
            if (!error.empty())
            {
                return false;
            }
        }
        else
        {
            error = "unknown option " + option;
            return false;
        }
    }
    // Options that must agree are compared only now, so their order on the command line does not
    // matter.
    return CheckAudioOptions(out.audio, error);
}

// This text is kept by hand: defaults and limits such as 1 to 4 repeat what the parser and the
// option structure hold, and must be changed together with them.
char const* Usage()
{
    return "usage: gravlin-headless [OPTION]...\n"
           "Runs the program without a window in frames of 1/60 s and prints a summary line.\n"
           "  --frames N          frames to run (default 600)\n"
           "  --time-of-day T     fix the clock at T seconds since 1970 (it seeds the random numbers)\n"
           "  --assets DIR        the asset pack (default: found beside the program or installed)\n"
           "  --documents DIR     the folder the program writes its files to\n"
           "  --script FILE       touches, tilts, weather changes, coins, the hero's energy changes and\n"
           "                      the on-screen stick option to feed, one a line (see the README);\n"
           "                      \"N pal K\" frees a pal of kind K (0..8) beside the falling hero at\n"
           "                      frame N; \"N hazard NAME\" places a mine, missile, biplane or boss\n"
           "                      (its hatch open) 1600 world pixels below the falling hero before\n"
           "                      frame N; biplane-ram and biplane-love are a biplane's other\n"
           "                      passes at him; \"N hazard coin|bullion|plans|plans-at|crate X Y\"\n"
           "                      and \"N hazard bundle X Y [DELAY]\" make that pickup at view point\n"
           "                      X Y as its spawner will; \"N hazard mines|heli-mines Y COUNT [SHIFT]\" a\n"
           "                      formation of COUNT mines, eight columns, top row at view y Y;\n"
           "                      \"N hazard balloon KIND X Y\" a barrage balloon of kind 0..15 rising\n"
           "                      from view point X Y;\n"
           "                      \"N hazard zeppelin|zeppelin-props|gunship|gunship-pal|pirate|\n"
           "                      pirate-props\" a boss craft flown at him on a script of its own;\n"
           "                      \"N hazard bomber|bomber-sidewinders|flak|pal-bomb\" fly those at him\n"
           "                      (any hazard line without a falling hero is\n"
           "                      refused: exit 2); \"N coffin accept|decline\" touches the coffin\n"
           "                      question's tick or cross once it is on screen; \"N entry NAME\"\n"
           "                      runs the phase entry of that name at once beside the phases;\n"
           "                      \"N phase NAME\" loads that phase, \"N phase -\" unloads it\n"
           "  --demo              run the demo game instead of the game\n"
           "  --gles2             draw with GL ES 2 on a windowless context (default: null backend)\n"
           "  --surface-divisor N with --gles2: draw into a surface of 1/N the screen's pixels in each\n"
           "                      direction (1 to 4; default 1), as a phone's fixed-size surface that\n"
           "                      the display stretches: the game and the trace are the same\n"
           "  --capture DIR       with --gles2: write frames as DIR/frame_NNNNNN.png\n"
           "  --capture-frames L  frames to capture: 1,60,600 or every:N (default: the last one)\n"
           "  --trace FILE        write a line per frame: draw hash, random draws, counts (and the real\n"
           "                      game's run counters, hero position and its pals' positions)\n"
           "  --fail-on TEXT      exit 1 when a log line contains TEXT (may repeat)\n"
           "  --save-every N      write both save files every N frames (the kill test)\n"
           "  --audio DEV         loopback (default: the mix rendered after every frame) or none\n"
           "  --audio-wav FILE    with the loopback device: write the whole mix as a 16-bit mono WAV\n"
           "  --capture-audio FILE  with the loopback device: write the whole mix, in step with the\n"
           "                      frames, as a 16-bit stereo WAV at 48 kHz (refused with --audio none)\n"
           "  --verbose           also print the loading progress lines\n"
           "  --help              print this and exit\n";
}

bool ParseCaptureFrames(std::string const& text, Options_s& out)
{
    std::string const everyPrefix = "every:";
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // "every:60" sets the interval to 60 and clears the list, since only one of the two forms may
    // be in force.
    if (text.rfind(everyPrefix, 0) == 0)
    {
        std::uint64_t every = 0;
        if (!ParseUnsigned(text.c_str() + everyPrefix.size(), every) || every == 0)
        {
            return false;
        }
        out.captureEvery = every;
        out.captureFrames.clear();
        return true;
    }
    // The list is gathered in a local and moved to out only when all of it is valid, so a refused
    // text leaves the earlier choice untouched.
    std::vector<std::uint64_t> frames;
    std::istringstream items(text);
    std::string item;
    while (std::getline(items, item, ','))
    {
        std::uint64_t frame = 0;
        // Zero is refused because captured frames are numbered from 1.
        if (!ParseUnsigned(item.c_str(), frame) || frame == 0)
        {
            return false;
        }
        frames.push_back(frame);
    }
    // getline yields no item after a final comma, so "1,60," would pass as 1 and 60 without the
    // second test. The emptiness test comes first: an empty text gives no frames, and back() must
    // not be called on it.
    if (frames.empty() || text.back() == ',')
    {
        return false;
    }
    // IsCaptureFrame uses a binary search, which needs sorted numbers: "600,1,60,1" is kept as 1,
    // 60, 600.
    std::sort(frames.begin(), frames.end());
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    out.captureFrames = std::move(frames);
    out.captureEvery = 0;
    return true;
}

// Frames count from 1 here. An interval of 60 picks 60, 120 and so on. With neither form given,
// only lastFrame matches; RunFrames passes the number of frames asked for, so a run stopped
// earlier does not reach it.
bool IsCaptureFrame(Options_s const& options, std::uint64_t frame, std::uint64_t lastFrame)
{
    if (options.captureEvery != 0)
    {
        return frame % options.captureEvery == 0;
    }
    if (options.captureFrames.empty())
    {
        return frame == lastFrame;
    }
    return std::binary_search(options.captureFrames.begin(), options.captureFrames.end(), frame);
}

std::string CaptureFramePath(std::string const& folder, std::uint64_t frame)
{
    char name[40];
    // Padding to six digits makes names sort in frame order up to 999999: frame 42 becomes
    // frame_000042.png. Larger numbers simply grow; the longest, of 20 digits, makes 30 characters
    // and still fits the buffer.
    std::snprintf(name, sizeof name, "frame_%06llu.png", static_cast<unsigned long long>(frame));
    if (folder.empty() || folder.back() == '/')
    {
        return folder + name;
    }
    return folder + "/" + name;
}

namespace
{
// The chosen backend, wrapped in the tracing backend when a trace is written.
struct Backends_s
{
    // Both pointers only observe objects inside the backend given to the SceneRunner. They must
    // not be used once that backend is replaced.
    Stage::NullBackend const* records = nullptr; // the null backend's records, when it draws
    TracingBackend const* tracer = nullptr;      // when tracing
};

Backends_s InstallBackend(std::unique_ptr<Stage::RenderBackend> backend, Stage::NullBackend const* records,
                          bool tracing)
{
    Backends_s installed;
    installed.records = records;
    if (tracing)
    {
        // The asset root is read at this moment, so RunFrames sets it from the options before it
        // installs a backend. The tracer takes over the real backend and then takes its place in
        // the variable, so one SetBackend call serves both cases.
        auto tracer =
            std::make_unique<TracingBackend>(std::move(backend), Stage::FileUtils::Instance().GetAssetRoot());
        installed.tracer = tracer.get();
        backend = std::move(tracer);
    }
    Stage::SceneRunner::Instance().SetBackend(std::move(backend));
    return installed;
}

// The stage set up, the launch and the frame loop; see Run.
int RunFrames(Options_s const& options, Launch const& launch, std::vector<ScriptEvent_s> const& events,
              FrameTraceFile& trace)
{
    // The watch is the first local, so it sees the lines of the whole setup and is destroyed last,
    // after the objects below it.
    LogWatch watch(options.failOn);
    if (options.hasTimeOfDay)
    {
        // This must come before the launch, because the boot seeds the random numbers from the
        // clock.
        Stage::Clock::SetFixedTime(options.timeOfDay);
    }
    if (!options.assets.empty())
    {
        Stage::FileUtils::Instance().SetAssetRoot(options.assets);
    }
    if (!options.documents.empty())
    {
        Stage::FileUtils::Instance().SetWritableFolder(options.documents);
        App::OpenGameData(options.documents);
    }
    if (!options.capture.empty() && !options.gles2)
    {
        // The run goes on after this message but ends with exit code 1, because a capture folder
        // was named and no frame reaches it.
        std::printf("headless: the null backend captures no frames; nothing is written to %s\n",
                    options.capture.c_str());
    }

    Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
    // The GL context outlives the backend: the backend deletes its GL objects in it.
    Stage::EglSurfaceless context;
    std::unique_ptr<App::Gles2ShaderServices_c> shaderServices;
    Backends_s backends;
    if (options.gles2)
    {
        int const divisor = static_cast<int>(options.surfaceDivisor);
        if (!context.Create(static_cast<int>(kFrameWidth) / divisor,
                            static_cast<int>(kFrameHeight) / divisor))
        {
            std::fprintf(stderr, "headless: no GL ES 2 context for --gles2\n");
            return 1;
        }
        auto backend = std::make_unique<Stage::Gles2Backend>();
        // The scale tells the backend how the surface relates to the screen: a divisor of 2 gives
        // 0.5. The launch below still gets the full frame size, so the game's own coordinates do
        // not change.
        backend->SetSurfaceScale(1.0f / static_cast<float>(divisor));
        if (!backend->Initialise())
        {
            std::fprintf(stderr, "headless: the GL ES 2 backend did not initialise\n");
            return 1;
        }
        // The shader services are built on the backend's shader cache, so they are made before the
        // backend is moved away and, at the end, removed before it is destroyed.
        shaderServices = std::make_unique<App::Gles2ShaderServices_c>(backend->Shaders());
        Engine::ShaderServices_i::Install(shaderServices.get());
        backends = InstallBackend(std::move(backend), nullptr, trace.IsOpen());
    }
    else
    {
        auto backend = std::make_unique<Stage::NullBackend>();
        Stage::NullBackend const* records = backend.get();
        backends = InstallBackend(std::move(backend), records, trace.IsOpen());
    }
    Stage::Log("headless: start frames=%llu\n", static_cast<unsigned long long>(options.frames));

    HeadlessAudio_c audio(options.audio);
    if (!audio.OpenCaptures())
    {
        return 1;
    }
    audio.Install();
    // Zero means success here, as in an exit code. A failed launch skips the frame loop, yet the
    // closing steps and the summary line still run.
    int const launched = launch(static_cast<int>(kFrameWidth), static_cast<int>(kFrameHeight)) ? 0 : 1;
    // Counted from here: the boot has seeded the generator.
    RandomDrawCounter randomDraws;
    // The index of the first event not yet fed. It only moves forward, so it also serves as the
    // number of events fed, in the trace and in the summary.
    std::size_t next = 0;
    std::uint64_t frame = 0;
    std::uint64_t loadingFrames = 0;
    std::uint64_t glDrawCalls = 0;
    std::size_t captured = 0;
    std::size_t captureFailures = 0;
    std::size_t refusedEvents = 0;
    bool loadingStuck = false;
    ScriptEvent_s const* lastTilt = nullptr; // the pose the device is held in since its tilt line
    bool const capturing = options.gles2 && !options.capture.empty();
    FrameCpuTimes_c cpuTimes(options.frames);
    if (launched == 0)
    {
        // Here frame counts finished frames from 0, while the trace, captures and save rounds use
        // frame + 1. The signal is tested only between frames, so a frame under way is completed.
        for (; frame < options.frames && StopSignal() == 0; ++frame)
        {
            bool tiltFed = false;
            // The scan stops at the first event of a later frame, so the events must be in frame
            // order. An event for frame 10 is fed before the draw that the trace and captures
            // number 11.
            for (; next < events.size() && events[next].frame <= frame; ++next)
            {
                if (events[next].kind == ScriptEvent_s::Kind::Tilt)
                {
                    // The pointer stays valid because the event list is not changed during the
                    // run. The flag keeps the repeat below from adding a second sample in a frame
                    // that had its own tilt line.
                    lastTilt = &events[next];
                    tiltFed = true;
                }
                if (!Feed(events[next]))
                {
                    ++refusedEvents;
                }
            }
            // A device's sensor reports every frame, not only when the pose changes: the tilt filters
            // and flick tests work per sample.
            if (lastTilt != nullptr && !tiltFed)
            {
                FeedTilt(*lastTilt, frame);
            }
            StepCoffinAnswerForScript();
            StepMenuPressForScript();
            StepEntriesForScript(kFrameTime);
            cpuTimes.Start();
            runner.DrawFrame(kFrameTime);
            // The timing covers the draw alone, without script steps, saving, audio or capture.
            // Whether it was a loading frame is asked after the draw, which may itself have
            // finished the initialisation.
            cpuTimes.Stop(frame + 1, IsLoading());
            // The zero test comes first, as it guards the remainder against division by zero. With
            // an interval of 100, the loop's frame 199 completes frame 200 and writes round 2.
            bool const saveRound = options.saveEvery != 0 && (frame + 1) % options.saveEvery == 0;
            if (saveRound)
            {
                // The round is set before App::EndFrame, so that frame's commit includes it and
                // the "saved" line after it is true.
                WriteSaveRound((frame + 1) / options.saveEvery);
            }
            App::EndFrame();
            if (saveRound)
            {
                Stage::Log("headless: saved round %llu\n",
                           static_cast<unsigned long long>((frame + 1) / options.saveEvery));
            }
            audio.AfterFrame();
            glDrawCalls += runner.GetDrawCallCount();
            if (options.gles2)
            {
                // One frame in flight at most: a driver that queues frames never waited for (llvmpipe
                // does) would otherwise grow without bound over a long run.
                context.FinishFrame();
            }
            if (capturing && IsCaptureFrame(options, frame + 1, options.frames))
            {
                context.BindRenderTarget();
                std::string const path = CaptureFramePath(options.capture, frame + 1);
                if (Stage::CaptureFramePng(path))
                {
                    ++captured;
                }
                else
                {
                    ++captureFailures;
                    Stage::Log("headless: frame %llu not captured to %s\n",
                               static_cast<unsigned long long>(frame + 1), path.c_str());
                }
            }
            if (IsLoading())
            {
                ++loadingFrames;
            }
            if (backends.tracer != nullptr)
            {
                std::uint64_t const total =
                    (backends.records != nullptr) ? backends.records->TotalDrawCalls() : glDrawCalls;
                // The line is written before the wait for the loading thread, so how long that
                // thread takes does not affect this frame's record. The loading count already
                // includes this frame.
                trace.Write(frame + 1, backends.tracer->LastFrameHash(), randomDraws.Take(),
                            runner.GetDrawCallCount(), total, loadingFrames, next, GameTraceFields());
            }
            if (!WaitForLoadingThread())
            {
                loadingStuck = true;
                // The break skips the loop's own increment, so the frame just drawn is counted
                // here and the summary agrees with the trace.
                ++frame;
                break;
            }
        }
    }
    if (StopSignal() != 0)
    {
        Stage::Log("headless: stopped by signal %d after %llu frames\n", StopSignal(),
                   static_cast<unsigned long long>(frame));
    }
    runner.End();
    App::CloseGameData();
    Stage::TouchDispatcher::Instance().CancelAllTouches();
    bool const audioWritten = audio.Finish();

    // The total is read now because records points into the backend that SetBackend replaces a few
    // lines down.
    std::uint64_t const drawCalls =
        (backends.records != nullptr) ? backends.records->TotalDrawCalls() : glDrawCalls;
    // The GL backend goes while its context is still current; the context goes when Run returns. The
    // shader services on its cache are uninstalled first.
    Engine::ShaderServices_i::Install(nullptr);
    shaderServices.reset();
    runner.SetBackend(std::make_unique<Stage::NullBackend>());
    bool captureFailed = false;
    if (!options.capture.empty())
    {
        std::printf("headless: captured %zu frames to %s\n", captured, options.capture.c_str());
        // Asking for captures and getting none is a failure too, not only a frame that could not
        // be written.
        captureFailed = captured == 0 || captureFailures > 0;
    }
    bool const traceFailed = !trace.Close();
    if (traceFailed)
    {
        std::fprintf(stderr, "headless: the trace file %s was not written whole\n", options.trace.c_str());
    }

    // The matches are read after the game, the audio and the backend have been shut down, so lines
    // logged while closing can still fail the run.
    std::size_t const matches = watch.Matches();
    std::printf(
        "frames=%llu time=%.3f loading_frames=%llu draw_calls=%llu last_frame_draw_calls=%u events=%zu "
        "log_lines=%zu fail_matches=%zu\n",
        static_cast<unsigned long long>(frame), static_cast<double>(frame) / 60.0,
        static_cast<unsigned long long>(loadingFrames), static_cast<unsigned long long>(drawCalls),
        runner.GetDrawCallCount(), next, watch.Lines(), matches);
    cpuTimes.Print();
    std::fflush(stdout);
    // Refused script lines outrank the failures below: a run with both ends with 2.
    if (refusedEvents > 0)
    {
        return 2; // a script line that could not be carried out is bad input
    }
    // Being stopped by a signal is not in itself a failure; the run then ends with 0 if none of
    // these conditions holds.
    return (launched != 0 || loadingStuck || matches > 0 || captureFailed || traceFailed || !audioWritten)
               ? 1
               : 0;
}
} // namespace

int Run(Options_s const& options, Launch const& launch)
{
    std::vector<ScriptEvent_s> events;
    if (!options.script.empty())
    {
        std::ifstream file(options.script, std::ios::binary);
        // The file type is tested as well because on some systems a directory can be opened as a
        // stream and fails only when read. The script is parsed in full before anything is
        // launched, so a bad one costs no run.
        if (!Host::IsRegularFile(options.script) || !file)
        {
            std::fprintf(stderr, "headless: cannot read script %s (not a readable file)\n",
                         options.script.c_str());
            return 2;
        }
        std::ostringstream text;
        text << file.rdbuf();
        std::string error;
        if (!ParseScript(text.str(), events, error))
        {
            std::fprintf(stderr, "headless: %s\n", error.c_str());
            return 2;
        }
    }
    // Without --trace the file stays closed, and RunFrames takes that as the sign to install no
    // tracing backend.
    FrameTraceFile trace;
    if (!options.trace.empty() && !trace.Open(options.trace))
    {
        std::fprintf(stderr, "headless: cannot write the trace file %s\n", options.trace.c_str());
        return 2;
    }

    // The quiet sink goes in first, so the LogWatch inside RunFrames passes its lines to it. That
    // watch puts the quiet sink back when RunFrames returns, and only then is the caller's own
    // sink restored.
    Stage::LogSink const previousSink = Host::InstallQuietLog(options.verbose);
    int const result = RunFrames(options, launch, events, trace);
    Stage::SetLogSink(previousSink);
    return result;
}
} // namespace Headless
