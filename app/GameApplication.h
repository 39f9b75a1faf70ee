#pragma once
// The application object: one per process, made by the first renderer initialisation. Launch sets up
// the scene runner (projection delegate, view, design resolution one unit per pixel, 1/60 s frames),
// boots the engine and the game and runs the first scene. Background and foreground only pause and
// resume the scene runner. GL thread only.
#include "platform/stage/Application.h"

namespace App
{
class GameApplication_c : public Stage::Application
{
public:
    // The first scene the program runs.
    static constexpr char const* kFirstScene = "TrainingLevel";

    // False (with a log line) when no game factory is installed or it made no game.
    bool ApplicationDidFinishLaunching() override;
    void ApplicationDidEnterBackground() override;
    void ApplicationWillEnterForeground() override;
};
} // namespace App
