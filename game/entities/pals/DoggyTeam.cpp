// Helpers the pal kinds share.
#include "game/entities/pals/DoggyTeam.h"

#include "engine/input/Controller.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "engine/scene/sprites/CompoundSpriteLayer.h"

namespace Gravlin::Entity::DoggyTeam
{
// AddLayer fills a layer description and has the pal's compound sprite build the layer from it;
// TapDrag reads the controller at the moment of the call, so it is only meaningful while the pal
// still holds its touch.
Engine::AdvancedSprite::CompoundSpriteLayer* AddLayer(EntityDoggy_c& pal, char const* frame, int z, int subZ,
                                                      int motion, b2Vec2 offset, bool visible)
{
    Engine::AdvancedSprite::CompoundSpriteLayerDescription description;
    description.SetLayer("PlayLayer2");
    description.m_zOrder = z;
    description.m_localZ = subZ;
    description.m_animationName = frame;
    description.m_motionType =
        static_cast<Engine::AdvancedSprite::CompoundSpriteLayerMotion::UpdateCallbackTypes::Enum>(motion);
    description.m_offset = offset;
    Engine::AdvancedSprite::CompoundSpriteLayer* layer =
        pal.GetOrCreateCompoundSprite().AddLayer(description);
    if (layer != nullptr && !visible)
    {
        layer->SetVisible(false);
    }
    return layer;
}

b2Vec2 TapDrag(EntityDoggy_c const& pal)
{
    if (pal.m_touchIndex < 0 || pal.m_touchIndex >= Engine::Controller::Controller_c::kSlotCount)
    {
        return b2Vec2(0.0f, 0.0f);
    }
    Engine::Controller::Controller_c const& input = Engine::Controller::Controller_c::Instance();
    // The start point was clamped to the play box and the current point is not: a press at x 900
    // clamped to 800 already gives a drag of 100 before the finger moves.
    return input.GetTouchWorldPosition(pal.m_touchIndex, 3.4028235e38f) - pal.m_tapTarget;
}
} // namespace Gravlin::Entity::DoggyTeam
