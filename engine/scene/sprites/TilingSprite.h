#pragma once
// A tiled backdrop: one texture repeated over a very large flat quad at z = -depth, with its texture
// coordinates scaled, offset and rotated so it can scroll or turn without a sprite sheet. Drawn as a
// four-vertex triangle strip through the stage's render backend; the texture samples with linear
// filtering and repeat wrapping. GL thread only.
#include <array>

#include "platform/stage/Node.h"
#include "platform/stage/RenderBackend.h"

namespace Stage
{
class Texture;
}

namespace Engine
{

class TilingSprite : public Stage::Node
{
public:
    // Half the side of the quad, in node units.
    static constexpr float Extent = 16384.0f;

    // Loads file through the texture cache, sets linear filtering and repeat wrapping and retains it.
    // A file that does not load leaves the sprite without texture (one log line); it then draws the
    // quad with no texture bound.
    TilingSprite(char const* file, float depth, float scale);
    ~TilingSprite() override;
    TilingSprite(TilingSprite const&) = delete;
    TilingSprite& operator=(TilingSprite const&) = delete;

    // With r = rotation in radians and (u, v) = texCoord + offset: (u cos r - v sin r, u sin r + v cos r).
    void RotateUV(float texCoord[2]) const;
    // The four vertices draw() hands to the backend, in strip order: (-E, E), (-E, -E), (E, E), (E, -E).
    std::array<Stage::Vertex, 4> BuildVertices() const;
    void draw() override;

    float GetDepth() const { return m_depth; }
    void SetDepth(float depth) { m_depth = depth; }
    float GetTexCoordScale() const { return m_texCoordScale; }
    void SetTexCoordScale(float scale) { m_texCoordScale = scale; }
    float GetTexCoordRotation() const { return m_texCoordRotation; }
    void SetTexCoordRotation(float degrees) { m_texCoordRotation = degrees; }
    float GetTexCoordOffsetU() const { return m_texCoordOffset[0]; }
    float GetTexCoordOffsetV() const { return m_texCoordOffset[1]; }
    void SetTexCoordOffset(float u, float v)
    {
        m_texCoordOffset[0] = u;
        m_texCoordOffset[1] = v;
    }
    Stage::Texture* GetTexture() const { return m_texture; }

private:
    float m_depth = 0.0f;
    Stage::Texture* m_texture = nullptr; // owned: one retained reference, released by the destructor
    float m_texCoordScale = 1.0f;
    float m_texCoordRotation = 0.0f; // degrees
    float m_texCoordOffset[2] = {0.0f, 0.0f};
};

} // namespace Engine
