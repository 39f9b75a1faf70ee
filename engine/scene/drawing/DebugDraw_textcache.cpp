// The text renderer's tables: styles and their comparisons, the font glyph table, the icon table,
// the markup parser, and the end-of-frame sweep that removes every glyph sprite and cache entry not
// drawn in the frame. GL thread only.
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "engine/core/DebugPrintf.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/drawing/DebugDrawText.h"
#include "engine/scene/drawing/LayerManager.h"
#include "platform/stage/BitmapLabel.h"
#include "platform/stage/SpriteBatch.h"

namespace Engine::Debug
{

// Keeps what text drawing needs from one frame to the next in a single TextTables_s, reached
// through Tables(). Drawn text stamps its cache entries with the current frame number and its
// glyph sprites with the matching FrameMark. ProcessStrings must run once all text of a frame has
// been drawn: it drops whatever lacks the stamp, then moves on to the next frame number. Markup is
// split into plain characters plus lists of colours, sizes and icon names, and parsing can itself
// register icons. Font labels and icons are not touched by the sweep.
DebugDraw_c::FontDescription const DebugFont{24.0f, "Shared/Fonts/Arial@24.fnt",
                                             "Shared/Fonts/Arial@24_0.png"};

// The stamp of the frame being drawn. It changes only at the end of ProcessStrings, so everything
// drawn between two sweeps shares one value.
int DebugDraw_c::m_labelCacheFrame = 0;
// Initialise makes labels for these characters up front; CacheFont makes the others when a text
// first asks for them.
std::string DebugDraw_c::m_charactersToCache = "A";
bool DebugDraw_c::m_fontCacheIsSealed = false;
float DebugDraw_c::m_lastScrollShift = 0.0f;
// Advances by 256 for each whole unit of dt passed to ProcessStrings.
int DebugDraw_c::m_textClock = 0;

// Gives back the reference CacheFont took on each label. A label stored in m_fonts without a
// Retain would be released once too often here.
TextTables_s::~TextTables_s()
{
    for (auto& [path, labels] : m_fonts)
    {
        for (auto& [character, label] : labels)
        {
            label->Release();
        }
    }
}

// The tables are built on the first call, so code that runs during static initialisation can use
// them whatever the order of the source files.
TextTables_s& Tables()
{
    static TextTables_s s_tables;
    return s_tables;
}

// Packs a frame number into a sprite's user-data pointer; the result is only compared, never
// followed. The added 1 keeps frame 0 apart from null: frame 0 gives 1, frame 41 gives 42, so a
// sprite with no user data is not taken for one drawn in frame 0.
void* FrameMark(int frame)
{
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(frame) + 1);
}

// ---- styles ----

DebugDraw_c::TextStyle::TextStyle()
    : m_font(DebugFont), m_layer(LayerManager::Instance().GetLayer("DebugGraphicsSS"))
{
}

// The font counts by its .fnt path alone, and floats are compared exactly, so the smallest change
// of a scale makes a different style. m_callback is not compared: two styles that differ only
// there are equal.
bool DebugDraw_c::TextStyle::operator==(TextStyle const& o) const
{
    return m_font.m_fntFile == o.m_font.m_fntFile && m_size == o.m_size && m_xScale == o.m_xScale &&
           m_yScale == o.m_yScale && m_lowerCaseXScale == o.m_lowerCaseXScale &&
           m_lowerCaseYScale == o.m_lowerCaseYScale && m_alignment == o.m_alignment && m_layer == o.m_layer &&
           m_zOrder == o.m_zOrder && m_shadow == o.m_shadow && m_shadowAlpha == o.m_shadowAlpha &&
           m_shadowOffsetX == o.m_shadowOffsetX && m_shadowOffsetY == o.m_shadowOffsetY &&
           m_rotation == o.m_rotation && m_visibleHalfWidth == o.m_visibleHalfWidth &&
           m_visibleHalfHeight == o.m_visibleHalfHeight && m_scrollMode == o.m_scrollMode &&
           m_scrollOffset == o.m_scrollOffset && m_spaceWidthFactor == o.m_spaceWidthFactor &&
           m_letterSpacingFactor == o.m_letterSpacingFactor && m_blendFunc == o.m_blendFunc;
}

