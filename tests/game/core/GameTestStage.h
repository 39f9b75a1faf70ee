#pragma once
// The stage the game tests run on: the null backend, a portrait view of the given size, and a
// documents folder of the process's own (the game writes its options there), removed at exit.
#include <memory>

#include "platform/stage/FileUtils.h"
#include "tests/support/TempDir.h"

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
        static TestSupport::TempDir s_documents;
        Stage::FileUtils::Instance().SetWritableFolder(s_documents.Path());
    }
    Stage::View::Instance().SetFrameSize(Stage::Size{width, height});
    runner.SetView(&Stage::View::Instance());
}
} // namespace GameTest
