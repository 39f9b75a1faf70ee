#pragma once
// The sprite factory: a stateless service, created by the engine boot, that turns a sprite description
// and an instance description into an animated sprite. GL thread only.
#include "engine/core/Singleton.h"
#include "engine/scene/sprites/SpriteDescription.h"

namespace Engine::AdvancedSprite
{
class AdvancedSprite_c;

class SpriteFactory_c : public Templates::Singleton_c<SpriteFactory_c>
{
    friend class Templates::Singleton_c<SpriteFactory_c>;

public:
    SpriteFactory_c() = default;

    // A new sprite in the instance's layer playing the description's animation, placed, scaled by the
    // interface scale, coloured and faded as the instance says. The caller owns it and ends it with
    // ScheduleForDeletion. Never null; a null layer gives a sprite that draws nowhere.
    AdvancedSprite_c* CreateSprite(SpriteDescription_c const& description,
                                   SpriteInstanceDescription_c const& instance) const;
};
} // namespace Engine::AdvancedSprite
