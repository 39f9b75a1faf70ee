#pragma once
// The sprite: a node that shows one textured quad (a whole texture, a region of it or a sprite frame)
// with a colour, an opacity, mirroring, a blend function and a shader-program slot. Alone it draws its
// quad in one DrawQuads call; inside a SpriteBatch the batch draws it. Points are texture pixels
// (one point per pixel). Main (GL) thread only.
#include <cstdint>
#include <string>

#include "platform/stage/Node.h"
#include "platform/stage/RenderBackend.h"
#include "platform/stage/Types.h"

namespace Stage
{
class ShaderProgram;
class SpriteBatch;
class SpriteFrame;
class Texture;

class Sprite : public Node
{
public:
    // Autoreleased sprites, or null when the set-up fails (null texture or frame, unknown frame name:
    // one "SPRITE: ..." log line).
    static Sprite* create();                      // no texture yet: draws nothing until it gets one
    static Sprite* FromTexture(Texture* texture); // the whole texture
    static Sprite* FromTexture(Texture* texture, Rect const& rect, bool rotated = false);
    static Sprite* FromFrame(SpriteFrame* frame);
    static Sprite* FromFrameName(std::string const& frameName); // through SpriteFrameCache

    Sprite() : Node(NodeKind::Sprite) {}
    // The empty state: no texture, zero region, white, opaque, not mirrored, normal blending.
    bool init() override;
    // Shows texture (rect in texture pixels; the whole texture when rect is zero). False (and the sprite
    // unchanged) with a log line for a null texture.
    bool Setup(Texture* texture, Rect const& rect = Rect{}, bool rotated = false);
    bool Setup(SpriteFrame* frame);

    // The texture the quad samples; retained. A sprite inside a batch refuses (log, false) a texture
    // other than the batch's.
    bool SetTexture(Texture* texture);
    Texture* GetTexture() const { return m_texture; } // borrowed

    // Shows a frame: its texture, region, rotation, offset and untrimmed size (the content size).
    // Null is refused with a log line. The frame is retained while shown.
    bool ShowFrame(SpriteFrame* frame);
    SpriteFrame* GetShownFrame() const { return m_frame; } // borrowed; null once SetRegion replaced it
    // The region of the texture shown (see SpriteFrame for rotated), the untrimmed size that becomes
    // the content size (zero: rect.size) and the trimmed image's offset from its centre.
    void SetRegion(Rect const& rect, bool rotated = false, Size untrimmedSize = Size{}, Vec2 offset = Vec2{});
    Rect const& GetRegion() const { return m_rect; }
    bool IsRegionRotated() const { return m_rotated; }
    Vec2 GetFrameOffset() const { return m_offset; }

    void SetBlend(BlendFunc blend) { m_blend = blend; }
    BlendFunc GetBlend() const { return m_blend; }
    // Stored for the backend, which picks the program; null means the stock textured program.
    void SetProgram(ShaderProgram const* program) { m_program = program; }
    ShaderProgram const* GetProgram() const { return m_program; }

    // Mirroring of the image inside the quad (the quad itself stays where it is).
    void SetMirrorX(bool mirror);
    bool IsMirrorX() const { return m_mirrorX; }
    void SetMirrorY(bool mirror);
    bool IsMirrorY() const { return m_mirrorY; }

    // Vertex colour = (colour, opacity); with opacity-tints-colour on (default off) the colour is also
    // multiplied by opacity / 255 (for premultiplied-alpha textures).
    virtual void setColor(Color3B colour);
    Color3B GetColour() const { return m_colour; }
    virtual void setOpacity(std::uint8_t opacity);
    std::uint8_t GetOpacity() const { return m_opacity; }
    void SetOpacityTintsColour(bool on);
    bool GetOpacityTintsColour() const { return m_opacityTintsColour; }

    void setVertexZ(float z) override;
    // The content size places the region: its centre sits at the content's centre plus the offset.
    void setContentSize(Size size) override;

    // The quad in node space: corners (top-left, bottom-left, top-right, bottom-right), colours and
    // texture coordinates (v = 0 at the image's top row), as the sprite draws it.
    Quad const& GetQuad() const
    {
        if (m_quadDirty)
        {
            UpdateQuad();
        }
        return m_quad;
    }

    // The batch drawing this sprite, or null when it draws itself. Borrowed.
    SpriteBatch* GetBatch() const;
    // True while the quad's vertices are opaque white (white colour, full opacity): the texture shows
    // as it is.
    bool IsUntinted() const { return (m_colour.r & m_colour.g & m_colour.b) == 255 && m_opacity == 255; }

    void draw() override;

protected:
    ~Sprite() override;

private:
    friend class SpriteBatch;
    void UpdateQuad() const;
    // SetRegion without forgetting the shown frame.
    void ApplyRegion(Rect const& rect, bool rotated, Size untrimmedSize, Vec2 offset);
    // Tells the batch drawing the sprite that its colours may have changed.
    void NoteTintChanged();

    Texture* m_texture = nullptr;             // owned (one reference)
    SpriteFrame* m_frame = nullptr;           // owned (one reference)
    ShaderProgram const* m_program = nullptr; // borrowed, opaque here
    Rect m_rect;
    Vec2 m_offset;
    BlendFunc m_blend;
    Color3B m_colour;
    std::uint8_t m_opacity = 255;
    bool m_rotated = false;
    bool m_mirrorX = false;
    bool m_mirrorY = false;
    bool m_opacityTintsColour = false;
    mutable Quad m_quad;
    mutable bool m_quadDirty = true;
    mutable bool m_colourDirty = true; // the quad's colours and depth need writing (implies m_quadDirty)
};
} // namespace Stage
