#pragma once
// The queued shapes of immediate-mode drawing, the scene node that renders one draw layer's queue,
// and the keys of the sprite-batch registry shared with the text renderer. Items keep the draw ratio
// and depth in force when they were requested. GL thread only.
#include <box2d/box2d.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/stage/Node.h"
#include "platform/stage/Types.h"

namespace Engine::Debug
{

class DebugDrawItem
{
public:
    DebugDrawItem(float ratio, Stage::Color4F const& colour, float vertexZ)
        : m_ratio(ratio), m_colour(colour), m_vertexZ(vertexZ)
    {
    }
    virtual ~DebugDrawItem() = default;
    // Draws through the stage's primitives with the item's colour and depth (the ratio already set).
    virtual void draw() = 0;

    float m_ratio = 1.0f;
    Stage::Color4F m_colour;
    float m_vertexZ = 0.0f;
};

class DebugDrawCircle : public DebugDrawItem
{
public:
    DebugDrawCircle(float ratio, Stage::Color4F const& colour, float z, b2Vec2 const& centre, float radius)
        : DebugDrawItem(ratio, colour, z), m_centre(centre), m_radius(radius)
    {
    }
    void draw() override;
    b2Vec2 m_centre;
    float m_radius = 0.0f;
};

class DebugDrawSolidCircle : public DebugDrawCircle
{
public:
    DebugDrawSolidCircle(float ratio, Stage::Color4F const& colour, float z, b2Vec2 const& centre,
                         float radius, b2Vec2 const& axis)
        : DebugDrawCircle(ratio, colour, z, centre, radius), m_axis(axis)
    {
    }
    void draw() override;
    b2Vec2 m_axis;
};

class DebugDrawSolidSector : public DebugDrawCircle
{
public:
    DebugDrawSolidSector(float ratio, Stage::Color4F const& colour, float z, b2Vec2 const& centre,
                         float radius, float direction, float width)
        : DebugDrawCircle(ratio, colour, z, centre, radius), m_direction(direction), m_width(width)
    {
    }
    void draw() override;
    float m_direction = 0.0f; // degrees
    float m_width = 0.0f;     // degrees
};

class DebugDrawPolygon : public DebugDrawItem
{
public:
    DebugDrawPolygon(float ratio, Stage::Color4F const& colour, float z, b2Vec2 const* points, int count);
    ~DebugDrawPolygon() override;
    DebugDrawPolygon(DebugDrawPolygon const&) = delete;
    DebugDrawPolygon& operator=(DebugDrawPolygon const&) = delete;
    void draw() override;
    b2Vec2* m_points = nullptr; // owned copy
    int m_count = 0;
};

class DebugDrawSolidPolygon : public DebugDrawPolygon
{
public:
    using DebugDrawPolygon::DebugDrawPolygon;
    void draw() override;
};

class DebugDrawLine : public DebugDrawItem
{
public:
    DebugDrawLine(float ratio, Stage::Color4F const& colour, float z, b2Vec2 const& from, b2Vec2 const& to)
        : DebugDrawItem(ratio, colour, z), m_from(from), m_to(to)
    {
    }
    void draw() override;
    b2Vec2 m_from;
    b2Vec2 m_to;
};

// Each end carries its own depth, so the item's depth is 0.
class DebugDrawLine3 : public DebugDrawItem
{
public:
    DebugDrawLine3(float ratio, Stage::Color4F const& colour, b2Vec3 const& from, b2Vec3 const& to)
        : DebugDrawItem(ratio, colour, 0.0f), m_from(from), m_to(to)
    {
    }
    void draw() override;
    b2Vec3 m_from;
    b2Vec3 m_to;
};

class DebugDrawPoint : public DebugDrawItem
{
public:
    DebugDrawPoint(float ratio, Stage::Color4F const& colour, float z, b2Vec2 const& position, float value)
        : DebugDrawItem(ratio, colour, z), m_position(position), m_value(value)
    {
    }
    void draw() override;
    b2Vec2 m_position;
    float m_value = 0.0f; // carried; does not affect drawing
};

// Corners drawn as they are: the ratio does not scale them.
class DebugDrawAABB : public DebugDrawItem
{
public:
    DebugDrawAABB(float ratio, Stage::Color4F const& colour, float z, b2Vec2 const& lower,
                  b2Vec2 const& upper)
        : DebugDrawItem(ratio, colour, z), m_lower(lower), m_upper(upper)
    {
    }
    void draw() override;
    b2Vec2 m_lower;
    b2Vec2 m_upper;
};

// (layer name, layer z): the name compares first, then the z through its bit pattern.
struct DrawLayerKey_s
{
    std::string m_name;
    float m_z = 0.0f;
    bool operator<(DrawLayerKey_s const& other) const;
};

// Renders and empties one draw layer's queue each time the stage draws it; a render that finds the
// queue empty removes the node (the next shape for the layer makes a new one).
class DebugGraphicsDrawNode : public Stage::Node
{
public:
    DebugGraphicsDrawNode(std::string name, float z) : m_layerName(std::move(name)), m_layerZ(z) {}
    void draw() override;
    void Append(DebugDrawItem* item) { m_queue.push_back(item); } // takes ownership
    std::vector<DebugDrawItem*> const& GetQueue() const { return m_queue; }

    std::string m_layerName;
    float m_layerZ = 0.0f;

protected:
    ~DebugGraphicsDrawNode() override;

private:
    std::vector<DebugDrawItem*> m_queue; // owned
};

// A sprite batch of the registry: {layer node, z key, blend source, blend destination}.
struct BatchNodeKey
{
    Stage::Node* m_layerNode = nullptr; // borrowed: identifies the layer's node
    int m_zKey = 0;
    int m_blendSource = 0;
    int m_blendDestination = 0;
    bool operator==(BatchNodeKey const& other) const;
};
struct BatchNodeKeyHasher
{
    std::size_t operator()(BatchNodeKey const& key) const;
};
struct StringBatchNodeKeyPairHasher
{
    std::size_t operator()(std::pair<std::string, BatchNodeKey> const& key) const;
};

} // namespace Engine::Debug
