// Voices and sources on rendered samples: voice hand-out and stealing, fades and their lengths,
// dropped handles, played fraction, pauses, pitch, entities, and voices and buffers given back.
#include <AL/al.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/Core.h"
#include "engine/audio/MasterMixer.h"
#include "engine/audio/Sounds.h"
#include "engine/scene/entities/Entity.h"
#include "tests/engine/audio/AudioRig.h"
#include "tests/support/LogCapture.h"

namespace
{
using Engine::AD::BUS;
using Engine::AD::Sounds_c;
using Engine::AD::SourceHandle;

BUS::Enum B(int id)
{
    return static_cast<BUS::Enum>(id);
}

int FreeVoices()
{
    // This counts from the manager's own voice table, so it shows a voice as free only when its
    // m_inUse flag has been cleared.
    int n = 0;
    for (Sounds_c::HardwareVoice_s const& v : Sounds_c::Instance().GetVoices())
    {
        n += v.m_inUse ? 0 : 1;
    }
    return n;
}

// Library buffers alive among the first ids (the library hands them out from 1).
int LiveBuffers()
{
    int n = 0;
    // Only ids 1 to 399 are probed, so the count holds while the library's ids stay below 400.
    // Most tests compare two counts instead of relying on the absolute number.
    for (ALuint id = 1; id < 400; ++id)
    {
        n += alIsBuffer(id) == AL_TRUE ? 1 : 0;
    }
    return n;
}

TEST(AudioSources, ThirtyThirdCriticalSoundLogsTheVoiceTableAndALowVoiceIsStolen)
{
    AudioTest::Rig& rig = AudioTest::Rig::Get();
    std::string const tone = rig.Tone("src/loop", 1.0, 500.0, -30.0);
    std::vector<SourceHandle> held;
    // Loops never end by themselves, so all 32 voices stay taken until the test frees one.
    for (int i = 0; i < 32; ++i)
    {
        held.push_back(Sounds_c::Instance().PlayLoopingSound(B(15), tone, 0.0f, 1.0f));
    }
    EXPECT_EQ(FreeVoices(), 0);
    int const buffers = LiveBuffers();
    EXPECT_EQ(buffers, 1); // the 32 voices share the file's one buffer
    SourceHandle refused;
    {
        // The capture lives only for this block, so it holds the lines of the one refused play and
        // nothing logged before it.
        TestSupport::LogCapture log;
        refused = Sounds_c::Instance().PlaySound(B(15), tone, 0.0f, 1.0f);
        std::vector<std::string> const lines = log.Lines();
        // 34 lines are a header, one line for each of the 32 voices and a footer.
        ASSERT_EQ(lines.size(), 34u);
        EXPECT_EQ(
            lines.front().rfind(">>>>> OUT OF VOICES!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!! - Take a look", 0),
            0u);
        // rfind with position 0 tests for a prefix: it gives 0 when the line starts with the text
        // and npos when it does not.
        EXPECT_EQ(lines[1].rfind("[ 0 ] Used : yes : CRITICAL - mixer", 0), std::string::npos);
        EXPECT_EQ(lines[1].rfind("[ 0 ] Used : yes : CRITICAL - src/loop", 0), 0u);
        EXPECT_EQ(lines.back().rfind("<<<<< OUT OF VOICES", 0), 0u);
    }
    // A refused play still returns a handle, already stopped, so callers may use it without a null
    // check.
    EXPECT_TRUE(refused->IsStopped());
    EXPECT_EQ(LiveBuffers(), buffers); // the refused play's buffer went with it

    // One LOW voice: any request now takes it.
    held[5]->StopSoundInstant();
    // Voice 5 is the only free one, so the LOW loop must land there. The table is then full again,
    // with exactly one voice that can be taken.
    SourceHandle low = Sounds_c::Instance().PlayLoopingSound(B(13), tone, 0.0f, 1.0f);
    EXPECT_EQ(Sounds_c::Instance().GetVoices()[5].m_priority, Engine::AD::Bus_c::PRIORITY::LOW);
    SourceHandle critical = Sounds_c::Instance().PlaySound(B(15), tone, 0.0f, 1.0f);
    EXPECT_TRUE(low->IsStopped());
    EXPECT_FALSE(critical->IsStopped());
    // Comparing library sources proves that the critical sound got the LOW sound's voice and not
    // some other one.
    EXPECT_EQ(critical->GetALSource(), Sounds_c::Instance().GetVoices()[5].m_alSource);
}

TEST(AudioSources, ALowOneShotIsStolenBeforeALowLoop)
{
    AudioTest::Rig& rig = AudioTest::Rig::Get();
    std::string const tone = rig.Tone("src/steal", 2.0, 500.0, -30.0);
    std::vector<SourceHandle> held;
    for (int i = 0; i < 32; ++i)
    {
        // Voice 3 gets a LOW loop and voice 7 a LOW one-shot, while the other thirty carry
        // critical loops. The loop has the lower index, so a search that took the first LOW voice
        // would pick the wrong one.
        if (i == 3)
        {
            held.push_back(Sounds_c::Instance().PlayLoopingSound(B(13), tone, 0.0f, 1.0f));
        }
        else if (i == 7)
        {
            held.push_back(Sounds_c::Instance().PlaySound(B(3), tone, 0.0f, 1.0f));
        }
        else
        {
            held.push_back(Sounds_c::Instance().PlayLoopingSound(B(11), tone, 0.0f, 1.0f));
        }
    }
    SourceHandle next = Sounds_c::Instance().PlaySound(B(12), "src/steal", 0.0f, 1.0f);
    EXPECT_TRUE(held[7]->IsStopped());
    EXPECT_FALSE(held[3]->IsStopped());
    // The stolen voice must now carry the priority of its new owner's bus, 12, since later steals
    // are decided by it.
    EXPECT_EQ(Sounds_c::Instance().GetVoices()[7].m_priority, Engine::AD::Bus_c::PRIORITY::NORMAL);
}

TEST(AudioSources, FadesEndSilentAfterNineAndAfter142Frames)
{
    AudioTest::Rig& rig = AudioTest::Rig::Get();
    std::string const tone = rig.Tone("src/fade", 5.0, 1000.0, -6.0);
    struct Case_s
    {
        bool slow;
        long frames;
    };
    // At 60 frames a second the fast fade takes 9/60 = 0.15 s and the slow one 142/60, about 2.4
    // s.
    for (Case_s const c : {Case_s{false, 9}, Case_s{true, 142}})
    {
        SourceHandle source = Sounds_c::Instance().PlayLoopingSound(B(15), tone, 0.0f, 1.0f);
        rig.Frames(3);
        source->StopSound(c.slow);
        long stoppedAt = -1;
        // The limit of 400 frames ends the loop if the sound never stops. stoppedAt then stays -1
        // and the comparison fails instead of the test hanging.
        for (long f = 1; f <= 400 && stoppedAt < 0; ++f)
        {
            rig.Frames(1);
            if (source->IsStopped())
            {
                stoppedAt = f;
            }
        }
        EXPECT_EQ(stoppedAt, c.frames) << (c.slow ? "slow" : "fast");
        rig.ClearSamples();
        rig.Frames(2);
        EXPECT_LT(rig.RmsdB(0, 2), -150.0);
        // The handle is still held here, yet the sound must already be off the manager's list and
        // its voice free again.
        EXPECT_EQ(Sounds_c::Instance().GetListedCount(), 0u);
        EXPECT_EQ(FreeVoices(), 32);
    }
}

TEST(AudioSources, DroppedLoopFadesFastWhileADroppedOneShotPlaysToItsEnd)
{
    AudioTest::Rig& rig = AudioTest::Rig::Get();
    std::string const loop = rig.Tone("src/dropLoop", 1.0, 1000.0, -12.0);
    std::string const once = rig.Tone("src/dropOnce", 0.5, 2000.0, -12.0);
    SourceHandle l = Sounds_c::Instance().PlayLoopingSound(B(15), loop, 0.0f, 1.0f);
    SourceHandle o = Sounds_c::Instance().PlaySound(B(15), once, 0.0f, 1.0f);
    rig.Frames(2);
    // Giving up the last handle is the whole trigger: the loop is not told to stop, and the
    // manager has to find out by itself.
    l.reset();
    o.reset();
    rig.ClearSamples();
    rig.Frames(20);
    // Six frames hold whole cycles of both tones, so the one-shot hardly leaks into the loop's level.
    EXPECT_LT(rig.ToneLeveldB(12, 6, 1000.0), -60.0);
    EXPECT_NEAR(rig.ToneLeveldB(12, 6, 2000.0), -12.0, 0.5);
    // The 0.5 s one-shot lasts 30 frames and has played 2 + 20 of them, so it is the one sound
    // still listed. Twenty more frames take it past its end.
    EXPECT_EQ(Sounds_c::Instance().GetListedCount(), 1u);
    rig.Frames(20);
    EXPECT_EQ(Sounds_c::Instance().GetListedCount(), 0u);
}

TEST(AudioSources, PlayedFractionStartAndPitchOfAnUnattachedSound)
{
    AudioTest::Rig& rig = AudioTest::Rig::Get();
    std::string const tone = rig.Tone("src/two", 2.0, 500.0, -6.0);
    SourceHandle source = Sounds_c::Instance().PlaySound(B(15), tone, 0.0f, 2.0f);
    EXPECT_NEAR(source->GetLength(), 2.0f, 1e-3f);
    rig.Frames(30); // 0.5 s at pitch 2 plays 1 s of the file
    // Half a second at pitch 2 uses up 1 s of the 2 s file, so the fraction counts the file's time
    // and not the time that passed.
    EXPECT_NEAR(source->GetPlayedT(), 0.5f, 0.02f);
    EXPECT_EQ(rig.OnsetFrame(-40.0), 0);
    // Pitch 2 doubles the frequency as well as the speed, so the 500 Hz tone is heard at 1000 Hz.
    EXPECT_NEAR(rig.PitchHz(1, 28), 1000.0, 5.0);
    source->SetPitch(1.0f);
    rig.ClearSamples();
    rig.Frames(10);
    EXPECT_NEAR(rig.PitchHz(1, 9), 500.0, 5.0);
    // At pitch 1 these 70 frames add about 1.17 s to the 1 s already played, which is past the
    // file's 2 s.
    rig.Frames(60);
    EXPECT_TRUE(source->IsStopped());
    // A finished sound has no voice left to ask for its position, so the fraction must read
    // exactly 1 and not fall back to 0.
    EXPECT_EQ(source->GetPlayedT(), 1.0f);
}

TEST(AudioSources, EndedOneShotHeldByAHandleGivesBackItsVoiceAndBuffer)
{
    AudioTest::Rig& rig = AudioTest::Rig::Get();
    std::string const tone = rig.Tone("src/short", 0.05, 500.0, -6.0);
    int const buffers = LiveBuffers();
    SourceHandle source = Sounds_c::Instance().PlaySound(B(14), tone, 0.0f, 1.0f);
    EXPECT_EQ(FreeVoices(), 31);
    // The tone lasts three frames, so eight leave time for the manager to notice the end and give
    // the voice back.
    rig.Frames(8);
    EXPECT_TRUE(source->IsStopped());
    // The handle stays usable after the end, but its library ids are 0, so they can't reach a
    // voice that may already belong to another sound.
    EXPECT_EQ(source->GetALSource(), 0u);
    EXPECT_EQ(source->GetALBuffer(), 0u);
    EXPECT_EQ(FreeVoices(), 32);
    // The file's buffer stays decoded for the next play, and is the only one made.
    EXPECT_EQ(LiveBuffers(), buffers + 1);
}

TEST(AudioSources, ASourceItsHolderPausedStaysPausedWhenItsBusResumes)
{
    AudioTest::Rig& rig = AudioTest::Rig::Get();
    std::string const mine = rig.Tone("src/self", 3.0, 1000.0, -12.0);
    std::string const other = rig.Tone("src/other", 3.0, 2500.0, -12.0);
    SourceHandle self = Sounds_c::Instance().PlayLoopingSound(B(9), mine, 0.0f, 1.0f);
    SourceHandle plain = Sounds_c::Instance().PlayLoopingSound(B(9), other, 0.0f, 1.0f);
    rig.Frames(3);
    // The holder's pause and the bus's pause overlap from here on. They have to be kept apart, or
    // the resume of bus 1 would also restart this sound.
    self->Pause(true);
    Engine::AD::MasterMixer_c::Instance().GetBus(1)->RaisePauseCount();
    rig.Frames(5);
    Engine::AD::MasterMixer_c::Instance().GetBus(1)->LowerPauseCount();
    rig.ClearSamples();
    rig.Frames(10);
    EXPECT_LT(rig.ToneLeveldB(2, 8, 1000.0), -60.0);
    // The second sound shows that the bus really resumed. Its level is the file's -12 dB plus -1
    // from bus 9.
    EXPECT_NEAR(rig.ToneLeveldB(2, 8, 2500.0), -13.0, 0.5);
    self->Pause(false);
    self->Pause(false); // unmatched: no restart
    rig.ClearSamples();
    rig.Frames(10);
    EXPECT_NEAR(rig.ToneLeveldB(2, 8, 1000.0), -13.0, 0.5);
}

TEST(AudioSources, ASoundOnADestroyedEntityStaysAtItsLastPosition)
{
    AudioTest::Rig& rig = AudioTest::Rig::Get();
    std::string const tone = rig.Tone("src/entity", 2.0, 500.0, -12.0);
    auto* entity = new Engine::Entity::Entity_c("bird", "Bird");
    entity->SnapPosition(b2Vec2(100.0f, 50.0f));
    SourceHandle source = Sounds_c::Instance().PlayLoopingSoundOnEntity(B(11), tone, 0.0f, 1.0f, *entity);
    EXPECT_EQ(source->GetAttachedEntity(), entity);
    entity->SnapPosition(b2Vec2(3200.0f, 0.0f));
    // Moving the entity does not move the sound by itself. The tick copies the new position over,
    // so the checks need this frame first.
    rig.Frames(1);
    EXPECT_EQ(source->GetPosition(), b2Vec2(3200.0f, 0.0f));
    EXPECT_NEAR(source->GetDistanceAttenuationdB(), -8.955f, 1e-3f);
    delete entity;
    // The link is cleared by the deletion itself, before any tick, so the next update has no
    // dangling pointer to follow.
    EXPECT_EQ(source->GetAttachedEntity(), nullptr);
    rig.Frames(2);
    // The sound keeps the last position it took from the entity. It does not jump to the origin,
    // and it goes on looping.
    EXPECT_EQ(source->GetPosition(), b2Vec2(3200.0f, 0.0f));
    EXPECT_FALSE(source->IsStopped());
}

// What the library source of a voice holds: each setting the source or its last owner gave it.
struct LibraryState
{
    // The settings start at -1, which is no valid answer for them, so a query that writes nothing
    // can't pass for a real value.
    ALint buffer = -1;
    ALint looping = -1;
    ALint relative = -1;
    float pitch = -1.0f;
    float gain = -1.0f;
    float position[3] = {0.0f, 0.0f, 0.0f};
};

// The values come from the library itself and not from the source's own record, which is what lets
// the test find a skipped update. The source must still have its voice, since a stopped one gives
// id 0.
LibraryState StateOf(Engine::AD::Source_c const& source)
{
    LibraryState s;
    ALuint const id = source.GetALSource();
    alGetSourcei(id, AL_BUFFER, &s.buffer);
    alGetSourcei(id, AL_LOOPING, &s.looping);
    alGetSourcei(id, AL_SOURCE_RELATIVE, &s.relative);
    alGetSourcef(id, AL_PITCH, &s.pitch);
    alGetSourcef(id, AL_GAIN, &s.gain);
    alGetSource3f(id, AL_POSITION, &s.position[0], &s.position[1], &s.position[2]);
    return s;
}

// The voices remember what they were told and skip what is unchanged: a voice that changes hands, and a
// sound whose level, pitch or place changes and changes back, still leave the library holding exactly
// what the sound needs.
TEST(AudioSources, TheLibraryHoldsWhatEachSoundNeedsThroughVoiceChangesAndChangesBack)
{
    AudioTest::Rig& rig = AudioTest::Rig::Get();
    std::string const loop = rig.Tone("src/state_loop", 2.0, 500.0, -12.0);
    std::string const once = rig.Tone("src/state_once", 10.0, 800.0, -12.0);
    Sounds_c& sounds = Sounds_c::Instance();
    // Each setting here differs from what the one-shot below needs: looping, placed in the world,
    // pitch 1.5 and -6 dB. A value left behind by this sound would therefore show.
    SourceHandle placed = sounds.PlayLoopingSound3D(B(15), loop, -6.0f, 1.5f, b2Vec2(400.0f, 30.0f));
    rig.Frames(3);
    LibraryState const first = StateOf(*placed);
    EXPECT_EQ(first.looping, AL_TRUE);
    EXPECT_EQ(first.relative, AL_FALSE);
    EXPECT_FLOAT_EQ(first.pitch, 1.5f);
    EXPECT_FLOAT_EQ(first.position[0], 400.0f);
    EXPECT_EQ(first.buffer, static_cast<ALint>(placed->GetALBuffer()));
    // The id is read before the stop, because a stopped source gives 0.
    unsigned const voice = placed->GetALSource();
    placed->StopSoundInstant();
    rig.Frames(1);

    // The freed voice goes to a plain one-shot: not looping, listener-relative, its own pitch and level.
    SourceHandle plain = sounds.PlaySound(B(15), once, 0.0f, 1.0f);
    // The checks that follow mean something only if the same voice has changed hands, so the test
    // ends here if another one was given out.
    ASSERT_EQ(plain->GetALSource(), voice);
    rig.Frames(2);
    LibraryState const second = StateOf(*plain);
    EXPECT_EQ(second.looping, AL_FALSE);
    EXPECT_EQ(second.relative, AL_TRUE);
    EXPECT_FLOAT_EQ(second.pitch, 1.0f);
    EXPECT_NE(second.buffer, first.buffer);
    EXPECT_EQ(second.buffer, static_cast<ALint>(plain->GetALBuffer()));
    // The library's gain is linear, so the level in dB is converted before the two are compared.
    EXPECT_FLOAT_EQ(second.gain, Engine::AD::Core_c::dBToLin(plain->GetVolumedB()));

    // Changes reach the library, and so do changes back to a value it held before.
    struct Step
    {
        char const* what;
        float volumedB;
        float pitch;
        b2Vec2 position;
    } const steps[] = {
        {"quieter, higher, moved", -20.0f, 2.0f, b2Vec2(50.0f, 60.0f)},
        {"back again", 0.0f, 1.0f, b2Vec2(0.0f, 0.0f)},
        {"moved only", 0.0f, 1.0f, b2Vec2(50.0f, 60.0f)},
    };
    // The first step changes everything, the second goes back to the starting values and the third
    // returns only the position to that of the first. A voice that compared with an outdated value
    // would skip one of these changes.
    for (Step const& step : steps)
    {
        plain->SetVolumedB(step.volumedB);
        plain->SetPitch(step.pitch);
        plain->SetPosition(step.position);
        // The three rounds use up about 2.7 s of the 10 s file, the first one at double speed, so
        // the sound keeps its voice throughout.
        rig.Frames(40); // the level's spring settles
        LibraryState const now = StateOf(*plain);
        EXPECT_FLOAT_EQ(now.pitch, step.pitch) << step.what;
        EXPECT_FLOAT_EQ(now.gain, Engine::AD::Core_c::dBToLin(plain->GetVolumedB())) << step.what;
        // GetVolumedB includes the loss over distance, so the expected level is the requested one
        // plus the attenuation at the new position. Bus 15 adds nothing.
        EXPECT_NEAR(plain->GetVolumedB(), step.volumedB + plain->GetDistanceAttenuationdB(), 0.05f)
            << step.what;
        EXPECT_FLOAT_EQ(now.position[0], step.position.x) << step.what;
        EXPECT_FLOAT_EQ(now.position[1], step.position.y) << step.what;
    }
}
} // namespace
