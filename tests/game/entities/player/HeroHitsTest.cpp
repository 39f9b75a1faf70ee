// The falling hero hit and thrown about, in the booted game: the hit protocol and the contact
// answers in every state (dying included), the stun, bounce, gun release and barrel-roll timelines,
// the super jump's forced dive, auto-avoid that never pulls toward an obstacle, and the chilly
// check.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/core/GravlinGame.h"
#include "game/entities/craft/EntityAircraft.h"
#include "game/entities/hazards/EntityBarrageBalloon.h"
#include "game/entities/hazards/EntityMine.h"
#include "tests/game/entities/hazards/MineFixture.h"
#include "game/entities/craft/EntityRodivUvede.h"
#include "game/entities/hazards/HeroHit.h"
#include "tests/game/entities/player/FallingHeroFixture.h"

namespace
{
using Gravlin::Entity::EntityBarrageBalloon_c;
using Gravlin::Entity::EntityMine_c;
using Gravlin::Entity::HeroHitResult;
using Gravlin::PerGameWord::Enum;
namespace Word = Gravlin::PerGameWord;
using Trail = Gravlin::Entity::EntityGravlin_c::HitTrailType;

// The inherited fixture supplies the falling hero as m_hero and his falling state as m_state. The
// tests write timers, springs and flags straight into these to reach an exact moment, then either
// call one method and look at once, or step frame by frame. Frame counts below rest on 60 steps a
// second, so 0.5 s is 30 steps.
class HeroHitsTest : public GameTest::FallingHero
{
protected:
    // Deals one smoke-trail blow to the fixture's hero and hands back the protocol's answer
    // unasserted, so the caller states what it expects. The death type matters only for a blow
    // that kills.
    HeroHitResult::Enum Hit(int deathType = 3)
    {
        // In these tests this call comes before every blow or direct energy change, so a test that
        // deals two in a row calls it twice.
        NextEnergyChange();
        return Gravlin::Entity::HitHero(*m_hero, Trail::Smoke, deathType, Word::DeathsByMine);
    }
};

// Another entity, recognised by its name and type.
class Other : public Engine::Entity::Entity_c
{
public:
    Other(char const* name, char const* type) : Entity_c(name, type) {}
};

TEST_F(HeroHitsTest, TheHitProtocolInEveryState)
{
    struct Case
    {
        char const* what;
        char const* state; // where the hero is when the blow comes
        // The energy he has when the blow comes, not a change to it.
        float energy;
        float invulnerable;
        float extraInvulnerable;
        bool stunned;
        HeroHitResult::Enum result;
        float energyAfter;
    };
    // The rows cover the four answers. Only Hurt and Killed cost energy, one unit each (3 to 2, 1
    // to 0); Refused and Protected must leave it exactly as it was.
    Case const cases[] = {
        {"waiting at the hatch", "Waiting", 3.0f, 0.0f, 0.0f, false, HeroHitResult::Refused, 3.0f},
        {"falling, full energy", "PhysicsBased", 3.0f, 0.0f, 0.0f, false, HeroHitResult::Hurt, 2.0f},
        {"falling, last energy", "PhysicsBased", 1.0f, 0.0f, 0.0f, false, HeroHitResult::Killed, 0.0f},
        {"invulnerable", "PhysicsBased", 3.0f, 0.1f, 0.0f, false, HeroHitResult::Protected, 3.0f},
        {"second protection", "PhysicsBased", 3.0f, 0.0f, 0.1f, false, HeroHitResult::Protected, 3.0f},
        {"already stunned", "PhysicsBased", 3.0f, 0.0f, 0.0f, true, HeroHitResult::Protected, 3.0f},
        {"dying, in Dying", "Dying", 0.0f, 0.0f, 0.0f, false, HeroHitResult::Refused, 0.0f},
        {"dying, in Explode", "Explode", 0.0f, 0.0f, 0.0f, false, HeroHitResult::Refused, 0.0f},
        {"dying, in FaceSplat", "FaceSplat", 0.0f, 0.0f, 0.0f, false, HeroHitResult::Refused, 0.0f},
        {"dying, in FallOnFire", "FallOnFire", 0.0f, 0.0f, 0.0f, false, HeroHitResult::Refused, 0.0f},
        {"dying, in Eviscerate", "Eviscerate", 0.0f, 0.0f, 0.0f, false, HeroHitResult::Refused, 0.0f},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new hero for each row, so no stun, timer or death is carried into the next one.
        auto hero = std::make_unique<Hero>(b2Vec2(0.0f, 0.0f));
        hero->SetStateFalling();
        if (c.stunned)
        {
            // The stun needs a falling hero, so it comes before the energy and state changes. Five
            // seconds is far longer than the row takes, and no step runs, so he is still stunned
            // when the blow lands.
            ASSERT_TRUE(hero->ApplyStun(false, false, 5.0f, 0.0f));
            hero->m_invulnerableTime = 0.0f;
        }
        NextEnergyChange();
        // ModifyEnergy takes a difference, so the wanted value minus the present one lands on the
        // target: from 3, the last-energy row applies 1 - 3 = -2.
        hero->ModifyEnergy(c.energy - hero->GetEnergy());
        // Rows in PhysicsBased are already there after SetStateFalling and skip the change, which
        // keeps the stunned row's stun from going through a re-entry of the state. The dying rows
        // are put into their state by hand, since no tick has run to move them.
        if (hero->GetStateManager().GetCurrentStateName() != c.state)
        {
            hero->ChangeState(c.state);
        }
        // Both timers are written last, over whatever the stun or the state change left in them.
        // That way the "already stunned" row has no protection time at all, and its Protected
        // answer can only come from the stun.
        hero->m_invulnerableTime = c.invulnerable;
        hero->m_extraInvulnerableTime = c.extraInvulnerable;
        NextEnergyChange();
        EXPECT_EQ(Gravlin::Entity::HitHero(*hero, Trail::Radiation, 2, Word::DeathsByMine), c.result);
        EXPECT_EQ(hero->GetEnergy(), c.energyAfter);
        if (c.result == HeroHitResult::Hurt)
        {
            EXPECT_TRUE(hero->GetIsStunned());
            EXPECT_EQ(hero->m_invulnerableTime, 1.5f) << "the default protection after a stun";
            EXPECT_EQ(hero->GetPhysicsBasedState()->m_hitTrailTime, 4.0f);
        }
        // The blow itself records the death type and sets the life state to Died. The state is
        // looked at only after a post-physics tick, where death type 2 leads to FaceSplat.
        if (c.result == HeroHitResult::Killed)
        {
            EXPECT_EQ(hero->m_deathType, 2);
            EXPECT_EQ(hero->GetLifeState(), Engine::Entity::LifeState::Died);
            hero->PostPhysicsStepTick(kFrame);
            EXPECT_EQ(hero->GetStateManager().GetCurrentStateName(), "FaceSplat");
        }
        // Must come before the unique_ptr destroys the hero at the end of this pass.
        hero->PrepareForDeletion();
    }
}

TEST_F(HeroHitsTest, AtTerminalVelocityTheStunKeepsTheFallSpeedAndDoesNotTumble)
{
    // A target unlike both tick speeds used below, so a kept value (2000) and a reset one (1000)
    // cannot be confused.
    m_state->m_fallSpeedSpring.SetTarget(2000.0f);
    // The game object is shared, so the speed factor is remembered here and put back before the
    // second blow.
    float const factor = s_game->m_tickSpeedFactor;
    s_game->m_tickSpeedFactor = 1.0f;
    s_game->m_tickFallSpeed = 3500.0f;
    ASSERT_TRUE(m_hero->IsAtTerminalVelocity());
    EXPECT_EQ(Hit(), HeroHitResult::Hurt);
    EXPECT_EQ(m_state->m_fallSpeedSpring.GetTarget(), 2000.0f);
    EXPECT_FALSE(m_state->m_stunTumble);

    // Two seconds, well past the default 0.5 s stun. A hero still stunned would answer Protected
    // to the second blow, as he would with protection time left, which is why that is zeroed too.
    Steps(120);
    s_game->m_tickFallSpeed = 1000.0f;
    s_game->m_tickSpeedFactor = factor;
    m_hero->m_invulnerableTime = 0.0f;
    EXPECT_EQ(Hit(), HeroHitResult::Hurt);
    EXPECT_EQ(m_state->m_fallSpeedSpring.GetTarget(), 1000.0f) << "below it, the stun resets the fall speed";
    EXPECT_TRUE(m_state->m_stunTumble);
}

TEST_F(HeroHitsTest, BlowsThatKillCountTheDeathAndChooseTheState)
{
    // A blow of -100 at full energy: the propellers' road keeps the energy he had.
    NextEnergyChange();
    ASSERT_TRUE(Gravlin::Entity::EviscerateHero(*m_hero, Word::DeathsByRodivUvede));
    EXPECT_EQ(m_hero->GetEnergy(), 0.0f);
    // The energy is taken to 0 and not to 3 - 100 = -97, so the amount he had before the blow has
    // to be kept in a field of its own.
    EXPECT_EQ(m_hero->m_energyBeforeEviscerate, 3.0f);
    EXPECT_FALSE(m_hero->GetIsStunned()) << "a tearing blow never stuns";
    NextEnergyChange();
    EXPECT_FALSE(Gravlin::Entity::EviscerateHero(*m_hero, Word::DeathsByRodivUvede)) << "once only";
    m_hero->PostPhysicsStepTick(kFrame);
    EXPECT_EQ(StateName(), "Eviscerate");
    // One death adds one to the counter of its cause, of its manner and of all deaths. The refused
    // second blow must not count, so the values are still exactly 1.
    EXPECT_EQ(Run(Word::DeathsByRodivUvede), 1u);
    EXPECT_EQ(Run(Word::DeathsByEviscerate), 1u);
    EXPECT_EQ(Run(Word::Deaths), 1u);
    EXPECT_EQ(Run(Word::Changed), 1u);
    // The hero stands in as his own partner, since the answer while dying does not depend on who
    // the other one is.
    EXPECT_EQ(m_hero->ShouldCollide(*m_hero), Engine::Entity::CollideAnswer::Never)
        << "dying: collides with nothing";
}

TEST_F(HeroHitsTest, ContactAnswersWhileStunnedAndDying)
{
    Other balloon("BarrageBalloon", "BarrageBalloon");
    Other mine("Mine", "Mine");
    struct Case
    {
        char const* what;
        bool stunned;
        bool dying;
        // The answers are compared as numbers; 2 is the Never that a dying hero gives.
        int balloonAnswer;
        int mineAnswer;
    };
    // The rows share one hero and build on each other, so their order matters: untouched first,
    // then stunned, then dead. A row put after the dying one would find him dead.
    Case const cases[] = {
        {"falling", false, false, 0, 0},
        {"stunned: passes through balloons", true, false, 2, 0},
        {"dying: nothing", false, true, 2, 2},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.stunned)
        {
            ASSERT_TRUE(m_hero->ApplyStun(false, true, -1.0f, -1.0f));
        }
        if (c.dying)
        {
            // The stun left by the row before would by itself give 2 for the balloon, so it is
            // ended to let that answer come from the dying. No tick follows the energy loss: the
            // answers must change at once, before he enters a death state.
            m_hero->CancelStunned();
            NextEnergyChange();
            m_hero->ModifyEnergy(-100.0f);
        }
        EXPECT_EQ(m_hero->ShouldCollide(balloon), c.balloonAnswer);
        EXPECT_EQ(m_hero->ShouldCollide(mine), c.mineAnswer);
    }
}

