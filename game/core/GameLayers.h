#pragma once
// The game's thirty drawing layers, back to front, as the game object declares them at boot: eleven
// follow the game camera, two are opaque black fade layers that start hidden. Header-only (it needs
// only the engine's layer manager), so the hosts' test game and the layer tests declare the same.
#include <cstddef>

#include "engine/scene/drawing/LayerManager.h"

namespace Gravlin
{
struct LayerRow_s
{
    char const* m_name;
    bool m_worldSpace; // follows the game camera
    bool m_colour;     // an opaque black colour layer, hidden at the start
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
            desc.m_colour = Stage::Color3B{0, 0, 0};
            desc.m_visible = false;
        }
        manager.AddLayer(desc);
    }
}
} // namespace Gravlin
