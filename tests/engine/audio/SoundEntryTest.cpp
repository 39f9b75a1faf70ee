// Sound entries: the shuffle bag, volumes and pitches with their draws (the generator seeded), delayed
// plays, chances, and the dispatch of each policy to the voice manager; one entry heard on rendered
// samples.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/SoundEntry.h"
#include "engine/scene/Entity.h"
#include "tests/engine/audio/AudioRig.h"

namespace
{
using Engine::AD::BUS;
using Engine::AD::PLAYBACK;
using Engine::AD::Source_c;
using Engine::AD::SourceHandle;
using Engine::AD::VARIATION;
constexpr BUS::Enum kBus = static_cast<BUS::Enum>(15);

// The bus is fixed for the whole file, so each test names only the policies: shuffle, handle,
// variation and playback.
template <bool Shuffle, bool Handle, VARIATION::Enum V, PLAYBACK::Enum P>
using Entry = Engine::AD::SoundEntry_c<kBus, Shuffle, Handle, V, P>;

// The newest live source: the one the last play started.
Source_c* Last()
{
    // Each visited source overwrites the one before, so the result depends on ForEach going from
    // oldest to newest. It is null when no source is live, and the tests use it without a check,
    // so a play must come first.
    Source_c* last = nullptr;
    Source_c::ForEach([&last](Source_c& s) { last = &s; });
    return last;
}

std::vector<std::string> Tones(AudioTest::Rig& rig, char const* prefix, int n)
{
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i)
    {
        // The tones last 2 s, so a sound is still live when Last looks for it right after a play.
        names.push_back(
            rig.Tone(std::string("entry/") + prefix + std::to_string(i), 2.0, 500.0 + 250.0 * i, -12.0));
    }
    return names;
}

// The pointers borrow the strings' memory. The names must outlive both this vector and the entries
// built on it, and must not be changed in the meantime.
std::vector<char const*> Pointers(std::vector<std::string> const& names)
{
    std::vector<char const*> out;
    for (std::string const& n : names)
    {
        out.push_back(n.c_str());
    }
    return out;
}

TEST(AudioSoundEntry, ShuffleBagOrders)
{
    AudioTest::Rig& rig = AudioTest::Rig::Get();
    std::vector<std::string> const names = Tones(rig, "bag", 5);
    std::vector<char const*> ptrs = Pointers(names);

    // One name: always it, and no draw for the choice.
    srand48(7);
    // This reads the first number that follows seed 7. The generator is then seeded again, so if
    // the play drew even once, the lrand48 after it would give the second number and the
    // comparison would fail. FIXED also keeps volume and pitch from drawing.
    long const expected = (srand48(7), lrand48());
    srand48(7);
    Entry<true, false, VARIATION::FIXED, PLAYBACK::ONCE> one(ptrs.data(), 1, -3.0f);
    one.Play();
    EXPECT_EQ(Last()->GetName(), names[0]);
    EXPECT_EQ(lrand48(), expected);

    // Two names: A, B, A, B... whatever the draws.
    for (long seed : {1L, 2L, 3L, 99L})
    {
        srand48(seed);
        Entry<true, false, VARIATION::FIXED, PLAYBACK::ONCE> two(ptrs.data(), 2, -3.0f);
        for (int i = 0; i < 8; ++i)
        {
            two.Play();
            // Even plays give the first name and odd plays the second, for each seed. A new entry
            // is built per seed, so every round starts with the first name.
            EXPECT_EQ(Last()->GetName(), names[static_cast<std::size_t>(i % 2)]) << seed << " play " << i;
        }
        rig.Reset();
    }

    // Three or more: never the same twice in a row, and never the last name first.
    for (long seed : {1L, 5L, 12L, 40L})
    {
        srand48(seed);
        Entry<true, false, VARIATION::FIXED, PLAYBACK::ONCE> bag(ptrs.data(), 5, -3.0f);
        // Starting with the last name lets the one check in the loop also prove that the first
        // play never picks that name.
        std::string previous = names[4];
        for (int i = 0; i < 60; ++i)
        {
            bag.Play();
            std::string const now = Last()->GetName();
            EXPECT_NE(now, previous) << seed << " play " << i;
            previous = now;
            if (i % 10 == 9)
            {
                // Sixty plays of 2 s tones would be more than the 32 voices can hold, so the rig
                // is reset after every tenth. The bag belongs to the entry and carries on across
                // the reset.
                rig.Reset();
            }
        }
    }

    // No shuffle: always the first.
    Entry<false, false, VARIATION::VARIED, PLAYBACK::ONCE> first(ptrs.data(), 5, -3.0f);
    for (int i = 0; i < 4; ++i)
    {
        first.Play();
        EXPECT_EQ(Last()->GetName(), names[0]);
    }
}