// Leaves out seven fields that operator== compares: the x and y scale, shadow alpha, both shadow
// offsets, rotation and scroll offset. Two styles that differ only in rotation, say 0 and 90, pass
// here and fail there. A new style field needs a decision for each of the two functions.
bool DebugDraw_c::TextStyle::IsEqualOtherThanSimpleThings(TextStyle const& o) const
{
    return m_alignment == o.m_alignment && m_visibleHalfWidth == o.m_visibleHalfWidth &&
           m_visibleHalfHeight == o.m_visibleHalfHeight && m_font.m_fntFile == o.m_font.m_fntFile &&
           m_shadow == o.m_shadow && m_layer == o.m_layer && m_scrollMode == o.m_scrollMode &&
           m_size == o.m_size && m_lowerCaseXScale == o.m_lowerCaseXScale &&
           m_lowerCaseYScale == o.m_lowerCaseYScale && m_spaceWidthFactor == o.m_spaceWidthFactor &&
           m_letterSpacingFactor == o.m_letterSpacingFactor && m_blendFunc == o.m_blendFunc &&
           m_zOrder == o.m_zOrder;
}

// Covers the same fields as CharInfoHasher. Keep the two in step: a field hashed but not compared
// would let equal records land in different buckets and be missed.
bool CharInfo::operator==(CharInfo const& o) const
{
    return m_x == o.m_x && m_y == o.m_y && m_character == o.m_character && m_xScale == o.m_xScale &&
           m_zOrder == o.m_zOrder && m_iconName == o.m_iconName && m_red == o.m_red && m_green == o.m_green &&
           m_blue == o.m_blue && m_shadow == o.m_shadow;
}

namespace
{
// A float's bits for hashing: both zeros are equal, so both hash as +0.
std::uint64_t HashBits(float f)
{
    return f == 0.0f ? 0u : std::bit_cast<std::uint32_t>(f);
}

// The finaliser of splitmix64: every input bit reaches every output bit.
std::uint64_t Scramble(std::uint64_t x)
{
    // A multiplication carries bits only upwards, so each shift first folds the high bits down to
    // where the next multiplication can spread them. Both multipliers are odd, which makes every
    // step reversible: two different inputs never give the same output.
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ull;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebull;
    x ^= x >> 31;
    return x;
}
} // namespace

// Every glyph of every text looks its record up here once or twice a frame: the fields are packed
// into two words and scrambled, and the icon name, empty for a glyph, is hashed only when there is one.
std::size_t CharInfoHasher::operator()(CharInfo const& info) const
{
    // x fills the low 32 bits and y the high ones. For x = 1.0 (0x3F800000) and y = 2.0
    // (0x40000000) the word is 0x400000003F800000. HashBits returns 64 bits, which is what makes
    // the shift by 32 valid.
    std::uint64_t const position = HashBits(info.m_x) | (HashBits(info.m_y) << 32);
    // From the low end: 32 bits of x scale, then 8 bits each for character, red, green and blue.
    // The character goes through unsigned char because a negative char would be sign-extended and
    // overwrite the colour bits.
    std::uint64_t const look =
        HashBits(info.m_xScale) |
        (static_cast<std::uint64_t>(static_cast<unsigned char>(info.m_character)) << 32) |
        (static_cast<std::uint64_t>(info.m_red) << 40) | (static_cast<std::uint64_t>(info.m_green) << 48) |
        (static_cast<std::uint64_t>(info.m_blue) << 56);
    std::uint64_t h = Scramble(position);
    // Each word is mixed into the scrambled result of the one before, so the same bits swapped
    // between position and look give a different hash.
    h = Scramble(h ^ look);
    // The z order moves up one bit to leave bit 0 for the shadow flag. It is made an unsigned
    // 32-bit value first, so a z order of -1 fills bits 1 to 32 and not the whole word.
    h = Scramble(h ^ (static_cast<std::uint64_t>(static_cast<std::uint32_t>(info.m_zOrder)) << 1 |
                      (info.m_shadow ? 1u : 0u)));
    if (!info.m_iconName.empty())
    {
        h = Scramble(h ^ std::hash<std::string>()(info.m_iconName));
    }
    return static_cast<std::size_t>(h);
}

