// The stage against a hand-written GL ES 2 program drawing the same scene: N sprites of 64 x 64 from
// one 256 x 256 atlas of 16 frames, each moving, turning and changing frame every frame, one draw call,
// 1024 x 768, blended, on llvmpipe.
//   hand-written: one vertex buffer of N quads (position and texture coordinates, 16 bytes a vertex)
//                 streamed each frame, a fixed 16-bit index buffer, a minimal "#version 100" program
//                 that samples the texture;
//   stage:        sprite frames, one SpriteBatch of N sprites, a node whose scheduled update moves them,
//                 the scene runner and the GLES2 backend, all through the stage's public interface.
// Both follow the same rules (StateOf), so their pictures must agree pixel by pixel (tolerance 2 per
// channel); the frame's corners are built in the same order of operations as the stage's node
// transform, so the rasteriser sees the same vertices.
//
// Two ways to run it:
//   stage_vs_gles2_bench [Google Benchmark flags]   one frame per iteration of each side (surfaceless)
//   stage_vs_gles2_bench --side-by-side [--window] [--sizes=500,2000,8000] [--frames=600] [--warmup=60]
//                        [--repeats=3]
//     runs the two sides in this process and one GL context, for every size, their frames alternating
//     (frame f of one side, then frame f of the other; which goes first swaps every repeat, and every
//     repeat is a fresh pair of scenes), so the machine's load, which other jobs make noisy, falls on
//     both alike. It prints per side the medians over repeats of the per-frame median wall time and
//     main-thread CPU time (CLOCK_THREAD_CPUTIME_ID), the median of the per-repeat ratios stage /
//     hand-written, the heap allocations (operator new) per steady frame and the largest channel
//     difference of the two read-backs of the last frame. Surfaceless EGL by default (a glFinish ends
//     every frame); --window draws in an SDL2 window (run it under Xvfb; a frame ends with glFinish,
//     then the swap). Exit status 1 when a picture differs or the stage allocates in a steady frame.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <GLES2/gl2.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "bench/support/CountingAllocator.h"
#include "platform/stage/Layer.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/Sprite.h"
#include "platform/stage/SpriteBatch.h"
#include "platform/stage/SpriteFrame.h"
#include "platform/stage/Texture.h"
#include "platform/stage/View.h"
#include "platform/stage/gles2/EglSurfaceless.h"
#include "platform/stage/gles2/Gles2Backend.h"

