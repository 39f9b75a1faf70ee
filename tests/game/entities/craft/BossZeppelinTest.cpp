// The boss zeppelin against the falling hero in the booted game: the shorter-way turn and timed
// slides, when the propellers count as at their targets, the close-props volume, the propellers'
// and the stun zone's protections, the pals' stalls, the biker's attack, and bad frame times.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/core/GravlinGame.h"
#include "game/entities/craft/CraftParts.h"
#include "game/entities/craft/EntityRodivUvede.h"
#include "game/entities/craft/EntityStateRodivUvedeAttackedByDog.h"
#include "game/entities/hazards/EntityBomb.h"
#include "game/entities/pals/EntityBikerDoggy.h"
#include "game/entities/pals/EntityPirateDoggy.h"
#include "tests/game/entities/player/FallingHeroFixture.h"

namespace
{
using Gravlin::Entity::EntityBomb_c;
using Gravlin::Entity::EntityPirateDoggy_c;
using Gravlin::Entity::EntityRodivUvede_c;
using Gravlin::Entity::EntityStateRodivUvedeAttackedByDog_c;
namespace CraftParts = Gravlin::Entity::CraftParts;
namespace Word = Gravlin::PerGameWord;
using Engine::Entity::LifeState;

// A script command that never ends: the craft stays where it was put.
class Hold : public Gravlin::Navigation::Command_i
{
public:
    // It sets no position either, so a craft moved with SnapPosition is not pulled back by the
    // next script step.
    bool Tick(float) override { return false; }
};

class BossZeppelinTest : public GameTest::FallingHero
{
protected:
    // A zeppelin of scale 1 far from the hero, holding still on its script.
    std::unique_ptr<EntityRodivUvede_c> Zeppelin(b2Vec2 at = b2Vec2(0.0f, -20000.0f))
    {
        // The default place is 20000 away from the origin, so the first still frame cannot touch
        // the hero before a test moves the craft onto him.
        auto craft = std::make_unique<EntityRodivUvede_c>(false, at, 1.0f, 0, false, false, 0.0f);
        std::vector<Gravlin::Navigation::Command_i*> list;
        // A script with no command would mark the craft ToRemove at its first ScriptStep, as the
        // last test shows, so each zeppelin needs at least this one.
        list.emplace_back(new Hold());
        for (Gravlin::Navigation::Command_i* command : list)
        {
            craft->m_navigationManager.AddCommand(command);
        }
        return craft;
    }
    // Moves the craft so that a point of it (found after one still frame) lies on the hero.
    static void PutOnHero(EntityRodivUvede_c& craft, b2Vec2 point, b2Vec2 hero)
    {
        // The whole craft moves by the gap between the point and the hero. With the craft at (0,
        // -20000), the point at (50, -19900) and the hero at (0, 0), it goes to (-50, -100) and
        // the point lands on him. The point must come from the craft's present pose, or the gap is
        // wrong.
        craft.SnapPosition(craft.GetPosition() + (hero - point));
    }
    // The script step comes first and the rocking second. The hero is not stepped here, so he
    // stays where the craft was put on him.
    void Frame(EntityRodivUvede_c& craft, float dt = kFrame)
    {
        craft.ScriptStep(dt);
        craft.Rock(dt);
    }
};

TEST(BossZeppelinTurns, TheShorterWayRound)
{
    struct Case
    {
        float from, to, delta;
    };
    // The result lies from -180 up to but not including 180, so a half turn goes the negative way.
    // From 350 to 10 the plain difference is -340, and adding a full turn gives 20. An angle that
    // is not a number gives no turn.
    Case const cases[] = {
        {350.0f, 10.0f, 20.0f}, {10.0f, 350.0f, -20.0f},     {0.0f, 180.0f, -180.0f},
        {0.0f, 179.0f, 179.0f}, {720.0f, 30.0f, 30.0f},      {-370.0f, 10.0f, 20.0f},
        {90.0f, 90.0f, 0.0f},   {1e6f, 1e6f + 20.0f, 20.0f}, {0.0f, NAN, 0.0f},
    };
    for (Case const& c : cases)
    {
        // Near 1e6 neighbouring floats are 0.0625 apart, so the tolerance has to be as wide as
        // 0.1.
        EXPECT_NEAR(CraftParts::ShortestTurn(c.from, c.to), c.delta, 0.1f) << c.from << " to " << c.to;
    }
    // A phase is kept from 0 up to but not including 360, so a full turn becomes 0 and -1 becomes
    // 359. An infinite value falls back to 0.
    EXPECT_EQ(CraftParts::WrapPhase(360.0f), 0.0f);
    EXPECT_NEAR(CraftParts::WrapPhase(-1.0f), 359.0f, 1e-4f);
    EXPECT_EQ(CraftParts::WrapPhase(INFINITY), 0.0f);
}

TEST(BossZeppelinTurns, TheCloseVolumeMap)
{
    struct Case
    {
        float distance, volume;
    };
    // The volume falls in a straight line from 0 at 150 to -22 at 600 and is flat outside. At 375
    // it is halfway, (375 - 150) / 450 = 0.5, which gives -11.
    Case const cases[] = {{0.0f, 0.0f},      {149.0f, 0.0f},   {150.0f, 0.0f},   {375.0f, -11.0f},
                          {599.0f, -21.95f}, {600.0f, -22.0f}, {5000.0f, -22.0f}};
    for (Case const& c : cases)
    {
        EXPECT_NEAR(EntityRodivUvede_c::CloseVolumeAt(c.distance), c.volume, 0.01f) << c.distance;
    }
}

TEST(BossZeppelinTurns, AFrameOfNoTimeKeepsTheLastVelocity)
{
    b2Vec2 const last(12.0f, -3.0f);
    // A velocity is the distance over the time, so a step of 0 would divide by zero. Steps of 0 or
    // below give back the last velocity; the last line shows a real one, 5 / 0.5 = 10.
    EXPECT_EQ(CraftParts::MeasuredVelocity(b2Vec2(0, 0), b2Vec2(5, 5), 0.0f, last), last);
    EXPECT_EQ(CraftParts::MeasuredVelocity(b2Vec2(0, 0), b2Vec2(5, 5), -0.1f, last), last);
    EXPECT_EQ(CraftParts::MeasuredVelocity(b2Vec2(0, 0), b2Vec2(5, 0), 0.5f, last), b2Vec2(10.0f, 0.0f));
}

TEST_F(BossZeppelinTest, ATimedTurnGoesTheShortWayAndIsNotAtTargetUntilItEnds)
{
    auto craft = Zeppelin();
    auto& engine = craft->m_engines[0];
    engine.SnapTargetAngle(350.0f);
    engine.SetTargetAngle(10.0f, 1.0f, false);
    // The turn is stored as a signed difference from the start angle, +20 here and not -340. The
    // target then runs on past 360 without wrapping, so the spring never sees a jump back to 0.
    EXPECT_NEAR(engine.m_angleDelta, 20.0f, 1e-4f);
    Frame(*craft, 0.5f);
    EXPECT_NEAR(engine.m_angleSpring.GetTarget(), 360.0f, 1e-3f) << "halfway: 350 + 10";
    // Springs at their targets do not count while a timed move runs.
    engine.m_angleSpring.Snap();
    // The spring has no distance left to cover, so the running timed move alone must keep the
    // answer false.
    EXPECT_FALSE(craft->ArePropellorsAtTarget());
    // The loop stops after 600 frames, so a propeller that never settles fails the check below and
    // does not hang the test.
    for (int i = 0; i < 600 && !craft->ArePropellorsAtTarget(); ++i)
    {
        Frame(*craft);
    }
    EXPECT_TRUE(craft->ArePropellorsAtTarget());
    // The angle may end as 370 or as 10; adding 360 and taking the remainder gives 10 for both.
    EXPECT_NEAR(std::fmod(engine.m_angleSpring.GetCurrent() + 360.0f, 360.0f), 10.0f, 1e-3f);

    // A slide of 1 is the arm factor in pixels, the second engine the other way.
    craft->m_engines[1].SetTargetOffset(1.0f, 0.5f);
    // The first engine has settled by now, so one moving engine is enough to make the whole answer
    // false.
    EXPECT_FALSE(craft->ArePropellorsAtTarget());
    Frame(*craft, 0.25f);
    // 0.25 s of a 0.5 s slide is half the way, and the second engine's sign is reversed, so a
    // slide of 1 stands at minus half the arm factor.
    EXPECT_NEAR(craft->m_engines[1].m_offsetSpring.GetTarget(), -EntityRodivUvede_c::m_armFactor / 2.0f,
                0.01f);
}

TEST_F(BossZeppelinTest, DurationsOfNoneOrBelowSnapAndBadAnglesChangeNothing)
{
    auto craft = Zeppelin();
    auto& engine = craft->m_engines[1];
    // NAN is in the list because it compares false with everything, so a plain test for "0 or
    // below" would let it through as a real duration.
    for (float duration : {0.0f, -1.0f, NAN})
    {
        engine.SetTargetAngle(725.0f, duration, true);
        EXPECT_FALSE(engine.IsMoving()) << duration;
        // A snapped angle is stored as given: 725 stays 725 and is not wrapped to 5.
        EXPECT_EQ(engine.m_angleSpring.GetCurrent(), 725.0f);
        engine.SetTargetOffset(-2.0f, duration);
        EXPECT_FALSE(engine.IsMoving()) << duration;
        // The second engine reverses the sign, so a slide of -2 ends at plus two arm factors.
        EXPECT_NEAR(engine.m_offsetSpring.GetCurrent(), 2.0f * EntityRodivUvede_c::m_armFactor, 1e-3f);
    }
    // Here the duration is good and the angle is not. The request is dropped whole: no move
    // starts, and the propellers still count as at their targets.
    engine.SetTargetAngle(NAN, 1.0f, false);
    EXPECT_FALSE(engine.IsMoving());
    EXPECT_TRUE(craft->ArePropellorsAtTarget());
}

TEST_F(BossZeppelinTest, ThePropellerKillsThroughTheStunsProtectionOnly)
{
    struct Case
    {
        char const* what;
        int protection; // 0 none, 1 super jump, 2 extra invulnerable, 3 invulnerable, 4 shield
        bool dies;
    };
    Case const cases[] = {{"unprotected", 0, true},
                          {"super jumping", 1, false},
                          {"extra invulnerable", 2, false},
                          {"stun's invulnerability", 3, true},
                          {"active shield", 4, true}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case needs a fresh hero and fresh counters, because an earlier one may have killed
        // him or left a protection running. The closing TearDown and SetUp keep the pairs balanced
        // for the test framework.
        TearDown();
        SetUp();
        switch (c.protection)
        {
        case 1:
            ASSERT_TRUE(m_state->ApplyStun(*m_hero, true, true, 2.0f, 0.0f, true, 0.0f));
            ASSERT_TRUE(m_hero->IsSuperJumping());
            // The stun that starts the super jump can also leave him invulnerable. That timer is
            // cleared so that the super jump alone is tested.
            m_hero->m_invulnerableTime = 0.0f;
            break;
        case 2:
            m_hero->m_extraInvulnerableTime = 5.0f;
            break;
        case 3:
            m_hero->m_invulnerableTime = 5.0f;
            break;
        case 4:
            m_hero->ApplyPowerUp(Hero::PowerUpTypes::Shield);
            break;
        default:
            break;
        }
        float const energy = m_hero->GetEnergy();
        auto craft = Zeppelin();
        // A step of 0 works out the propeller's place without moving anything, so PutOnHero gets a
        // point that fits the present pose.
        Frame(*craft, 0.0f);
        PutOnHero(*craft, craft->GetPropellorPosition(true), m_hero->GetPosition());
        NextEnergyChange();
        Frame(*craft);
        EXPECT_LT((craft->GetPropellorPosition(true) - m_hero->GetPosition()).Length(), 50.0f)
            << "rocked a little";
        EXPECT_EQ(craft->GetPropellorRadius(), 611.0f);
        if (c.dies)
        {
            EXPECT_EQ(m_hero->GetEnergy(), 0.0f);
            EXPECT_EQ(m_hero->m_deathType, Hero::DeathType::Eviscerate);
            // The kill sets the energy to 0, so the earlier value has to be kept apart; it is
            // compared with the one read before the hit.
            EXPECT_EQ(m_hero->m_energyBeforeEviscerate, energy);
            EXPECT_EQ(Run(Word::DeathsByRodivUvede), 1u);
        }
        else
        {
            EXPECT_EQ(m_hero->GetEnergy(), energy);
            EXPECT_EQ(Run(Word::DeathsByRodivUvede), 0u);
        }
    }
}

TEST_F(BossZeppelinTest, TheStunZoneBouncesForPointsAndCostsNoEnergy)
{
    auto craft = Zeppelin();
    Frame(*craft, 0.0f);
    // The stun zone's centre: 20 left and 10 down of the arm, times 1.3; the propeller is 100 right.
    b2Vec2 const propeller = craft->GetPropellorPosition(true);
    // The stun centre is 20 left of the arm and the propeller 100 right of it, hence -120 between
    // them; times 1.3 this is (-156, -13). The further 300 to the left puts the hero 456 from the
    // propeller's centre, beyond its 221.
    b2Vec2 const stun = propeller + 1.3f * b2Vec2(-120.0f, -10.0f);
    // Far enough left of the stun zone's centre to be out of the propeller's (221 half width).
    PutOnHero(*craft, stun + b2Vec2(-300.0f, 0.0f), m_hero->GetPosition());
    float const energy = m_hero->GetEnergy();
    std::int32_t const points = s_game->m_points;
    NextEnergyChange();
    Frame(*craft);
    EXPECT_TRUE(m_hero->GetIsStunned());
    EXPECT_EQ(m_hero->GetEnergy(), energy);
    EXPECT_EQ(Run(Word::Bounces), 1u);
    EXPECT_EQ(s_game->m_points - points, std::int32_t{Gravlin::GravlinGame_c::PointsPerBounce});
    EXPECT_EQ(Run(Word::DeathsByRodivUvede), 0u);
    // The clock is moved on again, so the stun is what keeps the second frame from counting
    // another bounce.
    NextEnergyChange();
    Frame(*craft);
    EXPECT_EQ(Run(Word::Bounces), 1u) << "a stunned hero is left alone";
}

TEST_F(BossZeppelinTest, APalBombStallsAnEngineForFiveSecondsAndASecondRestartsIt)
{
    auto craft = Zeppelin();
    Frame(*craft, 0.0f);
    auto& engine = craft->m_engines[0];
    b2Vec2 const stun = craft->GetPropellorPosition(true) + 1.3f * b2Vec2(-120.0f, -10.0f);
    // The fifth argument makes it a pal's bomb; the enemy bomb further down has false there.
    auto* bomb = new EntityBomb_c(1.0f, 3.0f, 0.0f, 0.0f, true, false);
    bomb->SetPosition(stun);
    Frame(*craft);
    EXPECT_EQ(bomb->GetLifeState(), LifeState::ToRemove);
    // The timer reads the full 5 s, so the frame that starts a stall does not yet count it down.
    EXPECT_NEAR(engine.m_stallTimer, 5.0f, 1e-4f);
    EXPECT_TRUE(engine.m_angleSpring.GetTarget() == 0.0f || engine.m_angleSpring.GetTarget() == 180.0f);
    delete bomb;
    // About a second passes, which leaves some 4 s on the timer. A restart to 5 s can then be told
    // from a timer that was left alone.
    for (int i = 0; i < 60; ++i)
    {
        Frame(*craft);
    }
    // A spinning pirate pal changes nothing while the stall runs.
    auto* pirate = new EntityPirateDoggy_c(stun, 1.0f);
    pirate->m_isSpinning = true;
    float const before = engine.m_stallTimer;
    Frame(*craft);
    EXPECT_NEAR(engine.m_stallTimer, before - kFrame, 1e-4f);
    // The pirate stops spinning here so that the second bomb is the only thing that can change the
    // timer, and so that he cannot stall the engine again during the long wait below.
    pirate->m_isSpinning = false;
    auto* second = new EntityBomb_c(1.0f, 3.0f, 0.0f, 0.0f, true, false);
    second->SetPosition(stun);
    Frame(*craft);
    EXPECT_NEAR(engine.m_stallTimer, 5.0f, 1e-4f) << "the second bomb restarts the 5 s";
    delete second;
    // A bomb that is not a pal's is ignored.
    auto* enemy = new EntityBomb_c(1.0f, 3.0f, 0.0f, 0.0f, false, false);
    enemy->SetPosition(stun);
    Frame(*craft);
    EXPECT_EQ(enemy->GetLifeState(), LifeState::Alive);
    delete enemy;
    // 400 frames are more than 6 s, longer than the 5 s restarted by the second bomb, so the stall
    // is surely over before the pirate spins again.
    for (int i = 0; i < 400; ++i)
    {
        Frame(*craft);
    }
    EXPECT_LE(engine.m_stallTimer, 0.0f);
    pirate->m_isSpinning = true;
    Frame(*craft);
    EXPECT_NEAR(engine.m_stallTimer, 5.0f, 1e-4f) << "after the stall a spinning pirate stalls it";
    pirate->PrepareForDeletion();
    delete pirate;
}

TEST_F(BossZeppelinTest, TheBikersAttackGivesPlansShutsTheHatchAndClimbsAway)
{
    auto craft = Zeppelin(m_hero->GetPosition() + b2Vec2(0.0f, -200.0f));
    craft->SetHatchOpen(true);
    EXPECT_EQ(craft->m_hatchSpring.GetTarget(), EntityRodivUvede_c::m_hatchOpenPoint);
    craft->AttackedByDoggyBiker();
    // The second call must not start the attack afresh or give a second set of plans; the last
    // check of this test counts them.
    craft->AttackedByDoggyBiker();
    ASSERT_EQ(craft->GetStateManager().GetCurrentStateName(), "Attack");
    auto* attack =
        static_cast<EntityStateRodivUvedeAttackedByDog_c*>(craft->GetStateManager().GetState("Attack"));
    float const m = Gravlin::Entity::EntityBikerDoggy_c::m_attackRururDelayTime;
    EXPECT_EQ(attack->m_plansDelay, m + 1.0f);
    EXPECT_EQ(attack->m_hatchShutDelay, m + 2.0f);
    EXPECT_EQ(attack->m_leaveDelay, m + 4.0f);
    int const plans = s_game->m_plansCarried;
    float t = 0.0f;
    b2Vec2 const start = craft->GetPosition();
    auto tick = [&](float until)
    {
        // tick runs up to an absolute time, and t carries over between calls. Summing 0.05 in
        // floats can end just short of the goal, and the small margin prevents an extra step then.
        while (t < until - 1e-4f)
        {
            craft->ProcessMovement(0.05f);
            t += 0.05f;
        }
    };
    // Each event is checked one step before and one step after its time: at m + 0.95 there are no
    // plans yet, at m + 1.05 there is one set.
    tick(m + 0.95f);
    EXPECT_EQ(s_game->m_plansCarried, plans);
    tick(m + 1.05f);
    EXPECT_EQ(s_game->m_plansCarried, plans + 1);
    EXPECT_TRUE(craft->IsHatchOpen());
    tick(m + 2.05f);
    EXPECT_FALSE(craft->IsHatchOpen());
    tick(m + 3.95f);
    EXPECT_EQ(craft->GetPosition().y, start.y) << "not yet climbing";
    tick(m + 4.5f);
    EXPECT_GT(craft->GetPosition().y, start.y);
    EXPECT_EQ(s_game->m_plansCarried, plans + 1) << "one set of plans only";
}

TEST_F(BossZeppelinTest, EngineFailTwiceAndBadFramesLeaveTheCraftSound)
{
    auto craft = Zeppelin();
    craft->EngineFail();
    craft->EngineFail();
    // The multiplier is set and not multiplied up, so a second failure leaves it at 6. The sound
    // sources are already released by then, and the second call has to cope with that.
    EXPECT_EQ(craft->m_rotationMultiplier, 6.0f);
    EXPECT_FALSE(craft->m_droneSource);
    EXPECT_FALSE(craft->m_closePropsSources[0]);
    // The steps of 0 stand before and after a long one because velocities are measured by dividing
    // by the step; a division by zero would show up as a value that is not finite.
    for (float dt : {0.0f, 0.5f, 0.0f, kFrame})
    {
        Frame(*craft, dt);
        EXPECT_TRUE(std::isfinite(craft->m_velocity.x) && std::isfinite(craft->m_velocity.y)) << dt;
        EXPECT_TRUE(std::isfinite(craft->GetRotation())) << dt;
        EXPECT_LE(std::fabs(craft->m_rotationSpring.GetTarget()), 10.0f);
    }
    craft.reset(); // the destructor meets no sources
}

TEST_F(BossZeppelinTest, AnEmptyScriptEndsTheCraftAtOnce)
{
    EntityRodivUvede_c craft(false, b2Vec2(0.0f, -20000.0f), 1.0f, 0, false, false, 0.0f);
    // With no command to run, the first step finds the script at its end. The craft is marked and
    // not deleted, so it can live on the stack here.
    craft.ScriptStep(kFrame);
    EXPECT_EQ(craft.GetLifeState(), LifeState::ToRemove);
}
} // namespace
