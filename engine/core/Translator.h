#pragma once
// Texts shown to the player, looked up by dotted key in the current language. One table of key to
// text per language, filled from the language files (token files read byte for byte). A missing
// translation shows "LOC:" and the English text; a key missing in English shows "ERROR".
// The one translator is Singleton_c<Translator>::Instance(); GL thread only.
#include <string>
#include <unordered_map>

namespace Engine::Localisation
{
class Translator
{
public:
    Translator();

    /// Makes a language current by name; nothing checks that its table exists.
    void SetLanguage(std::string const& language) { m_currentLanguage = language; }
    std::string GetCurrentLanguage() const { return m_currentLanguage; }
    /// The device language as a two-letter code; "en" on this platform.
    static std::string GetOSLanguage();

    /// Makes language current (it stays current afterwards) and adds every entry of the token file
    /// at path to its table through the singleton. False when the file is missing or empty.
    bool LoadLanguageFile(std::string const& language, std::string const& path);
    /// The token-file callback of LoadLanguageFile: Instance().AddEntry(key, value).
    static void Callback(std::string const& key, std::string const& value);
    /// Stores key -> text in the current language's table (a present key takes the new text).
    void AddEntry(std::string const& key, std::string const& text);
    /// Number of keys of language; creates an empty table for a language without one.
    int GetNumEntries(std::string const& language);

    /// The text of key in language; see the card above for the fallbacks. Tables are not changed.
    std::string LookUp(std::string const& key, std::string const& language) const;
    std::string LookUp(std::string const& key) const { return LookUp(key, m_currentLanguage); }

    /// Builds the test language "Gibberish" from the English table, every text reversed with its
    /// colour ("#RRGGBB") and icon ("{...}") tokens kept intact, and makes it current.
    void CreateGibberish();

private:
    using Table = std::unordered_map<std::string, std::string>;

    static std::string Reversed(std::string const& text);

    std::string m_currentLanguage;
    std::unordered_map<std::string, Table> m_languages;
};
} // namespace Engine::Localisation