TEST_F(HeroHitsTest, StunTimeline)
{
    // Passing -1 picks the default lengths, checked below: 0.5 s of stun, 1.5 s of protection and
    // a scale phase of 0.125 s, a quarter of the stun.
    EXPECT_TRUE(m_hero->ApplyStun(true, true, -1.0f, -1.0f));
    EXPECT_FALSE(m_hero->ApplyStun(true, true, -1.0f, -1.0f)) << "a second stun is refused";
    EXPECT_FALSE(m_hero->m_inControl);
    EXPECT_EQ(m_hero->m_invulnerableTime, 1.5f);
    EXPECT_EQ(m_state->m_stunTime, 0.5f);
    EXPECT_FLOAT_EQ(m_state->m_stunScaleDuration, 0.125f);
    EXPECT_TRUE(m_hero->m_loopedFlipSource != nullptr) << "the flip sound starts";
    EXPECT_EQ(Run(Word::Stuns), 1u);
    float peak = 0.0f;
    float const startAngle = m_state->m_rotationSpring.GetTarget();
    float spin = startAngle;
    int stunnedFrames = 0;
    // Runs until the stun is over and control is back, which need not be the same frame. The limit
    // of 240 steps (4 s) turns a stun that does not end into a failed check and not a hang.
    for (int i = 0; i < 240 && (m_hero->GetIsStunned() || !m_hero->m_inControl); ++i)
    {
        stunnedFrames += m_hero->GetIsStunned() ? 1 : 0;
        Step();
        // The highest target is kept because the angle may turn back once the stun is over. At 20
        // degrees a second for 0.5 s it should have gained about 10.
        spin = std::max(spin, m_state->m_rotationSpring.GetTarget());
        peak = std::max(peak, m_hero->GetBaseScaleX());
    }
    EXPECT_NEAR(stunnedFrames, 30, 1) << "0.5 s";
    // The pulse aims at 7.5, but the check only asks that he clearly grew past his resting 2.5.
    EXPECT_GT(peak, 3.0f) << "the scale pulse toward 3 x 2.5";
    EXPECT_TRUE(m_hero->m_inControl);
    EXPECT_NEAR(m_hero->GetBaseScaleX(), 2.5f, 0.01f);
    EXPECT_NEAR(spin - startAngle, 20.0f * 0.5f, 1.0f) << "the tumble spins him at 20 degrees a second";
    EXPECT_EQ(m_state->m_rotationSpring.GetAccel(), State::m_rotationSpringAcceleration);
    // The wide tolerance of 0.2 s, or 12 steps, allows for the loop running on after the stun
    // until control returns.
    EXPECT_NEAR(m_hero->m_invulnerableTime, 1.5f - 0.5f, 0.2f) << "the protection outlasts the stun by 1 s";
}

