// The desktop host: options, the SDL2 window and GL ES 2 context, event translation into the stage's
// touch dispatcher, accelerometer and application callbacks, and the 1/60 s frame loop.
#include "hosts/desktop/DesktopHost.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <iterator>
#include <string_view>
#include <system_error>

#include "app/Gles2ShaderServices.h"
#include "engine/input/Joystick.h"
#include "engine/input/Keyboard.h"
#include "app/HostSide.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/Core.h"
#include "engine/scene/drawing/ShaderServices.h"
#include "hosts/common/HostSupport.h"
#include "hosts/desktop/InputMapping.h"
#include "platform/stage/Accelerometer.h"
#include "platform/stage/Application.h"
#include "platform/stage/FileUtils.h"
#include "platform/stage/Log.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/TouchDispatcher.h"
#include "platform/stage/View.h"
#include "platform/stage/gles2/FrameCapture.h"
#include "platform/stage/gles2/Gles2Backend.h"
#include "platform/stage/null/NullBackend.h"

namespace Desktop
{
namespace
{
// Opens a window, feeds SDL's events to the stage and draws paced frames until the user quits or a
// frame limit is reached. RunWindow opens the window first, because the GL backend needs its
// context, and installs the shader and audio services before it calls launch. In each pass of the
// loop InputRouter turns the queued events into touches, keys and pending requests; tilt and pause
// are handed over just before drawing, screenshots are taken just after. Shutdown withdraws the
// installed pointers while the local objects behind them still exist.
constexpr float kFrameTime = 1.0f / 60.0f;

// The window, the backend and the frame loop; see Run.
int RunWindow(Options_s const& options, Launch const& launch);

// The window, its GL context and the open controller, released in reverse order.
class Window
{
public:
    // Each handle is checked because Open can stop halfway and leave the later ones null. The
    // context goes before its window, and SDL itself goes last.
    ~Window()
    {
        if (m_controller != nullptr)
        {
            SDL_GameControllerClose(m_controller);
        }
        if (m_context != nullptr)
        {
            SDL_GL_DeleteContext(m_context);
        }
        if (m_window != nullptr)
        {
            SDL_DestroyWindow(m_window);
        }
        SDL_Quit();
    }

    // On failure it returns at once and leaves whatever was already created to the destructor.
    bool Open(int width, int height)
    {
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0)
        {
            Stage::Log("desktop: SDL did not start: %s\n", SDL_GetError());
            return false;
        }
        // SDL reads these attributes when it creates the window and the context, so they have to
        // be set before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
        m_window = SDL_CreateWindow("Gravlin", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        if (m_window == nullptr)
        {
            Stage::Log("desktop: no window: %s\n", SDL_GetError());
            return false;
        }
        m_context = SDL_GL_CreateContext(m_window);
        if (m_context == nullptr)
        {
            Stage::Log("desktop: no GL ES 2 context: %s\n", SDL_GetError());
            return false;
        }
        // Frames are paced by the loop's own delay, so a missing vsync does not change the speed.
        SDL_GL_SetSwapInterval(0);
        return true;
    }

    void OpenController(int index)
    {
        // The first controller opened is kept and others are ignored while it is open. SDL also
        // sends an added event for controllers present at start-up, so no separate scan is needed.
        if (m_controller == nullptr && SDL_IsGameController(index))
        {
            m_controller = SDL_GameControllerOpen(index);
        }
    }
    // SDL names a device by its index when it is added but by its instance id when it is removed,
    // hence the comparison through the joystick. The removal of some other controller leaves the
    // open one alone.
    void CloseController(SDL_JoystickID id)
    {
        if (m_controller != nullptr &&
            SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(m_controller)) == id)
        {
            SDL_GameControllerClose(m_controller);
            m_controller = nullptr;
        }
    }

