// The sprite: its region, colour and mirroring turned into one quad in node space, drawn alone or
// handed to its batch.
#include "platform/stage/Sprite.h"

#include <utility>

#include "platform/stage/Log.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/SpriteBatch.h"
#include "platform/stage/SpriteFrame.h"
#include "platform/stage/SpriteFrameCache.h"
#include "platform/stage/Texture.h"

namespace Stage
{
namespace
{
// Replaces a retained pointer: retains the new one first, so passing the held object is harmless.
template <class T>
void Replace(T*& slot, T* object)
{
    if (object != nullptr)
    {
        object->Retain();
    }
    if (slot != nullptr)
    {
        slot->Release();
    }
    slot = object;
}

// Runs init() before setUp because init() resets the state that setUp fills in. A sprite that
// fails either step is released here and never reaches Autorelease(), so the caller gets null and
// has nothing to clean up.
template <class Set>
Sprite* MakeSprite(Set&& setUp)
{
    Sprite* sprite = new Sprite();
    if (!sprite->init() || !setUp(*sprite))
    {
        sprite->Release();
        return nullptr;
    }
    sprite->Autorelease();
    return sprite;
}
} // namespace

Sprite* Sprite::create()
{
    return CreateAutoreleased<Sprite>();
}

Sprite* Sprite::FromTexture(Texture* texture)
{
    return MakeSprite([texture](Sprite& s) { return s.Setup(texture); });
}

Sprite* Sprite::FromTexture(Texture* texture, Rect const& rect, bool rotated)
{
    // Capturing by reference is fine here: MakeSprite runs the lambda before this function
    // returns.
    return MakeSprite([&](Sprite& s) { return s.Setup(texture, rect, rotated); });
}

Sprite* Sprite::FromFrame(SpriteFrame* frame)
{
    return MakeSprite([frame](Sprite& s) { return s.Setup(frame); });
}

Sprite* Sprite::FromFrameName(std::string const& frameName)
{
    // Looked up before any sprite is made, so an unknown name is logged with the name itself
    // instead of ShowFrame's general null-frame message.
    SpriteFrame* frame = SpriteFrameCache::Instance().FrameByName(frameName);
    if (frame == nullptr)
    {
        Log("SPRITE: no sprite frame named '%s'\n", frameName.c_str());
        return nullptr;
    }
    return FromFrame(frame);
}

Sprite::~Sprite()
{
    // The template argument is spelled out because T cannot be deduced from nullptr. Replacing
    // with null drops the one reference held.
    Replace<SpriteFrame>(m_frame, nullptr);
    Replace<Texture>(m_texture, nullptr);
}

bool Sprite::init()
{
    // Needed for a sprite initialised again while it sits in a batch: the colour and opacity reset
    // below can change the batch's tint.
    NoteTintChanged();
    Replace<SpriteFrame>(m_frame, nullptr);
    Replace<Texture>(m_texture, nullptr);
    m_program = nullptr;
    m_rect = Rect{};
    m_offset = Vec2{};
    m_blend = BlendFunc{};
    m_colour = Color3B{};
    m_opacity = 255;
    m_rotated = false;
    m_mirrorX = false;
    m_mirrorY = false;
    m_opacityTintsColour = false;
    Node::setContentSize(Size{});
    setAnchorPoint(Vec2{0.5f, 0.5f});
    m_quadDirty = true;
    m_colourDirty = true;
    return true;
}

bool Sprite::Setup(Texture* texture, Rect const& rect, bool rotated)
{
    if (texture == nullptr)
    {
        Log("SPRITE: a sprite needs a texture\n");
        return false;
    }
    // The texture goes first: if a batch refuses it, the region and the shown frame are still as
    // they were.
    if (!SetTexture(texture))
    {
        return false;
    }
    // One side at zero or below is enough to select the whole texture, so a 0 x 32 rect does too.
    // The rotated flag is then dropped, as it describes only a packed region.
    bool const whole = rect.size.width <= 0.0f || rect.size.height <= 0.0f;
    SetRegion(whole ? Rect{Vec2{}, texture->GetContentSize()} : rect, whole ? false : rotated);
    return true;
}

bool Sprite::Setup(SpriteFrame* frame)
{
    return ShowFrame(frame);
}

bool Sprite::SetTexture(Texture* texture)
{
    SpriteBatch const* batch = GetBatch();
    // A batch draws all its quads with one texture in a single call, so a sprite in it cannot
    // differ. Outside a batch null is accepted, and draw() then shows nothing.
    if (batch != nullptr && texture != batch->GetTexture())
    {
        Log("SPRITE: a sprite in a batch keeps the batch's texture; texture change refused\n");
        return false;
    }
    if (texture != m_texture)
    {
        Replace<Texture>(m_texture, texture);
    }
    m_quadDirty = true; // also for the same texture: its pixel size may have changed with a reload
    return true;
}

bool Sprite::ShowFrame(SpriteFrame* frame)
{
    if (frame == nullptr)
    {
        Log("SPRITE: null sprite frame refused\n");
        return false;
    }
    Texture* const texture = frame->GetTexture();
    if (texture != m_texture && !SetTexture(texture)) // a frame of the texture shown changes no texture
    {
        return false;
    }
    // ApplyRegion rather than SetRegion, which would release m_frame and defeat the same-frame
    // check below.
    ApplyRegion(frame->GetRect(), frame->IsRotated(), frame->GetOriginalSize(), frame->GetOffset());
    if (frame != m_frame) // the frame already shown keeps its reference: no reference traffic
    {
        Replace<SpriteFrame>(m_frame, frame);
    }
    return true;
}

SpriteBatch* Sprite::GetBatch() const
{
    Node* const parent = getParent();
    // Only the direct parent counts, and its node kind is what makes the static_cast valid.
    return parent != nullptr && parent->getNodeKind() == NodeKind::SpriteBatch
               ? static_cast<SpriteBatch*>(parent)
               : nullptr;
}

void Sprite::NoteTintChanged()
{
    if (SpriteBatch* batch = GetBatch())
    {
        // Only clears the flag; the batch looks through its sprites once at its next draw, however
        // many setters ran before it.
        batch->m_tintKnown = false;
    }
}

void Sprite::SetRegion(Rect const& rect, bool rotated, Size untrimmedSize, Vec2 offset)
{
    Replace<SpriteFrame>(m_frame, nullptr);
    ApplyRegion(rect, rotated, untrimmedSize, offset);
}

void Sprite::ApplyRegion(Rect const& rect, bool rotated, Size untrimmedSize, Vec2 offset)
{
    m_rect = rect;
    m_rotated = rotated;
    m_offset = offset;
    // Without a full untrimmed size the region is the content: a 40 x 20 rect gives 40 x 20
    // content, while an untrimmed size of 64 x 64 keeps 64 x 64 and centres the region in it.
    bool const untrimmed = untrimmedSize.width <= 0.0f || untrimmedSize.height <= 0.0f;
    Node::setContentSize(untrimmed ? rect.size : untrimmedSize);
    m_quadDirty = true;
}

void Sprite::setContentSize(Size size)
{
    Node::setContentSize(size);
    m_quadDirty = true;
}

void Sprite::SetMirrorX(bool mirror)
{
    m_mirrorX = mirror;
    m_quadDirty = true;
}

void Sprite::SetMirrorY(bool mirror)
{
    m_mirrorY = mirror;
    m_quadDirty = true;
}

void Sprite::setColor(Color3B colour)
{
    m_colour = colour;
    // Both flags are needed: GetQuad() tests only m_quadDirty, and UpdateQuad() rewrites colours
    // only when m_colourDirty is set as well.
    m_quadDirty = true;
    m_colourDirty = true;
    NoteTintChanged();
}

void Sprite::setOpacity(std::uint8_t opacity)
{
    m_opacity = opacity;
    m_quadDirty = true;
    m_colourDirty = true;
    NoteTintChanged();
}

void Sprite::SetOpacityTintsColour(bool on)
{
    m_opacityTintsColour = on;
    m_quadDirty = true;
    m_colourDirty = true;
    NoteTintChanged();
}

void Sprite::setVertexZ(float z)
{
    Node::setVertexZ(z);
    m_quadDirty = true;
    // Depth is written in the same block as the colours. The batch is not told, since depth plays
    // no part in IsUntinted().
    m_colourDirty = true;
}

void Sprite::UpdateQuad() const
{
    m_quadDirty = false;
    Size const content = getContentSize();
    // Centres the region in the content, then shifts it. Content 100 x 60, region 80 x 40 and
    // offset (5, -3) give left 15, bottom 7, right 95, top 47.
    float const left = (content.width - m_rect.size.width) * 0.5f + m_offset.x;
    float const bottom = (content.height - m_rect.size.height) * 0.5f + m_offset.y;
    float const right = left + m_rect.size.width;
    float const top = bottom + m_rect.size.height;
    m_quad.topLeft.x = left;
    m_quad.topLeft.y = top;
    m_quad.bottomLeft.x = left;
    m_quad.bottomLeft.y = bottom;
    m_quad.topRight.x = right;
    m_quad.topRight.y = top;
    m_quad.bottomRight.x = right;
    m_quad.bottomRight.y = bottom;

    if (m_colourDirty) // colours and depth change far less often than the region
    {
        m_colourDirty = false;
        float const z = getVertexZ();
        Color4B colour{m_colour.r, m_colour.g, m_colour.b, m_opacity};
        if (m_opacityTintsColour)
        {
            // The product is computed as int, so it cannot overflow a byte, and the division
            // rounds down: 200 at opacity 128 is 25600 / 255 = 100. Opacity 255 leaves the colour
            // unchanged.
            auto const tint = [this](std::uint8_t c)
            { return static_cast<std::uint8_t>(c * m_opacity / 255); };
            colour = Color4B{tint(m_colour.r), tint(m_colour.g), tint(m_colour.b), m_opacity};
        }
        for (Vertex* v : {&m_quad.topLeft, &m_quad.bottomLeft, &m_quad.topRight, &m_quad.bottomRight})
        {
            v->z = z;
            v->colour = colour;
        }
    }

    // Texture coordinates of the image's own corners, then mirrored, then put on the quad's corners.
    float const texW = m_texture != nullptr && m_texture->PixelsWide() > 0 ? m_texture->PixelsWide() : 1.0f;
    // A missing texture or a zero size divides by 1 instead of by zero.
    float const texH = m_texture != nullptr && m_texture->PixelsHigh() > 0 ? m_texture->PixelsHigh() : 1.0f;
    // m_rect.size is the upright image's size, so a rotated region covers swapped sides in the
    // texture. A 30 x 50 image at (100, 200) in a 200 x 400 texture spans 50 x 30 pixels: u 0.5 to
    // 0.75, v 0.5 to 0.575.
    float const spanX = m_rotated ? m_rect.size.height : m_rect.size.width;
    float const spanY = m_rotated ? m_rect.size.width : m_rect.size.height;
    float const u0 = m_rect.origin.x / texW;
    float const u1 = (m_rect.origin.x + spanX) / texW;
    float const v0 = m_rect.origin.y / texH;
    float const v1 = (m_rect.origin.y + spanY) / texH;
    struct UV
    {
        float u;
        float v;
    };
    // Turned 90 degrees clockwise, the image's top edge lies along the region's right edge.
    UV tl = m_rotated ? UV{u1, v0} : UV{u0, v0};
    UV tr = m_rotated ? UV{u1, v1} : UV{u1, v0};
    // v grows down the image while y grows upwards, so an unrotated bottom corner takes v1.
    // Rotated, the bottom edge lies along the region's left edge, u0.
    UV bl = m_rotated ? UV{u0, v0} : UV{u0, v1};
    UV br = m_rotated ? UV{u0, v1} : UV{u1, v1};
    // Swapping after the rotation is resolved mirrors the image as seen on screen, whichever way
    // it is packed. Both mirrors together amount to a half turn.
    if (m_mirrorX)
    {
        std::swap(tl, tr);
        std::swap(bl, br);
    }
    if (m_mirrorY)
    {
        std::swap(tl, bl);
        std::swap(tr, br);
    }
    m_quad.topLeft.u = tl.u;
    m_quad.topLeft.v = tl.v;
    m_quad.bottomLeft.u = bl.u;
    m_quad.bottomLeft.v = bl.v;
    m_quad.topRight.u = tr.u;
    m_quad.topRight.v = tr.v;
    m_quad.bottomRight.u = br.u;
    m_quad.bottomRight.v = br.v;
}

void Sprite::draw()
{
    // A batch collects this sprite's quad through GetQuad(), so drawing it here too would show it
    // twice.
    if (m_texture == nullptr || GetBatch() != nullptr)
    {
        return;
    }
    SceneRunner& runner = SceneRunner::Instance();
    RenderBackend* backend = runner.GetBackend();
    if (backend == nullptr)
    {
        return;
    }
    // Rebuilds the quad first if a setter marked it dirty; the span below then points at the
    // sprite's own m_quad, without a copy.
    Quad const& quad = GetQuad();
    backend->DrawQuads(m_texture, runner.ModelViewStack().Top(), std::span<Quad const>(&quad, 1), m_blend,
                       IsUntinted() ? QuadTint::Untinted : QuadTint::Tinted);
}
} // namespace Stage
