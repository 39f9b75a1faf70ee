/*
 * Parses short text descriptions of bodies into lists of polygon corners and writes such lists as
 * an XML property list. ParseShapeBodies splits the text into words, one per body, and hands each
 * '+'-separated part to ParseShape, which builds a polygon around the origin and then moves it by
 * the optional offset. ShapesPropertyList writes what it is given without checks, so names and
 * shapes have to be settled by the parser first.
 */
#include "tools/assetgen/Shapes.h"

#include "tools/assetgen/Manifest.h"
#include "tools/assetgen/PlistWriter.h"

#include <cctype>
#include <cmath>
#include <numbers>

namespace AssetGen
{
namespace
{
constexpr int kMaxSide = 2048;

bool IsBodyName(std::string_view name)
{
    if (name.empty())
    {
        return false;
    }
    for (char const c : name)
    {
        // The cast matters because isalnum is undefined for negative char values.
        if (std::isalnum(static_cast<unsigned char>(c)) == 0 && c != '_' && c != '-' && c != '.')
        {
            return false;
        }
    }
    return true;
}

// One "box/WxH[@X,Y]" or "ngon/N/R[@X,Y]".
bool ParseShape(std::string_view text, std::vector<ShapePoint_s>& polygon)
{
    polygon.clear();
    ShapePoint_s offset;
    size_t const at = text.find('@');
    if (at != std::string_view::npos)
    {
        std::vector<std::string> const xy = SplitOn(text.substr(at + 1), ',');
        int x = 0;
        int y = 0;
        // The piece count is tested first, so text[at + 1] is read only when something follows
        // '@'. The comma tests refuse an empty number at either end without relying on how SplitOn
        // treats empty pieces.
        if (xy.size() != 2 || text.back() == ',' || text[at + 1] == ',' || !ParseWholeNumber(xy[0], x) ||
            !ParseWholeNumber(xy[1], y) || std::abs(x) > kMaxSide || std::abs(y) > kMaxSide)
        {
            return false;
        }
        offset = ShapePoint_s{static_cast<double>(x), static_cast<double>(y)};
        text = text.substr(0, at);
    }
    std::vector<std::string> const parts = SplitOn(text, '/');
    if (text.empty() || text.back() == '/' || text.find("//") != std::string_view::npos)
    {
        return false;
    }
    if (parts.size() == 2 && parts[0] == "box")
    {
        int width = 0;
        int height = 0;
        if (!ParseSize(parts[1], 2, kMaxSide, width, height))
        {
            return false;
        }
        double const hx = width / 2.0;
        double const hy = height / 2.0;
        // A 40x20 box gives (-20, -10), (20, -10), (20, 10), (-20, 10): counter-clockwise with y
        // up, the same winding as ngon. Halving as doubles keeps odd sizes exact.
        polygon = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
    }
    else if (parts.size() == 3 && parts[0] == "ngon")
    {
        int sides = 0;
        int radius = 0;
        if (!ParseWholeNumber(parts[1], sides) || sides < 3 || sides > kShapeMaxVertices ||
            !ParseWholeNumber(parts[2], radius) || radius < 2 || radius > kMaxSide)
        {
            return false;
        }
        // Counter-clockwise from the lower right, so that the bottom edge lies flat.
        double const step = 2.0 * std::numbers::pi / sides;
        // Four sides give a step of 90 degrees and a start of -45, so radius 10 begins at (7.071,
        // -7.071) and ends at the lower left, (-7.071, -7.071).
        double const start = -std::numbers::pi / 2.0 + step / 2.0;
        for (int k = 0; k < sides; ++k)
        {
            double const angle = start + step * k;
            polygon.push_back({radius * std::cos(angle), radius * std::sin(angle)});
        }
    }
    else
    {
        return false;
    }
    for (ShapePoint_s& point : polygon)
    {
        point.x += offset.x;
        point.y += offset.y;
    }
    return true;
}

// Three decimals turn tiny sine and cosine residues such as 6e-17 into 0, which FormatReal would
// otherwise write as a long row of zeros and digits.
double Rounded(double value)
{
    double const rounded = std::round(value * 1000.0) / 1000.0;
    return rounded == 0.0 ? 0.0 : rounded;
}
} // namespace

bool ParseShapeBodies(std::string_view text, std::vector<ShapeBody_s>& bodies, std::string& error)
{
    bodies.clear();
    for (std::string const& word : SplitOn(text, ' '))
    {
        size_t const colon = word.find(':');
        ShapeBody_s body;
        body.name = word.substr(0, colon == std::string::npos ? 0 : colon);
        bool good = colon != std::string::npos && IsBodyName(body.name) && colon + 1 < word.size() &&
                    word.back() != '+' && word.find("++") == std::string::npos && word[colon + 1] != '+';
        // A word already known to be bad yields no shapes, so its colon position is not used.
        // After the first bad shape the loop goes on but parses nothing more.
        for (std::string const& shape :
             good ? SplitOn(std::string_view(word).substr(colon + 1), '+') : std::vector<std::string>{})
        {
            body.polygons.emplace_back();
            good = good && ParseShape(shape, body.polygons.back());
        }
        if (!good)
        {
            error = "'bodies' must be NAME:SHAPE[+SHAPE...] words, SHAPE box/WxH or ngon/SIDES/RADIUS (sides "
                    "3.." +
                    std::to_string(kShapeMaxVertices) + ", lengths 2.." + std::to_string(kMaxSide) +
                    ") with an optional @X,Y, not \"" + word + "\"";
            return false;
        }
        // Names become dictionary keys in ShapesPropertyList, so each must be unique.
        for (ShapeBody_s const& other : bodies)
        {
            if (other.name == body.name)
            {
                error = "'bodies' names \"" + body.name + "\" twice";
                return false;
            }
        }
        bodies.push_back(std::move(body));
    }
    if (bodies.empty())
    {
        error = "'bodies' must name at least one body";
        return false;
    }
    return true;
}

std::string FormatVertex(ShapePoint_s point)
{
    return "{" + FormatReal(Rounded(point.x)) + ", " + FormatReal(Rounded(point.y)) + "}";
}

// Each body gets a one-element fixtures array whose dictionary holds all its polygons, and each
// polygon is an array of corner strings such as "{7.071, -7.071}". The Begin and End calls must
// stay paired, since the writer does not check nesting.
std::string ShapesPropertyList(std::vector<ShapeBody_s> const& bodies)
{
    PlistWriter_c out;
    out.BeginDictionary();
    out.Key("bodies");
    out.BeginDictionary();
    for (ShapeBody_s const& body : bodies)
    {
        out.Key(body.name);
        out.BeginDictionary();
        out.Key("fixtures");
        out.BeginArray();
        out.BeginDictionary();
        out.Key("polygons");
        out.BeginArray();
        for (std::vector<ShapePoint_s> const& polygon : body.polygons)
        {
            out.BeginArray();
            for (ShapePoint_s const& point : polygon)
            {
                out.String(FormatVertex(point));
            }
            out.EndArray();
        }
        out.EndArray();
        out.EndDictionary();
        out.EndArray();
        out.EndDictionary();
    }
    out.EndDictionary();
    out.EndDictionary();
    return out.Finish();
}
} // namespace AssetGen
