// The speech queue on rendered samples: hand-over thresholds, delays at the head, critical lines and
// their callbacks, speech switched off for a frame, bad speakers, missing files, callbacks that push
// or die, and the death sequence with the buses it holds down.
#include <functional>

#include "engine/audio/Source.h"
#include "game/audio/AudioTune.h"
#include "game/audio/SoundList.h"
#include "game/audio/Speak.h"
#include "tests/game/audio/GameAudioFixture.h"

using Gravlin::AD::SoundList_c;
using Gravlin::AD::Speak_c;
using WHO = Gravlin::AD::Speak_c::WHO;

namespace
{
// Counts how often a line's end is reported and can run a further step from inside that report.
struct Counter_c : Gravlin::AD::SpeakFinishedCallback_c
{
    void operator()() override
    {
        // Raised before the step runs, so that a step which leads back to this callback finds the
        // report already counted.
        ++told;
        if (then)
        {
            then();
        }
    }
    int told = 0;
    std::function<void()> then;
};

// Speak_c is a singleton, so its queue is emptied both before and after each test.
class SpeakTest : public GameAudioTest::Fixture
{
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        Speak_c::Instance().Reset();
    }
    void TearDown() override
    {
        // Comes before the fixture's own clean-up, so the queue is empty by the time the game
        // object goes and the asset root changes.
        Speak_c::Instance().Reset();
        Fixture::TearDown();
    }
    // One frame: the queue's tick, then the audio tick and a rendered frame.
    void Frame()
    {
        Speak_c::Instance().Tick(AudioTest::kFrameTime);
        m_rig->Frames(1);
    }
    // Frames until the current voice changes (at most limit); the played fractions of the old voice
    // in the last two ticks before the change. The old voice is held meanwhile, so that a new one
    // cannot take its address.
    int FramesUntilNextLine(float& before, float& at, int limit = 400)
    {
        Speak_c& speak = Speak_c::Instance();
        Engine::AD::SourceHandle const oldHandle = speak.GetCurrentVoice();
        Engine::AD::Source_c* old = oldHandle.get();
        // -1 means that no tick has been seen yet. If the voice changes in the very first frame,
        // before keeps that value.
        before = at = -1.0f;
        for (int n = 1; n <= limit; ++n)
        {
            before = at;
            // Read ahead of Frame, so it is the fraction that the queue's tick is about to decide
            // on. With no voice at the start it counts as fully played.
            at = old != nullptr ? old->GetPlayedT() : 1.0f;
            Frame();
            // A change to no voice at all counts as well, for instance when a line ends and
            // nothing follows.
            if (speak.GetCurrentVoice().get() != old)
            {
                return n;
            }
        }
        // Out of frames without a change; callers that wait for a line compare with 0 to notice
        // it.
        return -1;
    }
};
} // namespace

// The two fractions come from neighbouring ticks, one below the threshold and one at or above it,
// so the hand-over is pinned to the first tick that could see the threshold reached.
TEST_F(SpeakTest, NextLineAt98PercentForTheSameSpeakerAnd90ForAnother)
{
    struct Case_s
    {
        WHO::Enum second;
        float threshold;
    };
    for (Case_s const c : {Case_s{WHO::BEXO, 0.98f}, Case_s{WHO::RUZOV, 0.9f}})
    {
        Speak_c& speak = Speak_c::Instance();
        speak.Reset();
        speak.PushConversation(WHO::BEXO, SoundList_c::SPEECH_BEXO_DODGE);
        // The two entries are of different types, and the choice between them needs a common one.
        // Casting the first to the base class makes the second convert as well.
        speak.PushConversation(c.second, c.second == WHO::BEXO ? static_cast<Engine::AD::SoundBase_c&>(
                                                                     SoundList_c::SPEECH_BEXO_JUMP)
                                                               : SoundList_c::SPEECH_RUZOV_ATTACKED);
        Frame();
        ASSERT_TRUE(speak.GetCurrentVoice());
        EXPECT_EQ(speak.GetCurrentSpeaker(), WHO::BEXO);
        float before = 0.0f;
        float at = 0.0f;
        ASSERT_GT(FramesUntilNextLine(before, at), 0);
        EXPECT_LT(before, c.threshold);
        EXPECT_GE(at, c.threshold);
        EXPECT_EQ(speak.GetCurrentSpeaker(), c.second);
        EXPECT_TRUE(speak.ConversationEmpty());
    }
}

