// The headless host's pal lines (see the header).
#include "hosts/headless/PalScript.h"

#include <cstdio>

#include "engine/core/GameBase.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/drawing/LayerManager.h"

#include "engine/main/Game.h"
#include "game/core/EffectSprites.h"
#include "game/core/GameStatistics.h"
#include "game/core/GravlinGame.h"
#include "game/entities/craft/EntityAircraft.h"
#include "game/entities/hazards/EntityBarrageBalloon.h"
#include "game/entities/hazards/EntityMine.h"
#include "game/entities/hazards/EntityNuclearBomb.h"
#include "game/entities/hazards/EntityMissile.h"
#include "game/entities/craft/EntityRodivUvede.h"
#include "game/entities/pals/DoggyCage.h"
#include "game/entities/pals/EntityDoggy.h"
#include "game/entities/pickups/EntityBullion.h"
#include "game/entities/pickups/EntityCrate.h"
#include "game/entities/pickups/EntitySecretPlans.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/entities/player/PowerUps.h"
#include "game/phases/PhaseEntryBarrageBalloons.h"
#include "game/phases/PhaseEntryBullion.h"
#include "game/phases/PhaseEntryCoins.h"
#include "game/phases/PhaseEntryMines.h"
#include "game/phases/PhaseEntryMissiles.h"
#include "game/phases/PhaseEntrySecretPlans.h"
#include "game/phases/PhaseManager.h"
#include "game/phases/NavigationManager.h"
#include "hosts/headless/BossScript.h"
#include "hosts/headless/BomberScript.h"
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
// The relative speeds the pickups' phase entries give them: the coin entries' 1.5, the relative-speed
// spring's 1 at a run's start for bullion, the plans entry's 0.5.
constexpr float kCoinRelativeSpeed = 1.5f;
constexpr float kBullionRelativeSpeed = 1.0f;
constexpr float kPlansRelativeSpeed = 0.5f;

// The world point of a script's view point (origin top-left, y down) through the current camera.
b2Vec2 WorldAt(double x, double y)
{
    Engine::Camera::Camera_c const* const camera = Engine::GameBase_c::GetCurrentCamera();
    b2Vec2 const screen(static_cast<float>(x), kFrameHeight - static_cast<float>(y));
    return camera != nullptr ? camera->ConvertScreenToWorld(screen) : screen;
}

// Hangs a bar or a sheet with its top edge at the point, as their phase entries do.
void HangTopAt(Engine::Entity::Entity_c& pickup, b2Vec2 const& at)
{
    pickup.SetPosition(b2Vec2(at.x, at.y - pickup.GetCullingHalfHeight() * pickup.GetBaseScaleY()));
}

// A pickup of the line made as its spawner will make it (see the header).
bool MakePickup(Gravlin::Entity::EntityGravlin_c const& hero, int hazard, ScriptEvent_s const& event)
{
    using namespace Gravlin;
    b2Vec2 const at = WorldAt(event.values[1], event.values[2]);
    switch (hazard)
    {
    case ScriptHazard::Coin:
    {
        bool const gold = hero.m_petSlots[Entity::EntityDoggy_c::Type::DoggyPirate].Get() != nullptr;
        PhaseEntryCoins_c::SpawnCoin(at, 1.0f, 20.0f, 20.0f, gold, kCoinRelativeSpeed, 0.0f, 0.0f);
        return true;
    }
    case ScriptHazard::Bullion:
        HangTopAt(*PhaseEntryBullion_c::SpawnBullion(at, kBullionRelativeSpeed, 0.0f), at);
        return true;
    case ScriptHazard::Plans:
        HangTopAt(*PhaseEntrySecretPlans_c::SpawnSecretPlans(at, kPlansRelativeSpeed, 0.0f), at);
        return true;
    case ScriptHazard::PlansAt:
    {
        // Spawned at the bottom edge below the point, then snapped there as after a craft went down.
        b2Vec2 const below = WorldAt(event.values[1], kFrameHeight);
        Entity::EntitySecretPlans_c* const plans =
            PhaseEntrySecretPlans_c::SpawnSecretPlans(below, kPlansRelativeSpeed, 0.0f);
        HangTopAt(*plans, below);
        plans->SnapPosition(at);
        return true;
    }
    case ScriptHazard::Bundle:
        new Entity::EntitySecretPlansBundle_c(at, static_cast<float>(event.values[3]));
        return true;
    case ScriptHazard::Crate:
        (new Entity::EntityCrate_c(b2Vec2(0.0f, PhaseEntry_c::GetCurrentFallSpeed())))->SetPosition(at);
        return true;
    default:
        return false;
    }
}

