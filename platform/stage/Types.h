#pragma once
// Plain value types of the stage: points and sizes in pixels, colours as bytes or floats.
#include <cstdint>

namespace Stage
{
struct Vec2
{
    float x = 0.0f;
    float y = 0.0f;
};

struct Size
{
    float width = 0.0f;
    float height = 0.0f;
};

struct Rect
{
    Vec2 origin;
    Size size;
};

struct Color3B
{
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
};

struct Color4B
{
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;
};

struct Color4F
{
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
};

// Blend factors are the GL enumeration values (GL_ONE, GL_SRC_ALPHA, ...), so a blend function
// reads the same in every backend.
struct BlendFunc
{
    std::uint32_t src = 0x0302; // GL_SRC_ALPHA
    std::uint32_t dst = 0x0303; // GL_ONE_MINUS_SRC_ALPHA
};

inline bool operator==(BlendFunc a, BlendFunc b)
{
    return a.src == b.src && a.dst == b.dst;
}

namespace Blend
{
constexpr std::uint32_t Zero = 0;
constexpr std::uint32_t One = 1;
constexpr std::uint32_t SrcAlpha = 0x0302;
constexpr std::uint32_t OneMinusSrcAlpha = 0x0303;
} // namespace Blend
} // namespace Stage