TEST(AudioSoundEntry, VolumesAndPitchesWithAndWithoutVariation)
{
    AudioTest::Rig& rig = AudioTest::Rig::Get();
    std::vector<std::string> const names = Tones(rig, "lvl", 1);
    std::vector<char const*> ptrs = Pointers(names);
    Entry<false, false, VARIATION::FIXED, PLAYBACK::ONCE> fixed(ptrs.data(), 1, -7.0f, 1.25f);
    fixed.Play();
    EXPECT_EQ(Last()->GetOwnVolumedB(), -7.0f);
    EXPECT_EQ(Last()->GetPitch(), 1.25f);
    // A level of -96 stands for the entry's own level, so -95.9 checks the nearest value above it
    // that must be taken literally.
    fixed.Play(-95.9f);
    EXPECT_EQ(Last()->GetOwnVolumedB(), -95.9f);
    fixed.Play(-96.0f, 1.5f);
    // With FIXED, the pitch passed to the play multiplies the entry's own: 1.5 * 1.25 = 1.875.
    EXPECT_FLOAT_EQ(Last()->GetPitch(), 1.5f * 1.25f);

    srand48(3);
    // The level -7 is followed by its offsets -4 and 1, then by the pitch offsets 0.1 and -0.1.
    // The drawn level therefore lies between -7 - 4 = -11 and -7 + 1 = -6 dB.
    Entry<false, false, VARIATION::VARIED, PLAYBACK::ONCE> varied(ptrs.data(), 1, -7.0f, -4.0f, 1.0f, 0.1f,
                                                                  -0.1f);
    for (int i = 0; i < 20; ++i)
    {
        varied.Play(-96.0f, 1.5f);
        EXPECT_GE(Last()->GetOwnVolumedB(), -11.0f);
        EXPECT_LE(Last()->GetOwnVolumedB(), -6.0f);
        // With VARIED the offset is added to the requested pitch, not multiplied with it, so 1.5
        // gives 1.4 to 1.6.
        EXPECT_GE(Last()->GetPitch(), 1.5f - 0.1f);
        EXPECT_LE(Last()->GetPitch(), 1.5f + 0.1f);
        // 0 dB is an ordinary requested level and not a sign for a default, so it must come
        // through exactly.
        varied.Play(0.0f);
        EXPECT_EQ(Last()->GetOwnVolumedB(), 0.0f); // a requested level gets no offset
        rig.Reset();
    }
}

