// Freeing a pal from a cage (see the header).
#include "game/entities/pals/DoggyCage.h"

#include "engine/core/DebugPrintf.h"
#include "game/entities/pals/EntityCoinMagnetDoggy.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/entities/pals/EntityNormalDoggy.h"
#include "game/entities/pals/EntityPirateDoggy.h"
#include "game/entities/pals/EntityBikerDoggy.h"
#include "game/entities/pals/EntityGirlDoggy.h"
#include "game/entities/pals/EntityPilotDoggy.h"
#include "game/entities/pals/EntityScientistDoggy.h"
#include "game/entities/pals/EntitySpyDoggy.h"
#include "game/entities/pals/EntityWizardDoggy.h"

namespace Gravlin::Entity
{
// Builds a pal of a given kind and gives it a place with the hero. FreeDoggyFromCage checks the
// hero and the kind, has CreateDoggy build the pal, marks the pals that must go, and last writes
// the new pal and its stamp into the slot. Pals are sent away by setting m_leaveOwner; nothing is
// deleted here.
EntityDoggy_c* CreateDoggy(EntityDoggy_c::Type::Enum type, b2Vec2 const& position, float scale)
{
    switch (type)
    {
    case EntityDoggy_c::Type::Normal:
        return new EntityNormalDoggy_c(position, scale);
    case EntityDoggy_c::Type::DoggyCoinMagnet:
        return new EntityCoinMagnetDoggy_c(position, scale);
    case EntityDoggy_c::Type::DoggyBiker:
        return new EntityBikerDoggy_c(position, scale);
    case EntityDoggy_c::Type::DoggySpy:
        return new EntitySpyDoggy_c(position, scale);
    case EntityDoggy_c::Type::DoggyWizard:
        return new EntityWizardDoggy_c(position, scale);
    case EntityDoggy_c::Type::DoggyPirate:
        return new EntityPirateDoggy_c(position, scale);
    case EntityDoggy_c::Type::DoggyPilot:
        return new EntityPilotDoggy_c(position, scale);
    case EntityDoggy_c::Type::DoggyScientist:
        return new EntityScientistDoggy_c(position, scale);
    case EntityDoggy_c::Type::DoggyGirl:
        return new EntityGirlDoggy_c(position, scale);
    default:
        DebugPrintf("DOGGY: no pal of kind %d can be made yet\n", static_cast<int>(type));
        return nullptr;
    }
}

EntityDoggy_c* FreeDoggyFromCage(EntityDoggy_c::Type::Enum type, b2Vec2 const& cagePosition, float cageScale)
{
    EntityGravlin_c* hero = EntityDoggy_c::GetHero();
    // The kind is checked here because it also serves as the index into the hero's slots and
    // stamps below.
    if (hero == nullptr || hero->GetLifeState() != Engine::Entity::LifeState::Alive ||
        !EntityDoggy_c::IsValidType(type))
    {
        DebugPrintf("DOGGY: a cage opened without a living hero, or for no kind; no pal is freed\n");
        return nullptr;
    }
    EntityDoggy_c* pal = CreateDoggy(type, cagePosition, cageScale * 0.75f);
    if (pal == nullptr)
    {
        return nullptr;
    }
    int const slot = static_cast<int>(type);
    if (EntityDoggy_c* previous = hero->m_petSlots[slot].Get())
    {
        // Marked before the count below, which skips leaving pals, so the replaced pal does not
        // also push out another one.
        previous->m_leaveOwner = true;
    }
    // Two pals already following (and staying): the one whose slot was stamped first makes room.
    EntityDoggy_c* oldest = nullptr;
    int staying = 0;
    for (EntityDoggy_c* other : hero->GetAttachedPets())
    {
        if (other->m_leaveOwner)
        {
            continue;
        }
        ++staying;
        // Stamps come from a rising counter, so the lower one is older: of stamps 4 and 7, the pal
        // stamped 4 is picked.
        if (oldest == nullptr ||
            hero->m_petStamps[other->GetDoggyType()] < hero->m_petStamps[oldest->GetDoggyType()])
        {
            oldest = other;
        }
    }
    if (staying >= kMaxFollowingPals && oldest != nullptr)
    {
        oldest->m_leaveOwner = true;
    }
    // From here the slot names the new pal, so LeaveOwner of the replaced one finds another pal
    // there and leaves slot and stamp alone.
    hero->m_petSlots[slot] = pal;
    // With the counter at 7 the slot gets 7 and the counter moves to 8, so the next pal always
    // ranks as newer.
    hero->m_petStamps[slot] = hero->m_nextPetStamp++;
    return pal;
}
} // namespace Gravlin::Entity
