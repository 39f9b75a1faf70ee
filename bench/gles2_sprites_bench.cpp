// The GL backend's sprite path on the software rasteriser: 2,000 textured quads of one texture built
// and submitted as one DrawQuads per frame at 1024 x 768, with glFinish so a frame's cost includes the
// rasterising it asked for: "Time" is wall time per frame, "CPU" the calling thread's build and submit
// (llvmpipe rasterises on its own threads). Reports the draw calls of the frame (one expected).
#include <cmath>
#include <vector>

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include "platform/stage/Texture.h"
#include "platform/stage/gles2/EglSurfaceless.h"
#include "platform/stage/gles2/Gles2Backend.h"

namespace
{
constexpr int Width = 1024;
constexpr int Height = 768;
constexpr int QuadCount = 2000;
constexpr float Side = 32.0f;

Stage::Texture* MakeSpriteTexture()
{
    Stage::ImageRGBA_s image;
    image.width = 32;
    image.height = 32;
    image.pixels.resize(32 * 32 * 4);
    for (int y = 0; y < 32; ++y)
    {
        for (int x = 0; x < 32; ++x)
        {
            std::uint8_t* p = &image.pixels[static_cast<std::size_t>(y * 32 + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 8);
            p[1] = static_cast<std::uint8_t>(y * 8);
            p[2] = 128;
            p[3] = ((x - 16) * (x - 16) + (y - 16) * (y - 16)) < 256 ? 255 : 0; // a disc
        }
    }
    return Stage::Texture::Create(std::move(image), "bench-sprite");
}

void BM_Gles2DrawQuads2000(benchmark::State& state)
{
    Stage::EglSurfaceless context;
    if (!context.Create(Width, Height))
    {
        state.SkipWithError("surfaceless EGL with GL ES 2 is not available");
        return;
    }
    Stage::Texture* texture = MakeSpriteTexture();
    std::vector<Stage::Quad> quads(QuadCount);
    Stage::Mat4 const projection = Stage::Orthographic(0.0f, Width, 0.0f, Height, -1024.0f, 1024.0f);
    std::uint32_t drawCalls = 0;
    {
        Stage::Gles2Backend backend;
        backend.Initialise();
        int frame = 0;
        for (auto _ : state)
        {
            backend.BeginFrame(Stage::Size{float(Width), float(Height)}, projection);
            backend.Clear(Stage::Color4F{0.1f, 0.1f, 0.2f, 1.0f});
            // Positions move every frame, as a batch of live sprites would.
            for (int i = 0; i < QuadCount; ++i)
            {
                float const t = static_cast<float>(frame) * 0.05f + static_cast<float>(i);
                float const x = std::fmod(static_cast<float>(i * 37) + 3.0f * t, Width - Side);
                float const y = std::fmod(static_cast<float>(i * 23) + 2.0f * std::sin(t), Height - Side);
                Stage::Color4B const colour{255, 255, 255, static_cast<std::uint8_t>(128 + i % 128)};
                Stage::Quad& q = quads[static_cast<std::size_t>(i)];
                q.topLeft = Stage::Vertex{x, y + Side, 0.0f, colour, 0.0f, 0.0f};
                q.bottomLeft = Stage::Vertex{x, y, 0.0f, colour, 0.0f, 1.0f};
                q.topRight = Stage::Vertex{x + Side, y + Side, 0.0f, colour, 1.0f, 0.0f};
                q.bottomRight = Stage::Vertex{x + Side, y, 0.0f, colour, 1.0f, 1.0f};
            }
            backend.DrawQuads(texture, Stage::Mat4{}, quads, Stage::BlendFunc{});
            backend.EndFrame();
            glFinish();
            drawCalls = backend.DrawCallCount();
            ++frame;
        }
    }
    texture->Release();
    state.counters["draw_calls"] = static_cast<double>(drawCalls);
    state.counters["quads"] = QuadCount;
}
BENCHMARK(BM_Gles2DrawQuads2000)->Unit(benchmark::kMillisecond);
} // namespace
