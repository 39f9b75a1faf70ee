#pragma once
// Bitmap fonts: the parsed text ".fnt" descriptor (the font's metrics, its page files, every glyph's
// rectangle on its page and the kerning pairs) and a process-wide cache of descriptors by file name.
// The parser never reads past its input; a descriptor it cannot trust comes back invalid after one log line.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Stage
{
// One glyph, in pixels of its page: the rectangle (x, y from the page's top-left corner), where it sits
// relative to the pen (xOffset right, yOffset down from the line's top) and how far the pen then moves.
struct BitmapGlyph_s
{
    std::uint32_t id = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int xOffset = 0;
    int yOffset = 0;
    int xAdvance = 0;
    int page = 0;
};

class BitmapFontDescriptor
{
public:
    // Lines skipped for cause are logged one by one up to this many; the rest are counted in one line.
    static constexpr int MaxLoggedLines = 8;

    // Parses descriptor text. `what` names the source in the log lines. Required: a `common` line with
    // positive scaleW, scaleH and pages, and a `page` line with a file for every page id below pages;
    // a fault there (a value that is not a number or out of range, a missing file) makes the result
    // invalid and empty after exactly one "FONT: ..." line. A `char` or `kerning` line that cannot be
    // read (a bad or missing value, a glyph outside its page or on no page), and a line that is no
    // descriptor line at all, is skipped after one "FONT: ... line N ..." line of its own; the rest of
    // the font stays usable. Unknown keys are ignored.
    static BitmapFontDescriptor Parse(std::string_view text, std::string const& what);

    // The size a page image must have at least to hold every glyph of the page: the largest right and
    // bottom edge of its glyphs, in pixels (0 x 0 for an unknown page or one without glyphs).
    struct Extent_s
    {
        int width = 0;
        int height = 0;
    };
    Extent_s PageExtent(int page) const;
    // Lines the parser skipped.
    int SkippedLineCount() const { return m_skippedLines; }

    bool IsValid() const { return m_valid; }

    std::string const& Face() const { return m_face; }
    int FontSize() const { return m_size; }
    int LineHeight() const { return m_lineHeight; }
    int Base() const { return m_base; }
    int ScaleW() const { return m_scaleW; }
    int ScaleH() const { return m_scaleH; }
    int PageCount() const { return static_cast<int>(m_pageFiles.size()); }
    // The page's file name as written in the descriptor; empty for an unknown page.
    std::string const& PageFile(int page) const;
    // The page's name for the texture cache: the file relative to the descriptor's folder.
    std::string PageName(int page) const;
    // Folder of the descriptor's own name ("Shared/Fonts/" for "Shared/Fonts/Arial@24.fnt"), with its
    // trailing '/'; empty when the name has no folder.
    std::string const& Folder() const { return m_folder; }
    void SetFolder(std::string folder) { m_folder = std::move(folder); }

    std::size_t GlyphCount() const { return m_glyphs.size(); }
    // The glyph of a character code, or null when the font lacks it.
    BitmapGlyph_s const* Glyph(std::uint32_t id) const;
    // The pen adjustment between two consecutive characters, 0 when no pair is listed.
    int Kerning(std::uint32_t first, std::uint32_t second) const;
    std::size_t KerningCount() const { return m_kernings.size(); }

private:
    static std::uint64_t PairKey(std::uint32_t first, std::uint32_t second)
    {
        return (static_cast<std::uint64_t>(first) << 32) | second;
    }

    bool m_valid = false;
    std::string m_face;
    int m_size = 0;
    int m_lineHeight = 0;
    int m_base = 0;
    int m_scaleW = 0;
    int m_scaleH = 0;
    std::vector<std::string> m_pageFiles; // by page id
    std::string m_folder;
    std::unordered_map<std::uint32_t, BitmapGlyph_s> m_glyphs;
    std::unordered_map<std::uint64_t, int> m_kernings;
    std::vector<Extent_s> m_pageExtents; // by page id
    int m_skippedLines = 0;
};

// Descriptors by asset name, each read and parsed once. Safe from any thread (one mutex; the file is
// read outside it, so two first loads of one name may both parse, and the first stored wins).
class BitmapFontCache
{
public:
    static BitmapFontCache& Instance();

    // The descriptor of an asset name (resolved by FileUtils), shared and immutable. Null after one log
    // line when the file is missing or malformed; the failed name is remembered, so later calls return
    // null without reading the disk or logging again, until Remove or RemoveAll forgets it.
    std::shared_ptr<BitmapFontDescriptor const> Load(std::string const& name);
    // The cached descriptor of a name, or null; never reads a file.
    std::shared_ptr<BitmapFontDescriptor const> Find(std::string const& name) const;
    void Remove(std::string const& name);
    void RemoveAll();
    std::size_t CachedCount() const;
    // Whether the name failed before and is remembered.
    bool HasFailed(std::string const& name) const;

private:
    BitmapFontCache() = default;

    mutable std::mutex m_mutex;
    std::unordered_map<std::string, std::shared_ptr<BitmapFontDescriptor const>> m_descriptors;
    std::unordered_set<std::string> m_failed; // names that did not load
};
} // namespace Stage
