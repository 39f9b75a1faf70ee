// The engine's physics frame (records walk, sub-steps, contact filter and routing to entities and
// zones) against the physics library stepping the same bodies alone with the same sub-steps:
// 300 dynamic entities (half circles, half boxes), 20 sensor zones, walls, 600 frames of 1/60 s.
// Run with --benchmark_repetitions=5 --benchmark_report_aggregates_only=true for medians.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/scene/entities/Entity.h"
#include "engine/scene/physics/PhysicsWorld.h"
#include "engine/scene/physics/Zone.h"
#include "engine/scene/physics/ZoneShape.h"

namespace
{

using Engine::Physics::World_c;

constexpr int kBodies = 300;
constexpr int kZones = 20;
constexpr int kFrames = 600;
// At 32 pixels to one physics unit the arena is 37.5 units wide.
constexpr float kArena = 1200.0f; // pixels

class BenchEntity_c : public Engine::Entity::Entity_c
{
public:
    BenchEntity_c() : Entity_c("bench", "BENCH") {}
    int ShouldCollide(Entity_c&) override { return 0; }
    // Counts the call and returns false. The counts are summed after timing, so inside the timed
    // frames the routing costs no more than an increment here.
    bool ResolveContact(Entity_c&, b2WorldManifold&) override
    {
        ++m_contacts;
        return false;
    }
    int m_contacts = 0;
};

struct Spawn_s
{
    b2Vec2 m_position;
    b2Vec2 m_velocity; // pixels per second
    bool m_box;
};

// Reseeding on each call gives the same list every time, so both benchmarks and all their
// iterations start from identical bodies. Velocity components fall between -200 and 200 pixels per
// second, and odd indices become boxes, which makes 150 of each shape.
std::vector<Spawn_s> Spawns()
{
    srand48(7);
    std::vector<Spawn_s> out;
    for (int i = 0; i < kBodies; ++i)
    {
        out.push_back({b2Vec2(static_cast<float>(drand48()) * kArena, static_cast<float>(drand48()) * kArena),
                       b2Vec2(static_cast<float>(drand48() - 0.5) * 400.0f,
                              static_cast<float>(drand48() - 0.5) * 400.0f),
                       i % 2 == 1});
    }
    return out;
}

// A default body definition is static, and the chain loop joins the last corner back to the first,
// so four corners close the square. The fixture clones the shape, so the local loop may go out of
// scope.
void AddWalls(b2World& world)
{
    b2BodyDef def;
    b2Body* walls = world.CreateBody(&def);
    float const s = kArena / 32.0f;
    b2Vec2 const corners[4] = {{0, 0}, {s, 0}, {s, s}, {0, s}};
    b2ChainShape loop;
    loop.CreateLoop(corners, 4);
    walls->CreateFixture(&loop, 0.0f);
}

// The engine world is a shared instance that outlives each iteration, so everything put into it
// has to be taken out again before the next one. Building and teardown run with the timer paused.
void BM_EngineFrame(benchmark::State& state)
{
    World_c& world = World_c::Instance();
    Engine::Physics::ContactListener listener;
    Engine::Physics::ContactFilter filter;
    world.SetContactListener(&listener);
    world.SetContactFilter(&filter);
    for (auto _ : state)
    {
        state.PauseTiming();
        AddWalls(world.GetWorld());
        std::vector<std::unique_ptr<BenchEntity_c>> entities;
        for (Spawn_s const& spawn : Spawns())
        {
            auto entity = std::make_unique<BenchEntity_c>();
            entity->SetPosition(spawn.m_position);
            if (spawn.m_box)
            {
                entity->SetupBoxHits(10.0f, 10.0f, 1.0f, b2Vec2(0, 0));
            }
            else
            {
                entity->SetupSphereHits(10.0f, 1.0f);
            }
            // The body works in physics units, so 200 pixels per second becomes 6.25.
            entity->GetPhysicsBody()->SetLinearVelocity(
                b2Vec2(spawn.m_velocity.x / 32.0f, spawn.m_velocity.y / 32.0f));
            entities.push_back(std::move(entity));
        }
        std::vector<Engine::Zones::Zone*> zones;
        for (int z = 0; z < kZones; ++z)
        {
            // Lays the zones out in five columns and four rows, the integer division giving the
            // row. Zone 7 is column 2, row 1, centred at (600, 450).
            b2Vec2 const at((z % 5 + 0.5f) * kArena / 5.0f, (z / 5 + 0.5f) * kArena / 4.0f);
            auto* zone = new Engine::Zones::Zone("zone", *new Engine::Zones::ZoneShapeCircle(at, 0, 60, 60));
            zone->EnableSensor();
            zones.push_back(zone);
        }
        state.ResumeTiming();
        for (int frame = 0; frame < kFrames; ++frame)
        {
            Engine::Physics::ContactListener::TickContacts();
            world.Tick(1.0f / 60.0f);
            world.ClearForces();
        }
        state.PauseTiming();
        long contacts = 0;
        for (auto const& e : entities)
        {
            contacts += e->m_contacts;
        }
        // Each iteration overwrites this value, so the report shows the last iteration's total
        // rather than a sum.
        state.counters["entity_contacts"] = static_cast<double>(contacts);
        for (Engine::Zones::Zone* zone : zones)
        {
            delete zone;
        }
        entities.clear();
        // The walls have no owner in this function, so this sweep removes them; otherwise another
        // set would pile up with each iteration. The next pointer is read before the body is
        // destroyed.
        for (b2Body* body = world.GetWorld().GetBodyList(); body != nullptr;)
        {
            b2Body* next = body->GetNext();
            world.DestroyBody(body);
            body = next;
        }
        // The timer has to be running when the next iteration calls PauseTiming.
        state.ResumeTiming();
    }
    // The listener and filter are locals, so the world must let go of them before they are
    // destroyed.
    world.SetContactListener(nullptr);
    world.SetContactFilter(nullptr);
}

// The baseline builds a fresh world per iteration but borrows the engine's sub-step splitting and
// iteration counts, so the solver is driven with the same settings.
void BM_LibraryAlone(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        auto world = std::make_unique<b2World>(b2Vec2(0, 0));
        // Forces then last through all sub-steps of a frame and are cleared once, after the last
        // one.
        world->SetAutoClearForces(false);
        AddWalls(*world);
        for (Spawn_s const& spawn : Spawns())
        {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(spawn.m_position.x / 32.0f, spawn.m_position.y / 32.0f);
            def.linearVelocity.Set(spawn.m_velocity.x / 32.0f, spawn.m_velocity.y / 32.0f);
            def.angularDamping = spawn.m_box ? 3.0f : 0.0f;
            b2Body* body = world->CreateBody(&def);
            b2CircleShape circle;
            circle.m_radius = 10.0f / 32.0f;
            b2PolygonShape box;
            box.SetAsBox(10.0f / 32.0f, 10.0f / 32.0f);
            b2FixtureDef fixture;
            // The two shape pointers have no common type of their own, so one is cast to the base
            // for the conditional to compile.
            fixture.shape = spawn.m_box ? static_cast<b2Shape const*>(&box) : &circle;
            fixture.density = 1.0f;
            fixture.friction = spawn.m_box ? 0.1f : 0.2f; // the entities' box and sphere hit fixtures
            fixture.restitution = spawn.m_box ? 0.6f : 0.8f;
            body->CreateFixture(&fixture);
        }
        for (int z = 0; z < kZones; ++z)
        {
            b2BodyDef def;
            def.position.Set((z % 5 + 0.5f) * kArena / 5.0f / 32.0f, (z / 5 + 0.5f) * kArena / 4.0f / 32.0f);
            b2Body* body = world->CreateBody(&def);
            b2CircleShape circle;
            circle.m_radius = 60.0f / 32.0f;
            b2FixtureDef fixture;
            fixture.shape = &circle;
            // A sensor reports overlaps without pushing the bodies that cross it.
            fixture.isSensor = true;
            body->CreateFixture(&fixture);
        }
        state.ResumeTiming();
        for (int frame = 0; frame < kFrames; ++frame)
        {
            World_c::ForEachSubStep(
                1.0f / 60.0f, [&](float step)
                { world->Step(step, World_c::VelocityIterations, World_c::PositionIterations); });
            world->ClearForces();
        }
        state.PauseTiming();
        // Freed while the timer is paused, so the world's destruction is not measured.
        world.reset();
        state.ResumeTiming();
    }
}

} // namespace

// One iteration is 600 frames, or 10 simulated seconds, so a reported 60 ms means 0.1 ms per
// frame.
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryAlone)->Unit(benchmark::kMillisecond);