namespace
{
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kAtlasSide = 256;
constexpr int kFrameSide = 64;
constexpr int kFrames = 16;
constexpr float kClear[4] = {0.1f, 0.15f, 0.25f, 1.0f};

// ---- the scene's rules, shared by both sides -------------------------------------------------------

struct SpriteState
{
    float x;
    float y;
    float degrees;
    int frame;
};

SpriteState StateOf(int i, int f)
{
    float const t = static_cast<float>(f);
    float const fi = static_cast<float>(i);
    return SpriteState{std::fmod(fi * 37.0f + t * static_cast<float>(1 + i % 5), static_cast<float>(kWidth)),
                       std::fmod(fi * 23.0f + t * static_cast<float>(1 + i % 3), static_cast<float>(kHeight)),
                       std::fmod(fi * 7.0f + t * ((i % 2) != 0 ? 2.0f : -3.0f), 360.0f), (i + f) % kFrames};
}

Stage::Rect FrameRect(int frame)
{
    return Stage::Rect{Stage::Vec2{static_cast<float>((frame % 4) * kFrameSide),
                                   static_cast<float>((frame / 4) * kFrameSide)},
                       Stage::Size{static_cast<float>(kFrameSide), static_cast<float>(kFrameSide)}};
}

// 16 frames, each a disc of its own colour with a soft rim, transparent around it.
Stage::ImageRGBA_s MakeAtlas()
{
    Stage::ImageRGBA_s image;
    image.width = kAtlasSide;
    image.height = kAtlasSide;
    image.pixels.resize(static_cast<std::size_t>(kAtlasSide * kAtlasSide * 4));
    for (int y = 0; y < kAtlasSide; ++y)
    {
        for (int x = 0; x < kAtlasSide; ++x)
        {
            int const frame = (y / kFrameSide) * 4 + x / kFrameSide;
            float const dx = static_cast<float>(x % kFrameSide) - 31.5f;
            float const dy = static_cast<float>(y % kFrameSide) - 31.5f;
            float const r = std::sqrt(dx * dx + dy * dy);
            std::uint8_t* p = &image.pixels[static_cast<std::size_t>((y * kAtlasSide + x) * 4)];
            p[0] = static_cast<std::uint8_t>(40 + frame * 13);
            p[1] = static_cast<std::uint8_t>(x % kFrameSide * 4);
            p[2] = static_cast<std::uint8_t>(255 - frame * 15);
            p[3] = static_cast<std::uint8_t>(r < 26.0f ? 255 : r < 31.0f ? 255.0f * (31.0f - r) / 5.0f : 0);
        }
    }
    return image;
}

// ---- clocks ----------------------------------------------------------------------------------------

double Seconds(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double Median(std::vector<double> values)
{
    if (values.empty())
    {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    std::size_t const mid = values.size() / 2;
    return values.size() % 2 != 0 ? values[mid] : 0.5 * (values[mid - 1] + values[mid]);
}

// ---- the hand-written program ---------------------------------------------------------------------

char const* const kVertexSource = R"(#version 100
attribute vec2 a_position;
attribute vec2 a_texCoord;
uniform mat4 u_mvp;
varying mediump vec2 v_texCoord;
void main()
{
    gl_Position = u_mvp * vec4(a_position, 0.0, 1.0);
    v_texCoord = a_texCoord;
}
)";

char const* const kFragmentSource = R"(#version 100
precision mediump float;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main()
{
    gl_FragColor = texture2D(u_texture, v_texCoord);
}
)";

class HandWritten
{
public:
    bool Init(int count)
    {
        m_count = count;
        while (glGetError() != GL_NO_ERROR)
        {
            // errors left by whatever drew before are not this program's
        }
        GLuint const vs = Compile(GL_VERTEX_SHADER, kVertexSource);
        GLuint const fs = Compile(GL_FRAGMENT_SHADER, kFragmentSource);
        m_program = glCreateProgram();
        glAttachShader(m_program, vs);
        glAttachShader(m_program, fs);
        glBindAttribLocation(m_program, 0, "a_position");
        glBindAttribLocation(m_program, 1, "a_texCoord");
        glLinkProgram(m_program);
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint linked = GL_FALSE;
        glGetProgramiv(m_program, GL_LINK_STATUS, &linked);
        if (linked != GL_TRUE)
        {
            return false;
        }
        glUseProgram(m_program);
        glUniform1i(glGetUniformLocation(m_program, "u_texture"), 0);
        // One unit per pixel, origin bottom-left, depth -1024..1024 (the stage's 2-D projection).
        float const l = 0.0f, r = kWidth, b = 0.0f, t = kHeight, n = -1024.0f, f = 1024.0f;
        float const mvp[16] = {2.0f / (r - l),
                               0,
                               0,
                               0,
                               0,
                               2.0f / (t - b),
                               0,
                               0,
                               0,
                               0,
                               -2.0f / (f - n),
                               0,
                               -(r + l) / (r - l),
                               -(t + b) / (t - b),
                               -(f + n) / (f - n),
                               1.0f};
        glUniformMatrix4fv(glGetUniformLocation(m_program, "u_mvp"), 1, GL_FALSE, mvp);

        Stage::ImageRGBA_s const atlas = MakeAtlas();
        glActiveTexture(GL_TEXTURE0);
        glGenTextures(1, &m_texture);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kAtlasSide, kAtlasSide, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     atlas.pixels.data());

