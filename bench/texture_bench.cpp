// Texture loading: 100 PNGs of 64x64 pixels read through the texture cache, asynchronously (queued,
// then DispatchCompleted on this thread until every callback has fired) and synchronously.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/stage/FileUtils.h"
#include "platform/stage/TextureCache.h"

// Writes a set of generated PNG files once, then times how long the texture cache takes to load
// them all. The first benchmark to ask for the fixture builds it before its timed loop, which also
// points the asset root at the folder so that bare file names resolve. Each iteration empties the
// cache with the timer paused, so neither benchmark measures textures kept from an earlier pass.
extern "C" unsigned char* stbi_write_png_to_mem(unsigned char const* pixels, int stride, int x, int y, int n,
                                                int* length);

namespace
{
constexpr int kTextureCount = 100;
constexpr int kSide = 64;

// A temp folder of PNG files that lives for the whole program.
class Fixtures
{
public:
    Fixtures()
    {
        char pattern[] = "/tmp/texture_bench_XXXXXX";
        char* made = mkdtemp(pattern);
        m_folder = made != nullptr ? made : "/tmp";
        std::vector<unsigned char> pixels(static_cast<std::size_t>(kSide * kSide * 4));
        for (int t = 0; t < kTextureCount; ++t)
        {
            for (std::size_t i = 0; i < pixels.size(); ++i)
            {
                // The texture number shifts the pattern, so the images differ; the cast keeps the
                // low 8 bits. For t = 1, i = 32: (224 + 13) ^ 1 = 236.
                pixels[i] = static_cast<unsigned char>((i * 7 + static_cast<std::size_t>(t) * 13) ^ (i >> 5));
            }
            int length = 0;
            unsigned char* png = stbi_write_png_to_mem(pixels.data(), kSide * 4, kSide, kSide, 4, &length);
            std::string const name = "tex" + std::to_string(t) + ".png";
            // The temporary stream closes at the end of this statement, so the file is complete
            // before its buffer is freed.
            std::ofstream(m_folder + "/" + name, std::ios::binary)
                .write(reinterpret_cast<char*>(png), length);
            std::free(png);
            m_names.push_back(name);
        }
        Stage::FileUtils::Instance().SetAssetRoot(m_folder);
    }
    ~Fixtures()
    {
        Stage::TextureCache::Instance().Shutdown();
        std::error_code ignored;
        // The error_code overload reports failure without throwing, since an exception leaving a
        // destructor would end the program.
        std::filesystem::remove_all(m_folder, ignored);
    }
    std::vector<std::string> const& Names() const { return m_names; }

private:
    std::string m_folder;
    std::vector<std::string> m_names;
};

Fixtures& GetFixtures()
{
    static Fixtures fixtures;
    return fixtures;
}

void BM_LoadAsync100(benchmark::State& state)
{
    Stage::TextureCache& cache = Stage::TextureCache::Instance();
    std::vector<std::string> const& names = GetFixtures().Names();
    for (auto _ : state)
    {
        state.PauseTiming();
        cache.RemoveAll();
        state.ResumeTiming();
        int arrived = 0;
        for (std::string const& name : names)
        {
            // The callback holds a reference to this iteration's counter, so the iteration must
            // not end before the last callback has run.
            cache.AddImageAsync(name, [&arrived](Stage::Texture*) { ++arrived; });
        }
        while (arrived < kTextureCount)
        {
            cache.DispatchCompleted();
            std::this_thread::yield();
        }
        benchmark::DoNotOptimize(arrived);
    }
    // Counts textures, not passes: 10 iterations report 1000 items.
    state.SetItemsProcessed(state.iterations() * kTextureCount);
}
BENCHMARK(BM_LoadAsync100)->Unit(benchmark::kMillisecond);

void BM_LoadSync100(benchmark::State& state)
{
    Stage::TextureCache& cache = Stage::TextureCache::Instance();
    std::vector<std::string> const& names = GetFixtures().Names();
    for (auto _ : state)
    {
        state.PauseTiming();
        cache.RemoveAll();
        state.ResumeTiming();
        for (std::string const& name : names)
        {
            benchmark::DoNotOptimize(cache.AddImage(name));
        }
    }
    state.SetItemsProcessed(state.iterations() * kTextureCount);
}
BENCHMARK(BM_LoadSync100)->Unit(benchmark::kMillisecond);
} // namespace
