// Fuzzes the game-data file reader: any bytes are checked and read, once as the store does and once
// past the checksum (so that mutated entries are read too); what reads is written again and must read
// back, checksum and all, to the same values (what the store commits is what it loads).
#include "platform/gameservices/DataFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    std::string_view const bytes(reinterpret_cast<char const*>(data), size);
    GameServices::ReadGameData(bytes);
    GameServices::ReadResult_s const first = GameServices::ReadGameData(bytes, false);
    if (first.m_status != GameServices::ReadResult_s::Ok)
    {
        return 0;
    }
    GameServices::ReadResult_s const again =
        GameServices::ReadGameData(GameServices::WriteGameData(first.m_values, first.m_generation));
    if (again.m_status != GameServices::ReadResult_s::Ok || !(again.m_values == first.m_values) ||
        again.m_generation != first.m_generation)
    {
        std::abort();
    }
    return 0;
}
