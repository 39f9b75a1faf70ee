/*
 * Turns short text specifications of animations and images into a checked layout on one texture,
 * then into drawn boxes and a property list. The two parsers cut the text into words and fill the
 * lists of a recipe. PlanSheet places the frames and then runs the finished names through
 * GroupFrameNames, so a name that would join the wrong animation is refused before anything is
 * drawn from the plan. DrawBoxFrame and SheetPropertyList rely on a plan that succeeded: names are
 * unique there, and an animation frame's name ends in its padded number.
 */
#include "tools/assetgen/Sheet.h"

#include "tools/assetgen/PlistWriter.h"
#include "tools/assetgen/Raster.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace AssetGen
{
namespace
{
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Letters, digits, spaces, '_', '-' and '.'. A prefix ends in something other than a digit, so the
// frame numbers stay apart from it; an image name may end in digits (the plan then checks that it
// groups alone).
bool IsGoodName(std::string_view name, bool mayEndInDigit)
{
    // The empty test must come first, because front() and back() are undefined on an empty string.
    // '/' and ':' fail the character test below, so an accepted name holds neither the separator
    // Stem cuts at nor the one between fields.
    if (name.empty() || (!mayEndInDigit && IsDigit(name.back())) || name.front() == ' ' || name.back() == ' ')
    {
        return false;
    }
    return std::all_of(name.begin(), name.end(),
                       [](char c) {
                           // isalnum is undefined for negative values other than EOF, and a plain
                           // char above 127 can be negative, hence the cast.
                           return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-' ||
                                  c == '.' || c == ' ';
                       });
}

std::string const kNameRule = "letters, digits, '_', '-', '.' or inner spaces (quote such a word in single "
                              "quotes), not ending in a digit";
std::string const kImageNameRule =
    "letters, digits, '_', '-', '.' or inner spaces (quote such a word in single quotes)";

// The part of a name the engine compares: without its trailing digits, after the last '/'. Empty when
// the short name has no trailing digit or is all digits.
std::string Stem(std::string const& name)
{
    size_t const slash = name.rfind('/');
    std::string const shortName = slash == std::string::npos ? name : name.substr(slash + 1);
    size_t end = shortName.size();
    while (end > 0 && IsDigit(shortName[end - 1]))
    {
        --end;
    }
    // "ui/run_0012" gives "run_". "icon" loses nothing and "0012" loses everything; both give the
    // empty string, which GroupFrameNames reads as a name that joins no other.
    return end == shortName.size() || end == 0 ? std::string() : shortName.substr(0, end);
}

void DrawLabelled(Image_c& target, int x, int y, int width, int height, TrueTypeFont_c const& font,
                  std::string const& text, Colour_s colour)
{
    // Tiny frames get here with nothing left inside the border: a frame 1 pixel wide has a border
    // of 1 and so an inner width of -1.
    if (width < 1 || height < 1)
    {
        return;
    }
    // The text goes into an image of its own first, so a label too long for the band is cut at the
    // band's edge and can't run over the border or the band below.
    Image_c band(width, height);
    band.Fill(colour, 255);
    band.DrawLabel(font, text, LabelColourFor(colour), std::min(2, height / 4));
    target.Blit(band, x, y);
}

} // namespace

void DrawBoxFrame(SheetFrame_s const& frame, TrueTypeFont_c const* fontOrNull, Image_c& image)
{
    int const width = image.Width();
    int const height = image.Height();
    int const border = std::min(width, height) >= 16 ? 2 : 1;
    image.Fill(frame.colour, 255);
    image.Border(Darker(frame.colour), border);
    if (fontOrNull == nullptr)
    {
        return;
    }
    TrueTypeFont_c const& font = *fontOrNull;
    int const innerWidth = width - 2 * border;
    int const innerHeight = height - 2 * border;
    if (frame.image)
    {
        DrawLabelled(image, border, border, innerWidth, innerHeight, font, frame.name, frame.colour);
        return;
    }
    // Name on top, the number large below it, and a bar along the bottom as long as the frame is late.
    int const nameHeight = innerHeight / 4;
    // Both heights round down. A 64 pixel frame has a border of 2 and an inner height of 60, so
    // the name gets 15 rows, the number 30, and the last 15 are left for the bar.
    int const numberHeight = innerHeight / 2;
    DrawLabelled(image, border, border, innerWidth, nameHeight, font, frame.name, frame.colour);
    // The digits are counted from the end of the name. SheetFrameName pads to at least that many,
    // so the subtraction can't go below zero for a planned frame: "run_0012" with 4 digits gives
    // "0012".
    std::string const number = frame.name.substr(frame.name.size() - static_cast<size_t>(frame.digits));
    DrawLabelled(image, border, border + nameHeight, innerWidth, numberHeight, font, number, frame.colour);
    int const barHeight = std::max(1, innerHeight / 10);
    // Multiplying before dividing keeps the steps; number / count alone would be 0 in whole
    // numbers. With 60 pixels inside, frame 2 of 8 gets 60 * 3 / 8 = 22, and the last frame gets
    // the full 60.
    int const barWidth = std::max(1, innerWidth * (frame.number + 1) / frame.count);
    // The extra 1 leaves a row of the frame's colour between bar and border: at height 64 with a
    // bar of 6, the bar covers rows 55 to 60 and the border starts at 62.
    image.FillRect(border, height - border - barHeight - 1, barWidth, barHeight,
                   LabelColourFor(frame.colour));
}

bool ParseSheetAnimations(std::string_view text, std::vector<SheetAnimation_s>& animations,
                          std::string& error)
{
    // After a failure the list still holds the animations accepted before the bad word, so the
    // return value decides whether it may be used.
    animations.clear();
    std::vector<std::string> words;
    if (!SplitSheetWords(text, words))
    {
        error = "'animations' has an unclosed single quote";
        return false;
    }
    for (std::string const& word : words)
    {
        std::vector<std::string> const parts = SplitOn(word, ':');
        SheetAnimation_s animation;
        // The part count is tested first: a quoted empty word ('') reaches this point, and back()
        // or parts[2] must not be touched for it.
        bool good = (parts.size() >= 3 && parts.size() <= 5) && word.back() != ':' &&
                    IsGoodName(parts[0], false) && ParseWholeNumber(parts[1], animation.frames) &&
                    animation.frames >= 1 && animation.frames <= kSheetMaxFrames &&
                    ParseColour(parts[2], animation.colour);
        // Without DIGITS and FIRST the defaults of the struct stand, 4 and 0, so a COUNT of 8
        // after "run_" names run_0000 to run_0007.
        if (good && parts.size() >= 4)
        {
            good = ParseWholeNumber(parts[3], animation.digits) && animation.digits >= 1 &&
                   animation.digits <= 9;
        }
        if (good && parts.size() == 5)
        {
            good = ParseWholeNumber(parts[4], animation.first) && animation.first >= 0;
        }
        // Every number must fit the digits, so the frames sort in number order.
        long long limit = 1;
        for (int d = 0; d < animation.digits; ++d)
        {
            limit *= 10;
        }
        // The last number is first + frames - 1, so the sum itself may equal the limit: with 2
        // digits, FIRST 95 and COUNT 5 end at 99 and pass, COUNT 6 would need 100 and fails. The
        // sum is taken in long long because FIRST may be close to the largest int.
        if (good && static_cast<long long>(animation.first) + animation.frames > limit)
        {
            good = false;
        }
        if (!good)
        {
            error = "'animations' must be PREFIX:COUNT:#RRGGBB[:DIGITS[:FIRST]] words (PREFIX of " +
                    kNameRule + ", COUNT 1.." + std::to_string(kSheetMaxFrames) +
                    ", DIGITS 1..9, FIRST from 0, every number within DIGITS), not \"" + word + "\"";
            return false;
        }
        animation.prefix = parts[0];
        animations.push_back(std::move(animation));
    }
    // Empty text is an error here, while ParseSheetImages accepts it: a sheet may have no single
    // images.
    if (animations.empty())
    {
        error = "'animations' must name at least one animation";
        return false;
    }
    return true;
}

bool ParseSheetImages(std::string_view text, std::vector<SheetImage_s>& images, std::string& error)
{
    images.clear();
    std::vector<std::string> words;
    if (!SplitSheetWords(text, words))
    {
        error = "'images' has an unclosed single quote";
        return false;
    }
    for (std::string const& word : words)
    {
        std::vector<std::string> const parts = SplitOn(word, ':');
        SheetImage_s image;
        // Without a third part, width and height stay 0, and PlanSheet takes a width above 0 as
        // the sign of an image with its own size. ParseSize is therefore given 1 as the lower
        // bound.
        if ((parts.size() != 2 && parts.size() != 3) || word.back() == ':' || !IsGoodName(parts[0], true) ||
            !ParseColour(parts[1], image.colour) ||
            (parts.size() == 3 && !ParseSize(parts[2], 1, 4096, image.width, image.height)))
        {
            error = "'images' must be NAME:#RRGGBB[:WxH] words (NAME of " + kImageNameRule +
                    ", sides 1..4096), not \"" + word + "\"";
            return false;
        }
        image.name = parts[0];
        images.push_back(std::move(image));
    }
    return true;
}

std::string SheetFrameName(std::string const& prefix, int number, int digits)
{
    std::string text = std::to_string(number);
    size_t const width = static_cast<size_t>(digits);
    // The comparison guards an unsigned subtraction that would wrap round for a number longer than
    // the padding. 7 in 4 digits becomes "0007", while 12345 stays as it is.
    text.insert(0, text.size() < width ? width - text.size() : 0, '0');
    return prefix + text;
}

bool SplitSheetWords(std::string_view text, std::vector<std::string>& words)
{
    words.clear();
    std::string word;
    bool quoted = false;
    bool any = false;
    for (char c : text)
    {
        if (c == '\'')
        {
            quoted = !quoted;
            // A quote alone marks a word as begun, so '' yields an empty word for the parsers to
            // refuse, while a run of spaces yields nothing. Quotes may also close inside a word,
            // as in 'A B':#A0A0A0.
            any = true;
        }
        else if (c == ' ' && !quoted)
        {
            if (any)
            {
                words.push_back(word);
            }
            word.clear();
            any = false;
        }
        else
        {
            word.push_back(c);
            any = true;
        }
    }
    if (any)
    {
        words.push_back(word);
    }
    return !quoted;
}

std::vector<FrameGroup_s> GroupFrameNames(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    std::vector<FrameGroup_s> groups;
    std::string previousStem;
    for (size_t n = 0; n < names.size(); ++n)
    {
        std::string const stem = Stem(names[n]);
        // Just the previous name is compared, so a name that sorts in between splits a group:
        // "a1", "a1b", "a2" make three groups. An empty stem doesn't match even another empty one,
        // which keeps "coin" and "icon" apart.
        if (!groups.empty() && !previousStem.empty() && stem == previousStem)
        {
            ++groups.back().count;
        }
        else
        {
            size_t const slash = names[n].rfind('/');
            // The group is called after its first name in sorted order, and its start is an index
            // into the sorted names, not into the caller's order.
            groups.push_back(
                {slash == std::string::npos ? names[n] : names[n].substr(slash + 1), static_cast<int>(n), 1});
        }
        previousStem = stem;
    }
    return groups;
}

bool PlanSheet(SheetRecipe_s const& recipe, SheetPlan_s& plan, std::string& error)
{
    plan = SheetPlan_s{};
    int const pitchX = recipe.frameWidth + kSheetSpacing;
    int const pitchY = recipe.frameHeight + kSheetSpacing;
    int column = 0;
    int row = 0;
    int usedColumns = 0;
    auto const place = [&](SheetFrame_s frame, bool startsGroup)
    {
        // The wrap is tested before a frame is placed, not after, so a last row that is exactly
        // full doesn't open an empty one. Testing column > 0 keeps the first group from skipping
        // row 0.
        if (column > 0 && (column == recipe.columns || (startsGroup && recipe.layout == SheetLayout::Rows)))
        {
            column = 0;
            ++row;
        }
        // Half the spacing goes on either side of a cell. With frames 64 wide the pitch is 66, so
        // column 2 starts at 2 * 66 + 1 = 133, and the texture's edge keeps a one pixel margin.
        frame.x = column * pitchX + kSheetSpacing / 2;
        frame.y = row * pitchY + kSheetSpacing / 2;
        frame.width = recipe.frameWidth;
        frame.height = recipe.frameHeight;
        usedColumns = std::max(usedColumns, ++column);
        plan.frames.push_back(std::move(frame));
    };
    std::map<std::string, int> expected; // animation name -> frame count
    for (SheetAnimation_s const& animation : recipe.animations)
    {
        for (int number = 0; number < animation.frames; ++number)
        {
            // The name carries first + number, but the stored number counts from 0, because the
            // bar in DrawBoxFrame measures progress through the animation.
            place(SheetFrame_s{SheetFrameName(animation.prefix, animation.first + number, animation.digits),
                               0, 0, 0, 0, number, animation.digits, animation.frames, false,
                               animation.colour},
                  number == 0);
        }
        // The key is the first frame's name, since that is what GroupFrameNames calls the group if
        // nothing else has joined it.
        expected[SheetFrameName(animation.prefix, animation.first, animation.digits)] = animation.frames;
    }
    std::vector<SheetImage_s const*> ownSize;
    for (SheetImage_s const& image : recipe.images)
    {
        expected[image.name] = 1;
        if (image.width > 0)
        {
            ownSize.push_back(&image);
            continue;
        }
        place(SheetFrame_s{image.name, 0, 0, 0, 0, 0, 0, 1, true, image.colour}, true);
    }
    plan.width = usedColumns * pitchX;
    // With nothing but images of their own size there are no cells, so the strip has to start at
    // the top instead of below one empty row.
    plan.height = (plan.frames.empty() && !ownSize.empty()) ? 0 : (row + 1) * pitchY;
    int stripX = 0;
    int stripHeight = 0;
    for (SheetImage_s const* image : ownSize)
    {
        // plan.height is still the bottom of the cells here and serves as the top of the strip, so
        // it may grow only after this loop. Two rows of pitch 66 put a 40x200 image at (1, 133)
        // and end with a height of 132 + 202 = 334.
        plan.frames.push_back(SheetFrame_s{image->name, stripX + kSheetSpacing / 2,
                                           plan.height + kSheetSpacing / 2, image->width, image->height, 0, 0,
                                           1, true, image->colour});
        stripX += image->width + kSheetSpacing;
        stripHeight = std::max(stripHeight, image->height + kSheetSpacing);
    }
    plan.width = std::max(plan.width, stripX);
    plan.height += stripHeight;
    if (plan.width > 4096 || plan.height > 4096)
    {
        error = "the sheet would be " + std::to_string(plan.width) + "x" + std::to_string(plan.height) +
                " pixels; at most 4096 a side (fewer frames, smaller frames or other columns)";
        return false;
    }

    std::vector<std::string> names;
    for (SheetFrame_s const& frame : plan.frames)
    {
        names.push_back(frame.name);
    }
    std::sort(names.begin(), names.end());
    // The grouping below would miss some duplicates: two images called "icon" have empty stems,
    // form two groups of 1 and both match the expected count. The property list would then hold
    // the same key twice.
    auto const twice = std::adjacent_find(names.begin(), names.end());
    if (twice != names.end())
    {
        error = "the frame name \"" + *twice + "\" comes twice";
        return false;
    }
    std::vector<FrameGroup_s> const groups = GroupFrameNames(names);
    for (FrameGroup_s const& group : groups)
    {
        auto const found = expected.find(group.name);
        // Images "coin1" and "coin2" fail here: they form one group "coin1" of 2 where 1 was
        // expected. Checking the groups is enough, because a name swallowed by another group makes
        // that group's count too large.
        if (found == expected.end() || found->second != group.count)
        {
            error = "the frame names would not group into the animations given: \"" + group.name +
                    "\" makes " + std::to_string(group.count) + " frame(s) together (rename a prefix)";
            return false;
        }
    }
    return true;
}

std::string SheetPropertyList(SheetPlan_s const& plan,
                              SheetRecipe_s const& /*recipe: sizes are the frames' own*/,
                              std::string const& textureFileName)
{
    std::vector<SheetFrame_s const*> sorted;
    for (SheetFrame_s const& frame : plan.frames)
    {
        sorted.push_back(&frame);
    }
    // Pointers are sorted so that the plan keeps its layout order. The comparison is the one
    // GroupFrameNames uses, so the frames of an animation are written next to each other in number
    // order.
    std::sort(sorted.begin(), sorted.end(), [](auto a, auto b) { return a->name < b->name; });

    PlistWriter_c out;
    out.BeginDictionary();
    out.Key("frames");
    out.BeginDictionary();
    for (SheetFrame_s const* frame : sorted)
    {
        out.Key(frame->name);
        out.BeginDictionary();
        out.Key("x");
        out.Integer(frame->x);
        out.Key("y");
        out.Integer(frame->y);
        out.Key("width");
        out.Integer(frame->width);
        out.Key("height");
        out.Integer(frame->height);
        out.Key("rotated");
        out.Bool(false);
        out.Key("offsetX");
        out.Real(0.0);
        out.Key("offsetY");
        out.Real(0.0);
        // Frames are stored whole, neither trimmed nor turned, so the original size repeats the
        // frame's size and the offsets above are zero. The spacing is not part of the rectangle.
        out.Key("originalWidth");
        out.Integer(frame->width);
        out.Key("originalHeight");
        out.Integer(frame->height);
        out.EndDictionary();
    }
    out.EndDictionary();
    out.Key("metadata");
    out.BeginDictionary();
    out.Key("textureFileName");
    out.String(textureFileName);
    out.Key("width");
    out.Integer(plan.width);
    out.Key("height");
    out.Integer(plan.height);
    out.EndDictionary();
    out.EndDictionary();
    return out.Finish();
}
} // namespace AssetGen
