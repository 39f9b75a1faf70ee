// The cloud save: fetching the value objects, the sync step, the record's and the shop's copies
// into and out of the map, the reload's merge, and the profile callback's log lines.
#include <algorithm>
#include <limits>

#include "engine/core/DebugPrintf.h"
#include "game/core/GameCircle.h"
#include "game/core/GameCircle_keys.h"

namespace Gravlin
{
namespace
{
using GameServices::Accessor;
using GameServices::Shape;
using Role = CloudKey_s::Role;

// The numbers the game reads as signed and clamps below at 0 (the coin totals, the fastest times): an
// outside copy is clamped the same way before it merges, so that a negative one never wins.
bool IsSignedTotal(CloudKey_s const& key)
{
    if (key.m_role == Role::Money || key.m_role == Role::MoneySpent)
    {
        return true;
    }
    // Unsigned counters must stay out: one above 2147483647 is stored as a negative number, and a
    // clamp at 0 would erase it.
    return key.m_role == Role::Statistic && key.m_field != nullptr &&
           key.m_field->m_type == StatisticsField_s::Type::Float;
}

// The sync step of the process's object only; an object on a caller's map runs whatever step that
// caller passed.
void ProcessSyncStep()
{
    GameServices::SyncClient::Synchronize();
    GameServices::SyncClient::Flush();
}

// The merge of an in-memory number with the map's copy, by the key's accessor; the map's copy is
// the later writer.
std::int32_t MergedNumber(Accessor::Enum accessor, std::int32_t ours,
                          GameServices::SyncedNumber_c const& stored)
{
    // An unset value is no number to compete with, so ours stands even where the accessor would
    // prefer the stored side.
    if (!stored.IsSet())
    {
        return ours;
    }
    GameServices::Value_s mine;
    mine.m_shape = Shape::Number;
    mine.m_accessor = accessor;
    mine.m_number = ours;
    // Copied from ours so that both sides carry the same shape and accessor and differ only in the
    // number. With Highest, 50 in memory against 80 stored gives 80; with Lowest, 0 in memory
    // against 655350 stored gives 655350, because 0 means no time.
    GameServices::Value_s theirs = mine;
    theirs.m_number = stored.AsInt();
    GameServices::MergeValue(mine, theirs, false);
    return mine.m_number;
}
} // namespace

// Uses nothing but its arguments, so it needs no lock against the GL thread.
void GameCircle_c::LocalPlayerProfileCallback_c::OnLocalPlayerProfile(GameServices::ErrorCode::Enum code,
                                                                      GameServices::PlayerInfo_s const* info,
                                                                      int /*tag*/)
{
    if (code != GameServices::ErrorCode::None || info == nullptr)
    {
        DebugPrintf("No Local Player Profile...could be first time run\n");
        return;
    }
    DebugPrintfVerbose("LocalPlayerProfileCallback_c : id : %s Alias : %s\n", info->m_playerId.c_str(),
                       info->m_alias.c_str());
}

// The delegated constructor finishes first, so every value object is fetched before the listener
// can be called for this object.
GameCircle_c::GameCircle_c() : GameCircle_c(*GameServices::SyncClient::GetGameData(), ProcessSyncStep, true)
{
    GameServices::SyncClient::SetNewDataListener(&m_listener);
    m_listening = true;
    RegisterListeningInstance(this);
}

GameCircle_c::GameCircle_c(GameServices::GameData_c& data, SyncStep syncStep, bool requestProfile)
    : m_gameData(data), m_syncStep(std::move(syncStep))
{
    if (requestProfile)
    {
        // The answer may arrive on the service's thread while this constructor is still running;
        // the callback does not read the value objects filled below.
        GameServices::SyncClient::GetLocalPlayerProfile(&m_profileCallback,
                                                        LocalPlayerProfileCallback_c::kRequestTag);
        m_profileRequested = true;
    }
    std::span<CloudKey_s const> const keys = CloudKeys();
    // Every pointer starts out null and a row fills only the one that matches its shape, so code
    // that uses a row has to check the pointer it wants.
    m_values.resize(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        // A null object (the key already fetched with another shape) reads 0 and takes no writes;
        // the map logs it.
        switch (keys[i].m_shape)
        {
        case Shape::Number:
            m_values[i].m_number = m_gameData.GetNumber(keys[i].m_key, keys[i].m_accessor);
            if (IsSignedTotal(keys[i]))
            {
                m_gameData.SetNumberRange(keys[i].m_key, 0, std::numeric_limits<std::int32_t>::max());
            }
            break;
        case Shape::String:
            m_values[i].m_text = m_gameData.GetString(keys[i].m_key);
            break;
        case Shape::StringSet:
            m_values[i].m_set = m_gameData.GetStringSet(keys[i].m_key);
            break;
        }
    }
    RunSyncStep();
}

GameCircle_c::~GameCircle_c()
{
    if (m_listening)
    {
        // Cleared first, so that ApplyQueuedReload no longer finds this object while it is being
        // taken down.
        RegisterListeningInstance(nullptr);
        // When this returns, the listener neither runs nor will run: the members can go.
        GameServices::SyncClient::SetNewDataListener(nullptr);
    }
    if (m_profileRequested)
    {
        // The callback is a member of this object, so an answer that came after destruction would
        // call into freed memory.
        GameServices::SyncClient::CancelProfileRequests(&m_profileCallback);
    }
}

void GameCircle_c::RunSyncStep() const
{
    // Calling an empty std::function throws, and a caller's map may come without a step.
    if (m_syncStep)
    {
        m_syncStep();
    }
}

// A missing row (-1) and a null object both read 0, so a flag that could not be fetched counts as
// not set.
int GameCircle_c::ReadNumber(int row) const
{
    GameServices::SyncedNumber_c const* number = row >= 0 ? ValuesOf(row).m_number : nullptr;
    return number != nullptr ? number->AsInt() : 0;
}

void GameCircle_c::WriteNumber(int row, int value)
{
    // Has the same guards as ReadNumber: without a row or an object the write is dropped silently.
    GameServices::SyncedNumber_c* number = row >= 0 ? ValuesOf(row).m_number : nullptr;
    if (number != nullptr)
    {
        number->Set(value);
    }
}

bool GameCircle_c::UsingGameCircleForSaves() const
{
    return ReadNumber(CloudKeyRow(Role::SavesFlag)) != 0;
}

void GameCircle_c::SetUsingGameCircleForSaves()
{
    // The flag's key keeps the higher value, so a 1 written here survives a merge with a copy that
    // still holds 0.
    WriteNumber(CloudKeyRow(Role::SavesFlag), 1);
}

bool GameCircle_c::UsingGameCircleForStore() const
{
    return ReadNumber(CloudKeyRow(Role::StoreFlag)) != 0;
}

void GameCircle_c::SetUsingGameCircleForStore()
{
    WriteNumber(CloudKeyRow(Role::StoreFlag), 1);
}

bool GameCircle_c::AnyStatisticsKeySet() const
{
    std::span<CloudKey_s const> const keys = CloudKeys();
    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        // Tests whether a value is set, not what it is: a stored 0 already counts as data. The
        // saves flag has its own role and is not looked at.
        if (keys[i].m_role == Role::Statistic && m_values[i].m_number != nullptr &&
            m_values[i].m_number->IsSet())
        {
            return true;
        }
    }
    return false;
}

