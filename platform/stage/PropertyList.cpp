// Property-list values and the XML reader. The reader walks the tinyxml2 tree with a depth bound and
// keeps going past bad entries (each logged once), so a damaged file still yields what it can.
#include "platform/stage/PropertyList.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include <tinyxml2.h>

#include "platform/stage/FileUtils.h"
#include "platform/stage/Log.h"

namespace Stage
{
namespace
{
// Turns property-list XML into a tree of typed values and answers typed lookups on it. Loading
// runs from file to memory to root element, then ReadElement recurses and builds dictionaries and
// arrays from their children. A dictionary keeps keys and values in parallel lists in insertion
// order, plus a list of positions sorted by key for binary search; the reader fills the lists
// first and must call BuildIndex before a lookup, while Set keeps the order as it goes. Lookups
// yield a fallback or the shared empty value when a key is missing or a type is wrong, so callers
// can chain them without null checks.
char const* TypeName(PlistType::Enum type)
{
    switch (type)
    {
    case PlistType::None:
        return "nothing";
    case PlistType::Dictionary:
        return "a dict";
    case PlistType::Array:
        return "an array";
    case PlistType::String:
        return "a string";
    case PlistType::Integer:
        return "an integer";
    case PlistType::Real:
        return "a real";
    case PlistType::Bool:
        return "a bool";
    }
    // Reached only when the value matches none of the cases above.
    return "unknown";
}

// Strips blanks from both ends and turns null into an empty string. The number parsers need this:
// they demand that parsing stops at the terminator, so "42" followed by a newline would otherwise
// be refused.
std::string Trimmed(char const* text)
{
    std::string value = text != nullptr ? text : "";
    auto const isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!value.empty() && isSpace(value.back()))
    {
        value.pop_back();
    }
    std::size_t start = 0;
    while (start < value.size() && isSpace(value[start]))
    {
        ++start;
    }
    return value.substr(start);
}

bool ParseInteger(std::string const& text, long long& out)
{
    // Without this test an empty text would pass: strtoll would stop at once, on the terminator,
    // with errno still 0.
    if (text.empty())
    {
        return false;
    }
    // strtoll sets errno on overflow but does not clear it on success, so a stale value would make
    // a good number look bad.
    errno = 0;
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, 10);
    // Accepts the number only if the whole text was used and it fits: "12abc" stops at 'a' and
    // fails, and a value beyond the long long range fails through errno.
    return errno == 0 && end != nullptr && *end == '\0';
}

bool ParseReal(std::string const& text, double& out)
{
    if (text.empty())
    {
        return false;
    }
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // Range errors are not checked here, unlike in ParseInteger: "1e999" succeeds and yields
    // infinity.
    return end != nullptr && *end == '\0';
}
} // namespace

// ---- values ----

PlistValue PlistValue::MakeString(std::string text)
{
    // Each factory sets the type together with the one field that belongs to it. Accessors choose
    // the field by m_type, so the two must agree.
    PlistValue value;
    value.m_type = PlistType::String;
    value.m_text = std::move(text);
    return value;
}

PlistValue PlistValue::MakeInteger(long long number)
{
    PlistValue value;
    value.m_type = PlistType::Integer;
    value.m_integer = number;
    return value;
}

PlistValue PlistValue::MakeReal(double number)
{
    PlistValue value;
    value.m_type = PlistType::Real;
    value.m_real = number;
    return value;
}

PlistValue PlistValue::MakeBool(bool flag)
{
    PlistValue value;
    value.m_type = PlistType::Bool;
    value.m_bool = flag;
    return value;
}

PlistValue PlistValue::MakeArray()
{
    PlistValue value;
    value.m_type = PlistType::Array;
    return value;
}

PlistValue PlistValue::MakeDictionary()
{
    PlistValue value;
    value.m_type = PlistType::Dictionary;
    return value;
}

// One shared value of type None, returned by reference wherever a lookup has nothing to give. It
// lives until program exit, so the reference does not dangle.
PlistValue const& PlistValue::Empty()
{
    static PlistValue const empty;
    return empty;
}

// The text in asked serves the log line only; the decision rests on wanted.
bool PlistValue::CheckType(PlistType::Enum wanted, char const* asked) const
{
    if (m_type == wanted)
    {
        return true;
    }
    Log("PLIST: value is %s, asked for %s\n", TypeName(m_type), asked);
    return false;
}

