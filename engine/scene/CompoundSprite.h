#pragma once
// Compound sprites: the visual of an entity, with one position, rotation (degrees) and scale.
// What exists now is the least an entity needs: the transform, culled flag, the optional motion
// controller that receives messages, the registry of live sprites with TickAll and ReleaseAll.
// Layers are not built yet, so colour reads black, visibility false and frames do nothing.
#include <box2d/box2d.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/stage/Types.h"

namespace Engine::AdvancedSprite {

class CompoundSprite;

namespace CompoundSpriteMotion {

// A message sent to a compound sprite's motion controller.
class Message {
public:
    virtual ~Message() = default;
    virtual std::string const& GetMessageType() const = 0;
};

class Message_Died : public Message {
public:
    std::string const& GetMessageType() const override;
};

class Message_EnergyAdded : public Message {
public:
    explicit Message_EnergyAdded(float energy) : m_energy(energy) {}
    std::string const& GetMessageType() const override;
    float m_energy = 0.0f;
};

class Message_EnergyRemoved : public Message {
public:
    explicit Message_EnergyRemoved(float energy) : m_energy(energy) {}
    std::string const& GetMessageType() const override;
    float m_energy = 0.0f;
};

// Optional per-sprite controller: receives the sprite's messages and is ticked first each frame.
class MotionController_i {
public:
    virtual ~MotionController_i() = default;
    virtual void OnMessage(CompoundSprite& sprite, Message const& message) = 0;
    virtual void Tick(float dt, CompoundSprite& sprite) = 0;
};

} // namespace CompoundSpriteMotion

class CompoundSprite {
public:
    CompoundSprite();
    ~CompoundSprite();
    CompoundSprite(CompoundSprite const&) = delete;
    CompoundSprite& operator=(CompoundSprite const&) = delete;

    // Store and mark the transform changed only when the value differs.
    void SetPosition(b2Vec2 const& position);
    b2Vec2 GetPosition() const { return m_position; }
    void SetRotation(float degrees);
    float GetRotation() const { return m_rotation; }
    // Values outside (0, 40) are refused; a differing value marks the transform changed anyway.
    void SetScale(float x, float y);
    float GetScaleX() const { return m_scaleX; }
    float GetScaleY() const { return m_scaleY; }

    // Every layer / any layer visible: false while there are no layers.
    void SetVisible(bool visible);
    bool IsVisible() const;
    // On a change shows the sprite when it is no longer culled, hides it when culled.
    void SetIsCulled(bool culled);
    bool IsCulled() const { return m_culled; }
    // The first layer's colour; black while there are no layers.
    void SetColour(Stage::Color3B colour);
    Stage::Color3B GetColour() const;
    void SetAnimationFrame(int frame);

    // Takes the heap message; the motion controller (when there is one) receives it.
    void SendMessage(std::unique_ptr<CompoundSpriteMotion::Message> message);
    void SetMotionController(std::unique_ptr<CompoundSpriteMotion::MotionController_i> controller);

    bool IsTransformChanged() const { return m_transformChanged; }
    // One frame of the sprite; skipped while culled unless it ticks when culled.
    void Tick(float dt);

    // Once per frame: ticks every live sprite in creation order.
    static void TickAll(float dt);
    // Scene release: deletes every sprite still alive.
    static void ReleaseAll();
    static std::vector<CompoundSprite*> m_sprites; // borrowed: every live sprite, creation order

private:
    b2Vec2 m_position{0.0f, 0.0f};
    float m_rotation = 0.0f;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    std::unique_ptr<CompoundSpriteMotion::MotionController_i> m_motionController; // owned
    bool m_culled = false;
    bool m_tickWhenCulled = false;
    bool m_transformChanged = true;
    bool m_cullSizeChanged = true;
};

} // namespace Engine::AdvancedSprite
