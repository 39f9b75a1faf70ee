// The bombers' payload and the game zones in the booted game on the null backend: a bomb's blast (hit
// type 0) meeting 50 entities, both those it leaves alone and missiles it sets off; the coin magnet
// pulling 30 coins, one tick; and a steady frame (nothing made or removed) of drifting hazards (48
// mines, a sidewinder bomber carrying its six rockets, 2 waiting missiles and 30 coins), their
// passes timed and the heap allocations of the whole frame (with its physics step and audio walk)
// counted; and the whole program frame with the busiest mix of hazards on the view.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "engine/audio/Core.h"
#include "engine/core/GameBase.h"
#include "engine/main/Game.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/physics/PhysicsWorld.h"
#include "engine/scene/physics/ZoneShape.h"
#include "game/core/GameCircle.h"
#include "game/core/GravlinGame.h"
#include "game/entities/craft/EntityAircraft.h"
#include "game/entities/craft/EntityBomber.h"
#include "game/entities/hazards/EntityBarrageBalloon.h"
#include "game/entities/hazards/EntityMine.h"
#include "game/entities/hazards/EntityMissile.h"
#include "game/entities/hazards/EntitySidewinder.h"
#include "game/entities/hazards/GameZones.h"
#include "game/entities/pickups/EntityCoin.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/phases/NavigationManager.h"
#include "game/phases/PhaseEntryCoins.h"
#include "game/phases/PhaseEntryFlak.h"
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

// Deletes every entity of that name the way the engine does.
void DeleteAll(char const* name)
{
    std::vector<Engine::Entity::Entity_c*> doomed;
    Engine::Entity::Entity_c::ForEach(
        [&](Engine::Entity::Entity_c& entity)
        {
            if (entity.GetName().GetName() == name)
            {
                doomed.push_back(&entity);
            }
        });
    for (Engine::Entity::Entity_c* entity : doomed)
    {
        Delete(entity);
    }
}

// Holds the craft at a point for ever.
class Hold : public Gravlin::Navigation::Command_i
{
public:
    explicit Hold(b2Vec2 at) : m_at(at) {}
    bool Tick(float dt) override
    {
        Gravlin::Navigation::NavigationManager_c& manager = *m_manager;
        (void)dt;
        manager.SetPosition(m_at);
        return false;
    }
    b2Vec2 m_at;
};
} // namespace

// Argument 0: 50 entities the blast leaves alone (pals, pickups, bullets, the pals' weapons), so each
// contact runs the whole table; 1: 50 waiting missiles it sets off (each explosion's effects, pieces
// and sound included), re-armed untimed after each blast.
static void BM_BlastMeets50Entities(benchmark::State& state)
{
    if (!BootOnce())
    {
        state.SkipWithError("the game did not boot");
        return;
    }
    bool const hazards = state.range(0) == 1;
    Engine::Entity::Entity_c owner("Missile", "DoggyBomb");
    auto* shape = new Engine::Zones::ZoneShapeSquare(b2Vec2(0.0f, 0.0f), 0.0f, 500.0f, 500.0f);
    Gravlin::Zones::ZoneExplosion blast(Gravlin::Zones::ZoneExplosion::HitType::Everything, "", *shape, owner,
                                        Gravlin::Zones::ZoneExplosion::kLasting);
    std::vector<std::unique_ptr<Engine::Entity::Entity_c>> entities;
    char const* const names[][2] = {{"Doggy", "DoggyNormal"},
                                    {"Collectable", "Coin"},
                                    {"Bullet", "BexoBullet"},
                                    {"Missile", "DoggyBomb"},
                                    {"Missile", "PilotDogSidewinder"}};
    for (int i = 0; i < 50; ++i)
    {
        if (hazards)
        {
            entities.push_back(std::make_unique<Gravlin::Entity::EntityMissile_c>(0.0f, 1.0e9f)); // waits
        }
        else
        {
            entities.push_back(std::make_unique<Engine::Entity::Entity_c>(names[i % 5][0], names[i % 5][1]));
        }
        entities.back()->SetPosition(b2Vec2(10.0f * static_cast<float>(i), 0.0f));
    }
    b2WorldManifold manifold{};
    for (auto _ : state)
    {
        auto const begin = std::chrono::steady_clock::now();
        for (auto& entity : entities)
        {
            blast.ResolveContact(*entity, manifold);
        }
        auto const end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
        for (auto& entity : entities)
        {
            entity->SetLifeState(Engine::Entity::LifeState::Alive);
        }
    }
}
BENCHMARK(BM_BlastMeets50Entities)->Arg(0)->UseManualTime();
// The effects each blast starts pile up unplayed (no scene frame runs), slowing the next blast's
// scheduling of its own: one blast per repetition.
BENCHMARK(BM_BlastMeets50Entities)->Arg(1)->Iterations(1)->UseManualTime();

