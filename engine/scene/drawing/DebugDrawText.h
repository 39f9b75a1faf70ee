#pragma once
// The text renderer's records and tables: one CharInfo per drawn glyph appearance (the key of its
// sprite pool), one cache entry per drawn text, the markup parser's output. Shared by the text files
// of DebugDraw_c; not for other callers except tests. GL thread only.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/drawing/DebugDraw.h"

namespace Stage
{
class Sprite;
}

namespace Engine::Debug
{

struct CharInfo
{
    float m_x = 0.0f; // the sprite's position
    float m_y = 0.0f;
    char m_character = 0;  // '}' for an icon
    float m_xScale = 0.0f; // before the content scale factor
    int m_zOrder = 0;
    std::string m_iconName; // empty for a glyph
    std::uint8_t m_red = 0;
    std::uint8_t m_green = 0;
    std::uint8_t m_blue = 0;
    bool m_shadow = false;
    bool operator==(CharInfo const& other) const;
};
struct CharInfoHasher
{
    std::size_t operator()(CharInfo const& info) const;
};

struct SpatialTextCacheEntry
{
    std::string m_text;
    DebugDraw_c::TextStyle m_style;
    std::vector<CharInfo> m_chars; // in drawing order
    int m_frame = 0;
    float m_x = 0.0f;
    float m_y = 0.0f;
};

struct LabelSpatialTextCacheEntry
{
    DebugDraw_c::TextStyle m_style;
    Stage::BitmapLabel* m_label = nullptr;       // one reference owned
    Stage::BitmapLabel* m_shadowLabel = nullptr; // one reference owned; null without shadow
    int m_frame = 0;
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_offsetX = 0.0f;
    float m_offsetY = 0.0f;
};

// Markup parsed: the plain characters and the colour and size changes by character index. The first
// entry of each list is at index 0; icons lists the names of the icon tokens in order.
struct ColourChange_s
{
    std::size_t m_index = 0;
    Stage::Color3B m_colour;
};
struct SizeChange_s
{
    std::size_t m_index = 0;
    float m_factor = 1.0f;
};
struct ParsedText_s
{
    std::string m_chars;
    std::vector<ColourChange_s> m_colours;
    std::vector<SizeChange_s> m_sizes;
    std::vector<std::string> m_icons;
};
// Parses only when the text holds '#', '^' or '{'; never reads past the text. Icon names not yet
// registered are registered at 30 frames per second when registerIcons is set.
ParsedText_s ParseMarkup(std::string const& text, Stage::Color3B startColour, bool registerIcons);
// The same into parsed, which is cleared first: its lists keep their room from one text to the next.
void ParseMarkupInto(std::string const& text, Stage::Color3B startColour, bool registerIcons,
                     ParsedText_s& parsed);

// Alignment offset of a text W wide and H high (Glyph positions are their centres).
b2Vec2 AlignmentOffset(int alignment, float width, float height);

struct TextIcon_s
{
    AdvancedSprite::AdvancedSprite_c* m_sprite = nullptr; // owned (one reference); null: empty entry
    float m_framesPerSecond = 0.0f;
};

struct TextTables_s
{
    TextTables_s() = default;
    TextTables_s(TextTables_s const&) = delete;
    TextTables_s& operator=(TextTables_s const&) = delete;
    // At program exit: the glyph template labels go (they live as long as the program).
    ~TextTables_s();
    std::unordered_map<std::string, std::map<char, Stage::BitmapLabel*>> m_fonts; // one reference each
    std::unordered_map<std::string, TextIcon_s> m_icons;
    // texture path, then glyph appearance: the sprites made for it (one reference each)
    std::unordered_map<std::string, std::unordered_map<CharInfo, std::vector<Stage::Sprite*>, CharInfoHasher>>
        m_pools;
    std::unordered_map<std::string, std::vector<SpatialTextCacheEntry>> m_textCache;
    // Entries of earlier frames, emptied of meaning, whose room the next texts laid out reuse.
    static constexpr std::size_t SpareTextEntries = 32;
    std::vector<SpatialTextCacheEntry> m_spareTextEntries;
    std::unordered_map<std::string, std::vector<LabelSpatialTextCacheEntry>> m_labelCache;
    std::size_t m_spritesCreated = 0;
    std::string m_lastText;
};
TextTables_s& Tables();

// The frame mark kept in a pooled sprite's user data (frame + 1, so a fresh sprite is unmarked).
void* FrameMark(int frame);

} // namespace Engine::Debug
