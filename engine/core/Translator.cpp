// Language tables and look-ups; see Translator.h.
#include "engine/core/Translator.h"

#include "engine/core/Singleton.h"
#include "engine/core/TokenFile.h"

namespace Engine::Localisation
{
namespace
{
constexpr char kEnglish[] = "English";
constexpr char kGibberish[] = "Gibberish";
constexpr std::size_t kLanguageBucketHint = 10;
// A colour token is "#" and six hexadecimal digits.
constexpr std::size_t kColourTokenLength = 7;
} // namespace

Translator::Translator() : m_currentLanguage(kEnglish), m_languages(kLanguageBucketHint) {}

std::string Translator::GetOSLanguage()
{
    return "en";
}

bool Translator::LoadLanguageFile(std::string const& language, std::string const& path)
{
    SetLanguage(language);
    // Byte for byte: texts stored as UTF-8 stay UTF-8 bytes.
    General::FileUtils::ParseTokenFile reader(path, &Translator::Callback, false);
    return reader.Parse();
}

void Translator::Callback(std::string const& key, std::string const& value)
{
    Templates::Singleton_c<Translator>::Instance().AddEntry(key, value);
}

void Translator::AddEntry(std::string const& key, std::string const& text)
{
    m_languages[m_currentLanguage][key] = text;
}

int Translator::GetNumEntries(std::string const& language)
{
    return static_cast<int>(m_languages[language].size());
}

std::string Translator::LookUp(std::string const& key, std::string const& language) const
{
    if (language != kEnglish)
    {
        auto const table = m_languages.find(language);
        if (table != m_languages.end())
        {
            auto const entry = table->second.find(key);
            if (entry != table->second.end())
            {
                return entry->second;
            }
        }
        return "LOC:" + LookUp(key, kEnglish);
    }
    auto const table = m_languages.find(kEnglish);
    if (table == m_languages.end())
    {
        return "ERROR";
    }
    auto const entry = table->second.find(key);
    return entry == table->second.end() ? std::string("ERROR") : entry->second;
}

void Translator::CreateGibberish()
{
    SetLanguage(kGibberish);
    // References into the outer map stay valid when it grows, so both tables can be held at once.
    Table const& english = m_languages[kEnglish];
    Table& gibberish = m_languages[kGibberish];
    for (auto const& [key, text] : english)
    {
        gibberish[key] = Reversed(text);
    }
}

std::string Translator::Reversed(std::string const& text)
{
    std::string out;
    out.reserve(text.size());
    std::size_t end = text.size(); // one past the character being walked
    while (end > 0)
    {
        std::size_t const at = end - 1;
        if (at + 1 >= kColourTokenLength && text[at + 1 - kColourTokenLength] == '#')
        {
            out.append(text, at + 1 - kColourTokenLength, kColourTokenLength);
            end -= kColourTokenLength;
        }
        else if (text[at] == '}')
        {
            // An icon token runs back to its "{"; without one it runs to the start of the text.
            std::size_t const open = text.rfind('{', at);
            std::size_t const from = open == std::string::npos ? 0 : open;
            out.append(text, from, at + 1 - from);
            end = from;
        }
        else
        {
            out.push_back(text[at]);
            end = at;
        }
    }
    return out;
}
} // namespace Engine::Localisation
