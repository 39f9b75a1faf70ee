#pragma once
// Test support for the GL backend: a 64 x 64 surfaceless target with a backend on it and a projection of
// one unit per pixel (origin bottom-left), plus textures made from a few coloured pixels. Tests skip when
// this machine has no surfaceless EGL.
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include "platform/stage/Texture.h"
#include "platform/stage/gles2/EglSurfaceless.h"
#include "platform/stage/gles2/Gles2Backend.h"

namespace GlTest
{
constexpr int TargetSide = 64;

struct TextureRelease
{
    void operator()(Stage::Texture* texture) const { texture->Release(); }
};
using TexturePtr = std::unique_ptr<Stage::Texture, TextureRelease>;

// A width x height texture from pixels given row by row, top row first.
inline Stage::ImageRGBA_s MakeImage(int width, int height, std::initializer_list<Stage::Color4B> pixels)
{
    Stage::ImageRGBA_s image;
    image.width = width;
    image.height = height;
    for (Stage::Color4B const& p : pixels)
    {
        image.pixels.push_back(p.r);
        image.pixels.push_back(p.g);
        image.pixels.push_back(p.b);
        image.pixels.push_back(p.a);
    }
    return image;
}

inline TexturePtr MakeTexture(int width, int height, std::initializer_list<Stage::Color4B> pixels)
{
    TexturePtr texture(Stage::Texture::Create(MakeImage(width, height, pixels), "generated"));
    texture->SetFilter(Stage::TextureFilter::Nearest);
    return texture;
}

// An axis-aligned quad over the whole texture, in pixels.
inline Stage::Quad MakeQuad(float left, float bottom, float right, float top, Stage::Color4B colour = {})
{
    Stage::Quad quad;
    quad.topLeft = Stage::Vertex{left, top, 0.0f, colour, 0.0f, 0.0f};
    quad.bottomLeft = Stage::Vertex{left, bottom, 0.0f, colour, 0.0f, 1.0f};
    quad.topRight = Stage::Vertex{right, top, 0.0f, colour, 1.0f, 0.0f};
    quad.bottomRight = Stage::Vertex{right, bottom, 0.0f, colour, 1.0f, 1.0f};
    return quad;
}

inline bool Near(Stage::Color4B a, Stage::Color4B b, int tolerance = 2)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

inline std::string Describe(Stage::Color4B c)
{
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
           std::to_string(c.a) + ")";
}

constexpr Stage::Color4B Red{255, 0, 0, 255};
constexpr Stage::Color4B Green{0, 255, 0, 255};
constexpr Stage::Color4B Blue{0, 0, 255, 255};
constexpr Stage::Color4B White{255, 255, 255, 255};
constexpr Stage::Color4B Black{0, 0, 0, 255};

class GlFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!m_context.Create(TargetSide, TargetSide))
        {
            GTEST_SKIP() << "surfaceless EGL with GL ES 2 is not available on this machine";
        }
        m_backend = std::make_unique<Stage::Gles2Backend>();
        ASSERT_TRUE(m_backend->Initialise());
        m_projection = Stage::Orthographic(0.0f, TargetSide, 0.0f, TargetSide, -1024.0f, 1024.0f);
    }
    void TearDown() override { m_backend.reset(); } // before the context goes

    // Begins a frame cleared to black.
    void Begin()
    {
        m_backend->BeginFrame(Stage::Size{float(TargetSide), float(TargetSide)}, m_projection);
        m_backend->Clear(Stage::Color4F{0.0f, 0.0f, 0.0f, 1.0f});
    }

    // One pixel of the target, x from the left and y from the bottom.
    static Stage::Color4B Pixel(int x, int y)
    {
        GLubyte rgba[4] = {0, 0, 0, 0};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return Stage::Color4B{rgba[0], rgba[1], rgba[2], rgba[3]};
    }

    Stage::EglSurfaceless m_context;
    std::unique_ptr<Stage::Gles2Backend> m_backend;
    Stage::Mat4 m_projection;
};

// Expects pixel (x, y) near the colour, naming the position on failure.
#define EXPECT_PIXEL(x, y, colour)                                                                           \
    do                                                                                                       \
    {                                                                                                        \
        Stage::Color4B const seen_ = Pixel((x), (y));                                                        \
        EXPECT_TRUE(::GlTest::Near(seen_, (colour)))                                                         \
            << "pixel (" << (x) << "," << (y) << ") is " << ::GlTest::Describe(seen_) << ", expected "       \
            << ::GlTest::Describe(colour);                                                                   \
    } while (false)
} // namespace GlTest
