// Translator: look-ups with their visible fallbacks, loading language files, the test language.
#include "engine/core/Translator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/Singleton.h"
#include "platform/stage/FileUtils.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace
{
using Engine::Localisation::Translator;

// The one translator shared by the file-loading tests below. Its tables outlive each test, so
// those tests keep to their own key prefixes (Load., Bom., Missing.) to avoid seeing each other's
// entries.
Translator& Shared()
{
    return Engine::Templates::Singleton_c<Translator>::Instance();
}

TEST(Translator, StartsInEnglish)
{
    Translator translator;
    EXPECT_EQ(translator.GetCurrentLanguage(), "English");
    EXPECT_EQ(Translator::GetOSLanguage(), "en");
    translator.SetLanguage("Klingon"); // nothing checks that a table exists
    EXPECT_EQ(translator.GetCurrentLanguage(), "Klingon");
}

// The rule behind the table: a key found in the requested language gives its text. Otherwise a
// language other than English gives the English result behind "LOC:", and English itself gives
// "ERROR". A key missing from both therefore reads "LOC:ERROR".
TEST(Translator, LookUpFallbacks)
{
    Translator translator;
    EXPECT_EQ(translator.LookUp("Menu.Play", "English"), "ERROR"); // no English table at all
    // AddEntry writes to the current language, so this goes into English and the entry after
    // SetLanguage goes into German.
    translator.AddEntry("Menu.Play", "Play");
    translator.SetLanguage("German");
    translator.AddEntry("Menu.Quit", "Beenden");

    struct Case
    {
        char const* key;
        char const* language;
        char const* expected;
    };
    Case const cases[] = {
        {"Menu.Play", "English", "Play"},
        {"Menu.Play", "German", "LOC:Play"}, // German table without the key
        {"Menu.Quit", "German", "Beenden"},
        {"Menu.Quit", "English", "ERROR"},
        {"Menu.Play", "French", "LOC:Play"}, // never loaded
        {"No.Such.Key", "English", "ERROR"},
        {"No.Such.Key", "French", "LOC:ERROR"},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(translator.LookUp(c.key, c.language), c.expected) << c.key << " in " << c.language;
    }
    EXPECT_EQ(translator.LookUp("Menu.Quit"), "Beenden"); // the current language
    // Still 1 after the failed German look-up of Menu.Play: a miss does not add the key to the
    // table.
    EXPECT_EQ(translator.GetNumEntries("German"), 1);
}

TEST(Translator, AddEntryOverwritesAndCountCreatesTables)
{
    Translator translator;
    translator.AddEntry("K", "one");
    translator.AddEntry("K", "two");
    EXPECT_EQ(translator.LookUp("K"), "two");
    EXPECT_EQ(translator.GetNumEntries("English"), 1);
    EXPECT_EQ(translator.GetNumEntries("French"), 0);
    // Asking for the count above must not change the fallback: French with no entries still reads
    // the English text.
    EXPECT_EQ(translator.LookUp("K", "French"), "LOC:two");
}

// The text is reversed character by character, but a colour token (# and six hex digits) or a
// {...} token is copied forwards as one unit. In "abc#FF0000d" the d comes first, then #FF0000
// unchanged, then c, b, a.
TEST(Translator, GibberishReversesAroundTokens)
{
    Translator translator;
    struct Case
    {
        char const* english;
        char const* gibberish;
    };
    Case const cases[] = {
        {"abc#FF0000d", "d#FF0000cba"},
        {"x{PIE.SMALL}y", "y{PIE.SMALL}x"},
        {"#00FFFFHi", "iH#00FFFF"},
        {"#12", "21#"},   // too short for a colour token
        {"ab}c", "cab}"}, // '}' without '{': the token runs to the start of the text
        {"}", "}"},
        {"{a}{b}", "{b}{a}"},
        {"", ""},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        translator.AddEntry("G." + std::to_string(i), cases[i].english);
    }
    // Needs the entries above to be in place, and makes Gibberish the current language, so the
    // one-argument look-ups below read the new table.
    translator.CreateGibberish();
    EXPECT_EQ(translator.GetCurrentLanguage(), "Gibberish");
    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        EXPECT_EQ(translator.LookUp("G." + std::to_string(i)), cases[i].gibberish) << cases[i].english;
    }
    // Every source entry gets a counterpart, the empty text included.
    EXPECT_EQ(translator.GetNumEntries("Gibberish"), static_cast<int>(std::size(cases)));
}

