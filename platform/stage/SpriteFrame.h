#pragma once
// A sprite frame: a region of a texture that a sprite shows, as cut from a sprite sheet. Coordinates
// are texture pixels with the origin at the image's top-left corner (rows top to bottom); offsets and
// untrimmed sizes are points (one point per texture pixel), y up. Immutable once made.
#include "platform/stage/Ref.h"
#include "platform/stage/Types.h"

namespace Stage
{
class Texture;

class SpriteFrame : public Ref
{
public:
    // A frame of texture (retained by the frame). rect.size is the size the frame shows; when rotated
    // the image is stored turned 90 degrees clockwise, so it covers rect.size.height x rect.size.width
    // pixels of the texture from rect.origin. offset moves the trimmed image from the centre of the
    // untrimmed one; an originalSize of zero means rect.size (nothing was trimmed). One reference
    // owned by the caller; null with a "SPRITE: ..." log line for a null texture.
    static SpriteFrame* Create(Texture* texture, Rect const& rect, bool rotated = false, Vec2 offset = Vec2{},
                               Size originalSize = Size{});

    Texture* GetTexture() const { return m_texture; } // borrowed; the frame keeps its reference
    Rect const& GetRect() const { return m_rect; }
    bool IsRotated() const { return m_rotated; }
    Vec2 GetOffset() const { return m_offset; }
    Size GetOriginalSize() const { return m_originalSize; }
    // The pixels of the texture the frame covers (rect with width and height swapped when rotated).
    Rect TextureRegion() const;

private:
    SpriteFrame() = default;
    ~SpriteFrame() override;

    Texture* m_texture = nullptr; // owned (one reference)
    Rect m_rect;
    Vec2 m_offset;
    Size m_originalSize;
    bool m_rotated = false;
};
} // namespace Stage
