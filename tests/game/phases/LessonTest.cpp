// The parachute lesson as frame-keyed scripts: the canopy opened at once and held, never touched,
// opened and closed too soon; the left-handed and virtual-joystick layouts; the clock and distance
// standing still for the lesson; the weather entry and the pause.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Translator.h"
#include "game/core/Clouds.h"
#include "game/core/EffectSprites.h"
#include "game/entities/player/EntityStateGravlinPhysicsBased.h"
#include "game/phases/PhaseEntryWeather.h"
#include "game/screens/HintText.h"
#include "tests/game/phases/PhaseFixture.h"

namespace
{
using namespace PhaseTest;
using Gravlin::PhaseEntryTrainingParachute_c;
using Hint = Gravlin::GravlinRulesStateMainGame_c::HintText;

// One frame of a script: the canopy open from this frame on (true) or closed (false).
struct Key
{
    // Keys must be listed in rising frame order. Play looks only at the next unplayed key and
    // matches its frame exactly, so a key that comes too late in the list never fires and holds up
    // the ones after it.
    int frame;
    bool open;
};

// Points the main game state's static pointer at a state owned by the fixture, so the hints the
// lesson makes land in m_state, where the tests can count and read them.
class LessonTest : public PhaseFixture
{
protected:
    void SetUp() override
    {
        PhaseFixture::SetUp();
        // Kept for TearDown. m_state dies with the fixture, so the static pointer must not go on
        // pointing at it.
        m_previous = Gravlin::GravlinRulesStateMainGame_c::m_thisPtr;
        Gravlin::GravlinRulesStateMainGame_c::m_thisPtr = &m_state;
        // A fatal failure here skips the test body, but TearDown still runs.
        m_lesson = dynamic_cast<PhaseEntryTrainingParachute_c*>(PhaseEntry_c::Find("TRAINING_PARACHUTE"));
        ASSERT_NE(m_lesson, nullptr);
        Game()->m_options.m_data.SouthPaw = false;
        Game()->m_options.m_data.UseVirtualJoystick = false;
    }
    void TearDown() override
    {
        Gravlin::GravlinRulesStateMainGame_c::m_thisPtr = m_previous;
        // Runs before the base teardown because it reaches through m_hero; with a null hero it
        // does nothing.
        Canopy(false);
        Game()->m_options.m_data.SouthPaw = false;
        Game()->m_options.m_data.UseVirtualJoystick = false;
        PhaseFixture::TearDown();
    }
    void Canopy(bool open)
    {
        if (m_hero != nullptr)
        {
            // The canopy state is written straight into the hero's physics state, so a script
            // needs no touch input.
            m_hero->GetPhysicsBasedState()->m_parachuteState = open ? 1 : 0;
        }
    }
    static std::string Text(char const* key)
    {
        // Expected texts are looked up by key, so the tests do not depend on the wording of a
        // translation.
        return Engine::Templates::Singleton_c<Engine::Localisation::Translator>::Instance().LookUp(key);
    }
    // Runs the lesson as a phase does (finished? else process) with the script; the frame it finished.
    int Play(std::vector<Key> const& script, int maxFrames = 40 * 60)
    {
        m_lesson->Reset();
        m_lesson->Spawn();
        // Set by hand because the script calls Spawn itself, with no phase around the lesson.
        m_lesson->m_isSpawned = true;
        std::size_t next = 0;
        for (int frame = 0; frame < maxFrames; ++frame)
        {
            // A loop rather than a single test, so several keys on one frame all apply and the
            // last one wins.
            while (next < script.size() && script[next].frame == frame)
            {
                Canopy(script[next++].open);
            }
            // Asked before Process, so the returned frame equals the number of Process calls made:
            // finishing on frame 36 means 36 steps were run.
            if (m_lesson->IsFinished())
            {
                return frame;
            }
            m_lesson->Process(kFrame);
            // If two hints arrive together on frame 60, the size goes from 1 to 3 and entries 1
            // and 2 both hold 60.
            if (m_hintCountAt.size() <= m_state.m_hintTexts.size())
            {
                m_hintCountAt.resize(m_state.m_hintTexts.size() + 1, frame);
            }
        }
        // The script ran out of frames. The default of 2400 is 40 s at 60 frames a second, well
        // past the 21 s an untouched lesson takes.
        return -1;
    }
    // The hints whose first line reads the key's text.
    int HintsWith(char const* key) const
    {
        int n = 0;
        for (Hint const* hint : m_state.m_hintTexts)
        {
            n += !hint->m_lines.empty() && hint->m_lines[0].m_text == Text(key);
        }
        return n;
    }
    // Takes the finished text, not a key, so literal markup such as the thumbprint can be searched
    // for as well; callers with a key pass it through Text first.
    Hint const* FirstWith(char const* text) const
    {
        for (Hint const* hint : m_state.m_hintTexts)
        {
            if (!hint->m_lines.empty() && hint->m_lines[0].m_text == text)
            {
                return hint;
            }
        }
        return nullptr;
    }