std::string const& PlistValue::AsString() const
{
    // A static empty string, because the function returns a reference and needs something that
    // outlives the call.
    static std::string const none;
    return CheckType(PlistType::String, "a string") ? m_text : none;
}

// Reals are accepted and cut towards zero, so 2.9 gives 2 and -2.9 gives -2. The fallback is used
// for non-numbers only; a NaN gives 0 instead.
long long PlistValue::AsInteger(long long fallback) const
{
    if (m_type == PlistType::Integer)
    {
        return m_integer;
    }
    if (m_type == PlistType::Real)
    {
        if (std::isnan(m_real))
        {
            return 0;
        }
        // Clamped before the cast: converting an out-of-range real is undefined.
        if (m_real >= 9.2233720368547758e18)
        {
            return LLONG_MAX;
        }
        if (m_real <= -9.2233720368547758e18)
        {
            return LLONG_MIN;
        }
        return static_cast<long long>(m_real);
    }
    Log("PLIST: value is %s, asked for a number\n", TypeName(m_type));
    return fallback;
}

int PlistValue::AsInt(int fallback) const
{
    // Tested here so that the fallback is returned as it is and the mismatch is logged once; past
    // this point AsInteger has a number to work on.
    if (!IsNumber())
    {
        Log("PLIST: value is %s, asked for a number\n", TypeName(m_type));
        return fallback;
    }
    long long const value = AsInteger(fallback);
    // Saturates instead of wrapping: 3000000000 becomes 2147483647.
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

double PlistValue::AsReal(double fallback) const
{
    if (m_type == PlistType::Real)
    {
        return m_real;
    }
    if (m_type == PlistType::Integer)
    {
        // Integers beyond 2 to the power 53 may lose their lowest digits here, as a double has no
        // room for them.
        return static_cast<double>(m_integer);
    }
    Log("PLIST: value is %s, asked for a number\n", TypeName(m_type));
    return fallback;
}

float PlistValue::AsFloat(float fallback) const
{
    if (!IsNumber())
    {
        Log("PLIST: value is %s, asked for a number\n", TypeName(m_type));
        return fallback;
    }
    double const value = AsReal(fallback);
    if (std::isfinite(value))
    {
        // A finite double outside the float range has no defined conversion, so 1e300 is brought
        // down to FLT_MAX first.
        return static_cast<float>(std::clamp<double>(value, -FLT_MAX, FLT_MAX));
    }
    return static_cast<float>(value); // inf and nan are representable
}

bool PlistValue::AsBool(bool fallback) const
{
    // Numbers are not converted: an integer 1 is logged as a mismatch and gives the fallback.
    return CheckType(PlistType::Bool, "a bool") ? m_bool : fallback;
}

// Binary search over positions ordered by their keys; the result is a position in m_keys and
// m_values, or -1. With keys b, a, c the sorted list is 1, 0, 2, so looking up "a" hits its first
// entry and returns 1. It relies on the index being complete, so it must not run between
// AppendUnindexed and BuildIndex.
long PlistValue::FindKey(std::string_view key) const
{
    auto const found = std::lower_bound(m_sortedIndex.begin(), m_sortedIndex.end(), key,
                                        [this](std::uint32_t index, std::string_view wanted)
                                        { return std::string_view(m_keys[index]) < wanted; });
    // lower_bound gives the first key not less than the wanted one, which may be a different key,
    // so equality is checked as well.
    if (found == m_sortedIndex.end() || m_keys[*found] != key)
    {
        return -1;
    }
    return static_cast<long>(*found);
}

// A missing key is silent, but asking something that is not a dictionary is logged. The shared
// empty value counts as such, so a second lookup chained onto a missing one does log. The result
// refers into this value; do not hold it across a Set.
PlistValue const& PlistValue::Get(std::string_view key) const
{
    if (m_type != PlistType::Dictionary)
    {
        Log("PLIST: value is %s, asked for key '%.*s'\n", TypeName(m_type), static_cast<int>(key.size()),
            key.data());
        return Empty();
    }
    long const index = FindKey(key);
    return index < 0 ? Empty() : m_values[static_cast<std::size_t>(index)];
}

bool PlistValue::HasKey(std::string_view key) const
{
    return m_type == PlistType::Dictionary && FindKey(key) >= 0;
}

PlistValue const& PlistValue::DictionaryForKey(std::string_view key) const
{
    PlistValue const& value = Get(key);
    // None is let through before the type check, so an absent key gives the empty value without a
    // log line, while a present value of another type is reported.
    if (value.IsNone() || value.CheckType(PlistType::Dictionary, "a dict"))
    {
        return value;
    }
    return Empty();
}

PlistValue const& PlistValue::ArrayForKey(std::string_view key) const
{
    PlistValue const& value = Get(key);
    if (value.IsNone() || value.CheckType(PlistType::Array, "an array"))
    {
        return value;
    }
    return Empty();
}

std::string PlistValue::StringForKey(std::string_view key, std::string const& fallback) const
{
    PlistValue const& value = Get(key);
    // Returns a copy, so the result stays valid even if the fallback was a temporary or the
    // dictionary changes later.
    return value.IsNone() || !value.CheckType(PlistType::String, "a string") ? fallback : value.m_text;
}

long long PlistValue::IntegerForKey(std::string_view key, long long fallback) const
{
    PlistValue const& value = Get(key);
    // The None test separates an absent key, which quietly gives the fallback, from a value of the
    // wrong type, which AsInteger logs before giving the same fallback. The other scalar lookups
    // below follow this pattern.
    return value.IsNone() ? fallback : value.AsInteger(fallback);
}

int PlistValue::IntForKey(std::string_view key, int fallback) const
{
    PlistValue const& value = Get(key);
    return value.IsNone() ? fallback : value.AsInt(fallback);
}

double PlistValue::RealForKey(std::string_view key, double fallback) const
{
    PlistValue const& value = Get(key);
    return value.IsNone() ? fallback : value.AsReal(fallback);
}

float PlistValue::FloatForKey(std::string_view key, float fallback) const
{
    PlistValue const& value = Get(key);
    return value.IsNone() ? fallback : value.AsFloat(fallback);
}

bool PlistValue::BoolForKey(std::string_view key, bool fallback) const
{
    PlistValue const& value = Get(key);
    return value.IsNone() ? fallback : value.AsBool(fallback);
}

// An index past the end gives the empty value without logging. There is no type check: on a
// dictionary this walks the values in insertion order, and a scalar holds none.
PlistValue const& PlistValue::At(std::size_t index) const
{
    return index < m_values.size() ? m_values[index] : Empty();
}

// Elements of other types are left out, not replaced, so the result can be shorter than the array
// and its indices may not match those of At.
std::vector<std::string> PlistValue::StringArray() const
{
    std::vector<std::string> strings;
    if (!CheckType(PlistType::Array, "an array of strings"))
    {
        return strings;
    }
    strings.reserve(m_values.size());
    for (PlistValue const& element : m_values)
    {
        if (element.m_type == PlistType::String)
        {
            strings.push_back(element.m_text);
        }
        else
        {
            Log("PLIST: array element is %s, expected a string; skipped\n", TypeName(element.m_type));
        }
    }
    return strings;
}

void PlistValue::Append(PlistValue value)
{
    if (m_type != PlistType::Array)
    {
        Log("PLIST: cannot append to %s\n", TypeName(m_type));
        return;
    }
    m_values.push_back(std::move(value));
}

// Replacing a value keeps its position, so neither the order of the keys nor the index changes. A
// new key goes to the end of both lists and only its position is inserted into the sorted index.
void PlistValue::Set(std::string key, PlistValue value)
{
    if (m_type != PlistType::Dictionary)
    {
        Log("PLIST: cannot set key '%s' on %s\n", key.c_str(), TypeName(m_type));
        return;
    }
    long const existing = FindKey(key);
    if (existing >= 0)
    {
        m_values[static_cast<std::size_t>(existing)] = std::move(value);
        return;
    }
    std::uint32_t const index = static_cast<std::uint32_t>(m_keys.size());
    // The slot is found before key is moved away below. With keys b and c present, adding a gives
    // position 2 at the front, and the index becomes 2, 0, 1.
    auto const slot =
        std::lower_bound(m_sortedIndex.begin(), m_sortedIndex.end(), key,
                         [this](std::uint32_t at, std::string const& wanted) { return m_keys[at] < wanted; });
    m_sortedIndex.insert(slot, index);
    m_keys.push_back(std::move(key));
    m_values.push_back(std::move(value));
}

// Leaves the sorted index behind, so the new key cannot be found until BuildIndex runs. It does
// not look for duplicates either; the caller must have ruled them out.
void PlistValue::AppendUnindexed(std::string key, PlistValue value)
{
    m_keys.push_back(std::move(key));
    m_values.push_back(std::move(value));
}

void PlistValue::BuildIndex()
{
    // Rebuilt from scratch with a single sort, which spares a large dictionary the shifting of
    // entries that Set does for each new key.
    m_sortedIndex.resize(m_keys.size());
    for (std::size_t i = 0; i < m_keys.size(); ++i)
    {
        m_sortedIndex[i] = static_cast<std::uint32_t>(i);
    }
    std::sort(m_sortedIndex.begin(), m_sortedIndex.end(),
              [this](std::uint32_t a, std::uint32_t b) { return m_keys[a] < m_keys[b]; });
}

// ---- reader ----

bool PropertyList::ReadElement(tinyxml2::XMLElement const* element, int depth, std::string const& what,
                               PlistValue& out)
{
    // Bounds the recursion, so deep nesting cannot exhaust the stack. An element exactly at
    // MaxDepth is still read; one level further is dropped and its parent carries on with the next
    // child.
    if (depth > PlistValue::MaxDepth)
    {
        Log("PLIST: %s line %d: nesting deeper than %d levels cut off\n", what.c_str(), element->GetLineNum(),
            PlistValue::MaxDepth);
        return false;
    }
    char const* name = element->Name();
    int const line = element->GetLineNum();
    if (std::strcmp(name, "dict") == 0)
    {
        out = PlistValue::MakeDictionary();
        // Keys seen so far and where their values sit: a later duplicate replaces the value in place.
        std::unordered_map<std::string_view, std::size_t> seen;
        char const* pendingKey = nullptr;
        for (auto const* child = element->FirstChildElement(); child != nullptr;
             child = child->NextSiblingElement())
        {
            if (std::strcmp(child->Name(), "key") == 0)
            {
                if (pendingKey != nullptr)
                {
                    Log("PLIST: %s line %d: key '%s' has no value; dropped\n", what.c_str(),
                        child->GetLineNum(), pendingKey);
                }
                // GetText gives null for an empty element. An empty key becomes "" so that null
                // keeps its one meaning here: no key is waiting for a value.
                pendingKey = child->GetText() != nullptr ? child->GetText() : "";
                continue;
            }
            if (pendingKey == nullptr)
            {
                Log("PLIST: %s line %d: <%s> without a key; skipped\n", what.c_str(), child->GetLineNum(),
                    child->Name());
                continue;
            }
            PlistValue value;
            // A value that cannot be read is dropped along with its key, and the key is not
            // entered in seen, so a later entry with the same name counts as fresh.
            if (ReadElement(child, depth + 1, what, value))
            {
                // The view points into the document, which outlives this loop.
                auto const [slot, fresh] = seen.emplace(std::string_view(pendingKey), out.m_keys.size());
                if (!fresh)
                {
                    Log("PLIST: %s line %d: duplicate key '%s'; the later value wins\n", what.c_str(),
                        child->GetLineNum(), pendingKey);
                    out.m_values[slot->second] = std::move(value);
                }
                else
                {
                    out.AppendUnindexed(pendingKey, std::move(value));
                }
            }
            // Cleared whether or not the value was read, so one key cannot be applied to two
            // values.
            pendingKey = nullptr;
        }
        if (pendingKey != nullptr)
        {
            Log("PLIST: %s line %d: key '%s' has no value; dropped\n", what.c_str(), line, pendingKey);
        }
        // Must follow the last append; until then FindKey would miss these keys.
        out.BuildIndex();
        return true;
    }
    if (std::strcmp(name, "array") == 0)
    {
        out = PlistValue::MakeArray();
        for (auto const* child = element->FirstChildElement(); child != nullptr;
             child = child->NextSiblingElement())
        {
            PlistValue value;
            // An unreadable child leaves no gap: the elements after it move up by one index.
            if (ReadElement(child, depth + 1, what, value))
            {
                out.Append(std::move(value));
            }
        }
        return true;
    }
    // Dates and data blocks stay plain text as written, with no parsing or decoding. Unlike
    // numbers, the text is not trimmed here.
    if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0 || std::strcmp(name, "data") == 0)
    {
        out = PlistValue::MakeString(element->GetText() != nullptr ? element->GetText() : "");
        return true;
    }
    if (std::strcmp(name, "integer") == 0)
    {
        long long number = 0;
        if (!ParseInteger(Trimmed(element->GetText()), number))
        {
            Log("PLIST: %s line %d: bad integer '%s'; read as 0\n", what.c_str(), line,
                element->GetText() != nullptr ? element->GetText() : "");
            // Parsing may have written a partial or saturated number before it failed, so it is
            // set back to 0. The entry itself stays, which keeps its key present and array
            // positions unchanged.
            number = 0;
        }
        out = PlistValue::MakeInteger(number);
        return true;
    }
    if (std::strcmp(name, "real") == 0)
    {
        double number = 0.0;
        if (!ParseReal(Trimmed(element->GetText()), number))
        {
            Log("PLIST: %s line %d: bad real '%s'; read as 0\n", what.c_str(), line,
                element->GetText() != nullptr ? element->GetText() : "");
            number = 0.0;
        }
        out = PlistValue::MakeReal(number);
        return true;
    }
    if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0)
    {
        // The name is already known to be one of the two words, so its first letter decides.
        out = PlistValue::MakeBool(name[0] == 't');
        return true;
    }
    Log("PLIST: %s line %d: unknown element <%s>; skipped\n", what.c_str(), line, name);
    return false;
}

