// The application base: one current application per process and its launch entry.
#include "platform/stage/Application.h"

#include "platform/stage/Log.h"

namespace Stage
{
namespace
{
Application* g_application = nullptr; // borrowed: the host owns it
}

Application::Application()
{
    if (g_application != nullptr)
    {
        Log("Application: a second application object is not made current\n");
        return;
    }
    g_application = this;
}

Application::~Application()
{
    if (g_application == this)
    {
        g_application = nullptr;
    }
}

Application* Application::Instance()
{
    return g_application;
}

int Application::Run()
{
    if (!ApplicationDidFinishLaunching())
    {
        Log("Application: launch failed\n");
        return 1;
    }
    return 0;
}
} // namespace Stage
