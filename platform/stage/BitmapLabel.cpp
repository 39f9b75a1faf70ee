// The bitmap-font label: lays the text out into letter sprites (see the header for the label width and
// the letter position) and draws them itself, one DrawQuads per run of letters that share a page.
#include "platform/stage/BitmapLabel.h"

#include <algorithm>
#include <mutex>
#include <unordered_set>

#include "platform/stage/Log.h"
#include "platform/stage/Matrix.h"
#include "platform/stage/RenderBackend.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/Sprite.h"
#include "platform/stage/SpriteFrame.h"
#include "platform/stage/Texture.h"
#include "platform/stage/TextureCache.h"

namespace Stage
{
BitmapLabel* BitmapLabel::create(std::string const& text, std::string const& fontName)
{
    return CreateAutoreleased<BitmapLabel>(text, fontName);
}

BitmapLabel::BitmapLabel(std::string text, std::string fontName)
    : m_text(std::move(text)), m_fontName(std::move(fontName))
{
}

BitmapLabel::~BitmapLabel()
{
    ReleaseLettersFrom(0);
    for (Texture* texture : m_pageTextures)
    {
        if (texture != nullptr)
        {
            texture->Release();
        }
    }
}

bool BitmapLabel::init()
{
    m_font = BitmapFontCache::Instance().Load(m_fontName); // logs once when the font does not load
    if (m_font)
    {
        m_pageTextures.assign(static_cast<std::size_t>(m_font->PageCount()), nullptr);
    }
    Rebuild();
    return true;
}

void BitmapLabel::SetString(std::string const& text)
{
    if (text == m_text)
    {
        return;
    }
    m_text = text;
    Rebuild();
}

Sprite* BitmapLabel::GetLetter(std::size_t index) const
{
    return index < m_letters.size() ? m_letters[index] : nullptr;
}

std::uint32_t BitmapLabel::GetLetterCharacter(std::size_t index) const
{
    return index < m_letterCharacters.size() ? m_letterCharacters[index] : 0;
}

namespace
{
// Whether this is the first time a page texture (by its process-unique id) is found too small for its
// font: the shortfall is logged once per texture, however many labels use it.
bool FirstShortfallOf(Texture const* texture)
{
    static std::mutex mutex;
    static std::unordered_set<std::uint32_t> reported;
    std::lock_guard<std::mutex> lock(mutex);
    return reported.insert(texture->GetId()).second;
}

// The part of a glyph's rectangle that lies on its page image (empty when none does).
Rect ClipToTexture(Rect const& rect, Texture const* texture)
{
    float const right = std::min(rect.origin.x + rect.size.width, static_cast<float>(texture->PixelsWide()));
    float const top = std::min(rect.origin.y + rect.size.height, static_cast<float>(texture->PixelsHigh()));
    float const x = std::min(rect.origin.x, right);
    float const y = std::min(rect.origin.y, top);
    return Rect{Vec2{x, y}, Size{right - x, top - y}};
}
} // namespace

Texture* BitmapLabel::PageTexture(int page)
{
    if (page < 0 || static_cast<std::size_t>(page) >= m_pageTextures.size())
    {
        return TextureCache::Instance().Placeholder();
    }
    Texture*& slot = m_pageTextures[static_cast<std::size_t>(page)];
    if (slot != nullptr)
    {
        return slot;
    }
    std::string const pageName = m_font->PageName(page);
    TextureCache& cache = TextureCache::Instance();
    slot = cache.AddImage(pageName); // null at once, without a read, for a page that failed before
    if (slot == nullptr)
    {
        // The pattern at the descriptor's page size, cached under the page's name: every glyph
        // rectangle lies inside it, so each letter shows the placeholder in its own box. The first
        // label to make it says so; the others find it cached.
        Log("FONT: page %d of \"%s\" did not load; its letters show the placeholder\n", page,
            m_fontName.c_str());
        slot = cache.AddPlaceholderImage(pageName, m_font->ScaleW(), m_font->ScaleH());
    }
    if (slot == nullptr)
    {
        slot = cache.Placeholder();
    }
    BitmapFontDescriptor::Extent_s const needed = m_font->PageExtent(page);
    if ((slot->PixelsWide() < needed.width || slot->PixelsHigh() < needed.height) && FirstShortfallOf(slot))
    {
        Log("FONT: page %d of \"%s\" is %dx%d, smaller than its glyphs need (%dx%d); letters are cut to "
            "the image\n",
            page, m_fontName.c_str(), slot->PixelsWide(), slot->PixelsHigh(), needed.width, needed.height);
    }
    slot->Retain();
    return slot;
}

void BitmapLabel::ReleaseLettersFrom(std::size_t count)
{
    for (std::size_t i = count; i < m_letters.size(); ++i)
    {
        m_letters[i]->Release();
    }
    m_letters.resize(std::min(count, m_letters.size()));
    m_letterCharacters.resize(m_letters.size());
}

void BitmapLabel::Rebuild()
{
    if (!m_font)
    {
        ReleaseLettersFrom(0);
        m_lineCount = 1;
        setContentSize(Size{});
        return;
    }
    BitmapFontDescriptor const& font = *m_font;
    float const lineHeight = static_cast<float>(font.LineHeight());

    // First pass: the pen position of every letter and the size of the whole layout.
    struct Placement_s
    {
        BitmapGlyph_s const* glyph;
        float penX;
        int line;
    };
    std::vector<Placement_s> placements;
    placements.reserve(m_text.size());
    int line = 0;
    float pen = 0.0f;
    float width = 0.0f;
    std::uint32_t previous = 0;
    bool havePrevious = false;
    for (char const c : m_text)
    {
        if (c == '\n')
        {
            width = std::max(width, pen);
            pen = 0.0f;
            ++line;
            havePrevious = false;
            continue;
        }
        std::uint32_t const code = static_cast<unsigned char>(c);
        BitmapGlyph_s const* glyph = font.Glyph(code);
        if (glyph == nullptr)
        {
            continue; // takes no space and breaks no kerning pair
        }
        if (havePrevious)
        {
            pen += static_cast<float>(font.Kerning(previous, code));
        }
        placements.push_back(Placement_s{glyph, pen, line});
        pen += static_cast<float>(glyph->xAdvance);
        previous = code;
        havePrevious = true;
    }
    width = std::max(width, pen);
    m_lineCount = line + 1;
    float const height = lineHeight * static_cast<float>(m_lineCount);

    // Second pass: reuse the existing letters in order, make the missing ones, drop the rest.
    ReleaseLettersFrom(placements.size());
    for (std::size_t i = 0; i < placements.size(); ++i)
    {
        BitmapGlyph_s const& glyph = *placements[i].glyph;
        Texture* const texture = PageTexture(glyph.page);
        Rect const glyphRect{Vec2{static_cast<float>(glyph.x), static_cast<float>(glyph.y)},
                             Size{static_cast<float>(glyph.width), static_cast<float>(glyph.height)}};
        // A page image smaller than its descriptor says (logged once) shows what lies on it.
        Rect const rect = texture != nullptr ? ClipToTexture(glyphRect, texture) : glyphRect;
        SpriteFrame* const frame = SpriteFrame::Create(texture, rect);
        if (frame == nullptr)
        {
            break; // no texture at all: the frame logged it
        }
        Sprite* letter = nullptr;
        if (i < m_letters.size())
        {
            letter = m_letters[i];
            m_letterCharacters[i] = glyph.id;
        }
        else
        {
            letter = Sprite::create();
            if (letter == nullptr)
            {
                frame->Release();
                Log("FONT: label \"%s\" could not make a letter sprite\n", m_text.c_str());
                break;
            }
            letter->Retain();
            letter->setColor(m_colour);
            letter->setOpacity(m_opacity);
            letter->setVertexZ(getVertexZ());
            m_letters.push_back(letter);
            m_letterCharacters.push_back(glyph.id);
        }
        letter->ShowFrame(frame);
        frame->Release(); // the letter keeps its own reference
        letter->setContentSize(rect.size);
        letter->setAnchorPoint(Vec2{0.5f, 0.5f});
        float const lineTop = lineHeight * static_cast<float>(placements[i].line);
        letter->setPosition(placements[i].penX + static_cast<float>(glyph.xOffset) + rect.size.width * 0.5f,
                            height - (lineTop + static_cast<float>(glyph.yOffset) + rect.size.height * 0.5f));
    }
    setContentSize(Size{width, height});
}

void BitmapLabel::setColor(Color3B colour)
{
    m_colour = colour;
    for (Sprite* letter : m_letters)
    {
        letter->setColor(colour);
    }
}

void BitmapLabel::setOpacity(std::uint8_t opacity)
{
    m_opacity = opacity;
    for (Sprite* letter : m_letters)
    {
        letter->setOpacity(opacity);
    }
}

void BitmapLabel::setVertexZ(float z)
{
    Node::setVertexZ(z);
    for (Sprite* letter : m_letters)
    {
        letter->setVertexZ(z);
    }
}

void BitmapLabel::draw()
{
    RenderBackend* const backend = SceneRunner::Instance().GetBackend();
    if (backend == nullptr || m_letters.empty())
    {
        return;
    }
    Mat4 const& modelView = SceneRunner::Instance().ModelViewStack().Top();
    Texture const* runTexture = nullptr;
    m_quads.clear();
    auto flush = [&]()
    {
        if (!m_quads.empty() && runTexture != nullptr)
        {
            backend->DrawQuads(runTexture, modelView, m_quads, m_blend);
        }
        m_quads.clear();
    };
    for (Sprite* letter : m_letters)
    {
        Size const size = letter->getContentSize();
        if (!letter->isVisible() || size.width <= 0.0f || size.height <= 0.0f ||
            letter->GetTexture() == nullptr)
        {
            continue; // a space or a hidden letter adds nothing to the picture
        }
        if (letter->GetTexture() != runTexture)
        {
            flush();
            runTexture = letter->GetTexture();
        }
        // The letter's quad is in its own node space; the label draws it in label space.
        Quad quad;
        TransformQuad2D(letter->nodeToParentTransform(), letter->GetQuad(), quad);
        m_quads.push_back(quad);
    }
    flush();
}
} // namespace Stage
