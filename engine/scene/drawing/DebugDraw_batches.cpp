// The sprite-batch registry shared by the text renderer and the clip rectangles: one batch per
// texture path and {layer node, z key, blend}, added to the layer's node at the z key. The layers'
// nodes own the batches; the registry only finds them, so it is emptied when the scene goes.
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>

#include "engine/core/DebugPrintf.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "engine/scene/drawing/LayerManager.h"
#include "platform/stage/Layer.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/SpriteBatch.h"
#include "platform/stage/TextureCache.h"

namespace Engine::Debug
{

// Pointers here are borrowed, with no reference taken. An entry is written only once the batch is
// a child of its layer node, and it must be dropped before that node goes.
std::unordered_map<std::string, std::unordered_map<BatchNodeKey, Stage::SpriteBatch*, BatchNodeKeyHasher>>
    DebugDraw_c::m_batchNodes;
// Rectangles are kept as the caller gave them, before the content scale is applied, under the same
// path and key as the batch they clip.
std::unordered_map<std::pair<std::string, BatchNodeKey>, Stage::Rect, StringBatchNodeKeyPairHasher>
    DebugDraw_c::m_scissorRectangles;

bool BatchNodeKey::operator==(BatchNodeKey const& other) const
{
    return m_layerNode == other.m_layerNode && m_zKey == other.m_zKey &&
           m_blendSource == other.m_blendSource && m_blendDestination == other.m_blendDestination;
}

// Equal keys hash alike, which the map requires. Different keys may collide, for instance two that
// swap source and destination blend, and operator== then tells them apart.
std::size_t BatchNodeKeyHasher::operator()(BatchNodeKey const& key) const
{
    auto const node = reinterpret_cast<std::uintptr_t>(key.m_layerNode);
    // Going through 32 bits keeps a negative z key from being sign-extended over the upper half of
    // a 64-bit node address.
    return static_cast<std::size_t>(node ^ static_cast<std::uint32_t>(key.m_zKey) ^
                                    static_cast<std::uint32_t>(key.m_blendSource) ^
                                    static_cast<std::uint32_t>(key.m_blendDestination));
}

std::size_t StringBatchNodeKeyPairHasher::operator()(std::pair<std::string, BatchNodeKey> const& key) const
{
    return std::hash<std::string>()(key.first) ^ BatchNodeKeyHasher()(key.second);
}

int DebugDraw_c::GetZKey(int zOrder, float vertexZ)
{
    // Worked out in 64 bits: deep layers (|z| above 16383) would overflow an int.
    double const depth = std::isfinite(vertexZ) ? std::trunc(static_cast<double>(vertexZ)) : 0.0;
    // For zOrder 5 and vertexZ 2.7 the depth is 2, giving 5 + 131072 + 1073709055 = 1073840132.
    double const key = static_cast<double>(zOrder) + depth * 65536.0 + 1073709055.0;
    // Converting a double outside the int range is undefined, so the key is clamped first. Depth
    // 16385 at z order 0 already reaches this limit, and everything beyond it shares one key.
    if (key > static_cast<double>(INT_MAX))
    {
        return INT_MAX;
    }
    if (key < static_cast<double>(INT_MIN))
    {
        return INT_MIN;
    }
    return static_cast<int>(key);
}

float DebugDraw_c::ResolveVertexZ(LayerDesc const* layer, float vertexZ)
{
    // The sentinel is matched exactly; any other value, 0 included, overrides the layer's depth.
    if (vertexZ != kUseLayerVertexZ)
    {
        return vertexZ;
    }
    return layer != nullptr ? layer->m_vertexZ : 0.0f;
}

Stage::SpriteBatch* DebugDraw_c::FindBatch(std::string const& texturePath, BatchNodeKey const& key)
{
    // Uses find rather than operator[], so a miss leaves no empty entry behind.
    auto const texture = m_batchNodes.find(texturePath);
    if (texture == m_batchNodes.end())
    {
        return nullptr;
    }
    auto const batch = texture->second.find(key);
    return batch == texture->second.end() ? nullptr : batch->second;
}

Stage::SpriteBatch* DebugDraw_c::GetOrCreateBatch(std::string const& texturePath, BatchNodeKey const& key)
{
    if (Stage::SpriteBatch* found = FindBatch(texturePath, key))
    {
        return found;
    }
    // Checked before the texture is requested, so a missing node costs no load. It also means no
    // registered key has a null node.
    if (key.m_layerNode == nullptr)
    {
        DebugPrintf("DebugDraw: no layer node for a batch of '%s'\n", texturePath.c_str());
        return nullptr;
    }
    Stage::Texture* texture = Stage::TextureCache::Instance().AddImage(texturePath);
    Stage::SpriteBatch* batch = Stage::SpriteBatch::FromTexture(texture, BatchCapacity);
    if (batch == nullptr)
    {
        DebugPrintf("DebugDraw: no batch for texture '%s'\n", texturePath.c_str());
        return nullptr;
    }
    // The blend is part of the key, so batches that differ only in blend stay separate and this is
    // set once, at creation.
    batch->SetBlend(Stage::BlendFunc{static_cast<std::uint32_t>(key.m_blendSource),
                                     static_cast<std::uint32_t>(key.m_blendDestination)});
    if (!key.m_layerNode->addChild(batch, key.m_zKey))
    {
        return nullptr; // the autoreleased batch goes with the pool
    }
    // Registered last, so a failure above leaves nothing in the registry and the next call tries
    // again.
    m_batchNodes[texturePath][key] = batch;
    return batch;
}

void DebugDraw_c::SetScissor(Stage::Rect const& rectangle, std::string const& texturePath, LayerDesc* layer,
                             int zOrder, float vertexZ)
{
    if (layer == nullptr || layer->m_node == nullptr)
    {
        DebugPrintf("DebugDraw: scissor for '%s' on a missing layer\n", texturePath.c_str());
        return;
    }
    // RemoveScissor must build its key with this same blend pair, or it will not find the batch
    // clipped here.
    BatchNodeKey const key{layer->m_node, GetZKey(zOrder, ResolveVertexZ(layer, vertexZ)),
                           static_cast<int>(Stage::Blend::SrcAlpha),
                           static_cast<int>(Stage::Blend::OneMinusSrcAlpha)};
    // Creates the batch if need be, so a clip can be set before anything is drawn with the
    // texture.
    Stage::SpriteBatch* batch = GetOrCreateBatch(texturePath, key);
    if (batch == nullptr)
    {
        return;
    }
    // The batch takes its clip in scaled units: at scale 2, a width of 100 becomes 200.
    float const scale = Stage::SceneRunner::Instance().GetContentScaleFactor();
    Stage::Rect const pixels{Stage::Vec2{rectangle.origin.x * scale, rectangle.origin.y * scale},
                             Stage::Size{rectangle.size.width * scale, rectangle.size.height * scale}};
    batch->SetClipRect(pixels);
    // A rectangle with no width or no height is still passed to the batch, but its record is
    // dropped, so it is not counted.
    if (rectangle.size.width == 0.0f || rectangle.size.height == 0.0f)
    {
        m_scissorRectangles.erase(std::make_pair(texturePath, key));
    }
    else
    {
        m_scissorRectangles[std::make_pair(texturePath, key)] = rectangle;
    }
}

void DebugDraw_c::SetScissor(Stage::Rect const& rectangle, FontDescription const& font, LayerDesc* layer,
                             int zOrder, float vertexZ)
{
    SetScissor(rectangle, font.m_textureFile, layer, zOrder, vertexZ);
}

// Takes the finished z key from GetZKey, not a z order; the last argument is ignored. The recorded
// rectangle stays, because RemoveAllScissors calls this while iterating over the records and an
// erase would invalidate its iterator.
void DebugDraw_c::RemoveScissor(std::string const& texturePath, Stage::Node* layerNode, int zKey, float)
{
    BatchNodeKey const key{layerNode, zKey, static_cast<int>(Stage::Blend::SrcAlpha),
                           static_cast<int>(Stage::Blend::OneMinusSrcAlpha)};
    if (Stage::SpriteBatch* batch = FindBatch(texturePath, key))
    {
        batch->SetClipRect(Stage::Rect{});
    }
}

void DebugDraw_c::RemoveScissor(std::string const& texturePath, LayerDesc* layer, int zKey, float vertexZ)
{
    // A null layer becomes a null node, which matches no registered batch, so the call does
    // nothing.
    RemoveScissor(texturePath, layer != nullptr ? layer->m_node : nullptr, zKey, vertexZ);
}

void DebugDraw_c::RemoveAllScissors()
{
    for (auto const& [key, rectangle] : m_scissorRectangles)
    {
        RemoveScissor(key.first, key.second.m_layerNode, key.second.m_zKey, 0.0f);
    }
}

std::size_t DebugDraw_c::GetScissorCount()
{
    return m_scissorRectangles.size();
}

std::size_t DebugDraw_c::GetBatchCount()
{
    std::size_t count = 0;
    // Batches are grouped by texture path, so the size of the outer map alone would count
    // textures.
    for (auto const& [path, batches] : m_batchNodes)
    {
        count += batches.size();
    }
    return count;
}

void DebugDraw_c::CleanUpLayerNodes()
{
    for (auto& [key, node] : m_itemNodes)
    {
        // Detached before the release, so the reference held here keeps the node alive through the
        // removal.
        node->removeFromParent();
        node->Release();
    }
    m_itemNodes.clear();
    // The batches and glyph sprites belong to the scene's layer nodes, which go with the scene:
    // nothing may reach them after this.
    ForgetTextSprites();
    // Only the pointers are dropped, without a release, since the registry holds no references.
    m_batchNodes.clear();
    m_scissorRectangles.clear();
    m_currentDrawLayerName = DefaultLayerName;
    m_currentDrawLayerZ = 0.0f;
}

} // namespace Engine::Debug
