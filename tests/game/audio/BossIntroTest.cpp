// The boss's entrance command on rendered samples: its stages timed by the lengths of the lines it
// holds, the queue silenced, the start call and the tune, no third line, a third line followed by the
// move, lines that cannot start, its time limit and a dead hero.
#include <box2d/box2d.h>

#include <algorithm>
#include <memory>

#include "engine/audio/Source.h"
#include "game/audio/AudioTune.h"
#include "game/audio/SoundList.h"
#include "game/audio/Speak.h"
#include "game/phases/NavigationCommands.h"
#include "game/phases/Phase.h"
#include "game/phases/PhaseEntryBombers.h"
#include "game/phases/PhaseEntryFokkers.h"
#include "game/phases/PhaseEntry.h"
#include "tests/game/audio/GameAudioFixture.h"

namespace
{
using Gravlin::AD::AudioTune_c;
using Gravlin::AD::SoundList_c;
using Gravlin::AD::Speak_c;
using Gravlin::Navigation::Command_DoBossIntro;
using Gravlin::Navigation::NavigationManager_c;
using Gravlin::Navigation::WayPoint_Normal;

struct CountingWarning : Gravlin::DisplayWarningFunctor_c
{
    CountingWarning() : DisplayWarningFunctor_c(b2Vec2(0.0f, 0.0f)) {}
    void operator()() override { ++calls; }
    int calls = 0;
};

class BossIntroTest : public GameAudioTest::Fixture
{
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        Speak_c::Instance().Reset();
        AddHero();
        m_warning = std::make_shared<CountingWarning>();
        // The boss flies from (0, 0) to (1000, 0).
        m_script.AddWayPoint(new WayPoint_Normal(b2Vec2(0.0f, 0.0f)));
        m_script.AddWayPoint(new WayPoint_Normal(b2Vec2(1000.0f, 0.0f)));
        m_script.MoveToNextWayPoint();
    }
    void TearDown() override
    {
        Speak_c::Instance().Reset();
        Fixture::TearDown();
    }
    Command_DoBossIntro* Add(float time, Engine::AD::SoundBase_c* first, Engine::AD::SoundBase_c* second,
                             Engine::AD::SoundBase_c* third, float delay, float limit)
    {
        auto* intro = new Command_DoBossIntro(time, 0.0f, 0, first, m_warning, second, third, delay,
                                              AudioTune_c::TUNES::RUZOV, limit);
        m_script.AddCommand(intro);
        return intro;
    }
    // One frame: the script, the queue's tick, the audio tick and a rendered frame; true once over.
    bool Frame()
    {
        bool const over = m_script.Process(AudioTest::kFrameTime);
        Speak_c::Instance().Tick(AudioTest::kFrameTime);
        m_rig->Frames(1);
        return over;
    }
    // Frames until the command reaches the stage or the script ends (at most limit); -1 past it.
    int FramesUntil(Command_DoBossIntro const& intro, int stage, int limit = 900)
    {
        for (int n = 1; n <= limit; ++n)
        {
            if (Frame() || intro.m_stage >= stage)
            {
                return n;
            }
        }
        return -1;
    }
    int FramesUntilOver(int limit = 900)
    {
        for (int n = 1; n <= limit; ++n)
        {
            if (Frame())
            {
                return n;
            }
        }
        return -1;
    }

    NavigationManager_c m_script;
    std::shared_ptr<CountingWarning> m_warning;
};