TEST_F(HeroHitsTest, BounceAndGunReleaseTimelines)
{
    m_hero->ApplyBounce(0.5f);
    EXPECT_TRUE(m_hero->IsBouncing());
    EXPECT_EQ(m_hero->m_invulnerableTime, 1.0f);
    EXPECT_EQ(m_hero->m_loopedFlipTime, 0.5f);
    float peak = 0.0f;
    int frames = 0;
    while (m_hero->IsBouncing() && frames < 600)
    {
        Step();
        peak = std::max(peak, m_hero->GetBaseScaleX());
        ++frames;
    }
    // From 2 s up to about 3.3 s: the scale has to settle after the bounce's own time before
    // IsBouncing turns false.
    EXPECT_GE(frames, 120) << "two seconds at least";
    EXPECT_LT(frames, 200);
    EXPECT_GT(peak, 4.0f) << "pulse toward 2 x 2.5";
    EXPECT_TRUE(m_hero->m_inControl);
    EXPECT_NEAR(m_hero->GetBaseScaleX(), 2.5f, 0.06f);

    // Starts on the same hero once the first bounce is over. This one lasts 1 s, so at least 60
    // steps.
    m_hero->ApplyGunRelease(-30.0f);
    EXPECT_FLOAT_EQ(m_state->m_rotationSpring.GetCurrentSigned(), -30.0f);
    EXPECT_EQ(m_state->m_bounceDuration, 1.0f);
    frames = 0;
    while (m_hero->IsBouncing() && frames < 600)
    {
        Step();
        ++frames;
    }
    EXPECT_GE(frames, 60);
    EXPECT_LT(frames, 140);
    // The tolerance is small enough to tell the two endings apart: 2.54 to 2.66 leaves out the 2.5
    // at which the bounce above came to rest.
    EXPECT_NEAR(m_hero->GetBaseScaleX(), 2.6f, 0.06f) << "the gun release ends at 2.6";
}

