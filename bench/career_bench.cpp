// The career's hot paths: the fold of a run with every per-run word counted, the catalogue set-up
// on a fresh shop, and equip, purchase and cycling over the whole catalogue (time per call).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "game/core/GameStatistics.h"
#include "game/core/Store.h"
#include "game/core/StoreCatalogue.h"
#include "platform/stage/FileUtils.h"

namespace
{
using Engine::InAppPurchases::Store;

// The shop and the statistics read their legacy files from a folder of this run's own (empty).
void UseEmptyDocuments()
{
    static std::string const s_folder = []
    {
        char pattern[] = "/tmp/career_bench_XXXXXX";
        char const* made = mkdtemp(pattern);
        return std::string(made != nullptr ? made : "/tmp");
    }();
    Stage::FileUtils::Instance().SetWritableFolder(s_folder);
}

std::unique_ptr<Store> CatalogueStore()
{
    UseEmptyDocuments();
    auto store = std::make_unique<Store>();
    Gravlin::InitialiseStoreCatalogue(*store);
    return store;
}

std::vector<std::string> AllIds()
{
    std::vector<std::string> ids;
    for (Gravlin::CatalogueItem_s const& item : Gravlin::CatalogueItems())
    {
        ids.emplace_back(item.m_id);
    }
    return ids;
}

void BM_ApplyPerGameStatistics(benchmark::State& state)
{
    UseEmptyDocuments();
    Gravlin::GravlinGameStatistics_c statistics;
    Gravlin::GravlinGameStatistics_c::RunCounters_s run;
    run.points = 12345;
    run.coins = 321;
    run.shownDistance = 3000.0f;
    run.timeAlive = 95.0f;
    for (auto _ : state)
    {
        for (int word = 1; word < Gravlin::PerGameWord::Count; ++word)
        {
            statistics.m_perGame.m_words[word] = static_cast<std::uint32_t>(word);
        }
        statistics.m_perGame.SetFloat(Gravlin::PerGameWord::TimeTo1000Feet, 20.0f);
        statistics.ApplyPerGameStatistics(run);
        benchmark::DoNotOptimize(statistics.m_data.TotalPoints);
    }
}
BENCHMARK(BM_ApplyPerGameStatistics);

void BM_InitialiseStore(benchmark::State& state)
{
    UseEmptyDocuments();
    for (auto _ : state)
    {
        state.PauseTiming();
        auto store = std::make_unique<Store>();
        state.ResumeTiming();
        Gravlin::InitialiseStoreCatalogue(*store);
        benchmark::DoNotOptimize(store->GetGroupList().size());
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InitialiseStore);

// Every item equipped in turn (each owned), then unequipped again: time per equip.
void BM_EquipStoreItem(benchmark::State& state)
{
    auto store = CatalogueStore();
    std::vector<std::string> const ids = AllIds();
    for (std::string const& id : ids)
    {
        store->PurchaseStoreItemNoCharge(id);
    }
    for (auto _ : state)
    {
        for (std::string const& id : ids)
        {
            benchmark::DoNotOptimize(store->EquipStoreItem(id));
        }
        state.PauseTiming();
        store->m_storeData.m_equippedItems.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ids.size()));
}
BENCHMARK(BM_EquipStoreItem);

// Every item bought in turn with coins enough: time per purchase.
void BM_PurchaseStoreItem(benchmark::State& state)
{
    auto store = CatalogueStore();
    std::vector<std::string> const ids = AllIds();
    for (auto _ : state)
    {
        state.PauseTiming();
        store->m_storeData.m_purchasedItems.clear();
        store->m_storeData.m_money = 1000000;
        store->m_storeData.m_totalMoneySpent = 0;
        state.ResumeTiming();
        for (std::string const& id : ids)
        {
            benchmark::DoNotOptimize(store->PurchaseStoreItem(id));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ids.size()));
}
BENCHMARK(BM_PurchaseStoreItem);

// Cycling the pet deck (12 items, 3 equipped) and the parachutes (13 items) with everything owned:
// time per call.
void BM_EquipNextItemInGroup(benchmark::State& state)
{
    auto store = CatalogueStore();
    for (std::string const& id : AllIds())
    {
        store->PurchaseStoreItemNoCharge(id);
    }
    store->EquipStoreItem("Dog.Spy");
    store->EquipStoreItem("Dog.Girl");
    store->EquipStoreItem("BexoParachute.Pig");
    for (auto _ : state)
    {
        store->EquipNextItemInGroup("Dogs");
        store->EquipNextItemInGroup("BexoParachutes");
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_EquipNextItemInGroup);
} // namespace
