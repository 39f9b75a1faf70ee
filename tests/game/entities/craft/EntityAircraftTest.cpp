// The biplane and its script runner in the booted game on the null backend: command lists (a
// straight pass, an instant script, the loop signal, an abort), the firing window and its gun sound,
// the nose dive (the accel ramp, the lurch, breaking apart or not, the dive in love, the mirrored
// craft), the engine sound's group by gunner mode and boss fight, and the contact outcomes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/GameBase.h"
#include "engine/core/Maths.h"
#include "game/audio/SoundList.h"
#include "game/core/GameStatistics.h"
#include "game/entities/craft/EntityAircraft.h"
#include "game/entities/craft/EntityGlimzer.h"
#include "game/entities/hazards/EntityBullet.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/phases/NavigationManager.h"
#include "game/phases/PhaseManager.h"
#include "tests/game/core/BootedGame.h"

namespace
{
using Engine::Entity::LifeState;
using Gravlin::Entity::EntityAircraft_c;
using Gravlin::Entity::EntityBullet_c;
using Gravlin::Entity::EntityGravlin_c;
using Gravlin::Navigation::Command_i;
using Gravlin::Navigation::Command_SetFokkerFiringPattern;
using Gravlin::Navigation::NavigationManager_c;

// A straight pass: from one point to another over a time, the position set every step.
class Line : public Command_i
{
public:
    Line(b2Vec2 from, b2Vec2 to, float time) : m_from(from), m_to(to), m_time(time) {}
    void OnStart() override
    {
        Gravlin::Navigation::NavigationManager_c& manager = *m_manager;
        ++m_starts;
        manager.SetPosition(m_from);
    }
    bool Tick(float dt) override
    {
        Gravlin::Navigation::NavigationManager_c& manager = *m_manager;
        m_elapsed += dt;
        float const t = m_time > 0.0f ? std::fmin(m_elapsed / m_time, 1.0f) : 1.0f;
        manager.SetPosition(m_from + t * (m_to - m_from));
        return t >= 1.0f;
    }
    b2Vec2 m_from, m_to;
    float m_time;
    float m_elapsed = 0.0f;
    int m_starts = 0;
};

// Raises the loop stage as a loop-the-loop does: 1 for one frame, then 2; done after frames.
class Loop : public Command_i
{
public:
    explicit Loop(int frames) : m_frames(frames) {}
    bool Tick(float dt) override
    {
        Gravlin::Navigation::NavigationManager_c& manager = *m_manager;
        (void)dt;
        ++m_steps;
        manager.m_loopStage = m_steps == 2 ? 1 : (m_steps > 2 ? 2 : 0);
        return m_steps >= m_frames;
    }
    int m_frames;
    int m_steps = 0;
};

// Hands the commands to the manager, in order.
void AddAll(NavigationManager_c& manager, std::vector<Command_i*> const& commands)
{
    for (Command_i* command : commands)
    {
        manager.AddCommand(command);
    }
}

int CountBullets()
{
    int n = 0;
    Engine::Entity::Entity_c::ForEach(
        [&](Engine::Entity::Entity_c& entity)
        {
            if (entity.GetName().GetName() == "Bullet")
            {
                ++n;
            }
        });
    return n;
}

EntityBullet_c* NewestBullet()
{
    EntityBullet_c* found = nullptr;
    Engine::Entity::Entity_c::ForEach(
        [&](Engine::Entity::Entity_c& entity)
        {
            if (entity.GetName().GetName() == "Bullet")
            {
                found = static_cast<EntityBullet_c*>(&entity);
            }
        });
    return found;
}

// Removes what a test left in the registry (bullets, pilots) the way the engine deletes them.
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
        entity->PrepareForDeletion();
        delete entity;
    }
}

class EntityAircraftTest : public GameTest::BootedGame
{
protected:
    void TearDown() override
    {
        DeleteAll("Bullet");
        DeleteAll("Glimzer");
        Gravlin::PhaseManager_c::Instance().m_gunnerMode = false;
        Gravlin::PhaseManager_c::Instance().m_currentPhase = nullptr;
    }
    // A craft placed at the point; with hold, its script keeps it there for a minute.
    std::unique_ptr<EntityAircraft_c> Plane(b2Vec2 at = b2Vec2(0.0f, 0.0f), bool hold = true)
    {
        auto plane = std::make_unique<EntityAircraft_c>(3.0f, 2250.0f);
        plane->SnapPosition(at);
        if (hold)
        {
            AddAll(plane->m_navigationManager, {new Line(at, at, 60.0f)});
        }
        return plane;
    }
    std::uint32_t Stat(Gravlin::PerGameWord::Enum word) { return Game()->m_statistics->m_perGame.Get(word); }
};
} // namespace

