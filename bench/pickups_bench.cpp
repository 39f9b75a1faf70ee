// The pickups in the booted game on the null backend: one step of the fall-speed controller; a steady
// frame (nothing made or removed) of 60 coins, 4 bars and 3 sheets drifting past a falling hero, their
// movement and post-physics passes with the heap allocations counted per frame; and one coin collected
// through the contact route (the physics step that routes its contact with the hero, the run paid and
// the coin picture started), alone and as the bare contact call.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "engine/core/GameBase.h"
#include "engine/main/Game.h"
#include "engine/scene/physics/PhysicsWorld.h"
#include "game/core/CollectEffects.h"
#include "game/core/GameCircle.h"
#include "game/core/GravlinGame.h"
#include "game/entities/EntityFallSpeedController.h"
#include "game/entities/pickups/EntityBullion.h"
#include "game/entities/pickups/EntityCoin.h"
#include "game/entities/pickups/EntitySecretPlans.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/phases/PhaseEntryBullion.h"
#include "game/phases/PhaseEntryCoins.h"
#include "game/phases/PhaseEntrySecretPlans.h"
#include "platform/stage/FileUtils.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/View.h"
#include "platform/stage/null/NullBackend.h"

namespace
{
constexpr float kFrame = 1.0f / 60.0f;

bool BootOnce()
{
    static bool booted = false;
    static Gravlin::GravlinGame_c* game = nullptr; // lives for the process, as the program's does
    if (game == nullptr)
    {
        setenv("ALSOFT_DRIVERS", "null", 0);
        Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
        runner.SetBackend(std::make_unique<Stage::NullBackend>());
        Stage::View::Instance().SetFrameSize(Stage::Size{720.0f, 1280.0f});
        runner.SetView(&Stage::View::Instance());
        Stage::FileUtils::Instance().SetAssetRoot(GRAVLIN_BENCH_PACK_DIR);
        Engine::Game_c::GameBootInitialise();
        Gravlin::GameCircle_c::m_gameCircleReady.store(true);
        game = new Gravlin::GravlinGame_c();
        game->BootInitialise();
        runner.RunWithScene(Engine::Game_c::scene("TrainingLevel"));
        for (int i = 0; i < 20000 && !booted; ++i)
        {
            runner.DrawFrame(kFrame);
            booted = Engine::Game_c::GetCurrentScene() != nullptr &&
                     Engine::Game_c::GetCurrentScene()->m_initialised;
            if (i > 360 && !booted)
            {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }
    }
    return booted;
}

void Delete(Engine::Entity::Entity_c* entity)
{
    entity->PrepareForDeletion();
    delete entity;
}

// A falling hero of the booted game, removed at the end.
struct Hero
{
    Hero() : game(*Engine::Game_c::GetGravlinGame())
    {
        hero = new Gravlin::Entity::EntityGravlin_c(b2Vec2(0.0f, 0.0f));
        game.SetGravlin(hero);
        hero->SetStateFalling();
        game.m_stopped = false;
    }
    ~Hero()
    {
        game.SetGravlin(nullptr);
        Delete(hero);
    }
    Gravlin::GravlinGame_c& game;
    Gravlin::Entity::EntityGravlin_c* hero;
};
} // namespace

static void BM_FallSpeedControllerProcess(benchmark::State& state)
{
    if (!BootOnce())
    {
        state.SkipWithError("the game did not boot");
        return;
    }
    Hero hero;
    Gravlin::Entity::EntityFallSpeedController_c controller(
        Gravlin::Entity::EntityFallSpeedController_c::SetupData(1.0f, 0.0f));
    b2Vec2 position(0.0f, 0.0f);
    for (auto _ : state)
    {
        controller.Process(kFrame, position);
        benchmark::DoNotOptimize(position);
    }
}
BENCHMARK(BM_FallSpeedControllerProcess);

static void BM_SteadyFrameOf60Coins4BarsAnd3Sheets(benchmark::State& state)
{
    if (!BootOnce())
    {
        state.SkipWithError("the game did not boot");
        return;
    }
    Hero hero;
    // Far below the hero and spread out, so none meets him or leaves the screen while timed.
    std::vector<Engine::Entity::Entity_c*> pickups;
    std::vector<b2Vec2> starts;
    auto place = [&](Engine::Entity::Entity_c* pickup, b2Vec2 const& at)
    {
        pickups.push_back(pickup);
        starts.push_back(at);
    };
    for (int i = 0; i < 60; ++i)
    {
        b2Vec2 const at(-600.0f + 20.0f * i, -60000.0f - 150.0f * (i % 10));
        place(Gravlin::PhaseEntryCoins_c::SpawnCoin(at, i % 2 == 0 ? 1.0f : -1.0f, 20.0f, 20.0f, i % 3 == 0,
                                                    1.5f, 0.0f, 0.0f),
              at);
    }
    for (int i = 0; i < 4; ++i)
    {
        b2Vec2 const at(-400.0f + 250.0f * i, -62000.0f);
        place(Gravlin::PhaseEntryBullion_c::SpawnBullion(at, 1.0f, 0.0f), at);
    }
    for (int i = 0; i < 3; ++i)
    {
        b2Vec2 const at(-300.0f + 300.0f * i, -63000.0f);
        place(Gravlin::PhaseEntrySecretPlans_c::SpawnSecretPlans(at, 0.5f, 0.0f), at);
    }
    auto frame = [&]()
    {
        for (Engine::Entity::Entity_c* pickup : pickups)
        {
            pickup->ProcessMovement(kFrame);
        }
        for (Engine::Entity::Entity_c* pickup : pickups)
        {
            pickup->PostPhysicsStepTick(kFrame);
        }
    };
    for (int i = 0; i < 60; ++i) // settle into a steady frame
    {
        frame();
    }
    std::uint64_t allocations = 0;
    int frames = 0;
    for (auto _ : state)
    {
        std::uint64_t const start = BenchSupport::AllocationCount();
        frame();
        allocations += BenchSupport::AllocationCount() - start;
        ++frames;
        if (pickups.front()->GetPosition().y > -8000.0f) // risen too far: back down, untimed
        {
            state.PauseTiming();
            for (std::size_t i = 0; i < pickups.size(); ++i)
            {
                pickups[i]->SetPosition(starts[i]);
            }
            state.ResumeTiming();
        }
    }
    int alive = 0;
    for (Engine::Entity::Entity_c* pickup : pickups)
    {
        alive += pickup->GetLifeState() == Engine::Entity::LifeState::Alive ? 1 : 0;
        Delete(pickup);
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / (frames > 0 ? frames : 1);
    state.counters["alive"] = alive;
}
BENCHMARK(BM_SteadyFrameOf60Coins4BarsAnd3Sheets);

// Argument 1 times the whole physics step that routes the contact; 0 the contact call alone; 2 only the
// start of the coin picture that the collection makes, side by side for comparison. Each
// collection is timed by itself (the coin's making and removal are not), and a scene frame every so
// often takes back the flown pictures' sprites, as the game's frames do.
static void BM_OneCoinCollected(benchmark::State& state)
{
    if (!BootOnce())
    {
        state.SkipWithError("the game did not boot");
        return;
    }
    Hero hero;
    bool const throughStep = state.range(0) == 1;
    Engine::Physics::World_c& world = Engine::Physics::World_c::Instance();
    Engine::Effects::EffectsManager& effects = Engine::Game_c::GetCurrentScene()->m_effectsManager;
    std::int32_t const coinsBefore = hero.game.m_coins;
    int collected = 0;
    int iteration = 0;
    for (auto _ : state)
    {
        Gravlin::Entity::EntityCoin_c* coin = Gravlin::PhaseEntryCoins_c::SpawnCoin(
            hero.hero->GetPosition(), 1.0f, 20.0f, 20.0f, false, 1.0f, 0.0f, 0.0f);
        b2WorldManifold manifold{};
        auto const start = std::chrono::steady_clock::now();
        if (throughStep)
        {
            world.Tick(kFrame);
        }
        else if (state.range(0) == 0)
        {
            coin->ResolveContact(*hero.hero, manifold);
        }
        else
        {
            // The coin picture's start alone, for comparison: what the collection spends on it.
            Gravlin::Effects::CoinCollect::CreateCoinCollect(Gravlin::Effects::CoinCollect::COIN_TYPE::SILVER,
                                                             hero.hero->GetPositionWithOffset(), 0.0f);
            coin->SetLifeState(Engine::Entity::LifeState::ToRemove);
        }
        auto const end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        collected += coin->GetLifeState() == Engine::Entity::LifeState::ToRemove ? 1 : 0;
        Delete(coin);
        effects.ReleaseAll();
        if (++iteration % 64 == 0)
        {
            Stage::SceneRunner::Instance().DrawFrame(kFrame);
        }
    }
    state.counters["collected"] = collected;
    state.counters["coins_paid"] = hero.game.m_coins - coinsBefore;
}
BENCHMARK(BM_OneCoinCollected)->Arg(0)->Arg(1)->Arg(2)->UseManualTime();
