#pragma once
// XML property lists: a tree of values (dict, array, string, integer, real, bool) read with tinyxml2.
// <date> and <data> are kept as strings holding their raw text. Loading touches no shared mutable
// state, so the loading thread and the GL thread may load at the same time; a loaded tree is immutable.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tinyxml2
{
class XMLElement;
}

namespace Stage
{
struct PlistType
{
    enum Enum
    {
        None, // missing key, bad index, failed load
        Dictionary,
        Array,
        String,
        Integer,
        Real,
        Bool,
    };
};

class PlistValue
{
public:
    // Deeper nesting than this is cut off with a log line (the cut value reads as None).
    static constexpr int MaxDepth = 256;

    PlistValue() = default;
    static PlistValue MakeString(std::string text);
    static PlistValue MakeInteger(long long value);
    static PlistValue MakeReal(double value);
    static PlistValue MakeBool(bool value);
    static PlistValue MakeArray();
    static PlistValue MakeDictionary();
    // A shared None value; what lookups return when nothing is there.
    static PlistValue const& Empty();

    PlistType::Enum GetType() const { return m_type; }
    bool IsNone() const { return m_type == PlistType::None; }
    bool IsDictionary() const { return m_type == PlistType::Dictionary; }
    bool IsArray() const { return m_type == PlistType::Array; }
    bool IsNumber() const { return m_type == PlistType::Integer || m_type == PlistType::Real; }

    // Scalars. A value of another type gives fallback with a "PLIST: ..." log line; integers and
    // reals convert into each other (a real is truncated toward zero and clamped to the integer range).
    std::string const& AsString() const; // "" on a wrong type
    long long AsInteger(long long fallback = 0) const;
    int AsInt(int fallback = 0) const;
    double AsReal(double fallback = 0.0) const;
    float AsFloat(float fallback = 0.0f) const;
    bool AsBool(bool fallback = false) const;

    // Dictionary: the value under key, or Empty() when the key is missing (no log) or this is not a
    // dictionary (log).
    PlistValue const& Get(std::string_view key) const;
    bool HasKey(std::string_view key) const;
    // Keys in the order they appear in the file.
    std::vector<std::string> const& Keys() const { return m_keys; }
    // Typed lookups: fallback when the key is missing (no log) or holds another type (log).
    PlistValue const& DictionaryForKey(std::string_view key) const;
    PlistValue const& ArrayForKey(std::string_view key) const;
    std::string StringForKey(std::string_view key, std::string const& fallback = std::string()) const;
    long long IntegerForKey(std::string_view key, long long fallback = 0) const;
    int IntForKey(std::string_view key, int fallback = 0) const;
    double RealForKey(std::string_view key, double fallback = 0.0) const;
    float FloatForKey(std::string_view key, float fallback = 0.0f) const;
    bool BoolForKey(std::string_view key, bool fallback = false) const;

    // Array (Count() is also the number of entries of a dictionary; 0 for scalars).
    std::size_t Count() const { return m_values.size(); }
    // Element i of an array or the i-th value of a dictionary in file order; Empty() when out of range.
    PlistValue const& At(std::size_t index) const;
    // The string elements of an array; other elements are skipped with a log line.
    std::vector<std::string> StringArray() const;

    // Building (used by the reader and by tests). Set replaces the value of an existing key in place.
    void Append(PlistValue value);
    void Set(std::string key, PlistValue value);

private:
    friend class PropertyList;

    // The reader's bulk form of Set for n keys in O(n log n): keys appended in file order (the
    // caller has made them unique), then the lookup index built once.
    void AppendUnindexed(std::string key, PlistValue value);
    void BuildIndex();

    bool CheckType(PlistType::Enum wanted, char const* asked) const;
    long FindKey(std::string_view key) const; // index into m_values, or -1

    PlistType::Enum m_type = PlistType::None;
    std::string m_text;
    long long m_integer = 0;
    double m_real = 0.0;
    bool m_bool = false;
    std::vector<std::string> m_keys;          // dictionary keys, file order
    std::vector<PlistValue> m_values;         // array elements or dictionary values (parallel to m_keys)
    std::vector<std::uint32_t> m_sortedIndex; // dictionary: indices of m_keys sorted by key, for lookup
};

class PropertyList
{
public:
    // Reads fullPath (through FileUtils) and returns its root dictionary. Empty() (None) with a
    // "PLIST: ..." log line when the file is missing, the XML is malformed or the root is not a
    // <plist> holding a <dict> (a bare <dict> root is accepted too).
    static PlistValue LoadDictionaryFromFile(std::string const& fullPath);
    // The same from bytes in memory; what names the source in log lines.
    static PlistValue LoadDictionaryFromMemory(char const* data, std::size_t size,
                                               std::string const& what = "memory");
    // Any root value (dict, array or scalar) inside <plist>; None on failure.
    static PlistValue LoadRootFromMemory(char const* data, std::size_t size,
                                         std::string const& what = "memory");

private:
    static bool ReadElement(tinyxml2::XMLElement const* element, int depth, std::string const& what,
                            PlistValue& out);
};
} // namespace Stage
