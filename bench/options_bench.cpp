// The options file: a save through the temporary file and the backup, with its fsyncs and (side by
// side) without them, so the flushes' share shows; a load of the file; the reader on a typical text.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/core/GameOptions.h"
#include "platform/gameservices/FileSystem.h"
#include "platform/stage/FileUtils.h"

namespace
{
// The real file system with the two flushes (file and folder) skipped.
class NoFlushFileSystem_c final : public GameServices::FileSystem_i
{
public:
    bool ReadFile(std::string const& path, std::string& out, size_t maxBytes) override
    {
        // Forwarded like the other real operations, so the two save variants differ only in Sync
        // and SyncFolder.
        return m_real.ReadFile(path, out, maxBytes);
    }
    GameServices::FileIdentity_s Identify(std::string const& path) override { return m_real.Identify(path); }
    bool Exists(std::string const& path) override { return m_real.Exists(path); }
    int Create(std::string const& path) override { return m_real.Create(path); }
    bool Write(int handle, std::string_view bytes) override { return m_real.Write(handle, bytes); }
    // Reports success without flushing, so the caller carries on as after a real flush.
    bool Sync(int) override { return true; }
    bool Close(int handle) override { return m_real.Close(handle); }
    bool Rename(std::string const& from, std::string const& to) override { return m_real.Rename(from, to); }
    bool Link(std::string const& from, std::string const& to) override { return m_real.Link(from, to); }
    bool Remove(std::string const& path) override { return m_real.Remove(path); }
    bool SyncFolder(std::string const&) override { return true; }
    int Lock(std::string const& path, int waitMs) override { return m_real.Lock(path, waitMs); }
    void Unlock(int handle) override { m_real.Unlock(handle); }

private:
    // A reference, not an owned object. Handles come from this file system and go back to it
    // unchanged.
    GameServices::FileSystem_i& m_real = GameServices::PosixFileSystem();
};

// Built before main, so the exit handler registered later runs before this string is destroyed.
std::string s_folder; // removed at exit

// An options object on a folder of its own, under /tmp.
Gravlin::GravlinGameOptions_c& Options()
{
    // The lambda runs on the first call only; every benchmark then shares the one object, which is
    // never deleted.
    static Gravlin::GravlinGameOptions_c* s_options = []
    {
        // A writable array, because mkdtemp replaces the six X characters in place.
        char pattern[] = "/tmp/gravlin-options-bench-XXXXXX";
        if (mkdtemp(pattern) != nullptr)
        {
            s_folder = pattern;
            std::atexit([] { std::filesystem::remove_all(s_folder); });
        }
        // If no folder could be made, the options go to /tmp itself, and no removal is registered.
        // The folder is set before the options object is created and initialised.
        Stage::FileUtils::Instance().SetWritableFolder(s_folder.empty() ? "/tmp" : s_folder);
        auto* options = new Gravlin::GravlinGameOptions_c();
        options->Initialise();
        return options;
    }();
    return *s_options;
}

void BM_OptionsSave(benchmark::State& state)
{
    Gravlin::GravlinGameOptions_c& options = Options();
    NoFlushFileSystem_c noFlush;
    // Argument 1 passes null and keeps the real file system, 0 puts the one without flushes in.
    Gravlin::GravlinGameOptions_c::SetFileSystemForTest(state.range(0) != 0 ? nullptr : &noFlush);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(options.Save());
    }
    // noFlush lives on this stack frame, so its pointer must be taken back before the function
    // returns.
    Gravlin::GravlinGameOptions_c::SetFileSystemForTest(nullptr);
}
// The argument shows in the names as flushed:1 and flushed:0.
BENCHMARK(BM_OptionsSave)->ArgName("flushed")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_OptionsLoad(benchmark::State& state)
{
    Gravlin::GravlinGameOptions_c& options = Options();
    for (auto _ : state)
    {
        // Works on the same object and folder as the save benchmark, which is registered first and
        // so runs earlier in a full run.
        options.Load();
        benchmark::DoNotOptimize(options.m_data.ControlStyle);
    }
}
BENCHMARK(BM_OptionsLoad)->Unit(benchmark::kMicrosecond);

void BM_ReadOptionsText(benchmark::State& state)
{
    // Built once outside the loop; this benchmark touches no file.
    std::string const text =
        "<Options>\n    <InvertedTilt>0</InvertedTilt>\n    <SouthPaw>1</SouthPaw>\n"
        "    <ControlStyle>2</ControlStyle>\n    <TrainingEnabled>1</TrainingEnabled>\n"
        "    <UseAutoFire>1</UseAutoFire>\n    <UseVirtualJoystick>0</UseVirtualJoystick>\n"
        "    <CurrentLanguage>1</CurrentLanguage>\n</Options>\n";
    for (auto _ : state)
    {
        Gravlin::GravlinGameOptionsData data;
        // Fresh data in each iteration, so no read starts from the values of the one before. The
        // reset is part of the measured time.
        data.Reset();
        benchmark::DoNotOptimize(Gravlin::ReadOptionsText(text, data));
    }
}
BENCHMARK(BM_ReadOptionsText);
} // namespace