        std::vector<GLushort> indices(static_cast<std::size_t>(count) * 6);
        for (int q = 0; q < count; ++q)
        {
            auto const v = static_cast<GLushort>(q * 4);
            GLushort const quad[6] = {v,
                                      static_cast<GLushort>(v + 1),
                                      static_cast<GLushort>(v + 2),
                                      static_cast<GLushort>(v + 3),
                                      static_cast<GLushort>(v + 2),
                                      static_cast<GLushort>(v + 1)};
            std::copy(quad, quad + 6, &indices[static_cast<std::size_t>(q) * 6]);
        }
        glGenBuffers(1, &m_indexBuffer);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
                     indices.data(), GL_STATIC_DRAW);
        glGenBuffers(1, &m_vertexBuffer);
        Bind();
        m_vertices.resize(static_cast<std::size_t>(count) * 4);
        for (int frame = 0; frame < kFrames; ++frame)
        {
            Stage::Rect const rect = FrameRect(frame);
            m_uv[frame][0] = rect.origin.x / kAtlasSide;
            m_uv[frame][1] = (rect.origin.x + rect.size.width) / kAtlasSide;
            m_uv[frame][2] = rect.origin.y / kAtlasSide;
            m_uv[frame][3] = (rect.origin.y + rect.size.height) / kAtlasSide;
        }
        return glGetError() == GL_NO_ERROR;
    }

    // The program's whole GL state (it shares the context with the stage).
    void Bind()
    {
        glUseProgram(m_program);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, m_texture);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glDisableVertexAttribArray(2);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vert), reinterpret_cast<void const*>(0));
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vert), reinterpret_cast<void const*>(8));
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(kClear[0], kClear[1], kClear[2], kClear[3]);
    }

    void Frame(int f)
    {
        constexpr float half = kFrameSide * 0.5f;
        constexpr float side = kFrameSide;
        Vert* out = m_vertices.data();
        for (int i = 0; i < m_count; ++i)
        {
            SpriteState const s = StateOf(i, f);
            // The sprite's affine map: rotation about its centre, then its position.
            float const radians = -s.degrees * 0.017453292519943295f;
            float const c = std::cos(radians);
            float const sn = std::sin(radians);
            float const tx = s.x - (c * half + -sn * half);
            float const ty = s.y - (sn * half + c * half);
            float const* uv = m_uv[s.frame];
            auto corner = [&](float x, float y, float u, float v) {
                *out++ = Vert{c * x + -sn * y + tx, sn * x + c * y + ty, u, v};
            };
            corner(0.0f, side, uv[0], uv[2]);
            corner(0.0f, 0.0f, uv[0], uv[3]);
            corner(side, side, uv[1], uv[2]);
            corner(side, 0.0f, uv[1], uv[3]);
        }
        glClear(GL_COLOR_BUFFER_BIT);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(Vert)),
                     m_vertices.data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, m_count * 6, GL_UNSIGNED_SHORT, nullptr);
    }

    void Destroy()
    {
        glDisableVertexAttribArray(0);
        glDisableVertexAttribArray(1);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glDeleteBuffers(1, &m_vertexBuffer);
        glDeleteBuffers(1, &m_indexBuffer);
        glDeleteTextures(1, &m_texture);
        glUseProgram(0);
        glDeleteProgram(m_program);
    }

private:
    struct Vert
    {
        float x, y, u, v;
    };

    static GLuint Compile(GLenum kind, char const* source)
    {
        GLuint const shader = glCreateShader(kind);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        return shader;
    }

    int m_count = 0;
    GLuint m_program = 0;
    GLuint m_texture = 0;
    GLuint m_vertexBuffer = 0;
    GLuint m_indexBuffer = 0;
    float m_uv[kFrames][4] = {};
    std::vector<Vert> m_vertices;
};

// ---- the same scene on the stage -------------------------------------------------------------------

// Moves the sprites by the rules, once per scheduler pass, starting again from frame 0 on Restart.
class Mover : public Stage::Node
{
public:
    Mover(std::vector<Stage::Sprite*> sprites, std::vector<Stage::SpriteFrame*> const* frames)
        : m_sprites(std::move(sprites)), m_frames(frames)
    {
    }
    void Restart() { m_frame = 0; }
    int FramesApplied() const { return m_frame; }
    void update(float) override
    {
        for (std::size_t i = 0; i < m_sprites.size(); ++i)
        {
            SpriteState const s = StateOf(static_cast<int>(i), m_frame);
            Stage::Sprite* sprite = m_sprites[i];
            sprite->setPosition(s.x, s.y);
            sprite->setRotation(s.degrees);
            sprite->ShowFrame((*m_frames)[static_cast<std::size_t>(s.frame)]);
        }
        ++m_frame;
    }

private:
    std::vector<Stage::Sprite*> m_sprites;            // borrowed: the batch holds them
    std::vector<Stage::SpriteFrame*> const* m_frames; // borrowed
    int m_frame = 0;
};

