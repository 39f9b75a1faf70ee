// The spring family: the sub-step table, landing without overshoot, extension and bounds, the
// angle spring's short way round, the overshoot spring and the 2-D spring.
#include "engine/core/Spring.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using namespace Engine::Maths;

// Runs the springs frame by frame and compares them with hand-worked numbers, with a second
// spring, or with the bare step function fed from the sub-step table. The scalar spring cuts a
// frame into sub-steps and carries current and velocity from one to the next, while the angle
// spring takes a single clamped step per call. The 2-D spring holds one scalar spring per axis.
// Exact comparisons are used where both sides do the same float operations in the same order, or
// where a spring must rest exactly on its target.
constexpr float kH = SpringSubSteps_c::kStep;
constexpr float kFrame = 1.0f / 60.0f;

// Collects the steps a frame time is cut into, in order. Next writes the step and returns false
// when the frame is used up, so a time that yields no steps gives an empty vector.
std::vector<float> StepsFor(float dt)
{
    std::vector<float> steps;
    SpringSubSteps_c stepper(dt);
    float step = 0.0f;
    while (stepper.Next(step))
    {
        steps.push_back(step);
    }
    return steps;
}

TEST(SpringSubSteps, EveryStepIsTakenBeforeTheRemainderTest)
{
    struct
    {
        float dt;
        // A full step is taken whenever time is left, and only then is the rest compared with a
        // step. For 0.005 that gives kH first and then 0.005 itself; exact multiples such as 1/60
        // end without a remainder step.
        std::vector<float> expected;
    } const cases[] = {
        {1.0f / 60.0f, {kH, kH}},
        {0.02f, {kH, kH, kH, 0.02f - 2.0f * kH}},
        {0.005f, {kH, 0.005f}},
        {1.0f / 120.0f, {kH}},
        {0.0f, {}},
        {-0.1f, {}},
        {std::nanf(""), {}},
    };
    for (auto const& c : cases)
    {
        std::vector<float> const steps = StepsFor(c.dt);
        // Must stop the test on a mismatch, since the loop below indexes the expected list by the
        // actual count.
        ASSERT_EQ(steps.size(), c.expected.size()) << c.dt;
        for (size_t i = 0; i < steps.size(); ++i)
        {
            EXPECT_FLOAT_EQ(steps[i], c.expected[i]) << c.dt << " step " << i;
        }
    }
    // The table above is written in terms of kH and would follow a changed kStep. This literal
    // does not: 0.02 - 2/120 = 1/300 holds only for a step of 1/120.
    EXPECT_NEAR(StepsFor(0.02f).back(), 1.0f / 300.0f, 1e-7f);
}

TEST(SpringSubSteps, NonFiniteFrameTimeStopsAtTheCapAndLogs)
{
    TestSupport::LogCapture log;
    // Infinity minus a step is still infinity, so the remaining time never runs out and only the
    // cap ends the loop. NaN, in the table above, yields no step at all.
    EXPECT_EQ(StepsFor(std::numeric_limits<float>::infinity()).size(), size_t(SpringSubSteps_c::kMaxSteps));
    if constexpr (Stage::LogEnabled())
    {
        EXPECT_EQ(log.Count("SPRING:"), 1);
    }
}

TEST(Spring, ProcessRunsTheSubStepTable)
{
    // Covers a remainder after two full steps' worth of time, an exact multiple, less than one
    // step, and a longer frame: 0.037 gives five full steps and then 0.037 - 4/120.
    for (float dt : {0.02f, kFrame, 0.005f, 0.037f})
    {
        Spring_c spring(0.0f, 10.0f, 2.0f);
        spring.Process(dt);

        float current = 0.0f;
        float velocity = 0.0f;
        bool overshot = false;
        for (float step : StepsFor(dt))
        {
            // Rate 4 is twice the accel of 2, the ratio the spring sets for itself. The largest
            // float as velocity threshold keeps the crossing test on at every speed.
            math_springs_UpdateSpring(current, 10.0f, velocity, 2.0f, 4.0f, step, false, overshot,
                                      std::numeric_limits<float>::max());
        }
        EXPECT_EQ(spring.GetCurrent(), current) << dt;
        EXPECT_EQ(spring.GetVelocity(), velocity) << dt;
        // The spring starts at 0, so the change over the whole frame equals the new position.
        EXPECT_EQ(spring.GetLastDelta(), current) << dt;
    }
}

