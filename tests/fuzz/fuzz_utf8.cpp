// Walks a 0-terminated copy of the input with the UTF-8 decoder, checking that every step stays
// inside the text and that the walk ends exactly on the terminating 0.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/TokenFile.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::vector<unsigned char> text(data, data + size);
    text.push_back(0);
    unsigned char* const end = text.data() + std::strlen(reinterpret_cast<char const*>(text.data()));

    Engine::General::FileUtils::ParseTokenFile const reader("", nullptr, true);
    unsigned char* cursor = text.data();
    while (cursor < end)
    {
        int length = 0;
        int const peeked = reader.PeekNextChar(cursor, length);
        unsigned char* const before = cursor;
        int const read = reader.ReadNextChar(cursor);
        if (read != peeked || length < 1 || length > 4 || cursor != before + length || cursor > end)
        {
            std::abort();
        }
        if (read < -1 || read > 0x10FFFF)
        {
            std::abort();
        }
    }
    unsigned char* atEnd = cursor;
    if (reader.ReadNextChar(atEnd) != 0 || atEnd != end)
    {
        std::abort();
    }
    return 0;
}