class StageScene
{
public:
    bool Init(int count)
    {
        Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
        auto backend = std::make_unique<Stage::Gles2Backend>();
        if (!backend->Initialise())
        {
            return false;
        }
        runner.SetBackend(std::move(backend));
        Stage::View::Instance().SetFrameSize(Stage::Size{float(kWidth), float(kHeight)});
        runner.SetView(&Stage::View::Instance());
        runner.SetClearColour(Stage::Color4F{kClear[0], kClear[1], kClear[2], kClear[3]});

        m_texture = Stage::Texture::Create(MakeAtlas(), "bench_atlas.png");
        for (int frame = 0; frame < kFrames; ++frame)
        {
            m_frames.push_back(Stage::SpriteFrame::Create(m_texture, FrameRect(frame)));
        }
        Stage::Scene* scene = Stage::Scene::create();
        Stage::SpriteBatch* batch =
            Stage::SpriteBatch::FromTexture(m_texture, static_cast<std::size_t>(count));
        scene->addChild(batch);
        std::vector<Stage::Sprite*> sprites;
        for (int i = 0; i < count; ++i)
        {
            Stage::Sprite* sprite = Stage::Sprite::FromFrame(m_frames[0]);
            batch->AddSprite(sprite);
            sprites.push_back(sprite);
        }
        m_mover = new Mover(std::move(sprites), &m_frames);
        scene->addChild(m_mover);
        m_mover->Release(); // the scene's reference remains
        m_mover->scheduleUpdate();
        runner.RunWithScene(scene);
        runner.DrawFrame(1.0f / 60.0f); // the scene enters; not one of the counted frames
        m_mover->Restart();
        return true;
    }

    // Draws frame f of the rules; false when the scheduler did not move the sprites exactly once.
    bool Frame(int f)
    {
        Stage::SceneRunner::Instance().DrawFrame(1.0f / 60.0f);
        return m_mover->FramesApplied() == f + 1;
    }

    void Destroy()
    {
        Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
        runner.End();
        for (Stage::SpriteFrame* frame : m_frames)
        {
            frame->Release();
        }
        m_frames.clear();
        m_texture->Release();
        runner.SetBackend(nullptr); // its GL objects go while the context is current
    }

private:
    Stage::Texture* m_texture = nullptr;       // one reference owned
    std::vector<Stage::SpriteFrame*> m_frames; // one reference each owned
    Mover* m_mover = nullptr;                  // borrowed: the scene holds it
};

// ---- targets ---------------------------------------------------------------------------------------

