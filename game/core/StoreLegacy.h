#pragma once
// The shop's saved data and the reader of the legacy "StoreData.xml" that an older version of the
// game wrote. The old file holds two same-named integers and two same-named lists, told apart only
// by position: the first "ITAG" child of the root is the coins deposited, the second the coins
// spent; the first "VEC" child is the purchased ids, the second the equipped ids, each id the text
// of one "VEC" grandchild. The engine's binding would give every same-named element to the first
// member, so this reader walks the elements itself. It never writes or deletes the file.
//
// Bad input gives defaults, never a crash: a text that is not XML or has no root reads nothing;
// element names match ignoring case; an integer that is not a whole decimal number is skipped, one
// outside 0..2147483647 is clamped into it; further "ITAG" and "VEC" elements are ignored; an empty
// id, an id longer than kMaxIdLength or holding "^" (the equipped list's separator) is skipped; a
// list keeps at most kMaxListLength ids. Each kind of skip is logged once per read ("STORE:").
// Depends on tinyxml2 and the engine's log only, so the fuzz tree can build it alone.
#include <cstddef>
#include <string>
#include <vector>

namespace Engine::InAppPurchases
{
// The shop's saved part: all zero or empty when constructed.
struct StoreData
{
    int m_money = 0;                           // coins deposited over the whole career
    int m_totalMoneySpent = 0;                 // coins spent over the whole career
    std::vector<std::string> m_purchasedItems; // owned ids, in purchase order (duplicates allowed)
    std::vector<std::string> m_equippedItems;  // equipped ids, oldest first

    bool operator==(StoreData const&) const = default;
};

struct LegacyStoreReader
{
    static constexpr std::size_t kMaxListLength = 4096;
    static constexpr std::size_t kMaxIdLength = 256;

    // Reads length bytes of legacy text into data: fields whose element is present are replaced
    // (a list is cleared and refilled), the others keep their values. False when the text is not
    // XML or has no root element (data untouched).
    static bool ReadText(char const* text, std::size_t length, StoreData& data);
    // The same from the file at path; false, quietly, when there is no such file.
    static bool ReadFile(std::string const& path, StoreData& data);
};
} // namespace Engine::InAppPurchases
