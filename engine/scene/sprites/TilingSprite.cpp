// Tiling sprite: a textured triangle strip whose texture coordinates are scaled with the quad
// position, then offset and rotated. The backend draws it with the shader and matrices in force.
#include "engine/scene/sprites/TilingSprite.h"

#include <cmath>
#include <span>

#include "engine/core/DebugPrintf.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/Texture.h"
#include "platform/stage/TextureCache.h"

namespace Engine
{

TilingSprite::TilingSprite(char const* file, float depth, float scale)
    : m_depth(depth), m_texCoordScale(scale)
{
    Stage::Texture* texture = file != nullptr ? Stage::TextureCache::Instance().AddImage(file) : nullptr;
    if (texture == nullptr)
    {
        DebugPrintf("TILING SPRITE: texture '%s' did not load; the quad draws untextured\n",
                    file != nullptr ? file : "(null)");
        return;
    }
    // Filter and wrap belong to the texture object the cache returned, so other users of that
    // object get them too. Repeat wrapping is what tiles the quad, whose coordinates run far
    // outside 0 to 1.
    texture->SetFilter(Stage::TextureFilter::Linear);
    texture->SetWrap(Stage::TextureWrap::Repeat, Stage::TextureWrap::Repeat);
    // This reference is balanced by the Release in the destructor.
    texture->Retain();
    m_texture = texture;
}

TilingSprite::~TilingSprite()
{
    if (m_texture != nullptr)
    {
        m_texture->Release();
        m_texture = nullptr;
    }
}

// The offset is added before the turn, so the direction of scrolling turns with the rotation, and
// the turn is about the texture origin. Coordinate (0, 0) with offset (1, 0) and 90 degrees
// becomes (0, 1).
void TilingSprite::RotateUV(float texCoord[2]) const
{
    float const r = m_texCoordRotation * 0.017453292f;
    float const u = texCoord[0] + m_texCoordOffset[0];
    float const v = texCoord[1] + m_texCoordOffset[1];
    float const c = std::cos(r);
    float const s = std::sin(r);
    texCoord[0] = u * c - v * s;
    texCoord[1] = u * s + v * c;
}

std::array<Stage::Vertex, 4> TilingSprite::BuildVertices() const
{
    float const e = Extent;
    float const s = m_texCoordScale;
    float const corners[4][2] = {{-e, e}, {-e, -e}, {e, e}, {e, -e}};
    std::array<Stage::Vertex, 4> vertices{};
    for (std::size_t i = 0; i < vertices.size(); ++i)
    {
        Stage::Vertex& vertex = vertices[i];
        vertex.x = corners[i][0];
        vertex.y = corners[i][1];
        vertex.z = -m_depth;
        vertex.colour = Stage::Color4B{255, 255, 255, 255};
        // Scaling the position sets the number of repeats: with a scale of 1/256, coordinates run
        // from -64 to 64, which is 128 repeats along each side.
        float texCoord[2] = {corners[i][0] * s, corners[i][1] * s};
        RotateUV(texCoord);
        vertex.u = texCoord[0];
        vertex.v = texCoord[1];
    }
    return vertices;
}

void TilingSprite::draw()
{
    Stage::Node::draw();
    Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
    Stage::RenderBackend* backend = runner.GetBackend();
    if (backend == nullptr)
    {
        return;
    }
    // The vertices are rebuilt on every draw, so a new depth, scale, rotation or offset shows at
    // the next draw without further calls.
    std::array<Stage::Vertex, 4> const vertices = BuildVertices();
    // One draw call; the backend counts it.
    backend->DrawVertices(Stage::Primitive::TriangleStrip, m_texture, runner.ModelViewStack().Top(),
                          std::span<Stage::Vertex const>(vertices.data(), vertices.size()),
                          Stage::BlendFunc{});
}

} // namespace Engine