TEST_F(EntityAircraftTest, TheRunnerStartsEachCommandOnceStepsItToItsEndAndReportsTheListsEnd)
{
    NavigationManager_c empty;
    EXPECT_TRUE(empty.Process(kFrame)) << "no commands: over at once";

    NavigationManager_c manager;
    auto* pass = new Line(b2Vec2(-1000.0f, 0.0f), b2Vec2(1000.0f, 0.0f), 1.0f);
    auto* loop = new Loop(4);
    AddAll(manager, {pass, loop});
    int frames = 0;
    std::vector<int> signals;
    while (!manager.Process(0.1f) && frames < 100)
    {
        ++frames;
        if (pass->m_elapsed >= 1.0f)
        {
            signals.push_back(manager.m_loopStage);
        }
    }
    EXPECT_EQ(pass->m_starts, 1);
    EXPECT_NEAR(manager.GetPosition().x, 1000.0f, 1e-3f) << "the position last set stays";
    // The pass ends in its tenth step and the loop starts and ticks in that frame.
    EXPECT_EQ(frames, 9 + 3);
    EXPECT_EQ(signals, (std::vector<int>{0, 1, 2}));

    // A script that ends at once: instant commands only, passed in the first frame.
    NavigationManager_c instant;
    AddAll(instant, {new Command_SetFokkerFiringPattern(1.0f, 2.0f),
                     new Line(b2Vec2(0.0f, 0.0f), b2Vec2(5.0f, 5.0f), 0.0f)});
    EXPECT_TRUE(instant.Process(kFrame));
    EXPECT_EQ(instant.GetPosition(), b2Vec2(5.0f, 5.0f));

    // An abort ends the list; the running command is not stepped again.
    NavigationManager_c aborted;
    auto* slow = new Line(b2Vec2(0.0f, 0.0f), b2Vec2(100.0f, 0.0f), 10.0f);
    AddAll(aborted, {slow});
    EXPECT_FALSE(aborted.Process(1.0f));
    aborted.AbortCurrentList();
    EXPECT_TRUE(aborted.Process(1.0f));
    EXPECT_FLOAT_EQ(slow->m_elapsed, 1.0f);
}

// The firing window: the delay counts down first, then one bullet a frame for the duration, the gun
// sound started on the first firing frame and stopped at its end. Duration 0 or below never fires;
// a delay longer than the script never fires either.
TEST_F(EntityAircraftTest, TheFiringWindowFiresOneBulletAFrameBetweenItsDelayAndItsEnd)
{
    struct Row
    {
        float delay, duration;
        int bullets; // in 60 frames of a 1 s script
    };
    Row const rows[] = {{0.1f, 0.2f, 12}, {0.0f, 0.0f, 0}, {0.0f, -1.0f, 0}, {5.0f, 1.0f, 0}};
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.delay);
        auto plane = Plane(b2Vec2(0.0f, 0.0f), false);
        AddAll(plane->m_navigationManager,
               {new Command_SetFokkerFiringPattern(row.delay, row.duration), new Line({0, 0}, {0, 0}, 1.0f)});
        int const before = CountBullets();
        bool heard = false;
        for (int i = 0; i < 60 && plane->GetLifeState() == LifeState::Alive; ++i)
        {
            plane->Fly(kFrame);
            heard = heard || plane->m_gunSound.m_started;
            EXPECT_EQ(plane->m_gunSound.m_started, plane->m_firing);
        }
        EXPECT_NEAR(CountBullets() - before, row.bullets, 1);
        EXPECT_EQ(heard, row.bullets > 0);
        EXPECT_FALSE(plane->m_gunSound.m_started);
        DeleteAll("Bullet");
    }
}

TEST_F(EntityAircraftTest, AFinishedScriptCountsTheCraftAsPassedAndRemovesIt)
{
    auto plane = Plane(b2Vec2(0.0f, 0.0f), false);
    AddAll(plane->m_navigationManager, {new Line({0, 0}, {100, 0}, 0.1f)});
    std::uint32_t const passed = Stat(Gravlin::PerGameWord::FokkersPassed);
    for (int i = 0; i < 10; ++i)
    {
        plane->Fly(kFrame);
    }
    EXPECT_EQ(plane->GetLifeState(), LifeState::ToRemove);
    EXPECT_EQ(Stat(Gravlin::PerGameWord::FokkersPassed), passed + 1);
}

