// What a damaged or missing asset costs per request: a texture that failed, asked for again (remembered:
// a set look-up) against the same request when the failure is forgotten each time (a disk look-up, a
// decode attempt and a log line, what every request cost before failures were remembered); and the
// load of a property list of n keys, for the growth with n.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/stage/FileUtils.h"
#include "platform/stage/Log.h"
#include "platform/stage/PropertyList.h"
#include "platform/stage/TextureCache.h"

namespace
{
void Quiet()
{
    Stage::SetLogSink([](std::string_view) {});
    Stage::FileUtils::Instance().SetAssetRoot("/tmp");
}

void BM_MissingTextureRemembered(benchmark::State& state)
{
    Quiet();
    Stage::TextureCache& cache = Stage::TextureCache::Instance();
    cache.RemoveAll();
    (void)cache.AddImage("gravlin-bench-no-such-file.png");
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(cache.AddImage("gravlin-bench-no-such-file.png"));
    }
    cache.RemoveAll();
}
BENCHMARK(BM_MissingTextureRemembered);

void BM_MissingTextureForgottenEachTime(benchmark::State& state)
{
    Quiet();
    Stage::TextureCache& cache = Stage::TextureCache::Instance();
    for (auto _ : state)
    {
        cache.RemoveTextureForName("gravlin-bench-no-such-file.png"); // forgets the failure
        benchmark::DoNotOptimize(cache.AddImage("gravlin-bench-no-such-file.png"));
    }
    cache.RemoveAll();
}
BENCHMARK(BM_MissingTextureForgottenEachTime);

void BM_DictionaryOfNKeys(benchmark::State& state)
{
    Quiet();
    int const keys = static_cast<int>(state.range(0));
    std::string xml = "<plist><dict>";
    for (int i = 0; i < keys; ++i)
    {
        xml += "<key>k" + std::to_string((i * 7919) % keys) + "</key><integer>" + std::to_string(i) +
               "</integer>";
    }
    xml += "</dict></plist>";
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Stage::PropertyList::LoadDictionaryFromMemory(xml.data(), xml.size()));
    }
    state.SetComplexityN(keys);
}
BENCHMARK(BM_DictionaryOfNKeys)
    ->Arg(10000)
    ->Arg(40000)
    ->Arg(160000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
} // namespace
