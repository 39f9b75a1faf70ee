#pragma once
// Layers and scenes of the scene graph. A Layer fills the window and can receive touches (through the
// registration hook its subclass fills), accelerometer samples and keypad keys while it is in the
// running scene; a ColourLayer also draws itself as one coloured quad; a Scene is the root that the
// scene runner runs. Main (GL) thread only.
#include <cstdint>

#include "platform/stage/Accelerometer.h"
#include "platform/stage/Keypad.h"
#include "platform/stage/Node.h"

namespace Stage
{
class Layer : public Node, public AccelerometerDelegate, public KeypadDelegate
{
public:
    static Layer* create();
    // Content size = the runner's window size.
    bool init() override;

    // Touches: when they become enabled while the layer runs (or the layer enters the running scene
    // with them enabled) onTouchesEnabled() is called; when they are switched off or the
    // layer leaves, onTouchesDisabled().
    void SetTouchInput(bool enabled);
    bool HasTouchInput() const { return m_touchEnabled; }
    // The layer becomes the accelerometer's receiver while enabled and running.
    void SetTiltInput(bool enabled);
    bool HasTiltInput() const { return m_accelerometerEnabled; }
    // The layer receives the back and menu keys while enabled and running.
    void SetKeyInput(bool enabled);
    bool HasKeyInput() const { return m_keypadEnabled; }

    // Hooks for subclasses, which register their targeted touch delegates here.
    virtual void onTouchesEnabled() {}
    virtual void onTouchesDisabled() {}

    void OnTilt(Acceleration const& acceleration) override { (void)acceleration; }

    void onEnter() override;
    void onExit() override;

protected:
    ~Layer() override;

private:
    bool m_touchEnabled = false;
    bool m_accelerometerEnabled = false;
    bool m_keypadEnabled = false;
    bool m_touchRegistered = false;
};

class ColourLayer : public Layer
{
public:
    // An autoreleased window-sized layer of the colour, or null when initialisation fails.
    static ColourLayer* create(Color4B const& colour);
    bool initWithColour(Color4B const& colour);

    void setColour(Color3B colour) { m_colour = colour; }
    Color3B getColour() const { return m_colour; }
    void setOpacity(std::uint8_t opacity) { m_opacity = opacity; }
    std::uint8_t getOpacity() const { return m_opacity; }
    void setBlendFunc(BlendFunc blend) { m_blend = blend; }
    BlendFunc getBlendFunc() const { return m_blend; }

    // One quad over the content size at the layer's vertex z.
    void draw() override;

protected:
    ~ColourLayer() override = default;

private:
    Color3B m_colour{0, 0, 0};
    std::uint8_t m_opacity = 0;
    BlendFunc m_blend;
};

class Scene : public Node
{
public:
    static Scene* create();
    // Content size = the runner's window size.
    bool init() override;

protected:
    ~Scene() override = default;
};
} // namespace Stage
