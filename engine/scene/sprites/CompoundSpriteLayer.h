#pragma once
// One layer of a compound sprite: an owned animated sprite placed each tick by its motion functor,
// with its own offset, pivot, rotation offset, scales and tint, and optionally a static physics body
// whose contact tag (kind 2) carries the layer's unique id. Layers are created by
// CompoundSprite::AddLayer from a description. GL thread only.
#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/NotadPointer.h"
#include "engine/scene/sprites/CompoundSpriteMotion.h"
#include "platform/stage/Types.h"

namespace Stage
{
class ShaderProgram;
}

namespace Engine
{
class LayerDesc;
}

namespace Engine::AdvancedSprite
{

class AdvancedSprite_c;
class SpriteDescription_c;
struct CompoundSpriteAnimationDefinition;

// How an animation asked for by name is started on a layer.
struct AnimStartPlayMode
{
    enum Enum
    {
        StartNow = 0,          // at once; chained animations are dropped
        StartAtLoopEnd = 1,    // at once on the first or last frame, else chained to the next loop end
        StartNowKeepChain = 2, // at once; chained animations are kept
    };
};

// What AddLayer builds a layer from.
class CompoundSpriteLayerDescription
{
public:
    CompoundSpriteLayerDescription() { Construct(); }
    // The defaults; the two names become empty.
    void Construct();
    // Looks the drawing layer up by name (the layer manager's null entry for an unknown name).
    void SetLayer(std::string const& name);

    LayerDesc* m_layer = nullptr; // borrowed
    int m_zOrder = 0;
    int m_localZ = 0;
    std::string m_animationName;
    std::string m_layerName;
    bool m_visible = true;
    bool m_enabled = true;
    CompoundSpriteLayerMotion::UpdateCallbackTypes::Enum m_motionType =
        CompoundSpriteLayerMotion::UpdateCallbackTypes::None;
    // When set, installed instead of the motion type; AddLayer takes it (the field reads null after).
    std::unique_ptr<CompoundSpriteLayerMotion::UpdateFunctor> m_motionFunctor; // owned until taken
    b2Vec2 m_offset{0.0f, 0.0f};
    float m_rotationOffset = 0.0f; // degrees
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    b2Vec2 m_pivot{0.0f, 0.0f};
    float m_tintStrength = 1.0f; // 1: colours apply fully; 0: white
    Stage::BlendFunc m_blend{};
    bool m_showPoints = false; // drawn in debug display mode 9
    std::uint8_t m_opacity = 255;
    float m_vertexZ = 3.4028235e38f;                 // the largest float: the drawing layer's vertex z
    Stage::ShaderProgram* m_shaderProgram = nullptr; // borrowed; null: the drawing layer's
};

class CompoundSpriteLayer : public Templates::NotadPointerTarget
{
public:
    // Takes the description's motion functor. The owner is set by CompoundSprite::AddLayer.
    explicit CompoundSpriteLayer(CompoundSpriteLayerDescription& description);
    ~CompoundSpriteLayer();
    CompoundSpriteLayer(CompoundSpriteLayer const&) = delete;
    CompoundSpriteLayer& operator=(CompoundSpriteLayer const&) = delete;

    // Replaces (and deletes) the current functor; the type form installs the functor of a motion
    // kind, and any value outside 1..10 keeps the current one.
    void SetUpdateFunction(std::unique_ptr<CompoundSpriteLayerMotion::UpdateFunctor> functor);
    void SetUpdateFunction(CompoundSpriteLayerMotion::UpdateCallbackTypes::Enum type);

    // Starts the description's animation unless it must not restart one of the same name.
    void StartAnimation(CompoundSpriteAnimationDefinition const* definition,
                        SpriteDescription_c const& description);
    // The first description starts now (or at the loop end in mode 1); the rest are chained.
    void SetAnimationOld(std::vector<SpriteDescription_c const*> const& descriptions,
                         AnimStartPlayMode::Enum mode);
    void SetAnimationOld(SpriteDescription_c const& description, AnimStartPlayMode::Enum mode);
    // The description starts when the current loop ends.
    void ChainNextAnimationOld(SpriteDescription_c const& description);

    // Places the sprite at the offset and pivot from an anchor (see CompoundSpriteLayer_motion.cpp).
    void ApplyRelativeOffset(b2Vec2 const& anchorPosition, float anchorRotation, bool followRotation);
    // Take the source's position and rotation when the source changed this frame.
    void CopyPositionAndRotation(CompoundSpriteLayer const& source);
    void CopyPositionAndRotation(CompoundSprite const& source);
    // Makes this layer a mirror image of source: same frame, mirrored offset, pivot and rotation.
    void MirrorLayer(CompoundSpriteLayer const& source, b2Vec2 const& offset, b2Vec2 const& scale,
                     float angleFactor);