TEST_F(SpeakTest, DelayRunsOnlyAtTheHead)
{
    Speak_c& speak = Speak_c::Instance();
    speak.PushConversation(WHO::BEXO, SoundList_c::SPEECH_BEXO_CHILLY, 1.5f);
    float before = 0.0f;
    float at = 0.0f;
    // No line plays yet, so the delay runs from the first tick: 1.5 s * 60 = 90 frames.
    EXPECT_NEAR(FramesUntilNextLine(before, at), 90, 1);
    // Behind a playing line, the delay starts only once that line is done.
    speak.PushConversation(WHO::BEXO, SoundList_c::SPEECH_BEXO_MISC, 0.5f);
    // What is left of the line in seconds: the unplayed fraction times the length. If the delay
    // ran during the line, the change would come sooner than this sum allows.
    float const rest = (1.0f - speak.GetCurrentVoice()->GetPlayedT()) * speak.GetCurrentVoice()->GetLength();
    EXPECT_NEAR(FramesUntilNextLine(before, at), (rest + 0.5f) * 60.0f, 3.0f);
}

// A queued line is playing when another speaker's critical line comes in. The queued callback is
// told at that moment although the voice sounds on, and the next queued line has to wait for the
// critical one to reach 90 percent.
TEST_F(SpeakTest, CriticalLineTellsTheQueuedCallbackAndHoldsTheQueue)
{
    Speak_c& speak = Speak_c::Instance();
    Counter_c first;
    Counter_c second;
    Counter_c critical;
    speak.PushConversation(WHO::RUZOV, SoundList_c::SPEECH_RUZOV_ATTACKED, first);
    Frame();
    Engine::AD::SourceHandle const baronHandle = speak.GetCurrentVoice(); // held: no address reuse
    Engine::AD::Source_c* baron = baronHandle.get();
    ASSERT_NE(baron, nullptr);
    // One more frame, so that the queued line is well under way before the critical one arrives.
    Frame();
    speak.PushConversation(WHO::RUZOV, SoundList_c::SPEECH_RUZOV_SUPREME, second);
    float const length =
        speak.PushCriticalConversation(WHO::BEXO, SoundList_c::SPEECH_BEXO_POSITIVE, critical);
    EXPECT_NEAR(length, speak.GetCriticalVoice(0)->GetLength(), 1e-6f);
    EXPECT_GT(length, 0.1f) << "the critical line's length";
    EXPECT_EQ(first.told, 1) << "the queued line's callback is told at once";
    EXPECT_EQ(speak.GetCurrentVoice().get(), baron);
    EXPECT_FALSE(baron->IsStopping()) << "another speaker's line plays on";
    Engine::AD::SourceHandle const heroHandle = speak.GetCriticalVoice(0);
    Engine::AD::Source_c* hero = heroHandle.get();
    int n = 0;
    while (speak.GetCurrentVoice().get() == baron && n < 400)
    {
        // Read before the tick, as in FramesUntilNextLine, so it is the value on which the queue
        // let the next line go.
        float const p = hero->GetPlayedT();
        Frame();
        ++n;
        if (speak.GetCurrentVoice().get() != baron)
        {
            EXPECT_GE(p, 0.9f) << "the queue waited for the critical line";
        }
    }
    EXPECT_EQ(critical.told, 1);
    EXPECT_EQ(speak.GetCurrentSpeaker(), WHO::RUZOV);
    // The second line has only just begun, so its callback is still due.
    EXPECT_EQ(second.told, 0);
}

