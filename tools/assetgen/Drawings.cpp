/*
 * Turns drawing rules into pixels in two phases. RunArt records a folder and the kinds it may
 * hold, and RunDraw parses patterns, layers and transform words into a rule kept in the pack's
 * drawing set. Later, Paint asks Match for a picture's rules, gets the SVG drawings through
 * Drawing, evaluates the transform for the frame's place in its animation and hands the stack to
 * the renderer. Both phases share that drawing set, so a draw entry needs an art entry before it
 * and affects only pictures painted after it.
 */
#include "tools/assetgen/Drawings.h"

#include "tools/assetgen/Pack.h"
#include "tools/assetgen/Raster.h"
#include "tools/assetgen/Sheet.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace AssetGen
{
namespace
{
constexpr double kTwoPi = 6.28318530717958647692;
constexpr double kSpinLeast = 0.1; // a coin seen edge-on still shows a sliver

// The grammar of one transform word. The argument counts include the colour, and ParseOp stores
// the remaining numbers in an array of two, so no row may allow more than two numeric arguments.
struct OpForm_s
{
    std::string_view name;
    TransformOp_s::Kind kind;
    int leastArgs;
    int mostArgs;
    bool colourFirst;
};

constexpr OpForm_s kOpForms[] = {
    {"rotate", TransformOp_s::Rotate, 1, 1, false}, {"scale", TransformOp_s::Scale, 1, 2, false},
    {"offset", TransformOp_s::Offset, 2, 2, false}, {"turn", TransformOp_s::Turn, 1, 1, false},
    {"lean", TransformOp_s::Lean, 1, 1, false},     {"spin", TransformOp_s::Spin, 0, 0, false},
    {"grow", TransformOp_s::Grow, 2, 2, false},     {"squash", TransformOp_s::Squash, 1, 1, false},
    {"bob", TransformOp_s::Bob, 2, 2, false},       {"fade", TransformOp_s::Fade, 2, 2, false},
    {"tint", TransformOp_s::Tint, 3, 3, true},
};

std::string LineError(ManifestLine_s const& line, std::string const& message)
{
    return "line " + std::to_string(line.number) + ": " + message;
}

std::string OpNames()
{
    std::string names;
    for (OpForm_s const& form : kOpForms)
    {
        names += (names.empty() ? "" : ", ") + std::string(form.name);
    }
    return names;
}

// Reads one word such as "tint:#FF0000:0:0.5": its four parts make three arguments, the first for
// op.colour and the others for op.a and op.b. On failure op may already have been reset, so the
// caller must drop it.
bool ParseOp(std::string const& word, TransformOp_s& op, std::string& error)
{
    std::vector<std::string> parts = SplitOn(word, ':');
    if (parts.empty() || word.back() == ':' || word.front() == ':')
    {
        error = "'transform' has a malformed word \"" + word + "\"";
        return false;
    }
    OpForm_s const* form = nullptr;
    for (OpForm_s const& candidate : kOpForms)
    {
        form = candidate.name == parts[0] ? &candidate : form;
    }
    if (form == nullptr)
    {
        error = "unknown transform \"" + parts[0] + "\" (known: " + OpNames() + ")";
        return false;
    }
    int const args = static_cast<int>(parts.size()) - 1;
    // The count is checked before any argument is read, and `good` guards every later step;
    // together they keep parts[next] and values[v] within bounds.
    bool good = args >= form->leastArgs && args <= form->mostArgs;
    op = TransformOp_s{};
    op.kind = form->kind;
    size_t next = 1;
    if (good && form->colourFirst)
    {
        good = ParseColour(parts[next++], op.colour);
    }
    double values[2] = {0.0, 0.0};
    for (int v = 0; good && next < parts.size(); ++v, ++next)
    {
        good = ParseDecimal(parts[next], values[v]) && std::abs(values[v]) <= 100000.0;
    }
    if (!good)
    {
        error = "transform \"" + word + "\" needs other values";
        return false;
    }
    op.a = values[0];
    // A lone scale factor serves both axes: "scale:2" gives a = b = 2, while "scale:2:3" keeps 2
    // and 3. Other words with one number leave b at 0.
    op.b = form->kind == TransformOp_s::Scale && args == 1 ? values[0] : values[1];
    return true;
}

// Keeps the layers in the order written and accepts only kinds already registered by an art entry.
// On failure `layers` may hold the words before the bad one. RunDraw calls it with non-empty text
// only.
bool ParseLayers(std::string const& text, DrawingSet_c const& drawings, std::vector<DrawLayerName_s>& layers,
                 std::string& error)
{
    layers.clear();
    for (std::string const& word : SplitOn(text, '+'))
    {
        DrawLayerName_s layer;
        size_t const at = word.find('@');
        layer.kind = word.substr(0, at);
        if (at != std::string::npos)
        {
            layer.tinted = true;
            // The word 'colour' defers the choice to Paint, which puts in each picture's own
            // colour, so one rule can tint different entries differently.
            layer.tintFromEntry = word.substr(at + 1) == "colour";
            if (!layer.tintFromEntry && !ParseColour(word.substr(at + 1), layer.tint))
            {
                error = "layer \"" + word + "\" needs a tint #RRGGBB or 'colour' after '@'";
                return false;
            }
        }
        if (!drawings.KnowsKind(layer.kind))
        {
            error = "unknown drawing kind \"" + layer.kind + "\" (an earlier art entry lists the kinds)";
            return false;
        }
        layers.push_back(layer);
    }
    if (layers.empty() || text.back() == '+' || text.front() == '+')
    {
        error = "'layers' needs KIND[@#RRGGBB] joined by '+'";
        return false;
    }
    return true;
}
} // namespace

bool GlobMatch(std::string_view pattern, std::string_view text)
{
    // Greedy with one backtrack point: the last '*' seen.
    size_t p = 0;
    size_t t = 0;
    // `star` is the last '*' taken, and `resume` is the text position just after the run it
    // currently covers.
    size_t star = std::string_view::npos;
    size_t resume = 0;
    while (t < text.size())
    {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t]))
        {
            ++p;
            ++t;
        }
        else if (p < pattern.size() && pattern[p] == '*')
        {
            star = p++;
            resume = t;
        }
        else if (star != std::string_view::npos)
        {
            // On a mismatch the last star swallows one more character and the rest is tried again.
            // For "a*b" on "acbb" the star grows to "c", then to "cb", and the final 'b' completes
            // the match.
            p = star + 1;
            t = ++resume;
        }
        else
        {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
    {
        ++p;
    }
    return p == pattern.size();
}

