#pragma once
// Unique names for spawned things: a prefix, a tag and a running 32-bit counter in hexadecimal.
// The one generator is Singleton_c<UIDGenerator_c>::Instance(); its counter is the only global state
// of the general utilities. GL thread only.
#include <cstdint>
#include <string>

namespace Engine::General
{
class UIDGenerator_c
{
public:
    UIDGenerator_c() = default;

    /// a + b + the counter as eight upper-case hexadecimal digits, then the counter grows by one
    /// (wrapping after 0xFFFFFFFF): the first call with "B" and "COIN" gives "BCOIN00000000".
    std::string GenerateUID(std::string const& a, std::string const& b);

private:
    std::uint32_t m_counter = 0;
};
} // namespace Engine::General