// ---- fonts and icons ----

std::map<char, Stage::BitmapLabel*> const& DebugDraw_c::CacheFont(FontDescription const& font,
                                                                  std::string const& characters)
{
    // Labels are shared by every description with the same .fnt path. The first request for a path
    // creates its empty table.
    std::map<char, Stage::BitmapLabel*>& table = Tables().m_fonts[font.m_fntFile];
    // Each character looked up once: a long text (a ticker tape) repeats few of them many times.
    bool seen[256] = {};
    for (char const c : characters)
    {
        // The cast keeps the index within 0 to 255 where char is signed; a byte such as 0xE9 would
        // otherwise index before the array.
        bool& once = seen[static_cast<unsigned char>(c)];
        if (once)
        {
            continue;
        }
        once = true;
        // '}' gets no label because parsed text uses it as the placeholder of an icon.
        if (c == '}' || table.find(c) != table.end())
        {
            continue;
        }
        Stage::BitmapLabel* label = Stage::BitmapLabel::create(std::string(1, c), font.m_fntFile);
        // A character whose label fails is not stored, so the next call that contains it tries
        // again and logs again. The other characters are still cached.
        if (label == nullptr)
        {
            DebugPrintf("DebugDraw: no label for '%c' of font '%s'\n", c, font.m_fntFile.c_str());
            continue;
        }
        // The table needs a reference of its own, since it keeps the label across frames;
        // ~TextTables_s releases it.
        label->Retain();
        table.emplace(c, label);
    }
    return table;
}

void DebugDraw_c::Initialise()
{
    CacheFont(DebugFont, m_charactersToCache);
}

// Registering a token again replaces its sprite and frame rate. The token is stored without
// braces, the form in which ParseMarkupInto and GetSpriteFromIconToken look it up.
void DebugDraw_c::RegisterIcon(std::string const& token, std::string const& spriteName, float framesPerSecond)
{
    TextIcon_s& icon = Tables().m_icons[token];
    if (icon.m_sprite != nullptr)
    {
        icon.m_sprite->Release(); // the table's reference; the sprite's own life is the sprite layer's
    }
    // The table keeps its own reference: a scene release schedules every animated sprite's deletion,
    // and icons outlive scenes. A sprite without frames stays an icon that shows nothing.
    auto* sprite = new AdvancedSprite::AdvancedSprite_c(spriteName);
    sprite->Retain();
    sprite->ScheduleForDeletion();
    Stage::Size const size = sprite->getContentSize();
    // Half the content size on each axis: a sprite of 32 by 20 is placed at (16, 10).
    sprite->setPosition(size.width / 2.0f, size.height / 2.0f);
    icon.m_sprite = sprite;
    icon.m_framesPerSecond = framesPerSecond;
}

// Takes a name with or without its braces: "{coin}" has six characters, and substr(1, 4) leaves
// "coin". A lone "{" becomes the empty name. Looking up an unknown name adds an entry for it, so
// callers must expect null.
AdvancedSprite::AdvancedSprite_c* DebugDraw_c::GetSpriteFromIconToken(std::string const& token)
{
    std::string name = token;
    if (!name.empty() && name.front() == '{')
    {
        name = name.size() >= 2 ? name.substr(1, name.size() - 2) : std::string();
    }
    return Tables().m_icons[name].m_sprite;
}

std::string DebugDraw_c::RGBToToken(Stage::Color3B colour)
{
    // Room for '#', six hex digits and the terminating zero. The colour (255, 128, 0) gives
    // "#FF8000", which ParseMarkupInto reads back as the same colour.
    char token[8];
    std::snprintf(token, sizeof token, "#%02X%02X%02X", colour.r, colour.g, colour.b);
    return token;
}

// ---- markup ----

