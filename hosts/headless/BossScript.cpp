// The headless host's boss craft and their command lists (see the header).
#include "hosts/headless/BossScript.h"

#include <cstdio>
#include <functional>
#include <utility>

#include "engine/core/GameBase.h"
#include "engine/core/NotadPointer.h"
#include "engine/main/Game.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/drawing/LayerManager.h"
#include "game/core/GameStatistics.h"
#include "game/core/GravlinGame.h"
#include "game/entities/craft/EntityGunBarrageBalloon.h"
#include "game/entities/craft/EntityPirateBarrageBalloon.h"
#include "game/entities/craft/EntityRodivUvede.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/phases/NavigationManager.h"
#include "hosts/headless/HeadlessHost.h"

namespace Headless
{
namespace
{
using Gravlin::Entity::EntityGunBarrageBalloon_c;
using Gravlin::Entity::EntityPirateBarrageBalloon_c;
using Gravlin::Entity::EntityRodivUvede_c;
using Gravlin::Navigation::Command_i;
using Gravlin::Navigation::NavigationManager_c;
using List = std::vector<Command_i*>;

constexpr float kZeppelinScale = 5.0f;
constexpr float kGunshipScale = 4.0f;
constexpr float kPirateScale = 4.0f;

// A straight move from one offset to another over a time (seconds), the offsets from where the hero
// is in each frame (from where he was last seen once he is gone), so the craft keeps to him.
class Follow : public Command_i
{
public:
    Follow(Engine::Entity::Entity_c& hero, b2Vec2 from, b2Vec2 to, float time)
        : m_hero(&hero), m_anchor(hero.GetPosition()), m_from(from), m_to(to), m_time(time)
    {
    }
    bool Tick(float dt) override
    {
        Gravlin::Navigation::NavigationManager_c& manager = *m_manager;
        if (m_hero.Get() != nullptr)
        {
            m_anchor = m_hero->GetPosition();
        }
        m_elapsed += dt;
        float const t = m_time <= 0.0f || m_elapsed >= m_time ? 1.0f : m_elapsed / m_time;
        manager.SetPosition(m_anchor + m_from + t * (m_to - m_from));
        return t >= 1.0f;
    }

private:
    Engine::Templates::NotadPointer<Engine::Entity::Entity_c> m_hero;
    b2Vec2 m_anchor;
    b2Vec2 m_from, m_to;
    float m_time;
    float m_elapsed = 0.0f;
};

// An order to the craft that owns the runner, done at once.
template <typename Craft>
class Order : public Command_i
{
public:
    explicit Order(std::function<void(Craft&)> order) : m_order(std::move(order)) {}
    void OnStart() override
    {
        Gravlin::Navigation::NavigationManager_c& manager = *m_manager;
        if (auto* craft = static_cast<Craft*>(manager.GetOwner()))
        {
            m_order(*craft);
        }
    }
    bool Tick(float) override { return true; }

private:
    std::function<void(Craft&)> m_order;
};

class Wait : public Command_i
{
public:
    explicit Wait(float seconds) : m_left(seconds) {}
    bool Tick(float dt) override
    {
        m_left -= dt;
        return m_left <= 0.0f;
    }

private:
    float m_left;
};

// Done once both engines have ended their moves and come to rest.
class WaitForPropellers : public Command_i
{
public:
    bool Tick(float) override
    {
        Gravlin::Navigation::NavigationManager_c& manager = *m_manager;
        auto* craft = static_cast<EntityRodivUvede_c*>(manager.GetOwner());
        return craft == nullptr || craft->ArePropellorsAtTarget();
    }
};

// Never done: the craft stays where the runner last put it.
class Hold : public Command_i
{
public:
    bool Tick(float) override { return false; }
};

using Zeppelin = Order<EntityRodivUvede_c>;
using Gunship = Order<EntityGunBarrageBalloon_c>;

// The zeppelin rises past the hero with its first engine's body (the stun zone) on his line, or, for
// "zeppelin-props", its first propeller; on the way it turns and slides its engines and waits for
// them, opens and shuts its hatch, then its engines fail and it climbs out of the view.
void FlyZeppelin(Gravlin::Entity::EntityGravlin_c& hero, bool props)
{
    auto* craft = new EntityRodivUvede_c(true, b2Vec2(0.0f, 0.0f), kZeppelinScale, 0, true, false, 0.0f);
    // The first arm hangs 2250 left of the centre; its body 130 further out, its propeller 650 in.
    float const x = props ? 1600.0f : 2380.0f;
    List list;
    list.emplace_back(new Follow(hero, b2Vec2(x, -3000.0f), b2Vec2(x, -1400.0f), 1.5f));
    list.emplace_back(new Zeppelin(
        [](EntityRodivUvede_c& c)
        {
            c.m_engines[0].SetTargetAngle(20.0f, 1.0f, true);
            c.m_engines[1].SetTargetAngle(340.0f, 1.0f, true);
            c.m_engines[0].SetTargetOffset(0.2f, 1.0f);
            c.m_engines[1].SetTargetOffset(0.2f, 1.0f);
        }));
    list.emplace_back(new WaitForPropellers());
    list.emplace_back(new Zeppelin([](EntityRodivUvede_c& c) { c.SetHatchOpen(true); }));
    list.emplace_back(new Follow(hero, b2Vec2(x, -1400.0f), b2Vec2(x, 1400.0f), 3.0f));
    list.emplace_back(new Zeppelin(
        [](EntityRodivUvede_c& c)
        {
            c.SetHatchOpen(false);
            c.EngineFail();
            c.EngineFailEffect(true, 2.0f);
            c.m_engines[0].SetTargetAngle(-90.0f, 0.25f, false);
            c.RestartEngine();
        }));
    list.emplace_back(new Follow(hero, b2Vec2(x, 1400.0f), b2Vec2(x, 6000.0f), 2.0f));
    for (Gravlin::Navigation::Command_i* command : list)
    {
        craft->m_navigationManager.AddCommand(command);
    }
    craft->SnapPosition(hero.GetPosition() + b2Vec2(x, -3000.0f) + kZeppelinScale * b2Vec2(0.0f, -50.0f));
}

// The gunship comes up below the hero firing at him, opens its lid there (his carried plans fly in),
// opens it again and rises so that its hatch zone takes him in; "gunship-pal" opens the pal window
// and waits for the girl pal's flag instead of rising.
bool FlyGunship(Gravlin::Entity::EntityGravlin_c& hero, bool pal, int scriptLine)
{
    Engine::LayerDesc* const layer = Engine::LayerManager::Instance().GetLayer("PlayLayer");
    if (layer == nullptr)
    {
        std::fprintf(stderr, "headless: script line %d refused: no play layer for a gunship\n", scriptLine);
        return false;
    }
    auto* craft =
        new EntityGunBarrageBalloon_c(*layer, true, b2Vec2(0.0f, 0.0f), kGunshipScale, 0, true, false, 0.0f);
    // The hatch zone's centre is 280 left of the gunship and about 1000 above it.
    b2Vec2 const below(280.0f, -2600.0f);
    b2Vec2 const under(280.0f, -2200.0f);
    List list;
    list.emplace_back(new Follow(hero, below, under, 1.5f));
    list.emplace_back(new Gunship([](EntityGunBarrageBalloon_c& c) { c.m_fireOrder = true; }));
    list.emplace_back(new Gunship(
        [](EntityGunBarrageBalloon_c& c)
        {
            c.m_lidMode = 1;
            c.m_lidOpen = true;
            if (c.m_gunKnockedOutTimer == 0.0f)
            {
                c.m_gunAngleSpring.SetTarget(60.0f);
            }
        }));
    if (pal)
    {
        list.emplace_back(new Gunship([](EntityGunBarrageBalloon_c& c) { c.m_palWindowOpen = true; }));
        list.emplace_back(new Hold());
    }
    else
    {
        list.emplace_back(new Wait(2.5f));
        list.emplace_back(new Gunship([](EntityGunBarrageBalloon_c& c) { c.m_lidOpen = true; }));
        list.emplace_back(new Follow(hero, under, b2Vec2(280.0f, -700.0f), 2.0f));
        list.emplace_back(new Hold());
    }
    for (Gravlin::Navigation::Command_i* command : list)
    {
        craft->m_navigationManager.AddCommand(command);
    }
    craft->SnapPosition(hero.GetPosition() + below);
    return true;
}

// A pirate balloon as its entry spawns one below the bottom edge (culling 500 x 300), rising at the
// fall speed after a second: its body on the hero's line, or for "pirate-props" its first propeller.
// It is not mirrored (the entry draws that at random), so the line stays where the script aims.
bool FlyPirate(Gravlin::Entity::EntityGravlin_c& hero, bool props)
{
    Engine::Camera::Camera_c const* const camera = Engine::GameBase_c::GetCurrentCamera();
    b2Vec2 const screen(0.5f * kFrameWidth, 0.02f * kFrameWidth);
    b2Vec2 at = camera != nullptr ? camera->ConvertScreenToWorld(screen) : hero.GetPosition();
    at.x = hero.GetPosition().x - (props ? 540.0f : 0.0f);
    at.y -= 300.0f * kPirateScale;
    auto* balloon =
        new EntityPirateBarrageBalloon_c(Gravlin::Entity::EntityFallSpeedController_c::SetupData(1.0f, 1.0f),
                                         false, true, at, kPirateScale, 0, true, false, 1.0f);
    balloon->SetCullingSize(500.0f, 300.0f);
    return true;
}
} // namespace

bool PlaceBossCraftForScript(int hazard, Gravlin::Entity::EntityGravlin_c& hero, int scriptLine)
{
    switch (hazard)
    {
    case ScriptHazard::Zeppelin:
    case ScriptHazard::ZeppelinProps:
        FlyZeppelin(hero, hazard == ScriptHazard::ZeppelinProps);
        return true;
    case ScriptHazard::Gunship:
    case ScriptHazard::GunshipPal:
        return FlyGunship(hero, hazard == ScriptHazard::GunshipPal, scriptLine);
    case ScriptHazard::Pirate:
    case ScriptHazard::PirateProps:
        return FlyPirate(hero, hazard == ScriptHazard::PirateProps);
    default:
        return false;
    }
}

void HoldBossInPlace(Gravlin::Entity::EntityGravlin_c& hero)
{
    (void)hero;
    EntityRodivUvede_c* boss = nullptr;
    EntityRodivUvede_c::Registry::ForEach([&boss](EntityRodivUvede_c& each) { boss = &each; });
    if (boss != nullptr)
    {
        List list;
        list.emplace_back(new Hold());
        for (Gravlin::Navigation::Command_i* command : list)
        {
            boss->m_navigationManager.AddCommand(command);
        }
    }
}

std::string CraftTraceField()
{
    auto* game = dynamic_cast<Gravlin::GravlinGame_c*>(Engine::Game_c::m_specificGame);
    if (game == nullptr || game->m_statistics == nullptr)
    {
        return std::string();
    }
    namespace Word = Gravlin::PerGameWord;
    auto const& run = game->m_statistics->m_perGame;
    int pirates = 0;
    Engine::Templates::Autolist<Engine::Entity::Entity_c>::ForEach(
        [&pirates](Engine::Entity::Entity_c& e)
        { pirates += e.GetName() == Engine::General::Variant_c("PirateBarrageBalloon") ? 1 : 0; });
    EntityGunBarrageBalloon_c const* const gunship = EntityGunBarrageBalloon_c::Registry::First();
    char phase[8] = "-";
    if (gunship != nullptr)
    {
        std::snprintf(phase, sizeof phase, "%d", gunship->m_fightPhase);
    }
    int stalled = 0;
    if (EntityRodivUvede_c const* zeppelin = EntityRodivUvede_c::Registry::First())
    {
        stalled = (zeppelin->m_engines[0].m_stallTimer > 0.0f ? 1 : 0) +
                  (zeppelin->m_engines[1].m_stallTimer > 0.0f ? 1 : 0);
    }
    char text[128];
    std::snprintf(text, sizeof text, "craft=%u,%u,%d,%s,%d,%u,%u,%d",
                  static_cast<unsigned>(EntityRodivUvede_c::Registry::Size()),
                  static_cast<unsigned>(EntityGunBarrageBalloon_c::Registry::Size()), pirates, phase, stalled,
                  static_cast<unsigned>(run.Get(Word::Bounces)),
                  static_cast<unsigned>(run.Get(Word::DeathsByRodivUvede) + run.Get(Word::DeathsByPirate)),
                  static_cast<int>(game->m_plansSecured));
    return text;
}
} // namespace Headless