TEST_F(BossIntroTest, TwoLinesThenTheTuneAndNoThirdLineEndsWhenTheSecondHasEnded)
{
    Speak_c& speak = Speak_c::Instance();
    speak.PushConversation(Speak_c::WHO::BEXO, SoundList_c::SPEECH_BEXO_DODGE, 0.2f);
    speak.PushConversation(Speak_c::WHO::BEXO, SoundList_c::SPEECH_BEXO_JUMP, 0.2f);
    Command_DoBossIntro* const intro = Add(20.0f, &SoundList_c::SPEECH_RUZOV_BEXO_DEAD,
                                           &SoundList_c::SPEECH_RUZOV_ARRIVES, nullptr, 0.5f, 30.0f);

    EXPECT_NEAR(FramesUntil(*intro, 1), 30, 1) << "stage 0 after the delay";
    EXPECT_EQ(m_warning->calls, 1);
    EXPECT_TRUE(speak.ConversationEmpty()) << "the queue is cleared for the boss";
    ASSERT_NE(intro->m_heldVoice, nullptr);
    float const first = intro->m_heldVoice->GetLength();
    EXPECT_GT(first, 0.1f);
    EXPECT_NEAR(intro->m_timeLimit, first + 2.0f, 0.05f);

    // Stage 1 holds other speech off while the first line plays.
    speak.PushConversation(Speak_c::WHO::BEXO, SoundList_c::SPEECH_BEXO_DODGE);
    Frame();
    EXPECT_TRUE(speak.ConversationEmpty()) << "no line starts over the boss's";
    int const toSecond = FramesUntil(*intro, 2);
    EXPECT_NEAR(static_cast<float>(toSecond + 2) / 60.0f, first, 4.0f / 60.0f);
    EXPECT_EQ(AudioTune_c::Instance().GetTargetTune(), AudioTune_c::TUNES::RUZOV);
    ASSERT_NE(intro->m_heldVoice, nullptr);
    float const second = intro->m_heldVoice->GetLength();

    // No third line: over once the second has ended, long before the 20 s move.
    int const toEnd = FramesUntilOver();
    EXPECT_NEAR(static_cast<float>(toEnd) / 60.0f, second, 4.0f / 60.0f);
    EXPECT_EQ(intro->m_stage, 3);
    EXPECT_EQ(intro->m_heldVoice, nullptr);
    EXPECT_LT(m_script.GetPosition().x, 1000.0f * (0.5f + first + second + 0.2f) / 20.0f);
    EXPECT_EQ(m_script.GetCurrentWayPointIndex(), 2) << "its exit moves the waypoint index on";
    EXPECT_EQ(m_warning->calls, 1);
}

TEST_F(BossIntroTest, AThirdLineHandsOverToTheMoveBoundByTheLimitItSets)
{
    Command_DoBossIntro* const intro =
        Add(4.0f, &SoundList_c::SPEECH_RUZOV_BEXO_DEAD, &SoundList_c::SPEECH_RUZOV_BEXO_DEAD,
            &SoundList_c::SPEECH_RUZOV_BEXO_DEAD, 0.0f, 30.0f);
    int const toFourth = FramesUntil(*intro, 4);
    ASSERT_GT(toFourth, 0);
    ASSERT_NE(intro->m_heldVoice, nullptr);
    float const third = intro->m_heldVoice->GetLength();
    int const toEnd = FramesUntilOver();
    float const expected = std::min(4.0f, static_cast<float>(toFourth) / 60.0f + third + 2.0f);
    EXPECT_NEAR(static_cast<float>(toFourth + toEnd) / 60.0f, expected, 3.0f / 60.0f);
}

TEST_F(BossIntroTest, LinesThatCannotStartPassAtOnceAndTheLimitBoundsTheWait)
{
    // No lines: the stages run through one a frame, the start call and the tune still come.
    Command_DoBossIntro* const silent = Add(20.0f, nullptr, nullptr, nullptr, 0.0f, 30.0f);
    EXPECT_EQ(FramesUntilOver(), 4);
    EXPECT_EQ(silent->m_stage, 3);
    EXPECT_EQ(m_warning->calls, 1);
    EXPECT_EQ(AudioTune_c::Instance().GetTargetTune(), AudioTune_c::TUNES::RUZOV);

    // A delay longer than the limit: over when the limit runs out, nothing said or called.
    NavigationManager_c late;
    late.AddWayPoint(new WayPoint_Normal(b2Vec2(0.0f, 0.0f)));
    late.AddWayPoint(new WayPoint_Normal(b2Vec2(1000.0f, 0.0f)));
    late.MoveToNextWayPoint();
    auto* waiting = new Command_DoBossIntro(20.0f, 0.0f, 0, &SoundList_c::SPEECH_RUZOV_BEXO_DEAD, m_warning,
                                            nullptr, nullptr, 5.0f, AudioTune_c::TUNES::GUNSHIP, 1.0f);
    late.AddCommand(waiting);
    int frames = 1;
    while (!late.Process(AudioTest::kFrameTime) && frames < 600)
    {
        ++frames;
    }
    EXPECT_NEAR(frames, 60, 1);
    EXPECT_EQ(waiting->m_stage, 0);
    EXPECT_EQ(m_warning->calls, 1) << "not called again";
    EXPECT_EQ(waiting->m_timeLimit, 0.0f);

    // A null start call is passed over.
    NavigationManager_c bare;
    bare.AddWayPoint(new WayPoint_Normal(b2Vec2(5.0f, 5.0f)));
    bare.AddCommand(new Command_DoBossIntro(1.0f, 0.0f, 0, nullptr, nullptr, nullptr, nullptr, 0.0f,
                                            AudioTune_c::TUNES::GUNSHIP, 3.0f));
    int n = 1;
    while (!bare.Process(AudioTest::kFrameTime) && n < 600)
    {
        ++n;
    }
    EXPECT_EQ(n, 4);
}