// Worked by hand from the step v += rate (accel d - v) h, current += h v (accel 2, rate 4, target 10).
// 1/60 s is two steps of h = 1/120: v1 = 80/120 = 0.6666667, c1 = v1/120 = 0.0055556;
// v2 = v1 + 4 (2 x 9.9944444 - v1)/120 = 1.3107407, c2 = c1 + v2/120 = 0.0164784.
// 0.02 s adds a third full step and the remainder 0.02 - 2/120 = 1/300 s:
// v3 = v2 + 4 (2 x 9.9835216 - v2)/120 = 1.9326175, c3 = 0.0325835;
// v4 = v3 + 4 (2 x 9.9674165 - v3)/300 = 2.1726470, c4 = c3 + v4/300 = 0.0398257.
TEST(Spring, StepsMatchValuesWorkedByHand)
{
    // These numbers do not come from the step function, so they catch a change in its formula,
    // which the comparison in the test before would follow unnoticed.
    struct
    {
        float dt;
        float current;
        float velocity;
    } const cases[] = {{kFrame, 0.0164784f, 1.3107407f}, {0.02f, 0.0398257f, 2.1726470f}};
    for (auto const& c : cases)
    {
        Spring_c spring(0.0f, 10.0f, 2.0f);
        spring.Process(c.dt);
        EXPECT_NEAR(spring.GetCurrent(), c.current, 2e-6f) << c.dt;
        EXPECT_NEAR(spring.GetVelocity(), c.velocity, 2e-6f) << c.dt;
        EXPECT_NEAR(spring.GetLastDelta(), c.current, 2e-6f) << c.dt;
    }
    // The 2-D spring is two of them.
    b2Vec2Spring_c point(b2Vec2(0.0f, 0.0f), 2.0f);
    point.SetTarget(b2Vec2(10.0f, -10.0f));
    point.Process(kFrame);
    EXPECT_NEAR(point.GetCurrent().x, 0.0164784f, 2e-6f);
    EXPECT_NEAR(point.GetCurrent().y, -0.0164784f, 2e-6f);
}

