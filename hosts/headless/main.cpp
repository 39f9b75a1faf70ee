// gravlin-headless: the desktop host without a screen. For now it runs an empty scene (one black
// colour layer) so the frame loop, input feeding and log checks can be exercised end to end.
#include <cstdio>
#include <string>

#include "hosts/headless/HeadlessHost.h"
#include "platform/stage/Application.h"
#include "platform/stage/Layer.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/View.h"

namespace
{
class EmptySceneApplication : public Stage::Application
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
        runner.SetDisplayStats(false);
        runner.SetAnimationInterval(static_cast<double>(1.0f / 60.0f));
        Stage::Scene* scene = Stage::Scene::create();
        Stage::ColourLayer* layer = Stage::ColourLayer::create(Stage::Color4B{0, 0, 0, 255});
        if (scene == nullptr || layer == nullptr || !scene->addChild(layer))
        {
            return false;
        }
        runner.RunWithScene(scene);
        return true;
    }
    void ApplicationDidEnterBackground() override { Stage::SceneRunner::Instance().Pause(); }
    void ApplicationWillEnterForeground() override { Stage::SceneRunner::Instance().Resume(); }
};
} // namespace

int main(int argc, char** argv)
{
    Headless::Options_s options;
    std::string error;
    if (!Headless::ParseOptions(argc, argv, options, error))
    {
        std::fprintf(stderr, "gravlin-headless: %s\n"
                             "usage: gravlin-headless [--frames N] [--time-of-day T] [--assets DIR] "
                             "[--documents DIR] [--script FILE] [--fail-on TEXT]... [--gles2] [--capture DIR] "
                             "[--capture-frames 1,60,600|every:N]\n",
                     error.c_str());
        return 2;
    }
    EmptySceneApplication application;
    return Headless::Run(options, application);
}
