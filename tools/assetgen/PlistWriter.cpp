/*
 * Builds an XML property list as one growing string. Elements go through Line, which indents by
 * the current depth; the Begin calls raise that depth after their tag and the End calls lower it
 * before theirs, so both tags of a pair line up. Nesting is not checked: calls must come in
 * document order, with a Key before each dictionary value and an End for each Begin.
 */
#include "tools/assetgen/PlistWriter.h"

#include <charconv>

namespace AssetGen
{
namespace
{
// Quotes pass unchanged because the result is placed only between tags, never in an attribute.
std::string Escaped(std::string_view text)
{
    std::string out;
    for (char const c : text)
    {
        switch (c)
        {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}
} // namespace

PlistWriter_c::PlistWriter_c()
{
    m_text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist>\n<plist version=\"1.0\">\n";
}

void PlistWriter_c::Line(std::string_view text)
{
    m_text.append(static_cast<size_t>(m_depth), '\t');
    m_text += text;
    m_text += '\n';
}

void PlistWriter_c::Key(std::string_view key)
{
    Line("<key>" + Escaped(key) + "</key>");
}

void PlistWriter_c::BeginDictionary()
{
    Line("<dict>");
    ++m_depth;
}

void PlistWriter_c::EndDictionary()
{
    --m_depth;
    Line("</dict>");
}

void PlistWriter_c::BeginArray()
{
    Line("<array>");
    ++m_depth;
}

void PlistWriter_c::EndArray()
{
    --m_depth;
    Line("</array>");
}

void PlistWriter_c::String(std::string_view text)
{
    Line("<string>" + Escaped(text) + "</string>");
}

void PlistWriter_c::Integer(long long value)
{
    Line("<integer>" + std::to_string(value) + "</integer>");
}

void PlistWriter_c::Real(double value)
{
    Line("<real>" + FormatReal(value) + "</real>");
}

void PlistWriter_c::Bool(bool value)
{
    Line(value ? "<true/>" : "<false/>");
}

// Returns a copy with the closing tag and leaves m_text alone, so a second call gives the same
// document.
std::string PlistWriter_c::Finish()
{
    return m_text + "</plist>\n";
}

std::string FormatReal(double value)
{
    if (value == 0.0)
    {
        return "0";
    }
    char buffer[400]; // room for any double without exponent
    auto const result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}
} // namespace AssetGen
