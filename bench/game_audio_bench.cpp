// The game's audio on the loopback device with the bank's files of the generated pack: one run frame
// of the game's controllers (the music ticked twice, ducking, nuclear blast, speech, and the gameplay
// step's dive, wind and delayed plays over the whole bank) with the ten music layers, three gusts and
// three dive loops held, the audio core's tick untimed; the delayed-play pass with nothing pending;
// and the music's pre-start, which reads its ten files again.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/Core.h"
#include "engine/audio/SoundBase.h"
#include "game/audio/AudioControllers.h"
#include "game/audio/AudioDive.h"
#include "game/audio/AudioTune.h"
#include "game/audio/SoundList.h"
#include "game/audio/Speak.h"
#include "game/core/GravlinGame.h"
#include "game/entities/player/EntityGravlin.h"
#include "platform/stage/FileUtils.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/View.h"
#include "platform/stage/null/NullBackend.h"

namespace
{
constexpr float kFrame = 1.0f / 60.0f;

struct GameAudio_s
{
    GameAudio_s()
    {
        Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
        if (!runner.HasView())
        {
            runner.SetBackend(std::make_unique<Stage::NullBackend>());
        }
        Stage::View::Instance().SetFrameSize(Stage::Size{720.0f, 1280.0f});
        runner.SetView(&Stage::View::Instance());
        Stage::FileUtils::Instance().SetAssetRoot(GRAVLIN_BENCH_PACK_DIR);
        Engine::AD::AudioDevice_c::Install(&device);
        Engine::AD::Core_c::Init();
        game = std::make_unique<Gravlin::GravlinGame_c>();
        game->SetGravlin(&hero);
        game->m_tickSpeedFactor = 1.0f;
        game->m_tickFallSpeed = 2500.0f; // f = 0.6
        Gravlin::AD::SoundList_c::Instance();
        Gravlin::AD::AudioTune_c& tune = Gravlin::AD::AudioTune_c::Instance();
        tune.PreStartTune();
        tune.StartTune();
        Gravlin::AD::AudioDive_c::Instance().StartLoops();
        Gravlin::AD::AudioWind_c::Instance().StartLoops();
        game->m_gameplayManager.Initialise();
    }
    ~GameAudio_s()
    {
        game->SetGravlin(nullptr);
        game.reset();
        Engine::AD::Core_c::Shutdown();
        Engine::AD::AudioDevice_c::Install(nullptr);
    }
    // The game object's audio of one run frame and the gameplay step's.
    void RunFrame()
    {
        Gravlin::AD::AudioTune_c::Instance().Tick(kFrame); // the music hook
        Gravlin::AD::AudioTune_c::Instance().Tick(kFrame); // the game object's Tick
        Gravlin::AD::AudioDucking_c::Instance().Tick(kFrame);
        Gravlin::AD::AudioNuclearBomb_c::Instance().Tick(kFrame);
        Gravlin::AD::Speak_c::Instance().Tick(kFrame);
        game->m_gameplayManager.Tick(kFrame);
    }

    Engine::AD::AudioDevice_c device{Engine::AD::AudioDevice_c::KIND::LOOPBACK};
    Gravlin::Entity::EntityGravlin_c hero{b2Vec2(0.0f, 0.0f)};
    std::unique_ptr<Gravlin::GravlinGame_c> game;
};

GameAudio_s& Audio()
{
    static GameAudio_s s_audio;
    return s_audio;
}

void BM_GameAudioRunFrame(benchmark::State& state)
{
    GameAudio_s& audio = Audio();
    for (int i = 0; i < 30; ++i)
    {
        audio.RunFrame();
        Engine::AD::Core_c::Tick(kFrame);
    }
    for (auto _ : state)
    {
        audio.RunFrame();
        state.PauseTiming();
        Engine::AD::Core_c::Tick(kFrame);
        state.ResumeTiming();
    }
    state.counters["layers"] = 10 + 3 + 3;
    state.counters["entries"] = Gravlin::AD::SoundList_c::kEntryCount;
}
BENCHMARK(BM_GameAudioRunFrame)->Unit(benchmark::kMicrosecond);

void BM_ProcessDeferredSoundsIdle(benchmark::State& state)
{
    Audio();
    for (auto _ : state)
    {
        Engine::AD::SoundBase_c::ProcessDeferredSounds(kFrame);
    }
}
BENCHMARK(BM_ProcessDeferredSoundsIdle)->Unit(benchmark::kMicrosecond);

void BM_PreStartTune(benchmark::State& state)
{
    Audio();
    for (auto _ : state)
    {
        Gravlin::AD::AudioTune_c::Instance().PreStartTune();
        state.PauseTiming();
        Engine::AD::Core_c::Tick(kFrame);
        state.ResumeTiming();
    }
    Gravlin::AD::AudioTune_c::Instance().StartTune();
}
BENCHMARK(BM_PreStartTune)->Unit(benchmark::kMicrosecond);
} // namespace
