// Per-frame cost of the springs at 1/60 s over a few hundred springs, as their owners hold them.
#include "engine/core/Spring.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
using namespace Engine::Maths;

constexpr float kFrame = 1.0f / 60.0f;

// Targets move every frame so no spring settles and every step does the full work.
float TargetFor(int i, int frame)
{
    // For non-negative i and frame the remainder is 0 to 399, so targets run from -200 to 199.
    // Spring 1 at frame 2 gives 37 + 22 = 59, hence -141; its next target is 11 higher, until the
    // remainder wraps.
    return static_cast<float>((i * 37 + frame * 11) % 400) - 200.0f;
}

void BM_SpringProcess(benchmark::State& state)
{
    int const count = static_cast<int>(state.range(0));
    // Built before the timed loop, so allocation is not measured and each spring carries its state
    // from one iteration to the next.
    std::vector<Spring_c> springs(static_cast<size_t>(count), Spring_c(0.0f, 0.0f, 4.0f));
    int frame = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < count; ++i)
        {
            springs[static_cast<size_t>(i)].SetTarget(TargetFor(i, frame));
            springs[static_cast<size_t>(i)].Process(kFrame);
        }
        // Nothing reads the springs afterwards; this counts as a use, so the optimiser cannot drop
        // the steps.
        benchmark::DoNotOptimize(springs.data());
        ++frame;
    }
    // One item is one spring step, which makes the rates for different counts comparable.
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_SpringAngleProcess(benchmark::State& state)
{
    int const count = static_cast<int>(state.range(0));
    std::vector<SpringAngle_c> springs(static_cast<size_t>(count), SpringAngle_c(0.0f, 0.0f, 4.0f));
    int frame = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < count; ++i)
        {
            // Adding 200 undoes the helper's offset, so these targets run from 0 to 399.
            springs[static_cast<size_t>(i)].SetTarget(TargetFor(i, frame) + 200.0f);
            springs[static_cast<size_t>(i)].Process(kFrame);
        }
        benchmark::DoNotOptimize(springs.data());
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_Vec2SpringProcess(benchmark::State& state)
{
    int const count = static_cast<int>(state.range(0));
    std::vector<b2Vec2Spring_c> springs(static_cast<size_t>(count), b2Vec2Spring_c(b2Vec2(0.0f, 0.0f), 4.0f));
    int frame = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < count; ++i)
        {
            // Index i + 7 shifts y by 7 * 37 = 259 modulo 400, so the two axes never share a
            // target: spring 0 at frame 0 gets (-200, 59).
            springs[static_cast<size_t>(i)].SetTarget(b2Vec2(TargetFor(i, frame), TargetFor(i + 7, frame)));
            springs[static_cast<size_t>(i)].Process(kFrame);
        }
        benchmark::DoNotOptimize(springs.data());
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

// Each Arg is a separate run, read back through state.range(0) as the number of springs.
BENCHMARK(BM_SpringProcess)->Arg(100)->Arg(300);
BENCHMARK(BM_SpringAngleProcess)->Arg(100)->Arg(300);
BENCHMARK(BM_Vec2SpringProcess)->Arg(100)->Arg(300);
