// The cloud save's key table, built from the career record table, and the value encodings.
#include "game/core/GameCircle_keys.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace Gravlin
{
namespace
{
using GameServices::Accessor;
using GameServices::Shape;
using Role = CloudKey_s::Role;

// The record's keys that do not take the higher value: the pending fastest-time scores and the
// fastest times keep the lower non-zero one, two countdown-like counters the latest write.
struct AccessorException_s
{
    char const* m_key;
    Accessor::Enum m_accessor;
};
constexpr AccessorException_s kExceptions[] = {
    {"m_lastFailedRecordedFastestTimeTo1000Feet", Accessor::Lowest},
    {"m_lastFailedRecordedFastestTimeTo5000Feet", Accessor::Lowest},
    {"m_lastFailedRecordedFastestTimeTo10000Feet", Accessor::Lowest},
    {"m_numGamesToNextRateRequest", Accessor::Latest},
    {"m_allDogSlotsUsedThisGame", Accessor::Latest},
    {"m_fastestTimeTo1000", Accessor::Lowest},
    {"m_fastestTimeTo5000", Accessor::Lowest},
    {"m_fastestTimeTo10000", Accessor::Lowest},
};

// The search compares the whole key text. A key that is not listed falls through to Highest, so if
// a fastest time is renamed in the record table but not in kExceptions, merges would keep the
// slowest time instead of the best.
Accessor::Enum StatisticAccessor(char const* key)
{
    for (AccessorException_s const& exception : kExceptions)
    {
        if (std::strcmp(exception.m_key, key) == 0)
        {
            return exception.m_accessor;
        }
    }
    return Accessor::Highest;
}

// A key's position here is its row number everywhere: GameCircle_c keeps its value objects in the
// same order and finds both by one index.
std::vector<CloudKey_s> BuildKeys()
{
    std::vector<CloudKey_s> keys;
    keys.reserve(kCloudKeyCount);
    keys.push_back({"m_nowUsingGameCircle", Shape::Number, Accessor::Highest, Role::SavesFlag, nullptr});
    for (StatisticsField_s const& field : StatisticsFields())
    {
        // A field with an empty cloud key gets no row, so it is neither written to the map nor
        // changed when the record is read back.
        if (field.m_cloudKey[0] != '\0')
        {
            // The address of the record table's own row is kept, so those rows must stay in place
            // for as long as the key table is used.
            keys.push_back({field.m_cloudKey, Shape::Number, StatisticAccessor(field.m_cloudKey),
                            Role::Statistic, &field});
        }
    }
    keys.push_back(
        {"m_nowUsingGameCircleForStore", Shape::Number, Accessor::Highest, Role::StoreFlag, nullptr});
    keys.push_back({"m_money", Shape::Number, Accessor::Highest, Role::Money, nullptr});
    keys.push_back({"m_totalMoneySpent", Shape::Number, Accessor::Highest, Role::MoneySpent, nullptr});
    keys.push_back({"m_purchasedItems", Shape::StringSet, Accessor::None, Role::PurchasedItems, nullptr});
    keys.push_back({"m_equippedItems", Shape::String, Accessor::None, Role::EquippedItems, nullptr});
    return keys;
}
} // namespace

std::span<CloudKey_s const> CloudKeys()
{
    // Built on the first call and constant afterwards, so the spans handed out stay valid until
    // the program ends.
    static std::vector<CloudKey_s> const s_keys = BuildKeys();
    return s_keys;
}

// With 134 statistics the flag for saves is row 0, the store's flag row 135 and the equipped items
// row 139.
int CloudKeyRow(CloudKey_s::Role role)
{
    std::span<CloudKey_s const> const keys = CloudKeys();
    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        if (keys[i].m_role == role)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// 10.5 s scales to 688117.5 and is stored as 688117, which reads back as about 10.49999 s.
std::int32_t EncodeFastestTime(float seconds)
{
    float const scaled = seconds * 65535.0f;
    // NaN fails both range comparisons below and converting it to an integer is undefined, so it
    // is caught first and stored as no time.
    if (std::isnan(scaled))
    {
        return 0;
    }
    // 2^31 is exact in float; anything at or above it would not convert.
    if (scaled >= 2147483648.0f)
    {
        // For example, 40000 s scales to 2621400000 and is stored as 2147483647.
        return std::numeric_limits<std::int32_t>::max();
    }
    if (scaled <= -2147483648.0f)
    {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(scaled);
}

float DecodeFastestTime(std::int32_t stored)
{
    if (stored <= 0)
    {
        return 0.0f;
    }
    // The division is done in double because a float holds only 24 significant bits and would
    // round a large stored value before dividing.
    return static_cast<float>(static_cast<double>(stored) / 65535.0);
}

std::int32_t EncodeStatistic(StatisticsField_s const& field, GravlinGameStatisticsData const& record)
{
    switch (field.m_type)
    {
    case StatisticsField_s::Type::Bool:
        return record.*field.m_bool ? 1 : 0;
    case StatisticsField_s::Type::U32:
        // A counter of 3000000000 is stored as -1294967296; the cast back in DecodeStatistic
        // restores it.
        return static_cast<std::int32_t>(record.*field.m_u32);
    case StatisticsField_s::Type::Float:
        return EncodeFastestTime(record.*field.m_float);
    }
    return 0;
}

// Must mirror EncodeStatistic case by case, since a type handled in only one of them would not
// survive a save and load.
void DecodeStatistic(StatisticsField_s const& field, std::int32_t stored, GravlinGameStatisticsData& record)
{
    switch (field.m_type)
    {
    case StatisticsField_s::Type::Bool:
        record.*field.m_bool = stored != 0;
        break;
    case StatisticsField_s::Type::U32:
        record.*field.m_u32 = static_cast<std::uint32_t>(stored);
        break;
    case StatisticsField_s::Type::Float:
        record.*field.m_float = DecodeFastestTime(stored);
        break;
    }
}

// Nothing is escaped: an id that contained '^' would come back from SplitEquipped as two ids.
std::string JoinEquipped(std::vector<std::string> const& ids)
{
    std::string text;
    for (std::size_t i = 0; i < ids.size(); ++i)
    {
        if (i != 0)
        {
            text += '^';
        }
        text += ids[i];
    }
    return text;
}

// "a^^b" is cut into "a", "" and "b" and gives two ids. Each piece is copied, so the result does
// not depend on the text's lifetime.
std::vector<std::string> SplitEquipped(std::string_view text)
{
    std::vector<std::string> ids;
    while (!text.empty())
    {
        std::size_t const cut = text.find('^');
        std::string_view const piece = text.substr(0, cut);
        if (!piece.empty())
        {
            ids.emplace_back(piece);
        }
        if (cut == std::string_view::npos)
        {
            break;
        }
        text.remove_prefix(cut + 1);
    }
    return ids;
}
} // namespace Gravlin
