// The heads-up counters: the pulse shape as a table, the distance pulse at 0 ft and every mile, the
// clock's pulse and colon, and the coin counter's fade in, spins, stay and fade out.
#include <gtest/gtest.h>

#include <cmath>

#include "game/screens/RulesStates.h"

namespace
{
using Gravlin::GravlinRulesStateMainGame_c;
constexpr float kFrame = 1.0f / 60.0f;
} // namespace

TEST(HeadsUpPulseTest, ThePulseStartsFullSwellsAndSettlesAtItsRestingAlpha)
{
    // The distance pulse (0.75 s, swell 0.3, rest 0.5) stepped by hand: each call counts its timer
    // down by dt; the heads-up step counts it down once more, done here between the calls.
    GravlinRulesStateMainGame_c state;
    struct Step
    {
        float feet;
        float timerBefore; // set before the call (-1: leave as it is)
        float scale;
        float alpha;
        float timerAfter;
    };
    Step const steps[] = {
        {0.0f, 0.0f, 1.0f, 1.0f, 0.65f},     // 0 ft is a multiple of a mile: it starts
        {0.0f, 0.375f, 1.3f, 0.75f, 0.275f}, // halfway: the full swell, alpha halfway down
        {100.0f, 0.0f, 1.0f, 0.5f, 0.0f},    // at rest away from a mile
        {5280.5f, 0.0f, 1.0f, 1.0f, 0.65f},  // a whole mile starts it again
        {10560.0f, 0.2f, 1.0f + 0.3f * std::sin(3.14159265f * (1.0f - 0.2f / 0.75f)),
         0.5f + 0.2f * 0.5f / 0.75f, 0.1f},  // a running pulse is not restarted
        {5280.0f, 0.75f, 1.0f, 1.0f, 0.65f}, // t >= T: full
    };
    for (Step const& step : steps)
    {
        state.m_distancePulse = step.timerBefore;
        float scale = 0.0f;
        float alpha = 0.0f;
        state.CalculateDistancePulse(0.1f, step.feet, scale, alpha);
        EXPECT_NEAR(scale, step.scale, 1e-5f) << step.feet << " ft, timer " << step.timerBefore;
        EXPECT_NEAR(alpha, step.alpha, 1e-5f) << step.feet << " ft, timer " << step.timerBefore;
        EXPECT_NEAR(state.m_distancePulse, step.timerAfter, 1e-5f) << step.feet << " ft";
    }
}

TEST(HeadsUpPulseTest, TheDistancePulsesOnAndOnAtZeroFeet)
{
    GravlinRulesStateMainGame_c state;
    int starts = 0;
    for (int frame = 0; frame < 120; ++frame)
    {
        float scale = 0.0f;
        float alpha = 0.0f;
        bool const resting = state.m_distancePulse <= 0.0f;
        state.CalculateDistancePulse(kFrame, 0.0f, scale, alpha);
        state.m_distancePulse = std::max(state.m_distancePulse - kFrame, 0.0f); // the step's second count
        starts += resting ? 1 : 0;
    }
    EXPECT_EQ(starts, 6) << "every 0.375 s for two seconds";
}

TEST(HeadsUpPulseTest, TheClockPulsesInTheFirstTenSixtiethsOfAWholeMinute)
{
    struct Case
    {
        int seconds;
        int sixtieths;
        bool starts;
    };
    Case const cases[] = {{0, 0, true}, {0, 9, true}, {0, 10, false}, {1, 0, false}, {59, 5, false}};
    for (Case const& c : cases)
    {
        GravlinRulesStateMainGame_c state;
        float scale = 0.0f;
        float alpha = 0.0f;
        state.CalculateTimerPulse(kFrame, c.seconds, c.sixtieths, scale, alpha);
        EXPECT_EQ(state.m_timerPulse > 0.0f, c.starts) << c.seconds << "s " << c.sixtieths;
        EXPECT_FLOAT_EQ(alpha, c.starts ? 1.0f : 0.5f);
    }
}

TEST(HeadsUpPulseTest, ThePlansPulseTakesOneTriggerAndTheCoinPulseEverySpinningFrame)
{
    GravlinRulesStateMainGame_c state;
    float scale = 0.0f;
    float alpha = 0.0f;
    GravlinRulesStateMainGame_c::TriggerSecretPlansPulse();
    GravlinRulesStateMainGame_c::TriggerSecretPlansPulse(); // gained and lost in one frame: one pulse
    state.CalculateSecretPlansPulse(kFrame, scale, alpha);
    EXPECT_FLOAT_EQ(state.m_plansPulse, 3.0f - kFrame);
    EXPECT_FALSE(GravlinRulesStateMainGame_c::secretPlansTrigger);
    state.m_plansPulse = 1.5f;
    state.CalculateSecretPlansPulse(kFrame, scale, alpha);
    EXPECT_NEAR(scale, 2.25f, 1e-5f) << "the number swells to 2.25 at the peak";
    EXPECT_NEAR(alpha, 128.0f / 255.0f + 1.5f * (1.0f - 128.0f / 255.0f) / 3.0f, 1e-5f);
    state.m_plansPulse = 0.0f;
    state.CalculateSecretPlansPulse(kFrame, scale, alpha);
    EXPECT_FLOAT_EQ(alpha, 128.0f / 255.0f);

    state.CalculateCoinPulse(kFrame, true, scale, alpha);
    EXPECT_FLOAT_EQ(state.m_coinPulse, 0.75f - kFrame);
    state.CalculateCoinPulse(kFrame, true, scale, alpha);
    EXPECT_FLOAT_EQ(state.m_coinPulse, 0.75f - kFrame) << "restarted while spinning";
    state.m_coinPulse = 0.0f;
    state.CalculateCoinPulse(kFrame, false, scale, alpha);
    EXPECT_FLOAT_EQ(alpha, 192.0f / 255.0f);
}

TEST(HeadsUpPulseTest, TheColonBlinksOnlyWhileTheHeroLivesAndTheGameRuns)
{
    struct Case
    {
        int sixtieths;
        bool steady;
        char const* separator;
    };
    Case const cases[] = {
        {0, false, ":"}, {29, false, ":"}, {30, false, " "}, {59, false, " "}, {45, true, ":"}};
    for (Case const& c : cases)
    {
        EXPECT_STREQ(GravlinRulesStateMainGame_c::ClockSeparator(c.sixtieths, c.steady), c.separator)
            << c.sixtieths;
    }
}
