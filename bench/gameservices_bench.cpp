// The game-data store with a map the size of the game's (140 numbers, a set of 43 ids, the equipped
// text): serialising it, committing it with its two fsyncs and without them (the difference is the
// fsync share), loading it with every check, and the steady frame's end (nothing to commit: the poll
// for another program's commits), with its heap allocations and file look-ups counted. Commits go to
// a folder under /tmp on the real disk.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/support/CountingAllocator.h"
#include "platform/gameservices/DataFile.h"
#include "platform/gameservices/GameData.h"
#include "platform/gameservices/SyncClient.h"

namespace
{
using namespace GameServices;

void FillLikeTheGame(GameData_c& data, int32_t number)
{
    for (int i = 0; i < 140; ++i)
    {
        Accessor::Enum const accessor =
            i < 128 ? Accessor::Highest : (i < 136 ? Accessor::Lowest : Accessor::Latest);
        data.GetNumber("m_statistic" + std::to_string(i), accessor)->Set(number + i * 977);
    }
    SyncedStringSet_c* purchased = data.GetStringSet("m_purchasedItems");
    for (int i = 0; i < 43; ++i)
    {
        purchased->Add("BexoParachute.Item" + std::to_string(i));
    }
    data.GetString("m_equippedItems")->Set("Dog.Normal^BexoParachute.Spy^DogSlots.ThirdSlot");
}

// The real file system without its fsyncs: what a commit costs besides them.
class NoSyncFileSystem_c final : public FileSystem_i
{
public:
    bool ReadFile(std::string const& path, std::string& out, size_t maxBytes) override
    {
        return m_real.ReadFile(path, out, maxBytes);
    }
    FileIdentity_s Identify(std::string const& path) override { return m_real.Identify(path); }
    bool Exists(std::string const& path) override { return m_real.Exists(path); }
    int Create(std::string const& path) override { return m_real.Create(path); }
    bool Write(int handle, std::string_view bytes) override { return m_real.Write(handle, bytes); }
    bool Sync(int) override { return true; }
    bool Close(int handle) override { return m_real.Close(handle); }
    bool Rename(std::string const& from, std::string const& to) override { return m_real.Rename(from, to); }
    bool Link(std::string const& from, std::string const& to) override { return m_real.Link(from, to); }
    bool Remove(std::string const& path) override { return m_real.Remove(path); }
    bool SyncFolder(std::string const&) override { return true; }
    int Lock(std::string const& path, int waitMs) override { return m_real.Lock(path, waitMs); }
    void Unlock(int handle) override { m_real.Unlock(handle); }

private:
    FileSystem_i& m_real = PosixFileSystem();
};

class Folder_c
{
public:
    Folder_c()
    {
        char pattern[] = "/tmp/gravlin-bench-XXXXXX";
        char* made = mkdtemp(pattern);
        m_path = made != nullptr ? made : "/tmp/gravlin-bench";
    }
    ~Folder_c()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    std::string m_path;
};

void BM_SerialiseGameMap(benchmark::State& state)
{
    GameData_c data{std::string()};
    FillLikeTheGame(data, 1000);
    Snapshot_t const values = data.Values();
    size_t bytes = 0;
    for (auto _ : state)
    {
        std::string const text = WriteGameData(values, 42);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SerialiseGameMap);

void Commit(benchmark::State& state, FileSystem_i* fileSystem)
{
    Folder_c folder;
    GameData_c data(folder.m_path, fileSystem);
    data.Load();
    FillLikeTheGame(data, 1000);
    int32_t round = 0;
    for (auto _ : state)
    {
        data.GetLatestNumber("m_statistic139")->Set(++round);
        if (!data.Commit())
        {
            state.SkipWithError("commit failed");
            break;
        }
    }
}

void BM_CommitWithFsync(benchmark::State& state)
{
    Commit(state, nullptr);
}
BENCHMARK(BM_CommitWithFsync)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CommitWithoutFsync(benchmark::State& state)
{
    NoSyncFileSystem_c fileSystem;
    Commit(state, &fileSystem);
}
BENCHMARK(BM_CommitWithoutFsync)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_LoadWithValidation(benchmark::State& state)
{
    Folder_c folder;
    {
        GameData_c data(folder.m_path);
        FillLikeTheGame(data, 1000);
        data.Commit();
    }
    for (auto _ : state)
    {
        GameData_c data(folder.m_path);
        data.Load();
        benchmark::DoNotOptimize(data.GetHighestNumber("m_statistic0")->AsInt());
    }
}
BENCHMARK(BM_LoadWithValidation)->Unit(benchmark::kMicrosecond);

// The end of a steady frame: the map is open, nothing waits. Counts what one frame allocates.
void BM_SteadyFrameEnd(benchmark::State& state)
{
    Folder_c folder;
    SyncClient::Open(folder.m_path);
    FillLikeTheGame(*SyncClient::GetGameData(), 1000);
    SyncClient::CommitNow();
    SyncClient::EndFrame();
    std::uint64_t const before = BenchSupport::AllocationCount();
    std::uint64_t frames = 0;
    for (auto _ : state)
    {
        SyncClient::EndFrame();
        ++frames;
    }
    std::uint64_t const allocations = BenchSupport::AllocationCount() - before;
    state.counters["allocations_per_frame"] =
        frames != 0 ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
    SyncClient::Close();
}
BENCHMARK(BM_SteadyFrameEnd)->Unit(benchmark::kNanosecond);

// The poll itself, when it runs: one look at the file, no allocation while it is unchanged.
void BM_PollUnchangedFile(benchmark::State& state)
{
    Folder_c folder;
    GameData_c data(folder.m_path);
    data.Load();
    FillLikeTheGame(data, 1000);
    data.Commit();
    data.PollOutside();
    std::uint64_t const before = BenchSupport::AllocationCount();
    std::uint64_t polls = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(data.PollOutside());
        ++polls;
    }
    std::uint64_t const allocations = BenchSupport::AllocationCount() - before;
    state.counters["allocations_per_poll"] =
        polls != 0 ? static_cast<double>(allocations) / static_cast<double>(polls) : 0.0;
}
BENCHMARK(BM_PollUnchangedFile)->Unit(benchmark::kNanosecond);
} // namespace
