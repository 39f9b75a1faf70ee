/*
 * Checks how the accelerometer, keypad and text input pass events to delegates, using small
 * recording delegates that store what they receive. The three dispatchers are shared instances
 * that hold plain pointers to objects on a test's stack, so the tests take their delegates off
 * again before returning. They differ when nobody listens: the accelerometer keeps its latest
 * sample for the next delegate, while text input drops what it is given.
 */
#include "platform/stage/Accelerometer.h"
#include "platform/stage/Keypad.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace
{
struct Tilt : Stage::AccelerometerDelegate
{
    void OnTilt(Stage::Acceleration const& a) override { samples.push_back(a); }
    std::vector<Stage::Acceleration> samples;
};

TEST(StageAccelerometer, PassesSamplesToTheDelegateAndDropsNonFiniteOnes)
{
    TestSupport::LogCapture log;
    Tilt tilt;
    Tilt other;
    auto& accelerometer = Stage::Accelerometer::Instance();
    accelerometer.SetDelegate(&tilt);
    accelerometer.Accelerate(0.25, -0.5, -1.0, 12.5);
    accelerometer.Accelerate(NAN, 0.0, 0.0, 13.0);
    accelerometer.Accelerate(0.0, INFINITY, 0.0, 13.0);
    ASSERT_EQ(tilt.samples.size(), 1u);
    EXPECT_DOUBLE_EQ(tilt.samples[0].x, 0.25);
    EXPECT_DOUBLE_EQ(tilt.samples[0].y, -0.5);
    EXPECT_DOUBLE_EQ(tilt.samples[0].z, -1.0);
    EXPECT_DOUBLE_EQ(tilt.samples[0].timestamp, 12.5);
    // One line for the NaN sample and one for the infinite sample; a single bad axis is enough to
    // drop the whole sample.
    EXPECT_EQ(log.Count("ACCELEROMETER:"), 2);

    accelerometer.ClearDelegate(&other); // not the receiver: no change
    EXPECT_EQ(accelerometer.GetDelegate(), &tilt);
    accelerometer.ClearDelegate(&tilt);
    // Nobody listens now, so tilt stays at one sample and this one is kept in the shared instance.
    // Handing it to other at the end uses it up, so it cannot turn up in a later test.
    accelerometer.Accelerate(1.0, 1.0, 1.0, 14.0);
    EXPECT_EQ(tilt.samples.size(), 1u);
    EXPECT_EQ(accelerometer.GetDelegate(), nullptr);
    accelerometer.SetDelegate(&other); // takes the kept sample below
    accelerometer.ClearDelegate(&other);
}

// A pose reported before any layer listens (a host feeding its rest pose while the game loads) reaches
// the first layer that starts listening, once, and only the latest one; a delegate set again, or a
// sample a delegate already had, is not handed over twice.
TEST(StageAccelerometer, KeepsTheLatestSampleNobodyHeardForTheNextDelegate)
{
    Tilt first;
    Tilt second;
    auto& accelerometer = Stage::Accelerometer::Instance();
    accelerometer.SetDelegate(nullptr);
    accelerometer.Accelerate(0.5, 0.5, 0.5, 1.0);
    // This sample replaces the one before it, which is why first receives timestamp 2.0 and never
    // sees 1.0.
    accelerometer.Accelerate(0.0, -0.667, -0.745, 2.0);
    accelerometer.SetDelegate(&first);
    ASSERT_EQ(first.samples.size(), 1u);
    EXPECT_DOUBLE_EQ(first.samples[0].y, -0.667);
    EXPECT_DOUBLE_EQ(first.samples[0].timestamp, 2.0);
    accelerometer.SetDelegate(&first);
    EXPECT_EQ(first.samples.size(), 1u);

    accelerometer.Accelerate(0.1, 0.2, 0.3, 3.0); // heard: nothing is kept
    accelerometer.ClearDelegate(&first);
    accelerometer.SetDelegate(&second);
    // The sample at 3.0 went to first, so nothing was left over for second. The two samples in
    // first are the kept one from 2.0 and the live one from 3.0.
    EXPECT_TRUE(second.samples.empty());
    EXPECT_EQ(first.samples.size(), 2u);
    accelerometer.ClearDelegate(&second);
}

TEST(StageKeypad, DelegatesRemovedDuringADispatchAreSkipped)
{
    struct Keys : Stage::KeypadDelegate
    {
        void KeyBackClicked() override
        {
            ++backs;
            if (victim != nullptr)
            {
                // This runs inside the dispatch loop, so the dispatcher has to cope with its list
                // changing while it walks it.
                Stage::KeypadDispatcher::Instance().RemoveDelegate(victim);
            }
        }
        int backs = 0;
        Keys* victim = nullptr;
    };
    Keys first;
    Keys second;
    first.victim = &second;
    auto& keypad = Stage::KeypadDispatcher::Instance();
    keypad.AddDelegate(&first);
    keypad.AddDelegate(&second);
    // A second add of the same delegate must not count twice: first is called once per dispatch,
    // and the single RemoveDelegate below takes it off completely.
    keypad.AddDelegate(&first);
    keypad.DispatchBackClicked();
    // Keys overrides the back callback only, so the menu dispatch must leave the count at 1.
    keypad.DispatchMenuClicked();
    EXPECT_EQ(first.backs, 1);
    // first was added earlier and removed second during its own call, before second had its turn.
    EXPECT_EQ(second.backs, 0);
    keypad.RemoveDelegate(&first);
    EXPECT_FALSE(keypad.HasDelegate(&first));
}

TEST(StageTextInput, OnlyTheAttachedDelegateReceivesText)
{
    struct Field : Stage::TextInputDelegate
    {
        void InsertText(std::string_view t) override { text += t; }
        // pop_back needs a non-empty string, so the test deletes only after "ab" has arrived.
        void DeleteBackward() override { text.pop_back(); }
        std::string text;
    };
    Field field;
    Field other;
    auto& input = Stage::TextInputDispatcher::Instance();
    input.InsertText("lost");
    input.Attach(&field);
    input.InsertText("ab");
    input.DeleteBackward();
    // Detaching a delegate that is not attached changes nothing, so the "c" that follows still
    // reaches field.
    input.Detach(&other);
    input.InsertText("c");
    input.Detach(&field);
    input.InsertText("d");
    // The text grows to "ab", shrinks to "a" and ends as "ac"; "lost" came before the attach and
    // "d" after the detach.
    EXPECT_EQ(field.text, "ac");
    EXPECT_EQ(input.GetAttached(), nullptr);
}
} // namespace