// The ways in which a line can fail to play, and who hears of it: a refused queued push tells
// nobody, while a refused critical push returns 0 and tells its callback at once.
TEST_F(SpeakTest, SwitchedOffForAFrameBadSpeakersAndMissingFiles)
{
    Speak_c& speak = Speak_c::Instance();
    Counter_c queued;
    Counter_c critical;
    speak.DisableSpeechThisFrame(true);
    speak.PushConversation(WHO::BEXO, SoundList_c::SPEECH_BEXO_DODGE, queued);
    EXPECT_TRUE(speak.ConversationEmpty()) << "a queued push is dropped";
    EXPECT_EQ(speak.PushCriticalConversation(WHO::BEXO, SoundList_c::SPEECH_BEXO_DODGE, critical), 0.0f);
    EXPECT_EQ(critical.told, 1);
    EXPECT_EQ(queued.told, 0);
    Frame();
    EXPECT_FALSE(speak.IsSpeechDisabledThisFrame()) << "cleared at the end of the tick";

    for (int bad : {4, 5, -1})
    {
        Counter_c cb;
        speak.PushConversation(static_cast<WHO::Enum>(bad), SoundList_c::SPEECH_BEXO_DODGE, cb);
        EXPECT_TRUE(speak.ConversationEmpty()) << bad;
        EXPECT_EQ(
            speak.PushCriticalConversation(static_cast<WHO::Enum>(bad), SoundList_c::SPEECH_BEXO_DODGE, cb),
            0.0f);
        // Both pushes used the same counter, so a count of one shows that the critical push told
        // it and the queued one did not.
        EXPECT_EQ(cb.told, 1) << bad;
    }

    Stage::FileUtils::Instance().SetAssetRoot(m_rig->Root()); // no speech files there
    speak.PushConversation(WHO::BEXO, SoundList_c::SPEECH_BEXO_DODGE, queued);
    // Two frames: the queue needs one tick to start the line and another to find it stopped.
    Frame();
    Frame();
    EXPECT_EQ(queued.told, 1) << "a stopped line counts as finished";
    Counter_c missing;
    speak.PushCriticalConversation(WHO::GLIMZERS, SoundList_c::SPEECH_GLIMZERS_PIRATES, missing);
    EXPECT_EQ(missing.told, 1) << "told by the check after the play";
}

// The first callback adds to the queue while the queue is handling the end of its line. The second
// is destroyed before its line has its turn, so the queue must notice that it is gone and must not
// call it.
TEST_F(SpeakTest, CallbacksThatPushOrDie)
{
    Speak_c& speak = Speak_c::Instance();
    Counter_c pusher;
    pusher.then = [&speak] { speak.PushConversation(WHO::BEXO, SoundList_c::SPEECH_BEXO_MISC); };
    speak.PushConversation(WHO::BEXO, SoundList_c::SPEECH_BEXO_TA_DAH, pusher);
    {
        Counter_c dies;
        speak.PushConversation(WHO::BEXO, SoundList_c::SPEECH_BEXO_OH_NO, dies);
    }
    // 200 frames are 3.3 s, time for all three lines, including the one pushed on the way.
    for (int i = 0; i < 200; ++i)
    {
        Frame();
    }
    EXPECT_EQ(pusher.told, 1);
    EXPECT_TRUE(speak.ConversationEmpty()) << "the pushed line was served, the dead callback skipped";
}

