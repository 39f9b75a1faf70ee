// Hashed names: the hash is taken once, when the name is stored.
#include "engine/core/Variant.h"

#include "engine/core/Hasher.h"

namespace Engine::General
{

Variant_c::Variant_c(std::string const& name) : m_name(name), m_hash(HashOf(m_name)) {}

Variant_c::Variant_c(char const* name) : m_name(name != nullptr ? name : ""), m_hash(HashOf(m_name)) {}

std::uint32_t Variant_c::HashOf(std::string const& name)
{
    Engine::Templates::Hasher_c<32u> const& hasher = Engine::Templates::Hasher_c<32u>::Instance();
    return name.empty() ? 0u : hasher.Hash(std::string_view(name));
}

} // namespace Engine::General
