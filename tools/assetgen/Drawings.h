#pragma once
// The manifest's drawings: the art folder and the drawing kinds it may hold ("art" entries), the rules
// that map frame names to a stack of drawings and a per-frame transform ("draw" entries), and the
// painting of one frame from the first rule that matches it. A frame no rule matches, or whose
// drawings are all missing or broken, is left to its entry's box. Frame numbers count from 0 within
// their animation or sequence.
#include "tools/assetgen/Manifest.h"
#include "tools/assetgen/Svg.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace AssetGen
{
class Image_c;
class PackContext_c;

struct TransformOp_s
{
    enum Kind
    {
        Rotate, // rotate:DEG        a constant turn
        Scale,  // scale:SX[:SY]     a constant scale (negative mirrors)
        Offset, // offset:DX:DY      a constant shift in fractions of the frame
        Turn,   // turn:DEG          DEG * i / n: a steady turn over the animation (propellers)
        Lean,   // lean:DEG          DEG * sin(2 pi i / n): a sway back and forth
        Spin,   // spin              width * cos(pi i / n), at least 0.1 of it: a coin turning
        Grow,   // grow:FROM:TO      scale from FROM on the first frame to TO on the last
        Squash, // squash:A          width * (1 + A s), height * (1 - A s), s = sin(2 pi i / n)
        Bob,    // bob:DX:DY         shift (DX, DY) * sin(2 pi i / n)
        Fade,   // fade:FROM:TO      opacity from FROM to TO
        Tint,   // tint:#RRGGBB:FROM:TO  the colour mixed in from FROM to TO
    };
    Kind kind = Rotate;
    double a = 0.0;
    double b = 0.0;
    Colour_s colour;
};

struct DrawLayerName_s
{
    std::string kind;
    bool tinted = false;
    bool tintFromEntry = false; // "@colour": the tint is the picture's own manifest colour
    Colour_s tint;
};

struct DrawRule_s
{
    int line = 0;
    std::vector<std::string> patterns;   // globs over frame names ('*' any run, '?' one character)
    std::string in;                      // glob over the entry's path; empty matches every entry
    std::vector<DrawLayerName_s> layers; // may be empty when ops is not
    std::vector<TransformOp_s> ops;      // may be empty when layers is not
    bool keepBox = false;                // layers=none: the matched pictures stay boxes

    bool GivesLayers() const { return keepBox || !layers.empty(); }
};

// '*' matches any run of characters (also none), '?' exactly one; everything else itself.
bool GlobMatch(std::string_view pattern, std::string_view text);
// "OP[:ARG...] ..." as listed at TransformOp_s; false naming the first unknown or malformed word.
bool ParseTransform(std::string_view text, std::vector<TransformOp_s>& ops, std::string& error);
// The transform of frame `index` of `count` (count >= 1). A ramp (grow, fade, tint) runs over
// index / (count - 1), and stays at FROM in an animation of one frame.
FrameTransform_s EvaluateTransform(std::vector<TransformOp_s> const& ops, int index, int count);

// The drawings known to a pack run. The SVG files are read on first use and kept.
class DrawingSet_c
{
public:
    void SetFolder(std::string folder) { m_folder = std::move(folder); }
    bool HasFolder() const { return !m_folder.empty(); }
    void AddKind(std::string const& kind) { m_kinds[kind]; }
    bool KnowsKind(std::string const& kind) const { return m_kinds.count(kind) != 0; }
    void AddRule(DrawRule_s rule) { m_rules.push_back(std::move(rule)); }

    // A rule matches when its `in` matches the entry's path and one of its patterns the frame's name.
    // The frame takes its layers from the first matching rule (in manifest order) that gives layers,
    // its transform from the first matching rule that gives one; either may be null.
    void Match(std::string_view entryPath, std::string_view frameName, DrawRule_s const*& layersRule,
               DrawRule_s const*& transformRule) const;
    // The parsed drawing of a known kind, or null when its file is missing or broken; the first
    // attempt adds one line naming the kind and the fault to `notes`.
    SvgDrawing_c const* Drawing(std::string const& kind, std::vector<std::string>& notes);

private:
    struct Slot_s
    {
        bool tried = false;
        std::unique_ptr<SvgDrawing_c> drawing; // owned; null when missing or broken
    };
    std::string m_folder;
    std::map<std::string, Slot_s> m_kinds; // by kind name
    std::vector<DrawRule_s> m_rules;
};

// The picture a rule is looked up for.
struct PictureRef_s
{
    std::string_view entryPath; // the sheet's NAME, or the image or sequence file's pack path
    std::string_view name;      // the frame name, or the file name without folder and extension
    int index = 0;              // frame index within its animation or sequence, from 0
    int count = 1;              // frames of that animation or sequence
    Colour_s colour;            // the entry's colour for it (its box fill; the tint of "@colour" layers)
};

// Paints a picture from its drawing rules into image (of the picture's size). True when something
// was drawn; false leaves the image untouched for the caller's box (no rule, or no drawing of its
// stack could be drawn).
bool PaintDrawing(PackContext_c& pack, PictureRef_s const& picture, Image_c& image);
// Paints a tile's drawing over the tile's own pixels, wrapped around its edges; false (image untouched)
// as PaintDrawing.
bool PaintTileDrawing(PackContext_c& pack, PictureRef_s const& picture, Image_c& image);

// art folder=PATH kinds="KIND ...": PATH relative to the manifest's folder holds KIND.svg per kind.
bool RunArt(ManifestLine_s const& line, PackContext_c& pack, std::string& error);
// draw match="GLOB ..." [in=GLOB] [layers="KIND[@#RRGGBB|@colour][+KIND...]"|none] [transform="OP ..."],
// at least one of layers and transform.
bool RunDraw(ManifestLine_s const& line, PackContext_c& pack, std::string& error);
} // namespace AssetGen
