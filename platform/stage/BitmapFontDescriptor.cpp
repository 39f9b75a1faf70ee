// Bitmap fonts: the ".fnt" text parser and the descriptor cache. The parser walks the text line by line
// with bounds-checked views; a damaged char or kerning line costs only itself (one log line each), a
// damaged common or page line the whole descriptor (one log line).
#include "platform/stage/BitmapFontDescriptor.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "platform/stage/FileUtils.h"
#include "platform/stage/Log.h"

namespace Stage
{
namespace
{
using Pairs = std::vector<std::pair<std::string_view, std::string_view>>;

bool IsBlank(char c)
{
    // The carriage return counts as a blank, so files with CRLF line ends read the same as those
    // with LF. A line feed cannot occur here, as Parse cuts the text at it.
    return c == ' ' || c == '\t' || c == '\r';
}

// Splits one line into its tag (the first word) and its key=value pairs. False for a quoted value with
// no closing quote. A word without '=' is a key with an empty value.
bool SplitLine(std::string_view line, std::string_view& tag, Pairs& pairs)
{
    // Parse hands in the same vector for each line, so the pairs of the line before must go first.
    // The tag is set before any value is read and is therefore valid even when the result is
    // false; Parse relies on that to decide what the fault costs.
    pairs.clear();
    std::size_t i = 0;
    std::size_t const n = line.size();
    while (i < n && IsBlank(line[i]))
        ++i;
    std::size_t const tagStart = i;
    while (i < n && !IsBlank(line[i]))
        ++i;
    tag = line.substr(tagStart, i - tagStart);
    while (i < n)
    {
        while (i < n && IsBlank(line[i]))
            ++i;
        if (i >= n)
            break;
        std::size_t const keyStart = i;
        // No blanks are allowed around '='. In "x = 5" the key x ends at the blank with an empty
        // value, and the 5 becomes a key of its own.
        while (i < n && !IsBlank(line[i]) && line[i] != '=')
            ++i;
        std::string_view const key = line.substr(keyStart, i - keyStart);
        std::string_view value;
        if (i < n && line[i] == '=')
        {
            ++i;
            if (i < n && line[i] == '"')
            {
                // A quoted value may hold blanks and '=' and runs to the next quote; there is no
                // escape for a quote inside it. The line info face="Open Sans" size=32 gives face
                // with Open Sans and size with 32.
                std::size_t const close = line.find('"', i + 1);
                if (close == std::string_view::npos)
                    return false;
                value = line.substr(i + 1, close - i - 1);
                i = close + 1;
            }
            else
            {
                std::size_t const valueStart = i;
                while (i < n && !IsBlank(line[i]))
                    ++i;
                value = line.substr(valueStart, i - valueStart);
            }
        }
        // Key and value are views into the caller's text, so they are usable only while that text
        // lives.
        pairs.emplace_back(key, value);
    }
    return true;
}

// Why a value did not read as an int.
struct NumberFault
{
    enum Enum
    {
        None,
        NotANumber,
        OutOfRange,
    };
};

NumberFault::Enum ToInt(std::string_view text, int& out)
{
    if (text.empty())
        return NumberFault::NotANumber;
    char const* const end = text.data() + text.size();
    // The whole value must be used up: "12px" stops at the p and is not a number, and neither is
    // "+5", as from_chars takes no plus sign. "-5" reads as -5, while "99999999999" has only
    // digits but does not fit, which makes it out of range.
    auto const result = std::from_chars(text.data(), end, out);
    if (result.ec == std::errc::result_out_of_range && result.ptr == end)
        return NumberFault::OutOfRange;
    if (result.ec != std::errc{} || result.ptr != end)
        return NumberFault::NotANumber;
    return NumberFault::None;
}

// Reads the pairs of one line into named integer and string slots; the first bad value sets error.
class LineReader
{
public:
    // The pairs and the error string are borrowed, so a reader serves one line and must not
    // outlive it. Whichever string is passed as error decides what a fault costs: the line or the
    // whole descriptor.
    LineReader(Pairs const& pairs, std::string_view tag, int lineNumber, std::string& error)
        : m_pairs(pairs), m_tag(tag), m_line(lineNumber), m_error(error)
    {
    }