    Gravlin::GravlinRulesStateMainGame_c m_state;
    Gravlin::GravlinRulesStateMainGame_c* m_previous = nullptr;
    PhaseEntryTrainingParachute_c* m_lesson = nullptr;
    // Entry n is the first frame by whose end at least n hints existed; entry 0 is frame 0. Play
    // does not clear it, so it is only meaningful for the first Play of a test.
    std::vector<int> m_hintCountAt;
};
} // namespace

TEST_F(LessonTest, OpenedAtOnceAndHeldTheLessonEndsWithoutAHoldHint)
{
    // Opened at frame 30, half a second in and before the first hold hint is due at 1 s. Holding
    // for 0.1 s is 6 frames, and the limit of 8 leaves two to spare.
    int const end = Play({{30, true}});
    EXPECT_GT(end, 30);
    EXPECT_LE(end, 30 + 8) << "just past 0.1 s of holding";
    EXPECT_EQ(HintsWith("MainGame.Hint.HoldToBrake1"), 0);
    EXPECT_EQ(HintsWith("MainGame.Hint.HoldToBrakeBexo1"), 1) << "the braking hint once";
    EXPECT_EQ(HintsWith("MainGame.Hint.SlowerIsEasier1"), 1);
    EXPECT_EQ(HintsWith("MainGame.Hint.WatchSpeed1"), 1);
    Hint const* brake = FirstWith(Text("MainGame.Hint.HoldToBrakeBexo1").c_str());
    ASSERT_NE(brake, nullptr);
    EXPECT_EQ(brake->m_trackedEntity.Get(), m_hero) << "it follows the hero";
}

TEST_F(LessonTest, NeverTouchedTheHoldHintComesAtOneEightAndFifteenSecondsAndTheLessonEndsNearTwentyOne)
{
    int const end = Play({});
    EXPECT_EQ(HintsWith("MainGame.Hint.HoldToBrake1"), 3);
    EXPECT_EQ(HintsWith("MainGame.Hint.HoldToBrakeBexo1"), 0);
    EXPECT_EQ(FirstWith("{INSTRUCTIONS.THUMBPRINT}") != nullptr, true) << "the thumbprint with each";
    // 21 s is frame 1260, give or take 6. A lesson that never finished returns -1 and fails here
    // too.
    EXPECT_NEAR(end / 60.0f, 21.0f, 0.1f);
    std::vector<float> at;
    for (std::size_t i = 0; i < m_state.m_hintTexts.size(); ++i)
    {
        if (m_state.m_hintTexts[i]->m_lines[0].m_text == Text("MainGame.Hint.HoldToBrake1"))
        {
            // Hint i is the one that brought the count to i + 1, so its arrival frame is entry i +
            // 1.
            at.push_back(static_cast<float>(m_hintCountAt[i + 1]) / 60.0f);
        }
    }
    ASSERT_EQ(at.size(), 3u);
    EXPECT_NEAR(at[0], 1.0f, 0.05f);
    EXPECT_NEAR(at[1], 8.0f, 0.05f);
    EXPECT_NEAR(at[2], 15.0f, 0.05f);
}

TEST_F(LessonTest, ClosedTooSoonTheNextHoldHintAsksForThreeSeconds)
{
    // Opens at 1.5 s, after the first hold hint, and closes at 2.5 s. That one second is far more
    // than the 0.1 s that suffices before any hint, yet here it counts as released early.
    Play({{90, true}, {150, false}});
    EXPECT_EQ(HintsWith("MainGame.Hint.HoldToBrake1"), 1) << "the first at 1 s";
    EXPECT_GE(HintsWith("MainGame.Hint.HoldFor3Seconds1"), 1) << "then the three-second lines";
    EXPECT_TRUE(m_lesson->m_releasedEarly);
}

