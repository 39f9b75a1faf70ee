#pragma once
// Compound sprites: the visual of an entity, an ordered set of named layers (each an animated
// sprite) under one position, rotation (degrees) and scale. Layers follow the root, the first layer,
// the layer before them or a given layer. Every live compound sprite is in the class registry;
// TickAll ticks them once per frame and ReleaseAll deletes those left at scene release.
#include <box2d/box2d.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Autolist.h"
#include "engine/scene/sprites/CompoundSpriteLayer.h"
#include "engine/scene/sprites/CompoundSpriteMotion.h"
#include "platform/stage/Types.h"

namespace Engine::AdvancedSprite
{

class AnimEventFunctor;

class CompoundSprite : public Templates::Autolist<CompoundSprite>
{
public:
    // Makes a new event functor for one layer's sprite.
    using AnimEventFunctorFactory = std::function<AnimEventFunctor*()>;

    CompoundSprite();
    // Deletes the motion controller and every layer. Inside a tick pass (a callback that deletes its
    // own compound sprite) the layers are deleted when the outermost pass ends, and the interrupted
    // Tick stops touching this sprite.
    ~CompoundSprite() override;
    CompoundSprite(CompoundSprite const&) = delete;
    CompoundSprite& operator=(CompoundSprite const&) = delete;

    // Builds a layer (taking the description's motion functor) after the current last layer.
    CompoundSpriteLayer* AddLayer(CompoundSpriteLayerDescription& description);
    // Delete the layer; the reference form nulls the caller's pointer. Layers that followed it
    // follow the compound sprite from then on. Inside a tick pass (an animation-end callback, say)
    // the layer leaves the sprite at once and is deleted when the outermost pass ends.
    void RemoveLayer(std::string const& name);
    void RemoveLayer(CompoundSpriteLayer*& layer);
    CompoundSpriteLayer* GetLayer(std::string const& name);
    CompoundSpriteLayer const* GetLayer(std::string const& name) const;
    std::vector<CompoundSpriteLayer*> const& GetLayers() const { return m_layers; }
    template <typename Fn>
    void ForEachLayer(Fn&& fn)
    {
        for (CompoundSpriteLayer* layer : m_layers)
        {
            fn(*layer);
        }
    }

    // Store and mark the transform changed only when the value differs.
    void SetPosition(b2Vec2 const& position);
    b2Vec2 GetPosition() const { return m_position; }
    void SetRotation(float degrees);
    float GetRotation() const { return m_rotation; }
    // A differing value is stored when it lies in (0, 40) and marks the transform and cull size
    // changed also when refused.
    void SetScaleX(float x);
    void SetScaleY(float y);
    void SetScale(float x, float y);
    float GetScaleX() const { return m_scaleX; }
    float GetScaleY() const { return m_scaleY; }
    float GetBaseScaleX() const { return m_baseScaleX; }
    float GetBaseScaleY() const { return m_baseScaleY; }

    // Every layer / any layer visible (false without layers).
    void SetVisible(bool visible);
    bool IsVisible() const;
    // On a change hides (culled) or shows the layers; then stores the flag.
    void SetIsCulled(bool culled);
    bool IsCulled() const { return m_culled; }
    void SetTickWhenCulled(bool tick) { m_tickWhenCulled = tick; }
    // Every layer; the first layer's sprite colour reads back (black without layers).
    void SetColour(Stage::Color3B colour);
    Stage::Color3B GetColour() const;
    void SetOpacity(std::uint8_t opacity);
    void SetOpacityF(float opacity);
    void SetFlipX(bool flip);
    void SetFlipY(bool flip);
    void SetZOrder(int zOrder, int localZ);
    void SetLayer(LayerDesc* drawingLayer, int zOrder, int localZ);
    void SetFrameRate(int framesPerSecond);
    void SetAnimationFrameRate(float framesPerSecond);
    void SetLoopPause(float seconds);
    void SetAnimationFrame(int frame);
    // One random frame below the first layer's frame count, the same on every layer.
    void SetToRandomFrame();

    // Every layer's sprite gets its own functor, one factory call each.
    void AddAnimEventFunctor(AnimEventFunctorFactory const& factory);
    void AppendAnimEventFunctor(AnimEventFunctorFactory const& factory);

