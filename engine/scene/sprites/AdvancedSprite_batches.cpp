// Placement of animated sprites: the shared sprite batches (one per BatchSpriteNodeKey, in the drawing
// layer's node), re-placing a sprite under a new key, clip rectangles, texture-rectangle offsets and the
// outline drawn for the layers' outline mode. GL thread only.
#include "engine/scene/sprites/AdvancedSprite.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>

#include "engine/core/DebugPrintf.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/drawing/ShaderServices.h"
#include "platform/stage/Layer.h"
#include "platform/stage/Matrix.h"
#include "platform/stage/SpriteBatch.h"
#include "platform/stage/TextureCache.h"

namespace Engine::AdvancedSprite
{

namespace
{
constexpr std::size_t kBatchCapacity = 700;
}

// Depths are compared exactly, so two sprites share a batch only when their resolved depths are
// the same number. A NaN depth equals nothing, itself included, so a key holding one is never
// found again.
bool BatchSpriteNodeKey::operator==(BatchSpriteNodeKey const& other) const
{
    return m_layer == other.m_layer && m_vertexZ == other.m_vertexZ &&
           m_spriteSheetName == other.m_spriteSheetName && m_zOrder == other.m_zOrder &&
           m_blend == other.m_blend && m_program == other.m_program;
}

// Mixes in the same six fields that operator== compares, so equal keys hash alike. A field added
// to one function must be considered in the other.
std::size_t BatchSpriteNodeKeyHasher::operator()(BatchSpriteNodeKey const& key) const
{
    return reinterpret_cast<std::uintptr_t>(key.m_layer) ^ static_cast<std::size_t>(key.m_zOrder) ^
           key.m_blend.src ^ key.m_blend.dst ^ reinterpret_cast<std::uintptr_t>(key.m_program) ^
           std::hash<std::string>()(key.m_spriteSheetName) ^ std::hash<float>()(key.m_vertexZ);
}

// Each whole step of depth is worth 65536, so depth outranks zOrder as long as zOrder values stay
// within a span of that size. For zOrder 5 and vertexZ -2.7 the depth truncates to -2, giving 5 -
// 131072 + 1073709055 = 1073577988. With zOrder 0, depth 16384 still fits in an int and 16385
// clamps to INT_MAX.
int AdvancedSprite_c::GetZOrderKey(int zOrder, float vertexZ)
{
    double depth = 0.0;
    // Infinities fail this test as well as NaN and the sentinel, so they also count as depth 0.
    if (std::isfinite(vertexZ) && vertexZ != kUseLayerVertexZ)
    {
        depth = std::trunc(static_cast<double>(vertexZ));
    }
    // |depth| <= 3.5e38 would overflow 64 bits times 65536: anything beyond 2^40 clamps anyway.
    double const limit = 1099511627776.0; // 2^40
    // Clamping has to come before the cast, because converting a double that does not fit in 64
    // bits is undefined. At the limit the product is 2^56, which leaves ample room to add zOrder
    // and the offset.
    depth = depth > limit ? limit : (depth < -limit ? -limit : depth);
    std::int64_t const key =
        static_cast<std::int64_t>(zOrder) + static_cast<std::int64_t>(depth) * 65536 + 0x3FFF7FFF;
    if (key > INT_MAX)
    {
        return INT_MAX;
    }
    if (key < INT_MIN)
    {
        return INT_MIN;
    }
    return static_cast<int>(key);
}

float AdvancedSprite_c::ResolveVertexZ(LayerDesc const* layer, float vertexZ)
{
    if (vertexZ != kUseLayerVertexZ)
    {
        return vertexZ;
    }
    return layer != nullptr ? layer->m_vertexZ : 0.0f;
}

Stage::SpriteBatch* AdvancedSprite_c::FindBatchNode(BatchSpriteNodeKey const& key)
{
    auto const found = m_animationBatchNodeCache.find(key);
    return found != m_animationBatchNodeCache.end() ? found->second : nullptr;
}

// Callers look the key up first: storing over an existing entry would lose the pointer to a batch
// whose reference the cache still owns.
Stage::SpriteBatch* AdvancedSprite_c::CreateBatchNode(std::string const& textureFile,
                                                      BatchSpriteNodeKey const& key)
{
    Stage::Texture* texture =
        textureFile.empty() ? nullptr : Stage::TextureCache::Instance().AddImage(textureFile);
    if (texture == nullptr)
    {
        return nullptr; // a sheet or image that is missing was logged once where it was looked up
    }
    Stage::SpriteBatch* batch = Stage::SpriteBatch::FromTexture(texture, kBatchCapacity);
    if (batch == nullptr)
    {
        DebugPrintf("SPRITES: no batch for sheet '%s'\n", key.m_spriteSheetName.c_str());
        return nullptr;
    }
    m_animationBatchNodeCache[key] = batch;
    batch->SetBlend(key.m_blend);
    if (key.m_program != nullptr)
    {
        batch->SetProgram(key.m_program);
        if (ShaderServices_i* services = ShaderServices_i::Get())
        {
            services->UseProgram(*key.m_program);
        }
    }
    batch->Retain(); // the cache's reference
    // Without a layer node the batch is still cached and returned, but it is attached to nothing
    // here.
    if (key.m_layer != nullptr && key.m_layer->m_node != nullptr)
    {
        key.m_layer->m_node->addChild(batch, GetZOrderKey(key.m_zOrder, key.m_vertexZ), 0);
    }
    return batch;
}

Stage::SpriteBatch* AdvancedSprite_c::CreateBatchNode(BatchSpriteNodeKey const& key)
{
    return CreateBatchNode(FindTextureInfo(key.m_spriteSheetName).m_textureFile, key);
}

// The sprite must already have left its former batch and have its sheet name set, since the name
// becomes part of the key. The placement is recorded even when no batch could be made, so a later
// SetZOrder has values to compare with.
void AdvancedSprite_c::AddToBatchNode(LayerDesc* layer, float vertexZ, int zOrder, int localZ,
                                      Stage::BlendFunc blend, Stage::ShaderProgram* program)
{
    m_layer = layer;
    float const depth = ResolveVertexZ(layer, vertexZ);
    // The key holds the resolved depth, never the sentinel: on a layer at depth 12, a sprite
    // asking for the layer's depth and one asking for 12 land in the same batch.
    m_batchKey = BatchSpriteNodeKey{layer, depth, m_spriteSheetName, zOrder, blend, program};
    Stage::SpriteBatch* batch = FindBatchNode(m_batchKey);
    if (batch == nullptr)
    {
        batch = CreateBatchNode(m_batchKey);
    }
    if (batch != nullptr)
    {
        batch->AddSprite(this, localZ);
    }
    m_zOrderValue = zOrder;
    m_localZ = localZ;
    m_blend = blend;
    SetBlend(blend);
    m_program = program;
    SetProgram(program);
    setVertexZ(depth);
}

void AdvancedSprite_c::RemoveFromBatchNode(Stage::SpriteBatch* batch)
{
    if (batch == nullptr)
    {
        return;
    }
    batch->RemoveSprite(this, false);
    // The batch is kept while either count is non-zero; only an empty one is dropped from the
    // cache and the layer node.
    if (batch->getChildrenCount() != 0 || batch->getDescendantCount() != 0)
    {
        return;
    }
    // Only the pointer is known here, not the key, so the cache is searched by value. A batch that
    // is not in the cache is left as it is.
    for (auto it = m_animationBatchNodeCache.begin(); it != m_animationBatchNodeCache.end(); ++it)
    {
        if (it->second == batch)
        {
            m_animationBatchNodeCache.erase(it);
            batch->removeFromParent(true);
            // Gives back the reference taken in CreateBatchNode. The entry is erased first so that
            // no lookup can return a released batch, and the batch must not be touched after this.
            batch->Release();
            return;
        }
    }
}

void AdvancedSprite_c::RemoveFromBatchNode()
{
    Stage::SpriteBatch* batch = FindBatchNode(m_batchKey);
    // The stored key may find a batch this sprite is not in, for instance after it has already
    // left, so membership is checked too.
    if (batch != nullptr && GetBatch() == batch)
    {
        RemoveFromBatchNode(batch);
    }
}

void AdvancedSprite_c::SetZOrder(LayerDesc* layer, float vertexZ, int zOrder, int localZ,
                                 Stage::BlendFunc blend, Stage::ShaderProgram* program)
{
    float const depth = ResolveVertexZ(layer, vertexZ);
    // The sentinel was resolved above, so asking again for the layer's depth counts as no change.
    // The sheet name is not compared.
    if (layer == m_layer && depth == getVertexZ() && zOrder == m_zOrderValue && localZ == m_localZ &&
        blend == m_blend && program == m_program)
    {
        return;
    }
    // Saved now because AddToBatchNode overwrites m_layer. Leaving the old batch must also come
    // before that call, which replaces the key used to find it.
    LayerDesc* const oldLayer = m_layer;
    bool const programChanged = program != m_program;
    RemoveFromBatchNode();
    // A new program takes the sprite out of its layer and adds it again below, even when the layer
    // stays the same. A change of depth, order or blend alone leaves the layer's own record
    // untouched.
    if (oldLayer != nullptr && (oldLayer != layer || programChanged))
    {
        oldLayer->RemoveSprite(this);
    }
    AddToBatchNode(layer, depth, zOrder, localZ, blend, program);
    if ((oldLayer != nullptr && oldLayer != layer) || programChanged)
    {
        if (layer != nullptr)
        {
            layer->AddSprite(this);
        }
    }
}

void AdvancedSprite_c::SetZOrder(float vertexZ, int zOrder, int localZ, Stage::BlendFunc blend)
{
    SetZOrder(m_layer, vertexZ, zOrder, localZ, blend, m_program);
}

void AdvancedSprite_c::SetZOrder(int zOrder, int localZ, Stage::BlendFunc blend)
{
    // The sprite moves to depth 0 here, whatever its present depth or its layer's.
    SetZOrder(m_layer, 0.0f, zOrder, localZ, blend, m_program);
}

void AdvancedSprite_c::SetVertexZ(float z)
{
    SetZOrder(m_layer, z, m_zOrderValue, m_localZ, m_blend, m_program);
}

// A null program is passed on as null, not replaced by the layer's as in the constructors.
void AdvancedSprite_c::SetShaderProgram(Stage::ShaderProgram* program)
{
    SetZOrder(m_layer, getVertexZ(), m_zOrderValue, m_localZ, m_blend, program);
}

// The clip belongs to the shared batch, so it applies to all sprites in it, but not to those
// placed at another depth or with another shader. It goes when the batch is dropped with its last
// sprite; a batch made afterwards has no clip set.
void AdvancedSprite_c::SetScissor(Stage::Rect const& rect, std::string const& sheetName, LayerDesc* layer,
                                  int zOrder, Stage::BlendFunc blend)
{
    CacheSpriteSheet(sheetName, false);
    BatchSpriteNodeKey const key{layer, layer != nullptr ? layer->m_vertexZ : 0.0f,  sheetName, zOrder,
                                 blend, layer != nullptr ? layer->m_shader : nullptr};
    Stage::SpriteBatch* batch = FindBatchNode(key);
    if (batch == nullptr)
    {
        batch = CreateBatchNode(key);
    }
    if (batch != nullptr)
    {
        batch->SetClipRect(rect);
    }
}

void AdvancedSprite_c::SetTextureRectFromRemembered()
{
    SetRegion(m_rememberedRect, false, getContentSize());
}

// The origin is replaced, not moved on, so repeated calls do not add up: with a remembered width
// of 64, a fraction of 0.25 puts the origin at 16 each time.
void AdvancedSprite_c::SetWrappedOffsetX(float fraction)
{
    m_rememberedRect.origin.x = m_rememberedRect.size.width * fraction;
    SetTextureRectFromRemembered();
}

void AdvancedSprite_c::SetClampedOffsetX(float fraction)
{
    SetWrappedOffsetX(fraction);
}

void AdvancedSprite_c::SetWrappedOffsetY(float fraction)
{
    m_rememberedRect.origin.y = m_rememberedRect.size.height * fraction;
    SetTextureRectFromRemembered();
}

void AdvancedSprite_c::SetClampedOffsetY(float fraction)
{
    SetWrappedOffsetY(fraction);
}

void AdvancedSprite_c::DrawOutline()
{
    using Debug::DebugDraw_c;
    Stage::Quad const& quad = GetQuad();
    Stage::Mat4 const& toParent = nodeToParentTransform();
    // The corners run round the edge of the quad, so the polygon's sides do not cross.
    Stage::Vertex const* corners[4] = {&quad.topLeft, &quad.topRight, &quad.bottomRight, &quad.bottomLeft};
    b2Vec2 points[4];
    for (int i = 0; i < 4; ++i)
    {
        // This takes the corners into the parent's space only; transforms further up the tree are
        // not applied here.
        Stage::Vec4 const p =
            Stage::Transform(toParent, Stage::Vec4{corners[i]->x, corners[i]->y, 0.0f, 1.0f});
        points[i] = b2Vec2(p.x, p.y);
    }
    DebugDraw_c::SetDrawLayer(DebugDraw_c::DefaultLayerName, getVertexZ());
    DebugDraw_c::DrawPolygon(points, 4, Stage::Color4F{1.0f, 1.0f, 1.0f, 0.25f});
    DebugDraw_c::SetDrawLayer(DebugDraw_c::DefaultLayerName); // at that layer's own depth
}

} // namespace Engine::AdvancedSprite
