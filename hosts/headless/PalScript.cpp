// The headless host's pal lines (see the header).
#include "hosts/headless/PalScript.h"

#include <cstdio>

#include "engine/main/Game.h"
#include "game/core/GravlinGame.h"
#include "game/entities/craft/EntityAircraft.h"
#include "game/entities/hazards/EntityMine.h"
#include "game/entities/hazards/EntityMissile.h"
#include "game/entities/craft/EntityRodivUvede.h"
#include "game/entities/pals/DoggyCage.h"
#include "game/entities/pals/EntityDoggy.h"
#include "game/entities/player/EntityGravlin.h"
#include "hosts/headless/HeadlessHost.h"

namespace Headless
{
namespace
{
// Where the cage opens, from the hero: beside him, inside the free-fall play box.
constexpr float kCageOffsetX = 300.0f;
// The scale the phase system spawns pal cages at: the pal comes out at three quarters of it, drawn
// about four fifths of the hero's height.
constexpr float kCageScale = 2.6f;
// A pal starts with a cool-down of a ten-millionth of a second; one left by a used ability lasts seconds.
constexpr float kUsedCoolDown = 0.001f;
// Where a hazard is placed, from the hero: below him, where the things he falls past rise into view.
constexpr float kHazardOffsetY = -1600.0f;

// The real game's hero while he falls, alive; null (with a line naming the script line and what it
// wanted to do) otherwise.
Gravlin::Entity::EntityGravlin_c* FallingHero(int scriptLine, char const* what)
{
    auto* game = dynamic_cast<Gravlin::GravlinGame_c*>(Engine::Game_c::m_specificGame);
    Gravlin::Entity::EntityGravlin_c* hero = game != nullptr ? game->GetGravlin() : nullptr;
    if (hero == nullptr || hero->GetLifeState() != Engine::Entity::LifeState::Alive || !hero->IsFalling())
    {
        std::fprintf(stderr, "headless: script line %d refused: no falling hero to %s\n", scriptLine, what);
        return nullptr;
    }
    return hero;
}
} // namespace

bool FreePalForScript(int kind, int scriptLine)
{
    using Gravlin::Entity::EntityDoggy_c;
    Gravlin::Entity::EntityGravlin_c* hero = FallingHero(scriptLine, "free a pal beside");
    if (hero == nullptr)
    {
        return false;
    }
    if (!EntityDoggy_c::IsValidType(kind))
    {
        std::fprintf(stderr, "headless: script line %d refused: no pal kind %d\n", scriptLine, kind);
        return false;
    }
    b2Vec2 const cage = hero->GetPosition() + b2Vec2(kCageOffsetX, 0.0f);
    if (Gravlin::Entity::FreeDoggyFromCage(static_cast<EntityDoggy_c::Type::Enum>(kind), cage, kCageScale) ==
        nullptr)
    {
        std::fprintf(stderr, "headless: script line %d refused: the cage freed no pal\n", scriptLine);
        return false;
    }
    return true;
}

bool PlaceHazardForScript(int hazard, int scriptLine)
{
    using namespace Gravlin::Entity;
    Gravlin::Entity::EntityGravlin_c* hero = FallingHero(scriptLine, "place a hazard below");
    if (hero == nullptr)
    {
        return false;
    }
    b2Vec2 const at = hero->GetPosition() + b2Vec2(0.0f, kHazardOffsetY);
    switch (hazard)
    {
    case ScriptHazard::Mine:
        new EntityMine_c(true, EntityMine_c::Type::Explosive, at, 1.0f);
        return true;
    case ScriptHazard::Missile:
        (new EntityMissile_c(0.0f, 0.0f))->SnapPosition(at);
        return true;
    case ScriptHazard::Biplane:
        (new EntityAircraft_c(1.0f, 0.0f))->SnapPosition(at);
        return true;
    case ScriptHazard::Boss:
        (new EntityRodivUvede_c(false, at, 1.0f, 0, false, false, 0.0f))->SetHatchOpen(true);
        return true;
    default:
        std::fprintf(stderr, "headless: script line %d refused: no hazard %d\n", scriptLine, hazard);
        return false;
    }
}

std::string PalTraceField()
{
    using Gravlin::Entity::EntityDoggy_c;
    if (dynamic_cast<Gravlin::GravlinGame_c*>(Engine::Game_c::m_specificGame) == nullptr)
    {
        return std::string();
    }
    std::string field = "pals=";
    EntityDoggy_c::Registry::ForEach(
        [&field](EntityDoggy_c& pal)
        {
            char text[112];
            b2Vec2 const p = pal.GetPosition();
            std::snprintf(text, sizeof text, "%s%d:%.9g,%.9g%s%s", field.size() > 5 ? ";" : "",
                          static_cast<int>(pal.GetDoggyType()), static_cast<double>(p.x),
                          static_cast<double>(p.y), pal.m_coolDown >= kUsedCoolDown ? "/cooling" : "",
                          pal.m_isParachuting ? "/chute" : "");
            field += text;
        });
    if (field.size() == 5)
    {
        field += "-";
    }
    return field;
}
} // namespace Headless