namespace
{
bool IsHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Both characters must have passed IsHex, as nothing is checked here. Setting bit 0x20 turns a
// capital into its small letter, so 'F' and 'f' both give 15; the pair '8', '0' gives 8 * 16 + 0 =
// 128.
int HexPair(char high, char low)
{
    auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    return digit(high) * 16 + digit(low);
}

// The list must already hold its starting entry for index 0. A change before the first character
// overwrites that entry, so exactly one entry has index 0; later ones are appended, in rising
// order because the output only grows. "#FF0000ab#00FF00c" gives red at 0 and green at 2. Two
// changes at the same later index are both kept, the newer one last.
template <class Change, class Value>
void RecordChange(std::vector<Change>& list, std::size_t index, Value value)
{
    if (index == 0)
    {
        list.front() = Change{0, value};
        return;
    }
    list.push_back(Change{index, value});
}
} // namespace

// Convenience form that builds a fresh result; a caller that parses often can pass its own
// ParsedText_s to ParseMarkupInto and reuse the storage.
ParsedText_s ParseMarkup(std::string const& text, Stage::Color3B startColour, bool registerIcons)
{
    ParsedText_s parsed;
    ParseMarkupInto(text, startColour, registerIcons, parsed);
    return parsed;
}

void ParseMarkupInto(std::string const& text, Stage::Color3B startColour, bool registerIcons,
                     ParsedText_s& parsed)
{
    // parsed may hold an earlier result, so all four parts are emptied before the starting colour
    // and size go in. Even an empty text therefore ends with one entry in each of those two lists.
    parsed.m_chars.clear();
    parsed.m_colours.clear();
    parsed.m_sizes.clear();
    parsed.m_icons.clear();
    parsed.m_colours.push_back(ColourChange_s{0, startColour});
    parsed.m_sizes.push_back(SizeChange_s{0, 1.0f});
    if (text.find_first_of("#^{") == std::string::npos)
    {
        parsed.m_chars = text;
        return;
    }
    parsed.m_chars.reserve(text.size());
    std::size_t const n = text.size();
    std::size_t i = 0;
    while (i < n)
    {
        char const c = text[i];
        // The last digit sits at i + 6, so that index must exist before any digit is read. A '#'
        // without six hex digits behind it falls through to the last branch and is kept as an
        // ordinary character.
        if (c == '#' && i + 6 < n && IsHex(text[i + 1]) && IsHex(text[i + 2]) && IsHex(text[i + 3]) &&
            IsHex(text[i + 4]) && IsHex(text[i + 5]) && IsHex(text[i + 6]))
        {
            Stage::Color3B const colour{static_cast<std::uint8_t>(HexPair(text[i + 1], text[i + 2])),
                                        static_cast<std::uint8_t>(HexPair(text[i + 3], text[i + 4])),
                                        static_cast<std::uint8_t>(HexPair(text[i + 5], text[i + 6]))};
            RecordChange(parsed.m_colours, parsed.m_chars.size(), colour);
            i += 7;
        }
        else if (c == '^')
        {
            // At most ten characters of number; an unclosed token ends after them (or at the end),
            // dropping the character that should have closed it.
            std::size_t j = i + 1;
            while (j < n && j - (i + 1) < 10 && text[j] != '^')
            {
                ++j;
            }
            std::string const number = text.substr(i + 1, j - (i + 1));
            // strtod gives 0 when it finds no number, so "^^" records a size of 0. In "^1.5^ab"
            // the size 1.5 is recorded at index 0 and parsing goes on at 'a'.
            RecordChange(parsed.m_sizes, parsed.m_chars.size(),
                         static_cast<float>(std::strtod(number.c_str(), nullptr)));
            i = j < n ? j + 1 : n;
        }
        else if (c == '{')
        {
            std::size_t j = i + 1;
            // A name may have up to 100 characters. The limit also bounds the search when the
            // brace is never closed.
            while (j < n && j - (i + 1) < 100 && text[j] != '}')
            {
                ++j;
            }
            if (j < n && text[j] == '}')
            {
                std::string name = text.substr(i + 1, j - (i + 1));
                // An entry without a sprite (left by a look-up of a name never registered) counts
                // as not registered.
                auto const known = Tables().m_icons.find(name);
                if (registerIcons && (known == Tables().m_icons.end() || known->second.m_sprite == nullptr))
                {
                    // The name serves as both token and sprite name, so markup can show a sprite
                    // that nobody registered beforehand.
                    DebugDraw_c::RegisterIcon(name, name, 30.0f);
                }
                parsed.m_icons.push_back(std::move(name));
                // Parsing resumes on the brace itself, which the last branch then copies:
                // "a{coin}b" becomes the characters "a}b" with "coin" in the icon list.
                i = j; // the '}' stays as the icon's placeholder
            }
            else
            {
                ++i; // no closing brace: what follows is ordinary text
            }
        }
        else if (c == '\\')
        {
            if (i + 1 < n)
            {
                parsed.m_chars.push_back(text[i + 1]);
            }
            // After a backslash at the very end this steps past n, which the loop condition
            // accepts; nothing is added for it.
            i += 2;
        }
        else
        {
            parsed.m_chars.push_back(c);
            ++i;
        }
    }
}

