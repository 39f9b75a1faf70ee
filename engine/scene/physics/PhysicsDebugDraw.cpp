// The physics world's debug view: every callback draws on "DebugGraphics" at the depth of the body's
// owner with the ratio from physics units to pixels, in the library's colour at alpha 0.5, and then
// puts the ratio back to 1 and the layer back at its own depth.
#include "engine/scene/physics/PhysicsDebugDraw.h"

#include "engine/scene/sprites/CompoundSprite.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "engine/scene/entities/Entity.h"
#include "engine/scene/physics/PhysicsWorld.h"
#include "engine/scene/physics/Zone.h"

namespace Engine::Physics
{

namespace
{

// The alpha of the incoming colour is dropped: (1, 0, 0, 1) becomes (1, 0, 0, 0.5).
Stage::Color4F Colour(b2Color const& colour)
{
    return Stage::Color4F{colour.r, colour.g, colour.b, 0.5f};
}
} // namespace

// Finds the depth from the owner recorded in the body's user data, trying entity, then layer, then
// zone. The first owner that matches decides, and a body with none of them gets 0.
float DebugDraw_c::GetVertexZ(b2Body const* body)
{
    if (body == nullptr)
    {
        // The overloads without a body pass null, so their shapes are drawn at depth 0.
        return 0.0f;
    }
    ContactType type;
    ContactListener::ResolveContactType(ContactUserData::FromBody(body), type);
    if (type.m_entity != nullptr)
    {
        // The first layer sprite's depth; 0 (not the entity's own value) without one.
        AdvancedSprite::CompoundSprite const* sprite = type.m_entity->GetCompoundSprite();
        // An entity ends the search here even without a sprite layer; the layer and zone tests
        // below are not tried for it.
        return sprite != nullptr && !sprite->GetLayers().empty() ? type.m_entity->GetVertexZ() : 0.0f;
    }
    CompoundSpriteLayerLookup_s const& lookup = GetCompoundSpriteLayerLookup();
    // The depth of a layer comes through a function pointer that may be unset. In that case the
    // layer is not asked, and the result is 0 unless a zone is set too.
    if (type.m_layer != nullptr && lookup.m_vertexZOf != nullptr)
    {
        return lookup.m_vertexZOf(*type.m_layer);
    }
    if (type.m_zone != nullptr)
    {
        return type.m_zone->GetDebugVertexZ();
    }
    return 0.0f;
}

// Sets the layer depth and ratio, which are static state shared with all other debug drawing, so
// each Enter needs a Leave after its draw call. With a ratio of 32, for example, a vertex at 2
// units lands at pixel 64.
void DebugDraw_c::Enter(b2Body const* body) const
{
    Debug::DebugDraw_c::SetDrawLayer(Debug::DebugDraw_c::DefaultLayerName, GetVertexZ(body));
    Debug::DebugDraw_c::SetDebugDrawRatio(m_ratio);
}

// Without this, later debug drawing that is already in pixels would be scaled by the physics ratio
// and stay at the last body's depth.
void DebugDraw_c::Leave() const
{
    Debug::DebugDraw_c::SetDebugDrawRatio(1.0f);
    Debug::DebugDraw_c::SetDrawLayer(Debug::DebugDraw_c::DefaultLayerName);
}

void DebugDraw_c::DrawPolygon(b2Body const* body, b2Vec2 const* vertices, int count, b2Color const& colour)
{
    Enter(body);
    Debug::DebugDraw_c::DrawPolygon(vertices, count, Colour(colour));
    Leave();
}

void DebugDraw_c::DrawSolidPolygon(b2Body const* body, b2Vec2 const* vertices, int count,
                                   b2Color const& colour)
{
    Enter(body);
    Debug::DebugDraw_c::DrawSolidPolygon(vertices, count, Colour(colour));
    Leave();
}

void DebugDraw_c::DrawCircle(b2Body const* body, b2Vec2 const& centre, float radius, b2Color const& colour)
{
    Enter(body);
    Debug::DebugDraw_c::DrawCircle(centre, radius, Colour(colour));
    Leave();
}

void DebugDraw_c::DrawSolidCircle(b2Body const* body, b2Vec2 const& centre, float radius, b2Vec2 const& axis,
                                  b2Color const& colour)
{
    Enter(body);
    Debug::DebugDraw_c::DrawSolidCircle(centre, radius, axis, Colour(colour));
    Leave();
}

void DebugDraw_c::DrawSegment(b2Body const* body, b2Vec2 const& from, b2Vec2 const& to, b2Color const& colour)
{
    Enter(body);
    Debug::DebugDraw_c::DrawLine(from, to, Colour(colour));
    Leave();
}

// Takes no colour, so the fixed alpha of the other shapes is not applied here.
void DebugDraw_c::DrawTransform(b2Body const* body, b2Transform const& transform)
{
    Enter(body);
    Debug::DebugDraw_c::DrawTransform(transform);
    Leave();
}

// From here on are the forms with b2Draw's own signatures, which carry no body. Each passes null
// to the overload above with the extra body parameter; the differing argument count picks that
// one, so the call does not recurse.
void DebugDraw_c::DrawPolygon(b2Vec2 const* vertices, int32 count, b2Color const& colour)
{
    DrawPolygon(nullptr, vertices, count, colour);
}

void DebugDraw_c::DrawSolidPolygon(b2Vec2 const* vertices, int32 count, b2Color const& colour)
{
    DrawSolidPolygon(nullptr, vertices, count, colour);
}

void DebugDraw_c::DrawCircle(b2Vec2 const& centre, float radius, b2Color const& colour)
{
    DrawCircle(nullptr, centre, radius, colour);
}

void DebugDraw_c::DrawSolidCircle(b2Vec2 const& centre, float radius, b2Vec2 const& axis,
                                  b2Color const& colour)
{
    DrawSolidCircle(nullptr, centre, radius, axis, colour);
}

void DebugDraw_c::DrawSegment(b2Vec2 const& from, b2Vec2 const& to, b2Color const& colour)
{
    DrawSegment(nullptr, from, to, colour);
}

void DebugDraw_c::DrawTransform(b2Transform const& transform)
{
    DrawTransform(nullptr, transform);
}

// Points have no overload with a body, so this one does its own Enter and Leave, at depth 0. The
// size is handed on unchanged.
void DebugDraw_c::DrawPoint(b2Vec2 const& point, float size, b2Color const& colour)
{
    Enter(nullptr);
    Debug::DebugDraw_c::DrawPoint(point, size, Colour(colour));
    Leave();
}

} // namespace Engine::Physics
