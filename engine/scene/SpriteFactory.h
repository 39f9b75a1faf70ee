#pragma once
// The sprite factory singleton, created by the engine boot. What it does now: exists; the sprite
// descriptions and sprite creation are not built yet.
#include "engine/core/Singleton.h"

namespace Engine::AdvancedSprite
{
class SpriteFactory_c : public Templates::Singleton_c<SpriteFactory_c>
{
    friend class Templates::Singleton_c<SpriteFactory_c>;

public:
    SpriteFactory_c() = default;
};
} // namespace Engine::AdvancedSprite