class Target
{
public:
    bool Create(bool window)
    {
        m_window = window;
        if (!window)
        {
            return m_egl.Create(kWidth, kHeight);
        }
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
        {
            std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
            return false;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
        m_sdlWindow = SDL_CreateWindow("stage vs gles2", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
        m_context = m_sdlWindow != nullptr ? SDL_GL_CreateContext(m_sdlWindow) : nullptr;
        if (m_context == nullptr)
        {
            std::fprintf(stderr, "SDL: %s\n", SDL_GetError());
            return false;
        }
        SDL_GL_SetSwapInterval(0);
        return true;
    }

    void Destroy()
    {
        if (!m_window)
        {
            m_egl.Destroy();
            return;
        }
        if (m_context != nullptr)
        {
            SDL_GL_DeleteContext(m_context);
        }
        if (m_sdlWindow != nullptr)
        {
            SDL_DestroyWindow(m_sdlWindow);
        }
        SDL_Quit();
    }

    // The end of a frame: the GL work done, the picture read back when asked, the window swapped.
    void EndFrame(std::vector<std::uint8_t>* readBack)
    {
        glFinish();
        if (readBack != nullptr)
        {
            readBack->resize(static_cast<std::size_t>(kWidth * kHeight * 4));
            glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, readBack->data());
        }
        if (m_window)
        {
            SDL_GL_SwapWindow(m_sdlWindow);
        }
    }

private:
    bool m_window = false;
    Stage::EglSurfaceless m_egl;
    SDL_Window* m_sdlWindow = nullptr; // owned
    SDL_GLContext m_context = nullptr; // owned
};

// ---- one run of one side ---------------------------------------------------------------------------

struct Side
{
    enum Enum
    {
        HandWritten,
        Stage,
    };
};

struct RunResult
{
    bool ok = false;
    double wall = 0.0; // median per frame, seconds
    double cpu = 0.0;
    double allocationsPerFrame = 0.0;
    std::vector<std::uint8_t> picture; // of the last frame
};

struct HandWrittenScene
{
    HandWritten program;
    bool Frame(int f)
    {
        program.Frame(f);
        return true;
    }
};

// Per-frame samples of one side.
struct Samples
{
    std::vector<double> walls;
    std::vector<double> cpus;
    std::uint64_t allocations = 0;
};

// One frame of one side, timed from its first GL state call to the end of its GL work.
template <class Frame>
bool TimedFrame(Target& target, Samples& samples, bool counted, std::vector<std::uint8_t>* readBack,
                Frame&& frame)
{
    std::uint64_t const allocationsBefore = BenchSupport::AllocationCount();
    double const wall0 = Seconds(CLOCK_MONOTONIC);
    double const cpu0 = Seconds(CLOCK_THREAD_CPUTIME_ID);
    bool const ok = frame();
    target.EndFrame(readBack);
    double const wall1 = Seconds(CLOCK_MONOTONIC);
    double const cpu1 = Seconds(CLOCK_THREAD_CPUTIME_ID);
    if (counted)
    {
        samples.walls.push_back(wall1 - wall0);
        samples.cpus.push_back(cpu1 - cpu0);
        samples.allocations += BenchSupport::AllocationCount() - allocationsBefore;
    }
    return ok;
}

// Both sides in one context, their frames alternating (frame f of one, then frame f of the other; which
// goes first swaps every repeat), so the machine's load falls on both alike. Each side sets its GL state
// at the start of its own frame: the hand-written program binds its program, texture and buffers, and
// the stage is told that GL state changed behind its back (InvalidateStateCache), which costs it the
// state calls a lone stage would not send. Each side's last frame is read back (inside its time, so
// the median does not see it; its picture's storage is made before counting).
bool RunPair(Target& target, int count, int warmup, int frames, bool handFirst, RunResult& hand,
             RunResult& stage)
{
    HandWrittenScene handScene;
    StageScene stageScene;
    if (!stageScene.Init(count) || !handScene.program.Init(count))
    {
        return false;
    }
    hand.picture.resize(static_cast<std::size_t>(kWidth * kHeight * 4));
    stage.picture.resize(hand.picture.size());
    Samples handSamples;
    Samples stageSamples;
    for (Samples* samples : {&handSamples, &stageSamples})
    {
        samples->walls.reserve(static_cast<std::size_t>(frames));
        samples->cpus.reserve(static_cast<std::size_t>(frames));
    }
    bool ok = true;
    for (int f = 0; f < warmup + frames; ++f)
    {
        bool const counted = f >= warmup;
        bool const last = f == warmup + frames - 1;
        for (int turn = 0; turn < 2; ++turn)
        {
            if ((turn == 0) == handFirst)
            {
                ok = TimedFrame(target, handSamples, counted, last ? &hand.picture : nullptr,
                                [&]
                                {
                                    handScene.program.Bind();
                                    return handScene.Frame(f);
                                }) &&
                     ok;
            }
            else
            {
                ok = TimedFrame(target, stageSamples, counted, last ? &stage.picture : nullptr,
                                [&]
                                {
                                    Stage::SceneRunner::Instance().InvalidateStateCache();
                                    return stageScene.Frame(f);
                                }) &&
                     ok;
            }
        }
    }
    for (auto [result, samples] : {std::pair{&hand, &handSamples}, std::pair{&stage, &stageSamples}})
    {
        result->ok = ok;
        result->wall = Median(samples->walls);
        result->cpu = Median(samples->cpus);
        result->allocationsPerFrame = static_cast<double>(samples->allocations) / static_cast<double>(frames);
    }
    handScene.program.Destroy();
    stageScene.Destroy();
    return ok;
}

// ---- the picture check -----------------------------------------------------------------------------

struct PictureDiff
{
    int maxChannel = 255;
    long pixelsOver = 0; // pixels with a channel more than the tolerance apart
};

PictureDiff Compare(std::vector<std::uint8_t> const& a, std::vector<std::uint8_t> const& b, int tolerance)
{
    PictureDiff diff;
    if (a.size() != b.size() || a.empty())
    {
        diff.pixelsOver = kWidth * kHeight;
        return diff;
    }
    diff.maxChannel = 0;
    for (std::size_t p = 0; p < a.size(); p += 4)
    {
        int worst = 0;
        for (std::size_t c = 0; c < 4; ++c)
        {
            worst = std::max(worst, std::abs(int(a[p + c]) - int(b[p + c])));
        }
        diff.maxChannel = std::max(diff.maxChannel, worst);
        diff.pixelsOver += worst > tolerance ? 1 : 0;
    }
    return diff;
}

// ---- side by side ----------------------------------------------------------------------------------

struct Options
{
    bool window = false;
    std::vector<int> sizes{500, 2000, 8000};
    int frames = 600;
    int warmup = 60;
    int repeats = 3;
};

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        std::string const arg = argv[i];
        auto value = [&](char const* name) -> char const*
        {
            std::size_t const length = std::strlen(name);
            return arg.compare(0, length, name) == 0 ? arg.c_str() + length : nullptr;
        };
        if (arg == "--side-by-side")
        {
            continue;
        }
        if (arg == "--window")
        {
            options.window = true;
        }
        else if (char const* sizes = value("--sizes="))
        {
            options.sizes.clear();
            for (char const* p = sizes; *p != '\0';)
            {
                char* end = nullptr;
                long const n = std::strtol(p, &end, 10);
                if (end == p || n <= 0 || n > 16384)
                {
                    return false;
                }
                options.sizes.push_back(static_cast<int>(n));
                p = *end == ',' ? end + 1 : end;
            }
        }
        else if (char const* frames = value("--frames="))
        {
            options.frames = std::max(1, std::atoi(frames));
        }
        else if (char const* warmup = value("--warmup="))
        {
            options.warmup = std::max(0, std::atoi(warmup));
        }
        else if (char const* repeats = value("--repeats="))
        {
            options.repeats = std::max(1, std::atoi(repeats));
        }
        else
        {
            std::fprintf(stderr, "unknown option %s\n", arg.c_str());
            return false;
        }
    }
    return !options.sizes.empty();
}