static void BM_MagnetPulls30Coins(benchmark::State& state)
{
    if (!BootOnce())
    {
        state.SkipWithError("the game did not boot");
        return;
    }
    Engine::Entity::Entity_c pal("Doggy", "DoggyCoinMagnet");
    auto* shape = new Engine::Zones::ZoneShapeCircle(b2Vec2(0.0f, -50000.0f), 0.0f, 1000.0f, 1000.0f);
    Gravlin::Zones::ZoneCoinMagnet magnet("", *shape, pal);
    std::vector<Engine::Entity::Entity_c*> coins;
    std::vector<b2Vec2> starts;
    b2WorldManifold manifold{};
    for (int i = 0; i < 30; ++i)
    {
        b2Vec2 const at(-600.0f + 40.0f * static_cast<float>(i), -50600.0f);
        coins.push_back(
            Gravlin::PhaseEntryCoins_c::SpawnCoin(at, 1.0f, 20.0f, 20.0f, false, 1.5f, 0.0f, 0.0f));
        starts.push_back(at);
        magnet.ResolveContact(*coins.back(), manifold);
    }
    Engine::Physics::World_c& world = Engine::Physics::World_c::Instance();
    int ticks = 0;
    for (auto _ : state)
    {
        auto const begin = std::chrono::steady_clock::now();
        magnet.Tick(kFrame);
        auto const end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
        if (state.range(0) == 1)
        {
            world.Tick(kFrame); // the frame's physics step takes up the coins' moves, untimed
        }
        if (++ticks == 25) // the pull is over: the coins back out, a fresh pull, untimed
        {
            ticks = 0;
            for (std::size_t i = 0; i < coins.size(); ++i)
            {
                coins[i]->SetPosition(starts[i]);
            }
            for (auto& attractor : magnet.m_attractors)
            {
                attractor.m_time = 0.0f;
            }
        }
    }
    magnet.m_attractors.clear();
    for (Engine::Entity::Entity_c* coin : coins)
    {
        Delete(coin);
    }
}
// Argument 1 steps the physics world after each tick, as a frame does; 0 leaves the moves buffered.
BENCHMARK(BM_MagnetPulls30Coins)->Arg(0)->Arg(1)->UseManualTime();

