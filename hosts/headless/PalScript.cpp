// The headless host's pal lines (see the header).
#include "hosts/headless/PalScript.h"

#include <cstdio>

#include "engine/main/Game.h"
#include "game/core/GravlinGame.h"
#include "game/entities/player/DoggyCage.h"
#include "game/entities/player/EntityDoggy.h"
#include "game/entities/player/EntityGravlin.h"

namespace Headless
{
namespace
{
// Where the cage opens, from the hero: beside him, inside the free-fall play box.
constexpr float kCageOffsetX = 300.0f;
constexpr float kCageScale = 1.0f;
// A pal starts with a cool-down of a ten-millionth of a second; one left by a used ability lasts seconds.
constexpr float kUsedCoolDown = 0.001f;
} // namespace

bool FreePalForScript(int kind, int scriptLine)
{
    using Gravlin::Entity::EntityDoggy_c;
    auto* game = dynamic_cast<Gravlin::GravlinGame_c*>(Engine::Game_c::m_specificGame);
    Gravlin::Entity::EntityGravlin_c* hero = game != nullptr ? game->GetGravlin() : nullptr;
    if (hero == nullptr || hero->GetLifeState() != Engine::Entity::LifeState::Alive || !hero->IsFalling())
    {
        std::fprintf(stderr, "headless: script line %d refused: no falling hero to free a pal beside\n",
                     scriptLine);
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
