// The sprite batch: gathers the quads of its visible child sprites into one buffer in the batch's
// node space and draws them in one call, inside its clip rectangle when it has one.
#include "platform/stage/SpriteBatch.h"

#include <algorithm>

#include "platform/stage/Log.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/Sprite.h"
#include "platform/stage/Texture.h"

namespace Stage
{
SpriteBatch* SpriteBatch::FromTexture(Texture* texture, std::size_t capacity)
{
    if (texture == nullptr)
    {
        Log("SPRITE: a sprite batch needs a texture\n");
        return nullptr;
    }
    return CreateAutoreleased<SpriteBatch>(texture, capacity);
}

SpriteBatch::SpriteBatch(Texture* texture, std::size_t capacity)
    : Node(NodeKind::SpriteBatch), m_texture(texture)
{
    if (m_texture != nullptr)
    {
        m_texture->Retain();
    }
    // Room only: a batch is made whenever the first sprite of its sheet and layer appears (a collect
    // picture, a burst), so the buffer is not filled until sprites are drawn into it.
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

void SpriteBatch::RefreshSprites()
{
    getChildren(m_childSnapshot);
    m_sprites.clear();
    for (Node* child : m_childSnapshot)
    {
        if (child->getNodeKind() == NodeKind::Sprite)
        {
            m_sprites.push_back(static_cast<Sprite*>(child));
        }
    }
    m_spritesVersion = getChildListVersion();
    m_tintKnown = false;
}

void SpriteBatch::draw()
{
    // The typed list holds while the child list is unchanged; nothing here calls back into the
    // sprites' own code, so the child list cannot change while the quads are gathered.
    if (m_spritesVersion != getChildListVersion())
    {
        RefreshSprites();
    }
    if (!m_tintKnown)
    {
        // Over every sprite, drawn or not, so showing a hidden one never needs a new look.
        m_tinted = false;
        for (Sprite const* sprite : m_sprites)
        {
            m_tinted = m_tinted || !sprite->IsUntinted();
        }
        m_tintKnown = true;
    }
    if (m_quads.size() < m_sprites.size())
    {
        // Within the room held, the buffer grows to the sprites' count without allocating; past it,
        // the room doubles.
        std::size_t const room = m_quads.capacity();
        m_quads.resize(m_sprites.size() <= room ? m_sprites.size() : std::max(m_sprites.size(), room * 2));
    }
    Quad* out = m_quads.data();
    for (Sprite const* sprite : m_sprites)
    {
        if (!sprite->isVisible() || sprite->GetTexture() != m_texture)
        {
            continue;
        }
        TransformQuad2D(sprite->nodeToParentTransform(), sprite->GetQuad(), *out);
        ++out;
    }
    m_quadCount = static_cast<std::size_t>(out - m_quads.data());
    RenderBackend* backend = SceneRunner::Instance().GetBackend();
    if (backend == nullptr || m_quadCount == 0)
    {
        return;
    }
    backend->DrawQuads(m_texture, SceneRunner::Instance().ModelViewStack().Top(),
                       std::span<Quad const>(m_quads.data(), m_quadCount), m_blend,
                       m_tinted ? QuadTint::Tinted : QuadTint::Untinted);
}
} // namespace Stage