// The dive: only once without force; firing and its gun loop stop; a lurch of 15 to 45 degrees; the
// turn accel ramps from 1 to 4; the craft breaks apart once its nose is within the break-apart angle
// of straight down, never with an angle of 0, never in love.
TEST_F(EntityAircraftTest, TheDiveLurchesRampsItsTurnAndBreaksApartOnlyWithAnAngle)
{
    struct Row
    {
        float breakApart;
        bool inLove;
        bool mirrored;
        bool breaks;
    };
    Row const rows[] = {{30.0f, false, false, true},
                        {0.0f, false, false, false},
                        {30.0f, true, false, false},
                        {30.0f, false, true, true}};
    for (Row const& row : rows)
    {
        SCOPED_TRACE(::testing::Message()
                     << row.breakApart << " love " << row.inLove << " mirrored " << row.mirrored);
        auto plane = Plane();
        plane->SetFlipX(row.mirrored);
        plane->m_breakApartAngle = row.breakApart;
        plane->m_firingDuration = 5.0f;
        plane->Fly(kFrame);
        ASSERT_TRUE(plane->m_firing);
        ASSERT_TRUE(plane->m_gunSound.m_started);
        float const heading = plane->m_rotationSpring.GetCurrent();
        EXPECT_TRUE(plane->StartNoseDive(nullptr, false, !row.inLove, row.inLove));
        EXPECT_FALSE(plane->StartNoseDive(nullptr, false, true, false)) << "a second dive changes nothing";
        EXPECT_EQ(plane->GetLifeState(), LifeState::Died);
        EXPECT_FALSE(plane->m_firing);
        EXPECT_FALSE(plane->m_gunSound.m_started) << "the dive stops the gun sound";
        float const lurch =
            std::fabs(Engine::Maths::AngleBetweenSigned(heading, plane->m_rotationSpring.GetCurrent()));
        EXPECT_GE(lurch, 15.0f - 1e-3f);
        EXPECT_LE(lurch, 45.0f + 1e-3f);
        EXPECT_EQ(plane->m_smokeTrailLower.Get() != nullptr, !row.inLove);
        EXPECT_EQ(plane->m_settled, row.inLove);
        EXPECT_TRUE(Gravlin::PhaseManager_c::Instance().m_planDropPending);

        plane->Fly(kFrame);
        EXPECT_NEAR(plane->m_rotationSpring.GetAccel(), 1.0f + 3.0f * kFrame / plane->m_diveDuration, 1e-4f);
        EXPECT_NEAR(Engine::Maths::AngleBetweenSigned(plane->m_rotationSpring.GetTarget(),
                                                      row.mirrored ? -90.0f : 90.0f),
                    0.0f, 1e-3f);
        bool broke = false;
        for (int i = 0; i < 300 && !broke; ++i)
        {
            plane->SnapPosition(b2Vec2(0.0f, 0.0f)); // stays on the screen
            plane->Fly(kFrame);
            broke = plane->GetLifeState() == LifeState::ToRemove;
        }
        EXPECT_EQ(broke, row.breaks);
        if (!broke)
        {
            EXPECT_FLOAT_EQ(plane->m_rotationSpring.GetAccel(), 4.0f) << "the turn ends at accel 4";
        }
        if (broke)
        {
            EXPECT_TRUE(plane->m_settled);
            EXPECT_LT(std::fabs(Engine::Maths::AngleBetweenSigned(plane->m_rotationSpring.GetCurrent(),
                                                                  plane->m_rotationSpring.GetTarget())),
                      row.breakApart);
        }
    }
}

TEST_F(EntityAircraftTest, AMirroredCraftFiresAlongItsRotationPlusNinety)
{
    for (bool mirrored : {false, true})
    {
        auto plane = Plane();
        plane->SetFlipX(mirrored);
        plane->m_rotationSpring.Snap(20.0f);
        plane->m_firingDuration = 1.0f;
        plane->Fly(kFrame);
        EntityBullet_c* bullet = NewestBullet();
        ASSERT_NE(bullet, nullptr);
        float const gun = plane->GetRotation() + (mirrored ? 90.0f : -90.0f);
        EXPECT_NEAR(Engine::Maths::AngleBetweenSigned(bullet->m_firingAngle, -90.0f - gun), 0.0f,
                    2.0f + 1e-3f);
        EXPECT_EQ(bullet->GetType().GetName(), "FokkerBullet");
        DeleteAll("Bullet");
    }
}