// The alignment is row * 3 + column. For a text of 100 by 20, alignment 5 is column 2 and row 1,
// giving (-100, -10); alignment 7 is column 1 and row 2, giving (-50, -6). Values outside 0 to 8
// give no offset.
b2Vec2 AlignmentOffset(int alignment, float width, float height)
{
    if (alignment < 0 || alignment > 8)
    {
        return b2Vec2(0.0f, 0.0f);
    }
    float const columns[3] = {0.0f, -width / 2.0f, -width};
    float const rows[3] = {-height, -height / 2.0f, -0.3f * height};
    return b2Vec2(columns[alignment % 3], rows[alignment / 3]);
}

// ---- end of frame ----

void DebugDraw_c::ProcessStrings(float dt)
{
    TextTables_s& tables = Tables();
    int const frame = m_labelCacheFrame;
    // The fraction is cut off on each call: a dt of 0.0167 gives 4.28 and adds 4.
    m_textClock += static_cast<int>(dt * 256.0f);
    for (auto text = tables.m_labelCache.begin(); text != tables.m_labelCache.end();)
    {
        std::vector<LabelSpatialTextCacheEntry>& entries = text->second;
        for (auto entry = entries.begin(); entry != entries.end();)
        {
            if (entry->m_frame == frame)
            {
                ++entry;
                continue;
            }
            for (Stage::BitmapLabel* label : {entry->m_label, entry->m_shadowLabel})
            {
                if (label != nullptr)
                {
                    // The label leaves the scene before the cache drops its reference; released
                    // alone, it could stay on screen through its parent's reference.
                    label->removeFromParent();
                    label->Release();
                }
            }
            entry = entries.erase(entry);
        }
        // A text without entries loses its key as well, so the map does not grow with every string
        // ever shown. Erasing returns the next iterator, as the old one is no longer valid.
        text = entries.empty() ? tables.m_labelCache.erase(text) : std::next(text);
    }
    for (auto text = tables.m_textCache.begin(); text != tables.m_textCache.end();)
    {
        // The entries of earlier frames are kept aside (up to a bound) for the texts drawn next, so a
        // text laid out anew every frame reuses their strings and lists instead of allocating them.
        std::erase_if(text->second,
                      [frame, &tables](SpatialTextCacheEntry& entry)
                      {
                          if (entry.m_frame == frame)
                          {
                              return false;
                          }
                          // Once the spare list is full, further old entries are simply destroyed.
                          // Either way the predicate returns true, so the moved-from entry leaves
                          // the cache.
                          if (tables.m_spareTextEntries.size() < TextTables_s::SpareTextEntries)
                          {
                              entry.m_style.m_callback = nullptr; // what it holds goes now
                              tables.m_spareTextEntries.push_back(std::move(entry));
                          }
                          return true;
                      });
        text = text->second.empty() ? tables.m_textCache.erase(text) : std::next(text);
    }
    void* const mark = FrameMark(frame);
    for (auto texture = tables.m_pools.begin(); texture != tables.m_pools.end();)
    {
        for (auto record = texture->second.begin(); record != texture->second.end();)
        {
            std::erase_if(record->second,
                          [&](Stage::Sprite* sprite)
                          {
                              // The mark is compared with this frame's number, so the counter must
                              // not be raised before this pass ends.
                              if (sprite->getUserData() == mark)
                              {
                                  return false;
                              }
                              if (Stage::SpriteBatch* batch = sprite->GetBatch())
                              {
                                  batch->RemoveSprite(sprite);
                                  if (batch->getChildrenCount() == 0)
                                  {
                                      // The key is made of the batch's parent, z order and blend
                                      // factors, so it has to be read while the batch is still
                                      // attached.
                                      BatchNodeKey const key{batch->getParent(), batch->getZOrder(),
                                                             static_cast<int>(batch->GetBlend().src),
                                                             static_cast<int>(batch->GetBlend().dst)};
                                      auto const batches = m_batchNodes.find(texture->first);
                                      if (batches != m_batchNodes.end())
                                      {
                                          // The map forgets the batch before the node is removed,
                                          // so no later look-up can return a batch that has gone.
                                          batches->second.erase(key);
                                          if (batches->second.empty())
                                          {
                                              m_batchNodes.erase(batches);
                                          }
                                      }
                                      batch->removeFromParent();
                                  }
                              }
                              // The pool's reference goes last, because the code above still uses
                              // the sprite to leave its batch.
                              sprite->Release();
                              return true;
                          });
            record = record->second.empty() ? texture->second.erase(record) : std::next(record);
        }
        texture = texture->second.empty() ? tables.m_pools.erase(texture) : std::next(texture);
    }
    // Raised only after all three sweeps have compared against the old number. What survived must
    // be drawn again in the coming frame to survive the next sweep.
    ++m_labelCacheFrame;
}