// ---- the biplanes: the spawner's scale and speed, each flying a command list of the host's own ----
constexpr float kFokkerScale = 3.0f;
constexpr float kFokkerSpeed = 2250.0f;

// A straight leg from one offset to another over a time (seconds), the offsets from where the hero
// is in each frame (from where he was last seen once he is gone), so the pass keeps to him.
class Leg : public Gravlin::Navigation::Command_i
{
public:
    Leg(Engine::Entity::Entity_c& hero, b2Vec2 from, b2Vec2 to, float time)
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
        float const t = m_elapsed >= m_time ? 1.0f : m_elapsed / m_time;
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

// The love blast's charm, aimed at the hero, when it starts.
class Charm : public Gravlin::Navigation::Command_i
{
public:
    explicit Charm(Engine::Entity::Entity_c& attractor) : m_attractor(&attractor) {}
    void OnStart() override
    {
        Gravlin::Navigation::NavigationManager_c& manager = *m_manager;
        auto* craft = static_cast<Gravlin::Entity::EntityAircraft_c*>(manager.GetOwner());
        if (craft != nullptr && m_attractor.Get() != nullptr)
        {
            craft->StartNoseDive(m_attractor.Get(), false, false, true);
        }
    }
    bool Tick(float) override { return true; }

private:
    Engine::Templates::NotadPointer<Engine::Entity::Entity_c> m_attractor;
};

void FlyBiplane(int hazard, Gravlin::Entity::EntityGravlin_c& hero)
{
    using Gravlin::Navigation::Command_SetFokkerFiringPattern;
    using Gravlin::Navigation::NavigationManager_c;
    auto* craft = new Gravlin::Entity::EntityAircraft_c(kFokkerScale, kFokkerSpeed);
    std::vector<Gravlin::Navigation::Command_i*> list;
    b2Vec2 start(-2400.0f, -1200.0f);
    if (hazard == ScriptHazard::BiplaneRam)
    {
        start = b2Vec2(-2400.0f, 0.0f);
        list.emplace_back(new Leg(hero, start, b2Vec2(2400.0f, 0.0f), 2.0f));
    }
    else
    {
        // Aimed at the hero, firing on the approach, then under him and away to the right.
        if (hazard == ScriptHazard::Biplane)
        {
            list.emplace_back(new Command_SetFokkerFiringPattern(0.3f, 0.6f));
        }
        list.emplace_back(new Leg(hero, start, b2Vec2(-900.0f, -450.0f), 1.0f));
        if (hazard == ScriptHazard::BiplaneLove)
        {
            list.emplace_back(new Charm(hero));
        }
        list.emplace_back(new Leg(hero, b2Vec2(-900.0f, -450.0f), b2Vec2(600.0f, -1500.0f), 1.0f));
        list.emplace_back(new Leg(hero, b2Vec2(600.0f, -1500.0f), b2Vec2(3500.0f, -1500.0f), 1.2f));
    }
    for (Gravlin::Navigation::Command_i* command : list)
    {
        craft->m_navigationManager.AddCommand(command);
    }
    craft->SnapPosition(hero.GetPosition() + start);
}

// ---- mine formations ----
// A formation of the line's count of mines, eight columns across the view moved right by the line's
// shift, the top row at the line's view y, as the formation spawner stamps a grid: row spacing 0.05 of the
// width x the mines' scale, the sway phase C x pi / 8 for running row C, direction +1, sideways speed 3, the
// first mine with the formation's engine loop, each hung with its top edge at its point.
bool MakeMineFormation(int hazard, ScriptEvent_s const& event)
{
    using Gravlin::PhaseEntryMines_c;
    using Gravlin::Entity::EntityMine_c;
    constexpr int kColumns = 8;
    constexpr float kPi = 3.14159265358979f;
    Engine::Camera::Camera_c const* const camera = Engine::GameBase_c::GetCurrentCamera();
    float const spacing =
        (camera != nullptr ? camera->ConvertScreenDistanceToWorldDistance(0.05f * kFrameWidth)
                           : 0.05f * kFrameWidth) *
        PhaseEntryMines_c::m_scale;
    EntityMine_c::Type::Enum const type =
        hazard == ScriptHazard::HeliMines ? EntityMine_c::Type::Helicopter : EntityMine_c::Type::Explosive;
    int const count = static_cast<int>(event.values[2]);
    for (int i = 0; i < count; ++i)
    {
        int const row = i / kColumns;
        int const column = i % kColumns;
        b2Vec2 at = WorldAt(event.values[3] + column * kFrameWidth / (kColumns - 1), event.values[1]);
        at.y -= static_cast<float>(row) * spacing;
        EntityMine_c* const mine = PhaseEntryMines_c::CreateMine(
            type, at, false, i == 0, static_cast<float>(row) * kPi / kColumns, 1.0f, 3.0f, 1.0f);
        if (mine == nullptr)
        {
            std::fprintf(stderr, "headless: script line %d refused: no play layer for mines\n", event.line);
            return false;
        }
        HangTopAt(*mine, at);
    }
    return true;
}

// ---- barrage balloons ----
// A foreground balloon of the line's kind at the line's view point, drifting with the scenery, at the
// scale the phase system spawns that kind at, with its sounds, not mirrored; a billboard carries a
// text with the characters a format would read.
bool MakeBalloon(ScriptEvent_s const& event)
{
    using Gravlin::Entity::EntityBarrageBalloon_c;
    auto const kind = static_cast<EntityBarrageBalloon_c::Type::Enum>(static_cast<int>(event.values[3]));
    bool const billboard = kind == EntityBarrageBalloon_c::Type::Billboard;
    Engine::LayerDesc* const layer =
        Engine::LayerManager::Instance().GetLayer(billboard ? "BillboardBarrageBalloon" : "PlayLayer");
    if (layer == nullptr)
    {
        std::fprintf(stderr, "headless: script line %d refused: no layer for a balloon\n", event.line);
        return false;
    }
    b2Vec2 const at = WorldAt(event.values[1], event.values[2]);
    auto* const balloon = new EntityBarrageBalloon_c(
        Gravlin::Entity::EntityFallSpeedController_c::SetupData(1.0f, 0.0f), *layer, true, kind, at,
        Gravlin::PhaseEntryBarrageBalloons_c::m_scale[kind], 0, true, false);
    if (billboard)
    {
        balloon->m_billboardText = "100% OFF {#^} TODAY";
    }
    return true;
}
} // namespace

