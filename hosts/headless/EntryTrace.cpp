// The trace fields of the entry scenes (see the header).
#include "hosts/headless/EntryTrace.h"

#include <array>
#include <cstdio>

#include "engine/main/Game.h"
#include "engine/scene/entities/Entity.h"
#include "game/core/EffectSprites.h"
#include "game/core/GravlinGame.h"
#include "game/entities/craft/EntityAircraft.h"
#include "game/entities/craft/EntityBomber.h"
#include "game/entities/hazards/EntityBarrageBalloon.h"
#include "game/entities/hazards/EntityMine.h"
#include "game/entities/hazards/EntityMissile.h"
#include "game/entities/hazards/EntityTarget.h"
#include "game/entities/pickups/EntityBullion.h"
#include "game/entities/pickups/EntityCoin.h"
#include "game/entities/pickups/EntitySecretPlans.h"
#include "game/phases/PhaseEntry.h"

namespace Headless
{
namespace
{
using Balloon = Gravlin::Entity::EntityBarrageBalloon_c;

// The kinds of the field, in its order: the fixed kinds, then one slot per balloon kind before the rest.
enum Kind
{
    kMine,
    kHeli,
    kCoin,
    kGold,
    kPlans,
    kBalloons, // kBalloons + balloon kind
    // The balloon kinds take a run of slots from kBalloons on, so this offset leaves room for all
    // of them. A larger Type::Count moves the later kinds up without another edit here.
    kMissile = kBalloons + Balloon::Type::Count,
    kTarget,
    kFighter,
    kBomber,
    kOther,
    kKinds,
};

// Indexed by Kind itself, so the order must match the enumerators before kBalloons: kGold is 3 and
// gives "gold".
char const* const kFixedNames[] = {"mine", "heli", "coin", "gold", "plans"};
// Indexed by kind minus kMissile, so the order must match the enumerators from kMissile to kOther;
// a kind added there needs its name here at the same place.
char const* const kLateNames[] = {"missile", "target", "fighter", "bomber", "other"};

// Tries the known classes in turn and returns the first match as a slot of the counts array. An
// entity of no listed class still gets a slot, kOther, so the counts of an entry add up to its
// live objects.
int KindOf(Engine::Entity::Entity_c& entity)
{
    namespace E = Gravlin::Entity;
    if (auto const* mine = dynamic_cast<E::EntityMine_c*>(&entity))
    {
        return mine->GetMineType() == E::EntityMine_c::Type::Helicopter ? kHeli : kMine;
    }
    if (auto const* balloon = dynamic_cast<Balloon*>(&entity))
    {
        int const type = static_cast<int>(balloon->m_type);
        // A type outside the range would land in another kind's slot or outside the array, so it
        // counts as other.
        return type >= 0 && type < Balloon::Type::Count ? kBalloons + type : kOther;
    }
    if (dynamic_cast<E::EntityCoin_c*>(&entity) != nullptr)
    {
        return kCoin;
    }
    if (dynamic_cast<E::EntityBullion_c*>(&entity) != nullptr)
    {
        return kGold;
    }
    if (dynamic_cast<E::EntitySecretPlans_c*>(&entity) != nullptr)
    {
        return kPlans;
    }
    if (dynamic_cast<E::EntityMissile_c*>(&entity) != nullptr)
    {
        return kMissile;
    }
    if (dynamic_cast<E::EntityTarget_c*>(&entity) != nullptr)
    {
        return kTarget;
    }
    if (dynamic_cast<E::EntityAircraft_c*>(&entity) != nullptr)
    {
        return kFighter;
    }
    if (dynamic_cast<E::EntityBomber_c*>(&entity) != nullptr)
    {
        return kBomber;
    }
    return kOther;
}

// Turns a slot back into its name, by the three ranges of Kind. Slot 7, where a balloon kind 2
// exists, is 7 - 5 and reads "balloon2".
std::string KindName(int kind)
{
    if (kind < kBalloons)
    {
        return kFixedNames[kind];
    }
    if (kind < kMissile)
    {
        return "balloon" + std::to_string(kind - kBalloons);
    }
    return kLateNames[kind - kMissile];
}

// The entity's centre lies inside the window (screen points, the camera's default depth).
bool InWindow(Engine::Entity::Entity_c const& entity)
{
    b2Vec2 const screen = Gravlin::EffectSprites::WorldToScreen(entity.GetPosition());
    b2Vec2 const window = Gravlin::EffectSprites::WindowSize();
    // The edges count as inside. Only the centre is tested, so a large object half in view may
    // still count as outside.
    return screen.x >= 0.0f && screen.x <= window.x && screen.y >= 0.0f && screen.y <= window.y;
}

// The cast of a null pointer is null, so this is also false while no game is set.
bool RealGame()
{
    return dynamic_cast<Gravlin::GravlinGame_c*>(Engine::Game_c::m_specificGame) != nullptr;
}
} // namespace

std::string EntryObjectsTraceField()
{
    if (!RealGame())
    {
        return std::string();
    }
    std::string field = "fmn=";
    bool any = false;
    // Each entry is counted in full first and written afterwards, because an entry without live
    // objects must leave no text, not even a separator.
    Engine::Templates::Autolist<Gravlin::PhaseEntry_c>::ForEach(
        [&field, &any](Gravlin::PhaseEntry_c& entry)
        {
            std::array<int, kKinds> counts{};
            int live = 0;
            int inWindow = 0;
            for (auto const& pointer : entry.m_spawnedEntities)
            {
                // Two things can be missing: the list's pointer itself, or the entity it leads to.
                // Both are skipped, so only live objects are counted.
                Engine::Entity::Entity_c* const entity = pointer != nullptr ? pointer->Get() : nullptr;
                if (entity == nullptr)
                {
                    continue;
                }
                ++counts[static_cast<std::size_t>(KindOf(*entity))];
                ++live;
                inWindow += InWindow(*entity) ? 1 : 0;
            }
            if (live == 0)
            {
                // This leaves the lambda only; ForEach goes on with the next entry.
                return;
            }
            // any turns true once an entry has been written, so the semicolon stands between
            // entries and never in front of the first.
            field += any ? ";" : "";
            field += entry.m_name + ":";
            bool first = true;
            for (int kind = 0; kind < kKinds; ++kind)
            {
                if (counts[static_cast<std::size_t>(kind)] == 0)
                {
                    continue;
                }
                // Empty kinds are left out. Two mines and a coin, with two of the three centres in
                // the window, give "NAME:mine=2+coin=1@2" for the whole entry.
                field += (first ? "" : "+") + KindName(kind) + "=" +
                         std::to_string(counts[static_cast<std::size_t>(kind)]);
                first = false;
            }
            field += "@" + std::to_string(inWindow);
            any = true;
        });
    if (!any)
    {
        // The dash keeps the field from being empty, so a reader can tell no live objects from no
        // real game.
        field += "-";
    }
    return field;
}

// Walks the aircraft registry for the first two numbers and the list of all entities for the
// third, counting afresh at each call.
std::string FlightTraceField()
{
    if (!RealGame())
    {
        return std::string();
    }
    unsigned planes = 0;
    unsigned shown = 0;
    Gravlin::Entity::EntityAircraft_c::Registry::ForEach(
        [&planes, &shown](Gravlin::Entity::EntityAircraft_c& plane)
        {
            ++planes;
            shown += InWindow(plane) ? 1u : 0u;
        });
    unsigned bullets = 0;
    Engine::Templates::Autolist<Engine::Entity::Entity_c>::ForEach(
        [&bullets](Engine::Entity::Entity_c& entity)
        {
            // Bullets are told by name and type together, not by class; changing either string
            // where bullets are made would turn this count to zero.
            bullets += entity.GetName() == Engine::General::Variant_c("Bullet") &&
                               entity.GetType() == Engine::General::Variant_c("FokkerBullet")
                           ? 1u
                           : 0u;
        });
    // Three 32-bit numbers of up to ten digits, the prefix, two commas and the end mark need 37
    // bytes, so nothing is cut.
    char text[64];
    std::snprintf(text, sizeof text, "fly=%u,%u,%u", planes, shown, bullets);
    return text;
}
} // namespace Headless
