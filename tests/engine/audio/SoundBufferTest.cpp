// Voice-limit groups: what gives way when a group is full, pruning, and a clean exit with a static
// group that still holds a playing sound (the voice manager and the mixer outlive it).
#include <gtest/gtest.h>

#include "engine/audio/SoundBuffer.h"
#include "engine/audio/Sounds.h"
#include "tests/engine/audio/AudioRig.h"

namespace
{
using Engine::AD::BUS;
using Engine::AD::SoundBuffer_c;
using Engine::AD::Sounds_c;
using Engine::AD::SourceHandle;

BUS::Enum const kBus = static_cast<BUS::Enum>(13);

// Destroyed at exit after the voice manager's last tick, with a sound still filed.
SoundBuffer_c s_staticGroup(2, true, false);

// The filing protocol of every caller.
SourceHandle FileRelative(SoundBuffer_c& group, std::string const& name)
{
    // Room is asked for before the play, so a refused sound never takes a voice or a place in the
    // manager's list. Callers must expect a null handle.
    if (!group.MakeRoom())
    {
        return nullptr;
    }
    SourceHandle source = Sounds_c::Instance().PlaySound(kBus, name, 0.0f, 1.0f);
    group.File(source);
    return source;
}

SourceHandle FileAt(SoundBuffer_c& group, std::string const& name, float x)
{
    // The answer is ignored, so this helper suits only groups that have a rule for making room,
    // like the kill-furthest groups it is used with.
    group.MakeRoom();
    SourceHandle source = Sounds_c::Instance().PlaySound3D(kBus, name, 0.0f, 1.0f, b2Vec2(x, 0.0f));
    group.File(source);
    return source;
}

TEST(AudioSoundBuffer, KillOldestStopsTheFirstAtOnce)
{
    AudioTest::Rig& rig = AudioTest::Rig::Get();
    std::string const tone = rig.Tone("group/a", 2.0, 500.0, -20.0);
    // The limit is 3. The first flag stops the oldest sound when the group is full, the second the
    // furthest one.
    SoundBuffer_c group(3, true, false);
    SourceHandle a = FileRelative(group, tone);
    SourceHandle b = FileRelative(group, tone);
    SourceHandle c = FileRelative(group, tone);
    SourceHandle d = FileRelative(group, tone);
    EXPECT_TRUE(a->IsStopped());
    EXPECT_FALSE(a->IsStopping()); // no fade
    // The fourth filing drops a from the front and adds d at the end, so the list is b, c, d,
    // still in filing order.
    ASSERT_EQ(group.GetSources().size(), 3u);
    EXPECT_EQ(group.GetSources()[0], b);
    EXPECT_EQ(group.GetSources()[2], d);
    EXPECT_EQ(group.GetCount(), 3u);
}

TEST(AudioSoundBuffer, KillFurthestStopsTheMostAttenuatedPositionedSoundElseTheOldest)
{
    AudioTest::Rig& rig = AudioTest::Rig::Get();
    std::string const tone = rig.Tone("group/b", 2.0, 500.0, -20.0);
    SoundBuffer_c group(3, false, true);
    SourceHandle near = FileAt(group, tone, 2560.0f); // -6 dB
    SourceHandle far = FileAt(group, tone, 4700.0f);  // about -20 dB
    // This sound has no position, so it is passed over as long as the group holds a positioned
    // one.
    SourceHandle flat = FileRelative(group, tone);
    EXPECT_NEAR(far->GetDistanceAttenuationdB(), -19.8f, 0.1f);
    // The group is full with -6 dB, about -19.8 dB and the flat sound, so the second goes,
    // although the first was filed earlier.
    SourceHandle fourth = FileAt(group, tone, 0.0f);
    EXPECT_TRUE(far->IsStopped());
    EXPECT_FALSE(near->IsStopped());
    EXPECT_FALSE(flat->IsStopped());
    EXPECT_EQ(group.GetCount(), 3u);

    // With no positioned sound to compare, the same rule falls back to filing order, and the first
    // of the four stops.
    SoundBuffer_c relative(3, false, true);
    SourceHandle r1 = FileRelative(relative, tone);
    FileRelative(relative, tone);
    FileRelative(relative, tone);
    FileRelative(relative, tone);
    EXPECT_TRUE(r1->IsStopped());
}

TEST(AudioSoundBuffer, AGroupWithNoRuleRefusesUntilATickPrunesAStoppedSound)
{
    AudioTest::Rig& rig = AudioTest::Rig::Get();
    std::string const tone = rig.Tone("group/c", 2.0, 500.0, -20.0);
    SoundBuffer_c group(3, false, false);
    SourceHandle a = FileRelative(group, tone);
    FileRelative(group, tone);
    FileRelative(group, tone);
    std::size_t const listed = Sounds_c::Instance().GetListedCount();
    EXPECT_EQ(FileRelative(group, tone), nullptr);
    EXPECT_EQ(Sounds_c::Instance().GetListedCount(), listed); // never played
    a->StopSoundInstant();
    // A stopped sound still takes up its place, because MakeRoom does not prune. The place is free
    // only after the tick below.
    EXPECT_EQ(FileRelative(group, tone), nullptr); // not pruned yet
    rig.Frames(1);
    EXPECT_NE(FileRelative(group, tone), nullptr);
}

TEST(AudioSoundBuffer, FailedPlaysAndEmptyHandlesAreDroppedAtTheNextTick)
{
    AudioTest::Rig& rig = AudioTest::Rig::Get();
    SoundBuffer_c group(2, false, false);
    // A play of an unknown name returns a handle that is already stopped, not null, so it can be
    // filed like any other.
    SourceHandle failed = FileRelative(group, "group/missing");
    EXPECT_TRUE(failed->IsStopped());
    group.File(nullptr);
    // The failed play and the null handle both count towards the limit of 2 until the tick removes
    // them.
    EXPECT_EQ(group.GetCount(), 2u);
    rig.Frames(1);
    EXPECT_EQ(group.GetCount(), 0u);
    EXPECT_TRUE(group.GetSources().empty());
}

TEST(AudioSoundBuffer, StopAndFlushAllFadesEverythingFastAndEmptiesTheGroups)
{
    AudioTest::Rig& rig = AudioTest::Rig::Get();
    std::string const tone = rig.Tone("group/d", 2.0, 500.0, -20.0);
    SoundBuffer_c group(3, true, false);
    SourceHandle a = FileRelative(group, tone);
    FileRelative(s_staticGroup, tone);
    // This is a static call that reaches every group, so both the local one and the file's static
    // one must come out empty.
    SoundBuffer_c::StopAndFlushAll();
    EXPECT_TRUE(a->IsStopping());
    EXPECT_EQ(group.GetCount(), 0u);
    EXPECT_EQ(s_staticGroup.GetCount(), 0u);
    // The groups let go of their sounds at once, but the sounds themselves still fade. Ten frames
    // are enough for the fast fade, which SourcesTest.cpp measures at nine.
    rig.Frames(10);
    EXPECT_TRUE(a->IsStopped());
    // One sound stays filed in the static group until exit.
    FileRelative(s_staticGroup, tone);
    // The 2 s tone has barely begun, so this tick must not prune it and the group still holds it
    // when the program exits.
    rig.Frames(1);
    EXPECT_EQ(s_staticGroup.GetCount(), 1u);
}
} // namespace
