// The boss craft in the booted game on the null backend: a steady frame of the boss zeppelin (its
// script, both engines and their zones tested against a live hero, its four sounds), a steady frame
// of a drifting pirate balloon, each with the heap allocations counted per frame; and the whole
// program frame while a gunship fires at a hero whose guns answer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <thread>

#include "bench/support/CountingAllocator.h"
#include "engine/audio/Core.h"
#include "engine/core/GameBase.h"
#include "engine/main/Game.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/drawing/LayerManager.h"
#include "game/core/GameCircle.h"
#include "game/core/GravlinGame.h"
#include "game/entities/craft/EntityGunBarrageBalloon.h"
#include "game/entities/craft/EntityPirateBarrageBalloon.h"
#include "game/entities/craft/EntityRodivUvede.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/phases/NavigationManager.h"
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

// A script that turns both engines to and fro, one second each way, for ever.
class Swing : public Gravlin::Navigation::Command_i
{
public:
    bool Tick(float dt) override
    {
        Gravlin::Navigation::NavigationManager_c& manager = *m_manager;
        m_time += dt;
        if (m_time >= 1.0f)
        {
            m_time -= 1.0f;
            m_out = !m_out;
            auto* craft = static_cast<Gravlin::Entity::EntityRodivUvede_c*>(manager.GetOwner());
            craft->m_engines[0].SetTargetAngle(m_out ? 40.0f : 0.0f, 1.0f, false);
            craft->m_engines[1].SetTargetAngle(m_out ? 320.0f : 0.0f, 1.0f, false);
            craft->m_engines[0].SetTargetOffset(m_out ? 0.3f : 0.0f, 1.0f);
            craft->m_engines[1].SetTargetOffset(m_out ? 0.3f : 0.0f, 1.0f);
        }
        return false;
    }
    float m_time = 0.0f;
    bool m_out = false;
};

// Never ends: the craft stays where it was put.
class Hold : public Gravlin::Navigation::Command_i
{
public:
    bool Tick(float) override { return false; }
};
} // namespace