TEST(AudioSoundEntry, DelayedPlaysFireWhenTheirTimeIsSpent)
{
    AudioTest::Rig& rig = AudioTest::Rig::Get();
    std::vector<std::string> const names = Tones(rig, "delay", 1);
    std::vector<char const*> ptrs = Pointers(names);
    Entry<false, true, VARIATION::VARIED, PLAYBACK::ONCE> entry(ptrs.data(), 1, -7.0f);
    std::size_t const before = Source_c::Size();
    EXPECT_TRUE(entry.PlayWithDelay(-3.0f, 0.0f));
    // Negative zero compares equal to zero, so it plays at once too and does not queue like a true
    // negative delay.
    EXPECT_TRUE(entry.PlayWithDelay(-3.0f, -0.0f));
    EXPECT_EQ(Source_c::Size(), before + 2); // both at once

    EXPECT_TRUE(entry.PlayWithDelay(-3.0f, 0.5f));
    EXPECT_TRUE(entry.PlayWithDelay(-96.0f, -1.0f));
    // A negative delay is queued rather than played at once, and the first Process finds its time
    // already spent. The 0.5 s play has 0.3 s left after this step.
    entry.Process(0.2f); // the negative one fires now, drawing the entry's level
    EXPECT_EQ(Source_c::Size(), before + 3);
    // No offsets were passed to this entry, so the default ones apply: -7 dB may become anything
    // from -9 to -6.
    EXPECT_GE(Last()->GetOwnVolumedB(), -9.0f);
    EXPECT_LE(Last()->GetOwnVolumedB(), -6.0f);
    entry.Process(0.2f);
    EXPECT_EQ(Source_c::Size(), before + 3);
    // The 0.5 s play goes from 0.3 to 0.1 s in the second step and runs out in this third one. The
    // requested -3 dB is used as it is, even on a VARIED entry.
    entry.Process(0.2f); // 0.6 s reach the 0.5 s delay
    EXPECT_EQ(Source_c::Size(), before + 4);
    EXPECT_EQ(Last()->GetOwnVolumedB(), -3.0f);

    // With a slot and no entity: fires into the slot.
    SourceHandle slot;
    // The slot is filled only when the delay runs out, after this call has returned, so it has to
    // stay alive until then.
    EXPECT_TRUE(entry.Play(-5.0f, 0.1f, slot));
    // This static call processes the entry's queue without naming the entry, unlike the direct
    // Process calls above.
    Engine::AD::SoundBase_c::ProcessDeferredSounds(0.2f);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->GetOwnVolumedB(), -5.0f);

    // On an entity: discarded once the entity is gone, handed to the slot while it lives.
    auto* dying = new Engine::Entity::Entity_c("a", "A");
    auto* living = new Engine::Entity::Entity_c("b", "B");
    SourceHandle dyingSlot;
    SourceHandle livingSlot;
    EXPECT_TRUE(entry.Play(-5.0f, 0.1f, dyingSlot, *dying));
    EXPECT_TRUE(entry.Play(-5.0f, 0.1f, livingSlot, *living));
    // The entity goes while its play is still waiting. The queued play must notice this and not
    // touch the dead entity when its time comes.
    delete dying;
    std::size_t const queued = Source_c::Size();
    entry.Process(0.2f);
    EXPECT_EQ(dyingSlot, nullptr);
    ASSERT_NE(livingSlot, nullptr);
    EXPECT_EQ(livingSlot->GetAttachedEntity(), living);
    // Only the living entity's play starts a source. The other one is dropped and leaves its slot
    // null.
    EXPECT_EQ(Source_c::Size(), queued + 1);
    delete living;
    // The dropped play must leave the queue as well, or it would be looked at again on each later
    // Process.
    EXPECT_TRUE(entry.m_delayedPlays.empty());
}