Gravlin::Entity::EntityGravlin_c* FallingHeroForScript(int scriptLine, char const* what)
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

bool FreePalForScript(int kind, int scriptLine)
{
    using Gravlin::Entity::EntityDoggy_c;
    Gravlin::Entity::EntityGravlin_c* hero = FallingHeroForScript(scriptLine, "free a pal beside");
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

bool PlaceHazardForScript(ScriptEvent_s const& event)
{
    using namespace Gravlin::Entity;
    int const hazard = static_cast<int>(event.values[0]);
    int const scriptLine = event.line;
    Gravlin::Entity::EntityGravlin_c* hero = FallingHeroForScript(scriptLine, "place a hazard below");
    if (hero == nullptr)
    {
        return false;
    }
    if (ScriptHazard::IsPickup(hazard))
    {
        return MakePickup(*hero, hazard, event);
    }
    if (ScriptHazard::IsMineFormation(hazard))
    {
        return MakeMineFormation(hazard, event);
    }
    if (hazard == ScriptHazard::Balloon)
    {
        return MakeBalloon(event);
    }
    b2Vec2 const at = hero->GetPosition() + b2Vec2(0.0f, kHazardOffsetY);
    switch (hazard)
    {
    case ScriptHazard::Mine:
    {
        // A foreground mine as the formation spawner makes one, held still (no drift share, no sway).
        Engine::LayerDesc* const layer = Engine::LayerManager::Instance().GetLayer("PlayLayer");
        if (layer == nullptr)
        {
            std::fprintf(stderr, "headless: script line %d refused: no play layer for a mine\n", scriptLine);
            return false;
        }
        new EntityMine_c(EntityFallSpeedController_c::SetupData(0.0f, 0.0f), *layer, true,
                         EntityMine_c::Type::Explosive, at, 1.0f, 0, false, 0.0f, 1.0f, 0.0f, 1.0f);
        return true;
    }
    case ScriptHazard::Missile:
    {
        // The missile spawner's own missile, with its marker and alert, held as a target where it is
        // put: its start delay never runs out, so it never flies.
        b2Vec2 const window = Gravlin::EffectSprites::WindowSize();
        Engine::Camera::Camera_c const* const camera = Engine::GameBase_c::GetCurrentCamera();
        b2Vec2 const screen = camera != nullptr ? camera->ConvertWorldToScreen(at) : at;
        Gravlin::PhaseEntryMissiles_c::MissileData const record{screen.x / window.x, screen.y / window.y,
                                                                0.0f, 3.4028235e38f};
        Gravlin::PhaseEntryMissiles_c::SpawnMissile(record, nullptr)->SnapPosition(at);
        return true;
    }
    case ScriptHazard::Biplane:
    case ScriptHazard::BiplaneRam:
    case ScriptHazard::BiplaneLove:
        FlyBiplane(hazard, *hero);
        return true;
    case ScriptHazard::Boss:
        (new EntityRodivUvede_c(false, at, 1.0f, 0, false, false, 0.0f))->SetHatchOpen(true);
        HoldBossInPlace(*hero);
        return true;
    default:
        if (PlaceBossCraftForScript(hazard, *hero, scriptLine) || PlaceBomberHazard(hazard, *hero))
        {
            return true;
        }
        std::fprintf(stderr, "headless: script line %d refused: no hazard %d\n", scriptLine, hazard);
        return false;
    }
}

std::string RunTraceField()
{
    auto* game = dynamic_cast<Gravlin::GravlinGame_c*>(Engine::Game_c::m_specificGame);
    if (game == nullptr)
    {
        return std::string();
    }
    Gravlin::Entity::EntityGravlin_c const* const hero = game->GetGravlin();
    char power[8] = "-";
    if (hero != nullptr && hero->m_powerUp != nullptr)
    {
        std::snprintf(power, sizeof power, "%d", static_cast<int>(hero->m_powerUp->m_kind));
    }
    else if (hero != nullptr &&
             hero->m_pendingPowerUp != Gravlin::Entity::EntityGravlin_c::PowerUpTypes::None)
    {
        // Handed over by a crate in this frame's step; the hero's next power-up pass applies it.
        std::snprintf(power, sizeof power, "p%d", static_cast<int>(hero->m_pendingPowerUp));
    }
    int pickups = 0;
    Engine::Templates::Autolist<Engine::Entity::Entity_c>::ForEach(
        [&pickups](Engine::Entity::Entity_c& entity)
        { pickups += entity.GetName() == Engine::General::Variant_c("Collectable") ? 1 : 0; });
    char text[112];
    std::snprintf(text, sizeof text, "run=%d,%d,%d,%d,%s,%d", static_cast<int>(game->m_points),
                  static_cast<int>(game->m_coins), static_cast<int>(game->m_bullion),
                  static_cast<int>(game->m_plansCarried), power, pickups);
    return text;
}

std::string MineTraceField()
{
    auto* game = dynamic_cast<Gravlin::GravlinGame_c*>(Engine::Game_c::m_specificGame);
    if (game == nullptr || game->m_statistics == nullptr)
    {
        return std::string();
    }
    namespace Word = Gravlin::PerGameWord;
    auto const& run = game->m_statistics->m_perGame;
    char text[96];
    std::snprintf(text, sizeof text, "mines=%u,%u,%u,%u,%u",
                  static_cast<unsigned>(Gravlin::Entity::EntityMine_c::Registry::Size()),
                  static_cast<unsigned>(run.Get(Word::MinesPassed) + run.Get(Word::HeliMinesPassed)),
                  static_cast<unsigned>(run.Get(Word::MinesShot) + run.Get(Word::HeliMinesShot)),
                  static_cast<unsigned>(run.Get(Word::Bounces)),
                  static_cast<unsigned>(run.Get(Word::DeathsByMine) + run.Get(Word::DeathsByHeliMine)));
    return text;
}

std::string BalloonTraceField()
{
    auto* game = dynamic_cast<Gravlin::GravlinGame_c*>(Engine::Game_c::m_specificGame);
    if (game == nullptr || game->m_statistics == nullptr)
    {
        return std::string();
    }
    namespace Word = Gravlin::PerGameWord;
    auto const& run = game->m_statistics->m_perGame;
    unsigned bombs = 0;
    Engine::Templates::Autolist<Engine::Entity::Entity_c>::ForEach(
        [&bombs](Engine::Entity::Entity_c& entity)
        { bombs += entity.GetType() == Engine::General::Variant_c("NuclearBomb") ? 1u : 0u; });
    char text[112];
    std::snprintf(text, sizeof text, "balloons=%u,%u,%u,%u,%u,%u,%u",
                  static_cast<unsigned>(Gravlin::Entity::EntityBarrageBalloon_c::Registry::Size()),
                  static_cast<unsigned>(run.Get(Word::ZeppelinsPassed)),
                  static_cast<unsigned>(run.Get(Word::WreckingBallsPassed)),
                  static_cast<unsigned>(run.Get(Word::NuclearPassed)), bombs,
                  static_cast<unsigned>(run.Get(Word::ClosetsUsed)),
                  static_cast<unsigned>(run.Get(Word::DeathsByZeppelin) +
                                        run.Get(Word::DeathsByWreckingBall) +
                                        run.Get(Word::DeathsByNuclearBomb)));
    return text;
}

std::string AirTraceFields()
{
    using namespace Gravlin::Entity;
    auto* game = dynamic_cast<Gravlin::GravlinGame_c*>(Engine::Game_c::m_specificGame);
    if (game == nullptr || game->m_statistics == nullptr)
    {
        return std::string();
    }
    namespace Word = Gravlin::PerGameWord;
    auto const& run = game->m_statistics->m_perGame;
    unsigned flying = 0, diving = 0, whole = 0;
    EntityAircraft_c::Registry::ForEach(
        [&](EntityAircraft_c& craft)
        {
            int const state = craft.GetLifeState();
            flying += state == Engine::Entity::LifeState::Alive ? 1u : 0u;
            bool const dives = state == Engine::Entity::LifeState::Died;
            diving += dives ? 1u : 0u;
            whole += dives && craft.m_breakApartAngle == 0.0f ? 1u : 0u;
        });
    unsigned bits = 0, pilots = 0;
    Engine::Templates::Autolist<Engine::Entity::Entity_c>::ForEach(
        [&](Engine::Entity::Entity_c& entity)
        {
            bits += entity.GetName() == Engine::General::Variant_c("ExplodingBit") ? 1u : 0u;
            pilots += entity.GetName() == Engine::General::Variant_c("Glimzer") ? 1u : 0u;
        });
    EntityGravlin_c const* const hero = game->GetGravlin();
    char energy[24] = "-";
    if (hero != nullptr)
    {
        std::snprintf(energy, sizeof energy, "%.9g", static_cast<double>(hero->GetEnergy()));
    }
    char scroll[24] = "-";
    bool found = false;
    EntityBarrageBalloon_c::Registry::ForEach(
        [&](EntityBarrageBalloon_c& balloon)
        {
            if (!found && balloon.m_type == EntityBarrageBalloon_c::Type::Billboard)
            {
                found = true;
                std::snprintf(scroll, sizeof scroll, "%.9g", static_cast<double>(balloon.m_billboardScroll));
            }
        });
    char text[160];
    std::snprintf(text, sizeof text, "air=%u,%u,%u,%u,%u,%u,%u hit=%u,%s,%s", flying, diving, whole, bits,
                  pilots, static_cast<unsigned>(run.Get(Word::FokkersShot)),
                  static_cast<unsigned>(run.Get(Word::DeathsByFokker)),
                  static_cast<unsigned>(run.Get(Word::Stuns)), energy, scroll);
    return text;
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