// The engine loop goes through the gunner group in gunner mode, else through the other group, with
// the fat turn sound and a faster fade during a boss fight.
TEST_F(EntityAircraftTest, TheEngineLoopsGroupFollowsGunnerModeAndTheBossFight)
{
    Gravlin::Phase_c boss("BossFightForTest", static_cast<Gravlin::DIFFICULTY::Enum>(6), 1.0f, 0.0f);
    struct Row
    {
        bool gunner;
        bool bossFight;
        Engine::AD::SoundBuffer_c* group;
        float accel;
    };
    using Sounds = Gravlin::AD::SoundList_c;
    Row const rows[] = {{true, true, &Sounds::m_engineSoundBuffer, 2.0f},
                        {false, false, &Sounds::m_notInGunEngineSoundBuffer, 2.0f},
                        {false, true, &Sounds::m_notInGunEngineSoundBuffer, 4.0f}};
    for (Row const& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << row.gunner << row.bossFight);
        Gravlin::PhaseManager_c::Instance().m_gunnerMode = row.gunner;
        Gravlin::PhaseManager_c::Instance().m_currentPhase = row.bossFight ? &boss : nullptr;
        auto plane = Plane();
        EXPECT_FLOAT_EQ(plane->m_engineVolume.GetAccel(), row.accel);
        ASSERT_TRUE(plane->m_engineSource != nullptr);
        auto const& sources = row.group->GetSources();
        EXPECT_NE(std::find(sources.begin(), sources.end(), plane->m_engineSource), sources.end());
        EXPECT_LE(row.group->GetCount(), row.group->GetMaximum());
    }
}

// What hits the craft: its own kind's bullets pass; a gunship's downs it without score; the hero's
// bullets score; the pals' weapons down it; off the screen or already diving nothing happens.
TEST_F(EntityAircraftTest, ContactsDownTheCraftByWhatHitIt)
{
    b2WorldManifold manifold;
    manifold.points[0].Set(0.0f, 0.0f);
    struct Row
    {
        char const* name;
        char const* type;
        bool dives;
        bool scores;
    };
    Row const rows[] = {
        {"Bullet", "FokkerBullet", false, false}, {"Bullet", "BarrageBalloonGunBullet", true, false},
        {"Bullet", "BexoBullet", true, true},     {"Bullet", "Unnamed", true, false},
        {"Missile", "DoggyBomb", true, false},    {"Missile", "PilotDogSidewinder", true, false},
        {"Missile", "Sidewinder", false, false},  {"Doggy", "DoggyPirate", false, false},
        {"Mine", "Mine", false, false},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << row.name << " " << row.type);
        auto plane = Plane();
        Engine::Entity::Entity_c other(row.name, row.type);
        int const points = Game()->m_points;
        std::uint32_t const shot = Stat(Gravlin::PerGameWord::FokkersShot);
        EXPECT_TRUE(plane->ResolveContact(other, manifold));
        EXPECT_EQ(plane->GetLifeState() != LifeState::Alive, row.dives);
        EXPECT_EQ(Game()->m_points != points, row.scores);
        EXPECT_EQ(Stat(Gravlin::PerGameWord::FokkersShot) - shot, row.scores ? 1u : 0u);
    }
    auto far = Plane(b2Vec2(1.0e6f, 0.0f));
    Engine::Entity::Entity_c bullet("Bullet", "BexoBullet");
    EXPECT_EQ(far->ShouldCollide(bullet), 2);
    EXPECT_TRUE(far->ResolveContact(bullet, manifold));
    EXPECT_EQ(far->GetLifeState(), LifeState::Alive);
    DeleteAll("Glimzer");
}