TEST_F(HeroHitsTest, BarrelRollsTurnAfterTurnWithOneScalePulse)
{
    // Three turns, growing to twice his scale of 2.5, so the peak should be 5.
    m_hero->DoBarrelRoll(true, 3, 2.0f);
    EXPECT_EQ(Run(Word::BarrelRolls), 1u);
    ASSERT_TRUE(m_state->IsBarrelRolling());
    // The pulse spans all the turns, 3 x 0.5 s = 1.5 s, and does not start again with each one.
    EXPECT_FLOAT_EQ(m_state->m_barrelRollScaleDuration, 1.5f);
    int frames = 0;
    float peak = 0.0f;
    std::vector<int> turnsLeft;
    while (m_state->IsBarrelRolling() && frames < 600)
    {
        Step();
        peak = std::max(peak, m_hero->GetBaseScaleX());
        // Notes the count only when it changes, so the list shows the order of the turns whatever
        // number of frames each one took.
        if (turnsLeft.empty() || turnsLeft.back() != m_state->m_barrelRollsLeft)
        {
            turnsLeft.push_back(m_state->m_barrelRollsLeft);
        }
        ++frames;
    }
    EXPECT_NEAR(frames, 90, 2) << "three turns of 0.5 s";
    EXPECT_EQ(turnsLeft, (std::vector<int>{3, 2, 1, 0}));
    EXPECT_NEAR(peak, 5.0f, 0.05f) << "one pulse to twice his scale";
    // An exact comparison: the roll must end on the resting scale itself, not merely near it.
    EXPECT_EQ(m_hero->GetBaseScaleX(), 2.5f);

    // Refused while diving, stunned, bouncing or under the canopy (the stats still count the ask).
    struct Case
    {
        char const* what;
        // A plain function pointer, so the lambdas can capture nothing and are handed the hero and
        // his state.
        void (*setUp)(Hero&, State&);
    };
    Case const refused[] = {
        {"diving", [](Hero&, State& s) { s.m_fastFall = true; }},
        {"stunned", [](Hero& h, State&) { h.ApplyStun(false, false, 5.0f, 0.0f); }},
        {"bouncing", [](Hero& h, State&) { h.ApplyBounce(0.0f); }},
        {"canopy", [](Hero&, State& s) { s.m_parachuteState = 1; }},
    };
    for (Case const& c : refused)
    {
        SCOPED_TRACE(c.what);
        // Going through Waiting and back into falling clears the row before, so a refusal is owed
        // to this row's condition alone.
        m_hero->SetStateWaiting();
        m_hero->SetStateFalling();
        c.setUp(*m_hero, *m_state);
        m_hero->DoBarrelRoll(false, 1, 1.5f);
        EXPECT_FALSE(m_state->IsBarrelRolling());
    }
}

