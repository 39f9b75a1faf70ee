// The hero's pet slots: one per pal kind, each an auto-nulling pointer with an order stamp, and the
// queries the pals, the screens and the cage read from them.
#include "game/entities/player/EntityGravlin.h"
#include "game/entities/pals/EntityPirateDoggy.h"

namespace Gravlin::Entity
{
namespace
{
EntityGravlin_c::PetList Collect(Engine::Templates::NotadPointer<EntityDoggy_c> const* slots,
                                 bool attachedOnly)
{
    EntityGravlin_c::PetList list;
    for (int slot = 0; slot < EntityDoggy_c::kNumTypes; ++slot)
    {
        EntityDoggy_c* pal = slots[slot].Get();
        if (pal != nullptr && !(attachedOnly && pal->m_isParachuting))
        {
            list.m_pets[list.m_count++] = pal;
        }
    }
    return list;
}
} // namespace

EntityGravlin_c::PetList EntityGravlin_c::GetPets() const
{
    return Collect(m_petSlots, false);
}

EntityGravlin_c::PetList EntityGravlin_c::GetAttachedPets() const
{
    return Collect(m_petSlots, true);
}

std::vector<EntityDoggy_c::Type::Enum> EntityGravlin_c::GetPetTypes() const
{
    std::vector<EntityDoggy_c::Type::Enum> types;
    for (EntityDoggy_c* pal : GetPets())
    {
        types.push_back(pal->GetDoggyType());
    }
    return types;
}

bool EntityGravlin_c::IsSpinningPiratePal(Engine::Entity::Entity_c& other)
{
    if (other.GetName().GetName() != "Doggy" || other.GetType().GetName() != "DoggyPirate")
    {
        return false;
    }
    auto* pirate = dynamic_cast<EntityPirateDoggy_c*>(&other);
    return pirate != nullptr && pirate->m_isSpinning;
}
} // namespace Gravlin::Entity