// One step per call of h = dt (at most 0.5 s): v += (accel d - v) rate h, step = v h, d the short turn.
TEST(SpringAngle, StepsMatchValuesWorkedByHand)
{
    // 350 towards 10: d = 20; v = 40 x 4/60 = 2.6666667, step = 0.0444444 -> 350.0444444. Next:
    // d = 19.9555556; v = 2.6666667 + (39.9111111 - 2.6666667) x 4/60 = 5.1496296, step = 0.0858272.
    SpringAngle_c up(350.0f, 10.0f, 2.0f);
    up.Process(kFrame);
    // Floats near 350 are about 0.00003 apart, so the angle gets a wider tolerance than the
    // velocity.
    EXPECT_NEAR(up.GetCurrent(), 350.0444444f, 2e-4f);
    EXPECT_NEAR(up.GetVelocity(), 2.6666667f, 1e-5f);
    up.Process(kFrame);
    EXPECT_NEAR(up.GetCurrent(), 350.1302716f, 2e-4f);
    EXPECT_NEAR(up.GetVelocity(), 5.1496296f, 1e-5f);

    // accel 0.5, rate 1, 0 towards 90 with dt 2 clamped to 0.5: v = 45 x 0.5 = 22.5, step = 11.25.
    // (Unclamped, h = 2 would give v = 90 and a step of 180, landing on 90.)
    SpringAngle_c clamped(0.0f, 90.0f, 0.5f);
    clamped.Process(2.0f);
    EXPECT_NEAR(clamped.GetCurrent(), 11.25f, 1e-5f);
    EXPECT_NEAR(clamped.GetVelocity(), 22.5f, 1e-5f);

    // Turning away from the target: 0 towards 10 at -1000 deg/s. v = -1000 + (20 + 1000) x 4/60 = -932,
    // step = -15.5333333; the distance that way is 360 - 10, so no landing: 360 - 15.5333333.
    SpringAngle_c away(0.0f, 10.0f, 2.0f);
    // Set directly, because a spring starting from rest would not be moving away from its target.
    away.m_velocity = -1000.0f;
    away.Process(kFrame);
    EXPECT_NEAR(away.GetVelocity(), -932.0f, 1e-3f);
    EXPECT_NEAR(away.GetCurrent(), 344.4666667f, 2e-4f);

    // A step longer than the distance lands: 0 towards 90 with accel 2, h = 0.5: v = 360, step 180.
    SpringAngle_c lands(0.0f, 90.0f, 2.0f);
    lands.Process(0.5f);
    // Landing assigns the target itself and clears the velocity, hence the exact comparisons.
    EXPECT_EQ(lands.GetCurrent(), 90.0f);
    EXPECT_EQ(lands.GetVelocity(), 0.0f);
}

TEST(Spring, ApproachesWithoutPassingAndRestsExactlyOnTarget)
{
    Spring_c spring(0.0f, 10.0f, 2.0f);
    float previous = 0.0f;
    // Rate at twice the accel leaves the motion underdamped, so left alone it would swing past 10.
    // The crossing test stops it there after about 1.2 s, and ten seconds of frames show that it
    // stays.
    for (int frame = 0; frame < 600; ++frame)
    {
        spring.Process(kFrame);
        ASSERT_LE(spring.GetCurrent(), 10.0f);
        ASSERT_GE(spring.GetCurrent(), previous);
        previous = spring.GetCurrent();
    }
    EXPECT_EQ(spring.GetCurrent(), 10.0f);
    EXPECT_EQ(spring.GetVelocity(), 0.0f);
    EXPECT_TRUE(spring.IsNearTarget(1e-6f));
}

TEST(Spring, ZeroTimeLeavesTheSpringButAZeroStepSnaps)
{
    Spring_c spring(0.0f, 10.0f, 2.0f);
    spring.Process(kFrame);
    float const current = spring.GetCurrent();
    float const velocity = spring.GetVelocity();
    // A zero frame has no sub-steps, so position and velocity keep their values, but the last
    // delta is still reset to 0.
    spring.Process(0.0f);
    EXPECT_EQ(spring.GetCurrent(), current);
    EXPECT_EQ(spring.GetVelocity(), velocity);
    EXPECT_EQ(spring.GetLastDelta(), 0.0f);

    float c = 3.0f;
    float v = 7.0f;
    bool overshot = true;
    // Called directly, a step of 0 jumps to the target and stops, leaving the overshot flag alone.
    // The sub-step table must therefore never hand out a zero remainder, or a 1/60 s frame would
    // snap the spring.
    math_springs_UpdateSpring(c, 5.0f, v, 2.0f, 4.0f, 0.0f, false, overshot, 1e30f);
    EXPECT_EQ(c, 5.0f);
    EXPECT_EQ(v, 0.0f);
    EXPECT_TRUE(overshot);
}

