// The sound bank: its counts against the table, the entries' settings and plays, shared slices, the
// volumes that follow SPEECH_DEFAULT_VOLUME, the generated files and the sealing at boot.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/Source.h"
#include "game/audio/SoundList.h"
#include "tests/game/audio/GameAudioFixture.h"

using Gravlin::AD::SoundList_c;

namespace
{
using BankTest = GameAudioTest::Fixture;

// Takes the last source that the walk visits, so it counts on ForEach going from the oldest to the
// newest. Gives null when there is none, and the pointer does not keep the source alive.
Engine::AD::Source_c* Newest()
{
    Engine::AD::Source_c* last = nullptr;
    Engine::AD::Source_c::ForEach([&last](Engine::AD::Source_c& s) { last = &s; });
    return last;
}

// Copies the names [firstName, firstName + count) out of the shared name table, in table order.
std::vector<std::string> Slice(SoundList_c::EntryInfo_s const& e)
{
    return std::vector<std::string>(SoundList_c::s_names + e.firstName,
                                    SoundList_c::s_names + e.firstName + e.count);
}

// Searches by the member's spelling. An unknown name fails the test but does not end it: the
// caller gets an empty entry, static so that the reference stays valid, and goes on.
SoundList_c::EntryInfo_s const& Info(char const* member)
{
    for (SoundList_c::EntryInfo_s const& e : SoundList_c::kEntries)
    {
        if (std::string(e.member) == member)
        {
            return e;
        }
    }
    static SoundList_c::EntryInfo_s const none{};
    ADD_FAILURE() << member << " not in the bank";
    return none;
}
} // namespace

// Compares the constants of the bank with what a walk over its entries finds. The figures depend
// on each other, so a new or removed entry usually changes several of them together.
TEST_F(BankTest, CountsOfTheTable)
{
    EXPECT_EQ(SoundList_c::kEntryCount, 253);
    EXPECT_EQ(SoundList_c::kInstantiationCount, 51);
    EXPECT_EQ(SoundList_c::kNameCount, 754);
    std::map<char, int> forms;
    std::set<int> slices;
    std::map<int, std::vector<std::string>> sharing;
    int fromDefault = 0;
    std::set<std::string> instantiations;
    for (SoundList_c::EntryInfo_s const& e : SoundList_c::kEntries)
    {
        ++forms[e.form];
        slices.insert(e.firstName);
        // Entries that begin at the same name are gathered under that index; the pairs further
        // down come from here.
        sharing[e.firstName].push_back(e.member);
        fromDefault += e.fromDefaultVolume ? 1 : 0;
        // Bus, shuffle, handle, variation and playback are joined into one key, so that the size
        // of the set is the number of different combinations in use. It has to agree with
        // kInstantiationCount.
        instantiations.insert(std::to_string(e.bus) + (e.shuffle ? "s" : "-") + (e.handle ? "h" : "-") +
                              std::to_string(e.variation) + std::to_string(e.playback));
        // The end may equal the name count, as it is one past the last name of the slice.
        EXPECT_LE(e.firstName + e.count, SoundList_c::kNameCount) << e.member;
    }
    // The three forms add up to the whole bank: 9 + 120 + 124 = 253.
    EXPECT_EQ(forms['A'], 9);
    EXPECT_EQ(forms['B'], 120);
    EXPECT_EQ(forms['C'], 124);
    // 253 entries less the 11 that share the slice of a partner.
    EXPECT_EQ(slices.size(), 242u);
    EXPECT_EQ(instantiations.size(), 51u);
    EXPECT_EQ(fromDefault, 87);

    // Sets of sets, so that neither the order of the entries in the bank nor the order within a
    // pair matters.
    std::set<std::set<std::string>> pairs;
    for (auto const& [first, members] : sharing)
    {
        if (members.size() > 1)
        {
            pairs.insert(std::set<std::string>(members.begin(), members.end()));
        }
    }
    std::set<std::set<std::string>> const expected = {
        {"SPEECH_RUZOV_FIND_BEXO", "SPEECH_RUZOV_FIND_BEXO_LOUD"},
        {"SFX_BI_PLANE_TURN", "SFX_BI_PLANE_TURN_FAT"},
        {"SFX_BI_PLANE_TITLE_SINGLE", "SFX_BI_PLANE_TITLE_SINGLE_LOUD"},
        {"SFX_UI_ON", "SFX_UI_BIG_ON"},
        {"SFX_UI_OFF", "SFX_UI_BIG_OFF"},
        {"SFX_ELECTRIC", "SFX_ELECTRIC_MOVING"},
        {"SFX_DOG_BARK", "SFX_DOG_BARK_FRONTEND"},
        {"SFX_DOG_BARK_SHORT", "SFX_DOG_BARK_SHORT_FRONTEND"},
        {"SFX_DOG_CRY", "SFX_DOG_CRY_FRONTEND"},
        {"SFX_DOG_PANT", "SFX_DOG_PANT_FRONTEND"},
        {"SFX_ATOMIC_BLAST", "SFX_MISSILE_BLAST"},
    };
    EXPECT_EQ(pairs, expected);
}

