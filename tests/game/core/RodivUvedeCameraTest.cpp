// The boss director's events, lockouts, phases and front-end speech; the game camera's shake and
// its two states, without a scene.
#include <gtest/gtest.h>

#include "engine/main/Game.h"
#include "engine/scene/camera/CameraSubject.h"
#include "game/audio/SoundList.h"
#include "game/audio/Speak.h"
#include "game/core/CameraGravlin.h"
#include "game/core/RodivUvede.h"
#include "tests/support/LogCapture.h"

using Gravlin::RodivUvede_c;
using Speak = Gravlin::AD::Speak_c;

namespace
{
// The director and the speech queue are shared by all tests in the process. Lockouts left over
// from an earlier test would swallow new events, so they are cleared along with the chunk column
// and the queued lines.
RodivUvede_c& FreshDirector()
{
    RodivUvede_c& director = RodivUvede_c::Instance();
    director.Reset();
    std::fill(director.m_catchUpLockouts.begin(), director.m_catchUpLockouts.end(), 0.0f);
    std::fill(director.m_escapeLockouts.begin(), director.m_escapeLockouts.end(), 0.0f);
    director.m_chunkIndex = 0;
    Speak::Instance().ClearConversation();
    return director;
}
} // namespace

TEST(RodivUvede, EscapeEventsCountOncePerLockoutAndTheTelevisionMakesHimShout)
{
    RodivUvede_c& director = FreshDirector();
    director.m_chunkIndex = 1; // the plain pal flies
    director.PostEscapeEvent(RodivUvede_c::ESCAPE_EVENTS::HIT_TV);
    // The second hit falls within the lockout started by the first, so it adds no chunks and
    // queues no second shout.
    director.PostEscapeEvent(RodivUvede_c::ESCAPE_EVENTS::HIT_TV);
    EXPECT_FLOAT_EQ(director.m_escapeChunks, 20.0f);
    ASSERT_EQ(Speak::Instance().GetQueue().size(), 1u);
    EXPECT_EQ(Speak::Instance().GetQueue().front().line,
              &Gravlin::AD::SoundList_c::SPEECH_RUZOV_COME_BACK_HERE);
    EXPECT_FLOAT_EQ(Speak::Instance().GetQueue().front().delay, 2.0f);
    EXPECT_FLOAT_EQ(director.m_escapeLockouts[2], 5.0f);
    // Ten seconds against a lockout of five: the timer stops at 0 and does not go negative.
    director.ProcessLockoutTimers(10.0f);
    EXPECT_FLOAT_EQ(director.m_escapeLockouts[2], 0.0f) << "counted down only when asked";
}

TEST(RodivUvede, CatchUpChunksByColumnAndOutOfRangeEventsIgnored)
{
    RodivUvede_c& director = FreshDirector();
    // The chunk index picks the column of the event table: the same event is worth 15 in column 0
    // and 10 in column 1.
    director.PostCatchUpEvent(RodivUvede_c::CATCH_EVENTS::BEXO_STUNNED);
    EXPECT_FLOAT_EQ(director.m_catchUpChunks, 15.0f);
    // The reference cannot be rebound, so this assigns the one director to itself. What counts is
    // the call, which clears the lockout so that the same event is accepted again.
    director = FreshDirector();
    director.m_chunkIndex = 1;
    director.PostCatchUpEvent(RodivUvede_c::CATCH_EVENTS::BEXO_STUNNED);
    EXPECT_FLOAT_EQ(director.m_catchUpChunks, 10.0f);

    TestSupport::LogCapture log;
    // The values 3 and 4 are just past the last event of their lists and -1 is below the first.
    // Each is logged and must not be used as an index, nor change the two totals.
    director.PostCatchUpEvent(static_cast<RodivUvede_c::CATCH_EVENTS::Enum>(3));
    director.PostEscapeEvent(static_cast<RodivUvede_c::ESCAPE_EVENTS::Enum>(4));
    director.PostEscapeEvent(static_cast<RodivUvede_c::ESCAPE_EVENTS::Enum>(-1));
    EXPECT_EQ(log.Count("is not an event; ignored"), 3);
    EXPECT_FLOAT_EQ(director.m_catchUpChunks, 10.0f);
    EXPECT_FLOAT_EQ(director.m_escapeChunks, 0.0f);
}

