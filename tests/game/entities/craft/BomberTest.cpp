// The bomber in the booted game on the null backend: its payload tables and the order it makes its
// payload in, the scale reaching the payload, the release in pairs with the launch sounds, the
// after-shot sound, passing only once the script has ended and the payload is gone, what its
// destruction takes with it, its contacts and the two navigation commands.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/Source.h"
#include "engine/core/GameBase.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/sprites/CompoundSpriteLayer.h"
#include "game/core/GameStatistics.h"
#include "game/entities/craft/EntityAircraft.h"
#include "game/entities/craft/EntityBomber.h"
#include "game/entities/hazards/EntityBomb.h"
#include "game/entities/hazards/EntitySidewinder.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/phases/NavigationManager.h"
#include "tests/game/core/BootedGame.h"

namespace
{
using Engine::Entity::LifeState;
using Gravlin::Entity::EntityBomb_c;
using Gravlin::Entity::EntityBomber_c;
using Gravlin::Entity::EntityGravlin_c;
using Gravlin::Entity::EntitySidewinder_c;
using Gravlin::Navigation::Command_i;
using Gravlin::Navigation::NavigationManager_c;
using Types = EntityBomber_c::Types;

// Holds the bomber at a point for a time (seconds), then ends.
class Hold : public Command_i
{
public:
    Hold(b2Vec2 at, float time) : m_at(at), m_time(time) {}
    // The time is added before the comparison, so the frame that reaches m_time already ends the
    // command: a hold of 0.05 s ends on the third or fourth frame of 1/60 s. The position is set
    // again on each tick, so the craft stays at the point until then. m_manager must be set before
    // the first tick.
    bool Tick(float dt) override
    {
        Gravlin::Navigation::NavigationManager_c& manager = *m_manager;
        manager.SetPosition(m_at);
        m_elapsed += dt;
        return m_elapsed >= m_time;
    }
    b2Vec2 m_at;
    float m_time;
    float m_elapsed = 0.0f;
};

// Hands the commands to the manager, in order.
void AddAll(NavigationManager_c& manager, std::vector<Command_i*> const& commands)
{
    // The callers pass freshly made commands and keep no pointer to them. The order of the list is
    // the order of the script.
    for (Command_i* command : commands)
    {
        manager.AddCommand(command);
    }
}

// Deletes what a test left in the registry the way the engine does.
void DeleteAll(char const* name)
{
    // The matches are collected first and deleted afterwards, because deleting inside ForEach
    // would destroy the entity that the walk is standing on.
    std::vector<Engine::Entity::Entity_c*> doomed;
    Engine::Entity::Entity_c::ForEach(
        [&](Engine::Entity::Entity_c& entity)
        {
            // The match is on the name and not on the type, so "Missile" takes bombs and
            // sidewinders alike.
            if (entity.GetName().GetName() == name)
            {
                doomed.push_back(&entity);
            }
        });
    for (Engine::Entity::Entity_c* entity : doomed)
    {
        // PrepareForDeletion has to come before delete. A bomber may still be alive and hold
        // handles to these items, as in the passing test, where its next Fly must find the payload
        // gone.
        entity->PrepareForDeletion();
        delete entity;
    }
}

class BomberTest : public GameTest::BootedGame
{
protected:
    // A test's bomber is a local and is destroyed before this runs, but its payload stays in the
    // registry. Left there, old rockets would turn up in the next test's Sidewinders(), which is
    // expected to give exactly six.
    void TearDown() override { DeleteAll("Missile"); }
    // first and second choose which part of the payload is loaded: with false and true, a bomb
    // carrier has m_bomb2 and no m_bomb1. The default hold of 60 s is far longer than any flight
    // in these tests, so the script ends during a test only when a short hold is passed.
    static std::unique_ptr<EntityBomber_c> Bomber(Types::Enum type, bool first = true, bool second = true,
                                                  float hold = 60.0f)
    {
        auto bomber = std::make_unique<EntityBomber_c>(type, 4.0f, first, second);
        // This is the same point that the Hold keeps, so the first frame does not make the bomber
        // jump.
        bomber->SnapPosition(b2Vec2(0.0f, 0.0f));
        AddAll(bomber->m_navigationManager, {new Hold(b2Vec2(0.0f, 0.0f), hold)});
        return bomber;
    }
    // This walks the global registry, so it finds the rockets of every bomber, released or not, in
    // registry order. The pointers are plain ones and are good only until the rockets are deleted.
    static std::vector<EntitySidewinder_c*> Sidewinders()
    {
        std::vector<EntitySidewinder_c*> all;
        EntitySidewinder_c::Registry::ForEach([&](EntitySidewinder_c& rocket) { all.push_back(&rocket); });
        return all;
    }
    // The tests read a counter before the event and compare the difference, so they do not depend
    // on what it held at the start.
    std::uint32_t Stat(Gravlin::PerGameWord::Enum word) { return Game()->m_statistics->m_perGame.Get(word); }
};
} // namespace

