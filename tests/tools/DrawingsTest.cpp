// The drawing rules' pieces: name patterns, transform words and their per-frame values, the manifest
// checks of art and draw entries, and rasterising fixture SVGs into frames.
#include "tools/assetgen/Drawings.h"
#include "tools/assetgen/Raster.h"
#include "tools/assetgen/Svg.h"

#include "tests/tools/CheckManifest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

namespace
{
using AssetGen::EvaluateTransform;
using AssetGen::FrameTransform_s;
using AssetGen::Image_c;
using AssetGen::TransformOp_s;

// GRAVLIN_TOOLS_FIXTURES must be defined at compile time, as nothing here gives it a fallback. The
// SVG tests read real files from this folder, while the manifest table below names a folder of its
// own in its text.
std::string const kFixtures = GRAVLIN_TOOLS_FIXTURES;

TEST(AssetGenDrawings, GlobsMatchWholeNames)
{
    struct Case_s
    {
        char const* pattern;
        char const* name;
        bool match;
    };
    // The edge rows pin what each wildcard may consume: a star may take nothing, so "*" matches
    // the empty name, while a question mark needs exactly one character. In "AxxBxxBxxC" the
    // second star has to run past the later B to reach the C. "*BOMB_*" misses BOMBER because an E
    // stands where the underscore must be.
    Case_s const cases[] = {
        {"BEXO_*", "BEXO_FREEFALL__NAKED_03", true},
        {"*NAKED_??", "BEXO_DEPLOY_FAIL_CHUTE_NAKED_00", true},
        {"*CHUTE_??", "BEXO_DEPLOY_FAIL_CHUTE_HAT_00", false}, // a CHUTE pose is not a CHUTE layer
        {"*CHUTE_??", "BEXO_DEPLOY_FAIL_CHUTE_CHUTE_05", true},
        {"*NAKED_??", "BEXO_TUMBLE_NAKED_0012", false},
        {"*DOG*", "DOGGYPARACHUTE_PLACEHOLDER_00", true},
        {"*BOMB_*", "BOMBER_BODY_00", false},
        {"*", "", true},
        {"A*B*C", "AxxBxxBxxC", true},
        {"A*B*C", "AxxBxxBxx", false},
        {"?", "", false},
        {"'MR CHIEF_00'", "MR CHIEF_00", false}, // quotes belong to the manifest, not to the pattern
        {"MR CHIEF_00", "MR CHIEF_00", true},
    };
    for (Case_s const& c : cases)
    {
        EXPECT_EQ(AssetGen::GlobMatch(c.pattern, c.name), c.match) << c.pattern << " / " << c.name;
    }
}

// Two ways of counting are pinned here. Cycles divide the index by the frame count, so the last
// frame stops one step short of repeating the first; ramps divide by the count less one, so the
// last frame reaches the end value.
TEST(AssetGenDrawings, TransformsMoveFramesByIndexAndCount)
{
    // EXPECT is used because a fatal ASSERT cannot stand in a lambda that returns a value. After a
    // parse failure the caller still evaluates whatever was parsed.
    auto ops = [](std::string const& text)
    {
        std::vector<TransformOp_s> parsed;
        std::string error;
        EXPECT_TRUE(AssetGen::ParseTransform(text, parsed, error)) << text << ": " << error;
        return parsed;
    };
    // A coin shows its face, then its edge halfway (never thinner than a tenth), then its back mirrored,
    // widening again towards the loop.
    EXPECT_DOUBLE_EQ(EvaluateTransform(ops("spin"), 0, 8).scaleX, 1.0);
    // Frame 4 of 8 is a quarter turn, where the cosine is 0 and the floor of 0.1 takes over. The
    // sign is left open, since the face and the back meet here.
    EXPECT_DOUBLE_EQ(std::abs(EvaluateTransform(ops("spin"), 4, 8).scaleX), 0.1);
    // 6/8 of a half turn is 135 degrees, whose cosine is -sqrt(0.5); the negative sign is the
    // mirrored back.
    EXPECT_NEAR(EvaluateTransform(ops("spin"), 6, 8).scaleX, -std::sqrt(0.5), 1e-9);
    EXPECT_DOUBLE_EQ(EvaluateTransform(ops("spin"), 6, 8).scaleY, 1.0);
    // A propeller turns evenly and never repeats a frame within the cycle.
    EXPECT_DOUBLE_EQ(EvaluateTransform(ops("turn:360"), 3, 4).degrees, 270.0);
    // Ramps run from the first frame to the last, and stay at their start in a one-frame animation.
    EXPECT_DOUBLE_EQ(EvaluateTransform(ops("grow:0.2:1"), 0, 5).scaleX, 0.2);
    EXPECT_DOUBLE_EQ(EvaluateTransform(ops("grow:0.2:1"), 4, 5).scaleY, 1.0);
    // With one frame the count less one is 0, so the ramp has no span to divide by and must give
    // its start value.
    EXPECT_DOUBLE_EQ(EvaluateTransform(ops("grow:0.2:1"), 0, 1).scaleX, 0.2);
    EXPECT_DOUBLE_EQ(EvaluateTransform(ops("fade:1:0.5"), 2, 3).opacity, 0.5);
    // Frame 1 of 3 is halfway along the ramp: 1 / 2 of the way from 0 to 1.
    FrameTransform_s const tinted = EvaluateTransform(ops("tint:#FF8000:0:1"), 1, 3);
    EXPECT_DOUBLE_EQ(tinted.tintAmount, 0.5);
    EXPECT_EQ(tinted.tint.g, 0x80);
    // Waves peak a quarter into the cycle; words add up in their order.
    FrameTransform_s const moved =
        EvaluateTransform(ops("rotate:90 lean:10 squash:0.5 bob:0.1:0.2 scale:2:3"), 1, 4);
    // Frame 1 of 4 is the sine's peak, so lean adds its full 10 degrees to the fixed 90. Likewise
    // squash gives 1 + 0.5 across and 1 - 0.5 down, which scale then multiplies by 2 and 3.
    EXPECT_NEAR(moved.degrees, 100.0, 1e-9);
    EXPECT_NEAR(moved.scaleX, 1.5 * 2.0, 1e-9);
    EXPECT_NEAR(moved.scaleY, 0.5 * 3.0, 1e-9);
    // The shift stays at bob's own value although scale comes after it: scaling does not stretch
    // the movement.
    EXPECT_NEAR(moved.shiftX, 0.1, 1e-9);
    EXPECT_NEAR(moved.shiftY, 0.2, 1e-9);
    EXPECT_DOUBLE_EQ(EvaluateTransform(ops("scale:-1"), 0, 1).scaleY, -1.0) << "one scale value scales both";
}

TEST(AssetGenDrawings, ManifestRefusesUnknownKindsAndTransformsByLine)
{
    using ToolsTest::CheckManifest;
    std::string const art = "art folder=fixtures kinds=\"block white\"\n";
    struct Case_s
    {
        std::string text;
        // Only the start of the message is given, so wording after it may change freely.
        std::string error; // empty: accepted
    };
    // "none" is accepted as the whole of 'layers' without being listed in 'kinds', and for that
    // reason an art entry may not use it as a kind's name.
    Case_s const cases[] = {
        {art + "draw match=\"A_*\" layers=\"block+white@#102030\" transform=\"spin turn:90\"\n", ""},
        {art + "draw match=\"A_*\" transform=\"lean:5\"\n", ""},
        {art + "draw match=\"A_*\" layers=\"dragon\"\n", "line 2: unknown drawing kind \"dragon\""},
        {art + "\ndraw match=\"A_*\" layers=\"block\" transform=\"wobble:3\"\n",
         "line 3: unknown transform \"wobble\""},
        {art + "draw match=\"A_*\" layers=\"block\" transform=\"grow:1\"\n",
         "line 2: transform \"grow:1\" needs other values"},
        {art + "draw match=\"A_*\" layers=\"block\" transform=\"tint:red:0:1\"\n",
         "line 2: transform \"tint:red:0:1\" needs other values"},
        {art + "draw match=\"A_*\" layers=\"block@blue\"\n", "line 2: layer \"block@blue\" needs a tint"},
        {art + "draw match=\"A_*\" layers=\"block+\"\n",
         "line 2: 'layers' needs KIND[@#RRGGBB] joined by '+'"},
        {art + "draw match=\"A_*\"\n", "line 2: draw gives 'layers', 'transform' or both"},
        {art + "draw layers=\"block\"\n", "line 2: draw needs 'match='"},
        {"draw match=\"A_*\" layers=\"block\"\n", "line 1: draw needs an art entry before it"},
        {"art folder=x kinds=\"Block\"\n", "line 1: a drawing kind is lower-case letters, digits and '_'"},
        {"art folder=x kinds=\"\"\n", "line 1: 'kinds' lists at least one drawing kind"},
        {"art folder=x kinds=\"dog none\"\n", "line 1: a drawing kind is lower-case letters"},
        {art + "draw match=\"A_*\" layers=none\n", ""},
    };
    for (Case_s const& c : cases)
    {
        std::string const error = CheckManifest(c.text);
        if (c.error.empty())
        {
            EXPECT_EQ(error, "") << c.text;
        }
        else
        {
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test. A manifest wrongly accepted returns an empty error and fails here as
            // well.
            EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << "\nerror: " << error;
        }
    }
}

// Channels are widened to int so that EXPECT_NEAR can subtract them without wrapping. The member
// order must stay R, G, B, A, as the tests fill it by position.
struct Pixel_s
{
    int r, g, b, a;
    bool operator==(Pixel_s const& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// Pixels are four bytes each in rows without padding: (16, 2) in a 32-wide image starts at byte (2
// * 32 + 16) * 4 = 320. The coordinates must lie inside the image.
Pixel_s At(Image_c const& image, int x, int y)
{
    uint8_t const* p = &image.Pixels()[(static_cast<size_t>(y) * image.Width() + x) * 4];
    return Pixel_s{p[0], p[1], p[2], p[3]};
}

// Each file is loaded once and kept until the program ends, because layers hold a bare pointer to
// the drawing. A failed load keeps its slot too, so its failure is reported on the first request
// only.
AssetGen::SvgDrawing_c const& Fixture(std::string const& name)
{
    static std::map<std::string, std::unique_ptr<AssetGen::SvgDrawing_c>> loaded;
    auto& slot = loaded[name];
    if (!slot)
    {
        slot = std::make_unique<AssetGen::SvgDrawing_c>();
        std::string error;
        EXPECT_TRUE(slot->Load(kFixtures + "/" + name, error)) << name << ": " << error;
    }
    return *slot;
}

Image_c Render(std::vector<AssetGen::SvgLayer_s> const& layers, FrameTransform_s const& transform,
               int size = 32)
{
    Image_c image(size, size);
    std::string error;
    EXPECT_TRUE(AssetGen::RenderSvgLayers(layers, transform, false, image, error)) << error;
    return image;
}

// The view is fitted into the frame with its aspect kept and centred; colours come out straight.
TEST(AssetGenDrawings, RendersTheViewFittedCentredInStraightAlpha)
{
    // A 2:1 view in a 32 x 32 frame becomes 32 x 16, covering rows 8 to 23. Rows 2 and 29 fall in
    // the margins and row 16 in the drawing.
    Image_c const image = Render({{&Fixture("block.svg"), false, {}}}, FrameTransform_s{});
    EXPECT_EQ(At(image, 16, 2).a, 0) << "above the 2:1 view the frame stays clear";
    EXPECT_EQ(At(image, 16, 29).a, 0) << "below it too";
    EXPECT_EQ(At(image, 4, 16), (Pixel_s{255, 0, 0, 255}));
    Pixel_s const blue = At(image, 28, 16);
    EXPECT_EQ(blue.b, 255) << "half coverage keeps the full colour (not premultiplied)";
    // Half of 255 is 127.5, so either rounding is accepted.
    EXPECT_NEAR(blue.a, 128, 1);

    FrameTransform_s turned;
    turned.degrees = 180.0;
    Image_c const upsideDown = Render({{&Fixture("block.svg"), false, {}}}, turned);
    EXPECT_EQ(At(upsideDown, 4, 16).b, 255) << "turned half round, blue is on the left";
    EXPECT_EQ(At(upsideDown, 28, 16), (Pixel_s{255, 0, 0, 255}));
}

TEST(AssetGenDrawings, StacksLayersWithTintsFadeAndMixedColour)
{
    // The flag after the drawing switches the layer's tint on; with false, the colour that follows
    // is left at its default.
    AssetGen::SvgLayer_s const white{&Fixture("white.svg"), true, AssetGen::Colour_s{0x40, 0xC0, 0x80}};
    AssetGen::SvgLayer_s const band{&Fixture("hat.svg"), false, {}};
    Image_c const stacked = Render({white, band}, FrameTransform_s{});
    EXPECT_EQ(At(stacked, 16, 4), (Pixel_s{0x40, 0xC0, 0x80, 255})) << "white takes the layer's tint";
    EXPECT_EQ(At(stacked, 16, 16), (Pixel_s{0, 0, 0, 255})) << "the later layer lies on top";

    FrameTransform_s faded;
    faded.opacity = 0.5;
    faded.tint = AssetGen::Colour_s{255, 0, 0};
    faded.tintAmount = 1.0;
    // The band is black, so a tint that merely multiplied would leave it black. Red proves that
    // the colour is mixed towards the tint.
    Pixel_s const p = At(Render({band}, faded), 16, 16);
    // Alpha is set to 0 on both sides to compare the colour alone; the faded alpha has its own
    // check with a tolerance.
    EXPECT_EQ((Pixel_s{p.r, p.g, p.b, 0}), (Pixel_s{255, 0, 0, 0})) << "a full tint replaces the colour";
    EXPECT_NEAR(p.a, 128, 1);
    EXPECT_EQ(At(Render({band}, faded), 16, 4).a, 0) << "uncovered stays clear under a tint";
}

TEST(AssetGenDrawings, ABrokenFileDoesNotParseAndAMissingOneIsNamed)
{
    AssetGen::SvgDrawing_c drawing;
    std::string error;
    EXPECT_FALSE(drawing.Load(kFixtures + "/broken.svg", error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(drawing.Handle(), nullptr);

    AssetGen::DrawingSet_c set;
    set.SetFolder(kFixtures);
    for (char const* kind : {"broken", "absent", "block"})
    {
        set.AddKind(kind);
    }
    std::vector<std::string> notes;
    // The second round shows that a failure is remembered: the answer is still null but no note is
    // added. "unlisted" was never added as a kind and gives null without any note.
    for (int twice = 0; twice < 2; ++twice)
    {
        EXPECT_EQ(set.Drawing("broken", notes), nullptr);
        EXPECT_EQ(set.Drawing("absent", notes), nullptr);
        EXPECT_NE(set.Drawing("block", notes), nullptr);
        EXPECT_EQ(set.Drawing("unlisted", notes), nullptr);
    }
    // This has to be fatal, since the lines below index both notes. Their order is that of the
    // first requests, broken before absent.
    ASSERT_EQ(notes.size(), 2u) << "one line per faulty kind, however often it is asked for";
    EXPECT_NE(notes[0].find("drawing 'broken'"), std::string::npos) << notes[0];
    EXPECT_NE(notes[0].find("does not parse"), std::string::npos) << notes[0];
    EXPECT_NE(notes[1].find("drawing 'absent': no file"), std::string::npos) << notes[1];
}
} // namespace