PlistValue PropertyList::LoadRootFromMemory(char const* data, std::size_t size, std::string const& what)
{
    // Also covers an empty file, whose byte vector may hand over a null pointer.
    if (data == nullptr || size == 0)
    {
        Log("PLIST: %s is empty\n", what.c_str());
        return PlistValue();
    }
    tinyxml2::XMLDocument document;
    if (document.Parse(data, size) != tinyxml2::XML_SUCCESS)
    {
        Log("PLIST: %s is not well-formed XML (%s, line %d)\n", what.c_str(), document.ErrorName(),
            document.ErrorLineNum());
        return PlistValue();
    }
    tinyxml2::XMLElement const* root = document.RootElement();
    if (root == nullptr)
    {
        Log("PLIST: %s has no root element\n", what.c_str());
        return PlistValue();
    }
    tinyxml2::XMLElement const* top = root;
    int depth = 0;
    if (std::strcmp(root->Name(), "plist") == 0)
    {
        // Only the first element inside <plist> is read; siblings after it are ignored. A bare
        // <dict> root is accepted as well and starts at depth 0 instead of 1.
        top = root->FirstChildElement();
        depth = 1;
        if (top == nullptr)
        {
            Log("PLIST: %s: <plist> holds no value\n", what.c_str());
            return PlistValue();
        }
    }
    else if (std::strcmp(root->Name(), "dict") != 0)
    {
        Log("PLIST: %s: root element is <%s>, not <plist>\n", what.c_str(), root->Name());
        return PlistValue();
    }
    PlistValue value;
    if (!ReadElement(top, depth, what, value))
    {
        return PlistValue();
    }
    // The values hold their own copies of the text, so the tree stays valid after the XML document
    // is destroyed on return.
    return value;
}

PlistValue PropertyList::LoadDictionaryFromMemory(char const* data, std::size_t size, std::string const& what)
{
    PlistValue root = LoadRootFromMemory(data, size, what);
    // None passes through without a second message, because LoadRootFromMemory or ReadElement has
    // already logged the cause.
    if (root.IsNone() || root.IsDictionary())
    {
        return root;
    }
    Log("PLIST: %s: root value is not a dict\n", what.c_str());
    return PlistValue();
}

PlistValue PropertyList::LoadDictionaryFromFile(std::string const& fullPath)
{
    std::vector<unsigned char> bytes;
    if (!FileUtils::Instance().ReadWholeFile(fullPath, bytes))
    {
        Log("PLIST: cannot read '%s'\n", fullPath.c_str());
        return PlistValue();
    }
    // The path doubles as the label in the reader's log lines, so each message names the file it
    // concerns.
    return LoadDictionaryFromMemory(reinterpret_cast<char const*>(bytes.data()), bytes.size(), fullPath);
}
} // namespace Stage
