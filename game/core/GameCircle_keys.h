#pragma once
// The cloud save's key table and encodings. Every key is "m_" plus a field name; each is always
// fetched with one shape and, for numbers, one accessor (1 the higher wins, 2 the lower non-zero,
// 3 the later writer). The record's 134 keys come from the career record table
// (GameStatisticsData.h), in its order, between the two migration flags' neighbours:
// "m_nowUsingGameCircle", the record, "m_nowUsingGameCircleForStore", "m_money",
// "m_totalMoneySpent", "m_purchasedItems" (a string set) and "m_equippedItems" (a string).
//
// Numbers are signed 32-bit: unsigned counters pass their bit pattern, booleans are 0 or 1 (read:
// not 0), the fastest times are seconds x 65535 truncated (at most INT32_MAX, so times of 32768 s
// or more are clamped; a negative value read back is no time, 0).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/GameStatisticsData.h"
#include "platform/gameservices/Snapshot.h"

namespace Gravlin
{
struct CloudKey_s
{
    enum class Role
    {
        SavesFlag,
        Statistic,
        StoreFlag,
        Money,
        MoneySpent,
        PurchasedItems,
        EquippedItems,
    };
    char const* m_key;
    GameServices::Shape::Enum m_shape;
    GameServices::Accessor::Enum m_accessor; // None for the string and the set
    Role m_role;
    StatisticsField_s const* m_field; // the record's row, Statistic rows only
};

constexpr std::size_t kCloudKeyCount = 140;

// The 140 keys in order; built once from the record table.
std::span<CloudKey_s const> CloudKeys();
// The row of the given role (the first, for Statistic), or -1.
int CloudKeyRow(CloudKey_s::Role role);

std::int32_t EncodeFastestTime(float seconds);
float DecodeFastestTime(std::int32_t stored);
std::int32_t EncodeStatistic(StatisticsField_s const& field, GravlinGameStatisticsData const& record);
void DecodeStatistic(StatisticsField_s const& field, std::int32_t stored, GravlinGameStatisticsData& record);

// Equipped ids joined by a single '^' (none after the last; "" for none); the split keeps the
// pieces in order and drops empty ones, which no id is.
std::string JoinEquipped(std::vector<std::string> const& ids);
std::vector<std::string> SplitEquipped(std::string_view text);
} // namespace Gravlin