// Bombs carry energy 1 and fly at 4000, sidewinders 3 and 6000; the groups are made last to first
// (A3, A2, A1, then B3, B2, B1) and only A3 and B2 carry the launch sound.
TEST_F(BomberTest, ThePayloadFollowsTheTablesAndTheCreationOrder)
{
    EXPECT_FLOAT_EQ(EntityBomber_c::m_bombEnergy[Types::Bombs], 1.0f);
    EXPECT_FLOAT_EQ(EntityBomber_c::m_bombEnergy[Types::Sidewinders], 3.0f);
    EXPECT_FLOAT_EQ(EntityBomber_c::m_bombVelocity[Types::Bombs], 4000.0f);
    EXPECT_FLOAT_EQ(EntityBomber_c::m_bombVelocity[Types::Sidewinders], 6000.0f);

    auto rockets = Bomber(Types::Sidewinders);
    std::vector<EntitySidewinder_c*> const made = Sidewinders();
    // This has to be an ASSERT: the loop below reads made[0] to made[5] and would run past the end
    // of a shorter list.
    ASSERT_EQ(made.size(), 6u);
    // Index i is the place in the creation order, so i = 0 is A3 and i = 4 is B2, the two places
    // where flags holds true.
    EntitySidewinder_c* const expected[6] = {
        rockets->m_sidewindersA[2].Get(), rockets->m_sidewindersA[1].Get(), rockets->m_sidewindersA[0].Get(),
        rockets->m_sidewindersB[2].Get(), rockets->m_sidewindersB[1].Get(), rockets->m_sidewindersB[0].Get()};
    bool const flags[6] = {true, false, false, false, true, false};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(made[i], expected[i]) << i;
        EXPECT_EQ(made[i]->HasLaunchSound(), flags[i]) << i;
        EXPECT_FLOAT_EQ(made[i]->GetEnergy(), 3.0f);
        // 180 and -180 degrees are the same heading, so the sign is dropped before comparing.
        EXPECT_FLOAT_EQ(std::fabs(made[i]->GetRotation()), 180.0f) << "nose down";
    }

    auto bombs = Bomber(Types::Bombs, false, true);
    EXPECT_EQ(bombs->m_bomb1.Get(), nullptr);
    ASSERT_NE(bombs->m_bomb2.Get(), nullptr);
    EXPECT_FLOAT_EQ(bombs->m_bomb2->GetEnergy(), 1.0f);
    EXPECT_FALSE(bombs->m_bomb2->IsPalBomb());
}

TEST_F(BomberTest, SetScaleReachesEveryCarriedItemAndThePayloadHangsUnderTheWings)
{
    auto bomber = Bomber(Types::Sidewinders);
    // The rockets were already made by the constructor, so the new scale has to be handed on to
    // items that exist.
    bomber->SetScale(2.0f, 2.0f);
    for (EntitySidewinder_c* rocket : Sidewinders())
    {
        EXPECT_FLOAT_EQ(rocket->GetBaseScaleX(), 2.0f);
    }
    bomber->Fly(kFrame);
    b2Vec2 const left = bomber->m_sidewindersA[0]->GetPosition() - bomber->GetPosition();
    b2Vec2 const right = bomber->m_sidewindersB[0]->GetPosition() - bomber->GetPosition();
    EXPECT_LT(left.x, 0.0f);
    EXPECT_GT(right.x, 0.0f);
    b2Vec2 const step = bomber->m_sidewindersA[1]->GetPosition() - bomber->m_sidewindersA[0]->GetPosition();
    // Neighbours in a group are 10 apart on each axis at scale 1, which is about 14.14 in length,
    // so scale 2 gives about 28.28. Only the length is compared, so the direction of the step does
    // not matter.
    EXPECT_NEAR(step.Length(), 2.0f * b2Vec2(-10.0f, -10.0f).Length(), 0.01f);
}

