#pragma once
// The stage the game tests run on: the null backend and a portrait view of the given size.
#include <memory>

#include "platform/stage/SceneRunner.h"
#include "platform/stage/View.h"
#include "platform/stage/null/NullBackend.h"

namespace GameTest
{
inline void UseNullStage(float width = 720.0f, float height = 1280.0f)
{
    Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
    if (!runner.HasView())
    {
        runner.SetBackend(std::make_unique<Stage::NullBackend>());
    }
    Stage::View::Instance().SetFrameSize(Stage::Size{width, height});
    runner.SetView(&Stage::View::Instance());
}
} // namespace GameTest
