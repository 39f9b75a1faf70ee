// The sprite factory: builds an animated sprite from a sprite description and an instance description,
// reading the instance's live values when they are set. GL thread only.
#include "engine/scene/sprites/SpriteFactory.h"

#include "engine/core/GameBase.h"
#include "engine/scene/sprites/AdvancedSprite.h"

namespace Engine::AdvancedSprite
{
AdvancedSprite_c* SpriteFactory_c::CreateSprite(SpriteDescription_c const& description,
                                                SpriteInstanceDescription_c const& instance) const
{
    // The two z orders add up: a description offset of 2 on an instance order of 5 gives 7.
    auto* sprite = new AdvancedSprite_c(instance.m_layer, description.m_animationName,
                                        description.m_zOffset + instance.m_zOrder, instance.m_localZ,
                                        AdvancedSprite_c::blendFunc_Normal, kUseLayerVertexZ, nullptr);
    sprite->startAnimation(description.m_animationName, description.m_maxLoops,
                           static_cast<float>(description.m_fps), description.m_playType,
                           description.m_direction, description.m_loopPause);
    // Live values are read once, during this call, and the sprite is not given the pointers. They
    // need to be valid only until it returns, and later changes behind them do not reach the
    // sprite.
    b2Vec2 const position =
        instance.m_livePosition != nullptr ? *instance.m_livePosition : instance.m_position;
    sprite->setPosition(position.x, position.y);
    // The interface scale multiplies the instance's own: 2 on a device scale of 1.5 gives 3.
    sprite->setScaleX(instance.m_scaleX * GameBase_c::m_deviceScaleNarrowest);
    sprite->setScaleY(instance.m_scaleY * GameBase_c::m_deviceScaleNarrowest);
    Stage::Color3B colour = instance.m_colour;
    // Live and fixed colour parts are never mixed: one missing pointer brings back the whole of
    // m_colour. Opacity is chosen separately below.
    if (instance.m_liveRed != nullptr && instance.m_liveGreen != nullptr && instance.m_liveBlue != nullptr)
    {
        colour = Stage::Color3B{*instance.m_liveRed, *instance.m_liveGreen, *instance.m_liveBlue};
    }
    sprite->setColor(colour);
    sprite->setOpacity(instance.m_liveOpacity != nullptr ? *instance.m_liveOpacity : instance.m_opacity);
    return sprite;
}
} // namespace Engine::AdvancedSprite