TEST_F(BossIntroTest, ADeadOrMissingHeroEndsTheIntroOnItsFirstTick)
{
    for (bool gone : {false, true})
    {
        SCOPED_TRACE(gone ? "gone" : "dead");
        NavigationManager_c script;
        script.AddWayPoint(new WayPoint_Normal(b2Vec2(0.0f, 0.0f)));
        script.AddWayPoint(new WayPoint_Normal(b2Vec2(1000.0f, 0.0f)));
        script.MoveToNextWayPoint();
        script.AddCommand(new Command_DoBossIntro(2.0f, 0.0f, 0, &SoundList_c::SPEECH_RUZOV_BEXO_DEAD,
                                                  m_warning, nullptr, nullptr, 0.0f,
                                                  AudioTune_c::TUNES::RUZOV, 30.0f));
        if (gone)
        {
            m_game->SetGravlin(nullptr);
        }
        else
        {
            m_hero->SetLifeState(Engine::Entity::LifeState::Died);
        }
        EXPECT_TRUE(script.Process(AudioTest::kFrameTime));
        EXPECT_EQ(m_warning->calls, 0);
        EXPECT_EQ(script.GetCurrentWayPointIndex(), 2);
    }
}
// The fighter and bomber warnings share one alert: while it plays no other starts, of either kind;
// once it has ended the next warning plays a new one.
class CraftAlertTest : public GameAudioTest::Fixture
{
};

TEST_F(CraftAlertTest, OneAlertPlaysForAllWarningsUntilItEnds)
{
    using Gravlin::Phase_c;
    Phase_c::m_sharedWarningSoundPtr.reset();
    Gravlin::PhaseEntryBombers_c::DisplayWarning(b2Vec2(10.0f, 10.0f));
    Engine::AD::SourceHandle const alert = Phase_c::m_sharedWarningSoundPtr;
    ASSERT_NE(alert, nullptr);
    m_rig->Frames(1);
    ASSERT_TRUE(alert->IsPlaying());
    Gravlin::PhaseEntryBombers_c::DisplayWarning(b2Vec2(20.0f, 10.0f));
    Gravlin::PhaseEntryFokkers_c::DisplayWarning(0.5f, b2Vec2(30.0f, 10.0f));
    EXPECT_EQ(Phase_c::m_sharedWarningSoundPtr, alert) << "no second alert";
    int frames = 0;
    while (alert->IsPlaying() && frames < 600)
    {
        m_rig->Frames(1);
        ++frames;
    }
    ASSERT_LT(frames, 600) << "the alert ends";
    Gravlin::PhaseEntryFokkers_c::DisplayWarning(0.0f, b2Vec2(30.0f, 10.0f));
    EXPECT_NE(Phase_c::m_sharedWarningSoundPtr, alert) << "a new alert once the last has ended";
    EXPECT_NE(Phase_c::m_sharedWarningSoundPtr, nullptr);
    Phase_c::m_sharedWarningSoundPtr.reset();
}
} // namespace
