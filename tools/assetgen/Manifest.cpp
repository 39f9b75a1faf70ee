/*
 * Turns manifest text into entries, and entries into checked values. ParseManifest cuts the text
 * at newlines and passes each line that holds an entry to ParseLine, which knows the key=value
 * form but no kinds. FieldReader_c then wraps one entry: its typed reads go through Find, which
 * marks the key as used and gives null once a failure is kept, so a caller can read its fields in
 * a row and check the outcome once. Finish has to come after the last read, because it takes an
 * unmarked key for an unknown one.
 */
#include "tools/assetgen/Manifest.h"

#include <cctype>
#include <charconv>
#include <cmath>

namespace AssetGen
{
namespace
{
// '\r' counts as space so that lines ending in "\r\n" parse like those ending in "\n";
// ParseManifest has already cut the text at '\n'.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// The casts matter: a negative char passed to islower or isdigit is undefined behaviour.
// Upper-case letters are not key characters, so "Image" is refused as a kind name.
bool IsKeyChar(char c)
{
    return std::islower(static_cast<unsigned char>(c)) != 0 ||
           std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// Gives a range limit its shortest form for an error message: 0.5 starts as "0.500000" and ends as
// "0.5", 10 starts as "10.000000" and ends as "10".
std::string FormatNumber(double value)
{
    std::string text = std::to_string(value);
    // The search for '.' keeps the zeros of the whole part: once the dot is gone, "10" must not
    // shrink to "1".
    while (text.find('.') != std::string::npos && (text.back() == '0' || text.back() == '.'))
    {
        bool const dot = text.back() == '.';
        text.pop_back();
        if (dot)
        {
            break;
        }
    }
    return text;
}

std::string LinePrefix(int number)
{
    return "line " + std::to_string(number) + ": ";
}

// Gives 0..15 for a hex digit of either case and -1 for other characters, which ParseColour tests
// before it combines two digits.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
    {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f')
    {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F')
    {
        return c - 'A' + 10;
    }
    return -1;
}

bool ToInt(std::string_view text, int& value)
{
    return ParseWholeNumber(text, value);
}

// Splits one non-comment line into its kind and fields.
bool ParseLine(std::string_view text, ManifestLine_s& line, std::string& error)
{
    size_t i = 0;
    auto const skipSpace = [&]
    {
        while (i < text.size() && IsSpace(text[i]))
        {
            ++i;
        }
    };
    skipSpace();
    size_t const kindStart = i;
    while (i < text.size() && IsKeyChar(text[i]))
    {
        ++i;
    }
    line.kind = std::string(text.substr(kindStart, i - kindStart));
    // The kind must end at a space or at the end of the line, so "image#1" is an error and not a
    // kind followed by a comment. A kind with no fields is accepted.
    if (line.kind.empty() || (i < text.size() && !IsSpace(text[i])))
    {
        error = "expected a kind name (lower-case letters, digits, '_') at the start of the line";
        return false;
    }
    for (;;)
    {
        skipSpace();
        // '#' starts a comment only where a key could start. Inside a value it is plain text, so
        // colour=#102030 keeps its '#' and a=b#c has the value "b#c".
        if (i >= text.size() || text[i] == '#')
        {
            return true;
        }
        size_t const keyStart = i;
        while (i < text.size() && IsKeyChar(text[i]))
        {
            ++i;
        }
        Field_s field;
        field.key = std::string(text.substr(keyStart, i - keyStart));
        // No space is allowed around '='. The column in the message is 1-based and counts leading
        // spaces, since ParseManifest passes the line untrimmed.
        if (field.key.empty() || i >= text.size() || text[i] != '=')
        {
            error = "expected key=value at column " + std::to_string(keyStart + 1);
            return false;
        }
        ++i;
        if (i < text.size() && text[i] == '"')
        {
            ++i;
            bool closed = false;
            while (i < text.size())
            {
                char const c = text[i++];
                if (c == '"')
                {
                    closed = true;
                    break;
                }
                // A backslash escapes only a quote or another backslash. Before other characters
                // it stays in the value, so "a\b" keeps its three characters.
                if (c == '\\' && i < text.size() && (text[i] == '"' || text[i] == '\\'))
                {
                    field.value += text[i++];
                    continue;
                }
                field.value += c;
            }
            if (!closed)
            {
                error = "unterminated quoted value for '" + field.key + "'";
                return false;
            }
            // Without this check a="x"b=1 would be read as two fields. A bare value needs no such
            // check, as it runs up to the next space.
            if (i < text.size() && !IsSpace(text[i]))
            {
                error = "expected a space after the quoted value of '" + field.key + "'";
                return false;
            }
        }
        else
        {
            size_t const valueStart = i;
            while (i < text.size() && !IsSpace(text[i]))
            {
                ++i;
            }
            field.value = std::string(text.substr(valueStart, i - valueStart));
            // Only a bare value may not be empty; key="" is accepted and gives an empty text.
            if (field.value.empty())
            {
                error = "empty value for '" + field.key + "'";
                return false;
            }
        }
        line.fields.push_back(std::move(field));
    }
}
} // namespace

// On failure lines still holds the entries before the malformed one, so callers must go by the
// return value.
bool ParseManifest(std::string_view text, std::vector<ManifestLine_s>& lines, std::string& error)
{
    lines.clear();
    int number = 0;
    size_t start = 0;
    // The bound is <= so that the last line is handled even without a newline after it. The loop
    // still ends, because a line reaching the end of the text sets start to size + 1.
    while (start <= text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
        {
            end = text.size();
        }
        // Counted before blank and comment lines are skipped, so the number matches what an editor
        // shows.
        ++number;
        std::string_view const raw = text.substr(start, end - start);
        start = end + 1;

        size_t first = 0;
        while (first < raw.size() && IsSpace(raw[first]))
        {
            ++first;
        }
        if (first == raw.size() || raw[first] == '#')
        {
            continue;
        }
        ManifestLine_s line;
        line.number = number;
        std::string message;
        if (!ParseLine(raw, line, message))
        {
            error = LinePrefix(number) + message;
            return false;
        }
        lines.push_back(std::move(line));
    }
    return true;
}

bool IsPackRelativePath(std::string_view path)
{
    if (path.empty() || path.front() == '/' || path.back() == '/' ||
        path.find('\\') != std::string_view::npos)
    {
        return false;
    }
    size_t start = 0;
    while (start <= path.size())
    {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos)
        {
            end = path.size();
        }
        std::string_view const part = path.substr(start, end - start);
        // Whole parts are compared, so "a..b/c" passes while "a/../b" fails; "a//b" fails on its
        // empty part.
        if (part.empty() || part == "." || part == "..")
        {
            return false;
        }
        start = end + 1;
    }
    return true;
}

// Keeps a reference to line, so the entry must outlive the reader. A repeated key is a failure
// from the start, which makes the later reads return their fallback values.
FieldReader_c::FieldReader_c(ManifestLine_s const& line) : m_line(line), m_used(line.fields.size(), false)
{
    for (size_t i = 0; i < line.fields.size(); ++i)
    {
        for (size_t j = 0; j < i; ++j)
        {
            if (line.fields[i].key == line.fields[j].key)
            {
                Fail("'" + line.fields[i].key + "' is given twice");
                // Find marks only the first field with a key. Marking the repeat here stops Finish
                // from also calling it an unknown field.
                m_used[i] = true;
            }
        }
    }
}

void FieldReader_c::Fail(std::string message)
{
    if (m_error.empty())
    {
        m_error = std::move(message);
    }
}

// A missing key is a failure, so an optional field must be tested with Has before it is read.
Field_s const* FieldReader_c::Find(std::string_view key)
{
    for (size_t i = 0; i < m_line.fields.size(); ++i)
    {
        if (m_line.fields[i].key == key)
        {
            m_used[i] = true;
            // After the first failure the reads only mark their keys as known.
            return m_error.empty() ? &m_line.fields[i] : nullptr;
        }
    }
    Fail(m_line.kind + " needs '" + std::string(key) + "='");
    return nullptr;
}

std::string FieldReader_c::Text(std::string_view key)
{
    Field_s const* field = Find(key);
    return field != nullptr ? field->value : std::string();
}

std::string FieldReader_c::OutputPath(std::string_view key)
{
    Field_s const* field = Find(key);
    if (field == nullptr)
    {
        return {};
    }
    if (!IsPackRelativePath(field->value))
    {
        Fail("'" + std::string(key) + "' must be a relative path inside the pack: \"" + field->value + "\"");
        return {};
    }
    return field->value;
}

// On failure the result is low, so the caller goes on with a number inside its range until Finish
// reports the error. Real does the same.
int FieldReader_c::Int(std::string_view key, int low, int high)
{
    Field_s const* field = Find(key);
    if (field == nullptr)
    {
        return low;
    }
    int value = 0;
    if (!ToInt(field->value, value) || value < low || value > high)
    {
        Fail("'" + std::string(key) + "' must be a whole number " + std::to_string(low) + ".." +
             std::to_string(high) + ", not \"" + field->value + "\"");
        return low;
    }
    return value;
}

void FieldReader_c::Size(std::string_view key, int& width, int& height)
{
    // Set before the lookup so that both sides hold a valid size on every failing path.
    width = height = 1;
    Field_s const* field = Find(key);
    if (field == nullptr)
    {
        return;
    }
    int w = 0;
    int h = 0;
    if (!ParseSize(field->value, 1, 4096, w, h))
    {
        Fail("'" + std::string(key) + "' must be WIDTHxHEIGHT with sides 1..4096, not \"" + field->value +
             "\"");
        return;
    }
    width = w;
    height = h;
}

Colour_s FieldReader_c::Colour(std::string_view key)
{
    Field_s const* field = Find(key);
    if (field == nullptr)
    {
        return {};
    }
    Colour_s colour;
    if (!ParseColour(field->value, colour))
    {
        Fail("'" + std::string(key) + "' must be #RRGGBB, not \"" + field->value + "\"");
        return {};
    }
    return colour;
}

// As the key stays unmarked, a field found this way must still be read, or Finish reports it as
// unknown.
bool FieldReader_c::Has(std::string_view key) const
{
    for (Field_s const& field : m_line.fields)
    {
        if (field.key == key)
        {
            return true;
        }
    }
    return false;
}

double FieldReader_c::Real(std::string_view key, double low, double high)
{
    Field_s const* field = Find(key);
    if (field == nullptr)
    {
        return low;
    }
    double value = 0.0;
    if (!ParseDecimal(field->value, value) || value < low || value > high)
    {
        Fail("'" + std::string(key) + "' must be a number " + FormatNumber(low) + ".." + FormatNumber(high) +
             ", not \"" + field->value + "\"");
        return low;
    }
    return value;
}

void FieldReader_c::Range(std::string_view key, int low, int high, int& first, int& last)
{
    first = last = low;
    Field_s const* field = Find(key);
    if (field == nullptr)
    {
        return;
    }
    std::string_view const value = field->value;
    // The search starts at index 1 so that a leading '-' is taken as a sign: "-3-5" splits at
    // index 2 into -3 and 5. With "3-7" the dash is at index 1.
    size_t const dash = value.find('-', 1);
    int a = 0;
    int b = 0;
    // Checking low against a and high against b is enough, since a > b is refused too.
    if (dash == std::string_view::npos || !ToInt(value.substr(0, dash), a) ||
        !ToInt(value.substr(dash + 1), b) || a < low || b > high || a > b)
    {
        Fail("'" + std::string(key) + "' must be FIRST-LAST within " + std::to_string(low) + ".." +
             std::to_string(high) + ", not \"" + field->value + "\"");
        return;
    }
    first = a;
    last = b;
}

// from_chars skips no spaces, takes no '+' and reports overflow as an error. Comparing end with
// the end of the text refuses "12x", though value has been set to 12 by then.
bool ParseWholeNumber(std::string_view text, int& value)
{
    if (text.empty())
    {
        return false;
    }
    auto const [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

bool ParseDecimal(std::string_view text, double& value)
{
    if (text.empty() || text.front() == '+')
    {
        return false;
    }
    // The fixed format stops at an exponent, so "1e3" fails the end check. from_chars does accept
    // "inf" and "nan", which isfinite turns away.
    auto const [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

bool ParseColour(std::string_view text, Colour_s& colour, int* alpha)
{
    size_t const digitCount = text.size() - 1;
    // For an empty text digitCount has wrapped round to a huge value, so the empty test must come
    // first. Eight digits are refused when the caller has no place for alpha.
    if (text.empty() || text[0] != '#' || !(digitCount == 6 || (digitCount == 8 && alpha != nullptr)))
    {
        return false;
    }
    int bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < digitCount; i += 2)
    {
        int const high = HexDigit(text[i + 1]);
        int const low = HexDigit(text[i + 2]);
        if (high < 0 || low < 0)
        {
            return false;
        }
        // For "#1A2B3C" the first pair gives 1 * 16 + 10 = 26. With six digits bytes[3] keeps its
        // 255, the default alpha.
        bytes[i / 2] = high * 16 + low;
    }
    colour = Colour_s{static_cast<uint8_t>(bytes[0]), static_cast<uint8_t>(bytes[1]),
                      static_cast<uint8_t>(bytes[2])};
    if (alpha != nullptr)
    {
        *alpha = bytes[3];
    }
    return true;
}

// Splits at the first 'x': "640x480" gives 640 and 480, while "1x2x3" fails because "2x3" is no
// whole number. The outputs change only on success.
bool ParseSize(std::string_view text, int low, int high, int& width, int& height)
{
    size_t const x = text.find('x');
    int w = 0;
    int h = 0;
    if (x == std::string_view::npos || !ParseWholeNumber(text.substr(0, x), w) ||
        !ParseWholeNumber(text.substr(x + 1), h) || w < low || h < low || w > high || h > high)
    {
        return false;
    }
    width = w;
    height = h;
    return true;
}

std::vector<std::string> SplitOn(std::string_view text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos)
        {
            end = text.size();
        }
        // Skips empty parts, so "a,,b," split on ',' gives "a" and "b".
        if (end > start)
        {
            parts.emplace_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return parts;
}

bool FieldReader_c::Finish(std::string& error)
{
    for (size_t i = 0; i < m_line.fields.size(); ++i)
    {
        if (!m_used[i])
        {
            // An unknown key is usually a misspelt one: name it beside a missing key.
            std::string const unknown = m_line.kind + " has no field '" + m_line.fields[i].key + "'";
            // With width misspelt as widht, the message says that width is needed and that widht
            // is no field. Only the first unread key is named.
            m_error = m_error.empty() ? unknown : m_error + "; " + unknown;
            break;
        }
    }
    if (m_error.empty())
    {
        return true;
    }
    // The line number is added here once, so messages passed to Fail should not carry it.
    error = LinePrefix(m_line.number) + m_error;
    return false;
}
} // namespace AssetGen
