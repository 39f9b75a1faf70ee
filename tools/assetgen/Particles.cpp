/*
 * Turns KEY=VALUE words into a checked list of particle settings and writes that list as an XML
 * property list. One table, kKeys, drives the work: it says which keys exist, how a value is
 * parsed, what range it may have and in which order settings are written. BuildParticleList runs a
 * preset's words and then the caller's words through the same Apply, so both obey the same checks
 * and the caller's values win. It then sorts the result, and ParticlePropertyList writes the list
 * in the order it finds it.
 */
#include "tools/assetgen/Particles.h"

#include "tools/assetgen/Manifest.h"
#include "tools/assetgen/PlistWriter.h"

#include <algorithm>

namespace AssetGen
{
namespace
{
// One row of the key table. A row's position in kKeys matters as well as its fields, because
// KeyOrder turns it into the sort rank.
struct KeyInfo_s
{
    std::string_view key;
    ParticleValueType::Enum type;
    // Both bounds are inclusive and apply to Integer and Real values; Apply does not compare
    // colours with them.
    double low;
    double high;
};

constexpr double kBig = 1.0e6;

// The stage particle system's keys, in its order, with the values accepted here.
constexpr KeyInfo_s kKeys[] = {
    {"totalParticles", ParticleValueType::Integer, 1, 100000},
    {"emitterMode", ParticleValueType::Integer, 0, 1},
    {"duration", ParticleValueType::Real, -1, kBig},
    {"emissionRate", ParticleValueType::Real, 0, kBig},
    {"life", ParticleValueType::Real, 0, kBig},
    {"lifeVariance", ParticleValueType::Real, 0, kBig},
    {"angle", ParticleValueType::Real, -kBig, kBig},
    {"angleVariance", ParticleValueType::Real, 0, kBig},
    {"speed", ParticleValueType::Real, -kBig, kBig},
    {"speedVariance", ParticleValueType::Real, 0, kBig},
    {"positionVarianceX", ParticleValueType::Real, 0, kBig},
    {"positionVarianceY", ParticleValueType::Real, 0, kBig},
    {"gravityX", ParticleValueType::Real, -kBig, kBig},
    {"gravityY", ParticleValueType::Real, -kBig, kBig},
    {"radialAcceleration", ParticleValueType::Real, -kBig, kBig},
    {"radialAccelerationVariance", ParticleValueType::Real, 0, kBig},
    {"tangentialAcceleration", ParticleValueType::Real, -kBig, kBig},
    {"tangentialAccelerationVariance", ParticleValueType::Real, 0, kBig},
    {"startRadius", ParticleValueType::Real, 0, kBig},
    {"startRadiusVariance", ParticleValueType::Real, 0, kBig},
    {"endRadius", ParticleValueType::Real, -1, kBig},
    {"endRadiusVariance", ParticleValueType::Real, 0, kBig},
    {"rotationPerSecond", ParticleValueType::Real, -kBig, kBig},
    {"rotationPerSecondVariance", ParticleValueType::Real, 0, kBig},
    {"startSize", ParticleValueType::Real, 0, kBig},
    {"startSizeVariance", ParticleValueType::Real, 0, kBig},
    {"endSize", ParticleValueType::Real, -1, kBig},
    {"endSizeVariance", ParticleValueType::Real, 0, kBig},
    {"startSpin", ParticleValueType::Real, -kBig, kBig},
    {"startSpinVariance", ParticleValueType::Real, 0, kBig},
    {"endSpin", ParticleValueType::Real, -kBig, kBig},
    {"endSpinVariance", ParticleValueType::Real, 0, kBig},
    {"startColour", ParticleValueType::Colour, 0, 1},
    {"startColourVariance", ParticleValueType::Colour, 0, 1},
    {"endColour", ParticleValueType::Colour, 0, 1},
    {"endColourVariance", ParticleValueType::Colour, 0, 1},
    {"blendSource", ParticleValueType::Integer, 0, 65535},
    {"blendDestination", ParticleValueType::Integer, 0, 65535},
    {"positionType", ParticleValueType::Integer, 0, 1},
};

// The values text uses the same syntax a caller writes, so a preset is parsed and range-checked on
// each use. A key that kKeys lacks would make BuildParticleList fail for that preset.
struct Preset_s
{
    std::string_view name;
    std::string_view values;
};

constexpr Preset_s kPresets[] = {
    // One short puff outwards in every direction, falling and fading.
    {"burst", "totalParticles=80 duration=0.1 emissionRate=800 life=0.9 lifeVariance=0.3 angle=90 "
              "angleVariance=180 speed=160 speedVariance=60 gravityY=-240 startSize=24 startSizeVariance=8 "
              "endSize=6 endSpin=360 startColour=#FFFFFFFF endColour=#FFFFFF00 blendSource=770 "
              "blendDestination=771"},
    // An endless jet upwards that falls back.
    {"fountain", "totalParticles=120 duration=-1 life=1.6 lifeVariance=0.2 angle=90 angleVariance=15 "
                 "speed=220 speedVariance=40 positionVarianceX=6 gravityY=-300 startSize=16 endSize=8 "
                 "startColour=#FFFFFFFF endColour=#FFFFFF00 blendSource=770 blendDestination=771"},
    // An endless ring turning outwards (radius mode).
    {"swirl", "totalParticles=60 emitterMode=1 duration=-1 life=2 angleVariance=360 startRadius=0 "
              "endRadius=120 rotationPerSecond=180 startSize=20 endSize=4 startColour=#FFFFFFFF "
              "endColour=#FFFFFF00 blendSource=770 blendDestination=771"},
};

// Linear search by exact, case-sensitive match. The result points into kKeys itself, which
// KeyOrder relies on, and is null for an unknown key.
KeyInfo_s const* FindKey(std::string_view key)
{
    for (KeyInfo_s const& info : kKeys)
    {
        if (info.key == key)
        {
            return &info;
        }
    }
    return nullptr;
}

// Gets the rank by pointer subtraction, so totalParticles gives 0, emitterMode 1 and duration 2.
// The key must be in the table, because a null from FindKey is not handled; Apply ensures this by
// copying each setting's key from a table row.
size_t KeyOrder(std::string const& key)
{
    return static_cast<size_t>(FindKey(key) - kKeys);
}

// Parses the words from left to right and merges them into list. The field argument only names the
// source in error messages. On failure the settings from words before the bad one stay in list, so
// its content is of use only after true.
bool Apply(std::string_view values, std::string_view field, ParticleList_s& list, std::string& error)
{
    for (std::string const& word : SplitOn(values, ' '))
    {
        // Without '=' the position is npos and substr yields the whole word, so the lookup is
        // still valid; the npos test below then refuses even a bare known key such as "life".
        size_t const equals = word.find('=');
        KeyInfo_s const* info = FindKey(std::string_view(word).substr(0, equals));
        if (equals == std::string::npos || info == nullptr)
        {
            error = "'" + std::string(field) +
                    "' holds KEY=VALUE words with the particle system's keys, not \"" + word + "\"";
            return false;
        }
        std::string_view const text = std::string_view(word).substr(equals + 1);
        ParticleSetting_s setting;
        setting.key = std::string(info->key);
        setting.type = info->type;
        bool good = false;
        if (info->type == ParticleValueType::Colour)
        {
            Colour_s colour;
            // Starts opaque, so a parse that leaves alpha alone gives 1.0 in rgba[3].
            int alpha = 255;
            good = ParseColour(text, colour, &alpha);
            // Bytes become reals from 0 to 1: #FFFFFF00 gives 1, 1, 1, 0. After a failed parse
            // these numbers mean nothing, but good is then false and the setting is dropped below.
            setting.rgba[0] = colour.r / 255.0;
            setting.rgba[1] = colour.g / 255.0;
            setting.rgba[2] = colour.b / 255.0;
            setting.rgba[3] = alpha / 255.0;
        }
        else if (info->type == ParticleValueType::Integer)
        {
            int value = 0;
            good = ParseWholeNumber(text, value);
            setting.number = value;
        }
        else
        {
            good = ParseDecimal(text, setting.number);
        }
        if (!good || (info->type != ParticleValueType::Colour &&
                      (setting.number < info->low || setting.number > info->high)))
        {
            std::string const form =
                info->type == ParticleValueType::Colour ? "#RRGGBB or #RRGGBBAA"
                : info->type == ParticleValueType::Integer
                    ? "a whole number " + FormatReal(info->low) + ".." + FormatReal(info->high)
                    : "a number " + FormatReal(info->low) + ".." + FormatReal(info->high);
            error = "'" + std::string(field) + "': " + setting.key + " must be " + form + ", not \"" +
                    std::string(text) + "\"";
            return false;
        }
        auto const same = std::find_if(list.settings.begin(), list.settings.end(),
                                       [&](ParticleSetting_s const& s) { return s.key == setting.key; });
        // Replacing in place keeps one entry per key, so the written dictionary has no duplicate
        // settings. With preset burst and the word life=2, the stored 0.9 becomes 2.
        if (same != list.settings.end())
        {
            *same = setting;
        }
        else
        {
            list.settings.push_back(setting);
        }
    }
    return true;
}
} // namespace

std::string ParticlePresetNames()
{
    std::string names;
    for (Preset_s const& preset : kPresets)
    {
        names += (names.empty() ? "" : ", ") + std::string(preset.name);
    }
    return names;
}

bool BuildParticleList(std::string_view preset, std::string_view values, ParticleList_s& list,
                       std::string& error)
{
    // Only the settings are reset; textureFileName keeps whatever the caller put there.
    list.settings.clear();
    if (!preset.empty())
    {
        auto const found = std::find_if(std::begin(kPresets), std::end(kPresets),
                                        [&](Preset_s const& p) { return p.name == preset; });
        if (found == std::end(kPresets))
        {
            error =
                "'preset' must be one of " + ParticlePresetNames() + ", not \"" + std::string(preset) + "\"";
            return false;
        }
        if (!Apply(found->values, "preset", list, error))
        {
            return false;
        }
    }
    if (!Apply(values, "values", list, error))
    {
        return false;
    }
    if (std::none_of(list.settings.begin(), list.settings.end(),
                     [](ParticleSetting_s const& s) { return s.key == "totalParticles"; }))
    {
        error = "the list needs totalParticles (from 'preset' or 'values')";
        return false;
    }
    // Keys are unique by now, so the output does not depend on the order of the words: "life=2
    // totalParticles=5" is written with totalParticles first.
    std::sort(list.settings.begin(), list.settings.end(),
              [](ParticleSetting_s const& a, ParticleSetting_s const& b)
              { return KeyOrder(a.key) < KeyOrder(b.key); });
    return true;
}

// Writes the settings as they stand, without sorting or checking, so the list should come from
// BuildParticleList. The texture name follows as the last key, even when it is empty.
std::string ParticlePropertyList(ParticleList_s const& list)
{
    PlistWriter_c out;
    out.BeginDictionary();
    for (ParticleSetting_s const& setting : list.settings)
    {
        out.Key(setting.key);
        switch (setting.type)
        {
        case ParticleValueType::Integer:
            out.Integer(static_cast<long long>(setting.number));
            break;
        case ParticleValueType::Real:
            out.Real(setting.number);
            break;
        case ParticleValueType::Colour:
        {
            static char const* const channels[] = {"red", "green", "blue", "alpha"};
            out.BeginDictionary();
            for (int c = 0; c < 4; ++c)
            {
                out.Key(channels[c]);
                out.Real(setting.rgba[c]);
            }
            out.EndDictionary();
            break;
        }
        }
    }
    out.Key("textureFileName");
    out.String(list.textureFileName);
    out.EndDictionary();
    return out.Finish();
}
} // namespace AssetGen
