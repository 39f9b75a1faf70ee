#pragma once
// The game-data map as plain values: one entry per key that holds a value, with its shape and, for
// numbers, the accessor that decides how two copies of the value merge. Ordered by key, so every walk
// and every file is the same from run to run. No locking here: the map that owns a snapshot guards it.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace GameServices
{
struct Shape
{
    enum Enum
    {
        Number,
        String,
        StringSet,
    };
};

// How two copies of one number merge: the higher (compared as unsigned), the lower non-zero, or the
// one written later. Strings always follow the later writer; string sets take the union.
struct Accessor
{
    enum Enum
    {
        None = 0, // strings and string sets
        Highest = 1,
        Lowest = 2,
        Latest = 3,
    };
};

struct Limits
{
    static constexpr size_t MaxTextBytes = 64 * 1024; // a string, a set member
    static constexpr size_t MaxSetMembers = 4096;
    static constexpr size_t MaxKeyBytes = 256;
    static constexpr size_t MaxFileBytes = 32 * 1024 * 1024; // a bigger file is damaged
};

// One stored value. A key without an entry has never been set: its number reads 0, its string is
// unset and its set is empty.
struct Value_s
{
    Shape::Enum m_shape = Shape::Number;
    Accessor::Enum m_accessor = Accessor::None; // numbers only
    int32_t m_number = 0;
    std::string m_text;
    std::vector<std::string> m_members; // a string set, in the order its members were first added

    bool operator==(Value_s const&) const = default;
    bool SameKind(Value_s const& other) const
    {
        return m_shape == other.m_shape && m_accessor == other.m_accessor;
    }
};

using Snapshot_t = std::map<std::string, Value_s, std::less<>>;

// Merges an outside copy of one value into ours (both of the same kind). `oursIsLater` says that ours
// holds a write made after the outside copy was written. Returns true when ours changed.
bool MergeValue(Value_s& ours, Value_s const& outside, bool oursIsLater);

// Appends the members of `from` that `into` lacks, in their order, up to the member limit. Returns
// true when `into` changed.
bool UniteMembers(std::vector<std::string>& into, std::vector<std::string> const& from);

// The text cut to at most maxBytes without splitting a UTF-8 sequence.
std::string_view CutText(std::string_view text, size_t maxBytes);
} // namespace GameServices
