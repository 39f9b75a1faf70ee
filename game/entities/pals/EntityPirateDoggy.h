#pragma once
// The pirate pal (kind 5): a tap spins it along the drag (or at the nearest enemy on screen, else
// straight down) to the edge of the play box, destroying what it meets; the hero is towed along and
// never collides with it. While a wizard pal follows, each kill leaves bullion (70 % chance) at the
// victim in the pal's next step. The tap fails unless the pal is following ("Doggy"). Owned by the
// entity list like every pal. GL thread only.
#include <box2d/box2d.h>

#include "engine/core/Autolist.h"
#include "game/entities/pals/EntityDoggy.h"

namespace Gravlin::Entity
{
class EntityPirateDoggy_c : public EntityDoggy_c, public Engine::Templates::Autolist<EntityPirateDoggy_c>
{
public:
    using Registry = Engine::Templates::Autolist<EntityPirateDoggy_c>;
    static constexpr float kSpinReach = 5000.0f;
    static constexpr float kBullionChance = 0.7f;

    EntityPirateDoggy_c(b2Vec2 const& position, float scale);

    // Set by the spin state while the spin runs: the hero never collides with a spinning pirate.
    bool m_isSpinning = false;

    // ---- the spin and its kills ----
    int ShouldCollide(Engine::Entity::Entity_c& other) override;
    void ProcessDoggy(float dt) override;
    bool OnSingleTap() override;
    // Told by the hazard the spin destroyed.
    void OnDoggyKill(Engine::Entity::Entity_c& victim);
    // Where a tap with this drag would spin to, false when it cannot aim (drag and no target).
    bool AimSpin(b2Vec2 drag, b2Vec2& target) const;
    void SetSpinBlurVisible(bool visible);

    Engine::AdvancedSprite::CompoundSpriteLayer* m_spinBlurLayer = nullptr; // borrowed from the sprite
    bool m_bullionPending = false;
    b2Vec2 m_bullionPosition{0.0f, 0.0f};
};
} // namespace Gravlin::Entity
