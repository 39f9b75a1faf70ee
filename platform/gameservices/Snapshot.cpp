// Merge rules of the game-data values: one rule per accessor, strings by the later writer, sets by union.
#include "platform/gameservices/Snapshot.h"

#include <set>

namespace GameServices
{
namespace
{
bool MergeNumber(Value_s& ours, Value_s const& outside, bool oursIsLater)
{
    int32_t merged = ours.m_number;
    switch (ours.m_accessor)
    {
    case Accessor::Highest:
        if (static_cast<uint32_t>(outside.m_number) > static_cast<uint32_t>(ours.m_number))
        {
            merged = outside.m_number;
        }
        break;
    case Accessor::Lowest:
        if (ours.m_number == 0 || (outside.m_number != 0 && outside.m_number < ours.m_number))
        {
            merged = outside.m_number;
        }
        break;
    case Accessor::Latest:
    case Accessor::None:
        if (!oursIsLater)
        {
            merged = outside.m_number;
        }
        break;
    }
    if (merged == ours.m_number)
    {
        return false;
    }
    ours.m_number = merged;
    return true;
}
} // namespace

bool MergeValue(Value_s& ours, Value_s const& outside, bool oursIsLater)
{
    switch (ours.m_shape)
    {
    case Shape::Number:
        return MergeNumber(ours, outside, oursIsLater);
    case Shape::String:
        if (oursIsLater || ours.m_text == outside.m_text)
        {
            return false;
        }
        ours.m_text = outside.m_text;
        return true;
    case Shape::StringSet:
        return UniteMembers(ours.m_members, outside.m_members);
    }
    return false;
}

bool UniteMembers(std::vector<std::string>& into, std::vector<std::string> const& from)
{
    // Copies, not views: pushing into `into` may move its strings.
    std::set<std::string, std::less<>> present(into.begin(), into.end());
    size_t const before = into.size();
    for (std::string const& member : from)
    {
        if (into.size() >= Limits::MaxSetMembers)
        {
            break;
        }
        if (present.insert(member).second)
        {
            into.push_back(member);
        }
    }
    return into.size() != before;
}

std::string_view CutText(std::string_view text, size_t maxBytes)
{
    if (text.size() <= maxBytes)
    {
        return text;
    }
    size_t end = maxBytes;
    // Step back over continuation bytes (10xxxxxx) so a multi-byte sequence is not split.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
    {
        --end;
    }
    return text.substr(0, end);
}
} // namespace GameServices