// Pairs at 0, 0.5 and 1.0 s; only flagged rockets whose delay was above 0 sound; the after-shot
// turn plays once at 0.25 s with pitch 0.75.
TEST_F(BomberTest, ShootReleasesInPairsAndSoundsOnlyTheFlaggedDelayedRockets)
{
    auto bomber = Bomber(Types::Sidewinders);
    bomber->Fly(kFrame);
    bomber->Shoot();
    EXPECT_TRUE(bomber->m_hasShot);
    float const delays[3] = {0.0f, 0.5f, 1.0f};
    // Within a group the release order is the reverse of the creation order: index 0 was made last
    // and leaves at once, index 1 follows after 0.5 s and index 2 after 1.0 s. Equal delays in A
    // and B make the pairs.
    for (int n = 0; n < 3; ++n)
    {
        EXPECT_TRUE(bomber->m_sidewindersA[n]->IsReleased());
        EXPECT_FLOAT_EQ(bomber->m_sidewindersA[n]->GetLaunchDelay(), delays[n]);
        EXPECT_FLOAT_EQ(bomber->m_sidewindersB[n]->GetLaunchDelay(), delays[n]);
    }
    int afterShotFrame = -1;
    // 80 frames are about 1.33 s, which is past the last launch at 1.0 s. The rockets are entities
    // of their own, so the test steps each of them by hand after the bomber.
    for (int frame = 1; frame <= 80; ++frame)
    {
        bomber->Fly(kFrame);
        for (EntitySidewinder_c* rocket : Sidewinders())
        {
            rocket->Fly(kFrame);
        }
        // Only the first frame that has a source is recorded; -1 means that none has been seen
        // yet.
        if (afterShotFrame < 0 && bomber->m_afterShotSource)
        {
            afterShotFrame = frame;
        }
    }
    // 0.25 s counted down in frames of 1/60 s: the 15th frame, or the 16th where the float sum falls short.
    EXPECT_GE(afterShotFrame, 15);
    EXPECT_LE(afterShotFrame, 16);
    ASSERT_TRUE(bomber->m_afterShotSource);
    EXPECT_FLOAT_EQ(bomber->m_afterShotSource->GetPitch(), 0.75f);
    EXPECT_TRUE(bomber->m_afterShotSoundPlayed);
    for (int n = 0; n < 3; ++n)
    {
        // The flagged rockets are A3 and B2, with delays of 1.0 and 0.5 s, so both are above 0 and
        // both sound. The first pair has delay 0 and no flag and leaves silently.
        EXPECT_EQ(static_cast<bool>(bomber->m_sidewindersA[n]->GetLaunchSource()), n == 2) << "A" << n + 1;
        EXPECT_EQ(static_cast<bool>(bomber->m_sidewindersB[n]->GetLaunchSource()), n == 1) << "B" << n + 1;
        EXPECT_GT(bomber->m_sidewindersA[n]->GetSpeed(), 0.0f);
    }
    bomber->Shoot();
    EXPECT_TRUE(bomber->m_afterShotSoundPlayed) << "a second Shoot does nothing";
}