    // The key's number (fallback when the key is absent); a present non-numeric value is an error.
    int Int(std::string_view key, int fallback = 0)
    {
        for (auto const& [name, value] : m_pairs)
        {
            // The first pair with the key decides; a repeat later on the line is not looked at.
            if (name != key)
                continue;
            int number = 0;
            switch (ToInt(value, number))
            {
            case NumberFault::None:
                return number;
            case NumberFault::OutOfRange:
                Fail(std::string(key) + " out of range");
                return fallback;
            case NumberFault::NotANumber:
                Fail("non-numeric " + std::string(key));
                return fallback;
            }
            return fallback;
        }
        return fallback;
    }

    bool Has(std::string_view key) const
    {
        for (auto const& pair : m_pairs)
            if (pair.first == key)
                return true;
        return false;
    }

    std::string Text(std::string_view key) const
    {
        // An absent key and an empty value both give an empty string; Has tells them apart where
        // it matters.
        for (auto const& [name, value] : m_pairs)
            if (name == key)
                return std::string(value);
        return {};
    }

    void Fail(std::string const& why)
    {
        if (m_error.empty())
            m_error = why + " on line " + std::to_string(m_line) + " (" + std::string(m_tag) + ")";
    }

private:
    Pairs const& m_pairs;
    std::string_view m_tag;
    int m_line;
    std::string& m_error;
};
} // namespace

namespace
{
// Lines of one descriptor that were skipped. They are reported only for a descriptor that is usable
// otherwise (an unusable one gets its one line, not a line per damaged line): each once, up to a
// bound, the rest counted in one more line.
class SkippedLines
{
public:
    // Keeps a reference to the name, which must outlive this object; in Parse it is the caller's
    // argument.
    explicit SkippedLines(std::string const& what) : m_what(what) {}

    void Skip(int lineNumber, std::string_view tag, std::string const& why)
    {
        // The count goes on past the bound while the messages stop, so a file full of damaged
        // lines costs bounded memory and log output, yet Count stays exact.
        ++m_count;
        if (m_count <= BitmapFontDescriptor::MaxLoggedLines)
            m_messages.push_back("line " + std::to_string(lineNumber) + " (" + std::string(tag) +
                                 ") cannot be read: " + why);
    }

    void Report() const
    {
        for (std::string const& message : m_messages)
            Log("FONT: %s %s; the line is skipped\n", m_what.c_str(), message.c_str());
        if (m_count > BitmapFontDescriptor::MaxLoggedLines)
            Log("FONT: %s: %d more unreadable lines skipped\n", m_what.c_str(),
                m_count - BitmapFontDescriptor::MaxLoggedLines);
    }

