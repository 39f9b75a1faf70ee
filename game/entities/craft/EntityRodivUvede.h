#pragma once
// The boss zeppelin ("RodivUvede", "RodivUvede"): the villain's airship with two side engines whose
// propellers tear the hero apart. Every live boss zeppelin is in its registry, in creation order.
//
// Built so far: identity, position and scale, the never-collide and always-resolve contact answers,
// and the two engines as far as the hero's auto-avoid reads them: each engine's propeller-zone
// centre, and the propeller radius, 0 until the engines have been processed. Not built yet: the
// script, the rocking, the layers, the engines' turns and slides and their zones, the hatch, sounds
// and the biker pal's attack; nothing here moves the engines or marks them processed.
//
// Owned by the entity registry. GL thread only.
#include <box2d/box2d.h>

#include "engine/core/Autolist.h"
#include "engine/scene/entities/Entity.h"

namespace Gravlin::Entity
{
class EntityRodivUvede_c : public Engine::Entity::Entity_c,
                           public Engine::Templates::Autolist<EntityRodivUvede_c>
{
public:
    // This class's registry (the entity base has one of its own, over every entity).
    using Registry = Engine::Templates::Autolist<EntityRodivUvede_c>;

    // One side engine.
    class Engine_c
    {
    public:
        b2Vec2 m_propellerZoneCentre{0.0f, 0.0f}; // world pixels
    };

    // The propeller zone's half height: the reach of a propeller.
    static float const m_propellerZoneHalfHeight;

    // Only the position and the scale are used; the other arguments are accepted and ignored.
    EntityRodivUvede_c(bool, b2Vec2 const& position, float scale, int, bool, bool, float);

    int ShouldCollide(Engine::Entity::Entity_c& other) override;
    bool ResolveContact(Engine::Entity::Entity_c& other, b2WorldManifold& manifold) override;

    // The centre of the first (true) or second (false) engine's propeller zone.
    b2Vec2 GetPropellorPosition(bool first) const;
    // The propeller zone's half height once the engines have been processed, 0 before.
    float GetPropellorRadius() const;

    Engine_c m_engines[2];
    bool m_enginesProcessed = false;

    // ---- what the pals reach (EntityRodivUvede_pals.cpp) ----
    // Where the villain stands: the position plus (35, -100) x base scale, turned by the rotation.
    b2Vec2 GetRururPosition() const;
    // Remembers the order; true opens the hatch (the biker pal's button waits for it).
    void SetHatchOpen(bool open) { m_hatchOpen = open; }
    bool IsHatchOpen() const { return m_hatchOpen; }
    // The biker pal has latched on: the craft changes to "Attack" for good (it gives up a set of
    // plans, shuts its hatch and climbs off the screen).
    void AttackedByDoggyBiker();
    bool m_hatchOpen = false;
};
} // namespace Gravlin::Entity
