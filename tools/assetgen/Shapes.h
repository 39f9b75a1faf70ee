#pragma once
// Physics shape property lists: named bodies, each one or more convex polygons (boxes and regular
// polygons, counter-clockwise with y up, at most 8 vertices), written as vertex strings "{x, y}" in
// pixels around the body's origin.
#include <string>
#include <string_view>
#include <vector>

namespace AssetGen
{
struct ShapePoint_s
{
    double x = 0.0;
    double y = 0.0;
};

struct ShapeBody_s
{
    std::string name;
    std::vector<std::vector<ShapePoint_s>> polygons;
};

constexpr int kShapeMaxVertices = 8;

// "NAME:SHAPE[+SHAPE...] ..." with SHAPE "box/WxH" or "ngon/SIDES/RADIUS" (SIDES 3..8), either
// followed by "@X,Y" to move it off the origin. Sizes and offsets in whole pixels.
bool ParseShapeBodies(std::string_view text, std::vector<ShapeBody_s>& bodies, std::string& error);

// "{x, y}", each number rounded to 1/1000 and written in its shortest form.
std::string FormatVertex(ShapePoint_s point);

// "bodies": name -> "fixtures": [ { "polygons": [ [vertex strings] ... ] } ].
std::string ShapesPropertyList(std::vector<ShapeBody_s> const& bodies);
} // namespace AssetGen
