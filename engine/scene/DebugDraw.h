#pragma once
// Immediate-mode shape and text drawing on named draw layers: shapes asked for during a frame are
// kept for that frame only. What exists now: the shape calls record their shapes (positions scaled by
// the draw ratio when drawn, at the current layer's depth); while a renderer has declared a safe place
// to render, shapes are drawn at once through the stage's primitives. Drawing layers and their draw
// nodes are not built yet, so nothing renders the recorded shapes: ProcessStrings drops them at the
// end of the frame. DrawText formats and records the text only; no glyphs are drawn. GL thread only.
#include <box2d/box2d.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/stage/Types.h"

namespace Engine::Debug {

class DebugDraw_c {
public:
    // A bitmap font: the point size it was made at, its ".fnt" descriptor and its page texture.
    struct FontDescription {
        float m_size = 0.0f;
        std::string m_fntFile;
        std::string m_textureFile;
    };

    struct ShapeKind {
        enum Enum { Line, Line3, Point, Circle, SolidCircle, SolidSector, Polygon, SolidPolygon, AABB };
    };
    // One requested shape, as it would be drawn: m_points unscaled; m_ratio scales them when drawn
    // (except AABB corners). Line3 keeps its two end depths in m_fromZ and m_toZ, its m_vertexZ is 0.
    struct Shape_s {
        int m_kind = ShapeKind::Line;
        std::string m_layerName;
        float m_vertexZ = 0.0f;
        float m_ratio = 1.0f;
        Stage::Color4F m_colour;
        std::vector<b2Vec2> m_points; // line: from, to; circles and sectors: the centre; AABB: lower, upper
        float m_radius = 0.0f;
        b2Vec2 m_axis{0.0f, 0.0f};
        float m_direction = 0.0f; // sector, degrees
        float m_width = 0.0f;     // sector, degrees
        float m_fromZ = 0.0f;
        float m_toZ = 0.0f;
    };
    struct Text_s {
        std::string m_layerName;
        float m_vertexZ = 0.0f;
        b2Vec2 m_position{0.0f, 0.0f};
        std::string m_text;
    };

    static constexpr char const* DefaultLayerName = "DebugGraphics";
    static constexpr std::size_t TextBufferSize = 2048;

    // The layer and depth that receive the following shapes.
    static void SetDrawLayer(std::string const& name, float z);
    // The same at the layer's own depth. Layers are not declared yet: every layer's own depth is 0.
    static void SetDrawLayer(std::string const& name);
    static std::string const& GetDrawLayerName() { return m_currentDrawLayerName; }
    static float GetDrawLayerZ() { return m_currentDrawLayerZ; }
    static void SetDebugDrawRatio(float ratio) { m_debugDrawRatio = ratio; }
    static float GetDebugDrawRatio() { return m_debugDrawRatio; }
    // Set by a renderer around its drawing: shapes requested meanwhile are drawn at once.
    static void SetIsInSafePlaceToRender(bool safe) { m_isInSafePlaceToRender = safe; }

    static void DrawLine(b2Vec2 const& from, b2Vec2 const& to, Stage::Color4F const& colour);
    static void DrawLine(b2Vec3 const& from, b2Vec3 const& to, Stage::Color4F const& colour);
    // value does not affect drawing.
    static void DrawPoint(b2Vec2 const& position, float value, Stage::Color4F const& colour);
    // Outline of 32 segments with a line from the rim to the centre.
    static void DrawCircle(b2Vec2 const& centre, float radius, Stage::Color4F const& colour);
    // Filled 16-gon; then a line from the centre to centre + radius x axis unless the axis is (0, 0).
    static void DrawSolidCircle(b2Vec2 const& centre, float radius, b2Vec2 const& axis, Stage::Color4F const& colour);
    static void DrawSolidCircle(b2Vec2 const& centre, float radius, Stage::Color4F const& colour);
    // Direction and width in degrees.
    static void DrawSolidSector(b2Vec2 const& centre, float radius, float direction, float width,
                                Stage::Color4F const& colour);
    static void DrawPolygon(b2Vec2 const* points, int count, Stage::Color4F const& colour);
    static void DrawSolidPolygon(b2Vec2 const* points, int count, Stage::Color4F const& colour);
    // Corners (-hw, +hh), (+hw, +hh), (+hw, -hh), (-hw, -hh) turned by rotation degrees, about the centre.
    static void DrawRectangle(b2Vec2 const& centre, float halfWidth, float halfHeight, float rotation,
                              Stage::Color4F const& colour);
    static void DrawSolidRectangle(b2Vec2 const& centre, float halfWidth, float halfHeight, float rotation,
                                   Stage::Color4F const& colour);
    // Corners taken as they are, not scaled by the ratio.
    static void DrawAABB(b2AABB const& box, Stage::Color4F const& colour);
    // Red x axis and green y axis, 0.4 long, from the transform's position.
    static void DrawTransform(b2Transform const& transform);

    // Formats (cut at 2048 bytes) and records the text at position for this frame.
    static void DrawText(b2Vec2 const& position, char const* format, ...) __attribute__((format(printf, 2, 3)));
    static void DrawText(float x, float y, char const* format, ...) __attribute__((format(printf, 3, 4)));

    // End of frame: drops the frame's texts and the shapes nothing rendered.
    static void ProcessStrings(float dt);
    // Scene release: drops everything recorded and sets the layer back to "DebugGraphics" at 0.
    static void CleanUpLayerNodes();

    static std::vector<Shape_s> const& GetFrameShapes() { return m_frameShapes; }
    static std::vector<Text_s> const& GetFrameTexts() { return m_frameTexts; }

private:
    static void Request(Shape_s&& shape);
    static void DrawNow(Shape_s const& shape);

    static std::string m_currentDrawLayerName;
    static float m_currentDrawLayerZ;
    static float m_debugDrawRatio;
    static bool m_isInSafePlaceToRender;
    static std::vector<Shape_s> m_frameShapes;
    static std::vector<Text_s> m_frameTexts;
};

} // namespace Engine::Debug