    SDL_Window* Handle() const { return m_window; }

private:
    SDL_Window* m_window = nullptr;             // owned
    SDL_GLContext m_context = nullptr;          // owned
    SDL_GameController* m_controller = nullptr; // owned
};

// Event translation into the stage; remembers the held tilt keys, the stick and the focus state.
class InputRouter
{
public:
    // Keeps a reference, so the window must outlive the router; RunWindow declares it earlier for
    // that.
    explicit InputRouter(Window& window) : m_window(window) {}

    // False when the program is to quit.
    bool Handle(SDL_Event const& event);
    // One tilt sample per frame from what is held now.
    void SampleTilt(double seconds) const
    {
        // Built from the held state and not from events, because a key held down or a stick held
        // still sends nothing new that would keep the tilt going.
        Tilt_s const tilt = TiltFrom(m_keys, m_stick);
        Stage::Accelerometer::Instance().Accelerate(tilt.x, tilt.y, tilt.z, seconds);
    }
    // The pad's start button ("PAUSE" in a run, "START_GAME" on the front end) is down for exactly
    // the frame after Escape went down, as a pad reports one press.
    void PressPauseForThisFrame()
    {
        Engine::Controller::Joystick_c* pad = Engine::Controller::Joystick_c::m_instance;
        if (pad != nullptr)
        {
            std::uint32_t const start = Engine::Controller::PAD_BUTTON::START;
            // The call is made on frames without a press too, with zero for the button and the
            // same mask, so that a press does not last beyond its frame.
            pad->SetOneShots(m_pauseWanted ? start : 0u, start);
        }
        // Cleared even when there is no pad, so an early Escape is not delivered later.
        m_pauseWanted = false;
    }
    // Reads and clears the request in one step: several presses of F12 between two frames give one
    // picture.
    bool TakeScreenshotRequest()
    {
        bool const wanted = m_screenshotWanted;
        m_screenshotWanted = false;
        return wanted;
    }

private:
    void SetKey(SDL_Keycode key, bool down);
    void FocusChanged(bool gained);

