#pragma once
// Named drawing layers in a fixed draw order. The game adds its layer descriptions once at boot;
// every scene then makes one stage layer node per description under its main layer, in that order.
// World-space layers take the game camera's view; screen-space ones (names ending in "SS") keep the
// default view. Descriptions live from boot to unload at stable addresses. GL thread only.
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>
#include <unordered_set>

#include "engine/core/Autolist.h"
#include "engine/core/Singleton.h"
#include "platform/stage/Layer.h"
#include "platform/stage/Matrix.h"
#include "platform/stage/Types.h"

namespace Stage
{
class ShaderProgram;
}

namespace Engine::AdvancedSprite
{
class AdvancedSprite_c;
}

namespace Engine
{

// The animated sprites placed on a layer, walked in the order they were placed (never by address, so
// every run walks them alike). A sprite placed twice keeps its first place. Borrowed pointers.
class LayerSpriteSet_c
{
public:
    using Order = std::map<std::uint64_t, AdvancedSprite::AdvancedSprite_c*>;

    void insert(AdvancedSprite::AdvancedSprite_c* sprite);
    void erase(AdvancedSprite::AdvancedSprite_c* sprite);
    bool empty() const { return m_order.empty(); }
    std::size_t size() const { return m_order.size(); }
    bool contains(AdvancedSprite::AdvancedSprite_c* sprite) const { return m_placed.count(sprite) != 0; }
    // fn must not place sprites on this layer or remove them from it.
    template <typename Fn>
    void ForEach(Fn&& fn) const
    {
        for (auto const& entry : m_order)
        {
            fn(*entry.second);
        }
    }

private:
    using Placed = std::unordered_map<AdvancedSprite::AdvancedSprite_c*, std::uint64_t>;
    // Sprites come and go all the time (particles, bullets): the entries of those that left any layer
    // are kept, up to this many, and the next sprites placed on any layer take them instead of
    // allocating. GL thread only, as the sprites are.
    static constexpr std::size_t kMostSpareEntries = 2048;
    static std::vector<Order::node_type> s_spareOrder;
    static std::vector<Placed::node_type> s_sparePlaced;

    Order m_order;   // by placing number
    Placed m_placed; // look-up only
    std::uint64_t m_next = 0;
};

class LayerDesc : public Engine::Templates::Autolist<LayerDesc>
{
public:
    struct Kind
    {
        enum Enum
        {
            Plain = 0,
            Colour = 1
        }; // any other value makes no node
    };
    struct CameraMode
    {
        enum Enum
        {
            ScreenSpace = 0,
            WorldSpace = 1
        };
    };

    explicit LayerDesc(std::string const& name);

    // Called by an animated sprite when it is placed on or leaves the layer.
    void AddSprite(AdvancedSprite::AdvancedSprite_c* sprite);
    void RemoveSprite(AdvancedSprite::AdvancedSprite_c* sprite);
    // m_shader = the shader cache's program of that key (null when there is none).
    void SetShader(std::string const& key);
    // Pushes a dirty colour to the layer's sprites once; draws their outlines when asked.
    void Tick(float dt);

    std::string m_name;
    std::int32_t m_kind = Kind::Plain;
    std::int32_t m_cameraMode = CameraMode::ScreenSpace;
    bool m_visible = true;
    // Carried and copied with the description; no engine operation reads them.
    bool m_carriedFlag0 = false;
    bool m_carriedFlag1 = false;
    bool m_carriedFlag2 = false;
    std::uint8_t m_carriedByte = 255;
    Stage::Layer* m_node = nullptr; // borrowed: the current scene owns it
    float m_vertexZ = 0.0f;
    Stage::Color3B m_colour{255, 255, 255};
    std::string m_group;
    bool m_soloable = false;
    bool m_soloed = false;
    bool m_colourDirty = true;
    bool m_resetToWhite = false;
    bool m_drawOutlines = false;
    // Lights whose mask shares a bit with this one may light the layer; 0 turns lighting off.
    std::int32_t m_lightMask = -1;
    LayerSpriteSet_c m_sprites;               // borrowed, in placing order
    Stage::ShaderProgram* m_shader = nullptr; // borrowed from the shader cache
};

class LayerManager : public Engine::Templates::Singleton_c<LayerManager>
{
public:
    LayerManager();

    // Appends a copy; the order of adding is the draw order. Returns the stored description.
    LayerDesc& AddLayer(LayerDesc const& desc);
    // Makes the nodes of the current scene under parent, one per description of kind 0 or 1.
    void CreateLayers(Stage::Layer& parent);
    // Forgets the nodes CreateLayers made (the layer they hang from is going): every description reads
    // no node until the next CreateLayers, so nothing reaches a freed node in between.
    void ForgetNodes();
    // The description of that name, or null (an unknown name is remembered as null).
    LayerDesc* GetLayer(std::string const& name);
    // The description that owns node, or null.
    LayerDesc* GetLayer(Stage::Node& node);
    // Hands view to the node of every world-space layer.
    void UpdateLayerCameras(Stage::Mat4 const& view);
    // Debugging aids: hide every soloable layer but the named one / the named group; show all again.
    void Solo(std::string const& name);
    void SoloGroup(std::string const& group);
    void UnSolo();
    // Ticks every description in draw order (frame start).
    void TickLayers(float dt);

    std::deque<LayerDesc> const& GetLayers() const { return m_layers; }
    std::deque<LayerDesc>& GetLayers() { return m_layers; }

private:
    std::unordered_map<std::string, LayerDesc*> m_layersByName;  // borrowed from m_layers
    std::unordered_map<Stage::Node*, LayerDesc*> m_layersByNode; // borrowed
    // A deque keeps every description at its address while more are added: the description
    // registry, the maps and the nodes all hold pointers to them.
    std::deque<LayerDesc> m_layers;
};

// The stage layer nodes of drawing layers: before their normal draw they let the lighting set up
// the layer's lights.
class CustomLayer_c : public Stage::Layer
{
public:
    // An autoreleased node, or null when its initialisation fails.
    static CustomLayer_c* create();
    void visit() override;

    LayerDesc* m_layerDesc = nullptr; // borrowed: descriptions outlive the nodes

protected:
    ~CustomLayer_c() override = default;
};

class CustomLayerColor_c : public Stage::ColourLayer
{
public:
    // An autoreleased colour node, or null when its initialisation fails.
    static CustomLayerColor_c* create(Stage::Color4B const& colour);
    void visit() override;

    LayerDesc* m_layerDesc = nullptr; // borrowed: descriptions outlive the nodes

protected:
    ~CustomLayerColor_c() override = default;
};

} // namespace Engine