bool GameCircle_c::AnyStoreKeySet() const
{
    auto numberSet = [this](Role role)
    {
        int const row = CloudKeyRow(role);
        return row >= 0 && ValuesOf(row).m_number != nullptr && ValuesOf(row).m_number->IsSet();
    };
    // ValuesOf does not check its row. That holds here because BuildKeys adds both of these roles
    // unconditionally, so neither lookup gives -1.
    GameServices::SyncedStringSet_c const* purchased = ValuesOf(CloudKeyRow(Role::PurchasedItems)).m_set;
    GameServices::SyncedString_c const* equipped = ValuesOf(CloudKeyRow(Role::EquippedItems)).m_text;
    // The set counts as holding data only when it has an id, whereas the equipped text counts once
    // it is set, even to "", since having nothing equipped is also a saved state.
    return numberSet(Role::Money) || numberSet(Role::MoneySpent) ||
           (purchased != nullptr && !purchased->Values().empty()) ||
           (equipped != nullptr && equipped->IsSet());
}

void GameCircle_c::MoveFromStats(GravlinGameStatisticsData const& record)
{
    std::span<CloudKey_s const> const keys = CloudKeys();
    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        if (keys[i].m_role == Role::Statistic && m_values[i].m_number != nullptr)
        {
            // BuildKeys gives every Statistic row its field, so the pointer needs no check. The
            // sync step waits until after the loop, so one step covers the whole record.
            m_values[i].m_number->Set(EncodeStatistic(*keys[i].m_field, record));
        }
    }
    RunSyncStep();
}

void GameCircle_c::MoveToStats(GravlinGameStatisticsData& record)
{
    RunSyncStep();
    std::span<CloudKey_s const> const keys = CloudKeys();
    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        if (keys[i].m_role == Role::Statistic)
        {
            // A row whose value object is null or unset is not skipped: when it reads 0, the field
            // becomes 0 or false and loses what the record held.
            DecodeStatistic(*keys[i].m_field, ReadNumber(static_cast<int>(i)), record);
        }
    }
}

