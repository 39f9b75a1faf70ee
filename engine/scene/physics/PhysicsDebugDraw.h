#pragma once
// Draws the physics world's bodies through the immediate-mode drawing, on "DebugGraphics" at the
// depth of the object that owns each body, scaled from physics units to pixels by the ratio. The
// world calls the body-aware operations (World_c::DrawDebugData); the library's own callbacks, which
// carry no body, draw at depth 0. GL thread only.
#include <box2d/box2d.h>

namespace Engine::Physics
{

class DebugDraw_c : public b2Draw
{
public:
    DebugDraw_c() = default;
    explicit DebugDraw_c(float ratio) : m_ratio(ratio) {}
    ~DebugDraw_c() override = default;

    virtual void DrawPolygon(b2Body const* body, b2Vec2 const* vertices, int count, b2Color const& colour);
    virtual void DrawSolidPolygon(b2Body const* body, b2Vec2 const* vertices, int count,
                                  b2Color const& colour);
    virtual void DrawCircle(b2Body const* body, b2Vec2 const& centre, float radius, b2Color const& colour);
    virtual void DrawSolidCircle(b2Body const* body, b2Vec2 const& centre, float radius, b2Vec2 const& axis,
                                 b2Color const& colour);
    virtual void DrawSegment(b2Body const* body, b2Vec2 const& from, b2Vec2 const& to, b2Color const& colour);
    virtual void DrawTransform(b2Body const* body, b2Transform const& transform);

    // The depth for a body from its contact tag: an entity's first layer sprite depth (0 without a
    // compound sprite or layer), a layer's sprite depth, a zone's debug depth; 0 for no body or
    // nothing resolved.
    static float GetVertexZ(b2Body const* body);
    float GetRatio() const { return m_ratio; }

    // The library's callbacks: the same with no body.
    void DrawPolygon(b2Vec2 const* vertices, int32 count, b2Color const& colour) override;
    void DrawSolidPolygon(b2Vec2 const* vertices, int32 count, b2Color const& colour) override;
    void DrawCircle(b2Vec2 const& centre, float radius, b2Color const& colour) override;
    void DrawSolidCircle(b2Vec2 const& centre, float radius, b2Vec2 const& axis,
                         b2Color const& colour) override;
    void DrawSegment(b2Vec2 const& from, b2Vec2 const& to, b2Color const& colour) override;
    void DrawTransform(b2Transform const& transform) override;
    void DrawPoint(b2Vec2 const& point, float size, b2Color const& colour) override;

private:
    // Layer at the body's depth and ratio on; Leave puts both back.
    void Enter(b2Body const* body) const;
    void Leave() const;

    float m_ratio = 1.0f;
};

} // namespace Engine::Physics
