// The sheet, particles and shapes entries: lines accepted and lines refused with their fault.
#include "tests/tools/CheckManifest.h"

#include <gtest/gtest.h>

namespace
{
using ToolsTest::CheckManifest;
using ToolsTest::kLabelFont;

std::string const kSheet =
    "sheet path=S/Sheet frame=16x16 layout=rows columns=4 animations=\"walk_:5:#112233 jump_:2:#445566\"\n";

// The particles lines reach their textures by different routes: a first frame with .png, the same
// without it, a sheet path, a single image of a sheet, and a frame with five digits. ngon/8 passes
// here, while ngon/9 is refused below.
TEST(AssetGenKinds, AcceptsSheetsParticlesAndShapes)
{
    // S/Other and S/Five must stand above the particles lines that use them, because a texture is
    // looked up among earlier entries. The word PAD_STICK_:1:#FFFFFF:5 sets five digits, so
    // five.plist asks for PAD_STICK_00000.
    std::string const text =
        kLabelFont + kSheet +
        "sheet path=S/Other frame=8x12 layout=grid columns=3 animations=\"a-b.c_:3:#FFFFFF\" "
        "images=\"icon:#000000 icon_big:#102030\"\n"
        "particles path=P/one.plist texture=walk_0000.png preset=fountain\n"
        "particles path=P/two.plist texture=walk_0000 values=\"totalParticles=5 startColour=#FF000080\"\n"
        "particles path=P/three.plist texture=S/Other preset=swirl values=\"life=3\"\n"
        "particles path=P/four.plist texture=icon preset=burst\n"
        "shapes path=B/shapes.plist bodies=\"crate:box/64x48 wheel:ngon/8/24 "
        "hammer:box/12x60+box/40x16@0,30\"\n"
        "sheet path=S/Five frame=8x8 layout=grid columns=3 animations=\"PAD_STICK_:1:#FFFFFF:5 "
        "PAD_RUN_:12:#000000:5\"\n"
        "particles path=P/five.plist texture=PAD_STICK_00000 preset=burst\n";
    EXPECT_EQ(CheckManifest(text), "");
}

TEST(AssetGenKinds, RejectsBadLinesNamingTheLineAndTheFault)
{
    struct Case_s
    {
        char const* line;
        char const* error;
    };
    // Some refusals rest on arithmetic. a:5:#112233:1:7 asks for frames 7 to 11 in one digit,
    // which 10 and 11 do not fit. Two 4096x4096 frames, each 2 pixels larger both ways on the
    // sheet, come to 2 * 4098 = 8196 by 4098; the two unused columns add nothing. b_ with two
    // digits makes b_00, so the image b_07 would look like a frame of it. In byte order p000x0000
    // falls between p0009 and p0010. walk_0001.png is a real frame, but not the first of its
    // animation.
    Case_s const cases[] = {
        {"sheet path=T frame=8x8 layout=grid columns=4", "line 3: sheet needs 'animations='"},
        {"sheet path=T.png frame=8x8 layout=grid columns=4 animations=\"a:2:#112233\"",
         "line 3: 'path' names the sheet without an extension"},
        {"sheet path=T frame=8x8 layout=diagonal columns=4 animations=\"a:2:#112233\"",
         "line 3: 'layout' must be grid or rows, not \"diagonal\""},
        {"sheet path=T frame=8x8 layout=grid columns=0 animations=\"a:2:#112233\"",
         "line 3: 'columns' must be a whole number 1..256"},
        {"sheet path=T frame=8x8 layout=grid columns=4 animations=\"a:0:#112233\"",
         "line 3: 'animations' must be PREFIX:COUNT:#RRGGBB[:DIGITS[:FIRST]] words"},
        {"sheet path=T frame=8x8 layout=grid columns=4 animations=\"a1:2:#112233\"",
         "line 3: 'animations' must be PREFIX:COUNT:#RRGGBB[:DIGITS[:FIRST]] words"},
        {"sheet path=T frame=8x8 layout=grid columns=4 animations=\"a/b:2:#112233\"",
         "line 3: 'animations' must be PREFIX:COUNT:#RRGGBB[:DIGITS[:FIRST]] words"},
        {"sheet path=T frame=8x8 layout=grid columns=4 animations=\"a:2\"",
         "line 3: 'animations' must be PREFIX:COUNT:#RRGGBB[:DIGITS[:FIRST]] words"},
        {"sheet path=T frame=8x8 layout=grid columns=4 animations=\"a:2:#112233\" images=\"b/7:#112233\"",
         "line 3: 'images' must be NAME:#RRGGBB[:WxH] words"},
        {"sheet path=T frame=8x8 layout=grid columns=4 animations=\"a:2:#112233\" images=\"b:#112233:0x9\"",
         "line 3: 'images' must be NAME:#RRGGBB[:WxH] words"},
        {"sheet path=T frame=8x8 layout=grid columns=4 animations=\"a:2:#112233\" images=\"'b 7:#112233\"",
         "line 3: 'images' has an unclosed single quote"},
        {"sheet path=T frame=8x8 layout=grid columns=4 animations=\"a:5:#112233:1:7\"",
         "line 3: 'animations' must be PREFIX:COUNT:#RRGGBB[:DIGITS[:FIRST]] words"},
        {"sheet path=T frame=8x8 layout=grid columns=4 animations=\"a:2:#112233:0\"",
         "line 3: 'animations' must be PREFIX:COUNT:#RRGGBB[:DIGITS[:FIRST]] words"},
        {"sheet path=T frame=8x8 layout=grid columns=4 animations=\"b_:1:#112233:2\" images=\"b_07:#112233\"",
         "line 3: the frame names would not group into the animations given"},
        {"sheet path=T frame=8x8 layout=grid columns=4 animations=\"a:2:#112233 a:3:#112233\"",
         "line 3: the frame name \"a0000\" comes twice"},
        {"sheet path=T frame=8x8 layout=grid columns=4 animations=\"p:11:#112233 p000x:1:#112233\"",
         "line 3: the frame names would not group into the animations given"},
        {"sheet path=T frame=4096x4096 layout=grid columns=4 animations=\"a:2:#112233\"",
         "line 3: the sheet would be 8196x4098 pixels"},
        {"image path=T.plist size=8x8 colour=#112233 label=A\n"
         "sheet path=T frame=8x8 layout=grid columns=4 animations=\"a:2:#112233\"",
         "line 4: \"T.plist\" is made already by line 3"},
        {"particles path=P.plist texture=run_0000 preset=burst",
         "line 3: 'texture' must name a sheet or an animation"},
        {"particles path=P.plist texture=walk_0001.png preset=burst",
         "line 3: 'texture' must name a sheet or an animation"},
        {"particles path=P.plist texture=walk_0000 preset=boom",
         "line 3: 'preset' must be one of burst, fountain, swirl, not \"boom\""},
        {"particles path=P.plist texture=walk_0000 preset=burst values=\"life=abc\"",
         "line 3: 'values': life must be a number 0..1000000, not \"abc\""},
        {"particles path=P.plist texture=walk_0000 preset=burst values=\"lifetime=2\"",
         "line 3: 'values' holds KEY=VALUE words with the particle system's keys, not \"lifetime=2\""},
        {"particles path=P.plist texture=walk_0000 preset=burst values=\"startColour=#12345\"",
         "line 3: 'values': startColour must be #RRGGBB or #RRGGBBAA"},
        {"particles path=P.plist texture=walk_0000 preset=burst values=\"emitterMode=2\"",
         "line 3: 'values': emitterMode must be a whole number 0..1"},
        {"particles path=P.plist texture=walk_0000", "line 3: particles needs 'preset=' or 'values='"},
        {"particles path=P.plist texture=walk_0000 values=\"life=2\"",
         "line 3: the list needs totalParticles"},
        {"particles path=P.txt texture=walk_0000 preset=burst", "line 3: 'path' must end in .plist"},
        {"shapes path=B.plist", "line 3: shapes needs 'bodies='"},
        {"shapes path=B.plist bodies=\"a:circle/4\"", "line 3: 'bodies' must be NAME:SHAPE[+SHAPE...] words"},
        {"shapes path=B.plist bodies=\"a:ngon/9/10\"", "line 3: 'bodies' must be NAME:SHAPE"},
        {"shapes path=B.plist bodies=\"a:ngon/2/10\"", "line 3: 'bodies' must be NAME:SHAPE"},
        {"shapes path=B.plist bodies=\"a:box/1x4\"", "line 3: 'bodies' must be NAME:SHAPE"},
        {"shapes path=B.plist bodies=\"a:box/4x4@1\"", "line 3: 'bodies' must be NAME:SHAPE"},
        {"shapes path=B.plist bodies=\"a:box/4x4+\"", "line 3: 'bodies' must be NAME:SHAPE"},
        {"shapes path=B.plist bodies=\"a:\"", "line 3: 'bodies' must be NAME:SHAPE"},
        {"shapes path=B.plist bodies=\"a:box/4x4 a:box/2x2\"", "line 3: 'bodies' names \"a\" twice"},
        {"shapes path=B.png bodies=\"a:box/4x4\"", "line 3: 'path' must end in .plist"},
    };
    for (Case_s const& c : cases)
    {
        std::string const error = CheckManifest(kLabelFont + kSheet + c.line + "\n");
        // rfind with position 0 can match only at the start, so 0 means the message begins with
        // c.error. That lets a case give just the first part of a long message.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << "line: " << c.line << "\nerror: " << error;
    }
}

TEST(AssetGenKinds, SheetsNeedALabelFontAndParticlesAnEarlierSheet)
{
    EXPECT_EQ(CheckManifest(kSheet + kLabelFont), "line 1: sheet needs a labelfont entry before it");
    EXPECT_EQ(CheckManifest(kLabelFont + "particles path=P.plist texture=walk_0000 preset=burst\n" + kSheet)
                  .rfind("line 2: 'texture' must name a sheet or an animation", 0),
              0u);
}
} // namespace
