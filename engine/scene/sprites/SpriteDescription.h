#pragma once
// Plain records that say what to show: which animation plays and how (SpriteDescription_c), where and
// in which drawing layer one sprite goes (SpriteInstanceDescription_c), and which animation each named
// layer of a compound sprite plays (CompoundSpriteAnimationDefinition). Game data builds them as
// static tables; the sprite factory and compound sprites read them. No behaviour beyond defaults.
#include <box2d/box2d.h>

#include <cstdint>
#include <string>

#include "platform/stage/Types.h"

namespace Engine
{
class LayerDesc;
}

namespace Engine::AdvancedSprite
{

struct PlayType
{
    enum Enum
    {
        Once = 0, // stop and hold at the end
        Loop = 1,
        PingPong = 2,       // reverse direction at each end
        OnceThenDelete = 3, // once, then the sprite schedules its own deletion
    };
};

struct PlayDirection
{
    enum Enum
    {
        Forwards = 0,
        Backwards = 1
    };
};

class SpriteDescription_c
{
public:
    SpriteDescription_c() { Construct(); }
    // The usual table form: a name with every other field at its default.
    SpriteDescription_c(char const* animationName)
        : m_animationName(animationName != nullptr ? animationName : "")
    {
        Construct();
    }
    SpriteDescription_c(std::string const& animationName) : m_animationName(animationName) { Construct(); }
    SpriteDescription_c(SpriteDescription_c const& other) = default;
    SpriteDescription_c& operator=(SpriteDescription_c const& other) = default;

    // Sets every field but the name to its default.
    void Construct();

    std::string m_animationName; // animation (or sheet) name for startAnimation
    int m_zOffset = 0;           // added to the instance's z order by the factory
    int m_fps = 30;              // -1 keeps the sprite's current rate
    int m_maxLoops = -1;         // -1 endless
    PlayType::Enum m_playType = PlayType::Loop;
    PlayDirection::Enum m_direction = PlayDirection::Forwards;
    float m_loopPause = 0.0f; // the trailing value of startAnimation
    int m_startFrame = -1;    // not -1: a compound-sprite layer snaps to this frame after starting
    int m_restart = 1;        // 0: a layer already playing this name does not restart it
};

class SpriteInstanceDescription_c
{
public:
    // m_layer = the layer manager's description of that name (null for a name that is no layer).
    void SetLayer(std::string const& name);

    LayerDesc* m_layer = nullptr;           // borrowed: descriptions live from boot to unload
    int m_zOrder = 0;                       // batch z order (the description's z offset is added)
    int m_localZ = 0;                       // order inside the batch
    b2Vec2 m_position{0.0f, 0.0f};          // pixels, layer space
    b2Vec2 const* m_livePosition = nullptr; // borrowed; read instead of m_position when set
    Stage::Color3B m_colour{255, 255, 255};
    std::uint8_t m_opacity = 255;
    std::uint8_t const* m_liveRed = nullptr;   // borrowed; the three live colour bytes are read
    std::uint8_t const* m_liveGreen = nullptr; //   instead of m_colour only when all three are set
    std::uint8_t const* m_liveBlue = nullptr;
    std::uint8_t const* m_liveOpacity = nullptr; // borrowed; read instead of m_opacity when set
    float m_scaleX = 1.0f;                       // both multiplied by the interface scale
    float m_scaleY = 1.0f;
};

// One entry of a compound-sprite animation table. A table is a static array of entries ended by an
// entry whose layer name is empty; entry k of tables used together names the same layer.
struct CompoundSpriteAnimationDefinition
{
    char const* m_layerName = ""; // borrowed static text
    SpriteDescription_c m_description;
};

} // namespace Engine::AdvancedSprite