    Window& m_window;
    // Ties SDL's finger ids to touch slots from finger down to finger up.
    TouchSlots m_slots;
    TiltKeys_s m_keys;
    // Last axis values as SDL reported them; they stay until the next motion event or until a
    // controller is removed.
    Stick_s m_stick;
    bool m_mouseDown = false;
    // Starts false, so the program counts as focused until the first focus loss.
    bool m_inBackground = false;
    bool m_screenshotWanted = false;
    bool m_pauseWanted = false;
};

void InputRouter::SetKey(SDL_Keycode key, bool down)
{
    switch (key)
    {
    case SDLK_LEFT:
        m_keys.left = down;
        break;
    case SDLK_RIGHT:
        m_keys.right = down;
        break;
    case SDLK_UP:
        m_keys.up = down;
        break;
    case SDLK_DOWN:
        m_keys.down = down;
        break;
    case SDLK_F12:
        // Latched: the key's release does not withdraw the request, so a tap that begins and ends
        // between two frames still counts. Escape below works the same way.
        m_screenshotWanted = m_screenshotWanted || down;
        break;
    case SDLK_ESCAPE:
        m_pauseWanted = m_pauseWanted || down;
        break;
    default:
        break;
    }
    // Runs for the keys handled above as well, so one key can both steer the host and reach the
    // engine. A negative result means the engine has no such key.
    int const engineKey = EngineKeyFor(key);
    if (engineKey >= 0)
    {
        auto const k = static_cast<Keyboard::Key::Enum>(engineKey);
        if (down)
        {
            Keyboard::Instance().SetKeyDown(k);
        }
        else
        {
            Keyboard::Instance().SetKeyUp(k);
        }
    }
}

void InputRouter::FocusChanged(bool gained)
{
    // With m_inBackground false a gain compares true with true and returns, while a loss compares
    // false with true and goes on. The audio call below is a toggle, so a repeated event let
    // through here would flip it the wrong way.
    if (gained == !m_inBackground)
    {
        return; // no transition (the first focus gain after start-up, repeated events)
    }
    m_inBackground = !gained;
    // The audio pause toggles at once on this thread, as the phone's host calls it: a paused runner
    // runs no queued work.
    App::ToggleAudioPause();
    // The application's handlers pause and resume the scene runner (as a phone's activity would).
    Stage::Application* application = Stage::Application::Instance();
    if (gained)
    {
        if (application != nullptr)
        {
            application->ApplicationWillEnterForeground();
        }
    }
    else
    {
        // A finger or button lifted over another window may never be reported here, so the open
        // touches are ended before the application is told of the change.
        Stage::TouchDispatcher::Instance().CancelAllTouches();
        Keyboard::Instance().LostFocus(); // the releases of keys held now go to another window
        if (application != nullptr)
        {
            application->ApplicationDidEnterBackground();
        }
    }
}

bool InputRouter::Handle(SDL_Event const& event)
{
    switch (event.type)
    {
    case SDL_QUIT:
        return false;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Auto-repeat is dropped: a held Escape would otherwise ask for a pause again and again.
        if (event.key.repeat == 0)
        {
            SetKey(event.key.keysym.sym, event.type == SDL_KEYDOWN);
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
        // Touch screens also send mouse events; the finger events already carry those touches.
        RouteMouseEvent(event, m_mouseDown);
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
    {
        // SDL gives finger positions as fractions of the window, so its current size is needed to
        // turn them into pixels.
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(m_window.Handle(), &width, &height);
        Stage::Vec2 const p = FingerToWindowPixels(event.tfinger.x, event.tfinger.y, width, height);
        std::int64_t const finger = static_cast<std::int64_t>(event.tfinger.fingerId);
        // A slot is claimed on down, looked up on motion and given up on up; End still returns it
        // so that the lift can be sent for the same touch.
        int const slot = event.type == SDL_FINGERDOWN ? m_slots.Begin(finger)
                         : event.type == SDL_FINGERUP ? m_slots.End(finger)
                                                      : m_slots.Find(finger);
        FeedTouch(slot, p.x, p.y, event.type);
        break;
    }
    case SDL_CONTROLLERDEVICEADDED:
        m_window.OpenController(event.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        m_window.CloseController(event.cdevice.which);
        // An unplugged stick sends no return to centre; without this reset its last tilt would go
        // on for good.
        m_stick = Stick_s{};
        break;
    case SDL_CONTROLLERAXISMOTION:
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
        {
            m_stick.x = event.caxis.value;
        }
        else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
        {
            m_stick.y = event.caxis.value;
        }
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        {
            FocusChanged(false);
        }
        else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
        {
            FocusChanged(true);
        }
        break;
    default:
        break;
    }
    return true;
}

std::string ScreenshotPath(Options_s const& options, int index)
{
    char name[40];
    // Three digits are the minimum, not a limit: 7 gives "screenshot_007.png" and 1000 gives
    // "screenshot_1000.png". The buffer has room for the longest int.
    std::snprintf(name, sizeof name, "screenshot_%03d.png", index);
    if (options.documents.empty())
    {
        return name;
    }
    // The slash is added only when the folder does not already end in one; back() is valid because
    // the empty case has returned above.
    return options.documents + (options.documents.back() == '/' ? "" : "/") + name;
}
} // namespace

bool ParseOptions(int argc, char** argv, Options_s& out, std::string& error)
{
    // Starts after the program name and goes left to right, so the last of a repeated option wins.
    // Options read before an error have already been stored in out.
    for (int i = 1; i < argc; ++i)
    {
        std::string const option = argv[i];
        if (option == "--demo" || option == "--verbose" || option == "--help" || option == "-h")
        {
            bool& flag = option == "--demo" ? out.demo : option == "--verbose" ? out.verbose : out.help;
            flag = true;
            continue;
        }
        static constexpr std::string_view kValueOptions[] = {"--assets", "--documents", "--screenshot",
                                                             "--frames", "--size"};
        // Checked before the value is fetched, so a misspelt last option is reported as unknown
        // and not as lacking a value.
        if (std::find(std::begin(kValueOptions), std::end(kValueOptions), option) == std::end(kValueOptions))
        {
            error = "unknown option " + option;
            return false;
        }
        char const* value = (i + 1 < argc) ? argv[i + 1] : nullptr;
        if (value == nullptr)
        {
            error = "option " + option + " needs a value";
            return false;
        }
        // Steps onto the value, and the loop's own increment then moves past it. Whatever follows
        // the option is taken as its value, even text that begins with a dash.
        ++i;
        if (option == "--assets")
        {
            out.assets = value;
        }
        else if (option == "--documents")
        {
            out.documents = value;
        }
        else if (option == "--screenshot")
        {
            out.screenshot = value;
        }
        else if (option == "--frames")
        {
            if (!Host::ParseWholeNumber(value, out.frames))
            {
                error = std::string("--frames needs a whole number, not \"") + value + "\"";
                return false;
            }
        }
        else if (option == "--size")
        {
            int width = 0;
            int height = 0;
            char extra = 0;
            // The trailing %c is there to catch leftovers: "405x720" converts two items and
            // passes, "405x720p" converts three and "405" only one, so both are refused.
            if (std::sscanf(value, "%dx%d%c", &width, &height, &extra) != 2 || width <= 0 || height <= 0 ||
                width > 8192 || height > 8192)
            {
                error = std::string("--size needs WIDTHxHEIGHT in pixels, not \"") + value + "\"";
                return false;
            }
            out.width = width;
            out.height = height;
        }
    }
    return true;
}

char const* Usage()
{
    return "usage: gravlin [OPTION]...\n"
           "Plays the program in a window. Mouse: a finger; arrow keys, controller stick: tilt;\n"
           "F12: screenshot; leaving the window pauses.\n"
           "  --assets DIR       the asset pack (default: found beside the program or installed)\n"
           "  --documents DIR    the folder the program writes its files (and F12 screenshots) to\n"
           "  --frames N         quit after N frames (default 0: when the window is closed)\n"
           "  --screenshot PATH  save the last frame as a PNG on exit\n"
           "  --size WxH         window size in pixels (default 405x720)\n"
           "  --demo             run the demo game instead of the game\n"
           "  --verbose          also print the loading progress lines\n"
           "  --help             print this and exit\n";
}

int Run(Options_s const& options, Launch const& launch)
{
    // Quiet unless asked: the loading progress lines only with --verbose, every other line always.
    Stage::LogSink const previousSink = Host::InstallQuietLog(options.verbose);
    int const result = RunWindow(options, launch);
    // Put back only after RunWindow has returned, so lines logged while its locals are destroyed
    // still pass through the quiet sink.
    Stage::SetLogSink(previousSink);
    return result;
}

namespace
{
int RunWindow(Options_s const& options, Launch const& launch)
{
    if (!options.assets.empty())
    {
        Stage::FileUtils::Instance().SetAssetRoot(options.assets);
    }
    if (!options.documents.empty())
    {
        Stage::FileUtils::Instance().SetWritableFolder(options.documents);
    }
    std::error_code noFolder;
    // Given an error_code, current_path returns an empty path on failure instead of throwing.
    App::OpenGameData(options.documents.empty() ? std::filesystem::current_path(noFolder).string()
                                                : options.documents);

    // Declared ahead of the backend, the services and the router, so it is destroyed after them,
    // on the early returns too.
    Window window;
    if (!window.Open(options.width, options.height))
    {
        return 1;
    }
    int drawableWidth = 0;
    int drawableHeight = 0;
    // GL works in drawable pixels, whose number can differ from the window size on scaled
    // displays, so this size is the one passed on.
    SDL_GL_GetDrawableSize(window.Handle(), &drawableWidth, &drawableHeight);

    Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
    auto backend = std::make_unique<Stage::Gles2Backend>();
    if (!backend->Initialise())
    {
        return 1;
    }
    // The engine's shader services live on this backend's shader cache while it draws.
    App::Gles2ShaderServices_c shaderServices(backend->Shaders());
    Engine::ShaderServices_i::Install(&shaderServices);
    // Moving the pointer does not move the backend itself, so the shader cache handed to the
    // services above stays where it is. The local pointer is null from here on, which is why
    // Shaders() is asked for first.
    runner.SetBackend(std::move(backend));
    Stage::View::Instance().SetFrameSize(
        Stage::Size{static_cast<float>(drawableWidth), static_cast<float>(drawableHeight)});
    Stage::Log("desktop: start %dx%d\n", drawableWidth, drawableHeight);

    // The default output, or where none opens (no sound card) the loopback device, rendered and dropped.
    Engine::AD::AudioDevice_c audio(Engine::AD::AudioDevice_c::KIND::DEFAULT_OR_LOOPBACK);
    Engine::AD::AudioDevice_c::Install(&audio);
    // A failed launch skips the loop but not the shutdown after it, which has to withdraw the
    // services already installed.
    int result = launch(drawableWidth, drawableHeight) ? 0 : 1;
    InputRouter input(window);
    std::uint64_t frame = 0;
    int screenshots = 0;
    bool running = result == 0;
    while (running)
    {
        Uint64 const start = SDL_GetPerformanceCounter();
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0)
        {
            // Handle stands first so that it is called for every queued event even after a quit. A
            // quit therefore empties the queue and still draws one last frame, which --screenshot
            // can save.
            running = input.Handle(event) && running;
        }
        // The time is counted in frames, not read from a clock: frame 120 is about 2.0 seconds
        // however long the frames really took.
        input.SampleTilt(static_cast<double>(frame) * kFrameTime);
        input.PressPauseForThisFrame();
        runner.DrawFrame(kFrameTime);
        App::EndFrame();
        audio.RenderFrame(nullptr);
        ++frame;
        // The frame just drawn is already counted, so --frames 1 draws exactly one; 0 leaves the
        // end to a quit.
        bool const last = !running || (options.frames != 0 && frame >= options.frames);
        // Read back before the swap: the back buffer holds the frame just drawn.
        if (input.TakeScreenshotRequest())
        {
            // Incremented before use, so the first picture of a run is number 001.
            std::string const path = ScreenshotPath(options, ++screenshots);
            if (Stage::CaptureFramePng(path))
            {
                Stage::Log("desktop: screenshot %s\n", path.c_str());
            }
        }
        // A failed final capture makes the exit code 1, whereas a failed F12 picture leaves it
        // unchanged.
        if (last && !options.screenshot.empty() && !Stage::CaptureFramePng(options.screenshot))
        {
            result = 1;
        }
        SDL_GL_SwapWindow(window.Handle());
        running = running && !last;
        double const spentMs = static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000.0 /
                               static_cast<double>(SDL_GetPerformanceFrequency());
        // A frame has about 16.67 ms. If events, drawing and swap took 5.2 ms, 11.4 are left and
        // the delay is 11, the fraction being cut off; with less than 1 ms left there is no delay.
        double const leftMs = 1000.0 * static_cast<double>(kFrameTime) - spentMs;
        if (running && leftMs >= 1.0)
        {
            SDL_Delay(static_cast<Uint32>(leftMs));
        }
    }
    runner.End();
    App::CloseGameData();
    Stage::TouchDispatcher::Instance().CancelAllTouches();
    Engine::AD::Core_c::Shutdown();
    // The device is a local of this function, so the installed pointer must not outlast it.
    Engine::AD::AudioDevice_c::Install(nullptr);
    // The GL backend goes while the context is still alive, after its shader services.
    Engine::ShaderServices_i::Install(nullptr);
    // The runner is a singleton and outlives this function. The null backend takes the place of
    // the GL one, which would otherwise still be held there after the window and its context were
    // gone.
    runner.SetBackend(std::make_unique<Stage::NullBackend>());
    // Goes straight to standard output and not through the log, so the quiet sink has no say in
    // it.
    std::printf("desktop: frames=%llu\n", static_cast<unsigned long long>(frame));
    return result;
}
} // namespace
} // namespace Desktop
