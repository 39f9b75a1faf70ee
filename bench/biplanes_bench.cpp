// The biplanes' and bullets' costs, with no scene (no effect is made, no sprite drawn): a combat
// frame of 8 biplanes firing with about 150 bullets in flight among 30 other bodies (the entity
// passes, the contact filter and routing and the physics step); one bullet's contact answer; one
// biplane's frame; a bullet's creation and removal with its heap allocations; and the front end's
// 5 zeppelins and 6 biplanes, with the heap allocations of a steady frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/physics/PhysicsWorld.h"
#include "game/core/GravlinGame.h"
#include "game/entities/craft/EntityAircraft.h"
#include "game/entities/craft/EntitySceneryCraft.h"
#include "game/entities/hazards/EntityBullet.h"
#include "game/entities/hazards/EntityMine.h"
#include "game/phases/NavigationManager.h"
#include "tests/game/entities/hazards/MineFixture.h"

namespace
{
using Gravlin::Entity::EntityAircraft_c;
using Gravlin::Entity::EntityBullet_c;
// The step given to the entity passes and to the physics world alike, so both advance by the same
// time in a frame.
constexpr float kDt = 1.0f / 60.0f;

// Holds the craft where it is for as long as the bench runs.
class Hold : public Gravlin::Navigation::Command_i
{
public:
    explicit Hold(b2Vec2 at) : m_at(at) {}
    // Puts the craft back on its point at each tick and returns false each time, so the command
    // does not report itself done and the hold lasts.
    bool Tick(float) override
    {
        Gravlin::Navigation::NavigationManager_c& manager = *m_manager;
        manager.SetPosition(m_at);
        return false;
    }
    b2Vec2 m_at;
};

// Makes a plane whose only command added here is the hold. The firing time is in seconds of game
// time: 1.0e9 outlasts a bench run, and 0 leaves the plane without a burst.
std::unique_ptr<EntityAircraft_c> HeldPlane(b2Vec2 at, float firing)
{
    auto plane = std::make_unique<EntityAircraft_c>(3.0f, 2250.0f);
    std::vector<Gravlin::Navigation::Command_i*> list;
    list.emplace_back(new Hold(at));
    for (Gravlin::Navigation::Command_i* command : list)
    {
        plane->m_navigationManager.AddCommand(command);
    }
    // Snapped to the same point that the hold uses, so the first frame has no jump from the place
    // of construction.
    plane->SnapPosition(at);
    plane->m_firingDuration = firing;
    return plane;
}

// Bullets older than a third of a second go: with 8 a frame that keeps about 150 in flight.
void RetireOldBullets()
{
    Engine::Entity::Entity_c::ForEach(
        [](Engine::Entity::Entity_c& entity)
        {
            // The name is tested first because the cast is unchecked: only an entity named
            // "Bullet" may be read as one. At 1/60 s a step, 0.31 s is passed on the 19th step (19
            // / 60 = 0.317), and 8 bullets a frame over 19 frames come to 152.
            if (entity.GetName().GetName() == "Bullet" && static_cast<EntityBullet_c&>(entity).m_age > 0.31f)
            {
                // Only marked here, not deleted, so the set of entities is not changed while
                // ForEach is walking it.
                entity.SetLifeState(Engine::Entity::LifeState::ToRemove);
            }
        });
}

int CountBullets()
{
    int n = 0;
    // The comparison adds 1 for a bullet and 0 for anything else.
    Engine::Entity::Entity_c::ForEach([&n](Engine::Entity::Entity_c& e)
                                      { n += e.GetName().GetName() == "Bullet"; });
    return n;
}
} // namespace

