// Mines and barrage balloons in the booted game on the null backend: a steady frame (nothing made or
// removed) of a 48-mine formation and 8 balloons of mixed kinds drifting past a falling hero, their
// movement and post-physics passes with the heap allocations counted per frame; and one contact of
// the hero with a bouncy balloon and with a mine, each timed alone (the hero set back untimed); and a
// plain balloon entry's IsFinished after 1 and after 1,000 spawns whose balloons went (the list holds
// only the live balloon either way).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "engine/audio/SoundBuffer.h"
#include "engine/audio/Sounds.h"
#include "engine/core/GameBase.h"
#include "engine/main/Game.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/effects/EffectsManager.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "engine/scene/physics/PhysicsWorld.h"
#include "game/core/GameCircle.h"
#include "game/core/GravlinGame.h"
#include "game/entities/EntityFallSpeedController.h"
#include "game/entities/hazards/EntityBarrageBalloon.h"
#include "game/entities/hazards/EntityMine.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/phases/PhaseEntryBarrageBalloons.h"
#include "game/phases/PhaseEntryMines.h"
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
using Gravlin::Entity::EntityBarrageBalloon_c;
using Gravlin::Entity::EntityMine_c;

EntityBarrageBalloon_c* MakeBalloon(EntityBarrageBalloon_c::Type::Enum kind, b2Vec2 const& at, float scale,
                                    bool sound)
{
    Engine::LayerDesc* const layer = Engine::LayerManager::Instance().GetLayer("PlayLayer");
    return layer != nullptr ? new EntityBarrageBalloon_c(
                                  Gravlin::Entity::EntityFallSpeedController_c::SetupData(1.0f, 0.0f), *layer,
                                  true, kind, at, scale, 0, true, false)
                            : nullptr;
}
// The effects and flung pieces of a contact removed: every particle system stopped and aged until its
// particles are gone, then the effects' tick takes the finished ones out of their layers, as the game's
// frames do over the next seconds (no scene frame runs: it would move and remove the bench's balloon).
void RemoveExplosionLeftovers()
{
    Engine::Effects::EffectsManager& effects = Engine::Game_c::GetCurrentScene()->m_effectsManager;
    std::vector<Engine::Effects::Effect_i*> const listed = effects.GetEffects();
    for (Engine::Effects::Effect_i* effect : listed)
    {
        if (auto* system = dynamic_cast<Engine::Effects::EffectsParticleSystem*>(effect))
        {
            system->stopSystem();
            system->update(10.0f);
        }
    }
    effects.Tick(kFrame, false);
    std::vector<Engine::Entity::Entity_c*> pieces;
    Engine::Entity::Entity_c::ForEach(
        [&pieces](Engine::Entity::Entity_c& entity)
        {
            if (entity.GetName().GetName() == "ExplodingBit")
            {
                pieces.push_back(&entity);
            }
        });
    for (Engine::Entity::Entity_c* piece : pieces)
    {
        Delete(piece);
    }
}
} // namespace