int SideBySide(Options const& options)
{
    Target target;
    if (!target.Create(options.window))
    {
        std::fprintf(stderr, "no GL ES 2 target (%s)\n", options.window ? "window" : "surfaceless EGL");
        return 2;
    }
    struct Row
    {
        std::vector<double> handWall, stageWall, handCpu, stageCpu, wallRatio, cpuRatio;
        double handAllocations = 0.0, stageAllocations = 0.0;
        int maxChannel = 0;
        long pixelsOver = 0;
        bool ok = true;
    };
    std::vector<Row> rows(options.sizes.size());
    for (int r = 0; r < options.repeats; ++r)
    {
        for (std::size_t s = 0; s < options.sizes.size(); ++s)
        {
            int const n = options.sizes[s];
            // Alternate which side goes first, so neither always runs on a warmer (or busier) machine.
            bool const handFirst = (r + static_cast<int>(s)) % 2 == 0;
            RunResult hand;
            RunResult stage;
            RunPair(target, n, options.warmup, options.frames, handFirst, hand, stage);
            Row& row = rows[s];
            row.ok = row.ok && hand.ok && stage.ok;
            row.handWall.push_back(hand.wall);
            row.stageWall.push_back(stage.wall);
            row.handCpu.push_back(hand.cpu);
            row.stageCpu.push_back(stage.cpu);
            row.wallRatio.push_back(stage.wall / hand.wall);
            row.cpuRatio.push_back(stage.cpu / hand.cpu);
            row.handAllocations = std::max(row.handAllocations, hand.allocationsPerFrame);
            row.stageAllocations = std::max(row.stageAllocations, stage.allocationsPerFrame);
            PictureDiff const diff = Compare(hand.picture, stage.picture, 2);
            row.maxChannel = std::max(row.maxChannel, diff.maxChannel);
            row.pixelsOver = std::max(row.pixelsOver, diff.pixelsOver);
            std::fprintf(stderr, "repeat %d N=%d: hand %.3f/%.3f ms, stage %.3f/%.3f ms (wall/cpu)\n", r + 1,
                         n, hand.wall * 1e3, hand.cpu * 1e3, stage.wall * 1e3, stage.cpu * 1e3);
        }
    }
    target.Destroy();

    std::printf(
        "%s, %dx%d, %d frames after %d warm-up, %d repeats interleaved; medians of per-frame medians\n",
        options.window ? "SDL2 window (swap after glFinish)" : "EGL surfaceless (glFinish per frame)", kWidth,
        kHeight, options.frames, options.warmup, options.repeats);
    std::printf("| N | hand wall ms | stage wall ms | wall ratio | hand CPU ms | stage CPU ms | CPU ratio | "
                "allocs/frame hand | allocs/frame stage | max channel diff | pixels > 2 |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|\n");
    bool good = true;
    for (std::size_t s = 0; s < options.sizes.size(); ++s)
    {
        Row const& row = rows[s];
        std::printf("| %d | %.3f | %.3f | %.3f | %.3f | %.3f | %.3f | %.2f | %.2f | %d | %ld |\n",
                    options.sizes[s], Median(row.handWall) * 1e3, Median(row.stageWall) * 1e3,
                    Median(row.wallRatio), Median(row.handCpu) * 1e3, Median(row.stageCpu) * 1e3,
                    Median(row.cpuRatio), row.handAllocations, row.stageAllocations, row.maxChannel,
                    row.pixelsOver);
        if (!row.ok)
        {
            std::printf("N=%d: a side failed to set up or the stage's update did not run once a frame\n",
                        options.sizes[s]);
        }
        good = good && row.ok && row.pixelsOver == 0 && row.stageAllocations == 0.0;
    }
    std::printf("%s\n", good ? "pictures match, no allocation in a steady stage frame" : "CHECK FAILED");
    return good ? 0 : 1;
}