TEST_F(HeroHitsTest, ASuperJumpEndsInADiveWithoutThePreDiveShockwave)
{
    // Called on the state and not on the hero, because this form also takes the super jump flag.
    // The 2 s given are both the stun and the length of the scale pulse.
    ASSERT_TRUE(m_state->ApplyStun(*m_hero, true, true, 2.0f, 2.0f, true, 0.0f));
    EXPECT_TRUE(m_hero->IsSuperJumping());
    EXPECT_EQ(m_state->m_stunScaleDuration, 2.0f);
    EXPECT_EQ(m_state->m_preFastFallEffectTime, 1.0f);
    EXPECT_GE(m_state->m_fastFallTrailTime, 5.0f);
    int frames = 0;
    // Stops right after the step that ends the jump, with no further step before the checks, so
    // the dive must already be running by then.
    while (m_hero->IsSuperJumping() && frames < 600)
    {
        Step();
        ++frames;
    }
    EXPECT_GE(frames, 120) << "2 s, then the scale settles";
    EXPECT_LT(frames, 180);
    EXPECT_TRUE(m_hero->IsInFastfall()) << "the forced dive starts in the same step";
    EXPECT_EQ(m_state->m_preFastFallEffectTime, 0.0f) << "no pre-dive effect for a forced dive";
}

