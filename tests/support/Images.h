#pragma once
// Image files made in memory for tests and benchmarks: a PNG of one colour (libstb's encoder).
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/stage/Types.h"

extern "C" unsigned char* stbi_write_png_to_mem(unsigned char const* pixels, int strideBytes, int x, int y,
                                                int n, int* length);

namespace TestSupport
{
// The bytes of a width x height RGBA PNG whose every pixel is colour.
inline std::string SolidPng(int width, int height, Stage::Color4B colour)
{
    std::vector<unsigned char> pixels;
    pixels.reserve(static_cast<std::size_t>(width * height * 4));
    for (int i = 0; i < width * height; ++i)
    {
        pixels.insert(pixels.end(), {colour.r, colour.g, colour.b, colour.a});
    }
    int length = 0;
    unsigned char* png = stbi_write_png_to_mem(pixels.data(), width * 4, width, height, 4, &length);
    if (png == nullptr)
    {
        return std::string();
    }
    std::string bytes(reinterpret_cast<char*>(png), static_cast<std::size_t>(length));
    std::free(png);
    return bytes;
}
} // namespace TestSupport
