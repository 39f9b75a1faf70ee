#pragma once
// The drawing layers a game declares at boot, back to front, for the test game of the hosts and the
// layer tests until the game object declares its own.
#include <cstddef>

#include "engine/scene/LayerManager.h"

namespace Headless
{
struct LayerRow_s
{
    char const* m_name;
    bool m_worldSpace;
    bool m_colour; // a colour layer, not visible
};

inline constexpr LayerRow_s kGameLayers[] = {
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

// Declares every layer of kGameLayers, in order.
inline void AddGameLayers(Engine::LayerManager& manager)
{
    for (LayerRow_s const& row : kGameLayers)
    {
        Engine::LayerDesc desc(row.m_name);
        desc.m_cameraMode = row.m_worldSpace ? Engine::LayerDesc::CameraMode::WorldSpace
                                             : Engine::LayerDesc::CameraMode::ScreenSpace;
        if (row.m_colour)
        {
            desc.m_kind = Engine::LayerDesc::Kind::Colour;
            desc.m_visible = false;
        }
        manager.AddLayer(desc);
    }
}
} // namespace Headless
