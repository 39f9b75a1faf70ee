// Defaults of the sprite description records and the layer lookup of an instance description.
#include "engine/scene/sprites/SpriteDescription.h"

#include "engine/scene/drawing/LayerManager.h"

namespace Engine::AdvancedSprite
{

void SpriteDescription_c::Construct()
{
    m_zOffset = 0;
    m_fps = 30;
    m_maxLoops = -1;
    m_playType = PlayType::Loop;
    m_direction = PlayDirection::Forwards;
    m_loopPause = 0.0f;
    m_startFrame = -1;
    m_restart = 1;
}

void SpriteInstanceDescription_c::SetLayer(std::string const& name)
{
    m_layer = LayerManager::Instance().GetLayer(name);
}

} // namespace Engine::AdvancedSprite
