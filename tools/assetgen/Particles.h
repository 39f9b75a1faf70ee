#pragma once
// Particle-system property lists: a small named preset and/or "key=value" settings in the stage
// particle system's dictionary keys, written as one dictionary with the sprite name that draws them.
#include <string>
#include <string_view>
#include <vector>

namespace AssetGen
{
struct ParticleValueType
{
    enum Enum
    {
        Integer,
        Real,
        Colour, // "#RRGGBB" or "#RRGGBBAA", written as red, green, blue, alpha reals 0..1
    };
};

struct ParticleSetting_s
{
    std::string key;
    ParticleValueType::Enum type = ParticleValueType::Real;
    double number = 0.0; // Integer and Real
    double rgba[4] = {}; // Colour
};

struct ParticleList_s
{
    std::vector<ParticleSetting_s> settings; // in the stage's key order
    std::string textureFileName;
};

// "burst, fountain, swirl": the presets, for messages.
std::string ParticlePresetNames();
// Starts from the preset (empty name: none), then applies the "key=value ..." words. The result
// must hold totalParticles.
bool BuildParticleList(std::string_view preset, std::string_view values, ParticleList_s& list,
                       std::string& error);

std::string ParticlePropertyList(ParticleList_s const& list);
} // namespace AssetGen