// Critical lines that start further critical lines from their callbacks, in three settings: after
// a normal end, when cut by a new push, and without end. In each the slot must hold the right line
// and every line that was cut must be reported.
TEST_F(SpeakTest, ACriticalLineStartedByTheCallbackOfTheLineBeforeKeepsItsSlot)
{
    Speak_c& speak = Speak_c::Instance();
    // Through the check: the first line finishes, its callback starts the speaker's next line, and
    // that line holds the slot and the queue until it has played in its turn.
    Counter_c next;
    Counter_c first;
    Engine::AD::SourceHandle nextHandle; // held: no address reuse
    first.then = [&]
    {
        speak.PushCriticalConversation(WHO::BEXO, SoundList_c::SPEECH_BEXO_JUMP, next);
        nextHandle = speak.GetCriticalVoice(WHO::BEXO);
    };
    speak.PushCriticalConversation(WHO::BEXO, SoundList_c::SPEECH_BEXO_DODGE, first);
    Counter_c queued;
    speak.PushConversation(WHO::RUZOV, SoundList_c::SPEECH_RUZOV_ATTACKED, queued);
    int n = 0;
    // n runs on into the second loop, so the limits of 400 and 800 frames count from the start of
    // the test.
    for (; first.told == 0 && n < 400; ++n)
    {
        Frame();
    }
    ASSERT_EQ(first.told, 1);
    ASSERT_TRUE(nextHandle);
    EXPECT_EQ(speak.GetCriticalVoice(WHO::BEXO).get(), nextHandle.get()) << "the new line holds the slot";
    // The Ruzov line was pushed before the new critical line existed and still has to wait for it.
    EXPECT_FALSE(speak.GetCurrentVoice()) << "the queue waits for it";
    EXPECT_EQ(next.told, 0);
    for (; !speak.GetCurrentVoice() && n < 800; ++n)
    {
        float const played = nextHandle->GetPlayedT();
        Frame();
        if (speak.GetCurrentVoice())
        {
            EXPECT_GE(played, 0.9f) << "the queued line started only once the new line had played";
        }
    }
    EXPECT_TRUE(speak.GetCurrentVoice());
    EXPECT_EQ(next.told, 1);

    // Through a push: the line cut starts another in the same slot, and the pushed line cuts that one
    // too, telling its callback.
    speak.Reset();
    Counter_c restarted;
    Counter_c cut;
    Engine::AD::SourceHandle restartedHandle;
    // This report arrives in the middle of the later push: POSITIVE cuts DODGE, this step puts
    // MISC into the freed slot, and the push then has to cut MISC before its own line can take the
    // slot.
    cut.then = [&]
    {
        speak.PushCriticalConversation(WHO::BEXO, SoundList_c::SPEECH_BEXO_MISC, restarted);
        restartedHandle = speak.GetCriticalVoice(WHO::BEXO);
    };
    speak.PushCriticalConversation(WHO::BEXO, SoundList_c::SPEECH_BEXO_DODGE, cut);
    Frame();
    Counter_c latest;
    // Above 0 means that the pushed line did get to play in spite of the line that slipped in.
    EXPECT_GT(speak.PushCriticalConversation(WHO::BEXO, SoundList_c::SPEECH_BEXO_POSITIVE, latest), 0.0f);
    EXPECT_EQ(cut.told, 1);
    EXPECT_EQ(restarted.told, 1) << "the restarted line was cut in its turn and told so";
    ASSERT_TRUE(restartedHandle);
    EXPECT_TRUE(restartedHandle->IsStopping());
    ASSERT_TRUE(speak.GetCriticalVoice(WHO::BEXO));
    // Comparing addresses works because restartedHandle still holds the old source, so a new one
    // cannot have taken its place.
    EXPECT_NE(speak.GetCriticalVoice(WHO::BEXO).get(), restartedHandle.get());
    EXPECT_EQ(latest.told, 0);

    // A callback that starts its own line again every time it is told is cut a bounded number of
    // times; the last of its lines stays and the pushed line is dropped with its callback told.
    speak.Reset();
    Counter_c stubborn;
    stubborn.then = [&]
    { speak.PushCriticalConversation(WHO::BEXO, SoundList_c::SPEECH_BEXO_MISC, stubborn); };
    speak.PushCriticalConversation(WHO::BEXO, SoundList_c::SPEECH_BEXO_DODGE, stubborn);
    Counter_c dropped;
    EXPECT_EQ(speak.PushCriticalConversation(WHO::BEXO, SoundList_c::SPEECH_BEXO_POSITIVE, dropped), 0.0f);
    // Each cut reports once and the step refills the slot, so the count equals the number of
    // rounds the push is willing to try before it gives up.
    EXPECT_EQ(stubborn.told, Speak_c::kMaxCutRounds);
    EXPECT_EQ(dropped.told, 1);
    EXPECT_TRUE(speak.GetCriticalVoice(WHO::BEXO));
    // Cuts the circle, so that a later report of the line still in the slot could not start it
    // again.
    stubborn.then = nullptr;
}