TEST_F(BomberTest, ItPassesOnlyOnceItsScriptHasEndedAndItsPayloadIsGone)
{
    // The hold of 0.1 s is over after six or seven frames, well inside the 30 flown below. The
    // bombs are not stepped here, so they still exist when the script ends and keep the bomber
    // from passing.
    auto bomber = Bomber(Types::Bombs, true, true, 0.1f);
    std::uint32_t const passed = Stat(Gravlin::PerGameWord::BombersPassed);
    bomber->Shoot();
    for (int i = 0; i < 30; ++i)
    {
        bomber->Fly(kFrame);
    }
    EXPECT_TRUE(bomber->m_scriptFinished);
    EXPECT_EQ(bomber->GetLifeState(), LifeState::Alive) << "a bomb is still falling";
    DeleteAll("Missile");
    // The payload is gone now, but the bomber finds that out in its own step, so it takes one more
    // frame to pass.
    bomber->Fly(kFrame);
    EXPECT_EQ(bomber->GetLifeState(), LifeState::ToRemove);
    EXPECT_EQ(Stat(Gravlin::PerGameWord::BombersPassed), passed + 1);

    auto empty = Bomber(Types::Sidewinders, false, false, 0.05f);
    // The counter follows the payload type even when nothing is loaded: a sidewinder carrier
    // counts here, a bomb carrier under BombersPassed.
    std::uint32_t const rocketsPassed = Stat(Gravlin::PerGameWord::SidewindersPassed);
    for (int i = 0; i < 5; ++i)
    {
        empty->Fly(kFrame);
    }
    EXPECT_EQ(empty->GetLifeState(), LifeState::ToRemove) << "nothing loaded: it passes when its script ends";
    EXPECT_EQ(Stat(Gravlin::PerGameWord::SidewindersPassed), rocketsPassed + 1);
}

TEST_F(BomberTest, ABomberDestroyedBeforeShootingTakesItsPayloadAfterItLeavesItFlying)
{
    {
        auto bomber = Bomber(Types::Bombs);
        // This plain pointer is read after the bomber is gone. That works because the bomber's
        // destruction marks the bomb ToRemove without deleting it; DeleteAll frees it afterwards.
        EntityBomb_c* const bomb = bomber->m_bomb1.Get();
        bomber->ExplodeBomber(true);
        EXPECT_EQ(bomber->GetLifeState(), LifeState::ToRemove);
        bomber.reset();
        EXPECT_EQ(bomb->GetLifeState(), LifeState::ToRemove);
    }
    DeleteAll("Missile");
    {
        auto bomber = Bomber(Types::Sidewinders);
        bomber->Shoot();
        // No frame has run since Shoot, so the rockets with delays of 0.5 and 1.0 s are still
        // waiting. They stay alive all the same: the release itself ends the bomber's hold on
        // them, not the launch.
        bomber.reset();
        for (EntitySidewinder_c* rocket : Sidewinders())
        {
            EXPECT_EQ(rocket->GetLifeState(), LifeState::Alive);
        }
    }
}

TEST_F(BomberTest, BlastsTakeOnlyALiveBomberAndOnlyThePilotsRocketDestroysItByContact)
{
    b2WorldManifold manifold{};
    struct Row
    {
        char const* name;
        char const* type;
        bool destroys;
    };
    Row const rows[] = {
        {"Bullet", "BexoBullet", false},         {"Bullet", "FokkerBullet", false},
        {"Missile", "Sidewinder", false},        {"Missile", "Bomb", false},
        {"Missile", "PilotDogSidewinder", true}, {"Missile", "DoggyBomb", false},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << row.name << " " << row.type);
        // Each row gets a new bomber, since a destroyed one would spoil the next row. It is
        // unloaded, so no payload piles up in the registry.
        auto bomber = Bomber(Types::Bombs, false, false);
        Engine::Entity::Entity_c other(row.name, row.type);
        // The result is true in every row, whether or not the bomber is destroyed, so the life
        // state is what tells the rows apart.
        EXPECT_TRUE(bomber->ResolveContact(other, manifold));
        EXPECT_EQ(bomber->GetLifeState() != LifeState::Alive, row.destroys);
    }
    auto bomber = Bomber(Types::Bombs, false, false);
    Engine::Entity::Entity_c bomb("Missile", "Bomb");
    Engine::Entity::Entity_c rocket("Missile", "Sidewinder");
    // 2 means that the other body is passed by, as for the stunned hero in the next test; 0 is the
    // answer for a hero who can be rammed.
    EXPECT_EQ(bomber->ShouldCollide(bomb), 2);
    EXPECT_EQ(bomber->ShouldCollide(rocket), 2);
    bomber->SetLifeState(LifeState::Died);
    bomber->ExplodeBomber(false);
    EXPECT_EQ(bomber->GetLifeState(), LifeState::Died) << "a blast leaves a dying bomber alone";
}