static void BM_CombatFrame(benchmark::State& state)
{
    // Declared before the planes and mines, so it is destroyed after them and they have a game for
    // their whole life. The other benches here keep the same order.
    Gravlin::GravlinGame_c game;
    Engine::Physics::World_c& world = Engine::Physics::World_c::Instance();
    std::vector<std::unique_ptr<EntityAircraft_c>> planes;
    for (int i = 0; i < 8; ++i)
    {
        // The planes stand 400 apart in a row, from x = -1400 to x = 1400 at y = 1500, with a
        // firing time that does not run out during the bench.
        planes.push_back(HeldPlane(b2Vec2(-1400.0f + 400.0f * static_cast<float>(i), 1500.0f), 1.0e9f));
        // Each plane gets its own angle, from 60 for the first to 130 for the last, so the streams
        // of bullets spread out instead of running parallel.
        planes.back()->m_rotationSpring.Snap(60.0f + 10.0f * static_cast<float>(i));
    }
    std::vector<std::unique_ptr<Gravlin::Entity::EntityMine_c>> others;
    for (int i = 0; i < 30; ++i)
    {
        // The mines are 100 apart, from x = -1500 to x = 1400. Their heights repeat every seven,
        // from -800 up to -578, so they do not form one flat line.
        others.push_back(std::make_unique<Gravlin::Entity::EntityMine_c>(
            Gravlin::Tests::StandingMine(), Gravlin::Tests::MineTestLayer(), true,
            Gravlin::Entity::EntityMine_c::Type::Explosive,
            b2Vec2(-1500.0f + 100.0f * static_cast<float>(i), -800.0f + 37.0f * static_cast<float>(i % 7)),
            1.0f, 0, false, 0.0f, 1.0f, 0.0f, 1.0f));
    }
    // One frame in a fixed order: old bullets are marked, the entities tick and move, the world
    // steps, and the post-physics pass follows. Marking comes first so that the count in flight
    // stays level and every timed frame has a similar load.
    auto frame = [&]
    {
        RetireOldBullets();
        Engine::Entity::Entity_c::PrePhysicsStepTickAll(kDt);
        Engine::Entity::Entity_c::ProcessMovementAll(kDt);
        world.Tick(kDt);
        Engine::Entity::Entity_c::PostPhysicsStepTickAll(kDt);
    };
    // Sixty untimed frames are well over the 19 or so that a bullet lasts, so the number in flight
    // has levelled off before timing starts.
    for (int i = 0; i < 60; ++i)
    {
        frame();
    }
    for (auto _ : state)
    {
        frame();
    }
    state.counters["bullets"] = static_cast<double>(CountBullets());
    // Counts every body in the world, so the planes, the mines and the bullets are all in this
    // figure.
    state.counters["bodies"] = static_cast<double>(world.GetWorld().GetBodyCount());
    // The remaining bullets are marked whatever their age, and one more post-physics pass is run
    // for them while the game, the planes and the mines still exist. The world is shared, so
    // leftovers would weigh on the benches that follow.
    Engine::Entity::Entity_c::ForEach(
        [](Engine::Entity::Entity_c& e)
        {
            if (e.GetName().GetName() == "Bullet")
            {
                e.SetLifeState(Engine::Entity::LifeState::ToRemove);
            }
        });
    Engine::Entity::Entity_c::PostPhysicsStepTickAll(kDt);
}
BENCHMARK(BM_CombatFrame)->Unit(benchmark::kMicrosecond);

static void BM_BulletShouldCollide(benchmark::State& state)
{
    Gravlin::GravlinGame_c game;
    std::string const type = "FokkerBullet";
    EntityBullet_c bullet(b2Vec2(0.0f, 0.0f), -90.0f, 6000.0f, 0.0f, type, 1.0f);
    Gravlin::Entity::EntityMine_c mine(Gravlin::Tests::StandingMine(), Gravlin::Tests::MineTestLayer(), true,
                                       Gravlin::Entity::EntityMine_c::Type::Explosive, b2Vec2(0.0f, 0.0f),
                                       1.0f, 0, false, 0.0f, 1.0f, 0.0f, 1.0f);
    EntityAircraft_c plane(3.0f, 2250.0f);
    bool toggle = false;
    for (auto _ : state)
    {
        // Flips before use, so the first call asks about the mine, the second about the plane, and
        // so on. The time reported is the mean of the two answers.
        toggle = !toggle;
        // The cast gives both arms of the conditional the common base type; a mine and a plane
        // have no common type of their own, and it would not compile.
        benchmark::DoNotOptimize(
            bullet.ShouldCollide(toggle ? static_cast<Engine::Entity::Entity_c&>(mine) : plane));
    }
}
BENCHMARK(BM_BulletShouldCollide);

static void BM_BiplaneFrame(benchmark::State& state)
{
    Gravlin::GravlinGame_c game;
    // With a firing time of 0 and no physics step in the loop, the figure is the plane's own Fly
    // call and not the cost of bullets.
    auto plane = HeldPlane(b2Vec2(0.0f, 0.0f), 0.0f);
    for (auto _ : state)
    {
        plane->Fly(kDt);
    }
}
BENCHMARK(BM_BiplaneFrame);

