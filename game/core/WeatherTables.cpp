// The weather and cloud-layer tables: one row per record. The cloud manager builds its skies from
// them and the tests check them against the generated pack; nothing else of the sky is data.
#include "game/core/Clouds.h"

namespace Gravlin::Clouds
{
char const* const weatherTypeNames[WeatherTypes::NUM_WEATHER_TYPES] = {
    "Thunder Storm", "Smog",        "Day",   "Sunset",        "Purple",        "Night",
    "Snow",          "Mustard Gas", "Rurur", "Nuclear Waste", "Wreckers Yard", "Pirate Fog",
};

namespace
{
constexpr char const* kCloud = "Gravlin/Tiling/CLOUD_MAIN_00";
constexpr char const* kBackdrop = "Gravlin/Tiling/BACKDROP_00";

// sprite, fall scroll, scale, flip x, opacity, drift, depth, tint
constexpr CloudLayerRecord kLayers[] = {
    {kCloud, 0.12f, 3.3f, false, 0.6f, 1.8f, 4, {110, 100, 150}},  // Thunder Storm 1
    {kCloud, 0.06f, 3.0f, true, 0.7f, 1.0f, 3, {150, 120, 180}},   // Thunder Storm 2
    {kCloud, 0.12f, 3.2f, false, 0.4f, 1.2f, 4, {200, 255, 140}},  // Smog 1
    {kCloud, 0.08f, 3.0f, true, 0.65f, 1.0f, 3, {180, 250, 140}},  // Smog 2
    {kCloud, 0.12f, 3.2f, false, 0.5f, 1.8f, 4, {180, 255, 255}},  // Day 1
    {kCloud, 0.06f, 3.0f, true, 0.7f, 1.0f, 3, {255, 220, 190}},   // Day 2
    {kCloud, 0.12f, 3.2f, false, 0.5f, 1.8f, 4, {190, 200, 200}},  // Sunset 1
    {kCloud, 0.06f, 3.0f, true, 0.7f, 1.0f, 3, {140, 120, 120}},   // Sunset 2
    {kCloud, 0.10f, 3.0f, false, 0.55f, 1.0f, 4, {220, 140, 255}}, // Purple 1
    {kCloud, 0.08f, 3.2f, true, 0.8f, 1.0f, 3, {220, 140, 255}},   // Purple 2
    {kCloud, 0.12f, 3.2f, false, 0.5f, 1.8f, 4, {150, 170, 255}},  // Night 1
    {kCloud, 0.06f, 3.0f, true, 0.7f, 1.0f, 3, {170, 80, 200}},    // Night 2
    {kCloud, 0.10f, 4.0f, false, 0.5f, 1.0f, 4, {210, 255, 255}},  // Snow 1
    {kCloud, 0.08f, 3.7f, true, 0.8f, 1.0f, 3, {255, 255, 255}},   // Snow 2
    {kCloud, 0.12f, 3.4f, false, 0.5f, 1.8f, 4, {120, 220, 250}},  // Mustard Gas 1
    {kCloud, 0.06f, 3.0f, true, 0.8f, 1.0f, 3, {150, 170, 40}},    // Mustard Gas 2
    {kCloud, 0.10f, 4.0f, false, 0.6f, 1.0f, 4, {255, 180, 0}},    // Rurur 1
    {kCloud, 0.08f, 3.0f, true, 0.75f, 1.0f, 3, {255, 30, 10}},    // Rurur 2
    {kCloud, 0.15f, 3.2f, false, 0.46f, 0.8f, 4, {125, 186, 112}}, // Nuclear Waste 1
    {kCloud, 0.06f, 3.0f, true, 0.8f, 0.4f, 3, {92, 10, 0}},       // Nuclear Waste 2
    {kCloud, 0.15f, 3.0f, false, 0.48f, 1.0f, 4, {120, 215, 220}}, // Wreckers Yard 1
    {kCloud, 0.08f, 3.2f, true, 0.68f, 0.6f, 3, {0, 115, 200}},    // Wreckers Yard 2
    {kCloud, 0.10f, 4.0f, false, 0.5f, 1.0f, 4, {210, 255, 255}},  // Pirate Fog 1
    {kCloud, 0.08f, 3.7f, true, 0.8f, 1.0f, 3, {255, 255, 255}},   // Pirate Fog 2
    {kCloud, 0.12f, 3.5f, false, 1.0f, 1.2f, 5, {255, 255, 255}},  // Pirate Fog 3
};
} // namespace

// backdrop, tint, scale, offset x, offset y, layer count, first layer, particle kind
WeatherRecord const weatherTypes[WeatherTypes::NUM_WEATHER_TYPES] = {
    {kBackdrop, {135, 80, 70}, 3.0f, 60.0f, 20.0f, 2, &kLayers[0], 2},    // Thunder Storm
    {kBackdrop, {255, 240, 160}, 3.0f, 60.0f, 20.0f, 2, &kLayers[2], 0},  // Smog
    {kBackdrop, {125, 226, 255}, 3.0f, 60.0f, 20.0f, 2, &kLayers[4], 9},  // Day
    {kBackdrop, {255, 80, 0}, 3.0f, 60.0f, 20.0f, 2, &kLayers[6], 10},    // Sunset
    {kBackdrop, {170, 0, 130}, 3.0f, 50.0f, 20.0f, 2, &kLayers[8], 2},    // Purple
    {kBackdrop, {25, 25, 130}, 3.0f, 60.0f, 20.0f, 2, &kLayers[10], 11},  // Night
    {kBackdrop, {230, 240, 255}, 3.0f, 50.0f, 20.0f, 2, &kLayers[12], 4}, // Snow
    {kBackdrop, {50, 150, 70}, 3.0f, 60.0f, 20.0f, 2, &kLayers[14], 0},   // Mustard Gas
    {kBackdrop, {255, 70, 0}, 3.0f, 60.0f, 20.0f, 2, &kLayers[16], 5},    // Rurur
    {kBackdrop, {255, 160, 0}, 3.0f, 60.0f, 20.0f, 2, &kLayers[18], 0},   // Nuclear Waste
    {kBackdrop, {255, 190, 0}, 3.0f, 60.0f, 0.0f, 2, &kLayers[20], 0},    // Wreckers Yard
    {kBackdrop, {230, 240, 255}, 3.0f, 0.0f, 20.0f, 3, &kLayers[22], 8},  // Pirate Fog
};

// Particle kind -> system files (first, second), and whether it rains or lightens.
char const* ParticleFileForKind(int kind)
{
    switch (kind)
    {
    case 1:
    case 2:
    case 3:
        return "Gravlin/Particles/RAIN.plist";
    case 4:
        return "Gravlin/Particles/SNOW.plist";
    case 5:
        return "Gravlin/Particles/FIRE_MOTES.plist";
    case 6:
        return "Gravlin/Particles/MUSTARD_GASSY.plist";
    case 7:
        return "Gravlin/Particles/FOGGY_GAS.plist";
    default:
        return nullptr;
    }
}
} // namespace Gravlin::Clouds