void GameCircle_c::SetStoreDataInGC(Engine::InAppPurchases::StoreData const& data)
{
    WriteNumber(CloudKeyRow(Role::Money), data.m_money);
    WriteNumber(CloudKeyRow(Role::MoneySpent), data.m_totalMoneySpent);
    GameServices::SyncedStringSet_c* purchased = ValuesOf(CloudKeyRow(Role::PurchasedItems)).m_set;
    for (std::string const& id : data.m_purchasedItems)
    {
        if (purchased != nullptr)
        {
            // Ids are only added. One that is missing from the shop's list stays in the set and
            // comes back with the next GetStoreDataFromGC.
            purchased->Add(id);
        }
        DebugPrintfVerbose("Purchased : %s\n", id.c_str());
    }
    GameServices::SyncedString_c* equipped = ValuesOf(CloudKeyRow(Role::EquippedItems)).m_text;
    std::string const joined = JoinEquipped(data.m_equippedItems);
    if (!data.m_equippedItems.empty())
    {
        DebugPrintfVerbose("Equipped : %s\n", joined.c_str());
    }
    if (equipped != nullptr)
    {
        // Written even when nothing is equipped: the "" replaces the earlier list, which would
        // otherwise be equipped again on the next load.
        equipped->Set(joined);
    }
    RunSyncStep();
}

void GameCircle_c::GetStoreDataFromGC(Engine::InAppPurchases::StoreData& data)
{
    RunSyncStep();
    data.m_money = ReadNumber(CloudKeyRow(Role::Money));
    data.m_totalMoneySpent = ReadNumber(CloudKeyRow(Role::MoneySpent));
    // Both lists are emptied before they are filled, so loading into data that is already in use
    // does not double its ids.
    data.m_purchasedItems.clear();
    if (GameServices::SyncedStringSet_c const* purchased = ValuesOf(CloudKeyRow(Role::PurchasedItems)).m_set)
    {
        for (std::string& id : purchased->Values())
        {
            // Logged before the move on the next line, which leaves id without its text.
            DebugPrintfVerbose("load Purchase : %s\n", id.c_str());
            data.m_purchasedItems.push_back(std::move(id));
        }
    }
    data.m_equippedItems.clear();
    GameServices::SyncedString_c const* equipped = ValuesOf(CloudKeyRow(Role::EquippedItems)).m_text;
    // Never set and set to "" both end with an empty equipped list.
    if (equipped == nullptr || !equipped->IsSet())
    {
        return;
    }
    for (std::string& id : SplitEquipped(equipped->Value()))
    {
        DebugPrintfVerbose("load Equipped : %s\n", id.c_str());
        data.m_equippedItems.push_back(std::move(id));
    }
}

// The merge has to come before the two reads at the end, which overwrite record and data. With 120
// coins in memory and 100 in the map, 120 is written and read back; with 150 in the map nothing is
// written and 150 is read back.
void GameCircle_c::MergeAndReload(GravlinGameStatisticsData& record, Engine::InAppPurchases::StoreData& data)
{
    std::span<CloudKey_s const> const keys = CloudKeys();
    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        GameServices::SyncedNumber_c* number = m_values[i].m_number;
        // Skips the rows of the set and the text, which have no number and are merged after the
        // loop, as well as numbers that could not be fetched.
        if (number == nullptr)
        {
            continue;
        }
        std::int32_t ours = 0;
        switch (keys[i].m_role)
        {
        case Role::Statistic:
            ours = EncodeStatistic(*keys[i].m_field, record);
            break;
        case Role::Money:
            ours = data.m_money;
            break;
        case Role::MoneySpent:
            ours = data.m_totalMoneySpent;
            break;
        default:
            // Inside the switch this continues the for loop, so a flag never reaches the merge
            // with ours still at 0.
            continue; // the flags and the texts
        }
        std::int32_t const merged = MergedNumber(keys[i].m_accessor, ours, *number);
        // A value that would not change is not written again. An unset one is written even when
        // ours is 0, and counts as set from then on.
        if (!number->IsSet() || merged != number->AsInt())
        {
            number->Set(merged);
        }
    }
    if (GameServices::SyncedStringSet_c* purchased = ValuesOf(CloudKeyRow(Role::PurchasedItems)).m_set)
    {
        for (std::string const& id : data.m_purchasedItems)
        {
            // The result is the union of both sides: an item bought on either one is kept.
            purchased->Add(id);
        }
    }
    GameServices::SyncedString_c* equipped = ValuesOf(CloudKeyRow(Role::EquippedItems)).m_text;
    // Two equipped lists are not combined; the one in memory is used only when the map has none.
    if (equipped != nullptr && !equipped->IsSet())
    {
        equipped->Set(JoinEquipped(data.m_equippedItems));
    }
    // Each of these two calls starts with the sync step, so the merged values go through it before
    // anything is read back.
    MoveToStats(record);
    GetStoreDataFromGC(data);
}
} // namespace Gravlin