TEST(Spring, ExtensionLimitPullsBeforeSteppingAndTheLastDeltaCountsOnlyTheStep)
{
    Spring_c limited(0.0f, 10.0f, 2.0f);
    // At most 1 away from the target 10 means the spring is first pulled from 0 to 9. It then
    // steps exactly like one that started at 9, and the pull is left out of the last delta.
    limited.SetMaxExtension(1.0f);
    limited.Process(kFrame);

    Spring_c reference(9.0f, 10.0f, 2.0f);
    reference.Process(kFrame);
    EXPECT_EQ(limited.GetCurrent(), reference.GetCurrent());
    EXPECT_GT(limited.GetCurrent(), 9.0f);
    EXPECT_FLOAT_EQ(limited.GetLastDelta(), limited.GetCurrent() - 9.0f);

    Spring_c lopsided(0.0f, -10.0f, 2.0f);
    // Limits apply to target minus current: -10 - 0 = -10 is cut to -2, so current becomes -10 + 2
    // = -8. The zero frame shows that the pull needs no sub-step.
    lopsided.SetMaxExtension(-2.0f, 5.0f);
    lopsided.Process(0.0f);
    EXPECT_EQ(lopsided.GetCurrent(), -8.0f);
}

TEST(Spring, BoundsClampTheTargetAtTheNextProcess)
{
    Spring_c spring(0.0f, 0.0f, 2.0f);
    spring.SetBound(0.0f, 5.0f);
    spring.SetTarget(8.0f);
    // SetTarget stores the value as given; only Process applies the bounds, so a reader in between
    // sees 8.
    EXPECT_EQ(spring.GetTarget(), 8.0f);
    spring.Process(kFrame);
    EXPECT_EQ(spring.GetTarget(), 5.0f);

    Spring_c inverted;
    // With the low bound above the high one, the low bound wins: min(3, 1) = 1, then max(1, 5) =
    // 5. std::clamp would be undefined for such a pair.
    inverted.SetBound(5.0f, 1.0f);
    inverted.SetTarget(3.0f);
    inverted.Process(kFrame);
    EXPECT_EQ(inverted.GetTarget(), 5.0f);
}

TEST(Spring, SettersAndSnaps)
{
    // The two-argument form takes a position and an accel, and the target starts at the position.
    Spring_c spring(2.0f, 4.0f);
    EXPECT_EQ(spring.GetCurrent(), 2.0f);
    EXPECT_EQ(spring.GetTarget(), 2.0f);
    EXPECT_EQ(spring.m_rate, 8.0f);
    spring.SetAccel(3.0f);
    float accel = 0.0f;
    spring.GetAccel(accel);
    EXPECT_EQ(accel, 3.0f);
    EXPECT_EQ(spring.m_rate, 6.0f);

    spring.SetCurrent(5.0f);
    // A direct move counts as a delta too: 5 - 2 = 3.
    EXPECT_EQ(spring.GetLastDelta(), 3.0f);
    spring.SetTarget(0.0f);
    spring.m_overshot = true;
    spring.SetTarget(0.0f);
    EXPECT_TRUE(spring.m_overshot) << "an equal target changes nothing";
    spring.Snap();
    EXPECT_EQ(spring.GetCurrent(), 0.0f);
    EXPECT_FALSE(spring.m_overshot);
    spring.Snap(7.0f);
    EXPECT_EQ(spring.GetCurrent(), 7.0f);
    EXPECT_EQ(spring.GetTarget(), 7.0f);
    EXPECT_EQ(spring.GetVelocity(), 0.0f);
    EXPECT_EQ(spring.GetLastDelta(), 0.0f);
}

TEST(Spring, AboveTheVelocityThresholdTheCrossingTestIsSkipped)
{
    // The same tuning stops on its target under the default threshold.
    Spring_c spring(0.0f, 1.0f, 2.0f);
    // Any moving spring is above a threshold of 0, so nothing stops it at the target. The swing
    // peaks near 1.04 after about 1.6 s, inside the 120 frames.
    spring.m_velocityThreshold = 0.0f;
    float highest = 0.0f;
    for (int frame = 0; frame < 120; ++frame)
    {
        spring.Process(kFrame);
        highest = std::fmax(highest, spring.GetCurrent());
    }
    EXPECT_GT(highest, 1.0f);
}

