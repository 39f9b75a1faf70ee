// Drawing layers: the descriptions the game adds at boot, the stage layer nodes made from them for
// each scene, the camera view handed to the world-space ones, colour pushes to the layers' sprites
// and the solo switches. GL thread only.
#include "engine/scene/drawing/LayerManager.h"

#include "engine/core/DebugPrintf.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/drawing/ShaderServices.h"
#include "engine/scene/drawing/Lighting.h"

namespace Engine
{

namespace
{

// The layer's colour reaches a sprite through its colour setter (grey-mode conversion included).
void PushColourToSprite(AdvancedSprite::AdvancedSprite_c& sprite, Stage::Color3B colour)
{
    sprite.setColor(colour);
}

void DrawSpriteOutline(AdvancedSprite::AdvancedSprite_c& sprite)
{
    sprite.DrawOutline();
}

} // namespace

// ---- LayerSpriteSet_c ----

std::vector<LayerSpriteSet_c::Order::node_type> LayerSpriteSet_c::s_spareOrder;
// Map nodes taken out by erase and reused by insert, so sprites that come and go cost no
// allocation. Both lists are static and thus shared by all sets. They grow and shrink in pairs,
// one node of each kind at a time.
std::vector<LayerSpriteSet_c::Placed::node_type> LayerSpriteSet_c::s_sparePlaced;

// m_placed finds a sprite's number and m_order lists the sprites by number, so the two must change
// together. Adding a sprite that is already present changes nothing and keeps its place.
void LayerSpriteSet_c::insert(AdvancedSprite::AdvancedSprite_c* sprite)
{
    if (m_placed.count(sprite) != 0)
    {
        return;
    }
    std::uint64_t const number = m_next++;
    if (!s_sparePlaced.empty() && !s_spareOrder.empty())
    {
        Placed::node_type placed = std::move(s_sparePlaced.back());
        s_sparePlaced.pop_back();
        // A map key can be changed only while its node is outside a map, so both fields are
        // overwritten before the node goes in. Until then the spare still holds the values of the
        // sprite last erased.
        placed.key() = sprite;
        placed.mapped() = number;
        m_placed.insert(std::move(placed));
        Order::node_type order = std::move(s_spareOrder.back());
        s_spareOrder.pop_back();
        order.key() = number;
        order.mapped() = sprite;
        m_order.insert(m_order.end(), std::move(order)); // the newest number goes last
        return;
    }
    m_placed.emplace(sprite, number);
    m_order.emplace_hint(m_order.end(), number, sprite);
}

// Numbers are not handed out again: with A, B and C at 4, 5 and 6, erasing B and adding it back
// gives it 7 and the order A, C, B. An unknown sprite is ignored.
void LayerSpriteSet_c::erase(AdvancedSprite::AdvancedSprite_c* sprite)
{
    auto const placed = m_placed.find(sprite);
    if (placed == m_placed.end())
    {
        return;
    }
    auto const order = m_order.find(placed->second);
    if (order == m_order.end())
    {
        m_placed.erase(placed); // never the case: every placed sprite has its number
        return;
    }
    // Testing one list is enough, since both always have the same length.
    if (s_sparePlaced.size() < kMostSpareEntries)
    {
        s_spareOrder.push_back(m_order.extract(order));
        s_sparePlaced.push_back(m_placed.extract(placed));
        return;
    }
    m_order.erase(order);
    m_placed.erase(placed);
}

// ---- LayerDesc ----

LayerDesc::LayerDesc(std::string const& name) : m_name(name) {}

// The set takes no reference to the sprite. A sprite must be removed before it is destroyed, or
// the next Tick could reach a dead object.
void LayerDesc::AddSprite(AdvancedSprite::AdvancedSprite_c* sprite)
{
    if (sprite != nullptr)
    {
        m_sprites.insert(sprite);
    }
}

void LayerDesc::RemoveSprite(AdvancedSprite::AdvancedSprite_c* sprite)
{
    m_sprites.erase(sprite);
}

// The old program is replaced even when the new one is not found; the layer is then left with a
// null shader and a log line.
void LayerDesc::SetShader(std::string const& key)
{
    ShaderServices_i* services = ShaderServices_i::Get();
    m_shader = services != nullptr ? services->GetProgram(key) : nullptr;
    if (m_shader == nullptr)
    {
        DebugPrintf("LAYERS: no shader program \"%s\" for layer %s\n", key.c_str(), m_name.c_str());
    }
}

void LayerDesc::Tick(float dt)
{
    (void)dt;
    // The colour is pushed once per change, to the sprites in the set at that moment, and not
    // again until the flag is set anew. Outlines, by contrast, are drawn on every tick.
    if (m_colourDirty)
    {
        // The reset flag wins over m_colour, which keeps its value meanwhile.
        Stage::Color3B const colour = m_resetToWhite ? Stage::Color3B{255, 255, 255} : m_colour;
        m_sprites.ForEach([colour](AdvancedSprite::AdvancedSprite_c& sprite)
                          { PushColourToSprite(sprite, colour); });
        m_colourDirty = false;
    }
    if (m_drawOutlines)
    {
        m_sprites.ForEach(DrawSpriteOutline);
    }
}

// ---- LayerManager ----

LayerManager::LayerManager() : m_layersByName(10), m_layersByNode(10) {}

// Stores a copy and returns a reference to it, so later changes must go through that reference and
// not through the argument. GetLayer finds the layer by name only after CreateLayers has run.
LayerDesc& LayerManager::AddLayer(LayerDesc const& desc)
{
    m_layers.push_back(desc);
    return m_layers.back();
}

// Only drops pointers and never touches the nodes, which may already be destroyed. The name map
// stays, because the descriptions outlive a scene.
void LayerManager::ForgetNodes()
{
    m_layersByNode.clear();
    for (LayerDesc& desc : m_layers)
    {
        desc.m_node = nullptr;
    }
}

void LayerManager::CreateLayers(Stage::Layer& parent)
{
    // The previous scene's nodes are gone with it: forget them before making the new ones.
    ForgetNodes();
    for (LayerDesc& desc : m_layers)
    {
        // Done before the kind is looked at, so a layer that gets no node can still be found by
        // name. It also replaces a null left by an earlier look-up; of two layers with one name,
        // the later wins. The maps and nodes keep the address of desc, so the descriptions must
        // not move afterwards.
        m_layersByName[desc.m_name] = &desc;
        Stage::Layer* node = nullptr;
        if (desc.m_kind == LayerDesc::Kind::Plain)
        {
            CustomLayer_c* layer = CustomLayer_c::create();
            if (layer != nullptr)
            {
                layer->m_layerDesc = &desc;
                node = layer;
            }
        }
        else if (desc.m_kind == LayerDesc::Kind::Colour)
        {
            CustomLayerColor_c* layer = CustomLayerColor_c::create(Stage::Color4B{0, 0, 0, 255});
            if (layer != nullptr)
            {
                layer->m_layerDesc = &desc;
                node = layer;
            }
        }
        else
        {
            continue; // no node for other kinds
        }
        // The description keeps the null node set by ForgetNodes, which is why the other methods
        // test m_node before using it.
        if (node == nullptr)
        {
            DebugPrintf("LAYERS: node of layer %s could not be made\n", desc.m_name.c_str());
            continue;
        }
        desc.m_node = node;
        parent.addChild(node);
        node->setVisible(desc.m_visible);
        m_layersByNode[node] = &desc;
    }
}

// Before CreateLayers a name gives null. Asking again afterwards gives the layer, but a null
// already stored by the caller stays null.
LayerDesc* LayerManager::GetLayer(std::string const& name)
{
    // An unknown name stays in the map with null, so later lookups of it are as cheap.
    auto const [it, inserted] = m_layersByName.try_emplace(name, nullptr);
    (void)inserted;
    return it->second;
}

// Uses find so that asking about a node that is no layer does not add it to the map.
LayerDesc* LayerManager::GetLayer(Stage::Node& node)
{
    auto const it = m_layersByNode.find(&node);
    return it != m_layersByNode.end() ? it->second : nullptr;
}

void LayerManager::UpdateLayerCameras(Stage::Mat4 const& view)
{
    for (LayerDesc& desc : m_layers)
    {
        if (desc.m_cameraMode == LayerDesc::CameraMode::WorldSpace && desc.m_node != nullptr)
        {
            desc.m_node->setCameraView(view);
        }
    }
}

// Layers that are not soloable are left as they are. With A and B soloable and C not, Solo("A")
// hides B only; a name that no layer has hides both A and B.
void LayerManager::Solo(std::string const& name)
{
    UnSolo();
    for (LayerDesc& desc : m_layers)
    {
        if (desc.m_soloable && desc.m_name != name)
        {
            if (desc.m_node != nullptr)
            {
                desc.m_node->setVisible(false);
            }
            // Set on the layers hidden by the solo, not on the one that stays visible.
            desc.m_soloed = true;
        }
    }
}

// Works like Solo but compares groups. The UnSolo at the start means that solos replace each other
// and do not add up.
void LayerManager::SoloGroup(std::string const& group)
{
    UnSolo();
    for (LayerDesc& desc : m_layers)
    {
        if (desc.m_soloable && desc.m_group != group)
        {
            if (desc.m_node != nullptr)
            {
                desc.m_node->setVisible(false);
            }
            desc.m_soloed = true;
        }
    }
}

void LayerManager::UnSolo()
{
    for (LayerDesc& desc : m_layers)
    {
        if (desc.m_soloable)
        {
            if (desc.m_node != nullptr)
            {
                desc.m_node->setVisible(true);
            }
            desc.m_soloed = false;
        }
    }
}

void LayerManager::TickLayers(float dt)
{
    for (LayerDesc& desc : m_layers)
    {
        desc.Tick(dt);
    }
}

// ---- layer nodes ----

CustomLayer_c* CustomLayer_c::create()
{
    return Stage::CreateAutoreleased<CustomLayer_c>();
}

// The light manager is told about the layer before the base class visits it, so its state is in
// place when the layer's contents are visited. A node made outside CreateLayers has no description
// unless one is set, and skips this step.
void CustomLayer_c::visit()
{
    if (m_layerDesc != nullptr)
    {
        Templates::Singleton_c<Lighting::LightManager_c>::Instance().OnLayerEnter(*m_layerDesc);
    }
    Stage::Layer::visit();
}

// A failed initialisation gives back the new object's only reference and returns null. On success
// the layer is autoreleased, so the caller must add it to a parent or retain it to keep it.
CustomLayerColor_c* CustomLayerColor_c::create(Stage::Color4B const& colour)
{
    CustomLayerColor_c* layer = new CustomLayerColor_c();
    if (!layer->initWithColour(colour))
    {
        layer->Release();
        return nullptr;
    }
    layer->Autorelease();
    return layer;
}

void CustomLayerColor_c::visit()
{
    if (m_layerDesc != nullptr)
    {
        Templates::Singleton_c<Lighting::LightManager_c>::Instance().OnLayerEnter(*m_layerDesc);
    }
    Stage::ColourLayer::visit();
}

} // namespace Engine