static void BM_BulletCreateAndRemove(benchmark::State& state)
{
    Gravlin::GravlinGame_c game;
    std::string const type = "FokkerBullet";
    Engine::Physics::World_c& world = Engine::Physics::World_c::Instance();
    std::uint64_t allocations = 0;
    std::uint64_t made = 0;
    for (auto _ : state)
    {
        // The count is taken outside the clock readings, so reading it does not add to the time.
        // It spans the constructor, PrepareForDeletion and the delete, the same work that is
        // timed.
        std::uint64_t const before = BenchSupport::AllocationCount();
        auto const begin = std::chrono::steady_clock::now();
        auto* bullet = new EntityBullet_c(b2Vec2(0.0f, 0.0f), -90.0f, 6000.0f, 0.0f, type, 1.0f);
        bullet->PrepareForDeletion();
        delete bullet;
        auto const end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - begin).count());
        allocations += BenchSupport::AllocationCount() - before;
        ++made;
        // A frame's step empties the broad phase's move buffer, as every game frame does (untimed:
        // timed by hand, since pausing the bench's own clock costs more than the bullet).
        world.Tick(kDt);
    }
    // The mean per bullet, with 1 as the divisor if none was made.
    state.counters["allocs_per_bullet"] =
        static_cast<double>(allocations) / static_cast<double>(made > 0 ? made : 1);
}
BENCHMARK(BM_BulletCreateAndRemove)->UseManualTime();

static void BM_FrontEndSceneryFrame(benchmark::State& state)
{
    Gravlin::GravlinGame_c game;
    Engine::LayerManager& layers = Engine::LayerManager::Instance();
    // The layer manager is shared by the whole process and this function may be entered several
    // times, so the layer is added only when it is not there yet.
    if (layers.GetLayer("BackgroundLayer") == nullptr)
    {
        layers.AddLayer(Engine::LayerDesc("BackgroundLayer"));
    }
    Engine::LayerDesc& layer = *layers.GetLayer("BackgroundLayer");
    // The order matters: indices 0 to 4 are the zeppelins and 5 to 10 the biplanes, and the loops
    // below cast by index without a check. A change to either number has to be made in both
    // places.
    std::vector<std::unique_ptr<Engine::Entity::Entity_c>> craft;
    for (int i = 0; i < 5; ++i)
    {
        auto z = std::make_unique<Gravlin::Entity::EntityZeppelin_c>(layer, 300.0f, 5.0f, 4.0f, -600, false);
        z->SetPosition(b2Vec2(-400.0f * static_cast<float>(i), 0.0f));
        craft.push_back(std::move(z));
    }
    for (int i = 0; i < 6; ++i)
    {
        auto f = std::make_unique<Gravlin::Entity::EntityFrontendFokker_c>(layer, 300.0f, 5.0f, 3.0f, 200);
        f->SetPosition(b2Vec2(-300.0f * static_cast<float>(i), 100.0f));
        craft.push_back(std::move(f));
    }
    // Taken after all the craft are built, so their construction is left out and only what the
    // loop allocates is counted.
    std::uint64_t const before = BenchSupport::AllocationCount();
    std::uint64_t frames = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < 5; ++i)
        {
            static_cast<Gravlin::Entity::EntityZeppelin_c&>(*craft[static_cast<std::size_t>(i)]).Fly(kDt);
        }
        for (int i = 5; i < 11; ++i)
        {
            static_cast<Gravlin::Entity::EntityFrontendFokker_c&>(*craft[static_cast<std::size_t>(i)])
                .Fly(kDt);
        }
        ++frames;
        // True on every 1024th frame, about 17 s of game time. All the craft are then set back to
        // one point, so a long run does not carry them ever further away; the reset is timed, but
        // spread over 1024 frames.
        if ((frames & 1023u) == 0)
        {
            for (auto& c : craft)
            {
                c->SetPosition(b2Vec2(-1000.0f, 0.0f));
            }
        }
    }
    state.counters["allocs_per_frame"] = static_cast<double>(BenchSupport::AllocationCount() - before) /
                                         static_cast<double>(frames > 0 ? frames : 1);
}
BENCHMARK(BM_FrontEndSceneryFrame);
