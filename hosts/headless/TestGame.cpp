// The headless host's game object: drawing layers at boot, no assets, the logo loading screen, and
// per-frame hooks that only count; its audio is the game's boot audio: the logo jingle armed and the
// sound bank made at boot (sealing the wave cache), the music ticked in the tune hook and the loading
// render, and the loading gate waiting for the jingle.
#include "hosts/headless/TestGame.h"

#include "engine/scene/camera/Camera.h"
#include "engine/scene/drawing/LayerManager.h"
#include "game/audio/AudioTune.h"
#include "game/audio/SoundList.h"
#include "hosts/headless/GameLayers.h"

namespace Headless
{
void TestGame_c::BootInitialise()
{
    Gravlin::AD::AudioTune_c::Instance().StartQuogMaroskTune();
    Gravlin::AD::SoundList_c::Instance();
    Engine::LayerManager& layers = Engine::LayerManager::Instance();
    if (!layers.GetLayers().empty())
    {
        return; // declared once per process
    }
    AddGameLayers(layers);
}

void TestGame_c::InitialiseBehindLoadingScreenThread(
    std::vector<std::string>&, std::vector<std::string>&, std::vector<std::string>&,
    std::vector<std::string>&, std::vector<std::string>&,
    std::vector<Engine::Debug::DebugDraw_c::FontDescription const*>&)
{
}

void TestGame_c::LoadingScreenInit()
{
    m_loadingScreen.Init();
}

void TestGame_c::LoadingScreenRender(float dt, float progress)
{
    m_loadingScreen.Tick(dt, progress);
    Gravlin::AD::AudioTune_c::Instance().Tick(dt);
}

void TestGame_c::LoadingScreenRelease()
{
    m_loadingScreen.Release();
}

bool TestGame_c::LoadingScreenHasFinished()
{
    return m_loadingScreen.HasFinished() && Gravlin::AD::AudioTune_c::Instance().IsQuogMaroskTuneFinished();
}

std::string TestGame_c::GetFullAudioPath(std::string const& name) const
{
    return m_name + "/AudioWavs/" + name + ".wav";
}

void TestGame_c::TickTune(float dt)
{
    Gravlin::AD::AudioTune_c::Instance().Tick(dt);
}

void TestGame_c::Tick(float)
{
    ++m_ticks;
}

void TestGame_c::ReleaseAll() {}

std::shared_ptr<Engine::Camera::Camera_c> TestGame_c::CreateGameCamera()
{
    return std::make_shared<Engine::Camera::Camera_c>();
}
} // namespace Headless
