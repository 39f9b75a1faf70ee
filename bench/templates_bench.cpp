// Registry passes against a plain pointer-vector walk over the same objects, and 32-bit FNV-1
// hashing of typical names.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/Autolist.h"
#include "engine/core/Hasher.h"

namespace
{

using Engine::Templates::Autolist;

struct Mover_c : Autolist<Mover_c>
{
    explicit Mover_c(int id) : m_id(id) {}
    int m_id;
    float m_x = 0.0f;
    float m_v = 1.5f;
};

constexpr int kObjectCount = 10000;
constexpr float kDt = 1.0f / 60.0f;

// The objects live in fixed storage, so destroying and re-creating one costs no heap traffic and
// both walks touch exactly the same memory.
struct Movers_s
{
    std::vector<std::optional<Mover_c>> m_storage;
    std::vector<Mover_c*> m_pointers;

    Movers_s() : m_storage(kObjectCount)
    {
        for (int i = 0; i < kObjectCount; ++i)
        {
            m_storage[static_cast<std::size_t>(i)].emplace(i);
            m_pointers.push_back(&*m_storage[static_cast<std::size_t>(i)]);
        }
    }
};

// Registry pass; every tenth object (a different tenth each iteration) destroys itself after its
// step. The destroyed tenth is re-created between iterations, outside the timing.
void BM_RegistryPassRemovingTenPercent(benchmark::State& state)
{
    Movers_s movers;
    int round = 0;
    for (auto _ : state)
    {
        int const doomed = round % 10;
        Autolist<Mover_c>::ForEach(
            [&](Mover_c& m)
            {
                m.m_x += m.m_v * kDt;
                if (m.m_id % 10 == doomed)
                {
                    movers.m_storage[static_cast<std::size_t>(m.m_id)].reset();
                }
            });
        benchmark::ClobberMemory();
        state.PauseTiming();
        for (int i = doomed; i < kObjectCount; i += 10)
        {
            movers.m_storage[static_cast<std::size_t>(i)].emplace(i);
        }
        ++round;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
BENCHMARK(BM_RegistryPassRemovingTenPercent);

// The same step and the same test on the same objects through a plain vector, removing nothing.
void BM_VectorWalkSameWork(benchmark::State& state)
{
    Movers_s movers;
    int round = 0;
    int hits = 0;
    for (auto _ : state)
    {
        int const doomed = round % 10;
        for (Mover_c* m : movers.m_pointers)
        {
            m->m_x += m->m_v * kDt;
            if (m->m_id % 10 == doomed)
            {
                ++hits;
            }
        }
        benchmark::ClobberMemory();
        state.PauseTiming();
        ++round;
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
BENCHMARK(BM_VectorWalkSameWork);

// Registry pass without removal, for reference.
void BM_RegistryPassNoRemoval(benchmark::State& state)
{
    Movers_s movers;
    for (auto _ : state)
    {
        Autolist<Mover_c>::ForEach([](Mover_c& m) { m.m_x += m.m_v * kDt; });
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
BENCHMARK(BM_RegistryPassNoRemoval);

constexpr std::string_view kNames[] = {"Gravlin",   "Bullet",          "Missile",
                                       "DoggyBomb", "EntityBiplane_c", "Gravlin/Particles/Explosion"};

void BM_Fnv1Name(benchmark::State& state)
{
    std::string_view const name = kNames[state.range(0)];
    Engine::Templates::Hasher_c<32u> const& hasher = Engine::Templates::Hasher_c<32u>::Instance();
    for (auto _ : state)
    {
        std::string_view input = name;
        benchmark::DoNotOptimize(input);
        benchmark::DoNotOptimize(hasher.Hash(input));
    }
    state.SetLabel(std::string(name));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(name.size()));
}
BENCHMARK(BM_Fnv1Name)->DenseRange(0, 5);

} // namespace
