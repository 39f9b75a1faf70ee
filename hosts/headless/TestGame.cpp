// The headless host's game object: drawing layers at boot, no assets, the logo loading screen, and
// per-frame hooks that only count. The layer list is the one a game declares, in draw order.
#include "hosts/headless/TestGame.h"

#include "engine/scene/Camera.h"
#include "engine/scene/LayerManager.h"

namespace Headless
{
namespace
{
struct LayerSpec_s
{
    char const* name;
    bool worldSpace;
    bool colourLayer; // a colour layer, not visible
};

// Back to front.
constexpr LayerSpec_s kLayers[] = {
    {"BackgroundCloudLayer", false, false},
    {"BackgroundLayer", true, false},
    {"BackgroundLayerSS", false, false},
    {"BillboardBarrageBalloon", true, false},
    {"BillboardBarrageBalloonSS", false, false},
    {"BillboardBarrageBalloon2", true, false},
    {"InFrontOfBackgroundCloudLayer", false, false},
    {"CoinLayerSS", false, false},
    {"RururZeppelinLayer", true, false},
    {"RururAttackedBloodLayerSS", false, false},
    {"RururZeppelinHatchLayer", true, false},
    {"BetweenRururZeppAndPropellorsCloudLayer", false, false},
    {"JustBehindPlayLayer", true, false},
    {"JustBehindPlayLayerSS", false, false},
    {"FrontendZeppelinEngineLayer", true, false},
    {"FrontendZeppelinEffectsLayerSS", false, false},
    {"PlayLayer", true, false},
    {"PlayLayerSS", false, false},
    {"PlayLayer2", true, false},
    {"PlayLayer2SS", false, false},
    {"InFrontOfPlayLayer", true, false},
    {"InFrontOfPlayLayerSS", false, false},
    {"InFrontOfEverythingCloudLayer", false, false},
    {"BehindUIFade", false, true},
    {"UI", false, false},
    {"Menu", false, false},
    {"InFrontOfMenu", false, false},
    {"DebugGraphics", true, false},
    {"DebugGraphicsSS", false, false},
    {"Fade", false, true},
};
} // namespace

void TestGame_c::BootInitialise()
{
    Engine::LayerManager& layers = Engine::LayerManager::Instance();
    if (!layers.GetLayers().empty())
    {
        return; // declared once per process
    }
    for (LayerSpec_s const& spec : kLayers)
    {
        Engine::LayerDesc desc(spec.name);
        if (spec.worldSpace)
        {
            desc.m_cameraMode = Engine::LayerDesc::CameraMode::WorldSpace;
        }
        if (spec.colourLayer)
        {
            desc.m_kind = Engine::LayerDesc::Kind::Colour;
            desc.m_visible = false;
        }
        layers.AddLayer(desc);
    }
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
}

void TestGame_c::LoadingScreenRelease()
{
    m_loadingScreen.Release();
}

bool TestGame_c::LoadingScreenHasFinished()
{
    return m_loadingScreen.HasFinished();
}

std::string TestGame_c::GetFullAudioPath(std::string const& name) const
{
    return m_name + "/AudioWavs/" + name + ".wav";
}

void TestGame_c::TickTune(float) {}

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
