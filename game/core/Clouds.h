#pragma once
// The sky behind the play area: a tinted tiling backdrop that drifts with the hero's place on screen,
// two or three tiling cloud layers that scroll with the fall and sideways with the backdrop, and the
// weather's particles (rain with lightning and thunder, snow, fire motes, fog). A change of weather
// cross-fades the old sky into the new one: the queue holds every sky still on screen, oldest first,
// the last one being the current weather. The weather and layer records are constant tables
// (WeatherTables.cpp).
//
// Ownership: the game object owns the manager (made in Initialise, reset by ResetGame, deleted by
// ReleaseAll); the manager owns its queue entries and their layer data, and schedules their sprites
// for deletion when an entry goes; the particle systems belong to their layer's node and are only
// observed (auto-nulling pointers); the rain loop is held by a shared handle. GL thread only.
#include <box2d/box2d.h>

#include <cstdint>
#include <list>
#include <memory>

#include "engine/core/NotadPointer.h"
#include "engine/core/Spring.h"
#include "platform/stage/Types.h"

namespace Engine::AdvancedSprite
{
class AdvancedSprite_c;
}
namespace Engine::Effects
{
class EffectsParticleSystem;
}
namespace Engine::AD
{
class Source_c;
}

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
        NUM_WEATHER_TYPES, // also "no weather yet"
    };
};

struct CloudLayerRecord
{
    char const* m_spriteName;
    float m_fallScrollFactor;
    float m_scale;
    bool m_flipX;
    float m_opacity; // 0..1
    float m_driftFactor;
    int m_depth; // 3 back, 4 front, 5 foremost
    Stage::Color3B m_tint;
};

struct WeatherRecord
{
    char const* m_backdropSpriteName;
    Stage::Color3B m_backdropTint;
    float m_backdropScale;
    float m_offsetAmountX; // pixels the backdrop slides at the screen's edge
    float m_offsetAmountY;
    int m_numLayers;
    CloudLayerRecord const* m_layers; // m_numLayers records
    int m_particleKind;
};

extern char const* const weatherTypeNames[WeatherTypes::NUM_WEATHER_TYPES];
extern WeatherRecord const weatherTypes[WeatherTypes::NUM_WEATHER_TYPES];
// The particle list a kind starts first ("RAIN" for 1 to 3 ...), or null for a kind with none.
char const* ParticleFileForKind(int kind);

struct CloudLayerData
{
    CloudLayerRecord const* m_layer = nullptr;
    Engine::AdvancedSprite::AdvancedSprite_c* m_sprite = nullptr; // owned: scheduled for deletion
    float m_opacityFactor = 1.0f;
    b2Vec2 m_scroll{0.0f, 0.0f};
    Stage::Rect m_rect; // the sprite's own texture rectangle, from which the scrolled one is placed
};

struct WeatherData
{
    WeatherData() = default;
    ~WeatherData();
    WeatherData(WeatherData const&) = delete;
    WeatherData& operator=(WeatherData const&) = delete;

    WeatherRecord const* m_weather = nullptr;
    float m_fadeTime = 0.0f; // 0 while current, else the time it takes to give way to the next
    float m_fadeElapsed = 0.0f;
    Engine::AdvancedSprite::AdvancedSprite_c* m_backdrop = nullptr; // owned: scheduled for deletion
    int m_zOrder = -1;
    Engine::Maths::b2Vec2Spring_c m_offsetSpring{b2Vec2(0.0f, 0.0f), 3.0f};
    std::list<CloudLayerData*> m_layers; // owned
    Stage::Rect m_backdropRect;
};

class CloudManager_c
{
public:
    CloudManager_c() = default;
    ~CloudManager_c();
    CloudManager_c(CloudManager_c const&) = delete;
    CloudManager_c& operator=(CloudManager_c const&) = delete;

    // Switches the sky to type over blendTime seconds; nothing when type is current already. A
    // type outside the table is ignored with one log line. The first sky shows at once; a later
    // change with a blend time of 0 or below (or not a number) replaces the sky at once, the older
    // skies removed as Reset removes them.
    void SetWeather(WeatherTypes::Enum type, float blendTime);
    // Once per unpaused frame; the first call after construction or Reset sets the starting weather.
    void Tick(float dt);
    // Stops both particle systems, removes every sky at once, back to "no weather"; the rain loop
    // is left to the next SetWeather.
    void Reset();
    void SeedClouds(WeatherTypes::Enum type, bool first);
    void StartRainSounds();
    void StopRainSounds();
    void TickRainSounds(float dt);

    WeatherTypes::Enum GetWeather() const { return m_currentWeather; }
    std::list<WeatherData*> const& GetWeatherQueue() const { return m_weatherQueue; }
    Engine::Effects::EffectsParticleSystem* GetWeatherParticles() const { return m_weatherParticles.Get(); }
    Engine::Effects::EffectsParticleSystem* GetExtraParticles() const { return m_extraParticles.Get(); }
    std::shared_ptr<Engine::AD::Source_c> const& GetRainSource() const { return m_rainSource; }
    float GetEffectTimer() const { return m_effectTimer; }
    // Lightning strikes made so far (each also plays the thunder).
    unsigned GetLightningCount() const { return m_lightningCount; }

private:
    void ClearQueue();
    void StopParticles();
    Engine::Effects::EffectsParticleSystem* MakeSystem(char const* file, b2Vec2 const& at, float delay);
    void TickLightning(float dt);
    void TickFog(WeatherData& entry, float dt);
    void ApplyCrossFade();

    bool m_started = false;
    std::list<WeatherData*> m_weatherQueue; // owned, oldest first
    WeatherTypes::Enum m_currentWeather = WeatherTypes::NUM_WEATHER_TYPES;
    b2Vec2 m_heroScreenOffset{0.0f, 0.0f};
    Engine::Templates::NotadPointer<Engine::Effects::EffectsParticleSystem> m_weatherParticles;
    Engine::Templates::NotadPointer<Engine::Effects::EffectsParticleSystem> m_extraParticles;
    float m_effectTimer = 0.0f;
    float m_fogPeriod = 0.0f;
    float m_fogFrom = 0.0f;
    float m_fogTo = 0.0f;
    std::shared_ptr<Engine::AD::Source_c> m_rainSource;
    float m_rainFromVolume = -96.0f;
    float m_rainToVolume = -96.0f;
    float m_rainFadeLeft = 0.0f;
    float m_rainFadeTime = 0.0f;
    unsigned m_lightningCount = 0;
};
} // namespace Gravlin::Clouds
