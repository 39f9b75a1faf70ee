#pragma once
// The application base: the host creates one application object and calls Run, which launches it;
// the host forwards its background and foreground transitions to the current application.
namespace Stage
{
class Application
{
public:
    Application();
    virtual ~Application();
    Application(Application const&) = delete;
    Application& operator=(Application const&) = delete;

    // The first application constructed and still alive; null when none.
    static Application* Instance();

    // Launch: set up the scene runner and run the first scene. False when the launch failed.
    virtual bool ApplicationDidFinishLaunching() = 0;
    virtual void ApplicationDidEnterBackground() = 0;
    virtual void ApplicationWillEnterForeground() = 0;

    // Launches the application: 0 when the launch succeeded, 1 otherwise (with a log line).
    int Run();
};
} // namespace Stage
