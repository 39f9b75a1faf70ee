// Compound sprites: the layer containers, the transform with its change flags, the settings that go
// to every layer, messages to the motion controller, the per-frame tick and the registry passes.
#include "engine/scene/sprites/CompoundSprite.h"

#include <algorithm>

#include "engine/core/GameBase.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "engine/scene/sprites/AdvancedSprite.h"

namespace Engine::AdvancedSprite
{

namespace CompoundSpriteMotion
{

std::string const& Message_Died::GetMessageType() const
{
    static std::string const s_type = "Died";
    return s_type;
}

std::string const& Message_EnergyAdded::GetMessageType() const
{
    static std::string const s_type = "EnergyAdded";
    return s_type;
}

std::string const& Message_EnergyRemoved::GetMessageType() const
{
    static std::string const s_type = "EnergyRemoved";
    return s_type;
}

} // namespace CompoundSpriteMotion

int CompoundSprite::m_numCompoundSprites = 0;
int CompoundSprite::m_numLayers = 0;
int CompoundSprite::m_numLayersTicked = 0;

CompoundSprite::CompoundSprite() : m_layersByName(10)
{
    m_layersByName.max_load_factor(1.0f);
}

CompoundSprite::TickFrame_s* CompoundSprite::s_tickFrames = nullptr;
std::vector<CompoundSpriteLayer*> CompoundSprite::s_retiredLayers;

CompoundSprite::~CompoundSprite()
{
    for (TickFrame_s* frame = s_tickFrames; frame != nullptr; frame = frame->m_outer)
    {
        if (frame->m_sprite == this)
        {
            frame->m_sprite = nullptr;
        }
    }
    m_motionController.reset();
    // Last first, so no layer outlives the one it follows.
    while (!m_layers.empty())
    {
        CompoundSpriteLayer* layer = m_layers.back();
        m_layers.pop_back();
        RetireLayer(layer);
    }
    m_layersByName.clear();
}

void CompoundSprite::RetireLayer(CompoundSpriteLayer* layer)
{
    layer->m_owner = nullptr;
    if (s_tickFrames == nullptr)
    {
        delete layer;
        return;
    }
    // Its own step (or its sprite's callback) may still be on the stack.
    layer->SetVisible(false);
    s_retiredLayers.push_back(layer);
}

CompoundSpriteLayer* CompoundSprite::AddLayer(CompoundSpriteLayerDescription& description)
{
    CompoundSpriteLayer* layer = new CompoundSpriteLayer(description);
    layer->m_previousLayer = m_layers.empty() ? nullptr : m_layers.back();
    m_layers.push_back(layer);
    m_layersByName[layer->GetName()] = layer;
    layer->m_owner = this;
    m_cullSizeChanged = true;
    return layer;
}

void CompoundSprite::RemoveLayerAt(std::size_t index)
{
    CompoundSpriteLayer* layer = m_layers[index];
    m_layers.erase(m_layers.begin() + static_cast<std::ptrdiff_t>(index));
    auto const named = m_layersByName.find(layer->GetName());
    if (named != m_layersByName.end() && named->second == layer)
    {
        m_layersByName.erase(named);
    }
    for (TickFrame_s* frame = s_tickFrames; frame != nullptr; frame = frame->m_outer)
    {
        if (frame->m_sprite == this && index < frame->m_next)
        {
            --frame->m_next; // the walk goes on with the layer that followed the removed one
        }
    }
    // Layers that followed it read a null previous layer once it is deleted: they follow the root.
    RetireLayer(layer);
    m_cullSizeChanged = true;
}

void CompoundSprite::RemoveLayer(std::string const& name)
{
    auto const named = m_layersByName.find(name);
    if (named == m_layersByName.end())
    {
        return;
    }
    auto const found = std::find(m_layers.begin(), m_layers.end(), named->second);
    if (found == m_layers.end())
    {
        m_layersByName.erase(named);
        return;
    }
    RemoveLayerAt(static_cast<std::size_t>(found - m_layers.begin()));
}

void CompoundSprite::RemoveLayer(CompoundSpriteLayer*& layer)
{
    auto const found = std::find(m_layers.begin(), m_layers.end(), layer);
    if (found == m_layers.end())
    {
        return;
    }
    RemoveLayerAt(static_cast<std::size_t>(found - m_layers.begin()));
    layer = nullptr;
}

CompoundSpriteLayer* CompoundSprite::GetLayer(std::string const& name)
{
    auto const named = m_layersByName.find(name);
    return named != m_layersByName.end() ? named->second : nullptr;
}

CompoundSpriteLayer const* CompoundSprite::GetLayer(std::string const& name) const
{
    auto const named = m_layersByName.find(name);
    return named != m_layersByName.end() ? named->second : nullptr;
}

void CompoundSprite::SetPosition(b2Vec2 const& position)
{
    if (position.x != m_position.x || position.y != m_position.y)
    {
        m_position = position;
        m_transformChanged = true;
    }
}

void CompoundSprite::SetRotation(float degrees)
{
    if (degrees != m_rotation)
    {
        m_rotation = degrees;
        m_transformChanged = true;
    }
}

namespace
{
bool IsStorableScale(float value)
{
    return value > 0.0f && value < 40.0f;
}
} // namespace

void CompoundSprite::SetScaleX(float x)
{
    if (x == m_scaleX)
    {
        return;
    }
    if (IsStorableScale(x))
    {
        m_scaleX = x;
    }
    m_transformChanged = true;
    m_cullSizeChanged = true;
}

void CompoundSprite::SetScaleY(float y)
{
    if (y == m_scaleY)
    {
        return;
    }
    if (IsStorableScale(y))
    {
        m_scaleY = y;
    }
    m_transformChanged = true;
    m_cullSizeChanged = true;
}

void CompoundSprite::SetScale(float x, float y)
{
    if (x == m_scaleX && y == m_scaleY)
    {
        return;
    }
    if (IsStorableScale(x) && IsStorableScale(y))
    {
        m_scaleX = x;
        m_scaleY = y;
    }
    m_transformChanged = true;
    m_cullSizeChanged = true;
}

void CompoundSprite::SetVisible(bool visible)
{
    for (CompoundSpriteLayer* layer : m_layers)
    {
        layer->SetVisible(visible);
    }
}

bool CompoundSprite::IsVisible() const
{
    return std::any_of(m_layers.begin(), m_layers.end(),
                       [](CompoundSpriteLayer const* l) { return l->IsVisible(); });
}

void CompoundSprite::SetIsCulled(bool culled)
{
    if (culled != m_culled)
    {
        SetVisible(!culled);
    }
    m_culled = culled;
}

void CompoundSprite::SetColour(Stage::Color3B colour)
{
    for (CompoundSpriteLayer* layer : m_layers)
    {
        layer->SetColour(colour);
    }
}

Stage::Color3B CompoundSprite::GetColour() const
{
    if (m_layers.empty())
    {
        return Stage::Color3B{0, 0, 0};
    }
    return m_layers.front()->GetSprite()->GetColour();
}

void CompoundSprite::SetOpacity(std::uint8_t opacity)
{
    for (CompoundSpriteLayer* layer : m_layers)
    {
        layer->SetOpacity(opacity);
    }
}

void CompoundSprite::SetOpacityF(float opacity)
{
    SetOpacity(static_cast<std::uint8_t>(static_cast<int>(opacity * 255.0f) & 0xFF));
}

void CompoundSprite::SetFlipX(bool flip)
{
    for (CompoundSpriteLayer* layer : m_layers)
    {
        layer->SetFlipX(flip);
    }
}

void CompoundSprite::SetFlipY(bool flip)
{
    for (CompoundSpriteLayer* layer : m_layers)
    {
        layer->SetFlipY(flip);
    }
}

void CompoundSprite::SetZOrder(int zOrder, int localZ)
{
    for (CompoundSpriteLayer* layer : m_layers)
    {
        layer->SetZOrder(zOrder, localZ);
    }
}

void CompoundSprite::SetLayer(LayerDesc* drawingLayer, int zOrder, int localZ)
{
    for (CompoundSpriteLayer* layer : m_layers)
    {
        layer->SetZOrder(drawingLayer, zOrder, localZ);
    }
}

void CompoundSprite::SetFrameRate(int framesPerSecond)
{
    for (CompoundSpriteLayer* layer : m_layers)
    {
        layer->SetFrameRate(framesPerSecond);
    }
}

void CompoundSprite::SendMessage(std::unique_ptr<CompoundSpriteMotion::Message> message)
{
    if (m_motionController != nullptr && message != nullptr)
    {
        m_motionController->OnMessage(*this, *message);
    }
}

void CompoundSprite::SetMotionController(std::unique_ptr<CompoundSpriteMotion::MotionController_i> controller)
{
    m_motionController = std::move(controller);
}

void CompoundSprite::UpdatePhysics()
{
    for (CompoundSpriteLayer* layer : m_layers)
    {
        layer->UpdatePhysics();
    }
}

void CompoundSprite::Tick(float dt)
{
    if (m_culled && !m_tickWhenCulled)
    {
        return;
    }
    TickFrame_s frame;
    frame.m_sprite = this;
    frame.m_outer = s_tickFrames;
    s_tickFrames = &frame;
    TickLayers(frame, dt);
    s_tickFrames = frame.m_outer;
    if (s_tickFrames == nullptr)
    {
        // The outermost pass is over: no step of a retired layer is on the stack any more.
        while (!s_retiredLayers.empty())
        {
            CompoundSpriteLayer* layer = s_retiredLayers.back();
            s_retiredLayers.pop_back();
            delete layer;
        }
    }
}

void CompoundSprite::TickLayers(TickFrame_s& frame, float dt)
{
    // Every callback below may delete this sprite (frame.m_sprite reads null after) or remove layers
    // (frame.m_next follows).
    if (m_motionController != nullptr)
    {
        m_motionController->Tick(dt, *this);
        if (frame.m_sprite == nullptr)
        {
            return;
        }
    }
    m_skipTime = false;
    while (frame.m_next < m_layers.size())
    {
        std::size_t const index = frame.m_next++;
        CompoundSpriteLayer& layer = *m_layers[index];
        // Read afresh for every layer: a chain started in the first layer's step sets it.
        layer.Tick(index > 0 && m_skipTime ? 0.0f : dt);
        if (frame.m_sprite == nullptr)
        {
            return;
        }
        ++m_numLayersTicked;
        if (frame.m_next == 0 || m_layers[frame.m_next - 1] != &layer)
        {
            continue; // removed during its own step
        }
        if (!m_transformChanged && !layer.m_changed)
        {
            continue;
        }
        float const sx = m_scaleX * m_baseScaleX * layer.m_secondScaleX * layer.m_scaleX;
        float const sy = m_scaleY * m_baseScaleY * layer.m_secondScaleY * layer.m_scaleY;
        AdvancedSprite_c& sprite = *layer.GetSprite();
        if (sprite.getScaleX() != sx || sprite.getScaleY() != sy)
        {
            sprite.setScaleX(sx);
            sprite.setScaleY(sy);
            layer.m_changed = true;
        }
        layer.UpdatePhysics();
    }
    // Cleared only now, so a layer that follows an earlier one sees its change in the same frame.
    m_skipTime = false;
    for (CompoundSpriteLayer* layer : m_layers)
    {
        layer->m_changed = false;
    }
    m_transformChanged = false;
}

void CompoundSprite::TickAll(float dt)
{
    m_numCompoundSprites = 0;
    m_numLayers = 0;
    m_numLayersTicked = 0;
    CompoundSpriteLayer::m_numApplyRelativeOffset = 0;
    bool const showOffsets = Debug::DEBUG_DISPLAY_MODE == 8 || Debug::DEBUG_DISPLAY_MODE == 9;
    // A registry pass: sprites created during it (by an animation-end callback, say) wait for the
    // next frame; sprites deleted during it before their turn are not visited.
    ForEach(
        [dt, showOffsets](CompoundSprite& sprite)
        {
            ++m_numCompoundSprites;
            m_numLayers += static_cast<int>(sprite.m_layers.size());
            if (showOffsets)
            {
                sprite.m_transformChanged = true;
            }
            if (!sprite.m_culled || sprite.m_tickWhenCulled)
            {
                sprite.Tick(dt);
            }
        });
}

void CompoundSprite::ReleaseAll()
{
    // Deletion happens outside any pass; a destructor that deletes another sprite is tolerated
    // because the oldest survivor is looked up afresh each time.
    while (CompoundSprite* sprite = First())
    {
        delete sprite;
    }
}

} // namespace Engine::AdvancedSprite