TEST_F(LessonTest, TheLayoutsMirrorForTheLeftHandAndDropTheThumbprintOnTheJoystick)
{
    float const w = Gravlin::EffectSprites::WindowSize().x;
    for (bool const south : {false, true})
    {
        Game()->m_options.m_data.SouthPaw = south;
        // The list holds plain pointers, so the hints are deleted before it is cleared. Without
        // this, FirstWith would find the hint of the previous layout.
        for (Hint* hint : m_state.m_hintTexts)
        {
            delete hint;
        }
        m_state.m_hintTexts.clear();
        // 65 frames are just enough for the first hint at 1 s and far too few for the second at 8
        // s.
        Play({}, 65);
        Hint const* hold = FirstWith(Text("MainGame.Hint.HoldToBrake1").c_str());
        Hint const* thumb = FirstWith("{INSTRUCTIONS.THUMBPRINT}");
        ASSERT_NE(hold, nullptr);
        ASSERT_NE(thumb, nullptr);
        // The left-handed layout mirrors about the middle: in a window 1000 wide the hint moves
        // from 400 to 600 and the thumbprint from 850 to 150.
        EXPECT_FLOAT_EQ(hold->m_position.x, (south ? 0.6f : 0.4f) * w);
        EXPECT_FLOAT_EQ(thumb->m_position.x, (south ? 0.15f : 0.85f) * w);
        EXPECT_FLOAT_EQ(thumb->m_lines[0].m_rotation, south ? 30.0f : -30.0f);
        EXPECT_EQ(hold->m_arrows[0]->m_offset.x < 0.0f, south);
    }
    // SouthPaw is still true from the last pass of the loop, so the joystick layout is checked
    // with the left hand set.
    Game()->m_options.m_data.UseVirtualJoystick = true;
    for (Hint* hint : m_state.m_hintTexts)
    {
        delete hint;
    }
    m_state.m_hintTexts.clear();
    Play({}, 65);
    EXPECT_EQ(HintsWith("MainGame.Hint.HoldToBrakeVJ1"), 1);
    EXPECT_EQ(FirstWith("{INSTRUCTIONS.THUMBPRINT}"), nullptr);
}

TEST_F(LessonTest, TheRunsClockAndDistanceStandStillForTheLesson)
{
    // The run stands at 42 s and a distance of 120 when the lesson spawns; these are the values
    // that must come back at its end.
    Game()->m_timeAlive = Game()->m_time = 42.0f;
    Game()->m_shownDistance = Game()->m_distance = 120.0f;
    Game()->m_trainingStartTimeAlive = Game()->m_trainingStartDistance = 0.0f;
    m_lesson->Reset();
    m_lesson->Spawn();
    Game()->m_time = Game()->m_timeAlive = 50.0f; // what the game's tick would have counted
    Game()->m_distance = 180.0f;
    m_lesson->Process(kFrame);
    EXPECT_TRUE(Game()->m_trainingThisFrame);
    // The hold and the hint timer are set directly, so the lesson can finish without playing three
    // seconds of frames.
    m_lesson->m_holdTime = 3.0f;
    m_lesson->m_hintTimer = 0.5f;
    ASSERT_TRUE(m_lesson->IsFinished());
    EXPECT_FLOAT_EQ(Game()->m_timeAlive, 42.0f);
    EXPECT_FLOAT_EQ(Game()->m_time, 42.0f);
    EXPECT_FLOAT_EQ(Game()->m_shownDistance, 120.0f) << "the distance at the lesson's start";
    EXPECT_FLOAT_EQ(Game()->m_distance, 120.0f);
    EXPECT_FLOAT_EQ(Game()->m_trainingStartTimeAlive, 0.0f);
    EXPECT_TRUE(Game()->m_trainingCompleted);
    EXPECT_TRUE(Game()->m_statistics->m_data.ParachuteTrained);
    // LessonTest::TearDown resets only the two options, so the flags raised by this test are
    // lowered here.
    Game()->m_trainingCompleted = false;
    Game()->m_trainingThisFrame = false;
}

TEST_F(LessonTest, TheLessonWithoutAHeroCountsItsHintsAndEndsAfterTwentySeconds)
{
    // Without a hero nobody can open the canopy, so the lesson must run out at the same 21 s as an
    // untouched one.
    RemoveHero();
    int const end = Play({});
    EXPECT_NEAR(end / 60.0f, 21.0f, 0.1f);
    EXPECT_EQ(HintsWith("MainGame.Hint.HoldToBrakeBexo1"), 0);
}

TEST_F(LessonTest, TheWeatherEntryChangesTheSkyAndThePauseWaitsItsTime)
{
    PhaseEntry_c* const night = PhaseEntry_c::Find("W_Night");
    ASSERT_NE(night, nullptr);
    // Neither Reset nor Spawn is called before the sky is read, so the change of weather is
    // expected from IsFinished alone.
    EXPECT_TRUE(night->IsFinished());
    EXPECT_EQ(Game()->m_cloudManager->GetWeather(), Gravlin::Clouds::WeatherTypes::Enum(5));
    auto* pause = dynamic_cast<Gravlin::PhaseEntryDelay_c*>(PhaseEntry_c::Find("PIRATES_DELAY"));
    ASSERT_NE(pause, nullptr);
    pause->Reset();
    // A step of zero must change nothing. With the 0.5 s step and the 19 that follow, exactly 10 s
    // have passed, and half seconds add up without rounding in a float.
    for (float dt : {0.0f, 0.5f})
    {
        pause->Process(dt);
    }
    EXPECT_FALSE(pause->IsFinished());
    for (int i = 0; i < 19; ++i)
    {
        pause->Process(0.5f);
    }
    EXPECT_TRUE(pause->IsFinished());
    pause->Reset();
    EXPECT_FLOAT_EQ(pause->m_timeLeft, 10.0f);
}
