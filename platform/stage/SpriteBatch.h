#pragma once
// The sprite batch: a node whose children are sprites of one texture, all drawn as one DrawQuads call
// (their quads in the batch's node space, in draw order: z, then order added). An optional clip
// rectangle in window pixels bounds the draw. Main (GL) thread only.
//
// A steady frame costs no allocation and no type test: the batch keeps a typed list of its sprites
// (taken again only when the child list changed), writes each quad straight into a buffer kept from
// frame to frame, and knows whether every sprite is untinted (opaque white) from a flag the sprites'
// colour and opacity setters clear, so the backend can draw the texture without the colour multiply.
//
// Children of the batch's sprites are not drawn, and a child's camera view is ignored: the batch draws
// exactly one quad per visible child sprite, and nothing at all when it has none. Removing sprites
// while the batch is being walked is safe (the node's child list defers the change).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/stage/Node.h"
#include "platform/stage/RenderBackend.h"
#include "platform/stage/Types.h"

namespace Stage
{
class ShaderProgram;
class Sprite;
class Texture;

class SpriteBatch : public Node
{
public:
    static constexpr std::size_t DefaultCapacity = 64;

    // An autoreleased batch of texture with room for capacity quads before its buffer grows; null
    // with a "SPRITE: ..." log line for a null texture.
    static SpriteBatch* FromTexture(Texture* texture, std::size_t capacity = DefaultCapacity);
    SpriteBatch(Texture* texture, std::size_t capacity);
    bool init() override;

    Texture* GetTexture() const { return m_texture; } // borrowed

    // Adds a sprite with a local z. Refused (log, false) for null, for a sprite of another texture and
    // for a sprite that already has a parent. Add sprites through here only: nodes added with
    // addChild that are not sprites of this texture are skipped when drawing.
    bool AddSprite(Sprite* sprite, int localZ = 0, int tag = kTagInvalid);
    bool RemoveSprite(Sprite* sprite, bool cleanUp = true);

    void SetBlend(BlendFunc blend) { m_blend = blend; }
    BlendFunc GetBlend() const { return m_blend; }
    // Stored for the backend, which picks the program; null means the stock textured program.
    void SetProgram(ShaderProgram const* program) { m_program = program; }
    ShaderProgram const* GetProgram() const { return m_program; }

    // Clip rectangle in window pixels, origin bottom-left; zero width or height = no clipping.
    void SetClipRect(Rect const& pixelRect) { m_clipRect = pixelRect; }
    Rect const& GetClipRect() const { return m_clipRect; }
    bool IsClipping() const { return m_clipRect.size.width > 0.0f && m_clipRect.size.height > 0.0f; }

    // Quads the buffer holds without growing; it grows (doubling) when more sprites are drawn.
    std::size_t GetCapacity() const { return m_quads.capacity(); }
    // Quads drawn in the last draw.
    std::size_t LastQuadCount() const { return m_quadCount; }
    // What the last draw told the backend of its colours (Untinted when every sprite is opaque white).
    QuadTint::Enum LastTint() const { return m_tinted ? QuadTint::Tinted : QuadTint::Untinted; }

    void visit() override;
    void draw() override;

protected:
    ~SpriteBatch() override;

private:
    friend class Sprite; // clears m_tintKnown when a sprite's colour or opacity changes

    // The typed list of child sprites, taken again when the child list changed since the last one.
    void RefreshSprites();

    Texture* m_texture = nullptr;             // owned (one reference)
    ShaderProgram const* m_program = nullptr; // borrowed, opaque here
    BlendFunc m_blend;
    Rect m_clipRect;
    std::vector<Quad> m_quads; // the quads drawn, kept between frames; m_quadCount of them in use
    std::size_t m_quadCount = 0;
    std::vector<Node*> m_childSnapshot; // scratch for RefreshSprites, storage kept
    std::vector<Sprite*> m_sprites;     // borrowed: the child sprites in draw order at m_spritesVersion
    std::uint64_t m_spritesVersion = ~std::uint64_t{0};
    bool m_tintKnown = false; // m_tinted is true for the sprites as they are now
    bool m_tinted = true;     // some child sprite is not opaque white
};
} // namespace Stage