// For use when the scene and its nodes have gone: it releases the references held here and, unlike
// ProcessStrings, detaches nothing from a parent. Fonts, icons and the spare text entries stay for
// the next scene.
void DebugDraw_c::ForgetTextSprites()
{
    TextTables_s& tables = Tables();
    for (auto& [path, records] : tables.m_pools)
    {
        for (auto& [info, sprites] : records)
        {
            for (Stage::Sprite* sprite : sprites)
            {
                sprite->Release(); // the pool's reference; the batch's went with the scene
            }
        }
    }
    tables.m_pools.clear();
    tables.m_textCache.clear();
    for (auto& [text, entries] : tables.m_labelCache)
    {
        for (LabelSpatialTextCacheEntry& entry : entries)
        {
            for (Stage::BitmapLabel* label : {entry.m_label, entry.m_shadowLabel})
            {
                if (label != nullptr)
                {
                    label->Release();
                }
            }
        }
    }
    tables.m_labelCache.clear();
}

// Counts every pooled sprite, so right after ProcessStrings it gives the number drawn in the frame
// just ended.
std::size_t DebugDraw_c::GetGlyphSpriteCount()
{
    std::size_t count = 0;
    for (auto const& [path, records] : Tables().m_pools)
    {
        for (auto const& [info, sprites] : records)
        {
            count += sprites.size();
        }
    }
    return count;
}

// Reads a separate counter that neither the sweep nor ForgetTextSprites lowers, unlike
// GetGlyphSpriteCount.
std::size_t DebugDraw_c::GetGlyphSpritesCreated()
{
    return Tables().m_spritesCreated;
}

// Entries, not distinct strings: one string cached in three variants counts three times.
std::size_t DebugDraw_c::GetTextCacheEntryCount()
{
    std::size_t count = 0;
    for (auto const& [text, entries] : Tables().m_textCache)
    {
        count += entries.size();
    }
    return count;
}

// Refers to the tables' own string; copy it if it has to outlast the next change.
std::string const& DebugDraw_c::GetLastFormattedText()
{
    return Tables().m_lastText;
}

} // namespace Engine::Debug
