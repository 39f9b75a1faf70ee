#pragma once
// The pilot pal (kind 6): a tap drops a bomb held at the pal for a moment; while a scientist pal
// follows, it fires three rockets instead, along the drag (none without a drag: the tap fails), one
// every 0.2 s. With a girl pal following (and no scientist) she drops a love bomb too. A scarf flies
// from its neck. Rockets still held when the pilot goes stay unlaunched. Cool-down 4 s. Owned by the
// entity list like every pal. GL thread only.
#include <box2d/box2d.h>

#include "engine/core/Autolist.h"
#include "engine/core/NotadPointer.h"
#include "engine/core/Spring.h"
#include "game/entities/hazards/EntityBomb.h"
#include "game/entities/hazards/EntitySidewinder.h"
#include "game/entities/pals/EntityDoggy.h"

namespace Gravlin::Entity
{
class EntityPilotDoggy_c : public EntityDoggy_c, public Engine::Templates::Autolist<EntityPilotDoggy_c>
{
public:
    using Registry = Engine::Templates::Autolist<EntityPilotDoggy_c>;

    EntityPilotDoggy_c(b2Vec2 const& position, float scale);

    void ProcessDoggy(float dt) override;
    bool OnSingleTap() override;
    float GetCoolDown() override { return 4.0f; }
    // The scarf's tip on its spring, pulled back to 350 pixels at most.
    void ProcessScarf(float dt);
    // The rockets' heading for a drag: -90 minus the drag's angle in 0..360 (-90 for a tiny drag).
    static float RocketHeading(b2Vec2 const& drag);

    Engine::Templates::NotadPointer<EntityBomb_c> m_bomb;
    float m_bombHoldTime = 0.0f;
    Engine::Templates::NotadPointer<EntitySidewinder_c> m_rockets[3];
    float m_rocketHoldTimes[3] = {0.0f, 0.0f, 0.0f};
    Engine::AdvancedSprite::CompoundSpriteLayer* m_scarfLayer = nullptr; // borrowed from the sprite
    Engine::Maths::b2Vec2Spring_c m_scarfSpring{b2Vec2(0.0f, 0.0f), 2.0f};
};
} // namespace Gravlin::Entity
