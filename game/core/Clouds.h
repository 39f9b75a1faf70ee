#pragma once
// The sky and its weather. What exists now: the weather types and a cloud manager that keeps the
// current weather and counts its ticks and resets; no cloud layer is drawn yet. Made by the game
// object's Initialise and deleted by its ReleaseAll. GL thread only.
namespace Gravlin::Clouds
{
struct WeatherTypes
{
    enum Enum
    {
        THUNDER_STORM = 0,
        SMOG,
        DAY,
        SUNSET,
        PURPLE,
        NIGHT,
        SNOW,
        MUSTARD_GAS,
        RURUR,
        NUCLEAR_WASTE,
        WRECKERS_YARD,
        PIRATE_FOG,
        NUM_WEATHER_TYPES,
    };
};
extern char const* const weatherTypeNames[WeatherTypes::NUM_WEATHER_TYPES];

class CloudManager_c
{
public:
    void Tick(float dt)
    {
        (void)dt;
        ++m_ticks;
    }
    void Reset() { ++m_resets; }
    // Nothing when that weather is current already; a type outside the table is ignored.
    void SetWeather(WeatherTypes::Enum weather, float blendSeconds);

    WeatherTypes::Enum GetWeather() const { return m_weather; }
    unsigned long long GetTickCount() const { return m_ticks; }
    unsigned GetResetCount() const { return m_resets; }

private:
    WeatherTypes::Enum m_weather = WeatherTypes::DAY;
    unsigned long long m_ticks = 0;
    unsigned m_resets = 0;
};
} // namespace Gravlin::Clouds
