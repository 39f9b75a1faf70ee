// Fuzzes the options reader: any bytes are read over the defaults; whatever reads must leave the two
// table indexes (ControlStyle, CurrentLanguage) in 0..2 and the music on, and a file written from the
// values read must read back to the same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/core/GameOptions.h"

namespace
{
std::string Written(Gravlin::GravlinGameOptionsData const& data)
{
    auto element = [](char const* tag, int value)
    { return std::string("<") + tag + ">" + std::to_string(value) + "</" + tag + ">"; };
    return "<Options>" + element("InvertedTilt", data.InvertedTilt) + element("SouthPaw", data.SouthPaw) +
           element("ControlStyle", data.ControlStyle) + element("TrainingEnabled", data.TrainingEnabled) +
           element("UseAutoFire", data.UseAutoFire) + element("UseVirtualJoystick", data.UseVirtualJoystick) +
           element("CurrentLanguage", data.CurrentLanguage) + "</Options>";
}

bool Same(Gravlin::GravlinGameOptionsData const& a, Gravlin::GravlinGameOptionsData const& b)
{
    return a.InvertedTilt == b.InvertedTilt && a.SouthPaw == b.SouthPaw && a.ControlStyle == b.ControlStyle &&
           a.TrainingEnabled == b.TrainingEnabled && a.UseAutoFire == b.UseAutoFire &&
           a.UseVirtualJoystick == b.UseVirtualJoystick && a.CurrentLanguage == b.CurrentLanguage &&
           a.m_musicEnabled == b.m_musicEnabled;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    std::string const text(reinterpret_cast<char const*>(data), size);
    Gravlin::GravlinGameOptionsData read;
    read.Reset();
    if (!Gravlin::ReadOptionsText(text, read))
    {
        return 0;
    }
    if (read.ControlStyle < 0 || read.ControlStyle > 2 || read.CurrentLanguage < 0 ||
        read.CurrentLanguage > 2 || !read.m_musicEnabled)
    {
        std::abort();
    }
    Gravlin::GravlinGameOptionsData again;
    again.Reset();
    if (!Gravlin::ReadOptionsText(Written(read), again) || !Same(read, again))
    {
        std::abort();
    }
    return 0;
}
