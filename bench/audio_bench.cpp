// The audio core on the loopback device: the audio tick with 32 voices playing (half positioned,
// four of them following entities, an offset on bus 10 every frame), one second of frames rendered
// through the device, and an immediate sound-entry play of a 0.5 s 22050 Hz file. A play of a decoded
// file against one whose decoded buffer was dropped first (the read and decode every play once paid),
// with the heap allocations per play.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/Core.h"
#include "engine/audio/MasterMixer.h"
#include "engine/audio/SoundEntry.h"
#include "engine/audio/Sounds.h"
#include "engine/audio/WaveBuffers.h"
#include "engine/scene/entities/Entity.h"
#include "platform/stage/FileUtils.h"
#include "tools/assetgen/Wave.h"
#include "bench/support/CountingAllocator.h"

namespace
{
using Engine::AD::BUS;
using Engine::AD::Sounds_c;
using Engine::AD::SourceHandle;

// Game time per frame. The benches step the core by this and not by the wall clock, so 60 ticks
// make one second of game time however fast they run.
constexpr float kFrame = 1.0f / 60.0f;

// The set-up that the benches here share: a folder of generated tones as the asset root, and the
// audio core running on a loopback device. The constructor starts the core and the destructor
// shuts it down, so the object has to outlive every voice and handle taken from it.
struct Audio_s
{
    Audio_s()
    {
        char pattern[] = "/tmp/gravlin-audio-bench-XXXXXX";
        char* made = mkdtemp(pattern);
        folder = made != nullptr ? made : "/tmp";
        // Both tones are on disk before the asset root points at their folder and the core starts,
        // so the names "loop" and "half" have files behind them by the first play.
        Write("loop", 2.0, 440.0);
        Write("half", 0.5, 880.0);
        Stage::FileUtils::Instance().SetAssetRoot(folder);
        // The device is a member, so it is fully built when the constructor body hands out its
        // address. It is installed before Init, so the core comes up with it in place.
        Engine::AD::AudioDevice_c::Install(&device);
        Engine::AD::Core_c::Init();
    }
    ~Audio_s()
    {
        // Taken down in the reverse order: the core stops while its device is still installed, and
        // the installed pointer is cleared before the member it points at is destroyed.
        Engine::AD::Core_c::Shutdown();
        Engine::AD::AudioDevice_c::Install(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    // Generates the tone in memory, packs it as a mono 16-bit wave and writes it under the folder.
    // The tone's own rate is passed on with its samples, so the header and the data agree.
    void Write(char const* name, double seconds, double frequency)
    {
        AssetGen::Tone_s tone;
        tone.seconds = seconds;
        tone.frequency = frequency;
        tone.leveldB = -30.0;
        std::string const bytes = AssetGen::MonoPcm16Wav(AssetGen::ToneSamples(tone), tone.rate);
        std::ofstream(folder + "/" + name + ".wav", std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    std::string folder;
    Engine::AD::AudioDevice_c device{Engine::AD::AudioDevice_c::KIND::LOOPBACK};
};

// Built on the first call and kept until the process exits. Each bench reaches this before it
// plays anything, so one can be run alone or in any order.
Audio_s& Audio()
{
    static Audio_s s_audio;
    return s_audio;
}

// 32 looping voices: 16 listener-relative on buses 11 to 15, 12 positioned, 4 on moving entities.
struct Scene_s
{
    Scene_s()
    {
        Audio();
        for (int i = 0; i < 4; ++i)
        {
            entities.push_back(std::make_unique<Engine::Entity::Entity_c>("e", "E"));
            entities.back()->SnapPosition(b2Vec2(100.0f * static_cast<float>(i), 0.0f));
        }
        Sounds_c& sounds = Sounds_c::Instance();
        for (int i = 0; i < 32; ++i)
        {
            // Deals the voices over five buses in turn: i = 0 goes to bus 11, i = 4 to bus 15 and
            // i = 5 back to bus 11.
            BUS::Enum const bus = static_cast<BUS::Enum>(11 + i % 5);
            if (i < 16)
            {
                held.push_back(sounds.PlayLoopingSound(bus, "loop", 0.0f, 1.0f));
            }
            else if (i < 28)
            {
                // These stand in a row, from x = 3200 for i = 16 to x = 5400 for i = 27.
                held.push_back(sounds.PlayLoopingSound3D(bus, "loop", 0.0f, 1.0f,
                                                         b2Vec2(200.0f * static_cast<float>(i), 0.0f)));
            }
            else
            {
                held.push_back(sounds.PlayLoopingSoundOnEntity(bus, "loop", 0.0f, 1.0f,
                                                               *entities[static_cast<std::size_t>(i - 28)]));
            }
        }
    }
    ~Scene_s()
    {
        // The stops and the tick after them run while the handles and the followed entities still
        // exist, since members are destroyed only after this body. The next scene then does not
        // start among these loops.
        for (SourceHandle const& s : held)
        {
            s->StopSoundInstant();
        }
        Engine::AD::Core_c::Tick(kFrame);
    }
    void Frame(int n)
    {
        Engine::AD::MasterMixer_c::Instance().GetBus(10)->AddFrameOffsetdB(-3.0f);
        for (auto& e : entities)
        {
            // The entities move before the tick, so it has new positions to follow. The vertical
            // step cycles through 0.5, 1.0 and 0 for n = 1, 2 and 3.
            e->SetPosition(e->GetPosition() + b2Vec2(1.0f, 0.5f * static_cast<float>(n % 3)));
        }
        Engine::AD::Core_c::Tick(kFrame);
    }

    std::vector<std::unique_ptr<Engine::Entity::Entity_c>> entities;
    std::vector<SourceHandle> held;
};

void BM_AudioTick32Voices(benchmark::State& state)
{
    Scene_s scene;
    int n = 0;
    for (auto _ : state)
    {
        scene.Frame(++n);
        // Rendering moves the loopback on by a frame but stays out of the figure, which covers the
        // entity moves, the bus offset and the tick.
        state.PauseTiming();
        Audio().device.RenderFrame(nullptr);
        state.ResumeTiming();
    }
    // Subtracts the voices not in use from 32, so two free voices give 30. A result under 32 means
    // the ticks timed had fewer voices to work on.
    state.counters["voices_in_use"] =
        static_cast<double>(32 -
                            []
                            {
                                int free = 0;
                                for (auto const& v : Sounds_c::Instance().GetVoices())
                                {
                                    free += v.m_inUse ? 0 : 1;
                                }
                                return free;
                            }());
}
BENCHMARK(BM_AudioTick32Voices)->Unit(benchmark::kMicrosecond);

void BM_OneSecondThroughTheLoopback(benchmark::State& state)
{
    Scene_s scene;
    int n = 0;
    for (auto _ : state)
    {
        // Rendering is timed here along with the ticks; 60 frames of 1/60 s make one iteration a
        // full second.
        for (int f = 0; f < 60; ++f)
        {
            scene.Frame(++n);
            Audio().device.RenderFrame(nullptr);
        }
    }
}
BENCHMARK(BM_OneSecondThroughTheLoopback)->Unit(benchmark::kMillisecond);

void BM_ImmediateEntryPlay(benchmark::State& state)
{
    Audio();
    static char const* names[] = {"half"};
    Engine::AD::SoundEntry_c<static_cast<BUS::Enum>(15), false, true, Engine::AD::VARIATION::VARIED,
                             Engine::AD::PLAYBACK::ONCE>
        entry(names, 1, -6.0f);
    SourceHandle slot;
    for (auto _ : state)
    {
        entry.Play(-96.0f, slot);
        // The stop, the release and the tick are untimed. They leave the slot empty for the next
        // play and keep earlier plays from piling up.
        state.PauseTiming();
        slot->StopSoundInstant();
        slot.reset();
        Engine::AD::Core_c::Tick(kFrame);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImmediateEntryPlay)->Unit(benchmark::kMicrosecond);

// One play of "half" on bus 15; with decoded false its buffer is dropped before each play, so the play
// reads and decodes the file. Only the play is timed and counted; the stop and the tick are not.
void PlayHalf(benchmark::State& state, bool decoded)
{
    Audio();
    Sounds_c& sounds = Sounds_c::Instance();
    // This play comes before the loop, so the file has been read and decoded once already and the
    // decoded case does not pay for it in its figures.
    sounds.PlaySound(static_cast<BUS::Enum>(15), "half", -96.0f, 1.0f)->StopSoundInstant();
    Engine::AD::Core_c::Tick(kFrame);
    std::string const path = Engine::AD::Source_c::WavePath("half");
    std::uint64_t allocations = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        if (!decoded)
        {
            // The previous play has been stopped, released and ticked by now, so its source no
            // longer holds on to the buffer being dropped.
            Engine::AD::WaveBuffers_c::Instance().Forget(path);
        }
        std::uint64_t const before = BenchSupport::AllocationCount();
        state.ResumeTiming();
        SourceHandle source = sounds.PlaySound(static_cast<BUS::Enum>(15), "half", -96.0f, 1.0f);
        state.PauseTiming();
        // Read before the stop and the tick, so what they allocate is not charged to the play.
        allocations += BenchSupport::AllocationCount() - before;
        benchmark::DoNotOptimize(source->GetALBuffer());
        source->StopSoundInstant();
        source.reset();
        Engine::AD::Core_c::Tick(kFrame);
        state.ResumeTiming();
    }
    // The average over the plays: 300 allocations in 100 plays give 3. The lower bound of 1 keeps
    // the division defined if no iteration ran.
    state.counters["allocs_per_play"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
}

void BM_PlayDecodedSound(benchmark::State& state)
{
    PlayHalf(state, true);
}
BENCHMARK(BM_PlayDecodedSound)->Unit(benchmark::kMicrosecond);

void BM_PlayUndecodedSound(benchmark::State& state)
{
    PlayHalf(state, false);
}
BENCHMARK(BM_PlayUndecodedSound)->Unit(benchmark::kMicrosecond);
} // namespace
