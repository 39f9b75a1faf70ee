// The sprite batch: gathers the quads of its visible child sprites into one buffer in the batch's
// node space and draws them in one call, inside its clip rectangle when it has one.
#include "platform/stage/SpriteBatch.h"

#include "platform/stage/Log.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/Sprite.h"
#include "platform/stage/Texture.h"

namespace Stage
{
namespace
{
void TransformVertex(Mat4 const& m, Vertex& v)
{
    Vec4 const p = Transform(m, Vec4{v.x, v.y, v.z, 1.0f});
    v.x = p.x;
    v.y = p.y;
    v.z = p.z;
}
} // namespace

SpriteBatch* SpriteBatch::FromTexture(Texture* texture, std::size_t capacity)
{
    if (texture == nullptr)
    {
        Log("SPRITE: a sprite batch needs a texture\n");
        return nullptr;
    }
    return CreateAutoreleased<SpriteBatch>(texture, capacity);
}

SpriteBatch::SpriteBatch(Texture* texture, std::size_t capacity) : m_texture(texture)
{
    if (m_texture != nullptr)
    {
        m_texture->Retain();
    }
    m_quads.reserve(capacity);
}

SpriteBatch::~SpriteBatch()
{
    if (m_texture != nullptr)
    {
        m_texture->Release();
    }
}

bool SpriteBatch::init()
{
    if (m_texture == nullptr)
    {
        Log("SPRITE: a sprite batch needs a texture\n");
        return false;
    }
    return true;
}

bool SpriteBatch::AddSprite(Sprite* sprite, int localZ, int tag)
{
    if (sprite == nullptr)
    {
        Log("SPRITE: null sprite not added to the batch\n");
        return false;
    }
    if (sprite->GetTexture() != m_texture)
    {
        Log("SPRITE: a sprite of another texture refused by the batch\n");
        return false;
    }
    return addChild(sprite, localZ, tag);
}

bool SpriteBatch::RemoveSprite(Sprite* sprite, bool cleanUp)
{
    return removeChild(sprite, cleanUp);
}

void SpriteBatch::visit()
{
    if (!isVisible())
    {
        return;
    }
    SceneRunner& runner = SceneRunner::Instance();
    MatrixStack& modelView = runner.ModelViewStack();
    modelView.Push();
    modelView.MultiplyBy(nodeToParentTransform());
    if (hasCameraView())
    {
        modelView.MultiplyBy(getCameraView());
    }
    RenderBackend* backend = runner.GetBackend();
    bool const clipping = backend != nullptr && IsClipping();
    if (clipping)
    {
        backend->SetClipRect(m_clipRect);
    }
    draw();
    if (clipping)
    {
        backend->SetClipRect(Rect{});
    }
    modelView.Pop();
}

void SpriteBatch::draw()
{
    m_quads.clear();
    // The snapshot keeps the draw order; nothing here calls back into the sprites' own code, so the
    // child list cannot change while the quads are gathered.
    for (Node* child : getChildren())
    {
        if (!child->isVisible())
        {
            continue;
        }
        Sprite const* sprite = dynamic_cast<Sprite const*>(child);
        if (sprite == nullptr || sprite->GetTexture() != m_texture)
        {
            continue;
        }
        if (m_quads.size() == m_quads.capacity())
        {
            m_quads.reserve(m_quads.capacity() < 8 ? 16 : m_quads.capacity() * 2);
        }
        Quad quad = sprite->GetQuad();
        Mat4 const& toBatch = child->nodeToParentTransform();
        for (Vertex* v : {&quad.topLeft, &quad.bottomLeft, &quad.topRight, &quad.bottomRight})
        {
            TransformVertex(toBatch, *v);
        }
        m_quads.push_back(quad);
    }
    RenderBackend* backend = SceneRunner::Instance().GetBackend();
    if (backend == nullptr || m_quads.empty())
    {
        return;
    }
    backend->DrawQuads(m_texture, SceneRunner::Instance().ModelViewStack().Top(),
                       std::span<Quad const>(m_quads.data(), m_quads.size()), m_blend);
}
} // namespace Stage