TEST_F(BomberTest, ARamStunsTheHeroAndHisLastEnergyCountsADeathByItsPayload)
{
    b2WorldManifold manifold{};
    auto hero = std::make_unique<EntityGravlin_c>(b2Vec2(0.0f, 0.0f));
    hero->SetStateFalling();
    auto bomber = Bomber(Types::Sidewinders, false, false);
    EXPECT_EQ(bomber->ShouldCollide(*hero), 0);
    // The game clock is moved on before each energy change in this test, so that no two of them
    // fall at the same game time.
    Engine::GameBase_c::m_totalGameTime += 10.0f;
    float const energy = hero->GetEnergy();
    EXPECT_TRUE(bomber->ResolveContact(*hero, manifold));
    EXPECT_TRUE(hero->GetIsStunned());
    EXPECT_FLOAT_EQ(hero->GetEnergy(), energy - 1.0f);
    EXPECT_EQ(bomber->GetLifeState(), LifeState::Alive) << "the bomber is unharmed";
    EXPECT_EQ(bomber->ShouldCollide(*hero), 2) << "a stunned hero is passed by";

    // The first ram leaves the hero stunned, and a stunned hero is passed by. The stun and both
    // protection timers are cleared so that the second ram can reach him.
    hero->CancelStunned();
    hero->m_invulnerableTime = 0.0f;
    hero->m_extraInvulnerableTime = 0.0f;
    Engine::GameBase_c::m_totalGameTime += 10.0f;
    // This sets the energy to exactly 1, whatever it was: from 3 it adds -2. The ram costs 1, so
    // the next one is fatal.
    hero->ModifyEnergy(1.0f - hero->GetEnergy());
    Engine::GameBase_c::m_totalGameTime += 10.0f;
    std::uint32_t const deaths = Stat(Gravlin::PerGameWord::DeathsBySidewinder);
    EXPECT_TRUE(bomber->ResolveContact(*hero, manifold));
    EXPECT_FLOAT_EQ(hero->GetEnergy(), 0.0f);
    EXPECT_EQ(Stat(Gravlin::PerGameWord::DeathsBySidewinder), deaths + 1);
}

TEST_F(BomberTest, TheBayAndReleaseCommandsActOnlyOnABomberThatOwnsTheScript)
{
    auto bomber = std::make_unique<EntityBomber_c>(Types::Bombs, 4.0f, true, true);
    // One Fly has to open the bay and release the bombs, so both commands must end in the tick
    // that starts them. The Hold behind them keeps the script from running out in that frame.
    AddAll(bomber->m_navigationManager,
           {new Gravlin::Navigation::Command_BomberOpenArmature(),
            new Gravlin::Navigation::Command_BomberShoot(), new Hold(b2Vec2(0.0f, 0.0f), 60.0f)});
    bomber->Fly(kFrame);
    EXPECT_TRUE(bomber->m_hasShot);
    EXPECT_TRUE(bomber->m_bomb1->IsReleased());
    ASSERT_NE(bomber->m_bayLayer, nullptr);
    ASSERT_NE(bomber->m_bayLayer->GetSprite(), nullptr);
    EXPECT_FLOAT_EQ(bomber->m_bayLayer->GetSprite()->GetFps(), 15.0f) << "the bay opens at 15 fps";

    Gravlin::Entity::EntityAircraft_c plane(3.0f, 2250.0f);
    AddAll(plane.m_navigationManager, {new Gravlin::Navigation::Command_BomberOpenArmature(),
                                       new Gravlin::Navigation::Command_BomberShoot()});
    // True means that the script has run to its end, so both commands finished in one frame on a
    // craft that has neither bay nor payload.
    EXPECT_TRUE(plane.m_navigationManager.Process(kFrame)) << "a biplane runs through them untouched";
}

TEST_F(BomberTest, EmptyAndLongFramesAreSafe)
{
    auto bomber = Bomber(Types::Sidewinders);
    bomber->Fly(0.0f);
    bomber->Shoot();
    // Half a second in one step goes past the after-shot delay of 0.25 s and, for the rockets
    // below, reaches the second pair's delay of 0.5 s while the third pair still has 0.5 s to
    // wait.
    bomber->Fly(0.5f);
    for (EntitySidewinder_c* rocket : Sidewinders())
    {
        rocket->Fly(0.0f);
        rocket->Fly(0.5f);
    }
    EXPECT_EQ(bomber->GetLifeState(), LifeState::Alive);
}
