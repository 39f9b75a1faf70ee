// Drawing text: the formatted text is reused from the previous frame when it is drawn again with the
// same style (its pooled sprites are refreshed and moved), otherwise parsed, laid out and drawn as one
// pooled sprite per glyph (and per shadow) in the batch of its texture, layer, depth and blend.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/DebugPrintf.h"
#include "engine/core/GameBase.h"
#include "engine/core/Maths.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/drawing/DebugDrawText.h"
#include "engine/scene/drawing/LayerManager.h"
#include "platform/stage/BitmapLabel.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/Sprite.h"
#include "platform/stage/SpriteBatch.h"

namespace Engine::Debug
{

namespace
{
constexpr float kLargestFloat = std::numeric_limits<float>::max();

bool IsLower(char c)
{
    return c >= 'a' && c <= 'z';
}

std::uint8_t ToByte(float channel)
{
    return static_cast<std::uint8_t>(channel * 255.0f);
}

bool SameColour(Stage::Color3B a, Stage::Color3B b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

void SetColourIfDifferent(Stage::Sprite& sprite, Stage::Color3B colour)
{
    if (!SameColour(sprite.GetColour(), colour))
    {
        sprite.setColor(colour);
    }
}

// One character laid out: its span and scale factors, and what it shows.
struct Glyph_s
{
    float m_width = 0.0f;
    float m_height = 0.0f;
    float m_k = 1.0f;
    Stage::Sprite* m_letter = nullptr;       // borrowed from the glyph table
    Stage::Size m_letterSpan;                // the one-character label's content size
    TextIcon_s const* m_icon = nullptr;      // borrowed from the icon table
    std::string const* m_iconName = nullptr; // in the parsed text's icon list
};

// The working lists of a text laid out, kept from one text to the next so that laying one out
// allocates nothing once they have grown; a text drawn while another is being laid out (from a
// character callback) uses lists of its own.
struct LayoutScratch_s
{
    ParsedText_s m_parsed;
    std::vector<Glyph_s> m_glyphs;
    std::vector<Stage::Color3B> m_colourAt;
    // The glyphs of this text's layouts of the last frame: their sprites not taken again by the
    // frame's end go, so a text laid out again (a scrolled ticker) moves them to its new places
    // instead of making new ones.
    std::vector<CharInfo> m_spares;
    bool m_busy = false;
};

LayoutScratch_s& SharedScratch()
{
    static LayoutScratch_s s_scratch;
    return s_scratch;
}

// Holds the shared lists for one layout, or lists of its own when they are taken.
class ScratchUse_c
{
public:
    ScratchUse_c() : m_shared(SharedScratch()), m_scratch(m_shared.m_busy ? m_own : m_shared)
    {
        m_held = !m_shared.m_busy;
        m_shared.m_busy = true;
    }
    ~ScratchUse_c()
    {
        if (m_held)
        {
            m_shared.m_busy = false;
        }
    }
    ScratchUse_c(ScratchUse_c const&) = delete;
    ScratchUse_c& operator=(ScratchUse_c const&) = delete;
    LayoutScratch_s& Get() { return m_scratch; }

private:
    LayoutScratch_s m_own;
    LayoutScratch_s& m_shared;
    LayoutScratch_s& m_scratch;
    bool m_held = false;
};

// A character's glyph in the font of the text being laid out: looked up in the font's table once per
// text and character, as a long text (a ticker tape) repeats few characters many times.
struct LetterOf_s
{
    int m_stamp = 0; // the layout it was found for
    Stage::Sprite* m_letter = nullptr;
    Stage::Size m_span;
};

struct Letters_s
{
    LetterOf_s m_byCharacter[256];
    int m_stamp = 0;
};

Letters_s& Letters()
{
    static Letters_s s_letters;
    return s_letters;
}

// A new stamp for the next text laid out; all entries are forgotten when the count starts again.
int NextLayoutStamp()
{
    Letters_s& letters = Letters();
    if (letters.m_stamp == std::numeric_limits<int>::max())
    {
        letters = Letters_s{};
    }
    return ++letters.m_stamp;
}

LetterOf_s const& LetterOf(std::map<char, Stage::BitmapLabel*> const& font, char c, int stamp)
{
    LetterOf_s& letter = Letters().m_byCharacter[static_cast<unsigned char>(c)];
    if (letter.m_stamp != stamp)
    {
        letter = LetterOf_s{};
        letter.m_stamp = stamp;
        auto const label = font.find(c);
        if (label != font.end() && label->second->GetLetterCount() > 0)
        {
            letter.m_letter = label->second->GetLetter(0);
            letter.m_span = label->second->getContentSize();
        }
    }
    return letter;
}

// The first pooled sprite of a record not yet used in this frame, or null.
Stage::Sprite* FreeSprite(std::vector<Stage::Sprite*> const& sprites, void* mark)
{
    for (Stage::Sprite* sprite : sprites)
    {
        if (sprite->getUserData() != mark)
        {
            return sprite;
        }
    }
    return nullptr;
}
// How many pooled sprites of a record are not yet used in this frame.
std::size_t FreeSpriteCount(std::vector<Stage::Sprite*> const& sprites, void* mark)
{
    std::size_t free = 0;
    for (Stage::Sprite* sprite : sprites)
    {
        free += sprite->getUserData() != mark ? 1 : 0;
    }
    return free;
}
} // namespace

void DebugDraw_c::DrawTextV(b2Vec2 const& position, TextStyle const& style, char const* format, va_list args)
{
    char buffer[TextBufferSize];
    int const written = std::vsnprintf(buffer, sizeof buffer, format, args);
    if (written < 0)
    {
        DebugPrintf("DebugDraw: text format failed\n");
        return;
    }
    std::size_t const length = std::min(static_cast<std::size_t>(written), TextBufferSize - 1);
    // The text in a string kept between calls (no allocation for a text drawn again), unless a
    // text is drawn from within the drawing of another.
    static std::string reused;
    static bool inUse = false;
    if (inUse)
    {
        DrawFormattedText(position, style, std::string(buffer, length));
        return;
    }
    inUse = true;
    reused.assign(buffer, length);
    DrawFormattedText(position, style, reused);
    inUse = false;
}

void DebugDraw_c::DrawText(b2Vec2 const& position, TextStyle const& style, char const* format, ...)
{
    va_list args;
    va_start(args, format);
    DrawTextV(position, style, format, args);
    va_end(args);
}

void DebugDraw_c::DrawText(float x, float y, TextStyle const& style, char const* format, ...)
{
    va_list args;
    va_start(args, format);
    DrawTextV(b2Vec2(x, y), style, format, args);
    va_end(args);
}

void DebugDraw_c::DrawText(float x, float y, char const* format, ...)
{
    TextStyle const style;
    va_list args;
    va_start(args, format);
    DrawTextV(b2Vec2(x, y), style, format, args);
    va_end(args);
}

void DebugDraw_c::DrawText(b2Vec2 const& position, char const* format, ...)
{
    TextStyle const style;
    va_list args;
    va_start(args, format);
    DrawTextV(position, style, format, args);
    va_end(args);
}

void DebugDraw_c::DrawFormattedText(b2Vec2 const& position, TextStyle const& style, std::string const& text)
{
    TextTables_s& tables = Tables();
    tables.m_lastText = text;
    if (style.m_visibleHalfWidth == 0.0f || style.m_visibleHalfHeight == 0.0f)
    {
        return;
    }
    int const frame = m_labelCacheFrame;
    void* const mark = FrameMark(frame);
    float const alpha = style.m_colour.a;

    // ---- reuse of the previous frame ----
    if (!style.m_callback)
    {
        auto const cached = tables.m_textCache.find(text);
        if (cached != tables.m_textCache.end() && text.find('{') == std::string::npos)
        {
            // The last frame's entry at this place with this style; else the last one with this style.
            // The place is compared first: a text drawn many times a frame compares one style, not all.
            SpatialTextCacheEntry* match = nullptr;
            for (SpatialTextCacheEntry& entry : cached->second)
            {
                if (entry.m_frame + 1 == frame && entry.m_x == position.x && entry.m_y == position.y &&
                    entry.m_style == style)
                {
                    match = &entry;
                    break;
                }
            }
            if (match == nullptr)
            {
                for (SpatialTextCacheEntry& entry : cached->second)
                {
                    if (entry.m_frame + 1 == frame && entry.m_style == style)
                    {
                        match = &entry;
                    }
                }
            }
            // Looked up, never made here: an empty pool made for a text of no glyphs would be dropped
            // at the end of the frame and made again on the next.
            auto const poolAt = tables.m_pools.find(style.m_font.m_textureFile);
            bool allFree = match != nullptr && (poolAt != tables.m_pools.end() || match->m_chars.empty());
            // The record of each glyph, in the text's order, found once: elements of the pool keep
            // their place while it grows, and a record is erased only after its last glyph here.
            static std::vector<std::pair<CharInfo const, std::vector<Stage::Sprite*>>*> reused;
            reused.clear();
            if (allFree && !match->m_chars.empty())
            {
                auto& pool = poolAt->second;
                // Every occurrence takes a sprite of its own: glyphs of no width repeat one record.
                // The records are counted in a list kept between calls, so a text drawn again costs
                // no allocation.
                static std::vector<std::vector<Stage::Sprite*> const*> needed;
                needed.clear();
                reused.clear();
                for (CharInfo const& info : match->m_chars)
                {
                    auto const record = pool.find(info);
                    if (record == pool.end())
                    {
                        allFree = false;
                        break;
                    }
                    needed.push_back(&record->second);
                    reused.push_back(&*record);
                }
                std::sort(needed.begin(), needed.end());
                for (std::size_t i = 0; allFree && i < needed.size();)
                {
                    std::size_t j = i;
                    while (j < needed.size() && needed[j] == needed[i])
                    {
                        ++j;
                    }
                    allFree = j - i <= FreeSpriteCount(*needed[i], mark);
                    i = j;
                }
            }
            if (allFree)
            {
                bool const coloured = text.find('#') != std::string::npos;
                float const dx = position.x - match->m_x;
                float const dy = position.y - match->m_y;
                bool const moved = dx != 0.0f || dy != 0.0f;
                Stage::Color3B const styleColour = GameBase_c::ConvertToGreyIfNeeded(Stage::Color3B{
                    ToByte(style.m_colour.r), ToByte(style.m_colour.g), ToByte(style.m_colour.b)});
                Stage::Color3B const black = GameBase_c::ConvertToGreyIfNeeded(Stage::Color3B{0, 0, 0});
                for (std::size_t k = 0; k < match->m_chars.size(); ++k)
                {
                    CharInfo& info = match->m_chars[k];
                    auto& pool = poolAt->second;
                    std::vector<Stage::Sprite*>& sprites = reused[k]->second;
                    Stage::Sprite* sprite = FreeSprite(sprites, mark);
                    float const opacity = alpha * 255.0f * (info.m_shadow ? style.m_shadowAlpha : 1.0f);
                    sprite->setOpacity(static_cast<std::uint8_t>(opacity));
                    sprite->setUserData(mark);
                    sprite->setRotation(style.m_rotation);
                    // Shadows stay black on the reuse path too, as on the frame that built them.
                    Stage::Color3B const colour =
                        info.m_shadow ? black
                                      : (coloured ? GameBase_c::ConvertToGreyIfNeeded(
                                                        Stage::Color3B{info.m_red, info.m_green, info.m_blue})
                                                  : styleColour);
                    SetColourIfDifferent(*sprite, colour);
                    if (moved)
                    {
                        Stage::Vec2 const p = sprite->getPosition();
                        sprite->setPosition(p.x + dx, p.y + dy);
                        info.m_x += dx;
                        info.m_y += dy;
                        if (sprites.size() == 1)
                        {
                            // The record of this sprite alone takes the new place as it is: a text
                            // moved every frame (a scrolling page) allocates nothing.
                            auto node = pool.extract(reused[k]->first);
                            node.key() = info;
                            auto const placed = pool.insert(std::move(node));
                            if (!placed.inserted)
                            {
                                placed.position->second.push_back(sprite);
                            }
                        }
                        else
                        {
                            std::erase(sprites, sprite);
                            pool[info].push_back(sprite);
                        }
                    }
                }
                match->m_x = position.x;
                match->m_y = position.y;
                match->m_frame = frame;
                return;
            }
        }
    }

    // ---- parse and lay out ----
    Stage::Color3B const startColour{ToByte(style.m_colour.r), ToByte(style.m_colour.g),
                                     ToByte(style.m_colour.b)};
    ScratchUse_c scratchUse;
    LayoutScratch_s& scratch = scratchUse.Get();
    ParseMarkupInto(text, startColour, true, scratch.m_parsed);
    ParsedText_s const& parsed = scratch.m_parsed;
    std::string const& chars = parsed.m_chars;
    std::size_t const n = chars.size();
    float const S = style.m_size;
    float const F = style.m_font.m_size > 0.0f ? style.m_font.m_size : S;
    float const N = GameBase_c::m_deviceScaleNarrowest;
    float const C = Stage::SceneRunner::Instance().GetContentScaleFactor();
    float const Q = S * style.m_xScale * N / F;
    float const R = S * style.m_yScale * N / F;
    std::map<char, Stage::BitmapLabel*> const& font = CacheFont(style.m_font, chars);

    int const layoutStamp = NextLayoutStamp();
    std::vector<Glyph_s>& glyphs = scratch.m_glyphs;
    glyphs.assign(n, Glyph_s{});
    std::vector<Stage::Color3B>& colourAt = scratch.m_colourAt;
    colourAt.assign(n, Stage::Color3B{});
    float kmax = 0.0f;
    for (SizeChange_s const& change : parsed.m_sizes)
    {
        kmax = std::fmax(kmax, change.m_factor);
    }
    std::size_t sizeIndex = 0;
    std::size_t colourIndex = 0;
    std::size_t iconIndex = 0;
    float W = 0.0f;
    float H = 0.0f;
    for (std::size_t i = 0; i < n; ++i)
    {
        while (sizeIndex + 1 < parsed.m_sizes.size() && parsed.m_sizes[sizeIndex + 1].m_index <= i)
        {
            ++sizeIndex;
        }
        while (colourIndex + 1 < parsed.m_colours.size() && parsed.m_colours[colourIndex + 1].m_index <= i)
        {
            ++colourIndex;
        }
        colourAt[i] = parsed.m_colours[colourIndex].m_colour;
        Glyph_s& g = glyphs[i];
        g.m_k = parsed.m_sizes[sizeIndex].m_factor;
        char const c = chars[i];
        if (c == '}')
        {
            if (iconIndex < parsed.m_icons.size())
            {
                g.m_iconName = &parsed.m_icons[iconIndex];
                auto const icon = tables.m_icons.find(*g.m_iconName);
                g.m_icon = icon != tables.m_icons.end() ? &icon->second : nullptr;
            }
            ++iconIndex;
            AdvancedSprite::AdvancedSprite_c const* sprite =
                g.m_icon != nullptr ? g.m_icon->m_sprite : nullptr;
            if (sprite != nullptr)
            { // a missing icon takes no space
                Stage::Size const size = sprite->getContentSize();
                g.m_width =
                    Q * size.width * C * sprite->GetTextureScale() * style.m_letterSpacingFactor * g.m_k;
                g.m_height = R * size.height * g.m_k;
            }
        }
        else
        {
            LetterOf_s const& letter = LetterOf(font, c, layoutStamp);
            if (letter.m_letter != nullptr)
            {
                g.m_letter = letter.m_letter;
                g.m_letterSpan = letter.m_span;
                float const lx = IsLower(c) ? style.m_lowerCaseXScale : 1.0f;
                float const ly = IsLower(c) ? style.m_lowerCaseYScale : 1.0f;
                float const space = c == ' ' ? style.m_spaceWidthFactor : 1.0f;
                g.m_width = Q * g.m_letterSpan.width * lx * space * style.m_letterSpacingFactor * g.m_k;
                g.m_height = R * g.m_letterSpan.height * ly * g.m_k;
            }
        }
        W += g.m_width;
        H = std::fmax(H, g.m_height);
    }
    if (kmax <= 0.0f)
    {
        kmax = 1.0f;
    }
    b2Vec2 align = AlignmentOffset(style.m_alignment, W, H);

    // ---- scrolling ----
    float m = 0.0f;
    if (style.m_scrollOffset == kLargestFloat)
    {
        m = -W / 2.0f;
    }
    else if (style.m_scrollMode == 1)
    {
        m = style.m_scrollOffset;
    }
    else if (style.m_scrollMode == 2)
    {
        m = W > 0.0f ? std::fmod(style.m_scrollOffset, W) : 0.0f; // an empty ring does not turn
    }
    m_lastScrollShift = m;
    std::size_t first = 0;
    float o = 0.0f;
    if (style.m_scrollMode == 1)
    {
        align.x += m;
    }
    else if (style.m_scrollMode == 2)
    {
        float start = 0.0f;
        for (std::size_t i = 0; i < n; ++i)
        {
            if (-m >= start && -m < start + glyphs[i].m_width)
            {
                first = i;
                o = -m - start;
                break;
            }
            start += glyphs[i].m_width;
        }
        align.x -= o;
    }

    // ---- visible window ----
    bool const windowed =
        style.m_visibleHalfWidth != -1.0f && style.m_alignment >= 0 && style.m_alignment <= 8;
    float lo = -std::numeric_limits<float>::infinity();
    float hi = std::numeric_limits<float>::infinity();
    if (windowed)
    {
        float const h = style.m_visibleHalfWidth;
        int const column = style.m_alignment % 3;
        if (column == 0)
        {
            hi = 2.0f * h;
        }
        else if (column == 1)
        {
            lo = W / 2.0f - h;
            hi = W / 2.0f + h;
        }
        else
        {
            lo = W - 2.0f * h;
        }
        float const shift = style.m_scrollMode == 1 ? -m : (style.m_scrollMode == 2 ? o : 0.0f);
        lo += shift;
        hi += shift;
    }

    // ---- drawing ----
    LayerDesc* layer = style.m_layer;
    Stage::Node* layerNode = layer != nullptr ? layer->m_node : nullptr;
    if (layerNode == nullptr)
    {
        DebugPrintf("DebugDraw: no layer to draw \"%.32s\" on\n", text.c_str());
        return;
    }
    float const vertexZ = ResolveVertexZ(layer, style.m_vertexZ);
    BatchNodeKey const key{layerNode, GetZKey(style.m_zOrder, vertexZ),
                           static_cast<int>(style.m_blendFunc.src), static_cast<int>(style.m_blendFunc.dst)};
    bool const clipped = style.m_clipRect.size.width != 0.0f || style.m_clipRect.size.height != 0.0f;
    if (clipped)
    {
        SetScissor(style.m_clipRect, style.m_font, layer, style.m_zOrder, style.m_vertexZ);
    }
    float const r = style.m_rotation;
    if (r != 0.0f)
    {
        align = Maths::RotateInDegrees(align, -r);
    }
    float const L = GameBase_c::GetNarrowestWinLength();
    std::vector<SpatialTextCacheEntry>& entries = tables.m_textCache[text];
    std::vector<CharInfo>& spares = scratch.m_spares;
    spares.clear();
    for (SpatialTextCacheEntry const& earlier : entries)
    {
        if (earlier.m_frame + 1 == frame)
        {
            for (CharInfo const& info : earlier.m_chars)
            {
                if (info.m_iconName.empty())
                {
                    spares.push_back(info);
                }
            }
        }
    }
    if (tables.m_spareTextEntries.empty())
    {
        entries.emplace_back();
    }
    else
    {
        entries.push_back(std::move(tables.m_spareTextEntries.back()));
        tables.m_spareTextEntries.pop_back();
    }
    SpatialTextCacheEntry& entry = entries.back();
    entry.m_chars.clear();
    entry.m_text = text;
    entry.m_style = style;
    entry.m_frame = frame;
    entry.m_x = position.x;
    entry.m_y = position.y;
    entry.m_chars.reserve(n * (style.m_shadow ? 2 : 1));

    b2Vec2 pen = position;
    float s = 0.0f;
    std::string iconTexture;
    // Glyphs without a width take no part in the window and are drawn wherever they fall; once none
    // is left and the pen has passed the window's end, nothing further shows (a long ticker tape
    // shows a few of its characters).
    std::size_t unwindowedLeft = 0;
    for (Glyph_s const& g : glyphs)
    {
        unwindowedLeft += g.m_width > 0.0f ? 0 : 1;
    }
    // The font's records, looked up by its texture path once per text rather than once per glyph.
    std::unordered_map<CharInfo, std::vector<Stage::Sprite*>, CharInfoHasher>* fontRecords = nullptr;
    for (std::size_t step = 0; step < n; ++step)
    {
        if (windowed && unwindowedLeft == 0 && s >= hi)
        {
            break;
        }
        std::size_t const i = (first + step) % n;
        Glyph_s const& g = glyphs[i];
        unwindowedLeft -= g.m_width > 0.0f ? 0 : 1;
        float v = 1.0f;
        if (windowed && g.m_width > 0.0f)
        {
            if (s + g.m_width <= lo || s >= hi)
            {
                v = 0.0f;
            }
            else if (s < lo)
            {
                v = (lo - s - g.m_width) / g.m_width;
            }
            else if (s + g.m_width > hi)
            {
                v = (hi - s) / g.m_width;
            }
        }
        s += g.m_width;
        b2Vec2 const advance =
            r != 0.0f ? Maths::RotateInDegrees(b2Vec2(g.m_width, 0.0f), -r) : b2Vec2(g.m_width, 0.0f);
        char const c = chars[i];
        bool const isIcon = c == '}';
        AdvancedSprite::AdvancedSprite_c* icon = isIcon && g.m_icon != nullptr ? g.m_icon->m_sprite : nullptr;
        bool const showsNothing =
            isIcon ? (icon == nullptr || icon->GetCurrentDisplayFrame() == nullptr) : g.m_letter == nullptr;
        if (v == 0.0f || c == ' ' || showsNothing)
        {
            pen += advance;
            continue;
        }
        float const lx = IsLower(c) ? style.m_lowerCaseXScale : 1.0f;
        float const ly = IsLower(c) ? style.m_lowerCaseYScale : 1.0f;
        float const base = icon != nullptr ? icon->GetTextureScale() : 1.0f;
        b2Vec2 local;
        if (isIcon)
        {
            Stage::Vec2 const p = icon->getPosition();
            local = b2Vec2(Q * g.m_k * p.x, R * g.m_k * p.y);
        }
        else
        {
            Stage::Vec2 const p = g.m_letter->getPosition();
            local = b2Vec2(C * Q * g.m_k * lx * p.x, C * R * g.m_k * ly * p.y);
        }
        if (v < 0.0f)
        {
            local.x += (1.0f - std::fabs(v)) * g.m_width * 0.5f;
        }
        else if (v < 1.0f)
        {
            local.x = v * local.x;
        }
        local.x *= style.m_letterSpacingFactor;
        if (isIcon)
        {
            local.x *= C * base;
        }
        if (r != 0.0f)
        {
            local = Maths::RotateInDegrees(local, -r);
        }
        b2Vec2 const centre = pen + local + b2Vec2(align.x, align.y * g.m_k / kmax);
        float const scaleX = C * g.m_k * std::fabs(v) * Q * lx * (isIcon ? base : 1.0f);
        float const scaleY = C * g.m_k * R * ly * (isIcon ? base : 1.0f);

        // The texture rectangle shown, cut to the visible part.
        Stage::Rect rect;
        Stage::SpriteFrame* iconFrame = nullptr;
        // The font's texture by reference; an icon's copied into a string kept across the glyphs.
        std::string const* texturePath = &style.m_font.m_textureFile;
        if (isIcon)
        {
            if (g.m_icon->m_framesPerSecond > 0.0f && icon->GetFrameCount() > 0)
            {
                int const count = icon->GetFrameCount();
                float const duration = static_cast<float>(count) / g.m_icon->m_framesPerSecond;
                float const clock = std::fmod(static_cast<float>(m_textClock) / 256.0f, duration);
                icon->snapToFrame(static_cast<int>(static_cast<float>(count) * clock / duration));
            }
            iconFrame = icon->GetCurrentDisplayFrame();
            iconTexture = icon->GetTextureFile();
            texturePath = &iconTexture;
            if (clipped)
            {
                SetScissor(style.m_clipRect, *texturePath, layer, style.m_zOrder, style.m_vertexZ);
            }
        }
        else
        {
            Stage::Rect const full = g.m_letter->GetRegion();
            rect = Stage::Rect{Stage::Vec2{full.origin.x * C, full.origin.y * C},
                               Stage::Size{full.size.width * C, full.size.height * C}};
            if (v < 0.0f)
            {
                float const cut = rect.size.width * (1.0f - std::fabs(v));
                rect.origin.x += cut;
                rect.size.width -= cut;
            }
            else if (v < 1.0f)
            {
                rect.size.width *= v;
            }
        }
        Stage::Color3B const colour = GameBase_c::ConvertToGreyIfNeeded(colourAt[i]);
        std::uint8_t const opacity = static_cast<std::uint8_t>(alpha * 255.0f);
        bool const mirrorX = isIcon ? icon->IsMirrorX() : g.m_letter->IsMirrorX();
        bool const mirrorY = isIcon ? icon->IsMirrorY() : g.m_letter->IsMirrorY();

        auto place = [&](b2Vec2 at, bool shadow)
        {
            float x = at.x;
            float y = at.y;
            float sx = scaleX;
            float sy = scaleY;
            float rotation = r;
            if (style.m_callback)
            {
                style.m_callback(static_cast<int>(i), x, y, sx, sy, rotation);
            }
            CharInfo info;
            info.m_x = x;
            info.m_y = y;
            info.m_character = c;
            info.m_xScale = sx / (C != 0.0f ? C : 1.0f);
            info.m_zOrder = style.m_zOrder;
            if (isIcon && g.m_iconName != nullptr)
            {
                info.m_iconName = *g.m_iconName;
            }
            info.m_red = colourAt[i].r;
            info.m_green = colourAt[i].g;
            info.m_blue = colourAt[i].b;
            info.m_shadow = shadow;
            if (fontRecords == nullptr && texturePath == &style.m_font.m_textureFile)
            {
                fontRecords = &tables.m_pools[style.m_font.m_textureFile];
            }
            auto& records =
                texturePath == &style.m_font.m_textureFile ? *fontRecords : tables.m_pools[*texturePath];
            std::vector<Stage::Sprite*>& sprites = records[info];
            Stage::Sprite* sprite = FreeSprite(sprites, mark);
            if (sprite == nullptr && iconFrame == nullptr)
            {
                // A glyph sprite of the last frame's layout that nothing took: it changes record and
                // takes this glyph's region below; the pool's reference moves with it.
                Stage::SpriteBatch* const batch = GetOrCreateBatch(*texturePath, key);
                while (sprite == nullptr && batch != nullptr && !spares.empty())
                {
                    auto const earlier = records.find(spares.back());
                    Stage::Sprite* const spare = earlier != records.end() && &earlier->second != &sprites
                                                     ? FreeSprite(earlier->second, mark)
                                                     : nullptr;
                    if (spare == nullptr || spare->GetBatch() != batch)
                    {
                        spares.pop_back();
                        continue;
                    }
                    std::erase(earlier->second, spare);
                    if (earlier->second.empty())
                    {
                        records.erase(earlier);
                    }
                    sprites.push_back(spare);
                    sprite = spare;
                }
            }
            if (sprite == nullptr)
            {
                Stage::SpriteBatch* batch = GetOrCreateBatch(*texturePath, key);
                if (batch == nullptr)
                {
                    if (sprites.empty())
                    {
                        records.erase(info);
                    }
                    return;
                }
                sprite = iconFrame != nullptr ? Stage::Sprite::FromFrame(iconFrame)
                                              : Stage::Sprite::FromTexture(batch->GetTexture(), rect);
                if (sprite == nullptr || !batch->AddSprite(sprite))
                {
                    if (sprites.empty())
                    {
                        records.erase(info);
                    }
                    return;
                }
                sprite->setAnchorPoint(Stage::Vec2{0.5f, 0.5f});
                sprite->Retain(); // the pool's reference
                sprites.push_back(sprite);
                ++tables.m_spritesCreated;
            }
            else if (iconFrame != nullptr)
            {
                sprite->ShowFrame(iconFrame);
            }
            else
            {
                sprite->SetRegion(rect);
            }
            sprite->setPosition(x, y);
            sprite->setScaleX(sx);
            sprite->setScaleY(sy);
            sprite->setRotation(rotation);
            sprite->setVertexZ(vertexZ);
            sprite->SetMirrorX(mirrorX);
            sprite->SetMirrorY(mirrorY);
            SetColourIfDifferent(*sprite, shadow ? Stage::Color3B{0, 0, 0} : colour);
            sprite->setOpacity(shadow ? static_cast<std::uint8_t>(alpha * 255.0f * style.m_shadowAlpha)
                                      : opacity);
            sprite->setUserData(mark);
            entry.m_chars.push_back(std::move(info));
        };
        if (style.m_shadow && !isIcon)
        {
            place(centre + b2Vec2(style.m_shadowOffsetX * L, style.m_shadowOffsetY * L), true);
        }
        place(centre, false);
        pen += advance;
    }
}

void DebugDraw_c::DrawLabel(b2Vec2 const& position, TextStyle const& style, char const* format, ...)
{
    char buffer[TextBufferSize];
    va_list args;
    va_start(args, format);
    int const written = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    LayerDesc* layer = style.m_layer;
    if (written < 0 || layer == nullptr || layer->m_node == nullptr)
    {
        DebugPrintf("DebugDraw: label not drawn (format or layer)\n");
        return;
    }
    TextTables_s& tables = Tables();
    // Kept between calls, so that a label drawn again in each frame costs no allocation.
    static std::string text;
    text.assign(buffer, std::min(static_cast<std::size_t>(written), TextBufferSize - 1));
    int const frame = m_labelCacheFrame;
    std::vector<LabelSpatialTextCacheEntry>& entries = tables.m_labelCache[text];
    LabelSpatialTextCacheEntry* match = nullptr;
    for (LabelSpatialTextCacheEntry& entry : entries)
    {
        if (entry.m_frame + 1 == frame && entry.m_style.IsEqualOtherThanSimpleThings(style))
        {
            match = &entry;
            if (entry.m_x == position.x && entry.m_y == position.y)
            {
                break;
            }
        }
    }
    float const F = style.m_font.m_size > 0.0f ? style.m_font.m_size : style.m_size;
    float const Q = style.m_size * style.m_xScale * GameBase_c::m_deviceScaleNarrowest / F;
    float const R = style.m_size * style.m_yScale * GameBase_c::m_deviceScaleNarrowest / F;
    float const C = Stage::SceneRunner::Instance().GetContentScaleFactor();
    if (match == nullptr)
    {
        LabelSpatialTextCacheEntry& entry = entries.emplace_back();
        entry.m_style = style;
        entry.m_label = Stage::BitmapLabel::create(text, style.m_font.m_fntFile);
        if (entry.m_label == nullptr)
        {
            entries.pop_back();
            return;
        }
        entry.m_label->Retain();
        if (style.m_shadow)
        {
            entry.m_shadowLabel = Stage::BitmapLabel::create(text, style.m_font.m_fntFile);
            if (entry.m_shadowLabel != nullptr)
            {
                entry.m_shadowLabel->Retain();
                layer->m_node->addChild(entry.m_shadowLabel, style.m_zOrder);
            }
        }
        layer->m_node->addChild(entry.m_label, style.m_zOrder);
        Stage::Size const size = entry.m_label->getContentSize();
        int const column = style.m_alignment % 3;
        int const row = style.m_alignment / 3;
        entry.m_offsetX = column == 2 ? -size.width / 2.0f : (column == 1 ? 0.0f : size.width / 2.0f);
        entry.m_offsetY = row == 2 ? size.height / 2.0f : (row == 1 ? 0.0f : -size.height / 2.0f);
        match = &entry;
    }
    b2Vec2 offset =
        Maths::RotateInDegrees(b2Vec2(match->m_offsetX * Q, match->m_offsetY * R), -style.m_rotation);
    float const L = GameBase_c::GetNarrowestWinLength();
    Stage::Color3B const colour = GameBase_c::ConvertToGreyIfNeeded(
        Stage::Color3B{ToByte(style.m_colour.r), ToByte(style.m_colour.g), ToByte(style.m_colour.b)});
    auto apply = [&](Stage::BitmapLabel* label, b2Vec2 at, Stage::Color3B c, float opacity)
    {
        if (label == nullptr)
        {
            return;
        }
        Stage::Vec2 const p{at.x, at.y};
        if (label->getPosition().x != p.x || label->getPosition().y != p.y)
        {
            label->setPosition(p);
        }
        if (label->getRotation() != style.m_rotation)
        {
            label->setRotation(style.m_rotation);
        }
        if (!SameColour(label->GetColour(), c))
        {
            label->setColor(c);
        }
        std::uint8_t const o = static_cast<std::uint8_t>(opacity);
        if (label->GetOpacity() != o)
        {
            label->setOpacity(o);
        }
        if (label->getScaleX() != C * Q)
        {
            label->setScaleX(C * Q);
        }
        if (label->getScaleY() != C * R)
        {
            label->setScaleY(C * R);
        }
    };
    b2Vec2 const at = position + offset;
    apply(match->m_label, at, colour, style.m_colour.a * 255.0f);
    apply(match->m_shadowLabel, at + b2Vec2(style.m_shadowOffsetX * L, style.m_shadowOffsetY * L),
          Stage::Color3B{0, 0, 0}, style.m_colour.a * 255.0f * style.m_shadowAlpha);
    match->m_style = style;
    match->m_frame = frame;
    match->m_x = position.x;
    match->m_y = position.y;
}

} // namespace Engine::Debug
