// The cloud save's copies between the career record or the shop and the game-data map (in memory,
// no commit): the record out and back, the record out alone (a statistics save), and the shop's
// data with the whole catalogue owned out and back. Log lines go to a sink that drops them.
#include <benchmark/benchmark.h>

#include <string>

#include "game/core/GameCircle.h"
#include "game/core/StoreCatalogue.h"
#include "platform/stage/Log.h"

namespace
{
Gravlin::GravlinGameStatisticsData SampleRecord()
{
    Gravlin::GravlinGameStatisticsData record;
    std::uint32_t n = 0;
    for (Gravlin::StatisticsField_s const& field : Gravlin::StatisticsFields())
    {
        ++n;
        if (field.m_u32 != nullptr)
        {
            record.*field.m_u32 = n * 7919u;
        }
    }
    record.FastestTimeTo1000 = 42.5f;
    return record;
}

void BM_MoveFromStatsThenMoveToStats(benchmark::State& state)
{
    GameServices::GameData_c data("");
    Gravlin::GameCircle_c cloud(data, {}, false);
    Gravlin::GravlinGameStatisticsData const record = SampleRecord();
    Gravlin::GravlinGameStatisticsData back;
    for (auto _ : state)
    {
        cloud.MoveFromStats(record);
        cloud.MoveToStats(back);
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_MoveFromStatsThenMoveToStats);

void BM_StatisticsSaveIntoTheMap(benchmark::State& state)
{
    GameServices::GameData_c data("");
    Gravlin::GameCircle_c cloud(data, {}, false);
    Gravlin::GravlinGameStatisticsData const record = SampleRecord();
    for (auto _ : state)
    {
        cloud.MoveFromStats(record);
    }
}
BENCHMARK(BM_StatisticsSaveIntoTheMap);

void BM_ShopDataOutAndBack(benchmark::State& state)
{
    Stage::LogSink const previous = Stage::SetLogSink([](std::string_view) {});
    GameServices::GameData_c data("");
    Gravlin::GameCircle_c cloud(data, {}, false);
    Engine::InAppPurchases::StoreData shop;
    shop.m_money = 5000;
    shop.m_totalMoneySpent = 1200;
    for (Gravlin::CatalogueItem_s const& item : Gravlin::CatalogueItems())
    {
        shop.m_purchasedItems.emplace_back(item.m_id);
    }
    shop.m_equippedItems = {"Dog.Normal", "BexoParachute.Spy", "DogSlots.ThirdSlot"};
    Engine::InAppPurchases::StoreData back;
    for (auto _ : state)
    {
        cloud.SetStoreDataInGC(shop);
        cloud.GetStoreDataFromGC(back);
        benchmark::DoNotOptimize(back);
    }
    Stage::SetLogSink(previous);
}
BENCHMARK(BM_ShopDataOutAndBack);
} // namespace