TEST(AudioSoundEntry, ChancesAndStop)
{
    AudioTest::Rig& rig = AudioTest::Rig::Get();
    std::vector<std::string> const names = Tones(rig, "chance", 1);
    std::vector<char const*> ptrs = Pointers(names);
    Entry<false, true, VARIATION::FIXED, PLAYBACK::ONCE> entry(ptrs.data(), 1, -7.0f);
    srand48(11);
    int always = 0;
    int never = 0;
    int nan = 0;
    for (int i = 0; i < 50; ++i)
    {
        always += entry.PlayWithChancePercentage(1.0f) ? 1 : 0;
        never += entry.PlayWithChancePercentage(0.0f, -3.0f) ? 1 : 0;
        // No ordered comparison with NaN is true, so this checks that such a chance counts as a
        // miss and not as a hit.
        nan += entry.PlayWithChancePercentage(std::nanf("")) ? 1 : 0;
        rig.Reset();
    }
    EXPECT_EQ(always, 50);
    EXPECT_EQ(never, 0);
    EXPECT_EQ(nan, 0);
    SourceHandle slot;
    srand48(4);
    // As in the shuffle test, this peeks at the first number after the seed, to prove below that
    // the refused call did not move the generator.
    long const next = (srand48(4), lrand48());
    srand48(4);
    // Even a chance of 1 returns false when a slot is passed.
    EXPECT_FALSE(entry.PlayWithChancePercentage(1.0f, -3.0f, slot)); // not offered, nothing drawn
    EXPECT_EQ(lrand48(), next);
    entry.Stop(); // its own source is empty: nothing happens
    EXPECT_EQ(entry.m_source, nullptr);
}

TEST(AudioSoundEntry, DispatchOfEachPolicyAndTarget)
{
    AudioTest::Rig& rig = AudioTest::Rig::Get();
    std::vector<std::string> const names = Tones(rig, "route", 1);
    std::vector<char const*> ptrs = Pointers(names);
    Engine::Entity::Entity_c entity("e", "E");
    entity.SnapPosition(b2Vec2(10.0f, 0.0f));
    Entry<false, false, VARIATION::FIXED, PLAYBACK::ONCE> onceNoHandle(ptrs.data(), 1, -7.0f);
    Entry<false, true, VARIATION::FIXED, PLAYBACK::ONCE> onceHandle(ptrs.data(), 1, -7.0f);
    Entry<false, false, VARIATION::FIXED, PLAYBACK::LOOP> loopNoHandle(ptrs.data(), 1, -7.0f);
    Entry<false, true, VARIATION::FIXED, PLAYBACK::LOOP> loopHandle(ptrs.data(), 1, -7.0f);
    // The two tables below are indexed by this order, so an entry added or moved here needs the
    // same change in both.
    Engine::AD::SoundBase_c* entries[4] = {&onceNoHandle, &onceHandle, &loopNoHandle, &loopHandle};
    struct Expect_s
    {
        bool slotFilled;
        bool looping;
        bool positionedOneShot;
    };
    // Per entry (in the order above): on an entity with a slot; at a point; with neither but a slot.
    Expect_s const onEntity[4] = {
        {true, false, false}, {true, false, false}, {true, true, false}, {true, true, false}};
    // Away from an entity, only the entries with a handle fill the slot, and looping depends on
    // that: the LOOP entry without a handle plays just once.
    Expect_s const plain[4] = {
        {false, false, false}, {true, false, false}, {false, false, false}, {true, true, false}};
    b2Vec2 const point(300.0f, 0.0f);
    for (int i = 0; i < 4; ++i)
    {
        SourceHandle slot;
        // On an entity the slot is filled by all four entries, even the two without a handle, and
        // both LOOP entries loop.
        entries[i]->Play(-3.0f, slot, entity);
        EXPECT_EQ(slot != nullptr, onEntity[i].slotFilled) << i;
        EXPECT_EQ(Last()->IsLooping(), onEntity[i].looping) << i;
        EXPECT_EQ(Last()->GetAttachedEntity(), &entity) << i;
        EXPECT_EQ(Last()->IsPositionedOneShot(), !onEntity[i].slotFilled) << i;

        SourceHandle untouched;
        // At a point the policies make no difference: all four entries, the LOOP ones too, give a
        // positioned one-shot.
        entries[i]->Play(-3.0f, point);
        EXPECT_EQ(untouched, nullptr) << i;
        EXPECT_TRUE(Last()->IsPositionedOneShot()) << i;
        EXPECT_FALSE(Last()->IsLooping()) << i;
        EXPECT_EQ(Last()->GetPosition(), point) << i;

        SourceHandle plainSlot;
        entries[i]->Play(-3.0f, plainSlot);
        EXPECT_EQ(plainSlot != nullptr, plain[i].slotFilled) << i;
        EXPECT_EQ(Last()->IsLooping(), plain[i].looping) << i;
        EXPECT_EQ(Last()->GetSoundType(), Source_c::SOUND_TYPE::RELATIVE) << i;
        rig.Reset();
    }
    // Without a slot where one would be filled: an unowned one-shot that does not loop.
    onceNoHandle.Play(-3.0f, nullptr, 0.0f, 1.0f, &entity, nullptr);
    EXPECT_TRUE(Last()->IsPositionedOneShot());
    loopHandle.Play();
    EXPECT_FALSE(Last()->IsLooping());
    // The manager fades a loop whose handles are gone, so a tick is run to show that this sound,
    // which nobody holds, is left to play.
    rig.Frames(1);
    EXPECT_FALSE(Last()->IsStopped()); // not faded as a dropped loop would be
    loopHandle.Play(-3.0f, nullptr, 0.0f, 1.0f, &entity, nullptr);
    EXPECT_FALSE(Last()->IsLooping());
    EXPECT_EQ(Last()->GetAttachedEntity(), &entity);

    // An entry with no names accepts and plays nothing.
    Entry<true, true, VARIATION::VARIED, PLAYBACK::ONCE> empty(ptrs.data(), 0, -7.0f);
    std::size_t const live = Source_c::Size();
    // True means that the call was accepted, not that a sound started, so callers can't take it as
    // proof of a live source.
    EXPECT_TRUE(empty.Play());
    EXPECT_EQ(Source_c::Size(), live);
}

