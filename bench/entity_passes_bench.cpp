// The three per-frame entity passes over 5,000 entities without bodies or sprites, each in a
// do-nothing state, as the frame tick runs them.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/scene/entities/Entity.h"

namespace
{

using Engine::Entity::Entity_c;

constexpr int kEntityCount = 5000;
constexpr float kDt = 1.0f / 60.0f;

class BenchEntity_c : public Entity_c
{
public:
    BenchEntity_c() : Entity_c("Bench", "BENCH")
    {
        AddState(*new Engine::Entity::EntityStateNULL_c("Idle"));
        ChangeState("Idle");
    }
};

// Creates the entities for one benchmark and removes them the way a scene release does.
class Population_c
{
public:
    Population_c()
    {
        for (int i = 0; i < kEntityCount; ++i)
        {
            new BenchEntity_c();
        }
    }
    ~Population_c()
    {
        Entity_c::ForEach([](Entity_c& entity) { entity.SetLifeState(Engine::Entity::LifeState::ToRemove); });
        Entity_c::PostPhysicsStepTickAll(0.0f);
    }
};

void BM_PrePhysicsPass(benchmark::State& state)
{
    Population_c population;
    for (auto _ : state)
    {
        Entity_c::PrePhysicsStepTickAll(kDt);
    }
    state.SetItemsProcessed(state.iterations() * kEntityCount);
}
BENCHMARK(BM_PrePhysicsPass);

void BM_MovementPass(benchmark::State& state)
{
    Population_c population;
    for (auto _ : state)
    {
        Entity_c::ProcessMovementAll(kDt);
    }
    state.SetItemsProcessed(state.iterations() * kEntityCount);
}
BENCHMARK(BM_MovementPass);

void BM_PostPhysicsPass(benchmark::State& state)
{
    Population_c population;
    for (auto _ : state)
    {
        Entity_c::PostPhysicsStepTickAll(kDt);
    }
    state.SetItemsProcessed(state.iterations() * kEntityCount);
}
BENCHMARK(BM_PostPhysicsPass);

void BM_AllThreePasses(benchmark::State& state)
{
    Population_c population;
    for (auto _ : state)
    {
        Entity_c::PrePhysicsStepTickAll(kDt);
        Entity_c::ProcessMovementAll(kDt);
        Entity_c::PostPhysicsStepTickAll(kDt);
    }
    state.SetItemsProcessed(state.iterations() * kEntityCount);
}
BENCHMARK(BM_AllThreePasses);

} // namespace
