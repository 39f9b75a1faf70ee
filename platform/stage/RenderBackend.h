#pragma once
// The render backend: the one place that turns the scene graph's draw requests into pixels (or, for
// the null backend, into records). A program links one backend and hands it to the scene runner.
// Geometry arrives in node space together with the model-view matrix; the projection is set once per
// frame. Every Draw* call is one draw call. Main (GL) thread only.
#include <cstdint>
#include <span>

#include "platform/stage/Matrix.h"
#include "platform/stage/Types.h"

namespace Stage
{
class Texture;

// One vertex: position in node space, colour, texture coordinates (0..1, v = 0 at the image's top row).
struct Vertex
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    Color4B colour;
    float u = 0.0f;
    float v = 0.0f;
};

// A textured quad: corners in the order top-left, bottom-left, top-right, bottom-right.
struct Quad
{
    Vertex topLeft;
    Vertex bottomLeft;
    Vertex topRight;
    Vertex bottomRight;
};

// What a caller of DrawQuads knows of its quads' vertex colours. Untinted: every vertex is opaque white,
// so the texture shows as it is and the backend may skip the colour multiply; Tinted: some vertex may
// not be; Unknown: the backend looks at the quads itself.
struct QuadTint
{
    enum Enum
    {
        Unknown,
        Untinted,
        Tinted,
    };
};

// True when every vertex of the quads is opaque white (the colour a tint-free quad carries).
inline bool QuadsAreUntinted(std::span<Quad const> quads)
{
    auto const white = [](Vertex const& v)
    { return (v.colour.r & v.colour.g & v.colour.b & v.colour.a) == 255; };
    for (Quad const& q : quads)
    {
        if (!white(q.topLeft) || !white(q.bottomLeft) || !white(q.topRight) || !white(q.bottomRight))
        {
            return false;
        }
    }
    return true;
}

// The quad in out, in a parent's space: toParent is a node transform (a 2-D affine map of x and y
// that leaves z alone), so only its x-y part is applied. Colours and texture coordinates are copied.
inline void TransformQuad2D(Mat4 const& toParent, Quad const& in, Quad& out)
{
    float const a = toParent.m[0];
    float const b = toParent.m[1];
    float const c = toParent.m[4];
    float const d = toParent.m[5];
    float const tx = toParent.m[12];
    float const ty = toParent.m[13];
    auto const corner = [&](Vertex const& from, Vertex& to)
    {
        to.x = a * from.x + c * from.y + tx;
        to.y = b * from.x + d * from.y + ty;
        to.z = from.z;
        to.colour = from.colour;
        to.u = from.u;
        to.v = from.v;
    };
    corner(in.topLeft, out.topLeft);
    corner(in.bottomLeft, out.bottomLeft);
    corner(in.topRight, out.topRight);
    corner(in.bottomRight, out.bottomRight);
}

// How a vertex list is assembled.
struct Primitive
{
    enum Enum
    {
        Points,
        Lines,
        LineStrip,
        LineLoop,
        Triangles,
        TriangleStrip,
        TriangleFan,
    };
};

class RenderBackend
{
public:
    virtual ~RenderBackend() = default;

    // A frame: pixel size of the window and the projection for everything drawn in it.
    virtual void BeginFrame(Size windowSizeInPixels, Mat4 const& projection) = 0;
    virtual void EndFrame() = 0;
    virtual void Clear(Color4F colour) = 0;

    // An untextured rectangle of node space at depth z.
    virtual void DrawColourQuad(Mat4 const& modelView, Rect const& rect, float z, Color4B colour,
                                BlendFunc blend) = 0;
    // Textured quads of one texture in one call (a sprite or a whole sprite batch). tint tells what the
    // caller knows of the vertex colours; a backend may draw untinted quads with a cheaper program, and
    // the picture is the same either way.
    virtual void DrawQuads(Texture const* texture, Mat4 const& modelView, std::span<Quad const> quads,
                           BlendFunc blend, QuadTint::Enum tint = QuadTint::Unknown) = 0;
    // A vertex list; texture may be null (plain colours: primitives, debug shapes).
    virtual void DrawVertices(Primitive::Enum primitive, Texture const* texture, Mat4 const& modelView,
                              std::span<Vertex const> vertices, BlendFunc blend) = 0;

    // Draw calls issued in the last finished frame (during a frame: so far in it).
    virtual std::uint32_t DrawCallCount() const = 0;

    // GL defaults: blending on with the normal blend function, depth test as given.
    virtual void SetDepthTest(bool on) = 0;
    virtual void RestoreDefaults() = 0;

    // Recovery after the GL context was lost and re-created.
    virtual void ReinitialisePrimitives() = 0; // primitive drawing's own GL state
    virtual void InvalidateStateCache() = 0;   // forget every cached GL binding and flag
    virtual void ReloadDefaultShaders() = 0;   // rebuild the stock shader programs

    // Clips what follows to a rectangle in window pixels, origin bottom-left (GL's scissor box); a
    // rectangle of zero width or height switches clipping off.
    virtual void SetClipRect(Rect const& pixelRect) {}
};
} // namespace Stage
