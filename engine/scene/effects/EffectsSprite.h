#pragma once
// A placed sprite as an effect: the effects manager owns it, so a sprite put into the world with no
// other owner (a puff of smoke where something died) is deleted with the scene, or as soon as its
// own animation schedules its deletion (play type "once, then delete"). GL thread only.
#include <box2d/box2d.h>

#include <string>

#include "engine/scene/effects/Effect.h"
#include "engine/scene/sprites/SpriteDescription.h"

namespace Engine::AdvancedSprite
{
class AdvancedSprite_c;
}

namespace Engine::Effects
{

class EffectsSprite_c : public Effect_i
{
public:
    // Takes the creator's reference of the sprite and keeps one of its own, so the sprite can end
    // itself while the effect still reads it. Null is accepted: the effect is then done at once.
    explicit EffectsSprite_c(AdvancedSprite::AdvancedSprite_c* sprite);
    // Schedules the sprite's deletion unless it did so itself, then drops the effect's reference.
    ~EffectsSprite_c() override;
    EffectsSprite_c(EffectsSprite_c const&) = delete;
    EffectsSprite_c& operator=(EffectsSprite_c const&) = delete;

    // Done once the sprite has scheduled its own deletion.
    bool Tick(float dt) override;

    AdvancedSprite::AdvancedSprite_c* GetSprite() const { return m_sprite; }

    // A sprite made by the sprite factory and handed to the current scene's effects manager; the
    // effect is returned (borrowed). Without a scene the sprite is deleted at once: null, logged.
    static EffectsSprite_c* Place(AdvancedSprite::SpriteDescription_c const& description,
                                  AdvancedSprite::SpriteInstanceDescription_c const& instance);
    // The death puff of the stock entity kinds: name at position on "BackgroundLayer", red, opaque.
    static EffectsSprite_c* PlaceDeathSmoke(std::string const& name, b2Vec2 const& position);

private:
    AdvancedSprite::AdvancedSprite_c* m_sprite = nullptr; // owned: the creator's and one own reference
};

} // namespace Engine::Effects
