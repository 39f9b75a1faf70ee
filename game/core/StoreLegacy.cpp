// The legacy shop file, read by position.
#include "game/core/StoreLegacy.h"

#include <tinyxml2.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>

#include "engine/core/DebugPrintf.h"

namespace Engine::InAppPurchases
{
namespace
{
// Folds ASCII letters by hand, so the locale plays no part. A null name matches nothing; tag must
// not be null.
bool NameIs(char const* name, char const* tag)
{
    if (name == nullptr)
    {
        return false;
    }
    for (; *name != '\0' && *tag != '\0'; ++name, ++tag)
    {
        char a = *name;
        char b = *tag;
        a = (a >= 'A' && a <= 'Z') ? static_cast<char>(a - 'A' + 'a') : a;
        b = (b >= 'A' && b <= 'Z') ? static_cast<char>(b - 'A' + 'a') : b;
        if (a != b)
        {
            return false;
        }
    }
    // The loop stops when either string ends, so both must have ended here: "VECTOR" fails against
    // "VEC" because 'T' is left over.
    return *name == '\0' && *tag == '\0';
}

// One set of flags is shared by a whole read, so a hundred bad ids still give one log line.
struct Skips_s
{
    bool number = false;
    bool id = false;
    bool length = false;
};

// A whole decimal number with an optional sign and surrounding blanks, clamped to 0..INT_MAX.
bool ReadTotal(tinyxml2::XMLElement const* element, int& out, Skips_s& skips)
{
    char const* text = element->GetText();
    if (text == nullptr)
    {
        skips.number = true;
        return false;
    }
    // strtoll sets errno on overflow but does not clear it on success; a stale ERANGE would turn a
    // good number into a clamped one.
    errno = 0;
    char* end = nullptr;
    long long const value = std::strtoll(text, &end, 10);
    while (end != nullptr && (*end == ' ' || *end == '\t' || *end == '\r' || *end == '\n'))
    {
        ++end;
    }
    // Text left after the number, as in "12abc" or "1.5", refuses the whole value, and out keeps
    // what it held.
    if (end == text || end == nullptr || *end != '\0')
    {
        skips.number = true;
        return false;
    }
    // On overflow strtoll returns its largest or smallest value, so the sign still picks the right
    // end: "3000000000" becomes 2147483647 and "-5" becomes 0 below.
    if (errno == ERANGE || value > std::numeric_limits<int>::max())
    {
        out = value < 0 ? 0 : std::numeric_limits<int>::max();
        return true;
    }
    out = value < 0 ? 0 : static_cast<int>(value);
    return true;
}

void ReadList(tinyxml2::XMLElement const* element, std::vector<std::string>& out, Skips_s& skips)
{
    // Cleared before any child is read, so a list element without ids empties the list.
    out.clear();
    for (tinyxml2::XMLElement const* child = element->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
    {
        if (!NameIs(child->Name(), "VEC"))
        {
            continue;
        }
        char const* text = child->GetText();
        std::string const id = text != nullptr ? text : "";
        if (id.empty() || id.size() > LegacyStoreReader::kMaxIdLength || id.find('^') != std::string::npos)
        {
            skips.id = true;
            continue;
        }
        // Tested after the id has passed, so exactly 4096 good ids raise no flag; the 4097th does
        // and ends the list.
        if (out.size() >= LegacyStoreReader::kMaxListLength)
        {
            skips.length = true;
            return;
        }
        out.push_back(id);
    }
}
} // namespace

bool LegacyStoreReader::ReadText(char const* text, std::size_t length, StoreData& data)
{
    if (text == nullptr || length == 0)
    {
        return false;
    }
    auto document = std::make_unique<tinyxml2::XMLDocument>();
    // The length is passed on, so text needs no terminating zero. Nothing in data has been touched
    // yet.
    if (document->Parse(text, length) != tinyxml2::XML_SUCCESS)
    {
        DebugPrintf("STORE: legacy shop file is not XML; nothing imported\n");
        return false;
    }
    tinyxml2::XMLElement const* root = document->RootElement();
    if (root == nullptr)
    {
        DebugPrintf("STORE: legacy shop file has no root; nothing imported\n");
        return false;
    }
    Skips_s skips;
    int totals = 0;
    int lists = 0;
    for (tinyxml2::XMLElement const* child = root->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
    {
        if (NameIs(child->Name(), "ITAG") && totals < 2)
        {
            ReadTotal(child, totals == 0 ? data.m_money : data.m_totalMoneySpent, skips);
            // Counted even when ReadTotal refused the text. Otherwise a bad first total would let
            // the second one, the coins spent, land in m_money.
            ++totals;
        }
        else if (NameIs(child->Name(), "VEC") && lists < 2)
        {
            ReadList(child, lists == 0 ? data.m_purchasedItems : data.m_equippedItems, skips);
            ++lists;
        }
    }
    if (skips.number)
    {
        DebugPrintf("STORE: legacy coin total that is not a whole number skipped\n");
    }
    if (skips.id)
    {
        DebugPrintf("STORE: legacy item id that is empty, too long or holds '^' skipped\n");
    }
    if (skips.length)
    {
        DebugPrintf("STORE: legacy item list cut at %zu ids\n", kMaxListLength);
    }
    // True means the document was read, not that every field was found: absent or skipped elements
    // still end here.
    return true;
}

bool LegacyStoreReader::ReadFile(std::string const& path, StoreData& data)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        return false;
    }
    std::string text;
    char buffer[4096];
    std::size_t got = 0;
    // fread's count is what gets appended, so a short last block adds just its own bytes. An empty
    // file reaches ReadText with length 0 and gives false.
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    {
        text.append(buffer, got);
    }
    std::fclose(file);
    return ReadText(text.data(), text.size(), data);
}
} // namespace Engine::InAppPurchases
