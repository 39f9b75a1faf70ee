// Writing and checking the game-data file. The checksum covers the bytes between the root's start tag
// and its end tag exactly as stored, so any flipped byte of the body, the format, the generation or the
// checksum itself fails the check.
#include "platform/gameservices/DataFile.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <set>
#include <tinyxml2.h>

namespace GameServices
{
namespace
{
// Turns a map of values into the text of one XML file and back. The writer builds the body first,
// because the checksum in the root's start tag needs the finished body. The reader parses the XML,
// checks the header, then cuts the same body out of the raw bytes and checksums it before it looks
// at an entry. Both sides use HeaderChecksum, so they agree on what is covered. A fault in the
// header rejects the whole file, while a fault in one entry costs at most that entry and is noted
// as a problem.
constexpr char const* RootName = "GameData";
constexpr std::string_view RootOpen = "<GameData";
constexpr std::string_view RootClose = "</GameData>";

// Entry i is the remainder of the single byte i, worked out bit by bit here so that Crc32 can take
// a whole byte per step.
std::array<uint32_t, 256> MakeCrcTable()
{
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i)
    {
        uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit)
        {
            // The reflected CRC-32 form, low bit first. For i = 128 seven plain shifts bring the
            // bit down to 1, and the eighth step gives table[128] = 0xEDB88320.
            c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[i] = c;
    }
    return table;
}

// Runs the CRC over a short header text and goes on from that result over the body, as if both
// were one string. Format 1 and generation 7 give the text "format=1;generation=7;". Changing this
// text makes every existing file fail its check.
uint32_t HeaderChecksum(int format, uint64_t generation, std::string_view body)
{
    char header[64];
    // At most 51 characters with the longest int and a 20-digit generation, so the text is not
    // truncated and length stays within the buffer.
    int const length = std::snprintf(header, sizeof header, "format=%d;generation=%llu;", format,
                                     static_cast<unsigned long long>(generation));
    return Crc32(body, Crc32(std::string_view(header, static_cast<size_t>(length))));
}

// Escapes text for element content and attribute values. Control characters and a leading blank are
// written as character references, so that the reader gets back exactly these bytes (the parser drops
// text that is only blanks and turns a raw CR LF into LF).
void AppendEscaped(std::string& out, std::string_view text)
{
    for (size_t i = 0; i < text.size(); ++i)
    {
        // Unsigned, so that UTF-8 bytes from 0x80 up do not count as below 0x20 where char is
        // signed; they go out unchanged.
        unsigned char const c = static_cast<unsigned char>(text[i]);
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
        case '"':
            out += "&quot;";
            break;
        default:
            // Escaping the first blank is enough: "  a" becomes "&#32; a", and a text of blanks no
            // longer looks blank to the parser.
            if (c < 0x20 || (i == 0 && c == ' '))
            {
                char reference[8];
                std::snprintf(reference, sizeof reference, "&#%u;", static_cast<unsigned>(c));
                out += reference;
            }
            else
            {
                out += static_cast<char>(c);
            }
        }
    }
}

// Leaves the start tag open, so that the caller can add more attributes before it writes the
// closing '>'.
void AppendKeyOpen(std::string& out, char const* element, std::string const& key)
{
    out += "\n  <";
    out += element;
    out += " key=\"";
    AppendEscaped(out, key);
    out += '"';
}

