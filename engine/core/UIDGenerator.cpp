// Unique-name generator; see UIDGenerator.h.
#include "engine/core/UIDGenerator.h"

#include <cstdio>

namespace Engine::General
{
std::string UIDGenerator_c::GenerateUID(std::string const& a, std::string const& b)
{
    char digits[16];
    // Eight digits and the terminator take 9 of the 16 bytes; a counter of 255 gives "000000FF".
    std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned int>(m_counter));
    ++m_counter;
    return a + b + digits;
}
} // namespace Engine::General