// Word order matters for tint, where EvaluateTransform lets the last one win; the other operations
// add or multiply.
bool ParseTransform(std::string_view text, std::vector<TransformOp_s>& ops, std::string& error)
{
    ops.clear();
    for (std::string const& word : SplitOn(text, ' '))
    {
        TransformOp_s op;
        if (!ParseOp(word, op, error))
        {
            return false;
        }
        ops.push_back(op);
    }
    return true;
}

FrameTransform_s EvaluateTransform(std::vector<TransformOp_s> const& ops, int index, int count)
{
    count = std::max(count, 1);
    // The phase divides by count, so the last frame stops one step short of a full cycle and a
    // loop repeats no pose. The ramp divides by count - 1 in order to reach 1 on the last frame.
    // Four frames give phases of 0, 1/4, 1/2 and 3/4 of a cycle, but ramps of 0, 1/3, 2/3 and 1.
    double const phase = kTwoPi * index / count;
    double const ramp = count > 1 ? static_cast<double>(index) / (count - 1) : 0.0;
    FrameTransform_s t;
    for (TransformOp_s const& op : ops)
    {
        double const wave = std::sin(phase);
        switch (op.kind)
        {
        case TransformOp_s::Rotate:
            t.degrees += op.a;
            break;
        case TransformOp_s::Scale:
            t.scaleX *= op.a;
            t.scaleY *= op.b;
            break;
        case TransformOp_s::Offset:
            t.shiftX += op.a;
            t.shiftY += op.b;
            break;
        case TransformOp_s::Turn:
            // op.a is a double, so nothing is lost to integer division: turn:360 over 8 frames
            // adds 45 degrees per frame and ends at 315.
            t.degrees += op.a * index / count;
            break;
        case TransformOp_s::Lean:
            t.degrees += op.a * wave;
            break;
        case TransformOp_s::Spin:
        {
            // Half a turn per cycle: a coin looks the same from both sides, so the widths run
            // 1 .. 0 .. -1 (its back, mirrored) and the loop back to 1 is seamless.
            double const c = std::cos(phase / 2.0);
            // copysign keeps the side being shown when the width is clamped. With 8 frames, frame
            // 4 has a cosine near 0 and gets a width of 0.1, and frame 5 is about -0.38, mirrored.
            t.scaleX *= std::abs(c) < kSpinLeast ? std::copysign(kSpinLeast, c) : c;
            break;
        }
        case TransformOp_s::Grow:
        {
            double const s = op.a + (op.b - op.a) * ramp;
            t.scaleX *= s;
            t.scaleY *= s;
            break;
        }
        case TransformOp_s::Squash:
            t.scaleX *= 1.0 + op.a * wave;
            t.scaleY *= 1.0 - op.a * wave;
            break;
        case TransformOp_s::Bob:
            t.shiftX += op.a * wave;
            t.shiftY += op.b * wave;
            break;
        case TransformOp_s::Fade:
            t.opacity *= op.a + (op.b - op.a) * ramp;
            break;
        case TransformOp_s::Tint:
            t.tint = op.colour;
            t.tintAmount = op.a + (op.b - op.a) * ramp;
            break;
        }
    }
    return t;
}

