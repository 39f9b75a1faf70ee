#pragma once
// Placeholder sprite sheets: named animations (a frame-name prefix and a frame count) and single
// images laid out on one texture, each frame a labelled coloured cell, plus the sheet's property list
// of frame rectangles. Sizes and positions in pixels, origin at the texture's top-left.
#include "tools/assetgen/Manifest.h"

#include <string>
#include <string_view>
#include <vector>

namespace AssetGen
{
class Image_c;
class TrueTypeFont_c;

struct SheetLayout
{
    enum Enum
    {
        Grid, // frames follow each other, `columns` to a row
        Rows, // every animation and image starts a new row, wrapping after `columns` frames
    };
};

struct SheetAnimation_s
{
    std::string prefix; // frame names are prefix + the number in `digits` digits, from `first`
    int frames = 1;
    Colour_s colour;
    int digits = 4; // 1..9, zero-padded
    int first = 0;  // number of the first frame
};

struct SheetImage_s
{
    std::string name; // the frame name; may end in digits and hold spaces
    Colour_s colour;
    int width = 0; // a size of its own (a tall gauge on a sheet of square icons); 0: the sheet's frame
    int height = 0;
};

struct SheetRecipe_s
{
    int frameWidth = 1;
    int frameHeight = 1;
    SheetLayout::Enum layout = SheetLayout::Grid;
    int columns = 1;
    std::vector<SheetAnimation_s> animations;
    std::vector<SheetImage_s> images;
};

struct SheetFrame_s
{
    std::string name;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int number = 0; // frame index within its animation (from 0); 0 for an image
    int digits = 0; // digits of the frame number at the end of the name; 0 for an image
    int count = 1;  // frames of its animation; 1 for an image
    bool image = false;
    Colour_s colour;
};

struct SheetPlan_s
{
    int width = 0;
    int height = 0;
    std::vector<SheetFrame_s> frames; // in layout order
};

// One animation (the frames a sheet's names group into): its name is its first frame's name.
struct FrameGroup_s
{
    std::string name;
    int first = 0;
    int count = 0;
};

constexpr int kSheetMaxFrames = 9999;
constexpr int kSheetSpacing = 2; // transparent pixels between neighbouring frames

// "PREFIX:COUNT:#RRGGBB[:DIGITS[:FIRST]] ..." and "NAME:#RRGGBB[:WxH] ...". A word in single quotes
// may hold spaces ('MR CHIEF_00':#A0A0A0).
bool ParseSheetAnimations(std::string_view text, std::vector<SheetAnimation_s>& animations,
                          std::string& error);
bool ParseSheetImages(std::string_view text, std::vector<SheetImage_s>& images, std::string& error);

// prefix + number, zero-padded to `digits` digits.
std::string SheetFrameName(std::string const& prefix, int number, int digits = 4);
// Splits on spaces outside single quotes and drops the quotes; false for an unclosed quote.
bool SplitSheetWords(std::string_view text, std::vector<std::string>& words);

// Sorts the names by byte value and groups neighbours whose names (after the last '/') differ only
// in trailing decimal digits, the way the engine cuts a sheet into animations.
std::vector<FrameGroup_s> GroupFrameNames(std::vector<std::string> names);

// Names and places every frame and checks that the names group into exactly the animations and
// images given, and that the texture stays within 4096 pixels a side. Images with a size of their own
// go after the others, side by side on a strip of their own below the cells.
bool PlanSheet(SheetRecipe_s const& recipe, SheetPlan_s& plan, std::string& error);

// One frame's box: filled in its colour and framed in a darker shade; with a font also labelled with
// its name (and, in an animation, its number and a bar that grows with it). image has the frame's size.
void DrawBoxFrame(SheetFrame_s const& frame, TrueTypeFont_c const* font, Image_c& image);

// The property list: "frames" (frame name to x, y, width, height, rotated, offsetX, offsetY,
// originalWidth, originalHeight) sorted by name, and "metadata" (textureFileName, width, height).
std::string SheetPropertyList(SheetPlan_s const& plan, SheetRecipe_s const& recipe,
                              std::string const& textureFileName);
} // namespace AssetGen