static void BM_SteadyFrameOf48MinesAnd8Balloons(benchmark::State& state)
{
    if (!BootOnce())
    {
        state.SkipWithError("the game did not boot");
        return;
    }
    Hero hero;
    // Far below the hero and spread out, so none meets him or leaves the screen while timed.
    std::vector<Engine::Entity::Entity_c*> hazards;
    std::vector<b2Vec2> starts;
    constexpr float kPi = 3.14159265358979f;
    for (int i = 0; i < 48; ++i)
    {
        b2Vec2 const at(-700.0f + 200.0f * static_cast<float>(i % 8),
                        -60000.0f - 160.0f * static_cast<float>(i / 8));
        EntityMine_c* const mine = Gravlin::PhaseEntryMines_c::CreateMine(
            i < 40 ? EntityMine_c::Type::Explosive : EntityMine_c::Type::Helicopter, at, false, i == 0,
            static_cast<float>(i / 8) * kPi / 8.0f, 1.0f, 3.0f, 1.0f);
        if (mine == nullptr)
        {
            state.SkipWithError("no play layer");
            return;
        }
        mine->m_fallSpeedController.m_delay = 0.0f;
        hazards.push_back(mine);
        starts.push_back(at);
    }
    using Kind = EntityBarrageBalloon_c::Type;
    Kind::Enum const kinds[8] = {Kind::Bouncy,      Kind::BouncyHARD,   Kind::Health,  Kind::Billboard,
                                 Kind::DoggyPirate, Kind::WreckingBall, Kind::Nuclear, Kind::Bouncy};
    float const scales[8] = {4.5f, 4.5f, 3.5f, 4.0f, 2.6f, 4.0f, 4.5f, 4.5f};
    for (int i = 0; i < 8; ++i)
    {
        b2Vec2 const at(-1400.0f + 400.0f * static_cast<float>(i), -70000.0f);
        EntityBarrageBalloon_c* const balloon = MakeBalloon(kinds[i], at, scales[i], state.range(0) != 0);
        if (balloon == nullptr)
        {
            state.SkipWithError("no play layer");
            return;
        }
        hazards.push_back(balloon);
        starts.push_back(at);
    }
    auto frame = [&]()
    {
        for (Engine::Entity::Entity_c* hazard : hazards)
        {
            hazard->ProcessMovement(kFrame);
        }
        for (Engine::Entity::Entity_c* hazard : hazards)
        {
            hazard->PostPhysicsStepTick(kFrame);
        }
    };
    Engine::Physics::World_c& world = Engine::Physics::World_c::Instance();
    for (int i = 0; i < 60; ++i) // settle into a steady frame
    {
        frame();
        world.Tick(kFrame);
        Engine::AD::SoundBuffer_c::TickAll(kFrame);
        Engine::AD::Sounds_c::Instance().Tick(kFrame);
        Engine::Debug::DebugDraw_c::ProcessStrings(kFrame);
    }
    std::uint64_t allocations = 0;
    int frames = 0;
    for (auto _ : state)
    {
        std::uint64_t const start = BenchSupport::AllocationCount();
        auto const begin = std::chrono::steady_clock::now();
        frame();
        auto const end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
        allocations += BenchSupport::AllocationCount() - start;
        ++frames;
        // The frame's physics step, voice upkeep and end of the text drawn, as the game runs them
        // (untimed): without that end the texts of every frame would pile up and be searched.
        world.Tick(kFrame);
        Engine::AD::SoundBuffer_c::TickAll(kFrame);
        Engine::AD::Sounds_c::Instance().Tick(kFrame);
        Engine::Debug::DebugDraw_c::ProcessStrings(kFrame);
        // Game time runs far faster than the wall clock here, so short sounds would outlive their
        // frames and use up the voices, which the game never sees: every second of game time the
        // sounds are stopped (untimed), as they would have ended by then.
        if (frames % 60 == 0)
        {
            Engine::AD::Sounds_c::Instance().StopAllSounds();
            Engine::AD::Sounds_c::Instance().Tick(kFrame);
        }
        if (hazards.front()->GetPosition().y > -8000.0f) // risen too far: back down, untimed
        {
            for (std::size_t i = 0; i < hazards.size(); ++i)
            {
                hazards[i]->SetPosition(starts[i]);
            }
        }
    }
    int alive = 0;
    for (Engine::Entity::Entity_c* hazard : hazards)
    {
        alive += hazard->GetLifeState() == Engine::Entity::LifeState::Alive ? 1 : 0;
        Delete(hazard);
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / (frames > 0 ? frames : 1);
    state.counters["alive"] = alive;
}
// Argument 0: the balloons without their sounds; 1: with them.
BENCHMARK(BM_SteadyFrameOf48MinesAnd8Balloons)->Arg(0)->Arg(1)->UseManualTime();

// Argument 0: a bouncy balloon (the hero bounces off it); 1: an explosive mine (it stuns him and goes
// off, so a fresh mine is made, untimed, for every contact).
static void BM_HeroContact(benchmark::State& state)
{
    if (!BootOnce())
    {
        state.SkipWithError("the game did not boot");
        return;
    }
    Hero hero;
    b2WorldManifold manifold{};
    EntityBarrageBalloon_c* const balloon =
        MakeBalloon(EntityBarrageBalloon_c::Type::Bouncy, b2Vec2(0.0f, -300.0f), 4.5f, true);
    for (auto _ : state)
    {
        hero.hero->CancelStunned();
        hero.hero->m_invulnerableTime = 0.0f;
        hero.hero->m_extraInvulnerableTime = 0.0f;
        Engine::GameBase_c::m_totalGameTime += 1.0f;
        hero.hero->ModifyEnergy(3.0f - hero.hero->GetEnergy());
        Engine::GameBase_c::m_totalGameTime += 1.0f;
        balloon->m_wobbleCooldown = 0.0f;
        balloon->m_wobble.SetCurrent(0.0f);
        EntityMine_c* mine = nullptr;
        if (state.range(0) == 1)
        {
            mine = Gravlin::PhaseEntryMines_c::CreateMine(
                EntityMine_c::Type::Explosive, b2Vec2(0.0f, -300.0f), false, false, 0.0f, 1.0f, 3.0f, 1.0f);
        }
        Engine::Entity::Entity_c& other = mine != nullptr ? static_cast<Engine::Entity::Entity_c&>(*mine)
                                                          : static_cast<Engine::Entity::Entity_c&>(*balloon);
        auto const begin = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(other.ResolveContact(*hero.hero, manifold));
        auto const end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
        if (mine != nullptr)
        {
            Delete(mine);
        }
        // What the contact made goes before the next (untimed), as the game's frames take it back:
        // left in place, the effects and flung pieces would pile up in their layers, and each contact
        // would pay for inserting among all the earlier ones.
        RemoveExplosionLeftovers();
        Engine::AD::SoundBuffer_c::TickAll(kFrame);
        Engine::AD::Sounds_c::Instance().StopAllSounds(); // the contact's sounds end before the next
        Engine::AD::Sounds_c::Instance().Tick(kFrame);
    }
    // What the contacts left listed: a handful (the hero's held trail), not one set per contact.
    state.counters["effects_left"] =
        static_cast<double>(Engine::Game_c::GetCurrentScene()->m_effectsManager.GetEffects().size());
    Delete(balloon);
}
BENCHMARK(BM_HeroContact)->Arg(0)->Arg(1)->UseManualTime();

// The catalogue's "ZB_1" run as a phase runs it (Reset, then Spawn) state.range(0) times, each spawn's
// balloon removed before the next, then its finish asked of the one balloon left.
static void BM_BalloonEntryIsFinishedAfterSpawns(benchmark::State& state)
{
    if (!BootOnce())
    {
        state.SkipWithError("the game did not boot");
        return;
    }
    Hero hero;
    Gravlin::PhaseEntry_c* const entry = Gravlin::PhaseEntry_c::Find("ZB_1");
    if (entry == nullptr)
    {
        state.SkipWithError("no entry ZB_1");
        return;
    }
    auto removeSpawned = [entry]
    {
        for (auto const& pointer : entry->m_spawnedEntities)
        {
            if (Engine::Entity::Entity_c* e = pointer->Get())
            {
                Delete(e);
            }
        }
    };
    for (std::int64_t i = 0; i < state.range(0); ++i)
    {
        removeSpawned();
        entry->Reset();
        entry->Spawn();
    }
    bool finished = false;
    for (auto _ : state)
    {
        finished = entry->IsFinished();
        benchmark::DoNotOptimize(finished);
    }
    state.counters["listed"] = static_cast<double>(entry->m_spawnedEntities.size());
    state.counters["finished"] = finished ? 1.0 : 0.0;
    removeSpawned();
    entry->Reset();
    Engine::Game_c::GetCurrentScene()->m_effectsManager.Tick(kFrame, false);
}
BENCHMARK(BM_BalloonEntryIsFinishedAfterSpawns)->Arg(1)->Arg(1000);