// The pointers handed back aim into m_rules, so they hold only until another rule is added. A
// layers=none rule counts as giving layers and therefore blocks drawings from later rules.
void DrawingSet_c::Match(std::string_view entryPath, std::string_view frameName,
                         DrawRule_s const*& layersRule, DrawRule_s const*& transformRule) const
{
    layersRule = nullptr;
    transformRule = nullptr;
    for (DrawRule_s const& rule : m_rules)
    {
        if ((layersRule != nullptr || !rule.GivesLayers()) && (transformRule != nullptr || rule.ops.empty()))
        {
            continue;
        }
        if (!rule.in.empty() && !GlobMatch(rule.in, entryPath))
        {
            continue;
        }
        bool const matched =
            std::any_of(rule.patterns.begin(), rule.patterns.end(),
                        [&](std::string const& pattern) { return GlobMatch(pattern, frameName); });
        if (!matched)
        {
            continue;
        }
        layersRule = layersRule == nullptr && rule.GivesLayers() ? &rule : layersRule;
        transformRule = transformRule == nullptr && !rule.ops.empty() ? &rule : transformRule;
        if (layersRule != nullptr && transformRule != nullptr)
        {
            return;
        }
    }
}

// The slot remembers the attempt as well as the result: after a failure, later calls return null
// without touching the disk or adding another note. A kind that was never registered gives null
// with no note. The slot keeps ownership of the drawing.
SvgDrawing_c const* DrawingSet_c::Drawing(std::string const& kind, std::vector<std::string>& notes)
{
    auto const found = m_kinds.find(kind);
    if (found == m_kinds.end())
    {
        return nullptr;
    }
    Slot_s& slot = found->second;
    if (!slot.tried)
    {
        slot.tried = true;
        std::string const path = (std::filesystem::path(m_folder) / (kind + ".svg")).string();
        std::error_code ec;
        std::string reason;
        if (!std::filesystem::is_regular_file(path, ec))
        {
            notes.push_back("drawing '" + kind + "': no file " + path + "; its frames are boxes");
        }
        else if (auto drawing = std::make_unique<SvgDrawing_c>(); !drawing->Load(path, reason))
        {
            notes.push_back("drawing '" + kind + "': " + path + " does not parse (" + reason +
                            "); its frames are boxes");
        }
        else
        {
            // `drawing` comes from the else-if condition and is still in scope here; after a
            // failed load it is destroyed instead and the slot stays null.
            slot.drawing = std::move(drawing);
        }
    }
    return slot.drawing.get();
}