// The ram: an unprotected hero is stunned and loses one energy (smoke trail); the ram that takes his
// last energy counts a death by biplane; a shield or the guns on take it; the craft always dives.
TEST_F(EntityAircraftTest, ARamStunsTheHeroAndTheLastEnergyCountsADeathByBiplane)
{
    b2WorldManifold manifold;
    manifold.points[0].Set(0.0f, 0.0f);
    auto hero = std::make_unique<EntityGravlin_c>(b2Vec2(0.0f, 0.0f));
    hero->SetStateFalling();
    auto plane = Plane();
    EXPECT_EQ(plane->ShouldCollide(*hero), 0);
    float const energy = hero->GetEnergy();
    ASSERT_GT(energy, 1.0f);
    EXPECT_TRUE(plane->ResolveContact(*hero, manifold));
    EXPECT_TRUE(hero->GetIsStunned());
    EXPECT_FLOAT_EQ(hero->GetEnergy(), energy - 1.0f);
    EXPECT_EQ(plane->GetLifeState(), LifeState::Died);

    auto second = Plane();
    EXPECT_EQ(second->ShouldCollide(*hero), 2) << "a stunned hero is passed by";

    hero->CancelStunned();
    hero->m_invulnerableTime = 0.0f;
    hero->m_extraInvulnerableTime = 0.0f;
    Engine::GameBase_c::m_totalGameTime += 10.0f;
    hero->ModifyEnergy(1.0f - hero->GetEnergy());
    Engine::GameBase_c::m_totalGameTime += 10.0f;
    std::uint32_t const deaths = Stat(Gravlin::PerGameWord::DeathsByFokker);
    EXPECT_TRUE(second->ResolveContact(*hero, manifold));
    EXPECT_LE(hero->GetEnergy(), 0.0f);
    EXPECT_EQ(Stat(Gravlin::PerGameWord::DeathsByFokker), deaths + 1);
    EXPECT_EQ(second->GetLifeState(), LifeState::Died);
}

// The love dive with an attractor: a pilot may bail out towards it; he flutters, and when the
// attractor dies first he rises off the screen and removes himself.
TEST_F(EntityAircraftTest, AnEjectedPilotWhoseAttractorDiesRisesOffTheScreen)
{
    auto attractor = std::make_unique<Engine::Entity::Entity_c>("Doggy", "DoggyGirl");
    auto pilot = std::make_unique<Gravlin::Entity::EntityGlimzer_c>(b2Vec2(0.0f, 0.0f), *attractor);
    auto* state =
        static_cast<Gravlin::Entity::EntityStateGlimzer_c const*>(pilot->GetStateManager().GetCurrentState());
    ASSERT_NE(state, nullptr);
    EXPECT_GE(state->m_attractTime, 3.0f);
    EXPECT_LE(state->m_attractTime, 5.0f);
    EXPECT_GE(std::fabs(state->m_rateX), 1.0f);
    EXPECT_LE(state->m_amplitudeY, 600.0f);
    attractor->SetPosition(b2Vec2(50.0f, 0.0f));
    pilot->ProcessMovement(kFrame);
    EXPECT_EQ(state->m_anchor, b2Vec2(50.0f, 0.0f)) << "the anchor follows the attractor";
    attractor.reset();
    float const anchor = state->m_anchor.y;
    pilot->ProcessMovement(kFrame);
    EXPECT_NEAR(state->m_anchor.y, anchor + 1000.0f * kFrame, 1e-2f) << "no attractor: the anchor rises";
    int frames = 0;
    while (pilot->GetLifeState() == LifeState::Alive && frames < 2000)
    {
        pilot->ProcessMovement(kFrame);
        ++frames;
    }
    EXPECT_EQ(pilot->GetLifeState(), LifeState::ToRemove);
    EXPECT_GT(pilot->GetPosition().y, 0.0f) << "he left upwards";
}

// Bad input: a dive asked of a removed craft brings nothing back, forced or not; frames of 0 and of
// half a second neither break the flight nor the dive.
TEST_F(EntityAircraftTest, ARemovedCraftNeverDivesAndLongOrEmptyFramesAreSafe)
{
    auto removed = Plane();
    removed->SetLifeState(LifeState::ToRemove);
    EXPECT_FALSE(removed->StartNoseDive(nullptr, true, true, false));
    EXPECT_FALSE(removed->StartNoseDive(nullptr, false, false, true));
    EXPECT_EQ(removed->GetLifeState(), LifeState::ToRemove);

    for (float dt : {0.0f, 0.5f})
    {
        SCOPED_TRACE(dt);
        auto plane = Plane();
        plane->m_firingDuration = 1.0f;
        plane->Fly(dt);
        EXPECT_TRUE(std::isfinite(plane->GetPosition().x) && std::isfinite(plane->GetRotation()));
        EXPECT_TRUE(plane->StartNoseDive(nullptr, false, true, false));
        for (int i = 0; i < 4; ++i)
        {
            plane->SnapPosition(b2Vec2(0.0f, 0.0f));
            plane->Fly(dt);
            EXPECT_TRUE(std::isfinite(plane->GetPosition().x) && std::isfinite(plane->GetRotation()));
        }
        EXPECT_NE(plane->GetLifeState(), LifeState::Alive);
        DeleteAll("Bullet");
    }
}
