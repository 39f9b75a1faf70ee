#pragma once
// Hashed names: Variant_c keeps a name with its 32-bit FNV-1 hash (0 for the empty name). Entity
// names and types, subject ids and similar identities are Variant_c; two are the same name when
// their hashes are equal, so the per-frame contact tests never compare strings.
#include <cstdint>
#include <string>

namespace Engine::General
{

class Variant_c
{
public:
    Variant_c() = default;
    Variant_c(std::string const& name);
    // A null name is the empty name.
    Variant_c(char const* name);
    virtual ~Variant_c() = default;

    Variant_c(Variant_c const&) = default;
    Variant_c& operator=(Variant_c const&) = default;

    std::string const& GetName() const { return m_name; }
    std::uint32_t GetHash() const { return m_hash; }
    bool IsEmpty() const { return m_name.empty(); }

    // Same name means same hash; the strings are not compared.
    bool operator==(Variant_c const& other) const { return m_hash == other.m_hash; }

private:
    static std::uint32_t HashOf(std::string const& name);

    std::string m_name;
    std::uint32_t m_hash = 0;
};

} // namespace Engine::General