    // Entry k of the first definition names the layer that plays entry k of every definition, in
    // order (the later ones chained after the first). A definition points at its first entry.
    void SetAnimationOld(std::vector<CompoundSpriteAnimationDefinition const*> const& definitions,
                         AnimStartPlayMode::Enum mode);
    void SetAnimationOld(CompoundSpriteAnimationDefinition const* definition, AnimStartPlayMode::Enum mode);
    void SetAnimationOld(CompoundSpriteAnimationDefinition const* first,
                         CompoundSpriteAnimationDefinition const* then, AnimStartPlayMode::Enum mode);
    // Each named layer plays its entry when its current loop ends.
    void ChainNextAnimation(CompoundSpriteAnimationDefinition const* definition);

    // Takes the heap message; the motion controller (when there is one) receives it.
    void SendMessage(std::unique_ptr<CompoundSpriteMotion::Message> message);
    void SetMotionController(std::unique_ptr<CompoundSpriteMotion::MotionController_i> controller);

    // Bounds of the layers' sprites: corners (min x, max y) and (max x, min y) relative to the
    // bounds' centre, and that centre relative to the position. Recomputed after a layer changed.
    void GetCullSize(b2Vec2& minCorner, b2Vec2& maxCorner, b2Vec2& centreOffset);
    void UpdatePhysics();

    bool IsTransformChanged() const { return m_transformChanged; }
    void MarkTransformChanged() { m_transformChanged = true; }
    bool IsCullSizeChanged() const { return m_cullSizeChanged; }
    void MarkCullSizeChanged() { m_cullSizeChanged = true; }
    // Tick clears it first; while set during the pass (a chain started in an earlier layer's step),
    // the layers after the first tick with 0 s, so every layer starts the new animation in step.
    void SetSkipTime(bool skip) { m_skipTime = skip; }
    bool IsSkipTime() const { return m_skipTime; }

    // One frame of the sprite; skipped while culled unless it ticks when culled.
    void Tick(float dt);

    // Once per frame: ticks every live sprite in creation order. Sprites created meanwhile (by an
    // animation's end callback, say) are first ticked next frame.
    static void TickAll(float dt);
    // Scene release: deletes every compound sprite still alive, after walking the registry.
    static void ReleaseAll();

    // Counters of the last TickAll, for the debug displays.
    static int m_numCompoundSprites;
    static int m_numLayers;
    static int m_numLayersTicked;

private:
    // One running Tick of one compound sprite, innermost first: the destructor and layer removal
    // correct the walks under way.
    struct TickFrame_s
    {
        CompoundSprite* m_sprite = nullptr; // borrowed; null once the sprite is deleted
        std::size_t m_next = 0;             // index of the next layer to tick
        TickFrame_s* m_outer = nullptr;
    };
    static TickFrame_s* s_tickFrames;
    // Layers removed or orphaned during a pass, deleted when the outermost pass ends.
    static std::vector<CompoundSpriteLayer*> s_retiredLayers; // owned
    static void RetireLayer(CompoundSpriteLayer* layer);
    void TickLayers(TickFrame_s& frame, float dt);
    void RemoveLayerAt(std::size_t index);

    std::vector<CompoundSpriteLayer*> m_layers;                           // owned, creation order
    std::unordered_map<std::string, CompoundSpriteLayer*> m_layersByName; // borrowed from m_layers
    b2Vec2 m_position{0.0f, 0.0f};
    float m_rotation = 0.0f;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    float m_baseScaleX = 1.0f;
    float m_baseScaleY = 1.0f;
    std::unique_ptr<CompoundSpriteMotion::MotionController_i> m_motionController; // owned
    bool m_skipTime = false;
    bool m_culled = false;
    bool m_tickWhenCulled = false;
    bool m_transformChanged = true;
    // Cull bounds, relative to their centre once computed: min x, max y, max x, min y.
    float m_cullMinX = 0.0f;
    float m_cullMaxY = 0.0f;
    float m_cullMaxX = 0.0f;
    float m_cullMinY = 0.0f;
    b2Vec2 m_cullCentreOffset{0.0f, 0.0f};
    bool m_cullSizeChanged = true;
};

} // namespace Engine::AdvancedSprite
