// Token-file reader and its UTF-8 decoder; the format is described in TokenFile.h.
#include "engine/core/TokenFile.h"

#include "engine/core/DebugPrintf.h"
#include "engine/core/StringUtils.h"
#include "platform/stage/FileUtils.h"

namespace Engine::General::FileUtils
{
namespace
{
bool IsLineEnd(int c)
{
    return c == '\n' || c == '\r';
}

bool IsBlank(int c)
{
    return c == ' ' || c == '\t';
}

bool StartsWithByteOrderMark(unsigned char const* text)
{
    // Each comparison stops at the terminating 0, so a short text is never read past its end.
    return text[0] == 0xEF && text[1] == 0xBB && text[2] == 0xBF;
}

// Walks a 0-terminated text one decoded character at a time.
class Cursor_c
{
public:
    // Loads the first character at once, so Char and AtEnd are valid before any Advance. The
    // reader is held by reference and must outlive the cursor.
    Cursor_c(ParseTokenFile const& reader, unsigned char* text) : m_reader(reader), m_text(text) { Load(); }

    int Char() const { return m_char; }
    // The end is known by length 0, not by the character. An invalid sequence reads as -1 but
    // still has a length of at least 1, so loops step over it and go on.
    bool AtEnd() const { return m_length == 0; }
    void Advance()
    {
        m_text += m_length;
        Load();
    }
    void SkipBlanks()
    {
        while (!AtEnd() && IsBlank(m_char))
        {
            Advance();
        }
    }
    void SkipToLineEnd()
    {
        while (!AtEnd() && !IsLineEnd(m_char))
        {
            Advance();
        }
    }

private:
    void Load() { m_char = m_reader.PeekNextChar(m_text, m_length); }

    ParseTokenFile const& m_reader;
    unsigned char* m_text; // borrowed: the text being parsed
    int m_char = 0;
    int m_length = 0;
};
} // namespace

bool ParseTokenFile::Parse()
{
    Stage::FileUtils const& files = Stage::FileUtils::Instance();
    std::string const fullPath = files.FullPathForName(m_fileName);
    std::vector<unsigned char> bytes;
    if (!files.ReadWholeFile(fullPath, bytes))
    {
        DebugPrintf("TOKEN FILE: cannot read %s\n", fullPath.c_str());
        return false;
    }
    // ParseBytes also refuses empty input, but silently; testing here lets the log line name the
    // path.
    if (bytes.empty())
    {
        DebugPrintf("TOKEN FILE: %s is empty\n", fullPath.c_str());
        return false;
    }
    return ParseBytes(std::move(bytes));
}

bool ParseTokenFile::ParseBytes(std::vector<unsigned char> bytes)
{
    if (bytes.empty())
    {
        return false;
    }
    // This 0 is what stops the cursor, which knows no size. The pointer is taken only afterwards
    // because push_back may move the buffer.
    bytes.push_back(0);
    unsigned char* text = bytes.data();
    bool const hasMark = StartsWithByteOrderMark(text);
    // The flag must be settled before the cursor is built, since the cursor decodes its first
    // character in its constructor.
    if (!m_decodeUtf8 || !hasMark)
    {
        m_decodeUtf8 = false;
    }
    if (hasMark)
    {
        text += 3;
    }

    Cursor_c cursor(*this, text);
    std::string key;
    std::string value;
    // Each pass consumes either one line-end character or the content of one line, whose line end
    // is left for the next pass. A CR LF pair therefore just costs two short passes.
    while (!cursor.AtEnd())
    {
        if (IsLineEnd(cursor.Char()))
        {
            cursor.Advance();
            continue;
        }
        cursor.SkipBlanks();
        if (cursor.Char() == ';')
        {
            cursor.SkipToLineEnd();
            continue;
        }

        key.clear();
        bool hasEquals = false;
        // A ";" after the first character does not end the key: "a;b = c" has the key "a;b".
        while (!cursor.AtEnd() && !IsLineEnd(cursor.Char()))
        {
            if (cursor.Char() == '=')
            {
                hasEquals = true;
                cursor.Advance();
                break;
            }
            // With decoding on, U+00E9 is stored as the single byte 0xE9, and an invalid sequence
            // (-1) as 0xFF.
            key.push_back(static_cast<char>(cursor.Char() & 0xFF));
            cursor.Advance();
        }
        if (!hasEquals)
        {
            continue;
        }

        cursor.SkipBlanks();
        value.clear();
        // Further "=" characters belong to the value: "A = b=c ; note" reports "A" and "b=c".
        while (!cursor.AtEnd() && !IsLineEnd(cursor.Char()) && cursor.Char() != ';')
        {
            value.push_back(static_cast<char>(cursor.Char() & 0xFF));
            cursor.Advance();
        }
        // Passes over a trailing comment, which would otherwise be read as a new line of its own.
        cursor.SkipToLineEnd();

        if (m_callback != nullptr)
        {
            // Trimming removes the blanks before "=" and before a comment. An empty key or value
            // is still reported.
            m_callback(StringUtils::Trim(key), StringUtils::Trim(value));
        }
    }
    return true;
}

// The lead byte gives the sequence length and the top bits of the value; each continuation byte
// then adds six bits.
int ParseTokenFile::PeekNextChar(unsigned char* text, int& length) const
{
    if (text == nullptr || text[0] == 0)
    {
        length = 0;
        return 0;
    }
    unsigned char const lead = text[0];
    if (!m_decodeUtf8 || lead < 0x80)
    {
        length = 1;
        return lead;
    }

    int announced = 0;
    int value = 0;
    bool valid = false;
    if ((lead & 0xE0) == 0xC0)
    {
        announced = 2;
        value = lead & 0x1F;
        // 0xC0 and 0xC1 could only encode values below 0x80, which already have a one-byte form.
        valid = lead >= 0xC2;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        announced = 3;
        value = lead & 0x0F;
        valid = lead != 0xE0 && lead != 0xED;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        announced = 4;
        value = lead & 0x07;
        valid = lead >= 0xF1 && lead <= 0xF3;
    }
    else
    {
        // A stray continuation byte or 0xF8..0xFF: announces no length.
        length = 1;
        return -1;
    }

    int taken = 1;
    for (; taken < announced; ++taken)
    {
        unsigned char const next = text[taken];
        if (next == 0)
        {
            // Cut short: the terminating 0 is never stepped over.
            valid = false;
            break;
        }
        if ((next & 0xC0) != 0x80)
        {
            valid = false;
            // Going on instead of breaking off keeps the count running to the announced length: C3
            // 41 gives -1 with length 2.
            continue;
        }
        // E2 82 AC builds up as 0x02, 0x82 and 0x20AC.
        value = (value << 6) | (next & 0x3F);
    }
    length = taken;
    return valid ? value : -1;
}

int ParseTokenFile::ReadNextChar(unsigned char*& text) const
{
    int length = 0;
    int const c = PeekNextChar(text, length);
    if (text != nullptr)
    {
        text += length;
    }
    return c;
}

unsigned char ParseTokenFile::ReadNextCharAsU8(unsigned char*& text) const
{
    // At the end of the text this gives 0 and leaves the pointer where it is.
    return static_cast<unsigned char>(ReadNextChar(text) & 0xFF);
}
} // namespace Engine::General::FileUtils
