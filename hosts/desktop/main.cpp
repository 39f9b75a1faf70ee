// gravlin: the desktop host with a window. For now it shows a test scene (a colour layer, two coloured
// quads and a circle of primitives) so the window, the GL ES 2 backend, input and screenshots can be
// tried end to end. It installs the real game's factory for the program's launch, reports the game
// services ready, and keeps its documents in the user's data folder unless --documents names one.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/HostSide.h"
#include "game/core/GameCircle.h"
#include "game/core/GravlinGame.h"
#include "hosts/desktop/DesktopHost.h"
#include "platform/stage/Application.h"
#include "platform/stage/Layer.h"
#include "platform/stage/Primitives.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/View.h"

namespace
{
// A yellow circle outline with a spoke to its centre, drawn immediately each frame.
class CircleNode : public Stage::Node
{
public:
    void draw() override
    {
        Stage::Size const frame = Stage::View::Instance().GetFrameSize();
        Stage::Primitives::SetColour(Stage::Color4B{250, 220, 40, 255});
        Stage::Primitives::DrawCircle(
            Stage::Primitives::Circle{
                {frame.width * 0.5f, frame.height * 0.5f}, frame.width * 0.2f, 0.0f, 40, true},
            0.0f);
        Stage::Primitives::ResetState();
    }
};

class TestSceneApplication : public Stage::Application
{
public:
    bool ApplicationDidFinishLaunching() override
    {
        Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
        Stage::View& view = Stage::View::Instance();
        runner.SetView(&view);
        Stage::Size const frame = view.GetFrameSize();
        view.SetDesignResolutionSize(frame.width, frame.height, Stage::ResolutionPolicy::NoBorder);
        runner.SetDepthTest(false);
        runner.SetProjection(Stage::Projection::TwoD);
        runner.SetAnimationInterval(1.0 / 60.0);

        Stage::Scene* scene = Stage::Scene::create();
        Stage::ColourLayer* background = Stage::ColourLayer::create(Stage::Color4B{20, 30, 60, 255});
        Stage::ColourLayer* red = Stage::ColourLayer::create(Stage::Color4B{220, 40, 40, 255});
        Stage::ColourLayer* green = Stage::ColourLayer::create(Stage::Color4B{40, 200, 80, 200});
        if (scene == nullptr || background == nullptr || red == nullptr || green == nullptr)
        {
            return false;
        }
        red->setContentSize(Stage::Size{frame.width * 0.4f, frame.height * 0.25f});
        red->setPosition(frame.width * 0.1f, frame.height * 0.6f);
        green->setContentSize(Stage::Size{frame.width * 0.5f, frame.height * 0.3f});
        green->setPosition(frame.width * 0.35f, frame.height * 0.15f);
        CircleNode* circle = new CircleNode();
        circle->Autorelease();
        if (!scene->addChild(background) || !scene->addChild(red, 1) || !scene->addChild(green, 2) ||
            !scene->addChild(circle, 3))
        {
            return false;
        }
        runner.RunWithScene(scene);
        return true;
    }
    void ApplicationDidEnterBackground() override {}
    void ApplicationWillEnterForeground() override {}
};
// The desktop's documents folder: $XDG_DATA_HOME/gravlin, else ~/.local/share/gravlin, created here.
// Empty (the working folder) when neither variable is set or the folder cannot be made.
std::string DefaultDocumentsFolder()
{
    std::filesystem::path folder;
    char const* data = std::getenv("XDG_DATA_HOME");
    char const* home = std::getenv("HOME");
    if (data != nullptr && data[0] == '/')
    {
        folder = std::filesystem::path(data) / "gravlin";
    }
    else if (home != nullptr && home[0] != '\0')
    {
        folder = std::filesystem::path(home) / ".local" / "share" / "gravlin";
    }
    else
    {
        std::fprintf(stderr,
                     "gravlin: neither XDG_DATA_HOME nor HOME is set; documents go to the working folder\n");
        return std::string();
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
    {
        std::fprintf(stderr, "gravlin: cannot make the documents folder %s (%s)\n", folder.c_str(),
                     error.message().c_str());
        return std::string();
    }
    return folder.string();
}
} // namespace

int main(int argc, char** argv)
{
    Desktop::Options_s options;
    std::string error;
    if (!Desktop::ParseOptions(argc, argv, options, error))
    {
        std::fprintf(stderr,
                     "gravlin: %s\n"
                     "usage: gravlin [--assets DIR] [--documents DIR] [--frames N] [--screenshot PATH] "
                     "[--size WxH]\n",
                     error.c_str());
        return 2;
    }
    if (options.documents.empty())
    {
        options.documents = DefaultDocumentsFolder();
    }
    // The game object the program makes at launch; the services report ready as a phone's do.
    App::SetGameFactory([]() -> Engine::SpecificGame_i* { return new Gravlin::GravlinGame_c(); });
    Gravlin::GameCircle_c::m_gameCircleReady.store(true, std::memory_order_release);
    TestSceneApplication application;
    return Desktop::Run(options, application);
}
