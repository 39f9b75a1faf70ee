#pragma once
// How compound sprites and their layers move: messages to a sprite's optional motion controller, and
// the per-layer motion functors that place a layer each tick relative to the root, the first layer,
// the layer before it or a given layer. A layer without an anchor layer (the first layer, or one whose
// anchor was removed) takes the compound sprite itself as its anchor.
#include <string>

#include "engine/core/NotadPointer.h"

namespace Engine::AdvancedSprite
{

class CompoundSprite;
class CompoundSpriteLayer;

namespace CompoundSpriteMotion
{

// A message sent to a compound sprite's motion controller.
class Message
{
public:
    virtual ~Message() = default;
    virtual std::string const& GetMessageType() const = 0;
};

class Message_Died : public Message
{
public:
    std::string const& GetMessageType() const override; // "Died"
};

class Message_EnergyAdded : public Message
{
public:
    explicit Message_EnergyAdded(float energy) : m_energy(energy) {}
    std::string const& GetMessageType() const override; // "EnergyAdded"
    float m_energy = 0.0f;
};

class Message_EnergyRemoved : public Message
{
public:
    explicit Message_EnergyRemoved(float energy) : m_energy(energy) {}
    std::string const& GetMessageType() const override; // "EnergyRemoved"
    float m_energy = 0.0f;
};

// Optional per-sprite controller: receives the sprite's messages and is ticked first each frame.
class MotionController_i
{
public:
    virtual ~MotionController_i() = default;
    virtual void OnMessage(CompoundSprite& sprite, Message const& message) = 0;
    virtual void Tick(float dt, CompoundSprite& sprite) = 0;
};

} // namespace CompoundSpriteMotion

namespace CompoundSpriteLayerMotion
{

// The motion kinds a layer description can name; 0 installs nothing.
struct UpdateCallbackTypes
{
    enum Enum
    {
        None = 0,
        AttachToPreviousLayer = 1,
        AttachToPreviousLayerWithRelativeOffset = 2,
        AttachToBaseLayer = 3,
        AttachToBaseLayerWithRelativeOffset = 4,
        AttachToRoot = 5,
        AttachToRootWithRelativeOffset = 6,
        AttachToPreviousLayerIndependentOrientation = 7,
        IndependentPositionAndOrientation = 8,
        AttachToRootWithRelativeOffsetIndependentOrientation = 9,
        AttachToPreviousLayerWithRelativeOffsetIndependentOrientation = 10,
    };
};

// Places one layer each tick. Owned by the layer it moves.
class UpdateFunctor
{
public:
    virtual ~UpdateFunctor() = default;
    virtual void Tick(float dt, CompoundSpriteLayer& layer) = 0;
};

// Copies the previous layer's position and rotation (the root's when there is no previous layer).
class UpdateFunctor_AttachToPreviousLayer : public UpdateFunctor
{
public:
    void Tick(float dt, CompoundSpriteLayer& layer) override;
};

// Relative offset from the previous layer (the root without one), following its rotation.
class UpdateFunctor_AttachToPreviousLayerWithRelativeOffset : public UpdateFunctor
{
public:
    void Tick(float dt, CompoundSpriteLayer& layer) override;
};

// Copies the first layer's position and rotation.
class UpdateFunctor_AttachToBaseLayer : public UpdateFunctor
{
public:
    void Tick(float dt, CompoundSpriteLayer& layer) override;
};

// Relative offset from the first layer, following its rotation.
class UpdateFunctor_AttachToBaseLayerWithRelativeOffset : public UpdateFunctor
{
public:
    void Tick(float dt, CompoundSpriteLayer& layer) override;
};

// Copies the compound sprite's position and rotation.
class UpdateFunctor_AttachToRoot : public UpdateFunctor
{
public:
    void Tick(float dt, CompoundSpriteLayer& layer) override;
};

// Relative offset from the compound sprite, following its rotation.
class UpdateFunctor_AttachToRootWithRelativeOffset : public UpdateFunctor_AttachToRoot
{
public:
    void Tick(float dt, CompoundSpriteLayer& layer) override;
};

// Copies the previous layer's (the root's) position and rotation, then takes the rotation offset as
// its rotation.
class UpdateFunctor_AttachToPreviousLayerIndependentOrientation : public UpdateFunctor
{
public:
    void Tick(float dt, CompoundSpriteLayer& layer) override;
};

// The offset is the position and the rotation offset the rotation.
class UpdateFunctor_IndependentPositionAndOrientation : public UpdateFunctor
{
public:
    void Tick(float dt, CompoundSpriteLayer& layer) override;
};

// Relative offset from the compound sprite, not following its rotation.
class UpdateFunctor_AttachToRootWithRelativeOffsetIndependentOrientation : public UpdateFunctor
{
public:
    void Tick(float dt, CompoundSpriteLayer& layer) override;
};

// Relative offset from the previous layer (the root without one), not following its rotation.
class UpdateFunctor_AttachToPreviousLayerWithRelativeOffsetIndependentOrientation : public UpdateFunctor
{
public:
    void Tick(float dt, CompoundSpriteLayer& layer) override;
};

// Relative offset from a given layer, following its rotation; installed by game code with
// SetUpdateFunction. Once the given layer is gone the functor does nothing.
class UpdateFunctor_AttachToGivenLayerWithRelativeOffset : public UpdateFunctor
{
public:
    explicit UpdateFunctor_AttachToGivenLayerWithRelativeOffset(CompoundSpriteLayer* givenLayer);
    void Tick(float dt, CompoundSpriteLayer& layer) override;

private:
    Templates::NotadPointer<CompoundSpriteLayer> m_givenLayer; // borrowed, nulls itself
};

} // namespace CompoundSpriteLayerMotion

} // namespace Engine::AdvancedSprite
