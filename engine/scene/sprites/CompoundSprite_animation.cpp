// Compound sprites: animations started across layers by name through animation-definition tables,
// frame and rate settings that go to every layer's sprite, event functors per layer, and the cull
// bounds of the layers' sprites (recomputed only after a layer changed).
#include <cmath>

#include "engine/core/Maths.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/sprites/CompoundSprite.h"

namespace Engine::AdvancedSprite
{

namespace
{
// The null test has to come first, because the second test reads the name's first character.
bool IsTerminator(CompoundSpriteAnimationDefinition const& entry)
{
    return entry.m_layerName == nullptr || entry.m_layerName[0] == '\0';
}
} // namespace

void CompoundSprite::SetAnimationFrameRate(float framesPerSecond)
{
    for (CompoundSpriteLayer* layer : m_layers)
    {
        layer->GetSprite()->SetFps(framesPerSecond);
    }
}

void CompoundSprite::SetLoopPause(float seconds)
{
    for (CompoundSpriteLayer* layer : m_layers)
    {
        layer->GetSprite()->SetLoopPause(seconds);
    }
}

// Every layer gets the same frame index, whatever animation it is playing.
void CompoundSprite::SetAnimationFrame(int frame)
{
    for (CompoundSpriteLayer* layer : m_layers)
    {
        layer->GetSprite()->snapToFrame(frame);
    }
}

void CompoundSprite::SetToRandomFrame()
{
    if (m_layers.empty())
    {
        return;
    }
    // The first layer's frame count sets the range for all layers, and one number is drawn for the
    // whole sprite, so the layers stay on the same frame as each other.
    int const count = m_layers.front()->GetSprite()->GetFrameCount();
    SetAnimationFrame(Maths::RandomIntegerRangeExclusive(0, count, -1));
}

void CompoundSprite::AddAnimEventFunctor(AnimEventFunctorFactory const& factory)
{
    for (CompoundSpriteLayer* layer : m_layers)
    {
        // The factory runs once per layer, so each sprite receives the result of its own call
        // instead of one functor shared by all.
        layer->GetSprite()->AddAnimEventFunctor(factory());
    }
}

void CompoundSprite::AppendAnimEventFunctor(AnimEventFunctorFactory const& factory)
{
    for (CompoundSpriteLayer* layer : m_layers)
    {
        layer->GetSprite()->AppendAnimEventFunctor(factory());
    }
}

void CompoundSprite::SetAnimationOld(std::vector<CompoundSpriteAnimationDefinition const*> const& definitions,
                                     AnimStartPlayMode::Enum mode)
{
    // The first table leads: its names choose the layers and its terminator ends the walk, so
    // nothing can start without it. Later tables may be null and are left out.
    if (definitions.empty() || definitions.front() == nullptr)
    {
        return;
    }
    std::vector<SpriteDescription_c const*> descriptions;
    // The other tables are read at the same k without a look at their names or terminators, so
    // they must list the same layers in the same order and be at least as long as the first. With
    // tables walk and idle both naming body then arm, k = 1 hands arm the pair walk[1], idle[1].
    for (std::size_t k = 0; !IsTerminator(definitions.front()[k]); ++k)
    {
        CompoundSpriteLayer* layer = GetLayer(definitions.front()[k].m_layerName);
        if (layer == nullptr)
        {
            // A name this sprite has no layer for is passed over while k still advances, so the
            // tables stay aligned.
            continue;
        }
        // The vector is reused between layers; without the clear, a layer would also be handed the
        // descriptions of the layers before it.
        descriptions.clear();
        for (CompoundSpriteAnimationDefinition const* definition : definitions)
        {
            if (definition != nullptr)
            {
                descriptions.push_back(&definition[k].m_description);
            }
        }
        layer->SetAnimationOld(descriptions, mode);
    }
}

void CompoundSprite::SetAnimationOld(CompoundSpriteAnimationDefinition const* definition,
                                     AnimStartPlayMode::Enum mode)
{
    SetAnimationOld(std::vector<CompoundSpriteAnimationDefinition const*>{definition}, mode);
}

// A null second table is dropped and the first plays alone, while a null first table makes the
// call do nothing.
void CompoundSprite::SetAnimationOld(CompoundSpriteAnimationDefinition const* first,
                                     CompoundSpriteAnimationDefinition const* then,
                                     AnimStartPlayMode::Enum mode)
{
    SetAnimationOld(std::vector<CompoundSpriteAnimationDefinition const*>{first, then}, mode);
}

void CompoundSprite::ChainNextAnimation(CompoundSpriteAnimationDefinition const* definition)
{
    if (definition == nullptr)
    {
        return;
    }
    for (std::size_t k = 0; !IsTerminator(definition[k]); ++k)
    {
        CompoundSpriteLayer* layer = GetLayer(definition[k].m_layerName);
        if (layer != nullptr)
        {
            layer->ChainNextAnimationOld(definition[k].m_description);
        }
    }
}

void CompoundSprite::GetCullSize(b2Vec2& minCorner, b2Vec2& maxCorner, b2Vec2& centreOffset)
{
    // The box is rebuilt only while the flag is set; otherwise the stored values are returned.
    // Whatever moves, turns or resizes a layer's sprite has to raise the flag, or callers keep
    // getting the old box.
    if (m_cullSizeChanged)
    {
        // The limits start at the opposite ends of the float range, so the first layer's edges
        // replace them whatever their values.
        float minX = 3.4028235e38f;
        float minY = 3.4028235e38f;
        float maxX = -3.4028235e38f;
        float maxY = -3.4028235e38f;
        for (CompoundSpriteLayer const* layer : m_layers)
        {
            AdvancedSprite_c const& sprite = *layer->GetSprite();
            Stage::Rect const& rect = sprite.GetRegion();
            float hx = rect.size.width * 0.5f * sprite.getScaleX();
            float hy = rect.size.height * 0.5f * sprite.getScaleY();
            float const rotation = sprite.getRotation();
            if (rotation != 0.0f)
            {
                float const radians = -(rotation * 0.017453292f);
                // Two neighbouring corners are enough, since the other two are their negatives and
                // have the same absolute values. Half sizes of 30 by 10 turned by 90 degrees
                // become 10 by 30.
                b2Vec2 const p = Maths::RotateInRadians(b2Vec2(hx, hy), radians);
                b2Vec2 const q = Maths::RotateInRadians(b2Vec2(hx, -hy), radians);
                hx = std::fmax(std::fabs(p.x), std::fabs(q.x));
                hy = std::fmax(std::fabs(p.y), std::fabs(q.y));
            }
            Stage::Vec2 const position = sprite.getPosition();
            minX = std::fmin(minX, position.x - hx);
            maxX = std::fmax(maxX, position.x + hx);
            minY = std::fmin(minY, position.y - hy);
            maxY = std::fmax(maxY, position.y + hy);
        }
        b2Vec2 const centre((minX + maxX) * 0.5f, (minY + maxY) * 0.5f);
        // The box is stored around its own centre, with the centre kept relative to the sprite's
        // position. With x edges 100 and 180 and the sprite at x = 120, the centre is 140, the
        // offset 20 and the stored edges -40 and 40.
        m_cullCentreOffset = centre - m_position;
        m_cullMinX = minX - centre.x;
        m_cullMaxX = maxX - centre.x;
        m_cullMinY = minY - centre.y;
        m_cullMaxY = maxY - centre.y;
        m_cullSizeChanged = false;
    }
    // The corners pair the smallest x with the largest y and the reverse, so minCorner.y is the
    // upper limit, not the lower.
    minCorner = b2Vec2(m_cullMinX, m_cullMaxY);
    maxCorner = b2Vec2(m_cullMaxX, m_cullMinY);
    centreOffset = m_cullCentreOffset;
}

} // namespace Engine::AdvancedSprite
