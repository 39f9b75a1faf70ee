// Fuzzes the reader of the legacy shop file: the input bytes are read as the file's text. Whatever
// comes in, the totals stay within 0..2147483647, each list within its bound, and every id kept is
// non-empty, short enough and free of the equipped list's separator.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "game/core/StoreLegacy.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    using Engine::InAppPurchases::LegacyStoreReader;
    Engine::InAppPurchases::StoreData store;
    LegacyStoreReader::ReadText(reinterpret_cast<char const*>(data), size, store);
    if (store.m_money < 0 || store.m_totalMoneySpent < 0 ||
        store.m_purchasedItems.size() > LegacyStoreReader::kMaxListLength ||
        store.m_equippedItems.size() > LegacyStoreReader::kMaxListLength)
    {
        std::abort();
    }
    for (auto const* list : {&store.m_purchasedItems, &store.m_equippedItems})
    {
        for (auto const& id : *list)
        {
            if (id.empty() || id.size() > LegacyStoreReader::kMaxIdLength || id.find('^') != id.npos)
            {
                std::abort();
            }
        }
    }
    return 0;
}