TEST_F(BankTest, NamesFollowTheFolderSchemeAndEveryOneHasItsFile)
{
    // A name used by several slices is counted once, and the totals per speaker below are totals
    // of distinct names.
    std::set<std::string> distinct(SoundList_c::s_names, SoundList_c::s_names + SoundList_c::kNameCount);
    for (std::string const& name : distinct)
    {
        // rfind with position 0 can match at the start of the name and nowhere else, which makes
        // it a test for the prefix.
        bool const scheme =
            name.rfind("Gravlin/Audio/Speech/", 0) == 0 || name.rfind("Gravlin/Audio/Sfx/", 0) == 0 ||
            name.rfind("Gravlin/Audio/Ambience/", 0) == 0 || name.rfind("Gravlin/Audio/Music/", 0) == 0;
        EXPECT_TRUE(scheme) << name;
        EXPECT_TRUE(
            std::filesystem::is_regular_file(std::string(GRAVLIN_TEST_PACK_DIR) + "/" + name + ".wav"))
            << name;
    }
    int ruzov = 0;
    int glimzers = 0;
    int bexo = 0;
    for (std::string const& name : distinct)
    {
        ruzov += name.rfind("Gravlin/Audio/Speech/Ruzov/", 0) == 0 ? 1 : 0;
        glimzers += name.rfind("Gravlin/Audio/Speech/Glimzers/", 0) == 0 ? 1 : 0;
        bexo += name.rfind("Gravlin/Audio/Speech/Bexo/", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(ruzov, 90);
    EXPECT_EQ(glimzers, 63);
    EXPECT_EQ(bexo, 239);
    // The names the controllers play outside the bank's entries are among them.
    for (char const* name :
         {"Gravlin/Audio/Music/Quog Marosk", "Gravlin/Audio/Music/tune intro",
          "Gravlin/Audio/Sfx/Bexo/Dive/dive 2 L", "Gravlin/Audio/Ambience/Wind/heavy gusts_22L"})
    {
        EXPECT_EQ(distinct.count(name), 1u) << name;
    }
    EXPECT_EQ(Slice(Info("SPEECH_RUZOV_FRONTEND")).front(), "Gravlin/Audio/Speech/Ruzov/Intruder/ruzov 13");
    EXPECT_EQ(Slice(Info("SPEECH_RUZOV_FRONTEND")).back(), "Gravlin/Audio/Speech/Ruzov/Intruder/ruzov 34");
    // The names are equal but stand in the table twice, which is why this pair is missing from the
    // shared ones in CountsOfTheTable.
    EXPECT_EQ(Slice(Info("SFX_SECRET_PLAN_FLIP")), Slice(Info("SFX_BEXO_LOOPED_FLIP")));
    EXPECT_NE(Info("SFX_SECRET_PLAN_FLIP").firstName, Info("SFX_BEXO_LOOPED_FLIP").firstName)
        << "its own slice";
}

TEST_F(BankTest, EntriesPlayWithTheirSettings)
{
    // SFX_HELI_MINE: pitch 1 + 1.8 on every play; SFX_SECRET_PLAN_FLIP: 1 - 0.65.
    for (int i = 0; i < 3; ++i)
    {
        // A new handle for each play, so the pitch is read from the voice just started; three
        // rounds show that the offset does not build up from play to play.
        Engine::AD::SourceHandle handle;
        SoundList_c::SFX_HELI_MINE.Play(-96.0f, handle);
        ASSERT_TRUE(handle);
        EXPECT_NEAR(handle->GetPitch(), 2.8f, 1e-5f);
        handle->StopSoundInstant();
    }
    Engine::AD::SourceHandle flip;
    SoundList_c::SFX_SECRET_PLAN_FLIP.Play(-96.0f, flip);
    ASSERT_TRUE(flip);
    EXPECT_NEAR(flip->GetPitch(), 0.35f, 1e-5f);
    flip->StopSoundInstant();

    // SFX_ROPE_SNAP's range is given 0.1 to -0.1: the draws cover -0.1..0.1.
    float low = 10.0f;
    float high = -10.0f;
    for (int i = 0; i < 200; ++i)
    {
        SoundList_c::SFX_ROPE_SNAP.Play();
        float const p = Newest()->GetPitch();
        // Each voice is stopped at once so that 200 plays do not pile up.
        Newest()->StopSoundInstant();
        low = std::min(low, p);
        high = std::max(high, p);
    }
    EXPECT_GE(low, 0.9f - 1e-5f);
    EXPECT_LE(high, 1.1f + 1e-5f);
    // Shows that the draws really spread. If they are even over 0.9 to 1.1, a quarter of them fall
    // below 0.95 and a quarter above 1.05, so 200 plays are plenty for both.
    EXPECT_LT(low, 0.95f);
    EXPECT_GT(high, 1.05f);

    // Fixed volumes: SPEECH_BEXO_DAMAGE is the number -2, SPEECH_BEXO_ANTICIPATE follows the default.
    EXPECT_FALSE(Info("SPEECH_BEXO_DAMAGE").fromDefaultVolume);
    EXPECT_FLOAT_EQ(SoundList_c::SPEECH_BEXO_DAMAGE.m_volume, -2.0f);
    EXPECT_TRUE(Info("SPEECH_BEXO_ANTICIPATE").fromDefaultVolume);
    EXPECT_FLOAT_EQ(SoundList_c::SPEECH_BEXO_ANTICIPATE.m_volume, SoundList_c::SPEECH_DEFAULT_VOLUME);
    // Volumes that follow the default are checked as offsets from it, so the default can be
    // changed without touching these lines.
    EXPECT_FLOAT_EQ(SoundList_c::SPEECH_RUZOV_FRONTEND.m_volume, SoundList_c::SPEECH_DEFAULT_VOLUME - 2.0f);
    EXPECT_FLOAT_EQ(SoundList_c::SPEECH_RUZOV_ARRIVES.m_volume, SoundList_c::SPEECH_DEFAULT_VOLUME + 3.0f);
    EXPECT_FLOAT_EQ(SoundList_c::SFX_GUN_B_LOOP.m_volume, SoundList_c::SPEECH_DEFAULT_VOLUME);
    EXPECT_TRUE(SoundList_c::SFX_GUN_B_LOOP.m_fixedPitch);
    EXPECT_FLOAT_EQ(SoundList_c::SFX_COLLECTABLES_COIN.m_volumeMin, -2.0f);
    EXPECT_FLOAT_EQ(SoundList_c::SFX_COLLECTABLES_COIN.m_pitchMax, 0.01f);
    EXPECT_FLOAT_EQ(SoundList_c::SFX_PARACHUTE_STRAIN.m_volumeMin, -3.0f);
}

// Two entries built from one slice must not share a shuffle state: playing one may reorder its own
// list and nothing else.
TEST_F(BankTest, SharedSlicesShuffleApart)
{
    auto& a = SoundList_c::SPEECH_RUZOV_FIND_BEXO;
    auto& b = SoundList_c::SPEECH_RUZOV_FIND_BEXO_LOUD;
    // Compared as sets, because plays in earlier tests may have left the two lists in different
    // orders.
    EXPECT_EQ(std::set<std::string>(a.m_names.begin(), a.m_names.end()),
              std::set<std::string>(b.m_names.begin(), b.m_names.end()));
    EXPECT_NE(&a.m_names, &b.m_names) << "each keeps its own copy";
    // A copy, not a reference, since the later comparison needs the order from before the plays.
    std::vector<std::string> const before = b.m_names;
    for (int i = 0; i < 9; ++i)
    {
        a.Play();
    }
    EXPECT_EQ(b.m_names, before) << "shuffling one leaves the other's bag alone";
    EXPECT_FLOAT_EQ(b.m_volume, 0.0f);
}

// Instance() seals the bank: the wave cache is disabled and the list of files to load in advance
// is emptied. Entries must go on playing after that, as the second play shows.
TEST_F(BankTest, PlaysBeforeAndAfterTheSeal)
{
    SoundList_c::SFX_UI_BUTTON.Play();
    Engine::AD::Source_c* before = Newest();
    ASSERT_NE(before, nullptr);
    SoundList_c::Instance();
    EXPECT_TRUE(Engine::AD::WaveCache_c::Instance().IsDisabled());
    EXPECT_TRUE(Engine::AD::WaveCache_c::Instance().GetPreCacheList().empty());
    SoundList_c::SFX_UI_BUTTON.Play();
    ASSERT_NE(Newest(), nullptr);
    // A different source shows that the second play made a voice of its own; otherwise Newest
    // would still return the first one.
    EXPECT_NE(Newest(), before);
    m_rig->Frames(3);
    // Measures the rendered frames, since a source can exist without anything being heard.
    EXPECT_GT(m_rig->RmsdB(0, 3), -60.0) << "the bank's button file sounds";
}
