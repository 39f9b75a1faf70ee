#pragma once
// Secret plans: a loose sheet that the hero or the spy pal collects by touch (it then counts as
// carried), and the bundle that floats away under a small canopy when plans are secured. Pixels,
// seconds. Both are owned by the entity list.
//
// Built so far: the sheet's identity, registry, hits, contacts and collection (the carried count
// grows at once), SnapPosition; the bundle's identity and its rise off the top of the screen. Not
// yet: drifting with the scenery, the sprites, the collect flight and the flutter sound.
#include <box2d/box2d.h>

#include "engine/core/Autolist.h"
#include "engine/scene/entities/Entity.h"
#include "engine/scene/entities/EntityState.h"

namespace Gravlin::Entity
{
class EntitySecretPlans_c : public Engine::Entity::Entity_c,
                            public Engine::Templates::Autolist<EntitySecretPlans_c>
{
public:
    using Registry = Engine::Templates::Autolist<EntitySecretPlans_c>;
    explicit EntitySecretPlans_c(b2Vec2 const& position);
    ~EntitySecretPlans_c() override = default;

    void SnapPosition(b2Vec2 const& position) override;
    // No opinion for the hero and the spy pal, never for anything else.
    int ShouldCollide(Engine::Entity::Entity_c& other) override;
    // The hero or the spy pal collects the sheet once. Always true.
    bool ResolveContact(Engine::Entity::Entity_c& other, b2WorldManifold& manifold) override;
    void PostPhysicsSetup() override;

    bool IsCollected() const { return m_isCollected; }

private:
    bool m_isCollected = false;
    bool m_isGrowingIn = false;
};

class EntityStateSecretPlans_c : public Engine::Entity::EntityState_c
{
public:
    EntityStateSecretPlans_c() : EntityState_c("Plans") {}
};

class EntitySecretPlansBundle_c : public Engine::Entity::Entity_c
{
public:
    // Rises from position once delay has passed; the creator keeps no pointer to it.
    EntitySecretPlansBundle_c(b2Vec2 position, float delay);
    ~EntitySecretPlansBundle_c() override = default;
    int ShouldCollide(Engine::Entity::Entity_c& other) override;

    // One frame of the rise; removes the bundle once it is off the top of the screen.
    void Rise(float dt);

    float m_delay = 0.0f;
    b2Vec2 m_start{0.0f, 0.0f};
};

class EntityStateSecretPlansBundle_c : public Engine::Entity::EntityState_c
{
public:
    EntityStateSecretPlansBundle_c() : EntityState_c("Bundle") {}
    void ProcessMovement(Engine::Entity::Entity_c& entity, float dt) override;
};
} // namespace Gravlin::Entity