TEST(RodivUvede, FrontendSpeechAndDisableAndReset)
{
    RodivUvede_c& director = FreshDirector();
    // The timer has 0.5 left and the step is 1.0, so it runs out, one line is queued and a new
    // wait between 12 and 20 is chosen.
    director.m_frontendSpeechTimer = 0.5f;
    director.DoRandomFrontendSpeech(1.0f); // dt larger than the timer: speaks at once
    ASSERT_EQ(Speak::Instance().GetQueue().size(), 1u);
    EXPECT_EQ(Speak::Instance().GetQueue().front().line, &Gravlin::AD::SoundList_c::SPEECH_RUZOV_FRONTEND);
    EXPECT_GE(director.m_frontendSpeechTimer, 12.0f);
    EXPECT_LE(director.m_frontendSpeechTimer, 20.0f);
    // One second off a wait of at least 12 leaves it running, so the queue does not grow.
    director.DoRandomFrontendSpeech(1.0f);
    EXPECT_EQ(Speak::Instance().GetQueue().size(), 1u);

    // Entering the phase queues a line, the second in the queue.
    director.ChangeAttackPhase(RodivUvede_c::PHASE::GAINING);
    EXPECT_EQ(Speak::Instance().GetQueue().size(), 2u);
    director.ChangeAttackPhase(RodivUvede_c::PHASE::GAINING);
    EXPECT_EQ(Speak::Instance().GetQueue().size(), 2u) << "the same phase again does nothing";

    // Moved away from its starting value so that the return to 100 can be seen.
    director.m_rururDistance = 40.0f;
    // Puts distance, phase and move delay back and also switches the director off; the switch is a
    // float, 1 for disabled, which Enable sets to 0.
    director.DisableAndReset();
    EXPECT_FLOAT_EQ(director.m_disabled, 1.0f);
    EXPECT_FLOAT_EQ(director.m_rururDistance, 100.0f);
    EXPECT_EQ(director.m_attackPhase, RodivUvede_c::PHASE::NONE);
    EXPECT_FLOAT_EQ(director.m_rururMoveDelay, 30.0f);
    director.Enable();
    EXPECT_FLOAT_EQ(director.m_disabled, 0.0f);
}

TEST(CameraGravlin, ShakesNeverWeakenAndEndAtZero)
{
    Gravlin::Camera::Shake_c shake;
    shake.Start(1.0f * 0.25f, 1.0f * 20.0f, 1.0f * 8.0f); // level 3
    EXPECT_FLOAT_EQ(shake.m_duration, 0.25f);
    EXPECT_FLOAT_EQ(shake.m_amplitude, 20.0f);
    EXPECT_FLOAT_EQ(shake.m_amplitudeSpring.GetAccel(), 8.0f);
    // The weaker shake asks for 0.0625, 5 and 2, but the running one keeps its larger values. A
    // small bump during a big one therefore neither softens nor shortens it.
    shake.Start(0.25f * 0.25f, 0.25f * 20.0f, 0.25f * 8.0f); // level 0 after level 3
    EXPECT_FLOAT_EQ(shake.m_duration, 0.25f);
    EXPECT_FLOAT_EQ(shake.m_amplitude, 20.0f);
    EXPECT_FLOAT_EQ(shake.m_timeLeft, 0.25f);

    // The displacement changes on every second tick and is zero once the time is used up.
    int changes = 0;
    float previous = shake.Get().x;
    // Ten ticks of 0.02 make 0.2, still inside the 0.25 the shake lasts. A change on every second
    // tick gives about five, and the check allows four.
    for (int i = 0; i < 10; ++i)
    {
        shake.Tick(0.02f);
        changes += shake.Get().x != previous ? 1 : 0;
        previous = shake.Get().x;
    }
    EXPECT_GE(changes, 4);
    EXPECT_LE(changes, 5);
    // These bring the total to 0.4, past the end of the shake, so all three axes must be back at
    // 0.
    for (int i = 0; i < 10; ++i)
    {
        shake.Tick(0.02f);
    }
    EXPECT_FLOAT_EQ(shake.Get().x, 0.0f);
    EXPECT_FLOAT_EQ(shake.Get().y, 0.0f);
    EXPECT_FLOAT_EQ(shake.Get().z, 0.0f);
    EXPECT_FLOAT_EQ(shake.m_amplitude, 20.0f) << "the remembered amplitude stays";
}

TEST(CameraGravlin, WaitingLooksAtTheSubjectsWithoutRollAndFallingWrapsTheRoll)
{
    // The positions below are only right with no camera subjects registered, so the test stops
    // here if the centroid has moved.
    ASSERT_EQ(Engine::Camera::CameraSubject_c::GetCentroid().x, 0.0f);
    Gravlin::Camera::CameraGravlin_c camera;
    EXPECT_FLOAT_EQ(camera.GetDefaultMagnitude(), 3385.0f);
    EXPECT_EQ(camera.GetStateManager().GetCurrentStateName(), "Waiting");
    // One frame in its usual order: before the physics step, the movement, then after it.
    camera.PrePhysicsStepTick(1.0f / 60.0f);
    camera.ProcessMovement(1.0f / 60.0f);
    camera.PostPhysicsStepTick(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(camera.GetPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(camera.GetPosition().y, 0.0f) << "no subjects: the origin plus the offset";
    EXPECT_FLOAT_EQ(camera.GetMag(), 3385.0f);
    EXPECT_FLOAT_EQ(camera.GetRoll(), 0.0f);

    camera.SetStateFalling();
    EXPECT_EQ(camera.GetStateManager().GetCurrentStateName(), "Falling");
    // Leaves a roll in the spring to show that FollowSubjects replaces it with the shake's own.
    camera.m_rollSpring.Snap(-0.5f);
    camera.FollowSubjects(true); // the roll the shake sets (none running) is 0 * 0.025
    EXPECT_FLOAT_EQ(camera.GetRoll(), 0.0f);
    // The roll is the sideways displacement times 0.025: -20 gives -0.5, which is wrapped by a
    // full turn to 359.5.
    camera.m_shake.m_displacement.x = -20.0f; // a shake's roll jitter of -0.5 degrees
    camera.FollowSubjects(true);
    EXPECT_FLOAT_EQ(camera.GetRoll(), 359.5f);
    camera.SetStateWaiting();
    EXPECT_EQ(camera.GetStateManager().GetCurrentStateName(), "Waiting");
}
