#pragma once
// Name hashing: the 32-bit FNV-1 hash (multiply, then XOR each byte) that identities are compared
// by. Stateless; reached through Singleton_c like any service, and usable at compile time.
#include <cstdint>
#include <string_view>

#include "engine/core/Singleton.h"

namespace Engine::Templates
{

template <unsigned Bits>
class Hasher_c;

template <>
class Hasher_c<32u> : public Singleton_c<Hasher_c<32u>>
{
public:
    static constexpr std::uint32_t OffsetBasis = 0x811c9dc5u;
    static constexpr std::uint32_t Prime = 16777619u;

    // FNV-1 of the bytes as they are (case matters). The empty string gives the offset basis.
    static constexpr std::uint32_t Fnv1(std::string_view bytes)
    {
        std::uint32_t h = OffsetBasis;
        for (char const c : bytes)
        {
            h *= Prime;
            h ^= static_cast<std::uint8_t>(c);
        }
        return h;
    }

    std::uint32_t Hash(std::string_view bytes) const { return Fnv1(bytes); }
    // A null string hashes as the empty one.
    std::uint32_t Hash(char const* text) const
    {
        return Fnv1(text != nullptr ? std::string_view(text) : std::string_view());
    }
};

} // namespace Engine::Templates