TEST(Spring, MorphCopiesTargetAndTuningButKeepsCurrentAndVelocity)
{
    Spring_c spring(0.0f, 10.0f, 2.0f);
    spring.Process(kFrame);
    float const current = spring.GetCurrent();
    float const velocity = spring.GetVelocity();

    Spring_c other(50.0f, -3.0f, 7.0f);
    other.SetBound(-5.0f, 5.0f);
    other.m_velocityThreshold = 9.0f;
    spring.Morph(other);
    EXPECT_EQ(spring.GetCurrent(), current);
    EXPECT_EQ(spring.GetVelocity(), velocity);
    EXPECT_EQ(spring.GetTarget(), -3.0f);
    EXPECT_EQ(spring.GetAccel(), 7.0f);
    EXPECT_EQ(spring.m_rate, 14.0f);
    EXPECT_TRUE(spring.m_boundsOn);
    EXPECT_EQ(spring.m_velocityThreshold, 9.0f);
    // Morphing a spring into itself must be harmless.
    spring.Morph(spring);
    EXPECT_EQ(spring.GetCurrent(), current);
}

TEST(OvershootSpring, PassesOnceThenLandsAndStopsOnTheNextCrossing)
{
    OvershootSpring_c spring;
    EXPECT_TRUE(spring.m_overshootAllowed);
    spring.SetTarget(1.0f);
    bool passed = false;
    bool landed = false;
    for (int frame = 0; frame < 600 && !landed; ++frame)
    {
        spring.Process(kFrame);
        passed = passed || spring.GetCurrent() > 1.0f;
        // The flag is set from the first pass over 1 until the landing, for example at 1.02 on the
        // way back, and is clear before and after.
        ASSERT_EQ(spring.m_overshot, passed && spring.GetCurrent() != 1.0f);
        landed = passed && spring.GetCurrent() == 1.0f;
    }
    ASSERT_TRUE(landed);
    EXPECT_EQ(spring.GetVelocity(), 0.0f);
    // Further frames must not start a new swing from the rest position.
    for (int frame = 0; frame < 60; ++frame)
    {
        spring.Process(kFrame);
        ASSERT_EQ(spring.GetCurrent(), 1.0f);
    }
    // Only the default constructor allows the overshoot; giving position, target and accel leaves
    // it off.
    EXPECT_FALSE(OvershootSpring_c(0.0f, 1.0f, 2.0f).m_overshootAllowed);
}

TEST(SpringAngle, TurnsTheShortWayThroughZero)
{
    SpringAngle_c spring(350.0f, 10.0f, 2.0f);
    // Signed angles run from -10 up to 10 on this path, so they can be compared in order, while
    // the plain angle drops from just under 360 to 0 on the way.
    float previous = spring.GetCurrentSigned();
    EXPECT_EQ(previous, -10.0f);
    for (int frame = 0; frame < 600; ++frame)
    {
        spring.Process(kFrame);
        float const signedNow = spring.GetCurrentSigned();
        // Subtracting 360 from a float near 350 loses a little precision, so a tiny step back is
        // tolerated.
        ASSERT_GE(signedNow, previous - 1e-4f);
        ASSERT_LE(signedNow, 10.0f);
        ASSERT_GE(spring.GetCurrent(), 0.0f);
        ASSERT_LT(spring.GetCurrent(), 360.0f);
        previous = signedNow;
    }
    EXPECT_EQ(spring.GetCurrent(), 10.0f);
    EXPECT_EQ(spring.GetVelocity(), 0.0f);
    EXPECT_EQ(spring.GetTargetSigned(), 10.0f);
}

