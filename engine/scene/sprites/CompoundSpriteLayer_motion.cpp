// Layer motion: the motion functors, the relative-offset placement about a pivot, copying an
// anchor's transform and mirroring another layer. Work is gated by change flags: a layer whose
// anchor did not change this frame does no offset maths.
#include "engine/core/GameBase.h"
#include "engine/core/Maths.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "engine/scene/drawing/DebugDraw.h"

namespace Engine::AdvancedSprite
{

namespace CompoundSpriteLayerMotion
{

namespace
{

// The layer's anchor layer for the previous-layer kinds; null means the compound sprite itself
// (the first layer, or a layer whose previous layer was removed).
CompoundSpriteLayer* PreviousOf(CompoundSpriteLayer const& layer)
{
    return layer.GetPreviousLayer();
}

// For the first layer this gives back the layer itself, which CopyFrom and OffsetFrom treat like a
// missing anchor, so the first layer is placed from the compound sprite instead of from its own
// last position.
CompoundSpriteLayer* BaseOf(CompoundSpriteLayer const& layer)
{
    CompoundSprite const* owner = layer.GetOwner();
    return owner != nullptr && !owner->GetLayers().empty() ? owner->GetLayers().front() : nullptr;
}

// Neither branch tests a change flag here; both CopyPositionAndRotation overloads do that. With no
// usable anchor and no owner the layer stays where it is.
void CopyFrom(CompoundSpriteLayer& layer, CompoundSpriteLayer const* anchor)
{
    if (anchor != nullptr && anchor != &layer)
    {
        layer.CopyPositionAndRotation(*anchor);
    }
    else if (layer.GetOwner() != nullptr)
    {
        layer.CopyPositionAndRotation(*layer.GetOwner());
    }
}

// Relative offset from an anchor layer (the compound sprite when there is none), only when the
// anchor or this layer changed.
void OffsetFrom(CompoundSpriteLayer& layer, CompoundSpriteLayer const* anchor, bool follow)
{
    CompoundSprite const* owner = layer.GetOwner();
    if (anchor != nullptr && anchor != &layer)
    {
        // The owner's flag counts even when a separate anchor exists, because ApplyRelativeOffset
        // also reads the owner's scale. A placed layer marks itself changed, so a move passes
        // along a chain of layers as long as each anchor is ticked before the layer attached to
        // it.
        if (anchor->IsChanged() || layer.IsChanged() || (owner != nullptr && owner->IsTransformChanged()))
        {
            layer.ApplyRelativeOffset(anchor->GetPosition(), anchor->GetRotation(), follow);
        }
    }
    else if (owner != nullptr && (owner->IsTransformChanged() || layer.IsChanged()))
    {
        layer.ApplyRelativeOffset(owner->GetPosition(), owner->GetRotation(), follow);
    }
}

} // namespace

void UpdateFunctor_AttachToPreviousLayer::Tick(float, CompoundSpriteLayer& layer)
{
    CopyFrom(layer, PreviousOf(layer));
}

void UpdateFunctor_AttachToPreviousLayerWithRelativeOffset::Tick(float, CompoundSpriteLayer& layer)
{
    OffsetFrom(layer, PreviousOf(layer), true);
}

void UpdateFunctor_AttachToBaseLayer::Tick(float, CompoundSpriteLayer& layer)
{
    CopyFrom(layer, BaseOf(layer));
}

void UpdateFunctor_AttachToBaseLayerWithRelativeOffset::Tick(float, CompoundSpriteLayer& layer)
{
    OffsetFrom(layer, BaseOf(layer), true);
}

void UpdateFunctor_AttachToRoot::Tick(float, CompoundSpriteLayer& layer)
{
    CopyFrom(layer, nullptr);
}

void UpdateFunctor_AttachToRootWithRelativeOffset::Tick(float, CompoundSpriteLayer& layer)
{
    OffsetFrom(layer, nullptr, true);
}

void UpdateFunctor_AttachToPreviousLayerIndependentOrientation::Tick(float, CompoundSpriteLayer& layer)
{
    CopyFrom(layer, PreviousOf(layer));
    // This must come after the copy, which writes the anchor's rotation into the sprite. With an
    // anchor at 90 degrees and a rotation offset of 15, the layer ends at 15.
    layer.SetRotation(layer.GetRotationOffset());
}

// No change flag gates this one, and the offset is used as it stands: owner scale, layer scale and
// mirroring are not applied to it as they are in ApplyRelativeOffset.
void UpdateFunctor_IndependentPositionAndOrientation::Tick(float, CompoundSpriteLayer& layer)
{
    layer.SetPosition(layer.GetOffset());
    layer.SetRotation(layer.GetRotationOffset());
}

void UpdateFunctor_AttachToRootWithRelativeOffsetIndependentOrientation::Tick(float,
                                                                              CompoundSpriteLayer& layer)
{
    OffsetFrom(layer, nullptr, false);
}

void UpdateFunctor_AttachToPreviousLayerWithRelativeOffsetIndependentOrientation::Tick(
    float, CompoundSpriteLayer& layer)
{
    OffsetFrom(layer, PreviousOf(layer), false);
}

UpdateFunctor_AttachToGivenLayerWithRelativeOffset::UpdateFunctor_AttachToGivenLayerWithRelativeOffset(
    CompoundSpriteLayer* givenLayer)
    : m_givenLayer(givenLayer)
{
}

void UpdateFunctor_AttachToGivenLayerWithRelativeOffset::Tick(float, CompoundSpriteLayer& layer)
{
    CompoundSpriteLayer const* given = m_givenLayer.Get();
    // There is no fallback to the compound sprite here, unlike OffsetFrom: without a given layer,
    // the layer keeps its last position. A layer given itself is refused too, since it would add
    // its offset to its own position on every placement.
    if (given == nullptr || given == &layer)
    {
        return;
    }
    CompoundSprite const* owner = layer.GetOwner();
    if ((owner != nullptr && owner->IsTransformChanged()) || layer.IsChanged() || given->IsChanged())
    {
        layer.ApplyRelativeOffset(given->GetPosition(), given->GetRotation(), true);
    }
}

} // namespace CompoundSpriteLayerMotion

// The position is a sum of three legs from the anchor: the offset, the pivot, and the pivot taken
// back again after the layer's own turn. Without mirroring or a rotation offset, the last two
// cancel when the rotation follows the anchor. Example: anchor (100, 50) at 0 degrees, offset (10,
// 0), pivot (0, 20), rotation offset 180, scales 1: the legs are (10, 0), (0, 20) and (0, 20),
// giving (110, 90).
void CompoundSpriteLayer::ApplyRelativeOffset(b2Vec2 const& anchorPosition, float anchorRotation,
                                              bool followRotation)
{
    // Set even if the result equals the old position, so that layers anchored to this one are
    // placed again as well.
    m_changed = true;
    ++m_numApplyRelativeOffset;
    float ownerScaleX = 1.0f;
    float ownerScaleY = 1.0f;
    if (m_owner != nullptr)
    {
        // Scale and base scale multiply, and the layer's own scale comes on top: 2 * 0.5 * 3
        // stretches offset and pivot by 3.
        ownerScaleX = m_owner->GetScaleX() * m_owner->GetBaseScaleX();
        ownerScaleY = m_owner->GetScaleY() * m_owner->GetBaseScaleY();
    }
    float sx = ownerScaleX * m_scaleX;
    float sy = ownerScaleY * m_scaleY;
    float r = m_rotationOffset;
    if (m_sprite->IsMirrorX())
    {
        // Mirroring in X flips the turn as well as the x parts: offset (10, 4) with rotation
        // offset 30 acts as (-10, 4) with -30.
        r = -r;
        sx = -sx;
    }
    // From here q is the angle of the returning pivot leg alone, while r goes into the sprite's
    // rotation. They differ under Y mirroring, where only q takes the extra half turn.
    float q = r;
    if (m_sprite->IsMirrorY())
    {
        // With pivot (3, 5), no rotation and scales of 1, the flipped pivot leg is (3, -5) and the
        // half turn makes the returning leg (3, -5) too, so they add up to (6, -10) instead of
        // cancelling.
        q = r + 180.0f;
        sy = -sy;
    }
    float rotation = r;
    if (followRotation)
    {
        // The anchor's rotation goes into both angles or neither, which keeps the returning pivot
        // leg in step with the rotation shown.
        rotation = anchorRotation + r;
        q += anchorRotation;
    }
    // The offset always turns with the anchor, also when the rotation does not follow it.
    b2Vec2 const a = Maths::RotateInDegrees(b2Vec2(m_offset.x * sx, m_offset.y * sy), -anchorRotation);
    b2Vec2 const b = Maths::RotateInDegrees(b2Vec2(m_pivot.x * sx, m_pivot.y * sy), -anchorRotation);
    // All three legs are turned by the negated angle, while setRotation below receives the angle
    // with its sign unchanged. A sign changed in one place alone would pull the position and the
    // drawn rotation apart.
    b2Vec2 const c = Maths::RotateInDegrees(b2Vec2(-m_pivot.x * sx, -m_pivot.y * sy), -q);
    b2Vec2 const result = anchorPosition + a + b + c;
    SetPosition(result);
    m_sprite->setRotation(rotation);

    int const mode = Debug::DEBUG_DISPLAY_MODE;
    // Mode 8 draws the points of every layer placed here, mode 9 just those of layers with
    // m_showPoints set.
    if (mode == 8 || (mode == 9 && m_showPoints))
    {
        using Debug::DebugDraw_c;
        DebugDraw_c::SetDrawLayer(DebugDraw_c::DefaultLayerName, m_sprite->getVertexZ());
        b2Vec2 const offsetPoint = anchorPosition + a;
        b2Vec2 const pivotPoint = offsetPoint + b;
        Stage::Color4F const anchorColour{1.0f, 0.0f, 0.0f, 0.5f};
        Stage::Color4F const pivotColour{0.0f, 1.0f, 0.0f, 0.5f};
        Stage::Color4F const resultColour{0.0f, 0.0f, 1.0f, 0.5f};
        for (float radius : {25.0f, 22.5f, 20.0f})
        {
            DebugDraw_c::DrawSolidCircle(anchorPosition, radius, anchorColour);
            DebugDraw_c::DrawSolidCircle(pivotPoint, radius, pivotColour);
        }
        DebugDraw_c::DrawSolidCircle(result, 17.5f, resultColour);
        Stage::Color4F const white{1.0f, 1.0f, 1.0f, 1.0f};
        // The three lines trace the legs in the order they are summed, so a wrong offset can be
        // told from a wrong pivot.
        DebugDraw_c::DrawLine(anchorPosition, offsetPoint, white);
        DebugDraw_c::DrawLine(offsetPoint, pivotPoint, white);
        DebugDraw_c::DrawLine(pivotPoint, result, white);
    }
}

// Only the source's flag matters: a change to this layer's own offset, pivot or scale does not
// trigger a copy, and none of them affects the copied values.
void CompoundSpriteLayer::CopyPositionAndRotation(CompoundSpriteLayer const& source)
{
    if (!source.IsChanged())
    {
        return;
    }
    SetPosition(source.GetPosition());
    m_sprite->setRotation(source.GetRotation());
    m_changed = true;
}

void CompoundSpriteLayer::CopyPositionAndRotation(CompoundSprite const& source)
{
    if (!source.IsTransformChanged())
    {
        return;
    }
    SetPosition(source.GetPosition());
    m_sprite->setRotation(source.GetRotation());
    m_changed = true;
}

void CompoundSpriteLayer::MirrorLayer(CompoundSpriteLayer const& source, b2Vec2 const& offset,
                                      b2Vec2 const& scale, float angleFactor)
{
    AdvancedSprite_c const& from = *source.GetSprite();
    // The animation is started only when the name differs, so repeated calls do not restart it but
    // just move it to the source's frame.
    if (m_sprite->GetAnimationName() != from.GetAnimationName())
    {
        m_sprite->startAnimation(from.GetAnimationName(), 0, from.GetFps(), from.GetPlayType(),
                                 from.GetDirection());
        m_sprite->SetFps(0.0f); // it never advances by itself: it follows the source's frame
    }
    // This follows the start so that the frame applies to the new animation. The cast drops the
    // fraction: position 3.7 shows frame 3.
    m_sprite->snapToFrame(static_cast<int>(from.GetFramePosition()));
    m_sprite->SetPlayType(from.GetPlayType());
    m_sprite->SetDirection(from.GetDirection());
    // A source offset of 30 degrees gives -30 with factor 1 and -15 with factor 0.5.
    SetRotationOffset(-(source.GetRotationOffset() * angleFactor));
    SetOffset(source.GetOffset() + offset);
    SetPivot(-source.GetPivot());
    SetScale(source.GetScaleX() * scale.x, source.GetScaleY() * scale.y);
    m_sprite->SetMirrorX(from.IsMirrorX());
    // Y mirroring is the opposite of the source's, so ApplyRelativeOffset flips the y parts for
    // exactly one of the two layers.
    m_sprite->SetMirrorY(!from.IsMirrorY());
}

void CompoundSpriteLayer::SetOffset(b2Vec2 const& offset)
{
    // The comparison is exact, and an equal value leaves the flag alone. Code can therefore set
    // the same value every frame without causing new offset maths; the setters below follow the
    // same rule.
    if (offset.x != m_offset.x || offset.y != m_offset.y)
    {
        m_offset = offset;
        m_changed = true;
    }
}

void CompoundSpriteLayer::SetPivot(b2Vec2 const& pivot)
{
    if (pivot.x != m_pivot.x || pivot.y != m_pivot.y)
    {
        m_pivot = pivot;
        m_changed = true;
    }
}

void CompoundSpriteLayer::SetRotationOffset(float degrees)
{
    if (degrees != m_rotationOffset)
    {
        m_rotationOffset = degrees;
        m_changed = true;
    }
}

void CompoundSpriteLayer::SetScale(float x, float y)
{
    if (x != m_scaleX || y != m_scaleY)
    {
        m_scaleX = x;
        m_scaleY = y;
        m_changed = true;
    }
}

// ApplyRelativeOffset does not read the second scale, yet a new value still marks the layer
// changed and so gets it and its dependants placed again.
void CompoundSpriteLayer::SetSecondScale(float x, float y)
{
    if (x != m_secondScaleX || y != m_secondScaleY)
    {
        m_secondScaleX = x;
        m_secondScaleY = y;
        m_changed = true;
    }
}

} // namespace Engine::AdvancedSprite
