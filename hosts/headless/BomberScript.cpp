// The headless host's bomber lines (see the header).
#include "hosts/headless/BomberScript.h"

#include <cstdio>

#include "engine/core/NotadPointer.h"
#include "engine/main/Game.h"
#include "game/core/GameStatistics.h"
#include "game/core/GravlinGame.h"
#include "game/entities/craft/EntityBomber.h"
#include "game/entities/hazards/EntityBarrageBalloon.h"
#include "game/entities/hazards/EntityBomb.h"
#include "game/entities/hazards/EntityMissile.h"
#include "game/entities/hazards/EntitySidewinder.h"
#include "game/entities/hazards/GameZones.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/phases/NavigationManager.h"
#include "game/phases/PhaseEntryFlak.h"
#include "hosts/headless/HeadlessHost.h"

namespace Headless
{
namespace
{
using Gravlin::Navigation::NavigationManager_c;
// Places scripted hazards around the hero and reports on them in short text fields.
// PlaceBomberHazard either creates a hazard directly or calls FlyBomber, which queues Leg moves
// and bomber commands on a new bomber's navigation manager. Each Leg reads the hero's position
// again on every tick while he exists, so the flight follows him. The two trace functions combine
// counts of live entities with statistics of the run, and return an empty string when there is no
// Gravlin game with statistics.
constexpr float kBomberScale = 4.0f;

// A straight leg from one offset to another over a time (seconds), the offsets from where the hero
// is in each frame (from where he was last seen once he is gone), so the bomber keeps to him.
class Leg : public Gravlin::Navigation::Command_i
{
public:
    // The anchor is taken here so that Tick has a position to work from even if the hero is gone
    // before the leg's first tick.
    Leg(Engine::Entity::Entity_c& hero, b2Vec2 from, b2Vec2 to, float time)
        : m_hero(&hero), m_anchor(hero.GetPosition()), m_from(from), m_to(to), m_time(time)
    {
    }
    bool Tick(float dt) override
    {
        // The manager is dereferenced without a test, so a leg has to be attached to one before it
        // ticks.
        Gravlin::Navigation::NavigationManager_c& manager = *m_manager;
        if (m_hero.Get() != nullptr)
        {
            m_anchor = m_hero->GetPosition();
        }
        m_elapsed += dt;
        // Testing the elapsed time first pins t to exactly 1 at the end and avoids dividing by a
        // zero time. Halfway through the 0.8 s entry leg t is 0.5, which puts x at -1500 from the
        // hero.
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

// In from the left at the height (world pixels from the hero), the bay opened on the way, a pause
// over his line, the payload released, a hold (seconds) while it leaves, then out to the right.
void FlyBomber(Gravlin::Entity::EntityBomber_c::Types::Enum type, b2Vec2 over, float hold,
               Gravlin::Entity::EntityGravlin_c& hero)
{
    using namespace Gravlin::Navigation;
    auto* bomber = new Gravlin::Entity::EntityBomber_c(type, kBomberScale, true, true);
    // Every leg uses this one height, so only x changes during the flight.
    float const height = over.y;
    b2Vec2 const start(-2400.0f, height);
    // Each leg starts at the offset where the one before it ended (-2400, -600, over, over, over,
    // 2400), so the path has no jumps. Keep them matched when changing one. The legs last 4.2 s
    // plus the hold.
    std::vector<Gravlin::Navigation::Command_i*> list;
    list.emplace_back(new Leg(hero, start, b2Vec2(-600.0f, height), 0.8f));
    list.emplace_back(new Command_BomberOpenArmature());
    list.emplace_back(new Leg(hero, b2Vec2(-600.0f, height), over, 0.6f));
    // The bomber's springs lag its script: a pause lets it settle over his line before the release.
    list.emplace_back(new Leg(hero, over, over, 1.6f));
    list.emplace_back(new Command_BomberShoot());
    // A leg with equal ends works as a timer that still keeps the bomber with the hero.
    list.emplace_back(new Leg(hero, over, over, hold));
    list.emplace_back(new Leg(hero, over, b2Vec2(2400.0f, height), 1.2f));
    for (Gravlin::Navigation::Command_i* command : list)
    {
        bomber->m_navigationManager.AddCommand(command);
    }
    // Matches the first leg's starting offset, so the bomber begins on its path instead of
    // travelling there from where it was constructed.
    bomber->SnapPosition(hero.GetPosition() + start);
}
} // namespace

// Returns true once the hazard's creation has been requested, and false for an unknown number,
// with nothing created. The flak case does not use the hero.
bool PlaceBomberHazard(int hazard, Gravlin::Entity::EntityGravlin_c& hero)
{
    using Gravlin::Entity::EntityBomber_c;
    switch (hazard)
    {
    case ScriptHazard::BomberBombs:
        // The bombs are released 900 pixels from the hero on the positive y side; the sidewinder
        // bomber below passes 1300 pixels away on the negative side, from where its payload rises.
        FlyBomber(EntityBomber_c::Types::Bombs, b2Vec2(0.0f, 900.0f), 0.2f, hero);
        return true;
    case ScriptHazard::BomberSidewinders:
        // Its wings span 600 pixels: the right group rises on his line.
        FlyBomber(EntityBomber_c::Types::Sidewinders, b2Vec2(300.0f, -1300.0f), 1.2f, hero);
        return true;
    case ScriptHazard::Flak:
        Gravlin::PhaseEntryFlak_c::CreateFlak();
        return true;
    case ScriptHazard::PalBomb:
    {
        auto* bomb = new Gravlin::Entity::EntityBomb_c(4.0f, 1.0f, 0.0f, 5200.0f, true, false);
        bomb->SetPosition(hero.GetPosition() + b2Vec2(0.0f, -300.0f));
        bomb->IsMoving();
        return true;
    }
    default:
        return false;
    }
}

std::string BomberTraceField()
{
    // The cast gives null both when no game is set and when the running game is of another type,
    // so one test covers both.
    auto* game = dynamic_cast<Gravlin::GravlinGame_c*>(Engine::Game_c::m_specificGame);
    if (game == nullptr || game->m_statistics == nullptr)
    {
        return std::string();
    }
    namespace Word = Gravlin::PerGameWord;
    auto const& run = game->m_statistics->m_perGame;
    unsigned markers = 0;
    // Markers are recognised by entity name, so this walks the whole entity list instead of
    // reading a registry size.
    Engine::Templates::Autolist<Engine::Entity::Entity_c>::ForEach(
        [&markers](Engine::Entity::Entity_c& entity)
        { markers += entity.GetName() == Engine::General::Variant_c("Target") ? 1u : 0u; });
    Gravlin::Entity::EntityGravlin_c const* const hero = game->GetGravlin();
    // -1 means there is no hero, which keeps that case apart from an energy of 0. Fractions are
    // cut off.
    int const energy = hero != nullptr ? static_cast<int>(hero->GetEnergy()) : -1;
    char text[160];
    // The first six numbers are counts at this moment, the next three are totals from the run's
    // statistics, and the last is the hero's energy. With 32-bit values the longest text is 118
    // characters, so it fits the buffer.
    std::snprintf(text, sizeof text, "bombers=%u,%u,%u,%u,%u,%u,%u,%u,%u,%d",
                  static_cast<unsigned>(Gravlin::Entity::EntityBomber_c::Registry::Size()),
                  static_cast<unsigned>(Gravlin::Entity::EntityBomb_c::Registry::Size()),
                  static_cast<unsigned>(Gravlin::Entity::EntitySidewinder_c::Registry::Size()),
                  static_cast<unsigned>(Gravlin::Entity::EntityMissile_c::Registry::Size()), markers,
                  static_cast<unsigned>(Gravlin::Zones::ZoneExplosion::Registry::Size()),
                  static_cast<unsigned>(run.Get(Word::BombersPassed) + run.Get(Word::SidewindersPassed)),
                  static_cast<unsigned>(run.Get(Word::MissilesShot) + run.Get(Word::SidewindersShot)),
                  static_cast<unsigned>(run.Get(Word::DeathsByBomb) + run.Get(Word::DeathsBySidewinder) +
                                        run.Get(Word::DeathsByMissile)),
                  energy);
    return text;
}

std::string PayloadTraceField()
{
    auto* game = dynamic_cast<Gravlin::GravlinGame_c*>(Engine::Game_c::m_specificGame);
    if (game == nullptr || game->m_statistics == nullptr)
    {
        return std::string();
    }
    // The dash stays when no missile exists, so it cannot be confused with a missile whose energy
    // is 0. Only the first registered missile is reported.
    char missile[16] = "-";
    if (Gravlin::Entity::EntityMissile_c const* first = Gravlin::Entity::EntityMissile_c::Registry::First())
    {
        std::snprintf(missile, sizeof missile, "%d", static_cast<int>(first->GetEnergy()));
    }
    // Only entities of type "Bomb" count here, so this can be lower than the bomb registry's size
    // shown by BomberTraceField.
    unsigned bombs = 0;
    Gravlin::Entity::EntityBomb_c::Registry::ForEach(
        [&bombs](Gravlin::Entity::EntityBomb_c& bomb)
        { bombs += bomb.GetType() == Engine::General::Variant_c("Bomb") ? 1u : 0u; });
    unsigned wobbling = 0;
    Gravlin::Entity::EntityBarrageBalloon_c::Registry::ForEach(
        [&wobbling](Gravlin::Entity::EntityBarrageBalloon_c& balloon)
        { wobbling += balloon.m_wobbleCooldown > 0.0f ? 1u : 0u; });
    auto const& run = game->m_statistics->m_perGame;
    char text[96];
    // For example, "pay=-,2,0,5" means no missile, two bombs, no balloon with wobble cooldown left
    // and a charmed count of 5.
    std::snprintf(text, sizeof text, "pay=%s,%u,%u,%u", missile, bombs, wobbling,
                  static_cast<unsigned>(run.Get(Gravlin::PerGameWord::GlimzersCharmed)));
    return text;
}
} // namespace Headless
