#pragma once
// The GL side of the benches that run one scene on both backends: a 1024 x 768 surfaceless GL ES 2
// target and a Gles2Backend for the scene runner. Frames end with glFinish, so a frame's wall time
// includes the rasterising it asked for; CPU time is the calling thread's (llvmpipe rasterises on
// threads of its own).
#include <memory>

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include "platform/stage/RenderBackend.h"
#include "platform/stage/gles2/EglSurfaceless.h"
#include "platform/stage/gles2/Gles2Backend.h"
#include "platform/stage/null/NullBackend.h"

namespace BenchGl
{
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

struct Backend
{
    enum Enum
    {
        Null,
        Gles2,
    };
};

// Makes the context (GL only) and the backend; null with the benchmark skipped when the machine has no
// surfaceless EGL. The context must outlive the backend.
inline std::unique_ptr<Stage::RenderBackend> MakeBackend(Backend::Enum kind, Stage::EglSurfaceless& context,
                                                         benchmark::State& state)
{
    if (kind == Backend::Null)
    {
        return std::make_unique<Stage::NullBackend>();
    }
    if (!context.Create(kWidth, kHeight))
    {
        state.SkipWithError("surfaceless EGL with GL ES 2 is not available");
        return nullptr;
    }
    auto backend = std::make_unique<Stage::Gles2Backend>();
    if (!backend->Initialise())
    {
        state.SkipWithError("the GL ES 2 backend did not initialise");
        return nullptr;
    }
    return backend;
}

// The end of a measured frame: waits for the GL work to finish.
inline void FinishFrame(Backend::Enum kind)
{
    if (kind == Backend::Gles2)
    {
        glFinish();
    }
}
} // namespace BenchGl