TEST(AudioSoundEntry, TheChosenFileIsHeardAtItsLevel)
{
    AudioTest::Rig& rig = AudioTest::Rig::Get();
    // 600, 1200 and 1800 Hz: whole cycles in a window of 4 frames.
    std::vector<std::string> names;
    // Four frames are 4/60 s, so the tones fit 40, 80 and 120 cycles. Whole cycles keep one tone
    // from leaking into the level measured for another.
    for (int i = 0; i < 3; ++i)
    {
        names.push_back(rig.Tone("entry/heard" + std::to_string(i), 1.0, 600.0 * (i + 1), -6.0));
    }
    std::vector<char const*> ptrs = Pointers(names);
    srand48(21);
    Entry<true, true, VARIATION::FIXED, PLAYBACK::ONCE> entry(ptrs.data(), 3, -4.0f);
    for (int play = 0; play < 4; ++play)
    {
        SourceHandle slot;
        // -96 asks for the entry's own -4 dB. The file is at -6 and bus 15 adds nothing, so the
        // chosen tone is expected at -10.
        entry.Play(-96.0f, slot);
        rig.ClearSamples();
        rig.Frames(6);
        // When no name matches, find gives the end and the index becomes 3, which the assertion
        // below turns into a failure before the loop uses it.
        std::size_t const chosen =
            static_cast<std::size_t>(std::find(names.begin(), names.end(), slot->GetName()) - names.begin());
        ASSERT_LT(chosen, 3u);
        for (std::size_t i = 0; i < 3; ++i)
        {
            // The first two frames are left out, and the remaining four are the window the
            // frequencies were picked for.
            double const level = rig.ToneLeveldB(2, 4, 600.0 * static_cast<double>(i + 1));
            if (i == chosen)
            {
                EXPECT_NEAR(level, -6.0 - 4.0, 0.5) << play;
            }
            else
            {
                EXPECT_LT(level, -50.0) << play;
            }
        }
        // Letting go of the slot would let the 1 s one-shot play on to its end and spoil the next
        // round's levels, so it is stopped at once.
        slot->StopSoundInstant();
    }
}
} // namespace
