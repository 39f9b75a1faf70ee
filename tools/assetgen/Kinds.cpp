/*
 * Carries out manifest entries: FindKind looks up an entry's first word in a table and yields the
 * function that runs it. The runners mostly follow one path: read the fields, let Finish report
 * bad ones, check what earlier entries must have provided, claim the output paths, stop if the
 * pack is not writing, then make the files and count them. PackContext_c holds what entries share,
 * such as the label font, claimed paths, sprite names and drawing rules. Manifest order therefore
 * matters: a labelfont comes before images, sequences and sheets, a sheet before the particles
 * that use it.
 */
#include "tools/assetgen/Kinds.h"
#include "tools/assetgen/Tile.h"

#include "tools/assetgen/BitmapFont.h"
#include "tools/assetgen/Drawings.h"
#include "tools/assetgen/Pack.h"
#include "tools/assetgen/Particles.h"
#include "tools/assetgen/Shapes.h"
#include "tools/assetgen/Sheet.h"
#include "tools/assetgen/SoundBank.h"
#include "tools/assetgen/Wave.h"

#include <filesystem>
#include <fstream>
#include <vector>

namespace AssetGen
{
namespace
{
constexpr int kBorderPixels = 2;
// Works out at 6 pixels, which leaves 4 between the border and the label.
constexpr int kLabelMargin = kBorderPixels + 4;

std::string LineError(ManifestLine_s const& line, std::string const& message)
{
    return "line " + std::to_string(line.number) + ": " + message;
}

// The picture of frame `index` of `count`: its drawing when a rule gives one, else a box in its
// colour; its label only when the pack is made with labels.
// Rules match `name`.
bool WritePicture(PackContext_c& pack, std::string const& packPath, std::string const& name, int index,
                  int count, int width, int height, Colour_s colour, std::string const& label,
                  std::string& error)
{
    // PaintDrawing leaves the image alone when it returns false, so the box is filled in only
    // then. Labels use the entry's colour in both cases. The error comes back without a line
    // number, which the caller adds.
    Image_c image(width, height);
    if (!PaintDrawing(pack, PictureRef_s{packPath, name, index, count, colour}, image))
    {
        image.Fill(colour, 255);
        image.Border(Darker(colour), kBorderPixels);
    }
    if (pack.Labels())
    {
        // The font is dereferenced unchecked: callers must have passed RequireLabelFont first.
        image.DrawLabel(*pack.LabelFont(), label, LabelColourFor(colour), kLabelMargin);
    }
    if (!image.WritePng(pack.OutputFile(packPath), error))
    {
        return false;
    }
    pack.CountFile();
    return true;
}

// Does not ask whether labels are switched on, so a manifest without a labelfont entry fails the
// same way with and without labels.
bool RequireLabelFont(ManifestLine_s const& line, PackContext_c const& pack, std::string& error)
{
    if (pack.LabelFont() == nullptr)
    {
        error = LineError(line, line.kind + " needs a labelfont entry before it");
        return false;
    }
    return true;
}

// labelfont ttf=PATH: the font that draws the labels of the images after it.
bool RunLabelFont(ManifestLine_s const& line, PackContext_c& pack, std::string& error)
{
    FieldReader_c fields(line);
    std::string const ttf = fields.Text("ttf");
    if (!fields.Finish(error))
    {
        return false;
    }
    std::string message;
    TrueTypeFont_c const* font = pack.Font(ttf, message);
    if (font == nullptr)
    {
        error = LineError(line, message);
        return false;
    }
    // The context holds a single label font, so a further labelfont entry changes it for the
    // entries that follow.
    pack.SetLabelFont(font);
    return true;
}

// image path=P size=WxH colour=#RRGGBB label="TEXT": drawing rules match the file name without its
// folder and extension.
bool RunImage(ManifestLine_s const& line, PackContext_c& pack, std::string& error)
{
    FieldReader_c fields(line);
    std::string const path = fields.OutputPath("path");
    int width = 0;
    int height = 0;
    fields.Size("size", width, height);
    Colour_s const colour = fields.Colour("colour");
    std::string const label = fields.Text("label");
    if (label.empty())
    {
        fields.Fail("'label' must not be empty");
    }
    // Finish runs first and short-circuits, so faulty fields are reported ahead of a missing label
    // font.
    if (!fields.Finish(error) || !RequireLabelFont(line, pack, error))
    {
        return false;
    }
    std::string message;
    // Claimed before Writing() is asked, so a run that writes nothing still reports a path that
    // cannot be claimed.
    if (!pack.Claim(path, line.number, message))
    {
        error = LineError(line, message);
        return false;
    }
    // "ui/button.png" gives "button", the name that the patterns of draw rules are matched
    // against.
    std::string const name = std::filesystem::path(path).stem().string();
    // A lone image is frame 0 of 1, so in its transform waves are at zero and ramps stay at their
    // first value.
    if (pack.Writing() && !WritePicture(pack, path, name, 0, 1, width, height, colour, label, message))
    {
        error = LineError(line, message);
        return false;
    }
    return true;
}

// sequence path=PATTERN frames=A-B size=WxH colour=#RRGGBB: one image per frame number, labelled
// with its file name without the extension.
bool RunSequence(ManifestLine_s const& line, PackContext_c& pack, std::string& error)
{
    FieldReader_c fields(line);
    std::string const patternText = fields.Text("path");
    int first = 0;
    int last = 0;
    fields.Range("frames", 0, 99999, first, last);
    int width = 0;
    int height = 0;
    fields.Size("size", width, height);
    Colour_s const colour = fields.Colour("colour");
    FramePattern_s pattern;
    std::string message;
    // An empty pattern is not parsed, which avoids a second complaint about the same field.
    if (!patternText.empty() && !ParseFramePattern(patternText, pattern, message))
    {
        fields.Fail(message);
    }
    if (!fields.Finish(error) || !RequireLabelFont(line, pack, error))
    {
        return false;
    }
    // Each frame is claimed and written before the next one is looked at, so a failure part way
    // leaves the earlier files in place.
    for (int frame = first; frame <= last; ++frame)
    {
        std::string const path = pattern.Format(frame);
        // The check has to wait until the number is filled in, because the field holds a pattern
        // and was read as plain text.
        if (!IsPackRelativePath(path))
        {
            error = LineError(line, "'path' must be a relative path inside the pack: \"" + path + "\"");
            return false;
        }
        if (!pack.Claim(path, line.number, message))
        {
            error = LineError(line, message);
            return false;
        }
        std::string const label = std::filesystem::path(path).stem().string();
        // Rules see the position within the sequence, not the file number: with frames=5-8, file 7
        // is index 2 of 4.
        if (pack.Writing() && !WritePicture(pack, path, label, frame - first, last - first + 1, width, height,
                                            colour, label, message))
        {
            error = LineError(line, message);
            return false;
        }
    }
    return true;
}

// font descriptor=P.fnt page=P.png ttf=PATH height=PX chars=A-B: a bitmap font on one page.
bool RunFont(ManifestLine_s const& line, PackContext_c& pack, std::string& error)
{
    FieldReader_c fields(line);
    std::string const descriptor = fields.OutputPath("descriptor");
    std::string const page = fields.OutputPath("page");
    std::string const ttf = fields.Text("ttf");
    int const height = fields.Int("height", 4, 320);
    int first = 0;
    int last = 0;
    fields.Range("chars", 32, 255, first, last);
    std::filesystem::path const descriptorPath(descriptor);
    std::filesystem::path const pagePath(page);
    // The descriptor refers to the page by bare file name, so the two must share a folder. The
    // check is skipped while either path is empty.
    if (!descriptor.empty() && !page.empty() && descriptorPath.parent_path() != pagePath.parent_path())
    {
        fields.Fail("'page' must be in the folder of 'descriptor', which names it without a folder");
    }
    if (!fields.Finish(error))
    {
        return false;
    }
    std::string message;
    TrueTypeFont_c const* font = pack.Font(ttf, message);
    // Short-circuiting leaves `message` describing the first step that failed. Both paths are
    // claimed before anything is baked or written.
    if (font == nullptr || !pack.Claim(descriptor, line.number, message) ||
        !pack.Claim(page, line.number, message))
    {
        error = LineError(line, message);
        return false;
    }
    if (!pack.Writing())
    {
        return true;
    }
    BakedFont_s baked;
    if (!BakeBitmapFont(*font, height, first, last, baked, message))
    {
        error = LineError(line, message);
        return false;
    }
    Image_c pageImage(baked.pageWidth, baked.pageHeight);
    // The glyphs are plain white, with their shapes taken from the baked coverage.
    pageImage.FromCoverage(baked.coverage, Colour_s{255, 255, 255});
    if (!pageImage.WritePng(pack.OutputFile(page), message))
    {
        error = LineError(line, message);
        return false;
    }
    pack.CountFile();
    // Binary mode keeps line ends as they were formatted, also on Windows.
    std::ofstream out(pack.OutputFile(descriptor), std::ios::binary);
    out << FormatFontDescriptor(baked, pagePath.filename().string());
    // A failed open, write or flush all leave the stream in a failed state, so this one test
    // covers the three.
    if (!out.flush())
    {
        error = LineError(line, "cannot write \"" + pack.OutputFile(descriptor) + "\"");
        return false;
    }
    pack.CountFile();
    return true;
}

bool EndsWith(std::string_view text, std::string_view end)
{
    // The length test must come first: the subtraction is unsigned and would wrap around for a
    // text shorter than the ending.
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Writes and counts one text file, creating its folder when needed. The result of creating the
// folder is not examined, since a missing folder makes the write below fail, and that is reported.
// Callers must not count the file again.
bool WriteText(PackContext_c& pack, std::string const& packPath, std::string const& text, std::string& error)
{
    std::string const file = pack.OutputFile(packPath);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out.flush())
    {
        error = "cannot write \"" + file + "\"";
        return false;
    }
    pack.CountFile();
    return true;
}

// Claims every path for the line.
bool ClaimAll(ManifestLine_s const& line, PackContext_c& pack, std::vector<std::string> const& paths,
              std::string& error)
{
    std::string message;
    // Stops at the first path refused; those before it stay claimed.
    for (std::string const& path : paths)
    {
        if (!pack.Claim(path, line.number, message))
        {
            error = LineError(line, message);
            return false;
        }
    }
    return true;
}

// sheet path=NAME frame=WxH layout=grid|rows columns=N animations="P:N:#RGB[:DIGITS[:FIRST]] ..."
// [images="N:#RGB[:WxH] ..."]: NAME.png and NAME.plist.
bool RunSheet(ManifestLine_s const& line, PackContext_c& pack, std::string& error)
{
    FieldReader_c fields(line);
    std::string const path = fields.OutputPath("path");
    SheetRecipe_s recipe;
    fields.Size("frame", recipe.frameWidth, recipe.frameHeight);
    std::string const layout = fields.Text("layout");
    recipe.columns = fields.Int("columns", 1, 256);
    std::string const animations = fields.Text("animations");
    std::string const images = fields.Has("images") ? fields.Text("images") : std::string();
    std::string message;
    // Both extensions are appended further down, so "hero.png" would otherwise end up as
    // "hero.png.png".
    if (EndsWith(path, ".png") || EndsWith(path, ".plist"))
    {
        fields.Fail("'path' names the sheet without an extension: \"" + path + "\"");
    }
    // An empty layout gets no message about its value here; only a non-empty unknown word does.
    if (layout == "rows" || layout == "grid")
    {
        recipe.layout = layout == "rows" ? SheetLayout::Rows : SheetLayout::Grid;
    }
    else if (!layout.empty())
    {
        fields.Fail("'layout' must be grid or rows, not \"" + layout + "\"");
    }
    if (!animations.empty() && !ParseSheetAnimations(animations, recipe.animations, message))
    {
        fields.Fail(message);
    }
    if (!images.empty() && !ParseSheetImages(images, recipe.images, message))
    {
        fields.Fail(message);
    }
    if (!fields.Finish(error) || !RequireLabelFont(line, pack, error))
    {
        return false;
    }
    SheetPlan_s plan;
    // The layout is planned before any path is claimed or sprite registered, so a recipe that
    // cannot be laid out leaves no trace in the pack.
    if (!PlanSheet(recipe, plan, message))
    {
        error = LineError(line, message);
        return false;
    }
    std::string const texturePath = path + ".png";
    std::string const listPath = path + ".plist";
    if (!ClaimAll(line, pack, {texturePath, listPath}, error))
    {
        return false;
    }
    // Registered before the Writing() test, so the texture check of particles entries also works
    // in a run that writes nothing. Of the frames, only those numbered 0 are added, so a particle
    // texture can name an animation's first frame but not a later one.
    pack.AddSpriteName(path);
    for (SheetFrame_s const& frame : plan.frames)
    {
        if (frame.number == 0)
        {
            pack.AddSpriteName(frame.name);
        }
    }
    if (!pack.Writing())
    {
        return true;
    }
    Image_c texture(plan.width, plan.height);
    for (SheetFrame_s const& frame : plan.frames)
    {
        // Each frame is painted on an image of its own, starting fully transparent, and then
        // copied to its planned place. Rules are matched with the sheet's path and the frame's
        // name, and number and count drive the transform.
        Image_c frameImage(frame.width, frame.height);
        frameImage.Fill(Colour_s{}, 0);
        if (!PaintDrawing(pack, PictureRef_s{path, frame.name, frame.number, frame.count, frame.colour},
                          frameImage))
        {
            // The box routine is given the label font itself, or null to go without; a frame with
            // a drawing gets its label in the branch below.
            DrawBoxFrame(frame, pack.Labels() ? pack.LabelFont() : nullptr, frameImage);
        }
        else if (pack.Labels())
        {
            frameImage.DrawLabel(*pack.LabelFont(), frame.name, LabelColourFor(frame.colour), 2);
        }
        texture.Blit(frameImage, frame.x, frame.y);
    }
    std::string const textureName = std::filesystem::path(texturePath).filename().string();
    if (!texture.WritePng(pack.OutputFile(texturePath), message))
    {
        error = LineError(line, message);
        return false;
    }
    // Counts the texture only; WriteText counts the property list.
    pack.CountFile();
    if (!WriteText(pack, listPath, SheetPropertyList(plan, recipe, textureName), message))
    {
        error = LineError(line, message);
        return false;
    }
    return true;
}

// particles path=P.plist texture=SPRITE [preset=NAME] [values="key=value ..."]
bool RunParticles(ManifestLine_s const& line, PackContext_c& pack, std::string& error)
{
    FieldReader_c fields(line);
    std::string const path = fields.OutputPath("path");
    ParticleList_s list;
    list.textureFileName = fields.Text("texture");
    std::string const preset = fields.Has("preset") ? fields.Text("preset") : std::string();
    std::string const values = fields.Has("values") ? fields.Text("values") : std::string();
    if (!path.empty() && !EndsWith(path, ".plist"))
    {
        fields.Fail("'path' must end in .plist: \"" + path + "\"");
    }
    std::string message;
    // The list is built only when at least one of the two fields is present; the absent one is
    // passed as an empty string.
    if (!fields.Has("preset") && !fields.Has("values"))
    {
        fields.Fail("particles needs 'preset=' or 'values=' (or both)");
    }
    else if (!BuildParticleList(preset, values, list, message))
    {
        fields.Fail(message);
    }
    if (!fields.Finish(error))
    {
        return false;
    }
    // Only this copy loses its ".png" (the 4 characters): "hero.png" is looked up as "hero", while
    // the list and the error message keep the name as it was given.
    std::string sprite = list.textureFileName;
    if (EndsWith(sprite, ".png"))
    {
        sprite.resize(sprite.size() - 4);
    }
    if (!pack.HasSpriteName(sprite))
    {
        error = LineError(line,
                          "'texture' must name a sheet or an animation (its first frame) made by an earlier "
                          "sheet entry, with or without \".png\": \"" +
                              list.textureFileName + "\"");
        return false;
    }
    if (!ClaimAll(line, pack, {path}, error))
    {
        return false;
    }
    // The values were parsed above, so bad ones are reported even when nothing is written.
    if (pack.Writing() && !WriteText(pack, path, ParticlePropertyList(list), message))
    {
        error = LineError(line, message);
        return false;
    }
    return true;
}

// shapes path=P.plist bodies="NAME:SHAPE[+SHAPE] ..."
bool RunShapes(ManifestLine_s const& line, PackContext_c& pack, std::string& error)
{
    FieldReader_c fields(line);
    std::string const path = fields.OutputPath("path");
    std::string const text = fields.Text("bodies");
    if (!path.empty() && !EndsWith(path, ".plist"))
    {
        fields.Fail("'path' must end in .plist: \"" + path + "\"");
    }
    std::vector<ShapeBody_s> bodies;
    std::string message;
    // Bodies are parsed before the path is claimed, so a bad shape fails the line without taking
    // the path.
    if (!text.empty() && !ParseShapeBodies(text, bodies, message))
    {
        fields.Fail(message);
    }
    if (!fields.Finish(error) || !ClaimAll(line, pack, {path}, error))
    {
        return false;
    }
    if (pack.Writing() && !WriteText(pack, path, ShapesPropertyList(bodies), message))
    {
        error = LineError(line, message);
        return false;
    }
    return true;
}

// sound path=P.wav seconds=S frequency=HZ level=DB [rate=HZ]
bool RunSound(ManifestLine_s const& line, PackContext_c& pack, std::string& error)
{
    FieldReader_c fields(line);
    std::string const path = fields.OutputPath("path");
    Tone_s tone;
    tone.seconds = fields.Real("seconds", 0.0, 600.0);
    tone.frequency = fields.Real("frequency", 0.0, 20000.0);
    tone.leveldB = fields.Real("level", -120.0, 0.0);
    // Without a rate the default of Tone_s stays in force.
    if (fields.Has("rate"))
    {
        tone.rate = fields.Int("rate", 8000, 96000);
    }
    if (!path.empty() && !EndsWith(path, ".wav"))
    {
        fields.Fail("'path' must end in .wav: \"" + path + "\"");
    }
    if (!fields.Finish(error) || !ClaimAll(line, pack, {path}, error))
    {
        return false;
    }
    if (!pack.Writing())
    {
        return true;
    }
    std::string message;
    std::string const file = pack.OutputFile(path);
    std::error_code ec;
    // An error here is ignored on purpose of order alone: WriteToneWav comes next and its failure
    // is what gets reported.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
    if (!WriteToneWav(file, tone, message))
    {
        error = LineError(line, message);
        return false;
    }
    pack.CountFile();
    return true;
}

// soundbank table=FILE [level=DB]: one tone WAV per distinct name of the sound-bank table (FILE
// relative to the manifest's folder), at the table's lengths and frequencies, peak DB (default -12).
bool RunSoundBank(ManifestLine_s const& line, PackContext_c& pack, std::string& error)
{
    FieldReader_c fields(line);
    std::string const table = fields.Text("table");
    double level = -12.0;
    if (fields.Has("level"))
    {
        level = fields.Real("level", -120.0, 0.0);
    }
    if (!fields.Finish(error))
    {
        return false;
    }
    std::filesystem::path path(table);
    if (path.is_relative())
    {
        path = std::filesystem::path(pack.ManifestDir()) / path;
    }
    // The table is read in a run without writing too, because the output paths to claim come from
    // its names.
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = LineError(line, "cannot read the sound bank " + path.string());
        return false;
    }
    // The extra parentheses round the first iterator are needed: without them the line would
    // declare a function instead of a string.
    std::string const text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Bank_s bank;
    std::string message;
    if (!ParseSoundBank(text, bank, message))
    {
        error = LineError(line, path.string() + ": " + message);
        return false;
    }
    std::vector<BankTone_s> const tones = BankTones(bank);
    std::vector<std::string> paths;
    for (BankTone_s const& tone : tones)
    {
        paths.push_back(tone.name + ".wav");
        // These paths come from the table and not from a checked field, so each is tested here.
        // All are tested and claimed before the first file is written.
        if (!IsPackRelativePath(paths.back()))
        {
            error = LineError(line, "not a pack path: \"" + tone.name + "\"");
            return false;
        }
    }
    if (!ClaimAll(line, pack, paths, error))
    {
        return false;
    }
    if (!pack.Writing())
    {
        return true;
    }
    // `paths` was filled in the order of `tones`, so one index serves both.
    for (std::size_t i = 0; i < tones.size(); ++i)
    {
        std::string const file = pack.OutputFile(paths[i]);
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
        Tone_s tone;
        tone.seconds = tones[i].seconds;
        tone.frequency = tones[i].frequency;
        // Length and frequency differ per tone, but the level is one value for the whole bank.
        tone.leveldB = level;
        if (!WriteToneWav(file, tone, message))
        {
            error = LineError(line, message);
            return false;
        }
        pack.CountFile();
    }
    return true;
}

// tile path=FILE.png size=WxH style=gradient|clouds colour=#RRGGBB [colour2=#RRGGBB]: a seamless
// tiling texture, both sides powers of two.
bool RunTile(ManifestLine_s const& line, PackContext_c& pack, std::string& error)
{
    FieldReader_c fields(line);
    std::string const path = fields.OutputPath("path");
    int width = 0;
    int height = 0;
    fields.Size("size", width, height);
    std::string const style = fields.Text("style");
    Colour_s const colour = fields.Colour("colour");
    // With a single colour given, both ends of the style use it.
    Colour_s const colour2 = fields.Has("colour2") ? fields.Colour("colour2") : colour;
    if (style != "gradient" && style != "clouds")
    {
        fields.Fail("'style' is gradient or clouds, not \"" + style + "\"");
    }
    // A size that could not be read leaves the sides at 0, and the guard spares it a second
    // message about powers of two.
    if (width > 0 && height > 0 && (!IsPowerOfTwo(width) || !IsPowerOfTwo(height)))
    {
        fields.Fail("a tile's sides are powers of two");
    }
    if (!fields.Finish(error) || !ClaimAll(line, pack, {path}, error))
    {
        return false;
    }
    if (!pack.Writing())
    {
        return true;
    }
    std::string message;
    Image_c image = MakeTile(style == "gradient" ? TileStyle::Gradient : TileStyle::Clouds, width, height,
                             colour, colour2);
    std::string const name = std::filesystem::path(path).stem().string();
    // The result is not needed: on false the image still holds the tile made above, which is
    // written as it is. A tile carries no label, so no labelfont entry is required.
    PaintTileDrawing(pack, PictureRef_s{path, name, 0, 1, colour}, image);
    if (!image.WritePng(pack.OutputFile(path), message))
    {
        error = LineError(line, message);
        return false;
    }
    pack.CountFile();
    return true;
}

// To add a kind, write its runner above and give it a row here; FindKind and KindNames both read
// the table. It has static storage, so the pointers FindKind returns stay valid.
constexpr Kind_s kKinds[] = {
    {"labelfont", &RunLabelFont}, {"image", &RunImage}, {"sequence", &RunSequence},
    {"font", &RunFont},           {"sheet", &RunSheet}, {"particles", &RunParticles},
    {"shapes", &RunShapes},       {"sound", &RunSound}, {"soundbank", &RunSoundBank},
    {"tile", &RunTile},           {"art", &RunArt},     {"draw", &RunDraw},
};
} // namespace