namespace
{
bool Paint(PackContext_c& pack, PictureRef_s const& picture, bool wrap, Image_c& image)
{
    DrawingSet_c& drawings = pack.Drawings();
    DrawRule_s const* rule = nullptr;
    DrawRule_s const* moves = nullptr;
    drawings.Match(picture.entryPath, picture.name, rule, moves);
    // A transform without a layers rule has nothing to move, so the picture stays a box.
    if (rule == nullptr || rule->keepBox)
    {
        return false;
    }
    std::vector<SvgLayer_s> layers;
    for (DrawLayerName_s const& name : rule->layers)
    {
        SvgDrawing_c const* drawing = drawings.Drawing(name.kind, pack.Notes());
        // A missing drawing is left out and the rest of the stack is still painted; only an empty
        // stack falls back to the box.
        if (drawing != nullptr)
        {
            layers.push_back(
                SvgLayer_s{drawing, name.tinted, name.tintFromEntry ? picture.colour : name.tint});
        }
    }
    if (layers.empty())
    {
        return false;
    }
    std::string error;
    FrameTransform_s const transform =
        moves != nullptr ? EvaluateTransform(moves->ops, picture.index, picture.count) : FrameTransform_s{};
    if (!RenderSvgLayers(layers, transform, wrap, image, error))
    {
        pack.Notes().push_back("frame " + std::string(picture.name) + " (rule of line " +
                               std::to_string(rule->line) + "): " + error + "; drawn as a box");
        return false;
    }
    return true;
}
} // namespace

bool PaintDrawing(PackContext_c& pack, PictureRef_s const& picture, Image_c& image)
{
    return Paint(pack, picture, false, image);
}

bool PaintTileDrawing(PackContext_c& pack, PictureRef_s const& picture, Image_c& image)
{
    // The drawing gets its own image, so the tile's pixels stay as they were until painting has
    // succeeded.
    Image_c drawing(image.Width(), image.Height());
    if (!Paint(pack, picture, true, drawing))
    {
        return false;
    }
    image.BlendOver(drawing);
    return true;
}

bool RunArt(ManifestLine_s const& line, PackContext_c& pack, std::string& error)
{
    FieldReader_c fields(line);
    std::string const folder = fields.Text("folder");
    std::string const kinds = fields.Text("kinds");
    std::vector<std::string> const names = SplitOn(kinds, ' ');
    for (std::string const& name : names)
    {
        // The name becomes both a file name and a word in 'layers', so '@', '+' and path
        // separators must stay out of it, and "none" already means keeping the box.
        bool const good =
            std::all_of(name.begin(), name.end(),
                        [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; });
        if (!good || name == "none")
        {
            fields.Fail("a drawing kind is lower-case letters, digits and '_', not 'none': \"" + name + "\"");
        }
    }
    if (!folder.empty() && names.empty())
    {
        fields.Fail("'kinds' lists at least one drawing kind");
    }
    if (!fields.Finish(error))
    {
        return false;
    }
    std::filesystem::path path(folder);
    if (path.is_relative())
    {
        path = std::filesystem::path(pack.ManifestDir()) / path;
    }
    // Normalising works on the text alone, so a folder that does not exist shows up only when a
    // drawing is first needed.
    pack.Drawings().SetFolder(path.lexically_normal().string());
    for (std::string const& name : names)
    {
        pack.Drawings().AddKind(name);
    }
    return true;
}

bool RunDraw(ManifestLine_s const& line, PackContext_c& pack, std::string& error)
{
    FieldReader_c fields(line);
    DrawRule_s rule;
    rule.line = line.number;
    std::string const match = fields.Text("match");
    rule.in = fields.Has("in") ? fields.Text("in") : std::string();
    std::string const layers = fields.Has("layers") ? fields.Text("layers") : std::string();
    std::string const transform = fields.Has("transform") ? fields.Text("transform") : std::string();
    if (!SplitSheetWords(match, rule.patterns))
    {
        fields.Fail("'match' has an unclosed single quote");
    }
    std::string message;
    // With no art entry no kind could be known, so that is reported instead of an unknown kind.
    if (!pack.Drawings().HasFolder())
    {
        fields.Fail("draw needs an art entry before it");
    }
    else if (layers == "none")
    {
        rule.keepBox = true;
    }
    else if (!layers.empty() && !ParseLayers(layers, pack.Drawings(), rule.layers, message))
    {
        fields.Fail(message);
    }
    if (!ParseTransform(transform, rule.ops, message))
    {
        fields.Fail(message);
    }
    if (!fields.Finish(error))
    {
        return false;
    }
    // Tested after Finish has accepted the fields, so the message is built here directly rather
    // than through Fail.
    if (rule.patterns.empty() || (!rule.GivesLayers() && rule.ops.empty()))
    {
        error = LineError(line, rule.patterns.empty() ? "'match' names at least one frame pattern"
                                                      : "draw gives 'layers', 'transform' or both");
        return false;
    }
    pack.Drawings().AddRule(std::move(rule));
    return true;
}
} // namespace AssetGen