static void BM_ZeppelinSteadyFrame(benchmark::State& state)
{
    if (!BootOnce())
    {
        state.SkipWithError("the game did not boot");
        return;
    }
    Hero hero;
    // Beside the hero, far enough that neither engine's zones reach him: every test runs, none hits.
    auto* craft =
        new Gravlin::Entity::EntityRodivUvede_c(true, b2Vec2(0.0f, 0.0f), 5.0f, 0, true, false, 0.0f);
    std::vector<Gravlin::Navigation::Command_i*> list;
    list.emplace_back(new Swing());
    for (Gravlin::Navigation::Command_i* command : list)
    {
        craft->m_navigationManager.AddCommand(command);
    }
    craft->SnapPosition(b2Vec2(0.0f, -6000.0f));
    for (int i = 0; i < 300; ++i)
    {
        craft->PrePhysicsStepTick(kFrame);
        craft->ProcessMovement(kFrame);
        Engine::AD::Core_c::Tick(kFrame);
    }
    std::uint64_t allocations = 0;
    int frames = 0;
    bool const quiet = state.range(0) == 1;
    for (auto _ : state)
    {
        if (quiet)
        {
            craft->m_ambienceTimer = 1.0e9f; // no battle ambience cue starts (untimed)
        }
        std::uint64_t const start = BenchSupport::AllocationCount();
        auto const begin = std::chrono::steady_clock::now();
        craft->PrePhysicsStepTick(kFrame);
        craft->ProcessMovement(kFrame);
        auto const end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
        // The frame's audio walk, untimed but counted: it gives a finished cue's storage back for the
        // next one, as every program frame does.
        Engine::AD::Core_c::Tick(kFrame);
        allocations += BenchSupport::AllocationCount() - start;
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / (frames > 0 ? frames : 1);
    state.counters["alive"] = craft->GetLifeState() == Engine::Entity::LifeState::Alive ? 1 : 0;
    Delete(craft);
}
// Argument 0: as in the game; 1: with the battle ambience held back, so no sound starts in the frame.
BENCHMARK(BM_ZeppelinSteadyFrame)->Arg(0)->Arg(1)->UseManualTime();

static void BM_PirateDriftingFrame(benchmark::State& state)
{
    if (!BootOnce())
    {
        state.SkipWithError("the game did not boot");
        return;
    }
    Hero hero;
    b2Vec2 const start(0.0f, -60000.0f);
    auto* balloon = new Gravlin::Entity::EntityPirateBarrageBalloon_c(
        Gravlin::Entity::EntityFallSpeedController_c::SetupData(1.0f, 0.0f), false, true, start, 4.0f, 0,
        true, false, 1.0f);
    for (int i = 0; i < 60; ++i)
    {
        balloon->PrePhysicsStepTick(kFrame);
        balloon->ProcessMovement(kFrame);
    }
    std::uint64_t allocations = 0;
    int frames = 0;
    for (auto _ : state)
    {
        std::uint64_t const begin_allocs = BenchSupport::AllocationCount();
        auto const begin = std::chrono::steady_clock::now();
        balloon->PrePhysicsStepTick(kFrame);
        balloon->ProcessMovement(kFrame);
        auto const end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
        allocations += BenchSupport::AllocationCount() - begin_allocs;
        ++frames;
        if (balloon->GetPosition().y > -8000.0f) // risen too far: back down, untimed
        {
            balloon->SetPosition(start);
        }
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / (frames > 0 ? frames : 1);
    Delete(balloon);
}
BENCHMARK(BM_PirateDriftingFrame)->UseManualTime();

// The whole program frame (every pass, the physics step, the drawing on the null backend) while the
// gunship fires its two guns at the hero and his own guns are on.
static void BM_GunshipFiringWholeFrame(benchmark::State& state)
{
    if (!BootOnce())
    {
        state.SkipWithError("the game did not boot");
        return;
    }
    Engine::LayerDesc* const layer = Engine::LayerManager::Instance().GetLayer("PlayLayer");
    if (layer == nullptr)
    {
        state.SkipWithError("no play layer");
        return;
    }
    Hero hero;
    hero.hero->ApplyPowerUp(Gravlin::Entity::EntityGravlin_c::PowerUpTypes::Guns);
    auto* gunship = new Gravlin::Entity::EntityGunBarrageBalloon_c(*layer, true, b2Vec2(0.0f, -900.0f), 4.0f,
                                                                   0, true, false, 0.0f);
    std::vector<Gravlin::Navigation::Command_i*> list;
    list.emplace_back(new Hold());
    for (Gravlin::Navigation::Command_i* command : list)
    {
        gunship->m_navigationManager.AddCommand(command);
    }
    // In the middle of the view, where its guns may fire.
    Engine::Camera::Camera_c const* const camera = Engine::GameBase_c::GetCurrentCamera();
    b2Vec2 const middle =
        camera != nullptr ? camera->ConvertScreenToWorld(b2Vec2(360.0f, 640.0f)) : b2Vec2(0, 0);
    gunship->SnapPosition(middle + b2Vec2(0.0f, 500.0f));
    gunship->m_fightPhase = Gravlin::Entity::EntityGunBarrageBalloon_c::Phase::Open; // its guns fire
    gunship->m_fireOrder = true;
    Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
    for (int i = 0; i < 120; ++i)
    {
        runner.DrawFrame(kFrame);
        gunship->m_fireOrder = true;
    }
    for (auto _ : state)
    {
        auto const begin = std::chrono::steady_clock::now();
        runner.DrawFrame(kFrame);
        auto const end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
        gunship->m_fireOrder = true;
    }
    state.counters["firing"] = gunship->m_firing ? 1 : 0;
    Delete(gunship);
}
BENCHMARK(BM_GunshipFiringWholeFrame)->UseManualTime();