// ---- Google Benchmark: one frame per iteration -----------------------------------------------------

void BM_Frame(benchmark::State& state, Side::Enum side)
{
    Target target;
    if (!target.Create(false))
    {
        state.SkipWithError("surfaceless EGL with GL ES 2 is not available");
        return;
    }
    int const count = static_cast<int>(state.range(0));
    HandWrittenScene hand;
    StageScene stage;
    bool const ready = side == Side::HandWritten ? hand.program.Init(count) : stage.Init(count);
    if (!ready)
    {
        state.SkipWithError("the side did not set up");
        target.Destroy();
        return;
    }
    int f = 0;
    std::uint64_t const before = BenchSupport::AllocationCount();
    for (auto _ : state)
    {
        bool const drawn = side == Side::HandWritten ? hand.Frame(f) : stage.Frame(f);
        benchmark::DoNotOptimize(drawn);
        target.EndFrame(nullptr);
        ++f;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(BenchSupport::AllocationCount() - before) / std::max(1, f);
    if (side == Side::HandWritten)
    {
        hand.program.Destroy();
    }
    else
    {
        stage.Destroy();
    }
    target.Destroy();
}
BENCHMARK_CAPTURE(BM_Frame, HandWritten, Side::HandWritten)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Frame, Stage, Side::Stage)
    ->Arg(500)
    ->Arg(2000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--side-by-side") == 0)
        {
            Options options;
            if (!ParseOptions(argc, argv, options))
            {
                std::fprintf(stderr,
                             "usage: %s --side-by-side [--window] [--sizes=N,N,...] [--frames=N] "
                             "[--warmup=N] [--repeats=N]\n",
                             argv[0]);
                return 2;
            }
            return SideBySide(options);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
    {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
