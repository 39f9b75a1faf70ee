// The game's zones: coin magnet, blast, love blast and plan magnet.
#include "game/entities/hazards/GameZones.h"

#include <algorithm>
#include <cmath>

#include "engine/main/Game.h"
#include "engine/scene/entities/Entity.h"
#include "game/core/GameStatistics.h"
#include "game/core/GravlinGame.h"
#include "engine/core/DebugPrintf.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "game/entities/craft/EntityAircraft.h"
#include "game/entities/hazards/EntityBomb.h"
#include "game/entities/craft/EntityBomber.h"
#include "game/entities/hazards/EntityBarrageBalloon.h"
#include "game/entities/hazards/EntityMine.h"
#include "game/entities/hazards/EntityNuclearBomb.h"
#include "game/entities/hazards/EntityMissile.h"
#include "game/entities/hazards/EntitySidewinder.h"
#include "game/entities/hazards/HazardEffects.h"
#include "game/entities/pals/EntityDoggy.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/phases/PhaseEntryCoins.h"

namespace Gravlin::Zones
{
namespace
{
using Engine::General::Variant_c;
// The names and types the blasts test, hashed once: a contact compares no strings.
Variant_c const kAircraft("Aircraft");
Variant_c const kFokker("Fokker");
Variant_c const kBomber("Bomber");
Variant_c const kMine("Mine");
Variant_c const kMissile("Missile");
Variant_c const kBomb("Bomb");
Variant_c const kSidewinder("Sidewinder");
Variant_c const kCoin("Coin");
Variant_c const kBullion("Bullion");
Variant_c const kNuclearBomb("NuclearBomb");
Variant_c const kBarrageBalloon("BarrageBalloon");

// Name and type are both needed: bombs, sidewinders, nuclear bombs and homing missiles all carry
// the name "Missile", and biplanes and bombers share "Aircraft".
bool Is(Engine::Entity::Entity_c const& entity, Variant_c const& name, Variant_c const& type)
{
    return entity.GetName() == name && entity.GetType() == type;
}

// Does nothing when there is no game or no statistics, so the blasts may call it at any time.
void CountRunStatistic(PerGameWord::Enum word)
{
    GravlinGame_c* game = Engine::Game_c::GetGravlinGame();
    if (game == nullptr || game->m_statistics == nullptr)
    {
        return;
    }
    game->m_statistics->m_perGame.Add(word);
    game->m_statistics->m_perGame.MarkChanged();
}

// The hero's pet slot of that kind holds a pal (the slots are indexed by the pals' kinds).
bool HeroHasPal(Entity::EntityGravlin_c const& hero, int slot)
{
    for (Entity::EntityDoggy_c const* pal : hero.GetPets())
    {
        if (static_cast<int>(pal->GetDoggyType()) == slot)
        {
            return true;
        }
    }
    return false;
}

// Tests the name alone and asks the mine for its kind, which decides between the two counters. The
// answer tells the caller whether the contact has been dealt with.
bool ExplodeMineHit(Engine::Entity::Entity_c& entity)
{
    if (entity.GetName() != kMine)
    {
        return false;
    }
    auto& mine = static_cast<Entity::EntityMine_c&>(entity);
    // The kind is read before the mine is set off, while it is still in its normal state.
    CountRunStatistic(mine.GetMineType() == Entity::EntityMine_c::Type::Helicopter
                          ? PerGameWord::HeliMinesShot
                          : PerGameWord::MinesShot);
    mine.ExplodeMine(false);
    return true;
}

bool ExplodeMissileHit(Engine::Entity::Entity_c& entity)
{
    if (!Is(entity, kMissile, kMissile))
    {
        return false;
    }
    static_cast<Entity::EntityMissile_c&>(entity).ExplodeMissile(false);
    CountRunStatistic(PerGameWord::MissilesShot);
    return true;
}
} // namespace

// ---- coin magnet ----

ZoneCoinMagnet::CoinAttractor::CoinAttractor(ZoneCoinMagnet& zone, Engine::Entity::Entity_c& item,
                                             float duration)
    : m_zone(zone), m_duration(duration), m_item(&item)
{
    // Measured once, at the moment of contact; the later pull is a share of this distance.
    b2Vec2 const delta = item.GetPosition() - zone.GetShape().GetPosition();
    m_startDistance = delta.Length();
}

// The gap may be at most the start distance times the time left. With a start of 200 and a
// duration of 0.5, the limit after 0.25 seconds is 100: an item at 120 is drawn in to 100, one
// already at 80 stays there.
void ZoneCoinMagnet::CoinAttractor::Tick(float dt)
{
    Engine::Entity::Entity_c* item = m_item.Get();
    if (item == nullptr)
    {
        return;
    }
    // Read afresh each tick, so the item follows a zone that moves. After the duration the limit
    // is 0 and the item is held on the centre for as long as it exists.
    b2Vec2 const centre = m_zone.GetShape().GetPosition();
    b2Vec2 const delta = item->GetPosition() - centre;
    float const d = delta.Length();
    m_time += dt;
    // A duration of 0 or less counts as already over, which avoids the division and puts the item
    // on the centre at once.
    float const t = m_duration > 0.0f ? m_time / m_duration : 2.0f;
    float const allowed = t > 1.0f ? 0.0f : m_startDistance * (1.0f - t);
    float const dist = std::min(allowed, d);
    // An item practically on the centre has no direction to scale, and dividing by its distance
    // would fail, so it is simply placed there.
    if (d < 1.1920929e-7f)
    {
        item->SetPosition(centre);
        return;
    }
    item->SetPosition(centre + (dist / d) * delta);
}

ZoneCoinMagnet::ZoneCoinMagnet(std::string name, Engine::Zones::ZoneShape& shape,
                               Engine::Entity::Entity_c& owner)
    : Zone(std::move(name), shape), m_owner(&owner)
{
    AddToTickList();
}

bool ZoneCoinMagnet::Tick(float dt)
{
    // The list keeps the other attractors where they are when one is erased, and erase hands back
    // the next one to visit.
    for (auto it = m_attractors.begin(); it != m_attractors.end();)
    {
        if (!it->HasItem())
        {
            it = m_attractors.erase(it);
            continue;
        }
        it->Tick(dt);
        ++it;
    }
    return false;
}

bool ZoneCoinMagnet::ResolveContact(Engine::Entity::Entity_c& entity, b2WorldManifold& /*manifold*/)
{
    // Only the type is tested. The item is not moved here, only noted for Tick. A second attractor
    // on the same item does no harm, because neither can push it outward and the shorter limit
    // wins.
    if (entity.GetType() == kCoin || entity.GetType() == kBullion)
    {
        m_attractors.emplace_back(*this, entity, 0.5f);
    }
    return true;
}

// ---- blast ----

ZoneExplosion::ZoneExplosion(HitType::Enum hitType, std::string name, Engine::Zones::ZoneShape& shape,
                             Engine::Entity::Entity_c& owner, float lifetime)
    : Zone(std::move(name), shape), m_owner(&owner), m_lifetime(lifetime), m_hitType(hitType)
{
    // A lasting zone stays off the list, so the list neither ticks nor deletes it. The exact
    // comparison works because the owner passes this very constant.
    if (lifetime != kLasting)
    {
        AddToTickList();
    }
}

// The tick that first asks for the sensor costs no lifetime, so even a very short blast gets a
// chance to touch something. With a lifetime of 0.1 and steps of 0.016, the first tick makes the
// sensor, six more leave 0.004 and the eighth returns true.
bool ZoneExplosion::Tick(float dt)
{
    if (m_shape->GetSensorBody() == nullptr)
    {
        m_shape->CreateSensor(*this);
        // Only the first tick waits for the sensor: a shape that cannot make one (a blast of size 0)
        // still runs out, instead of asking again every frame for ever.
        if (!m_sensorAsked)
        {
            m_sensorAsked = true;
            return false;
        }
    }
    // Keeps a lasting zone from ever reporting its end, even if its owner ticks it directly.
    if (m_lifetime == kLasting)
    {
        return false;
    }
    // Tested before subtracting, so the stored lifetime never goes negative; a step that uses it
    // up exactly is caught by the return below.
    if (m_lifetime - dt < 0.0f)
    {
        m_lifetime = 0.0f;
        return true;
    }
    m_lifetime -= dt;
    return m_lifetime == 0.0f;
}

bool ZoneExplosion::ResolveContact(Engine::Entity::Entity_c& entity, b2WorldManifold& manifold)
{
    // An entity that is already dying or marked for removal is left alone, so overlapping blasts
    // do not set it off or count it twice.
    if (entity.GetLifeState() != Engine::Entity::LifeState::Alive)
    {
        return true;
    }
    // The two narrow hit types reach only the mine test or the homing missile test; everything
    // else needs the full blast.
    bool const all = m_hitType == HitType::Everything;
    if (all && Is(entity, kAircraft, kFokker))
    {
        // No entity to dive after is given here, unlike the love blast, which passes its owner.
        static_cast<Entity::EntityAircraft_c&>(entity).StartNoseDive(nullptr, false, true, false);
        return true;
    }
    if (m_hitType == HitType::Mines || all)
    {
        if (ExplodeMineHit(entity))
        {
            return true;
        }
    }
    if (all && Is(entity, kMissile, kBomb))
    {
        static_cast<Entity::EntityBomb_c&>(entity).ExplodeBomb(false);
        return true;
    }
    if (all && Is(entity, kMissile, kSidewinder))
    {
        // Not forced, since only living entities get this far.
        static_cast<Entity::EntitySidewinder_c&>(entity).ExplodeSidewinder(false);
        CountRunStatistic(PerGameWord::SidewindersShot);
        return true;
    }
    if (m_hitType == HitType::HomingMissiles || all)
    {
        if (ExplodeMissileHit(entity))
        {
            return true;
        }
    }
    if (all && Is(entity, kMissile, kNuclearBomb))
    {
        static_cast<Entity::EntityNuclearBomb_c&>(entity).ExplodeNuclearBomb(false);
        return true;
    }
    if (all && Is(entity, kAircraft, kBomber))
    {
        static_cast<Entity::EntityBomber_c&>(entity).ExplodeBomber(false);
        return true;
    }
    if (all && entity.GetName() == kBarrageBalloon)
    {
        // By its class too: another entity may carry the name without being a balloon.
        if (auto* balloon = dynamic_cast<Entity::EntityBarrageBalloon_c*>(&entity))
        {
            balloon->WobbleBalloon(manifold.points[0], true);
        }
        return true;
    }
    (void)manifold;
    return true;
}

// ---- love blast ----

ZoneGlimzerAttractor::ZoneGlimzerAttractor(std::string name, Engine::Zones::ZoneShape& shape,
                                           Engine::Entity::Entity_c& owner)
    : Zone(std::move(name), shape), m_owner(&owner)
{
    AddToTickList();
}

// Coins are made here and not during the contact, which only notes where they belong. The queue
// must be emptied afterwards, or the same coins would appear again every frame.
bool ZoneGlimzerAttractor::Tick(float /*dt*/)
{
    // Each charmed biplane leaves a silver coin that does not sway: direction 20 turns it five whole
    // turns (1800 degrees), sway speed 1 and amplitude 0, drifting with the scenery from the start.
    for (b2Vec2 const& drop : m_coinDrops)
    {
        PhaseEntryCoins_c::SpawnCoin(drop, 20.0f, 1.0f, 0.0f, false, 1.0f, 0.0f, 0.0f);
    }
    m_coinDrops.clear();
    return false;
}

bool ZoneGlimzerAttractor::ResolveContact(Engine::Entity::Entity_c& entity, b2WorldManifold& /*manifold*/)
{
    if (!Is(entity, kAircraft, kFokker))
    {
        return true;
    }
    // The biplane may turn the dive down; it then gets no count, no effect and no coin.
    if (!static_cast<Entity::EntityAircraft_c&>(entity).StartNoseDive(m_owner, false, false, true))
    {
        return true;
    }
    CountRunStatistic(PerGameWord::GlimzersCharmed);
    HazardEffects::Start("InFrontOfPlayLayerSS", "Gravlin/Particles/LOVE_EXPLOSION.plist",
                         entity.GetPosition(), 1);
    GravlinGame_c* game = Engine::Game_c::GetGravlinGame();
    Entity::EntityGravlin_c* hero = game != nullptr ? game->GetGravlin() : nullptr;
    // The coin is a bonus for having the coin magnet pal along; without a game, a hero or that
    // pal, the biplane is still charmed but leaves nothing.
    if (hero != nullptr && HeroHasPal(*hero, Entity::EntityDoggy_c::Type::CoinMagnet))
    {
        // The place is stored by value, so the coin appears where the biplane was charmed even if
        // it has moved on by the next tick.
        m_coinDrops.push_back(entity.GetPosition());
    }
    return true;
}

// ---- plan magnet ----

ZonePlanMagnet::ZonePlanMagnet(std::string name, Engine::Zones::ZoneShape& shape)
    : Zone(std::move(name), shape)
{
}

// Contacts have no effect here, and the zone does not join the tick list either; it serves only as
// a shape to test against.
bool ZonePlanMagnet::ResolveContact(Engine::Entity::Entity_c& /*entity*/, b2WorldManifold& /*manifold*/)
{
    return true;
}
} // namespace Gravlin::Zones