static void BM_SteadyFrameOfDriftingHazards(benchmark::State& state)
{
    if (!BootOnce())
    {
        state.SkipWithError("the game did not boot");
        return;
    }
    using namespace Gravlin::Entity;
    Gravlin::GravlinGame_c& game = *Engine::Game_c::GetGravlinGame();
    auto* hero = new EntityGravlin_c(b2Vec2(0.0f, 0.0f));
    game.SetGravlin(hero);
    hero->SetStateFalling();
    std::vector<Engine::Entity::Entity_c*> hazards;
    // Far below the hero, spread out, so nothing meets him or another, and nothing leaves while timed.
    for (int i = 0; i < 48; ++i)
    {
        b2Vec2 const at(-700.0f + 200.0f * static_cast<float>(i % 8),
                        -60000.0f - 300.0f * static_cast<float>(i / 8));
        hazards.push_back(Gravlin::PhaseEntryMines_c::CreateMine(EntityMine_c::Type::Explosive, at, false,
                                                                 i == 0, 0.0f, 1.0f, 3.0f, 1.0f));
    }
    auto* bomber = new EntityBomber_c(EntityBomber_c::Types::Sidewinders, 4.0f, true, true);
    bomber->SnapPosition(b2Vec2(0.0f, -70000.0f));
    std::vector<Gravlin::Navigation::Command_i*> list;
    list.emplace_back(new Hold(b2Vec2(0.0f, -70000.0f)));
    for (Gravlin::Navigation::Command_i* command : list)
    {
        bomber->m_navigationManager.AddCommand(command);
    }
    hazards.push_back(bomber);
    EntitySidewinder_c::Registry::ForEach([&](EntitySidewinder_c& rocket) { hazards.push_back(&rocket); });
    for (int i = 0; i < 2; ++i)
    {
        auto* missile = new EntityMissile_c(0.0f, 1.0e9f);
        missile->SnapPosition(b2Vec2(-400.0f + 800.0f * static_cast<float>(i), -80000.0f));
        hazards.push_back(missile);
    }
    for (int i = 0; i < 30; ++i)
    {
        b2Vec2 const at(-600.0f + 40.0f * static_cast<float>(i), -90000.0f);
        hazards.push_back(
            Gravlin::PhaseEntryCoins_c::SpawnCoin(at, 1.0f, 20.0f, 20.0f, false, 1.5f, 0.0f, 0.0f));
    }
    auto frame = [&]()
    {
        for (Engine::Entity::Entity_c* hazard : hazards)
        {
            hazard->PrePhysicsStepTick(kFrame);
        }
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
    std::vector<b2Vec2> starts;
    for (Engine::Entity::Entity_c* hazard : hazards)
    {
        starts.push_back(hazard->GetPosition());
    }
    for (int i = 0; i < 60; ++i) // settle into a steady frame
    {
        frame();
        world.Tick(kFrame);
        Engine::AD::Core_c::Tick(kFrame);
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
        // The physics step and the audio walk, untimed but counted: the walk gives a finished crackle's
        // voice storage back for the next one, so a frame without it would reach the heap on every
        // crackle that the frame it belongs to never does.
        world.Tick(kFrame);
        Engine::AD::Core_c::Tick(kFrame);
        allocations += BenchSupport::AllocationCount() - start;
        ++frames;
        if (frames % 300 == 0) // risen a long way with the fall: all back down, untimed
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
    }
    for (Engine::Entity::Entity_c* hazard : hazards)
    {
        if (hazard->GetName().GetName() != "Missile" || hazard->GetType().GetName() != "Sidewinder")
        {
            Delete(hazard); // the bomber takes its carried rockets with it
        }
    }
    DeleteAll("Missile");
    game.SetGravlin(nullptr);
    Delete(hero);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / (frames > 0 ? frames : 1);
    state.counters["alive"] = alive;
}
BENCHMARK(BM_SteadyFrameOfDriftingHazards)->UseManualTime();

namespace
{
// The world point under a point of the 720 x 1280 view, given as fractions of its width and height.
b2Vec2 OnView(float x, float y)
{
    Engine::Camera::Camera_c const* const camera = Engine::GameBase_c::GetCurrentCamera();
    return camera != nullptr ? camera->ConvertScreenToWorld(b2Vec2(720.0f * x, 1280.0f * y)) : b2Vec2(0, 0);
}

// Holds the craft at a point of the view, whatever the camera does.
class HoldOnView : public Gravlin::Navigation::Command_i
{
public:
    HoldOnView(float x, float y) : m_x(x), m_y(y) {}
    bool Tick(float dt) override
    {
        (void)dt;
        m_manager->SetPosition(OnView(m_x, m_y));
        return false;
    }
    float m_x;
    float m_y;
};

template <typename Craft>
void HoldCraft(Craft& craft, float x, float y)
{
    craft.m_navigationManager.AddCommand(new HoldOnView(x, y));
    craft.SnapPosition(OnView(x, y));
}

int CountAlive(char const* name, char const* type = nullptr)
{
    int n = 0;
    Engine::Entity::Entity_c::ForEach(
        [&](Engine::Entity::Entity_c& entity)
        {
            n += entity.GetLifeState() == Engine::Entity::LifeState::Alive &&
                         entity.GetName().GetName() == name &&
                         (type == nullptr || entity.GetType().GetName() == type)
                     ? 1
                     : 0;
        });
    return n;
}

// Keeps the busiest mix on the view: whatever was shot, exploded, collected or has risen off the top
// is made again below, so every timed frame meets the whole mix. Untimed.
struct BusiestMix
{
    static constexpr int kMines = 48;
    static constexpr int kBalloons = 6;
    static constexpr int kBiplanes = 4;
    static constexpr int kMissiles = 2;
    static constexpr int kCoins = 30;

    void TopUp()
    {
        using namespace Gravlin::Entity;
        int made = 0;
        for (int n = CountAlive("Mine"); n < kMines; ++n, ++made)
        {
            // The formation: 8 across, 6 rows, over the lower half of the view.
            int const i = (m_mines++) % kMines;
            Gravlin::PhaseEntryMines_c::CreateMine(
                EntityMine_c::Type::Explosive,
                OnView(0.1f + 0.114f * static_cast<float>(i % 8), 0.55f + 0.07f * static_cast<float>(i / 8)),
                false, i == 0, 0.0f, 1.0f, 3.0f, 1.0f);
        }
        Engine::LayerDesc* const layer = Engine::LayerManager::Instance().GetLayer("PlayLayer");
        for (int n = CountAlive("BarrageBalloon"); layer != nullptr && n < kBalloons; ++n, ++made)
        {
            int const i = (m_balloons++) % kBalloons;
            new EntityBarrageBalloon_c(
                EntityFallSpeedController_c::SetupData(1.0f, 0.0f), *layer, true,
                EntityBarrageBalloon_c::Type::Bouncy,
                OnView(i < 3 ? 0.05f : 0.95f, 0.5f + 0.15f * static_cast<float>(i % 3)), 1.0f, 0, true,
                i >= 3);
        }
        for (int n = CountAlive("Aircraft", "Fokker"); n < kBiplanes; ++n, ++made)
        {
            int const i = (m_biplanes++) % kBiplanes;
            auto* plane = new EntityAircraft_c(3.0f, 2250.0f);
            HoldCraft(*plane, 0.15f + 0.23f * static_cast<float>(i), 0.3f);
            plane->m_firingDuration = 1.0e9f;
        }
        if (EntityBomber_c::Registry::IsEmpty())
        {
            auto* bomber = new EntityBomber_c(EntityBomber_c::Types::Sidewinders, 4.0f, true, true);
            HoldCraft(*bomber, 0.5f, 0.85f);
            ++made;
        }
        int missiles = 0;
        EntityMissile_c::Registry::ForEach(
            [&](EntityMissile_c& missile)
            {
                if (missile.GetLifeState() == Engine::Entity::LifeState::Alive && missiles < kMissiles)
                {
                    missile.SnapPosition(OnView(0.3f + 0.4f * static_cast<float>(missiles), 0.95f));
                    ++missiles;
                }
            });
        for (; missiles < kMissiles; ++missiles, ++made)
        {
            auto* missile = new EntityMissile_c(90.0f, 1.0e9f); // waits
            missile->SnapPosition(OnView(0.3f + 0.4f * static_cast<float>(missiles), 0.95f));
        }
        if (CountAlive("Target") == 0)
        {
            Gravlin::PhaseEntryFlak_c::CreateFlak();
            ++made;
        }
        for (int n = CountAlive("Collectable", "Coin"); n < kCoins; ++n, ++made)
        {
            int const i = (m_coins++) % kCoins;
            Gravlin::PhaseEntryCoins_c::SpawnCoin(
                OnView(0.1f + 0.08f * static_cast<float>(i % 10), 0.75f + 0.05f * static_cast<float>(i / 10)),
                1.0f, 20.0f, 20.0f, false, 1.5f, 0.0f, 0.0f);
        }
        m_made += made;
    }
    int m_mines = 0;
    int m_balloons = 0;
    int m_biplanes = 0;
    int m_coins = 0;
    std::int64_t m_made = 0;
};
} // namespace

// The whole program frame (every pass, the physics step, the effects and the drawing on the null
// backend) with the busiest mix on the view: a 48-mine formation, 6 balloons, 4 biplanes firing, a
// bomber carrying its six sidewinders, 2 missiles, a flak marker, 30 coins and the hero's guns firing,
// about 150 bullets in flight. The hero cannot be hurt, so the run goes on; whatever leaves the mix is
// made again between frames, untimed.
static void BM_BusiestMixWholeFrame(benchmark::State& state)
{
    if (!BootOnce())
    {
        state.SkipWithError("the game did not boot");
        return;
    }
    using namespace Gravlin::Entity;
    Gravlin::GravlinGame_c& game = *Engine::Game_c::GetGravlinGame();
    auto* hero = new EntityGravlin_c(b2Vec2(0.0f, 0.0f));
    game.SetGravlin(hero);
    hero->SetStateFalling();
    game.m_stopped = false;
    if (state.range(0) == 0)
    {
        hero->ApplyPowerUp(EntityGravlin_c::PowerUpTypes::Guns);
    }
    Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
    BusiestMix mix;
    for (int i = 0; i < 120; ++i)
    {
        hero->m_extraInvulnerableTime = 1.0e9f;
        mix.TopUp();
        runner.DrawFrame(kFrame);
    }
    mix.m_made = 0;
    std::int64_t frames = 0;
    double bullets = 0.0;
    for (auto _ : state)
    {
        hero->m_extraInvulnerableTime = 1.0e9f;
        mix.TopUp();
        bullets += CountAlive("Bullet");
        auto const begin = std::chrono::steady_clock::now();
        runner.DrawFrame(kFrame);
        auto const end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
        ++frames;
    }
    double const n = static_cast<double>(frames > 0 ? frames : 1);
    state.counters["bullets"] = bullets / n;
    state.counters["remade_per_frame"] = static_cast<double>(mix.m_made) / n;
    state.counters["hero_alive"] = hero->GetLifeState() == Engine::Entity::LifeState::Alive ? 1 : 0;
    char const* const kinds[] = {"Mine", "BarrageBalloon", "Aircraft", "Bomber", "Target", "Collectable"};
    for (char const* kind : kinds)
    {
        DeleteAll(kind);
    }
    DeleteAll("Missile");
    DeleteAll("Bullet");
    game.SetGravlin(nullptr);
    Delete(hero);
}
// Argument 1 leaves the hero's guns off, to show what his bullets and the kills they make cost.
BENCHMARK(BM_BusiestMixWholeFrame)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