TEST_F(HeroHitsTest, AutoAvoidNeverPullsTowardAnObstacle)
{
    // One push for obstacles all round him, at several distances and sizes.
    for (int angle = 0; angle < 360; angle += 15)
    {
        // Distances 0 and 1e-8 test a centre on top of the hero, where there is hardly a direction
        // to push in; the others run from close by to far off.
        for (float distance : {0.0f, 1e-8f, 50.0f, 300.0f, 650.0f, 900.0f})
        {
            for (float radius : {0.0f, 100.0f})
            {
                float const a = static_cast<float>(angle) * 3.14159265f / 180.0f;
                b2Vec2 const centre(distance * std::cos(a), distance * std::sin(a));
                b2Vec2 p(0.0f, 0.0f);
                bool pushed = false;
                State::ProcessAutoAvoidPushSphere(p, pushed, centre, radius);
                // The hero starts at the origin, so this is the distance before the push. With the
                // centre at (50, 0), a push to x = -10 gives 60 and passes, while +10 would give
                // 40 and fail.
                float const before = centre.Length();
                EXPECT_GE((centre - p).Length(), before) << angle << " " << distance;
                EXPECT_EQ(p.y, 0.0f) << "only sideways";
                EXPECT_LE(std::fabs(p.x), 10.0f + 1.1f) << "at most the largest push";
                // The flag must be set exactly when the position moved, so a caller can rely on it
                // without comparing positions.
                EXPECT_EQ(pushed, p.x != 0.0f);
            }
        }
    }

    // In the movement step: a mine that can hurt on his right pushes him left, frame after frame;
    // scenery, pal cages and invulnerability push nothing.
    b2Vec2 const at = m_hero->GetPositionWithOffset();
    // Both stand 100 to his left, near enough that a harmful one would push him: the mine is built
    // as scenery, the balloon as a pal cage. They live until the end of the test.
    EntityMine_c scenery(Gravlin::Tests::StandingMine(), Gravlin::Tests::MineTestLayer(), false,
                         EntityMine_c::Type::Explosive, at + b2Vec2(-100.0f, 0.0f), 1.0f, 0, false, 0.0f,
                         1.0f, 0.0f, 1.0f);
    EntityBarrageBalloon_c cage(Gravlin::Tests::StandingMine(), Gravlin::Tests::MineTestLayer(), true,
                                EntityBarrageBalloon_c::Type::DoggyPilot, at + b2Vec2(-100.0f, 0.0f), 2.6f, 0,
                                false, false);
    // ProcessAutoAvoid moves the target it is given by reference, so a local copy is passed and
    // then compared with the spring's own.
    float target = m_state->m_positionXSpring.GetTarget();
    m_state->ProcessAutoAvoid(kFrame, *m_hero, target);
    EXPECT_EQ(target, m_state->m_positionXSpring.GetTarget()) << "nothing here can hurt him";

    auto mine = std::make_unique<EntityMine_c>(
        Gravlin::Tests::StandingMine(), Gravlin::Tests::MineTestLayer(), true, EntityMine_c::Type::Explosive,
        at + b2Vec2(100.0f, 0.0f), 1.0f, 0, false, 0.0f, 1.0f, 0.0f, 1.0f);
    float x = m_state->m_positionXSpring.GetCurrent();
    m_state->ProcessAutoAvoid(kFrame, *m_hero, target);
    // The push shows in two places: the target passed in drops below the spring's, and the
    // spring's current position moves left at once.
    EXPECT_LT(target, m_state->m_positionXSpring.GetTarget());
    EXPECT_LT(m_state->m_positionXSpring.GetCurrent(), x);
    float previous = std::fabs(m_hero->GetPositionWithOffset().x - mine->GetPosition().x);
    for (int i = 0; i < 60; ++i)
    {
        Step();
        float const gap = std::fabs(m_hero->GetPositionWithOffset().x - mine->GetPosition().x);
        // Each gap is held against the one just before it, not the first, so a single frame of
        // drifting back is caught; 1e-3 forgives float rounding.
        EXPECT_GE(gap, previous - 1e-3f) << i;
        previous = gap;
    }
    m_hero->m_invulnerableTime = 1.0f;
    // Read afresh, since the earlier call shifted the local copy and the steps may have moved the
    // spring. The mine is still there, so only the protection can stop the push.
    target = m_state->m_positionXSpring.GetTarget();
    m_state->ProcessAutoAvoid(kFrame, *m_hero, target);
    EXPECT_EQ(target, m_state->m_positionXSpring.GetTarget()) << "no avoiding while invulnerable";
}