TEST(SpringAngle, NearTargetAcrossTheWrapAndLastDeltaWithoutWrapCorrection)
{
    SpringAngle_c near(359.5f, 0.2f, 2.0f);
    // Across the wrap the two are 0.7 degrees apart, which is inside 1 but outside 0.5.
    EXPECT_TRUE(near.IsNearTarget(1.0f));
    EXPECT_FALSE(near.IsNearTarget(0.5f));

    SpringAngle_c jump(359.0f, 1.0f, 100.0f);
    jump.Process(0.5f);
    EXPECT_EQ(jump.GetCurrent(), 1.0f);
    // The turn was only 2 degrees, but the delta is the plain difference 1 - 359 = -358, so it
    // cannot be read as the distance turned.
    EXPECT_EQ(jump.GetLastDelta(), -358.0f);

    // 400 and 40 are the same direction, so the short turn is 0 and the spring stays where it is.
    SpringAngle_c snap(40.0f, 400.0f, 2.0f);
    snap.Process(0.0f);
    EXPECT_FLOAT_EQ(snap.GetCurrent(), 40.0f);
    EXPECT_EQ(snap.GetVelocity(), 0.0f);
}

TEST(SpringAngle, MorphKeepsCurrentAndVelocity)
{
    SpringAngle_c spring(10.0f, 90.0f, 2.0f);
    spring.Process(kFrame);
    float const current = spring.GetCurrent();
    SpringAngle_c const other(200.0f, 300.0f, 5.0f);
    spring.Morph(other);
    EXPECT_EQ(spring.GetCurrent(), current);
    EXPECT_EQ(spring.GetTarget(), 300.0f);
    EXPECT_EQ(spring.GetAccel(), 5.0f);
}

TEST(Vec2Spring, NearTargetAsksBothAxesAtAFixedTolerance)
{
    b2Vec2Spring_c spring(b2Vec2(0.0f, 0.0f), 2.0f);
    spring.SetCurrent(b2Vec2(0.0f, 0.01f));
    // The argument has no effect: 0.01 off is too far even with 5 given, and 0.0005 is near even
    // with 0. One axis out of tolerance is enough to fail.
    EXPECT_FALSE(spring.IsNearTarget(5.0f));
    spring.SetCurrent(b2Vec2(0.0f, 0.0005f));
    EXPECT_TRUE(spring.IsNearTarget(0.0f));
}

TEST(Vec2Spring, ProcessMovesBothAxesAndRefreshesThePoints)
{
    b2Vec2Spring_c spring;
    EXPECT_EQ(spring.GetAccel(), 4.0f);
    EXPECT_EQ(spring.m_x.m_rate, 8.0f);
    spring.SetTarget(b2Vec2(10.0f, -20.0f));
    spring.Process(kFrame);

    Spring_c x(0.0f, 10.0f, 4.0f);
    Spring_c y(0.0f, -20.0f, 4.0f);
    x.Process(kFrame);
    y.Process(kFrame);
    // GetCurrent returns the combined point, which Process must refresh from the two axis springs.
    EXPECT_EQ(spring.GetCurrent().x, x.GetCurrent());
    EXPECT_EQ(spring.GetCurrent().y, y.GetCurrent());
    EXPECT_EQ(spring.GetTarget().x, 10.0f);

    b2Vec2Spring_c copy(spring);
    EXPECT_EQ(copy.m_x.GetVelocity(), spring.m_x.GetVelocity());
    EXPECT_EQ(copy.GetCurrent().y, spring.GetCurrent().y);

    spring.Snap();
    EXPECT_EQ(spring.GetCurrent().y, -20.0f);
    EXPECT_EQ(spring.m_y.GetCurrent(), -20.0f);
    spring.Snap(b2Vec2(1.0f, 2.0f));
    EXPECT_EQ(spring.GetTarget().y, 2.0f);
    EXPECT_EQ(spring.m_x.GetTarget(), 1.0f);

    // The switch reaches the axis springs during Process, so their flags are checked only after a
    // frame.
    spring.m_overshoot = true;
    spring.Process(kFrame);
    EXPECT_TRUE(spring.m_x.m_overshootAllowed);
    EXPECT_TRUE(spring.m_y.m_overshootAllowed);
}

} // namespace
