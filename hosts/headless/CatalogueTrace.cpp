// The trace's count of the catalogue's content on screen (see the header).
#include "hosts/headless/CatalogueTrace.h"

#include <cstdio>

#include "engine/core/Autolist.h"
#include "engine/main/Game.h"
#include "engine/scene/entities/Entity.h"
#include "game/core/GravlinGame.h"
#include "game/entities/craft/EntityAircraft.h"
#include "game/entities/craft/EntityPirateBarrageBalloon.h"
#include "game/entities/hazards/EntityBarrageBalloon.h"
#include "game/entities/hazards/EntityMine.h"
#include "hosts/headless/EntryScript.h"

namespace Headless
{
// Takes a fresh tally on each call and keeps nothing between calls. Planes and running script
// entries are read as container sizes, while mines, pirates and balloons are walked one by one,
// because only some of them count. The local counters then go into one comma-separated text.
std::string CatalogueTraceField()
{
    // The cast also gives null when no game is set, so that case returns empty text too.
    if (dynamic_cast<Gravlin::GravlinGame_c*>(Engine::Game_c::m_specificGame) == nullptr)
    {
        return std::string();
    }
    using Gravlin::Entity::EntityBarrageBalloon_c;
    using Gravlin::Entity::EntityMine_c;
    unsigned mines[2] = {0, 0};
    EntityMine_c::Registry::ForEach(
        [&mines](EntityMine_c& mine)
        {
            if (mine.CanHurt())
            {
                // Slot 1 takes helicopter mines and slot 0 every other type.
                ++mines[mine.GetMineType() == EntityMine_c::Type::Helicopter ? 1 : 0];
            }
        });
    unsigned pirates = 0;
    Engine::Templates::Autolist<Engine::Entity::Entity_c>::ForEach(
        [&pirates](Engine::Entity::Entity_c& entity)
        {
            auto const* pirate = dynamic_cast<Gravlin::Entity::EntityPirateBarrageBalloon_c const*>(&entity);
            // The null test must come first, as most entities fail the cast.
            pirates += pirate != nullptr && !pirate->m_scenery ? 1u : 0u;
        });
    unsigned balloons[EntityBarrageBalloon_c::Type::Count] = {};
    EntityBarrageBalloon_c::Registry::ForEach(
        [&balloons](EntityBarrageBalloon_c& balloon)
        {
            int const type = static_cast<int>(balloon.m_type);
            // The range test guards the array index: a type equal to Count is already one past the
            // last slot.
            if (!balloon.m_isBackground && type >= 0 && type < EntityBarrageBalloon_c::Type::Count)
            {
                ++balloons[type];
            }
        });
    using Kind = EntityBarrageBalloon_c::Type;
    // Nine 32-bit values need at most 4 + 90 + 8 + 1 = 103 characters, so 160 holds them.
    char text[160];
    std::snprintf(text, sizeof text, "cat=%u,%u,%u,%u,%u,%u,%u,%u,%u",
                  static_cast<unsigned>(Gravlin::Entity::EntityAircraft_c::Registry::Size()), mines[0],
                  mines[1], pirates, balloons[Kind::BouncyHARD], balloons[Kind::WreckingBall],
                  balloons[Kind::WreckingBallHARD], balloons[Kind::Billboard],
                  static_cast<unsigned>(RunningEntriesForScript()));
    return text;
}
} // namespace Headless
