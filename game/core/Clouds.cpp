// Weather names and the current weather.
#include "game/core/Clouds.h"

#include "engine/core/DebugPrintf.h"

namespace Gravlin::Clouds
{
char const* const weatherTypeNames[WeatherTypes::NUM_WEATHER_TYPES] = {
    "Thunder Storm", "Smog",        "Day",   "Sunset",        "Purple",        "Night",
    "Snow",          "Mustard Gas", "Rurur", "Nuclear Waste", "Wreckers Yard", "Pirate Fog",
};

void CloudManager_c::SetWeather(WeatherTypes::Enum weather, float blendSeconds)
{
    (void)blendSeconds;
    if (static_cast<int>(weather) < 0 || weather >= WeatherTypes::NUM_WEATHER_TYPES)
    {
        DebugPrintf("CLOUDS: weather %d is not a weather; ignored\n", static_cast<int>(weather));
        return;
    }
    m_weather = weather;
}
} // namespace Gravlin::Clouds
