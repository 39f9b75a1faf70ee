// The sprite event that chains a compound-sprite layer's next animation when the current one loops.
// Kept apart from the sprite so that only code which chains compound-sprite animations links it.
#include "engine/scene/sprites/AdvancedSprite.h"

#include "engine/scene/sprites/CompoundSpriteLayer.h"

namespace Engine::AdvancedSprite
{

bool AnimEvent_ChainAnimation::OnLoop(AdvancedSprite_c& sprite)
{
    (void)sprite;
    if (m_layer != nullptr)
    {
        m_layer->StartAnimation(nullptr, m_description);
    }
    return true;
}

} // namespace Engine::AdvancedSprite