// Strict decimal 32-bit integer: optional minus, digits, nothing else.
bool ParseInt32(char const* text, int32_t& out)
{
    // The parser hands out null for an element without text. from_chars itself refuses a leading
    // blank.
    if (text == nullptr || *text == '\0' || *text == '+')
    {
        return false;
    }
    std::string_view const view(text);
    int32_t value = 0;
    auto const [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    // Both tests are needed: "12x" converts to 12 without an error but stops at the x, and
    // "2147483648" is out of range. On failure out keeps its old value.
    if (error != std::errc() || end != view.data() + view.size())
    {
        return false;
    }
    out = value;
    return true;
}

// Strict decimal like ParseInt32, but without a sign. It writes straight into out, which can
// change even on failure ("12x" leaves 12), so use out only when the result is true.
bool ParseUnsigned(char const* text, uint64_t& out)
{
    if (text == nullptr || *text < '0' || *text > '9')
    {
        return false;
    }
    std::string_view const view(text);
    auto const [end, error] = std::from_chars(view.data(), view.data() + view.size(), out);
    return error == std::errc() && end == view.data() + view.size();
}

std::string Cut(char const* text, std::string const& key, char const* what,
                std::vector<std::string>& problems)
{
    // An empty element has null text; reading it as "" brings an empty string back as a value that
    // is set.
    std::string_view const whole = text != nullptr ? text : "";
    std::string_view const cut = CutText(whole, Limits::MaxTextBytes);
    if (cut.size() != whole.size())
    {
        problems.push_back(std::string(what) + " of " + key + " cut to 64 kB");
    }
    return std::string(cut);
}

// Reads one entry element into a value; false (with a problem) when it is dropped.
bool ReadEntry(tinyxml2::XMLElement const& element, std::string const& key, Value_s& value,
               std::vector<std::string>& problems)
{
    std::string_view const name = element.Name();
    if (name == "Number")
    {
        int const accessor = element.IntAttribute("accessor", 0);
        // Checked before the cast, so that no number outside Highest to Latest becomes an
        // accessor.
        if (accessor < Accessor::Highest || accessor > Accessor::Latest)
        {
            problems.push_back("number " + key + " has no valid accessor");
            return false;
        }
        value.m_shape = Shape::Number;
        value.m_accessor = static_cast<Accessor::Enum>(accessor);
        // On failure the shape and accessor are already filled in; the caller discards the value
        // whenever the result is false.
        if (!ParseInt32(element.GetText(), value.m_number))
        {
            problems.push_back("number " + key + " is not a 32-bit integer");
            return false;
        }
        return true;
    }
    if (name == "String")
    {
        value.m_shape = Shape::String;
        value.m_text = Cut(element.GetText(), key, "string", problems);
        return true;
    }
    if (name == "StringSet")
    {
        value.m_shape = Shape::StringSet;
        std::vector<std::string> members;
        bool cut = false;
        for (tinyxml2::XMLElement const* member = element.FirstChildElement("Member"); member != nullptr;
             member = member->NextSiblingElement("Member"))
        {
            // The limit counts elements as read, before UniteMembers sees them. A set of exactly
            // the limit ends the loop uncut; one more element sets the flag.
            if (members.size() >= Limits::MaxSetMembers)
            {
                cut = true;
                break;
            }
            members.push_back(Cut(member->GetText(), key, "member", problems));
        }
        if (cut)
        {
            problems.push_back("set " + key + " cut to 4096 members");
        }
        UniteMembers(value.m_members, members);
        // A set without members is dropped without a problem, matching the writer, which leaves
        // empty sets out.
        return !value.m_members.empty();
    }
    problems.push_back("entry " + key + " of unknown kind " + std::string(name));
    return false;
}

// Starts from a fresh result, so a generation already read from a rejected file does not reach the
// caller.
ReadResult_s Damaged(char const* reason)
{
    ReadResult_s result;
    result.m_status = ReadResult_s::Damaged;
    result.m_reason = reason;
    return result;
}
} // namespace

// The inversions at both ends cancel between chained calls, so Crc32(b, Crc32(a)) equals the CRC
// of a followed by b, and empty input returns crc unchanged. The text "123456789" gives
// 0xCBF43926.
uint32_t Crc32(std::string_view bytes, uint32_t crc)
{
    static std::array<uint32_t, 256> const table = MakeCrcTable();
    crc = ~crc;
    for (char const ch : bytes)
    {
        crc = table[(crc ^ static_cast<unsigned char>(ch)) & 0xFFu] ^ (crc >> 8);
    }
    return ~crc;
}

std::string WriteGameData(Snapshot_t const& values, uint64_t generation)
{
    std::string body;
    body.reserve(values.size() * 64 + 1024);
    for (auto const& [key, value] : values)
    {
        switch (value.m_shape)
        {
        case Shape::Number:
            AppendKeyOpen(body, "Number", key);
            body += " accessor=\"";
            body += std::to_string(static_cast<int>(value.m_accessor));
            body += "\">";
            body += std::to_string(value.m_number);
            body += "</Number>";
            break;
        case Shape::String:
            AppendKeyOpen(body, "String", key);
            body += '>';
            AppendEscaped(body, value.m_text);
            body += "</String>";
            break;
        case Shape::StringSet:
            if (value.m_members.empty())
            {
                break;
            }
            AppendKeyOpen(body, "StringSet", key);
            body += '>';
            for (std::string const& member : value.m_members)
            {
                body += "\n    <Member>";
                AppendEscaped(body, member);
                body += "</Member>";
            }
            body += "\n  </StringSet>";
            break;
        }
    }
    // This line break lies before the end tag, so it belongs to the body and must be there before
    // the checksum is taken. The one after the end tag is not covered.
    body += '\n';

    char root[160];
    // The text needs at most 124 characters, so it fits. The checksum is padded with zeros because
    // the reader insists on eight digits: 0xAB is written as 000000ab.
    std::snprintf(root, sizeof root,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n%s format=\"%d\" "
                  "generation=\"%llu\" checksum=\"%08x\">",
                  RootOpen.data(), DataFile::Format, static_cast<unsigned long long>(generation),
                  static_cast<unsigned>(HeaderChecksum(DataFile::Format, generation, body)));
    std::string file = root;
    file += body;
    file += RootClose;
    file += '\n';
    return file;
}