// Matches the whole name exactly, including case; null means the kind is unknown.
Kind_s const* FindKind(std::string_view name)
{
    for (Kind_s const& kind : kKinds)
    {
        if (kind.name == name)
        {
            return &kind;
        }
    }
    return nullptr;
}

std::string KindNames()
{
    std::string names;
    for (Kind_s const& kind : kKinds)
    {
        names += (names.empty() ? "" : ", ") + std::string(kind.name);
    }
    return names;
}

// The width is a minimum: with width 3 and zero padding, 7 becomes "007" and 1234 stays "1234".
// Without zero padding the gap is filled with spaces.
std::string FramePattern_s::Format(int number) const
{
    std::string digits = std::to_string(number);
    if (static_cast<int>(digits.size()) < width)
    {
        digits.insert(0, static_cast<size_t>(width) - digits.size(), zeroPad ? '0' : ' ');
    }
    return prefix + digits + suffix;
}

// Splits the text around its one number. "walk_%03d.png" gives the prefix "walk_", width 3 with
// zero padding, and the suffix ".png". On failure `pattern` may be partly filled.
bool ParseFramePattern(std::string_view text, FramePattern_s& pattern, std::string& error)
{
    pattern = FramePattern_s{};
    bool found = false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        // Ordinary characters go to the prefix until the number has been found, and to the suffix
        // after it.
        std::string& out = found ? pattern.suffix : pattern.prefix;
        if (text[i] != '%')
        {
            out += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '%')
        {
            out += '%';
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool const zero = j < text.size() && text[j] == '0';
        if (zero)
        {
            ++j;
        }
        int width = 0;
        // Just one width digit is taken, so "%12d" stops at the '2' and is refused below, as is
        // "%0d", which asks for padding without a width.
        if (j < text.size() && text[j] >= '1' && text[j] <= '9')
        {
            width = text[j++] - '0';
        }
        if (j >= text.size() || text[j] != 'd' || (zero && width == 0))
        {
            error = "'path' may only hold %d, %Nd or %0Nd (N = 1..9) and %%: \"" + std::string(text) + "\"";
            return false;
        }
        if (found)
        {
            error = "'path' must hold exactly one frame number: \"" + std::string(text) + "\"";
            return false;
        }
        found = true;
        pattern.zeroPad = zero;
        pattern.width = width;
        // Leaves i on the 'd'; the loop's own increment then steps past it.
        i = j;
    }
    if (!found)
    {
        error = "'path' must hold a frame number (%d, %Nd or %0Nd): \"" + std::string(text) + "\"";
        return false;
    }
    return true;
}
} // namespace AssetGen