// Points the asset root at a temporary directory for each test. TearDown puts the old root back
// while m_dir still exists, since members are destroyed only after it has run.
class TranslatorFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousRoot = Stage::FileUtils::Instance().GetAssetRoot();
        Stage::FileUtils::Instance().SetAssetRoot(m_dir.Path());
    }
    void TearDown() override
    {
        Stage::FileUtils::Instance().SetAssetRoot(m_previousRoot);
        // Loading a file changes the shared translator's current language, which would otherwise
        // carry over into the next test. The loaded entries stay.
        Shared().SetLanguage("English");
    }

    TestSupport::TempDir m_dir;
    std::string m_previousRoot;
};

TEST_F(TranslatorFiles, LoadsThreeLanguagesAndEndsInTheLast)
{
    // The format under test: a semicolon starts a comment, on its own line or after a value, and
    // the spaces around key and value are dropped, so "Jouer ; verb" loads as "Jouer".
    m_dir.Write("Localisation/English.txt",
                "; menu\nLoad.Play = Play\nLoad.Cafe = Caf\xC3\xA9\nLoad.Play = Play!\n");
    m_dir.Write("Localisation/German.txt", "Load.Cafe = Kaffee\n");
    m_dir.Write("Localisation/French.txt", "Load.Play = Jouer ; verb\n");
    Translator& t = Shared();
    EXPECT_TRUE(t.LoadLanguageFile("English", "/Localisation/English.txt"));
    EXPECT_TRUE(t.LoadLanguageFile("German", "/Localisation/German.txt"));
    EXPECT_TRUE(t.LoadLanguageFile("French", "/Localisation/French.txt"));
    EXPECT_EQ(t.GetCurrentLanguage(), "French");
    EXPECT_EQ(t.LookUp("Load.Play"), "Jouer");
    EXPECT_EQ(t.LookUp("Load.Play", "English"), "Play!"); // later lines overwrite
    EXPECT_EQ(t.LookUp("Load.Play", "German"), "LOC:Play!");
    EXPECT_EQ(t.LookUp("Load.Cafe", "English"), "Caf\xC3\xA9"); // UTF-8 bytes pass through
}

TEST_F(TranslatorFiles, ByteOrderMarkDoesNotEatTheFirstKey)
{
    // The literal is split because a hex escape takes as many hex digits as follow: joined up, the
    // B of "Bom" would become part of \xBF.
    m_dir.Write("Bom.txt", "\xEF\xBB\xBF"
                           "Bom.First = One\nBom.Second = Two\n");
    Translator& t = Shared();
    EXPECT_TRUE(t.LoadLanguageFile("English", "Bom.txt"));
    EXPECT_EQ(t.LookUp("Bom.First"), "One");
    EXPECT_EQ(t.LookUp("Bom.Second"), "Two");
}

TEST_F(TranslatorFiles, MissingFileFallsBackToEnglish)
{
    Translator& t = Shared();
    // Makes sure the entry lands in the English table, which the fallback reads, whatever language
    // was current before.
    t.SetLanguage("English");
    t.AddEntry("Missing.Title", "Title");
    TestSupport::LogCapture capture;
    EXPECT_FALSE(t.LoadLanguageFile("Spanish", "/Localisation/Spanish.txt"));
    // A failed load still switches the language, so look-ups then go through the English fallback.
    EXPECT_EQ(t.GetCurrentLanguage(), "Spanish");
    EXPECT_EQ(t.LookUp("Missing.Title"), "LOC:Title");
    EXPECT_LE(capture.Lines().size(), 1u);
}

TEST_F(TranslatorFiles, RandomBytesLoadWithoutHarm)
{
    // A fixed seed gives the same noise on each run, so a failure can be repeated.
    srand48(4242);
    std::string bytes(8192, '\0');
    for (char& c : bytes)
    {
        c = static_cast<char>(lrand48() & 0xFF);
    }
    m_dir.Write("Noise.txt", bytes);
    TestSupport::LogCapture capture;
    Translator& t = Shared();
    // Content that makes no sense is not a failure: the load reports success once the file has
    // been read.
    EXPECT_TRUE(t.LoadLanguageFile("Noise", "Noise.txt"));
    EXPECT_LE(capture.Lines().size(), 1u);
    EXPECT_EQ(t.LookUp("Never.A.Key", "Noise"), "LOC:ERROR");
}
} // namespace