    int Count() const { return m_count; }

private:
    std::string const& m_what;
    std::vector<std::string> m_messages;
    int m_count = 0;
};

bool IsKnownTag(std::string_view tag)
{
    return tag == "info" || tag == "common" || tag == "page" || tag == "chars" || tag == "char" ||
           tag == "kernings" || tag == "kerning";
}
} // namespace

// Works in two passes. The first reads the lines into local lists; the second, after the loop,
// checks them against the page count and page size, because page and char lines may stand before
// the common line. The result is either a complete valid descriptor or a default one, never a
// half-filled one.
BitmapFontDescriptor BitmapFontDescriptor::Parse(std::string_view text, std::string const& what)
{
    BitmapFontDescriptor font;
    std::string error; // a fault of the whole descriptor: it is then unusable
    SkippedLines skipped(what);
    bool haveCommon = false;
    int pageCount = 0;
    std::vector<std::pair<int, std::string>> pages;
    struct PendingGlyph_s
    {
        BitmapGlyph_s glyph;
        int line = 0;
    };
    std::vector<PendingGlyph_s> glyphs;
    std::vector<std::pair<std::uint64_t, int>> kernings;

    Pairs pairs;
    std::size_t position = 0;
    int lineNumber = 0;
    // A fault of the whole descriptor ends the loop at once, since no later line could make it
    // usable again.
    while (position < text.size() && error.empty())
    {
        std::size_t end = text.find('\n', position);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view const line = text.substr(position, end - position);
        // For a last line without a line feed this lands one past the end of the text, which the
        // loop condition takes as finished.
        position = end + 1;
        ++lineNumber;

        std::string_view tag;
        if (!SplitLine(line, tag, pairs))
        {
            // The pairs are incomplete after such a fault, so the line is never read further.
            // Losing one glyph or kerning pair is bearable; any other tag makes the descriptor
            // unusable.
            if (tag == "char" || tag == "kerning")
                skipped.Skip(lineNumber, tag, "unterminated quote");
            else
                error = "unterminated quote on line " + std::to_string(lineNumber);
            continue;
        }
        if (tag.empty())
            continue; // a blank line
        if (!IsKnownTag(tag))
        {
            // The tag is cut to 16 characters to keep the log line short when the text is one long
            // run of junk.
            skipped.Skip(lineNumber, tag.substr(0, 16), "not a descriptor line");
            continue;
        }
        // Faults of char and kerning lines cost only their line; others cost the descriptor.
        std::string lineError;
        bool const perLine = tag == "char" || tag == "kerning";
        LineReader reader(pairs, tag, lineNumber, perLine ? lineError : error);
        if (tag == "info")
        {
            font.m_face = reader.Text("face");
            font.m_size = reader.Int("size");
        }
        else if (tag == "common")
        {
            haveCommon = true;
            font.m_lineHeight = reader.Int("lineHeight");
            font.m_base = reader.Int("base");
            font.m_scaleW = reader.Int("scaleW");
            font.m_scaleH = reader.Int("scaleH");
            // A common line that names no page count is taken to have one page.
            pageCount = reader.Int("pages", 1);
            // Skipped when a value already failed to read, as its fallback of 0 would only repeat
            // the fault. The upper limit bounds the page tables, which are allocated from this
            // number after the loop.
            if (error.empty() && (font.m_scaleW <= 0 || font.m_scaleH <= 0 || pageCount <= 0 ||
                                  pageCount > 256 || font.m_lineHeight < 0))
                reader.Fail("bad page size or count");
        }
        else if (tag == "page")
        {
            int const id = reader.Int("id");
            std::string file = reader.Text("file");
            if (file.empty())
                reader.Fail("page without a file");
            pages.emplace_back(id, std::move(file));
        }
        else if (tag == "char")
        {
            PendingGlyph_s pending;
            BitmapGlyph_s& glyph = pending.glyph;
            pending.line = lineNumber;
            // These keys are checked by name because Int would turn a missing one into an ordinary
            // number, such as a width of 0. The offsets, the advance and the page may be absent
            // and then count as 0.
            for (char const* key : {"id", "x", "y", "width", "height"})
                if (!reader.Has(key))
                    reader.Fail(std::string("no ") + key);
            int const id = reader.Int("id", -1);
            glyph.x = reader.Int("x");
            glyph.y = reader.Int("y");
            glyph.width = reader.Int("width");
            glyph.height = reader.Int("height");
            glyph.xOffset = reader.Int("xoffset");
            glyph.yOffset = reader.Int("yoffset");
            glyph.xAdvance = reader.Int("xadvance");
            glyph.page = reader.Int("page");
            if (lineError.empty() && id < 0)
                reader.Fail("negative id");
            // A negative id wraps to a large number here, but such a glyph is not stored, as
            // lineError is set by then.
            glyph.id = static_cast<std::uint32_t>(id);
            if (lineError.empty())
                glyphs.push_back(pending);
        }
        else if (tag == "kerning")
        {
            // The fallback of -1 lets a missing key and a negative one fail the same test below. A
            // missing amount is 0, which is harmless.
            int const first = reader.Int("first", -1);
            int const second = reader.Int("second", -1);
            int const amount = reader.Int("amount");
            if (lineError.empty() && (first < 0 || second < 0))
                reader.Fail("kerning without its pair");
            if (lineError.empty())
                kernings.emplace_back(
                    PairKey(static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(second)), amount);
        }
        // `chars` and `kernings` (the counts) carry nothing the layout needs.
        if (!lineError.empty())
            skipped.Skip(lineNumber, tag, lineError);
    }

    if (error.empty() && !haveCommon)
        error = "no common line";
    if (error.empty())
    {
        // An empty name marks a page that no line has described yet. With pages=2 and a single
        // page line for id 0, the check below reports "no page line for page 1".
        font.m_pageFiles.assign(static_cast<std::size_t>(pageCount), std::string());
        for (auto& [id, file] : pages)
        {
            if (id < 0 || id >= pageCount)
            {
                error = "page id " + std::to_string(id) + " outside the page count";
                break;
            }
            // The range test above keeps this index inside the table. If an id is repeated, the
            // later file replaces the earlier one.
            font.m_pageFiles[static_cast<std::size_t>(id)] = std::move(file);
        }
        for (std::size_t i = 0; error.empty() && i < font.m_pageFiles.size(); ++i)
            if (font.m_pageFiles[i].empty())
                error = "no page line for page " + std::to_string(i);
    }
    if (!error.empty())
    {
        Log("FONT: %s is not a usable font descriptor: %s\n", what.c_str(), error.c_str());
        // A fresh descriptor is returned so that nothing read before the fault leaks out. The
        // skipped lines go unreported, since Report is not reached.
        return BitmapFontDescriptor();
    }
    font.m_pageExtents.assign(static_cast<std::size_t>(pageCount), Extent_s{});
    for (PendingGlyph_s const& pending : glyphs)
    {
        BitmapGlyph_s const& glyph = pending.glyph;
        // Widened arithmetic: x + width must not overflow on hostile input.
        long long const right = static_cast<long long>(glyph.x) + glyph.width;
        long long const bottom = static_cast<long long>(glyph.y) + glyph.height;
        // The right and bottom edges are exclusive and may touch the page border: on a page 512
        // wide, x=500 with width=12 ends at 512 and fits, while width=13 ends at 513 and is
        // skipped.
        bool const inside = glyph.x >= 0 && glyph.y >= 0 && glyph.width >= 0 && glyph.height >= 0 &&
                            right <= font.m_scaleW && bottom <= font.m_scaleH;
        // Has to come before the page is used as an index into the extents below.
        if (glyph.page < 0 || glyph.page >= pageCount)
        {
            skipped.Skip(pending.line, "char", "page " + std::to_string(glyph.page) + " does not exist");
            continue;
        }
        if (!inside)
        {
            skipped.Skip(pending.line, "char",
                         "char " + std::to_string(glyph.id) + " lies outside its " +
                             std::to_string(font.m_scaleW) + "x" + std::to_string(font.m_scaleH) + " page");
            continue;
        }
        Extent_s& extent = font.m_pageExtents[static_cast<std::size_t>(glyph.page)];
        // The extent grows to the area that accepted glyphs cover: glyphs ending at 40,20 and
        // 30,50 give 40 by 50. The narrowing to int is exact, as both edges were found to lie
        // within the page size.
        extent.width = std::max(extent.width, static_cast<int>(right));
        extent.height = std::max(extent.height, static_cast<int>(bottom));
        font.m_glyphs.insert_or_assign(glyph.id, glyph); // a repeated id: the later line wins
    }
    // Comes after the glyph checks because they skip lines too; reporting earlier would lose those
    // from the log and the count.
    skipped.Report();
    font.m_skippedLines = skipped.Count();
    for (auto const& [key, amount] : kernings)
        font.m_kernings[key] = amount;
    font.m_valid = true;
    return font;
}

BitmapFontDescriptor::Extent_s BitmapFontDescriptor::PageExtent(int page) const
{
    // A page outside the table gives a default extent, so callers need not check the number first.
    // A descriptor that failed to parse has no pages and always ends here.
    if (page < 0 || static_cast<std::size_t>(page) >= m_pageExtents.size())
        return Extent_s{};
    return m_pageExtents[static_cast<std::size_t>(page)];
}

std::string const& BitmapFontDescriptor::PageFile(int page) const
{
    // Static because the function returns a reference, which must stay valid after the call.
    static std::string const none;
    if (page < 0 || page >= PageCount())
        return none;
    return m_pageFiles[static_cast<std::size_t>(page)];
}

std::string BitmapFontDescriptor::PageName(int page) const
{
    // The file name is relative to the descriptor's own folder, which BitmapFontCache::Load sets
    // after parsing. An unknown page gives an empty name rather than the bare folder.
    std::string const& file = PageFile(page);
    if (file.empty())
        return {};
    return m_folder + file;
}

BitmapGlyph_s const* BitmapFontDescriptor::Glyph(std::uint32_t id) const
{
    // The result points into this descriptor's own table, so a caller must keep the descriptor
    // alive while using it. Null means there is no such glyph.
    auto const found = m_glyphs.find(id);
    return found == m_glyphs.end() ? nullptr : &found->second;
}

int BitmapFontDescriptor::Kerning(std::uint32_t first, std::uint32_t second) const
{
    // The order of the two ids matters, and a pair without an entry needs no adjustment, hence 0.
    auto const found = m_kernings.find(PairKey(first, second));
    return found == m_kernings.end() ? 0 : found->second;
}

BitmapFontCache& BitmapFontCache::Instance()
{
    static BitmapFontCache cache;
    return cache;
}

// The lock is held for the lookup and again for the insertion, but not while the file is read and
// parsed, so a slow load does not hold up threads that want other fonts. Failures are remembered
// by name: a broken font asked for again and again is read and logged once, until Remove or
// RemoveAll forgets it.
std::shared_ptr<BitmapFontDescriptor const> BitmapFontCache::Load(std::string const& name)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto const found = m_descriptors.find(name);
        if (found != m_descriptors.end())
            return found->second;
        if (m_failed.count(name) != 0)
            return nullptr; // logged when it failed
    }
    FileUtils const& files = FileUtils::Instance();
    std::vector<unsigned char> bytes;
    std::shared_ptr<BitmapFontDescriptor> font;
    if (name.empty() || !files.ReadWholeFile(files.FullPathForName(name), bytes))
    {
        Log("FONT: cannot read font descriptor \"%s\"\n", name.c_str());
    }
    else
    {
        // Only a view of the bytes, which is enough because the descriptor keeps its strings as
        // copies.
        std::string_view const text(reinterpret_cast<char const*>(bytes.data()), bytes.size());
        font = std::make_shared<BitmapFontDescriptor>(BitmapFontDescriptor::Parse(text, name));
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // A null font means the file could not be read, an invalid one that Parse refused it. Both
    // have been logged by now.
    if (!font || !font->IsValid())
    {
        m_failed.insert(name);
        return nullptr;
    }
    // The slash is kept so that a page name can simply be appended: "fonts/menu.fnt" gives
    // "fonts/", and "menu.fnt" gives an empty folder.
    std::size_t const slash = name.rfind('/');
    font->SetFolder(slash == std::string::npos ? std::string() : name.substr(0, slash + 1));
    // Another thread may have loaded the same name in the meantime. emplace then keeps the
    // existing entry and this copy is dropped, so both callers share one descriptor.
    auto const [entry, inserted] = m_descriptors.emplace(name, std::move(font));
    (void)inserted;
    return entry->second;
}

std::shared_ptr<BitmapFontDescriptor const> BitmapFontCache::Find(std::string const& name) const
{
    // Looks only at what is already cached: it reads no file, and a null result does not tell a
    // failed font from one never loaded.
    std::lock_guard<std::mutex> lock(m_mutex);
    auto const found = m_descriptors.find(name);
    return found == m_descriptors.end() ? nullptr : found->second;
}

void BitmapFontCache::Remove(std::string const& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Takes away only the cache's share; holders of the pointer keep their descriptor. With the
    // failure mark erased as well, the next Load reads the file again.
    m_descriptors.erase(name);
    m_failed.erase(name);
}

void BitmapFontCache::RemoveAll()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_descriptors.clear();
    m_failed.clear();
}

bool BitmapFontCache::HasFailed(std::string const& name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_failed.count(name) != 0;
}

std::size_t BitmapFontCache::CachedCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_descriptors.size();
}
} // namespace Stage