TEST_F(HeroHitsTest, TheBossPropellersPushOnlyOnceTheEnginesRun)
{
    b2Vec2 const at = m_hero->GetPositionWithOffset();
    Gravlin::Entity::EntityRodivUvede_c boss(false, b2Vec2(0.0f, 0.0f), 1.0f, 0, false, false, 0.0f);
    // One propeller zone is 5 to his left, so pushing him off means a larger x; the other is moved
    // 1000 away, to keep it from mattering.
    boss.m_engines[0].m_propellerZoneCentre = at + b2Vec2(-5.0f, 0.0f);
    boss.m_engines[1].m_propellerZoneCentre = at + b2Vec2(-1000.0f, 0.0f);
    float target = m_state->m_positionXSpring.GetTarget();
    float const start = target;
    m_state->ProcessAutoAvoid(kFrame, *m_hero, target);
    EXPECT_GT(target, start) << "the shell alone pushes him off the near propeller";
    float const shellOnly = target - start;
    boss.m_enginesProcessed = true;
    // Back to the same starting target, so the push with m_enginesProcessed set can be measured
    // against the one without it. It may be equal but not weaker.
    target = start;
    m_state->ProcessAutoAvoid(kFrame, *m_hero, target);
    EXPECT_GE(target - start, shellOnly);
}

TEST_F(HeroHitsTest, TheChillyCheckFollowsTheEnergy)
{
    // Set by hand, to show that a step clears the flag while he has energy enough.
    m_hero->m_isChilly = true;
    Step();
    EXPECT_FALSE(m_hero->m_isChilly) << "warm above 1 energy";
    NextEnergyChange();
    // Takes him from 3 to exactly 1, the highest energy that still counts as chilly.
    m_hero->ModifyEnergy(-2.0f);
    Step();
    EXPECT_TRUE(m_hero->m_isChilly);
    // One frame is allowed off the lower end, as the step that picks the time may already have
    // counted it down.
    EXPECT_GE(m_state->m_chillyTime, 8.0f - kFrame) << "the next remark in 8 to 15 s";
    EXPECT_LE(m_state->m_chillyTime, 15.0f);
    EXPECT_FALSE(Gravlin::AD::Speak_c::Instance().GetQueue().empty()) << "he says he is chilly";
}
TEST_F(HeroHitsTest, OnlyAnOpenOrOpeningCanopyIsNotAway)
{
    // Indexed by m_parachuteState, which the loop writes directly: while he falls, only 0 answers
    // true.
    bool const away[4] = {true, false, false, false};
    for (int canopy = 0; canopy < 4; ++canopy)
    {
        m_state->m_parachuteState = canopy;
        EXPECT_EQ(m_hero->IsParachuteAwayOrClosing(), away[canopy]) << canopy;
    }
    m_hero->SetStateWaiting();
    EXPECT_FALSE(m_hero->IsParachuteAwayOrClosing()) << "not falling";
}
} // namespace
