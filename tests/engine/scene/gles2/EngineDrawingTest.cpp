// The engine's drawing read back from the GL target: a compound sprite of two demo-sheet layers on a
// world-space layer seen through the camera, a particle burst on a screen-space layer, and a line of
// markup text with two colours and a size change. Colours and positions are checked with tolerances.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

#include "engine/scene/effects/EffectsManager.h"
#include "tests/engine/scene/gles2/EngineGlFixture.h"

namespace EngineGlTest
{
namespace
{

using Engine::AdvancedSprite::CompoundSprite;
using Engine::AdvancedSprite::CompoundSpriteLayerDescription;
using Engine::Debug::DebugDraw_c;

constexpr Rgb_s kBackground{0, 0, 0};
constexpr Rgb_s kCoin{0xE0, 0xB0, 0x30}; // the fill of the coin animation's frames
constexpr Rgb_s kFlag{0x30, 0x80, 0xE0}; // the fill of the flag animation's frames

// A box of pixels, x from the left and y from the bottom, edges included.
struct Box_s
{
    int left = INT_MAX;
    int bottom = INT_MAX;
    int right = INT_MIN;
    int top = INT_MIN;
    int count = 0;

    void Add(int x, int y)
    {
        left = std::min(left, x);
        right = std::max(right, x);
        bottom = std::min(bottom, y);
        top = std::max(top, y);
        ++count;
    }
};

using EngineDrawingTest = EngineGlFixture;

TEST_F(EngineDrawingTest, CompoundSpriteLayersLandWhereTheCameraShowsThem)
{
    // The coin layer up and left of the sprite's origin, the flag layer down and right: a view turned
    // over either axis would swap them.
    auto* sprite = new CompoundSprite();
    struct LayerCase_s
    {
        char const* name;
        char const* animation;
        b2Vec2 offset;
    } const layers[] = {
        {"coin", "DEMO_COIN_SPIN_0000", b2Vec2(-40.0f, 30.0f)},
        {"flag", "DEMO_FLAG_WAVE_0000", b2Vec2(40.0f, -30.0f)},
    };
    for (LayerCase_s const& layer : layers)
    {
        CompoundSpriteLayerDescription d;
        d.m_layerName = layer.name;
        d.m_animationName = layer.animation;
        d.m_offset = layer.offset;
        d.m_motionType = Engine::AdvancedSprite::CompoundSpriteLayerMotion::UpdateCallbackTypes::
            AttachToRootWithRelativeOffset;
        d.m_layer = Layer(kWorldLayer);
        ASSERT_NE(sprite->AddLayer(d), nullptr) << layer.name;
    }
    sprite->SetPosition(b2Vec2(kSide / 2.0f, kSide / 2.0f));
    sprite->SetFrameRate(0); // the first frame stays
    Frame();
    Frame();
    Capture();

    int const c = kSide / 2;
    // Frame-local points clear of the label, the number and the bar: 22 points left and right of the
    // frame's centre on its middle row.
    struct PixelCase_s
    {
        int x;
        int y;
        Rgb_s colour;
    } const cases[] = {
        {c - 40 - 22, c + 30, kCoin},       {c - 40 + 22, c + 30, kCoin},       {c + 40 - 22, c - 30, kFlag},
        {c + 40 + 22, c - 30, kFlag},       {c + 40, c + 30, kBackground},      {c - 40, c - 30, kBackground},
        {c - 40, c + 30 + 40, kBackground}, {c + 40, c - 30 - 40, kBackground}, {5, 5, kBackground},
    };
    for (PixelCase_s const& pc : cases)
    {
        Rgb_s const seen = Pixel(pc.x, pc.y);
        EXPECT_TRUE(Near(seen, pc.colour, 12)) << "pixel (" << pc.x << "," << pc.y << ") is "
                                               << Describe(seen) << ", expected " << Describe(pc.colour);
    }
    // The coin frame's fill spans its 64 points, less the border, to within a couple of pixels.
    Box_s coin;
    for (int x = c - 40 - 40; x <= c - 40 + 40; ++x)
    {
        if (Near(Pixel(x, c + 30), kCoin, 12))
        {
            coin.Add(x, c + 30);
        }
    }
    EXPECT_NEAR(coin.left, c - 40 - 30, 3);
    EXPECT_NEAR(coin.right, c - 40 + 29, 3);
    delete sprite;
}

TEST_F(EngineDrawingTest, ParticleBurstDrawsAroundItsEmitterOnly)
{
    srand48(7);
    Engine::Effects::EffectsManager manager;
    auto* burst = new Engine::Effects::EffectsParticleSystem(Layer(kScreenLayer), 0,
                                                             Engine::AdvancedSprite::kUseLayerVertexZ);
    ASSERT_TRUE(burst->LoadFromPlist("Gravlin/Particles/DemoBurst.plist"));
    b2Vec2 const emitter(kSide / 2.0f, kSide / 2.0f);
    burst->SetPosition(emitter);
    manager.AddEffect(burst);
    for (int i = 0; i < 12; ++i)
    {
        Frame([&manager]() { manager.Tick(1.0f / 60.0f, false); });
    }
    Capture();

    // After 0.2 s the fastest particles (220 points a second) are about 45 points out; with their
    // size that keeps every drawn pixel within 90 points of the emitter.
    int near = 0;
    int far = 0;
    for (int y = 0; y < kSide; ++y)
    {
        for (int x = 0; x < kSide; ++x)
        {
            if (Near(Pixel(x, y), kBackground, 8))
            {
                continue;
            }
            float const dx = static_cast<float>(x) - emitter.x;
            float const dy = static_cast<float>(y) - emitter.y;
            (dx * dx + dy * dy <= 90.0f * 90.0f ? near : far) += 1;
        }
    }
    EXPECT_GT(near, 200) << "the burst drew too little around its emitter";
    EXPECT_EQ(far, 0) << "the burst drew far from its emitter";
}

TEST_F(EngineDrawingTest, MarkupTextDrawsRedThenGreenInsideItsBox)
{
    DebugDraw_c::TextStyle style;
    style.m_shadow = false;
    style.m_alignment = 3; // left edge, middle row
    b2Vec2 const at(20.0f, 128.0f);
    for (int i = 0; i < 2; ++i)
    {
        DebugDraw_c::DrawText(at, style, "#FF0000Red ^1.5^#00FF00Green");
        Frame();
        DebugDraw_c::ProcessStrings(1.0f / 60.0f);
    }
    Capture();

    Box_s red;
    Box_s green;
    Box_s other;
    for (int y = 0; y < kSide; ++y)
    {
        for (int x = 0; x < kSide; ++x)
        {
            Rgb_s const p = Pixel(x, y);
            if (p.r > 120 && p.g < 60 && p.b < 60)
            {
                red.Add(x, y);
            }
            else if (p.g > 120 && p.r < 60 && p.b < 60)
            {
                green.Add(x, y);
            }
            else if (!Near(p, kBackground, 24) && !(p.g < 40 && p.b < 40) && !(p.r < 40 && p.b < 40))
            {
                other.Add(x, y); // neither background nor a red or green glyph's edge on it
            }
        }
    }
    ASSERT_GT(red.count, 40) << "no red glyphs";
    ASSERT_GT(green.count, 40) << "no green glyphs";
    EXPECT_LT(red.right, green.left) << "red is not before green";
    // "Red " at 24 points and "Green" at 36: inside a box from the position to about 3 x 24 + 5 x 36
    // points right and one 36-point line high about the middle row.
    for (Box_s const* box : {&red, &green})
    {
        EXPECT_GE(box->left, static_cast<int>(at.x) - 2);
        EXPECT_LE(box->right, static_cast<int>(at.x) + 3 * 24 + 5 * 36);
        EXPECT_GE(box->bottom, static_cast<int>(at.y) - 36);
        EXPECT_LE(box->top, static_cast<int>(at.y) + 36);
    }
    EXPECT_LE(red.left, static_cast<int>(at.x) + 6) << "the text does not start at its position";
    // The size token makes the green glyphs taller than the red ones.
    EXPECT_GT(green.top - green.bottom, (red.top - red.bottom) * 5 / 4);
    EXPECT_EQ(other.count, 0) << "pixels neither red, green nor background, first at x " << other.left;
}

} // namespace
} // namespace EngineGlTest
