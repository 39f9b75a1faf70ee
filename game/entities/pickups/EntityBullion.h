#pragma once
// A gold bar: collected by touch by the hero or the coin-magnet pal, it pays its points and coins
// at once and leaves. Pixels. Owned by the entity list.
//
// Not built yet: drifting with the scenery, rocking, the sprite, the clink and the collect flight.
#include <box2d/box2d.h>

#include "engine/core/Autolist.h"
#include "engine/scene/entities/Entity.h"

namespace Gravlin::Entity
{
class EntityBullion_c : public Engine::Entity::Entity_c, public Engine::Templates::Autolist<EntityBullion_c>
{
public:
    using Registry = Engine::Templates::Autolist<EntityBullion_c>;
    static constexpr int kCoinsPerBar = 50;

    explicit EntityBullion_c(b2Vec2 const& position);
    ~EntityBullion_c() override = default;

    // No opinion for the hero and the coin-magnet pal, never for anything else.
    int ShouldCollide(Engine::Entity::Entity_c& other) override;
    // The hero or the coin-magnet pal collects the bar once. Always true.
    bool ResolveContact(Engine::Entity::Entity_c& other, b2WorldManifold& manifold) override;

    bool IsCollected() const { return m_isCollected; }
    float m_relativeSpeed = 1.0f;
    float m_warningTime = 0.0f;

private:
    bool m_isCollected = false;
};
} // namespace Gravlin::Entity