TEST_F(SpeakTest, DeathSequence)
{
    Speak_c& speak = Speak_c::Instance();
    Gravlin::AD::AudioTune_c::Instance().SetTune(Gravlin::AD::AudioTune_c::TUNES::FREEFALL, 0.0f);
    // Gives the trigger a playing line to cut, so that the empty queue below means something.
    speak.PushConversation(WHO::BEXO, SoundList_c::SPEECH_BEXO_DODGE);
    Frame();
    speak.TriggerDeathSpeech();
    EXPECT_FALSE(speak.GetCurrentVoice());
    EXPECT_TRUE(speak.ConversationEmpty());
    // True when effects, ambience and tunes are all at -96 dB. It must be asked between the speech
    // tick and the next rendered frame, which clears the offsets.
    auto held = [this]
    {
        return Bus(10).GetFrameOffsetdB() == -96.0f && Bus(2).GetFrameOffsetdB() == -96.0f &&
               Bus(9).GetFrameOffsetdB() == -96.0f;
    };
    int frame = 0;
    int sting = -1;
    int line = -1;
    int finished = -1;
    while (frame < 600 && finished < 0)
    {
        // The tick is called on its own and not through Frame, because the checks have to look at
        // the buses before the frame is rendered.
        speak.Tick(AudioTest::kFrameTime);
        ++frame;
        // The sting is recognised by the first voice on bus 14. The hold starts one tick later.
        if (sting < 0 && Bus(14).GetPlayingCount() > 0)
        {
            sting = frame;
            EXPECT_FALSE(held()) << "the sting's frame ends the tick";
        }
        else if (sting > 0 && line < 0)
        {
            EXPECT_TRUE(held()) << frame;
            if (speak.GetDeathVoice())
            {
                line = frame;
            }
        }
        else if (line > 0)
        {
            EXPECT_TRUE(held()) << frame;
        }
        if (line < 0)
        {
            // Up to the tick before the line appears, the sequence must not count as finished.
            EXPECT_FALSE(speak.IsDeathSpeechFinished());
        }
        else if (speak.IsDeathSpeechFinished())
        {
            finished = frame;
            EXPECT_GE(speak.GetDeathVoice()->GetPlayedT(), 0.35f);
        }
        if (frame == 20)
        {
            // Had this started the wait again, the sting would come near frame 170 and not 150.
            speak.TriggerDeathSpeech(); // a second trigger changes nothing
        }
        m_rig->Frames(1);
    }
    EXPECT_NEAR(sting, 150, 1) << "2.5 s after the trigger";
    EXPECT_NEAR(line, sting + 60, 1) << "1.0 s after the sting";
    ASSERT_GT(finished, 0);
    // The line's share in frames: 0.35 times its length in seconds times 60.
    EXPECT_NEAR(finished - line, 0.35f * speak.GetDeathVoice()->GetLength() * 60.0f, 2.0f);
    // The tune was FREEFALL before the trigger, so the sequence itself has asked for MENU.
    EXPECT_EQ(Gravlin::AD::AudioTune_c::Instance().GetTargetTune(), Gravlin::AD::AudioTune_c::TUNES::MENU);
    // Held down until the line stops.
    while (!speak.GetDeathVoice()->IsStopped() && frame < 800)
    {
        speak.Tick(AudioTest::kFrameTime);
        EXPECT_TRUE(held());
        m_rig->Frames(1);
        ++frame;
    }
    // The voice stopped in the last rendered frame, so this is the first tick that can see it and
    // leave the buses alone.
    speak.Tick(AudioTest::kFrameTime);
    EXPECT_FALSE(held()) << "released once the line stopped";
    speak.ClearDeathSpeech();
    EXPECT_FALSE(speak.IsDeathSequenceRunning());
}