    void SetRotation(float degrees);
    b2Vec2 GetPosition() const;
    float GetRotation() const;
    void SetPosition(b2Vec2 const& position); // the sprite's, only when it differs
    // The sprite shows while visible and enabled.
    void SetVisible(bool visible);
    bool IsVisible() const;
    void SetIsEnabled(bool enabled);
    bool IsEnabled() const { return m_enabled; }
    void SetOpacity(std::uint8_t opacity);
    void SetOpacityF(float opacity); // truncate(opacity x 255), low 8 bits
    // Full colour at tint strength 1 or more; otherwise blended towards white by 1 - strength.
    void SetColour(Stage::Color3B colour);
    void SetFlipX(bool flip);
    void SetFlipY(bool flip);
    void SetFrameRate(int framesPerSecond);
    void SetZOrder(LayerDesc* drawingLayer, float vertexZ, int zOrder, int localZ);
    void SetZOrder(LayerDesc* drawingLayer, int zOrder, int localZ);
    void SetZOrder(int zOrder, int localZ);

    // A static body from the shape cache's shape of that name, tagged with this layer's id.
    void SetupPolygonHits(std::string const& shapeName);
    void UpdatePhysics();
    void RemovePhysics();
    static CompoundSpriteLayer* FindByUniqueId(std::uint32_t id);

    // The motion functor, then the animation step (only for a layer whose first animation had more
    // than one frame, and dt != 0); a changed layer marks its owner's cull size changed.
    void Tick(float dt);

    CompoundSprite* GetOwner() const { return m_owner; }
    CompoundSpriteLayer* GetPreviousLayer() const { return m_previousLayer.Get(); }
    std::string const& GetName() const { return m_layerName; }
    AdvancedSprite_c* GetSprite() const { return m_sprite; }
    b2Vec2 const& GetOffset() const { return m_offset; }
    void SetOffset(b2Vec2 const& offset);
    b2Vec2 const& GetPivot() const { return m_pivot; }
    void SetPivot(b2Vec2 const& pivot);
    float GetRotationOffset() const { return m_rotationOffset; }
    void SetRotationOffset(float degrees);
    float GetScaleX() const { return m_scaleX; }
    float GetScaleY() const { return m_scaleY; }
    void SetScale(float x, float y);
    float GetSecondScaleX() const { return m_secondScaleX; }
    float GetSecondScaleY() const { return m_secondScaleY; }
    void SetSecondScale(float x, float y);
    float GetTintStrength() const { return m_tintStrength; }
    std::uint32_t GetUniqueId() const { return m_uniqueId; }
    b2Body* GetPhysicsBody() const { return m_physicsBody; }
    b2Fixture* GetFixture() const { return m_fixture; }
    CompoundSpriteAnimationDefinition const* GetCurrentAnimationDefinition() const
    {
        return m_currentAnimationDefinition;
    }
    bool IsAnimating() const { return m_animating; }
    bool IsChanged() const { return m_changed; }
    void SetChanged(bool changed) { m_changed = changed; }

    static std::uint32_t m_uniqueIdGenerator;
    static std::unordered_map<std::uint32_t, CompoundSpriteLayer*> m_uniqueIdEntityMap; // borrowed
    static int m_numApplyRelativeOffset;                                                // this frame

private:
    friend class CompoundSprite;

    CompoundSprite* m_owner = nullptr;                            // borrowed: the owner outlives it
    Templates::NotadPointer<CompoundSpriteLayer> m_previousLayer; // borrowed, nulls itself
    std::string m_layerName;
    AdvancedSprite_c* m_sprite = nullptr; // owned: ends with ScheduleForDeletion
    std::unique_ptr<CompoundSpriteLayerMotion::UpdateFunctor> m_motionFunctor; // owned
    b2Vec2 m_offset{0.0f, 0.0f};
    b2Vec2 m_pivot{0.0f, 0.0f};
    float m_rotationOffset = 0.0f;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    float m_secondScaleX = 1.0f;
    float m_secondScaleY = 1.0f;
    float m_tintStrength = 1.0f;
    bool m_enabled = true;
    b2Body* m_physicsBody = nullptr; // owned: destroyed through the physics world
    b2Fixture* m_fixture = nullptr;  // borrowed from the body
    std::uint32_t m_uniqueId = 0;
    bool m_showPoints = false;
    Stage::ShaderProgram* m_shaderProgram = nullptr;                                 // borrowed
    CompoundSpriteAnimationDefinition const* m_currentAnimationDefinition = nullptr; // borrowed: static table
    bool m_animating = false;
    bool m_changed = true;
};

} // namespace Engine::AdvancedSprite
