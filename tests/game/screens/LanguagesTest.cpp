// The three language files of the pack: each holds exactly the keys of the English one, every text
// in printable ASCII (the game's fonts hold codes 32 to 126); the booted game has all three loaded
// with English current, and switching the language switches every text without a missing-key marker.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/Singleton.h"
#include "engine/core/TokenFile.h"
#include "engine/core/Translator.h"
#include "tests/game/core/BootedGame.h"

namespace
{
using Engine::Localisation::Translator;

struct Entries_s
{
    // A set ignores order and merges a key that appears twice, so comparing two files checks which
    // keys they hold, not how they are laid out.
    std::set<std::string> keys;
    std::string badText; // the first text with a byte outside 32..126
};

Entries_s ReadLanguage(std::string const& name)
{
    // The parser's callback captures nothing, so it reaches the local result through this static
    // pointer. The pointer must be set before Parse() runs and is cleared afterwards so that it
    // does not dangle; two reads must not overlap.
    static Entries_s* s_into = nullptr;
    Entries_s entries;
    s_into = &entries;
    Engine::General::FileUtils::ParseTokenFile reader(
        "Gravlin/Localisation/" + name + ".txt",
        [](std::string const& key, std::string const& value)
        {
            s_into->keys.insert(key);
            // Read as unsigned char, an accented letter's UTF-8 bytes such as 195 and 169 count as
            // above 126; a signed char would make them negative.
            for (unsigned char c : value)
            {
                if ((c < 32 || c > 126) && s_into->badText.empty())
                {
                    // What is kept is the key, not its text, so a failed check names the entry to
                    // look up.
                    s_into->badText = key;
                }
            }
        },
        false);
    // EXPECT rather than ASSERT, because a function that returns a value cannot use ASSERT.
    EXPECT_TRUE(reader.Parse()) << name;
    s_into = nullptr;
    return entries;
}

class LanguagesTest : public GameTest::BootedGame
{
protected:
    // The translator is a singleton that outlives the test, so a language left switched would
    // reach the next one.
    void TearDown() override { Translate().SetLanguage("English"); }
    static Translator& Translate() { return Engine::Templates::Singleton_c<Translator>::Instance(); }
};
} // namespace

TEST_F(LanguagesTest, EveryFileHoldsTheEnglishKeysInPrintableText)
{
    Entries_s const english = ReadLanguage("English");
    // Without this floor, files that all read as empty would compare equal and pass.
    EXPECT_GT(english.keys.size(), 200u);
    for (char const* name : {"English", "French", "German"})
    {
        Entries_s const entries = ReadLanguage(name);
        EXPECT_EQ(entries.keys, english.keys) << name;
        EXPECT_EQ(entries.badText, "") << name;
    }
}

TEST_F(LanguagesTest, AllThreeAreLoadedWithEnglishCurrentAndSwitchingSwitchesEveryText)
{
    EXPECT_EQ(Translate().GetCurrentLanguage(), "English");
    Entries_s const english = ReadLanguage("English");
    struct Row
    {
        char const* language;
        char const* key;
        char const* text;
    };
    Row const rows[] = {
        {"English", "Menu.Buy", "Buy"},           {"French", "Menu.Buy", "Acheter"},
        {"German", "Menu.Buy", "Kaufen"},         {"French", "TV.Rank", "Grade"},
        {"German", "Ticker.HighScore", "Rekord"},
    };
    for (Row const& row : rows)
    {
        Translate().SetLanguage(row.language);
        EXPECT_EQ(Translate().LookUp(row.key), row.text) << row.language << " " << row.key;
    }
    for (char const* language : {"English", "French", "German"})
    {
        Translate().SetLanguage(language);
        EXPECT_EQ(Translate().GetNumEntries(language), static_cast<int>(english.keys.size())) << language;
        for (std::string const& key : english.keys)
        {
            std::string const text = Translate().LookUp(key);
            // Searching backwards from position 0 can match at the start alone, so this is a
            // prefix test.
            EXPECT_EQ(text.rfind("LOC:", 0), std::string::npos) << language << " " << key;
            EXPECT_NE(text, "ERROR") << language << " " << key;
        }
    }
}