ReadResult_s ReadGameData(std::string_view bytes, bool verifyChecksum)
{
    // Tested before parsing, so that an oversized file never becomes a document tree.
    if (bytes.size() > Limits::MaxFileBytes)
    {
        return Damaged("larger than 32 MB");
    }
    tinyxml2::XMLDocument document;
    if (document.Parse(bytes.data(), bytes.size()) != tinyxml2::XML_SUCCESS)
    {
        return Damaged("not well-formed XML");
    }
    tinyxml2::XMLElement const* root = document.RootElement();
    if (root == nullptr || std::string_view(root->Name()) != RootName)
    {
        return Damaged("wrong root element");
    }
    int format = 0;
    if (root->QueryIntAttribute("format", &format) != tinyxml2::XML_SUCCESS || format < 1)
    {
        return Damaged("no format number");
    }
    // Comes before the generation and checksum are looked at, so a later format that changed those
    // still reads as Newer and not as Damaged.
    if (format > DataFile::Format)
    {
        ReadResult_s result;
        result.m_status = ReadResult_s::Newer;
        result.m_reason = "format " + std::to_string(format) + ", newer than this program's " +
                          std::to_string(DataFile::Format);
        return result;
    }
    ReadResult_s result;
    char const* checksumText = root->Attribute("checksum");
    uint64_t checksum = 0;
    if (!ParseUnsigned(root->Attribute("generation"), result.m_generation) || checksumText == nullptr)
    {
        return Damaged("no generation or checksum");
    }
    std::string_view const checksumView(checksumText);
    auto const [end, error] =
        std::from_chars(checksumView.data(), checksumView.data() + checksumView.size(), checksum, 16);
    // The length test also refuses short forms such as "ab", which from_chars would accept, and
    // keeps the number within 32 bits.
    if (error != std::errc() || end != checksumView.data() + checksumView.size() || checksumView.size() != 8)
    {
        return Damaged("checksum is not eight hex digits");
    }
    // The body: from after the root's start tag to its end tag, as stored.
    size_t const open = bytes.find(RootOpen);
    // The writer puts only numbers in the root's attributes, so the first '>' ends the start tag.
    // It also escapes '<' in texts, so the last end tag is the root's own.
    size_t const bodyBegin = open == std::string_view::npos ? open : bytes.find('>', open);
    size_t const bodyEnd = bytes.rfind(RootClose);
    // An empty body passes, with bodyEnd equal to bodyBegin + 1. A self-closed root has no end tag
    // and is refused.
    if (bodyBegin == std::string_view::npos || bodyEnd == std::string_view::npos || bodyEnd < bodyBegin + 1)
    {
        return Damaged("no body");
    }
    // With the '>' at 120 and the end tag at 200, the body starts at 121 and has 79 bytes.
    std::string_view const body = bytes.substr(bodyBegin + 1, bodyEnd - bodyBegin - 1);
    if (verifyChecksum && HeaderChecksum(format, result.m_generation, body) != checksum)
    {
        return Damaged("checksum mismatch");
    }

    std::set<std::string, std::less<>> seen; // the first element of a key wins, even when it is dropped
    for (tinyxml2::XMLElement const* element = root->FirstChildElement(); element != nullptr;
         element = element->NextSiblingElement())
    {
        char const* keyText = element->Attribute("key");
        // The problem names the element and not the key, which may be missing or very long.
        if (keyText == nullptr || *keyText == '\0' || std::string_view(keyText).size() > Limits::MaxKeyBytes)
        {
            result.m_problems.push_back(std::string("entry ") + element->Name() + " without a usable key");
            continue;
        }
        std::string const key = keyText;
        if (!seen.insert(key).second)
        {
            result.m_problems.push_back("repeated key " + key + " ignored");
            continue;
        }
        Value_s value;
        // True can still come with a problem, as for a cut text; such an entry is kept.
        if (ReadEntry(*element, key, value, result.m_problems))
        {
            result.m_values.emplace(key, std::move(value));
        }
    }
    // The status starts as Damaged and turns Ok only here, after every check of the whole file has
    // passed.
    result.m_status = ReadResult_s::Ok;
    return result;
}
} // namespace GameServices
