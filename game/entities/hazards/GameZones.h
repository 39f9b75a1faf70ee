#pragma once
// The game's areas of effect: the coin-magnet pal's pull, the blasts (pal fart and jammer pulses,
// pal bombs), the girl pal's love blast and the spy pal's plan-spotting area. Each is a sensor zone
// told of every entity that touches it; pixels and seconds. Owners: the pal or the blast that makes
// a zone deletes it, except a blast with a finite lifetime, which the zone tick list deletes.
// GL thread only.
#include <list>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "engine/core/Autolist.h"
#include "engine/core/NotadPointer.h"
#include "engine/scene/physics/Zone.h"

namespace Engine::Entity
{
class Entity_c;
}

namespace Gravlin::Zones
{
// Pulls coins and bullion that touch it in to the zone shape's centre within half a second.
class ZoneCoinMagnet : public Engine::Zones::Zone, public Engine::Templates::Autolist<ZoneCoinMagnet>
{
public:
    using Registry = Engine::Templates::Autolist<ZoneCoinMagnet>;
    // One item being pulled; it unlinks from the item when destroyed.
    class CoinAttractor
    {
    public:
        CoinAttractor(ZoneCoinMagnet& zone, Engine::Entity::Entity_c& item, float duration);
        // Closes the gap to the centre linearly over the duration; never pushes an item outward.
        void Tick(float dt);
        bool HasItem() const { return !m_item.IsNull(); }

        ZoneCoinMagnet& m_zone;
        float m_startDistance = 0.0f;
        float m_duration = 0.5f;
        float m_time = 0.0f;
        Engine::Templates::NotadPointer<Engine::Entity::Entity_c> m_item;
    };

    // Joins the zone tick list; owner is stored (the pull goes to the shape's position).
    ZoneCoinMagnet(std::string name, Engine::Zones::ZoneShape& shape, Engine::Entity::Entity_c& owner);
    ~ZoneCoinMagnet() override = default;

    // Ticks the attractors in order and drops those whose item is gone. Never asks to be deleted.
    bool Tick(float dt) override;
    // A "Coin" or "Bullion" starts being pulled; anything else is ignored. Always true.
    bool ResolveContact(Engine::Entity::Entity_c& entity, b2WorldManifold& manifold) override;

    Engine::Entity::Entity_c* m_owner = nullptr; // borrowed
    std::list<CoinAttractor> m_attractors;
};

// A blast: sets off what touches it by its hit type.
class ZoneExplosion : public Engine::Zones::Zone, public Engine::Templates::Autolist<ZoneExplosion>
{
public:
    using Registry = Engine::Templates::Autolist<ZoneExplosion>;
    struct HitType
    {
        enum Enum
        {
            Everything = 0,
            Mines = 1,
            HomingMissiles = 2,
        };
    };
    // The lifetime that marks a lasting zone, deleted by its owner.
    static constexpr float kLasting = 3.4028235e38f;

    // Joins the zone tick list only when the lifetime is finite.
    ZoneExplosion(HitType::Enum hitType, std::string name, Engine::Zones::ZoneShape& shape,
                  Engine::Entity::Entity_c& owner, float lifetime);
    ~ZoneExplosion() override = default;

    // True when a finite lifetime has run out (the tick list then deletes the zone).
    bool Tick(float dt) override;
    // Applies the blast to a living entity by the hit type. Always true.
    bool ResolveContact(Engine::Entity::Entity_c& entity, b2WorldManifold& manifold) override;

    Engine::Entity::Entity_c* m_owner = nullptr; // borrowed; stored only
    float m_lifetime = kLasting;
    HitType::Enum m_hitType = HitType::Everything;
    bool m_sensorAsked = false; // the first tick has asked the shape for its sensor
};

// The love blast: enemy biplanes that touch it fall in love and dive after the owner.
class ZoneGlimzerAttractor : public Engine::Zones::Zone,
                             public Engine::Templates::Autolist<ZoneGlimzerAttractor>
{
public:
    using Registry = Engine::Templates::Autolist<ZoneGlimzerAttractor>;
    ZoneGlimzerAttractor(std::string name, Engine::Zones::ZoneShape& shape, Engine::Entity::Entity_c& owner);
    ~ZoneGlimzerAttractor() override = default;

    // Spawns the queued coins in order and empties the queue. Never asks to be deleted.
    bool Tick(float dt) override;
    // Charms an enemy biplane; always true.
    bool ResolveContact(Engine::Entity::Entity_c& entity, b2WorldManifold& manifold) override;

    Engine::Entity::Entity_c* m_owner = nullptr; // borrowed; the pal that released the blast
    std::vector<b2Vec2> m_coinDrops;
};

// The spy pal's plan-spotting area: the pal tests plans against the shape itself.
class ZonePlanMagnet : public Engine::Zones::Zone
{
public:
    ZonePlanMagnet(std::string name, Engine::Zones::ZoneShape& shape);
    ~ZonePlanMagnet() override = default;
    bool ResolveContact(Engine::Entity::Entity_c& entity, b2WorldManifold& manifold) override;
};
} // namespace Gravlin::Zones
