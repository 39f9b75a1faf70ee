// The GL backend on a real (software) GL: where textured quads land, clipping, blending, batching into
// one draw call, re-uploads, vertex lists, depth and recovery from a lost context.
#include <vector>

#include "tests/platform/stage/gles2/GlFixture.h"

namespace GlTest
{
namespace
{
using Stage::BlendFunc;
using Stage::Quad;

constexpr BlendFunc Normal{Stage::Blend::SrcAlpha, Stage::Blend::OneMinusSrcAlpha};
constexpr BlendFunc Additive{Stage::Blend::One, Stage::Blend::One};
} // namespace

// A 2x2 texture (red, green over blue, white) on a quad from (16,16) to (48,48): each texel covers one
// quarter, the image's top row at the top of the screen.
TEST_F(GlFixture, TexturedQuadLandsWithTheTextureColours)
{
    TexturePtr texture = MakeTexture(2, 2, {Red, Green, Blue, White});
    Begin();
    Quad const quad = MakeQuad(16, 16, 48, 48);
    m_backend->DrawQuads(texture.get(), Stage::Mat4{}, {&quad, 1}, Normal);
    m_backend->EndFrame();

    struct Case
    {
        int x, y;
        Stage::Color4B colour;
    } const cases[] = {
        {20, 44, Red},   {44, 44, Green}, {20, 20, Blue},  {44, 20, White}, // the four texels
        {16, 16, Blue},  {47, 47, Green},                                   // the quad's corner pixels
        {15, 30, Black}, {48, 30, Black}, {30, 15, Black}, {30, 48, Black}, // just outside
    };
    for (Case const& c : cases)
    {
        EXPECT_PIXEL(c.x, c.y, c.colour);
    }
    EXPECT_EQ(m_backend->DrawCallCount(), 1u);
}

TEST_F(GlFixture, ModelViewMovesTheQuad)
{
    TexturePtr texture = MakeTexture(1, 1, {Green});
    Begin();
    Quad const quad = MakeQuad(0, 0, 8, 8);
    m_backend->DrawQuads(texture.get(), Stage::Translation(40, 20, 0), {&quad, 1}, Normal);
    m_backend->EndFrame();
    EXPECT_PIXEL(44, 24, Green);
    EXPECT_PIXEL(4, 4, Black);
}

TEST_F(GlFixture, ClipRectangleCutsTheQuadAndZeroSizeSwitchesItOff)
{
    TexturePtr texture = MakeTexture(1, 1, {White});
    Quad const quad = MakeQuad(16, 16, 48, 48);
    Begin();
    m_backend->SetClipRect(Stage::Rect{{16, 16}, {16, 32}}); // the left half of the quad
    m_backend->DrawQuads(texture.get(), Stage::Mat4{}, {&quad, 1}, Normal);
    m_backend->EndFrame();
    EXPECT_PIXEL(20, 30, White);
    EXPECT_PIXEL(31, 47, White);
    EXPECT_PIXEL(32, 30, Black);
    EXPECT_PIXEL(44, 30, Black);

    Begin(); // a frame starts unclipped, and Clear clears everything
    m_backend->SetClipRect(Stage::Rect{{16, 16}, {16, 32}});
    m_backend->SetClipRect(Stage::Rect{});
    m_backend->DrawQuads(texture.get(), Stage::Mat4{}, {&quad, 1}, Normal);
    m_backend->EndFrame();
    EXPECT_PIXEL(44, 30, White);
}

// At surface scale 0.5 the 64 x 64 window is drawn into the target's lower-left 32 x 32 pixels: the
// same picture in a quarter of the pixels, the clip box scaled with it. Scales outside (0, 1] change
// nothing.
TEST_F(GlFixture, ASurfaceScaleDrawsTheSamePictureInFewerPixels)
{
    for (float const refused : {0.0f, -0.5f, 1.5f})
    {
        EXPECT_FALSE(m_backend->SetSurfaceScale(refused)) << refused;
    }
    ASSERT_TRUE(m_backend->SetSurfaceScale(0.5f));
    TexturePtr texture = MakeTexture(1, 1, {White});
    Quad const quad = MakeQuad(16, 16, 48, 48);
    Begin();
    m_backend->SetClipRect(Stage::Rect{{16, 16}, {16, 32}}); // the left half of the quad
    m_backend->DrawQuads(texture.get(), Stage::Mat4{}, {&quad, 1}, Normal);
    m_backend->EndFrame();
    EXPECT_PIXEL(8, 8, White);   // the quad's bottom-left corner, at half the window position
    EXPECT_PIXEL(15, 23, White); // the clip box's top-right pixel inside the quad
    EXPECT_PIXEL(16, 15, Black); // right of the scaled clip box
    EXPECT_PIXEL(7, 15, Black);  // left of the quad
    EXPECT_PIXEL(12, 24, Black); // above the quad
    EXPECT_PIXEL(40, 40, Black); // nothing outside the scaled viewport

    ASSERT_TRUE(m_backend->SetSurfaceScale(1.0f)); // back to one pixel per window pixel
    Begin();
    m_backend->DrawQuads(texture.get(), Stage::Mat4{}, {&quad, 1}, Normal);
    m_backend->EndFrame();
    EXPECT_PIXEL(40, 40, White);
}

TEST_F(GlFixture, BlendFunctionsCombineAsGlDefinesThem)
{
    struct Case
    {
        char const* name;
        Stage::Color4B below;
        BlendFunc belowBlend;
        Stage::Color4B above;
        BlendFunc aboveBlend;
        Stage::Color4B expected;
    } const cases[] = {
        {"additive: two half reds give full red",
         {128, 0, 0, 255},
         Additive,
         {128, 0, 0, 255},
         Additive,
         {255, 0, 0, 255}},
        {"additive with source alpha",
         {0, 0, 100, 255},
         Normal,
         {255, 0, 0, 128},
         BlendFunc{Stage::Blend::SrcAlpha, Stage::Blend::One},
         {128, 0, 100, 255}},
        {"normal alpha mixes", {255, 0, 0, 255}, Normal, {0, 0, 255, 128}, Normal, {127, 0, 128, 191}},
        {"opaque normal covers", {255, 0, 0, 255}, Normal, {0, 255, 0, 255}, Normal, {0, 255, 0, 255}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Begin();
        m_backend->DrawColourQuad(Stage::Mat4{}, Stage::Rect{{8, 8}, {48, 48}}, 0.0f, c.below, c.belowBlend);
        m_backend->DrawColourQuad(Stage::Mat4{}, Stage::Rect{{8, 8}, {48, 48}}, 0.0f, c.above, c.aboveBlend);
        m_backend->EndFrame();
        // Alpha is blended with the same factors; only the colour channels are the point here.
        Stage::Color4B seen = Pixel(32, 32);
        seen.a = c.expected.a;
        EXPECT_TRUE(Near(seen, c.expected))
            << "seen " << Describe(seen) << ", expected " << Describe(c.expected);
        EXPECT_PIXEL(4, 4, Black);
    }
}

TEST_F(GlFixture, HundredQuadsAreOneDrawCallAndIdenticalStateIsNotSentAgain)
{
    TexturePtr texture = MakeTexture(1, 1, {White});
    std::vector<Quad> quads;
    for (int row = 0; row < 10; ++row)
    {
        for (int column = 0; column < 10; ++column)
        {
            float const x = 2.0f + column * 6.0f;
            float const y = 2.0f + row * 6.0f;
            quads.push_back(
                MakeQuad(x, y, x + 4, y + 4, Stage::Color4B{255, std::uint8_t(row * 25), 0, 255}));
        }
    }
    Begin();
    m_backend->DrawQuads(texture.get(), Stage::Mat4{}, quads, Normal);
    EXPECT_EQ(m_backend->DrawCallCount(), 1u);
    std::uint64_t const stateCalls = m_backend->StateCallsSent();
    m_backend->DrawQuads(texture.get(), Stage::Mat4{}, quads, Normal);
    EXPECT_EQ(m_backend->StateCallsSent(), stateCalls) << "same program, texture and blend sent again";
    m_backend->EndFrame();
    EXPECT_EQ(m_backend->DrawCallCount(), 2u);

    for (int row = 0; row < 10; ++row)
    {
        EXPECT_PIXEL(4 + 9 * 6, 4 + row * 6, (Stage::Color4B{255, std::uint8_t(row * 25), 0, 255}));
        EXPECT_PIXEL(1 + 9 * 6, 4 + row * 6, Black); // the gap between columns
    }
    Begin();
    m_backend->EndFrame();
    EXPECT_EQ(m_backend->DrawCallCount(), 0u);
}

// More quads than 16-bit indices reach go out as several draws; the quads past the first draw land too.
TEST_F(GlFixture, QuadsBeyondOneDrawAreSplit)
{
    TexturePtr texture = MakeTexture(1, 1, {White});
    std::vector<Quad> quads(Stage::Gles2Backend::MaxQuadsPerDraw, MakeQuad(0, 0, 4, 4, Red));
    quads.push_back(MakeQuad(60, 60, 64, 64, Green));
    Begin();
    m_backend->DrawQuads(texture.get(), Stage::Mat4{}, quads, Normal);
    m_backend->EndFrame();
    EXPECT_EQ(m_backend->DrawCallCount(), 2u);
    EXPECT_PIXEL(2, 2, Red);
    EXPECT_PIXEL(62, 62, Green);
}

TEST_F(GlFixture, TextureUploadsOnceAndAgainAfterItsGenerationChanges)
{
    TexturePtr texture = MakeTexture(1, 1, {Red});
    Quad const quad = MakeQuad(0, 0, 64, 64);
    auto drawFrame = [&]
    {
        Begin();
        m_backend->DrawQuads(texture.get(), Stage::Mat4{}, {&quad, 1}, Normal);
        m_backend->EndFrame();
    };
    drawFrame();
    drawFrame();
    EXPECT_EQ(m_backend->TextureUploads(), 1u);
    EXPECT_PIXEL(32, 32, Red);

    texture->ReplaceImage(MakeImage(1, 1, {Blue}));
    drawFrame();
    EXPECT_EQ(m_backend->TextureUploads(), 2u);
    EXPECT_PIXEL(32, 32, Blue);

    texture->Invalidate();
    drawFrame();
    EXPECT_EQ(m_backend->TextureUploads(), 3u);
    EXPECT_EQ(m_backend->ResidentTextures(), 1u);
    m_backend->ReleaseTexture(texture->GetId());
    EXPECT_EQ(m_backend->ResidentTextures(), 0u);
}

TEST_F(GlFixture, TextureSamplingFollowsFilterAndWrap)
{
    // Two texels, black and white, sampled with coordinates 0..2 across the quad: repeat shows the pair
    // twice, clamp shows white over the right half.
    TexturePtr texture = MakeTexture(2, 1, {Black, White});
    texture->SetWrap(Stage::TextureWrap::Repeat, Stage::TextureWrap::Repeat);
    Quad quad = MakeQuad(0, 0, 64, 64);
    quad.topRight.u = quad.bottomRight.u = 2.0f;
    Begin();
    m_backend->DrawQuads(texture.get(), Stage::Mat4{}, {&quad, 1}, Normal);
    m_backend->EndFrame();
    EXPECT_PIXEL(8, 32, Black);
    EXPECT_PIXEL(24, 32, White);
    EXPECT_PIXEL(40, 32, Black);
    EXPECT_PIXEL(56, 32, White);

    texture->SetWrap(Stage::TextureWrap::Clamp, Stage::TextureWrap::Clamp);
    texture->SetFilter(Stage::TextureFilter::Linear);
    Begin();
    m_backend->DrawQuads(texture.get(), Stage::Mat4{}, {&quad, 1}, Normal);
    m_backend->EndFrame();
    EXPECT_PIXEL(40, 32, White);
    EXPECT_PIXEL(56, 32, White);
    Stage::Color4B const between = Pixel(16, 32); // u = 0.5: halfway between the texel centres
    EXPECT_GT(between.r, 100);
    EXPECT_LT(between.r, 155);
}

TEST_F(GlFixture, VertexListsDrawWhereAsked)
{
    struct Case
    {
        char const* name;
        Stage::Primitive::Enum primitive;
        std::vector<Stage::Vec2> points;
        std::vector<Stage::Vec2> lit;
        std::vector<Stage::Vec2> dark;
    } const cases[] = {
        {"horizontal line",
         Stage::Primitive::Lines,
         {{0, 10.5f}, {64, 10.5f}},
         {{3, 10}, {60, 10}},
         {{30, 12}, {30, 8}}},
        {"vertical line",
         Stage::Primitive::Lines,
         {{20.5f, 0}, {20.5f, 64}},
         {{20, 5}, {20, 50}},
         {{22, 30}}},
        {"triangle fan square",
         Stage::Primitive::TriangleFan,
         {{40, 40}, {60, 40}, {60, 60}, {40, 60}},
         {{41, 41}, {58, 58}, {50, 50}},
         {{38, 50}, {50, 62}, {30, 30}}},
        {"line loop outline",
         Stage::Primitive::LineLoop,
         {{10.5f, 30.5f}, {30.5f, 30.5f}, {30.5f, 50.5f}, {10.5f, 50.5f}},
         {{20, 30}, {30, 40}, {20, 50}, {10, 40}},
         {{20, 40}}},
        {"triangle", Stage::Primitive::Triangles, {{0, 0}, {32, 0}, {0, 32}}, {{4, 4}, {20, 4}}, {{30, 30}}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<Stage::Vertex> vertices;
        for (Stage::Vec2 const& p : c.points)
        {
            vertices.push_back(Stage::Vertex{p.x, p.y, 0.0f, Green, 0.0f, 0.0f});
        }
        Begin();
        m_backend->DrawVertices(c.primitive, nullptr, Stage::Mat4{}, vertices, Normal);
        m_backend->EndFrame();
        EXPECT_EQ(m_backend->DrawCallCount(), 1u);
        for (Stage::Vec2 const& p : c.lit)
        {
            EXPECT_PIXEL(int(p.x), int(p.y), Green);
        }
        for (Stage::Vec2 const& p : c.dark)
        {
            EXPECT_PIXEL(int(p.x), int(p.y), Black);
        }
    }
}

TEST_F(GlFixture, DepthTestKeepsTheNearerQuadOnlyWhenOn)
{
    for (bool depthOn : {true, false})
    {
        SCOPED_TRACE(depthOn ? "depth test on" : "depth test off");
        m_backend->SetDepthTest(depthOn);
        Begin();
        m_backend->DrawColourQuad(Stage::Mat4{}, Stage::Rect{{8, 8}, {48, 48}}, 10.0f, Red, Normal);
        m_backend->DrawColourQuad(Stage::Mat4{}, Stage::Rect{{8, 8}, {48, 48}}, -10.0f, Green, Normal);
        m_backend->EndFrame();
        EXPECT_PIXEL(32, 32, depthOn ? Red : Green);
    }
}

// A frame cleared with the depth test off and switching it on later still starts from a cleared depth
// buffer, over the whole target even when a clip rectangle is in force at that moment.
TEST_F(GlFixture, DepthSwitchedOnMidFrameStartsFromAClearedDepthBuffer)
{
    m_backend->SetDepthTest(true);
    Begin();
    m_backend->DrawColourQuad(Stage::Mat4{}, Stage::Rect{{0, 0}, {64, 64}}, 100.0f, Red, Normal); // near
    m_backend->EndFrame();
    m_backend->SetDepthTest(false);

    Begin();
    m_backend->SetClipRect(Stage::Rect{{0, 0}, {8, 8}});
    m_backend->SetDepthTest(true);
    m_backend->SetClipRect(Stage::Rect{});
    m_backend->DrawColourQuad(Stage::Mat4{}, Stage::Rect{{0, 0}, {64, 64}}, -100.0f, Green, Normal); // far
    m_backend->EndFrame();
    m_backend->SetDepthTest(false);
    EXPECT_PIXEL(4, 4, Green);
    EXPECT_PIXEL(40, 40, Green);
}

// The context goes and a new one comes: the hooks drop the dead GL names and drawing works again.
TEST_F(GlFixture, DrawsAgainAfterTheContextIsRecreated)
{
    TexturePtr texture = MakeTexture(1, 1, {Green});
    Quad const quad = MakeQuad(0, 0, 64, 64);
    Begin();
    m_backend->DrawQuads(texture.get(), Stage::Mat4{}, {&quad, 1}, Normal);
    m_backend->EndFrame();

    m_context.Destroy();
    ASSERT_TRUE(m_context.Create(TargetSide, TargetSide));
    texture->Invalidate();
    m_backend->ReloadDefaultShaders();
    m_backend->ReinitialisePrimitives();
    m_backend->InvalidateStateCache();
    m_backend->RestoreDefaults();
    EXPECT_EQ(m_backend->ResidentTextures(), 0u);

    Begin();
    m_backend->DrawQuads(texture.get(), Stage::Mat4{}, {&quad, 1}, Normal);
    m_backend->DrawColourQuad(Stage::Mat4{}, Stage::Rect{{0, 0}, {8, 8}}, 0.0f, Blue, Normal);
    m_backend->EndFrame();
    EXPECT_PIXEL(32, 32, Green);
    EXPECT_PIXEL(4, 4, Blue);
    EXPECT_EQ(m_backend->DrawCallCount(), 2u);
}
// Opaque white quads draw with the texture-only program: the same picture as the tinted program, translucent
// texels and blending included. Unknown quads are looked at: white ones take the short way, coloured ones
// keep their colour.
TEST_F(GlFixture, UntintedQuadsDrawTheSamePictureAsTintedOnes)
{
    TexturePtr texture =
        MakeTexture(2, 2, {Red, Stage::Color4B{0, 255, 0, 128}, Stage::Color4B{0, 0, 255, 64}, White});
    texture->SetFilter(Stage::TextureFilter::Linear);
    Quad const quad = MakeQuad(3, 5, 61, 59);
    auto picture = [&](Stage::QuadTint::Enum tint)
    {
        m_backend->BeginFrame(Stage::Size{float(TargetSide), float(TargetSide)}, m_projection);
        m_backend->Clear(Stage::Color4F{0.2f, 0.4f, 0.6f, 1.0f});
        m_backend->DrawQuads(texture.get(), Stage::Mat4{}, {&quad, 1}, Normal, tint);
        m_backend->EndFrame();
        std::vector<GLubyte> pixels(TargetSide * TargetSide * 4);
        glReadPixels(0, 0, TargetSide, TargetSide, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    };
    std::vector<GLubyte> const tinted = picture(Stage::QuadTint::Tinted);
    EXPECT_EQ(m_backend->UntintedDraws(), 0u);
    EXPECT_EQ(picture(Stage::QuadTint::Untinted), tinted);
    EXPECT_EQ(m_backend->UntintedDraws(), 1u);
    EXPECT_EQ(picture(Stage::QuadTint::Unknown), tinted);
    EXPECT_EQ(m_backend->UntintedDraws(), 2u);

    Quad const red = MakeQuad(0, 0, 64, 64, Stage::Color4B{255, 0, 0, 255});
    TexturePtr white = MakeTexture(1, 1, {White});
    Begin();
    m_backend->DrawQuads(white.get(), Stage::Mat4{}, {&red, 1}, Normal);
    m_backend->EndFrame();
    EXPECT_EQ(m_backend->UntintedDraws(), 2u);
    EXPECT_PIXEL(32, 32, Red);
}

// An opaque texture drawn untinted with a blend that keeps only the source is drawn without blending:
// the same picture as the blended draw. Translucent texels, tinted quads and other blends keep
// blending, and a draw after an unblended one blends again.
TEST_F(GlFixture, OpaqueUntintedQuadsDrawWithoutBlendingAndShowTheSamePicture)
{
    TexturePtr opaque = MakeTexture(2, 2, {Red, Green, Blue, White});
    TexturePtr translucent = MakeTexture(2, 2, {Red, Stage::Color4B{0, 255, 0, 128}, Blue, White});
    opaque->SetFilter(Stage::TextureFilter::Linear);
    Quad const quad = MakeQuad(3, 5, 61, 59);
    Stage::BlendFunc const premultiplied{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    Stage::BlendFunc const additive{GL_ONE, GL_ONE};
    auto picture = [&](Stage::Texture const* texture, Stage::BlendFunc blend, Stage::QuadTint::Enum tint)
    {
        m_backend->BeginFrame(Stage::Size{float(TargetSide), float(TargetSide)}, m_projection);
        m_backend->Clear(Stage::Color4F{0.2f, 0.4f, 0.6f, 1.0f});
        m_backend->DrawQuads(texture, Stage::Mat4{}, {&quad, 1}, blend, tint);
        m_backend->EndFrame();
        std::vector<GLubyte> pixels(TargetSide * TargetSide * 4);
        glReadPixels(0, 0, TargetSide, TargetSide, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    };
    struct Case
    {
        char const* what;
        Stage::Texture const* texture;
        Stage::BlendFunc blend;
        bool unblended;
    } const cases[] = {
        {"opaque, normal blend", opaque.get(), Normal, true},
        {"opaque, premultiplied blend", opaque.get(), premultiplied, true},
        {"opaque, additive blend", opaque.get(), additive, false},
        {"translucent texel", translucent.get(), Normal, false},
    };
    for (Case const& c : cases)
    {
        std::vector<GLubyte> const blended = picture(c.texture, c.blend, Stage::QuadTint::Tinted);
        std::uint64_t const before = m_backend->UnblendedDraws();
        EXPECT_EQ(picture(c.texture, c.blend, Stage::QuadTint::Untinted), blended) << c.what;
        EXPECT_EQ(m_backend->UnblendedDraws() - before, c.unblended ? 1u : 0u) << c.what;
    }

    // Blending is back on for the next draw: a half-transparent quad over the opaque one mixes.
    Quad const whole = MakeQuad(0, 0, 64, 64);
    TexturePtr black = MakeTexture(1, 1, {Stage::Color4B{0, 0, 0, 255}});
    Begin();
    m_backend->DrawQuads(black.get(), Stage::Mat4{}, {&whole, 1}, Normal, Stage::QuadTint::Untinted);
    m_backend->DrawColourQuad(Stage::Mat4{}, Stage::Rect{{0, 0}, {64, 64}}, 0.0f,
                              Stage::Color4B{255, 255, 255, 128}, Normal);
    m_backend->EndFrame();
    GLubyte mixed[4] = {};
    glReadPixels(32, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, mixed);
    EXPECT_NEAR(mixed[0], 128, 2);
}

// A stock program replaced in the shader cache is the one the next draw uses (the backend keeps the
// stock programs' handles only while the cache is unchanged).
TEST_F(GlFixture, AReplacedStockProgramIsUsedFromTheNextDraw)
{
    TexturePtr texture = MakeTexture(1, 1, {White});
    Quad const quad = MakeQuad(0, 0, 64, 64);
    Begin();
    m_backend->DrawQuads(texture.get(), Stage::Mat4{}, {&quad, 1}, Normal);
    m_backend->EndFrame();
    EXPECT_PIXEL(32, 32, White);

    auto program = std::make_unique<Stage::ShaderProgram>();
    ASSERT_TRUE(program->Build("#version 100\nattribute vec4 a_position;\nuniform mat4 u_MVPMatrix;\n"
                               "void main() { gl_Position = u_MVPMatrix * a_position; }\n",
                               "#version 100\nprecision mediump float;\n"
                               "void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n",
                               Stage::ShaderCache::PositionTexture));
    m_backend->Shaders().Add(Stage::ShaderCache::PositionTexture, std::move(program));
    Begin();
    m_backend->DrawQuads(texture.get(), Stage::Mat4{}, {&quad, 1}, Normal);
    m_backend->EndFrame();
    EXPECT_PIXEL(32, 32, Green);
}
} // namespace GlTest
