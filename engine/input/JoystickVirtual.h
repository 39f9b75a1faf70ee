#pragma once
// The on-screen pad: sticks and buttons driven by touches from the touch controller, drawn with
// sprites that fade, pulse and spring. Its ReadHardware ticks every stick and button and writes them
// into the pad's sticks and button bits, where the named control events read them. Screen pixels,
// origin bottom left; seconds. GL thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "engine/core/Spring.h"
#include "engine/input/Joystick.h"
#include "platform/stage/Types.h"

namespace Engine::AdvancedSprite
{
class AdvancedSprite_c;
}

namespace Engine::Controller
{
struct JoystickVirtualStickOptions_c
{
    std::string m_layerName;      // drawing layer of both sprites
    std::string m_knobSpriteName; // the moving part
    std::string m_rimSpriteName;
    b2Vec2 m_position{0.0f, 0.0f}; // home centre
    b2Vec2 m_rimOffset{0.0f, 0.0f};
    bool m_isLeftStick = true;
    bool m_enabled = true;
    bool m_fixedPosition = true; // false: the centre jumps to where the touch starts
    float m_knobTravel = 0.0f;   // 0, below 0 or not a number: the stick's value reads 0
    float m_activationRadius = 0.0f;
    float m_knobActiveOpacity = 1.0f;
    float m_knobIdleOpacity = 0.0f;
    float m_rimActiveOpacity = 1.0f;
    float m_rimIdleOpacity = 0.0f;
    float m_idleDelay = 0.0f;
    std::int32_t m_touchIndex = -1; // slot to start with (a finger carried over), -1 for none
};

struct JoystickVirtualButtonOptions_c
{
    std::string m_layerName;
    std::string m_spriteName;
    b2Vec2 m_position{0.0f, 0.0f};
    bool m_enabled = true;
    bool m_fixedPosition = true; // false: the button moves to the touch
    float m_activationRadius = 0.0f;
    float m_idleOpacity = 1.0f;
    float m_pressedScale = 1.0f;
    float m_pressedOpacity = 1.0f;
    b2Vec2 m_pressedOffset{0.0f, 0.0f};
    float m_idleDelay = 0.0f;
    Stage::Color3B m_colour{255, 255, 255};
};

// One sprite the stick or button holds a reference of its own on, so a scene release that frees the
// scene's sprites cannot leave it dangling.
class HeldSprite_c
{
public:
    HeldSprite_c() = default;
    HeldSprite_c(HeldSprite_c const&) = delete;
    HeldSprite_c& operator=(HeldSprite_c const&) = delete;
    ~HeldSprite_c() { Reset(); }
    void Create(std::string const& layerName, std::string const& spriteName, int zOrder);
    // Schedules the sprite's deletion and drops the reference.
    void Reset();
    AdvancedSprite::AdvancedSprite_c* Get() const { return m_sprite; }

private:
    AdvancedSprite::AdvancedSprite_c* m_sprite = nullptr; // owned: the creator's reference plus ours
};

class JoystickVirtualStick_c
{
public:
    explicit JoystickVirtualStick_c(JoystickVirtualStickOptions_c const& options);
    virtual ~JoystickVirtualStick_c() = default;
    JoystickVirtualStick_c(JoystickVirtualStick_c const&) = delete;
    JoystickVirtualStick_c& operator=(JoystickVirtualStick_c const&) = delete;

    // The game's answer: may a touch at this screen point take the stick?
    virtual bool GetIsValidPositionToActivate(b2Vec2 const& screenPosition) const = 0;

    void Tick(float dt);

    std::int32_t GetTouchIndex() const { return m_touchIndex; }
    // Knob offset / knob travel; above 1 only in the frame a fixed stick takes a touch beyond its travel.
    b2Vec2 GetValue() const { return m_value; }
    // Degrees of the knob offset minus 90, -1 while the knob is centred.
    float GetAngle() const { return m_angle; }
    b2Vec2 GetCentre() const { return m_centre; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsLeftStick() const { return m_options.m_isLeftStick; }
    JoystickVirtualStickOptions_c const& GetOptions() const { return m_options; }
    AdvancedSprite::AdvancedSprite_c* GetKnobSprite() const { return m_knobSprite.Get(); }
    AdvancedSprite::AdvancedSprite_c* GetRimSprite() const { return m_rimSprite.Get(); }

private:
    void CreateSprites();
    void Pulse(float dt);
    void FollowTouch();
    void LookForTouch();

    bool m_spritesCreated = false;
    bool m_enabled;
    std::int32_t m_touchIndex;
    Maths::Spring_c m_knobOpacity{0.0f, 4.0f};
    Maths::Spring_c m_rimOpacity{0.0f, 4.0f};
    b2Vec2 m_centre;
    b2Vec2 m_knobOffset{0.0f, 0.0f};
    b2Vec2 m_value{0.0f, 0.0f};
    float m_angle = -1.0f;
    Maths::Spring_c m_scale{1.0f, 4.0f};
    float m_pulseDuration = 0.3f;
    float m_pulseTime = 0.0f;
    HeldSprite_c m_knobSprite;
    HeldSprite_c m_rimSprite;
    float m_idleTimer = 0.0f;
    JoystickVirtualStickOptions_c m_options;
};

class JoystickVirtualButton_c
{
public:
    // bit: the pad bit the button drives (A, B, X, Y or a trigger; any other bit changes nothing).
    JoystickVirtualButton_c(std::uint32_t bit, JoystickVirtualButtonOptions_c const& options);
    virtual ~JoystickVirtualButton_c() = default;
    JoystickVirtualButton_c(JoystickVirtualButton_c const&) = delete;
    JoystickVirtualButton_c& operator=(JoystickVirtualButton_c const&) = delete;

    virtual bool GetIsValidPositionToActivate(b2Vec2 const& screenPosition) const = 0;

    void Tick(float dt);

    std::int32_t GetTouchIndex() const { return m_touchIndex; }
    bool IsPressed() const { return m_touchIndex >= 0; }
    std::uint32_t GetBit() const { return m_bit; }
    b2Vec2 GetPosition() const { return m_position; }
    bool IsEnabled() const { return m_options.m_enabled; }
    void SetEnabled(bool enabled) { m_options.m_enabled = enabled; }
    AdvancedSprite::AdvancedSprite_c* GetSprite() const { return m_sprite.Get(); }

private:
    void CreateSprite();
    void TakeTouch();
    void ApplyLook(bool withPosition);

    std::int32_t m_touchIndex = -1;
    HeldSprite_c m_sprite;
    Maths::Spring_c m_opacity{0.0f, 4.0f};
    Maths::Spring_c m_scale{1.0f, 4.0f};
    Maths::b2Vec2Spring_c m_offset{b2Vec2(0.0f, 0.0f), 8.0f};
    b2Vec2 m_position;
    float m_pulseDuration = 0.3f;
    float m_pulseTime = 0.0f;
    bool m_spriteCreated = false;
    JoystickVirtualButtonOptions_c m_options;
    std::uint32_t m_bit;
    float m_idleTimer = 0.0f;
};

class JoystickVirtual_c : public Joystick_c
{
public:
    // Becomes the current pad, deleting the previous one (as Joystick_c::Install does).
    JoystickVirtual_c();
    // Buttons first, then sticks; their sprites are scheduled for deletion.
    ~JoystickVirtual_c() override;

    // The pad takes ownership.
    void AddStick(JoystickVirtualStick_c* stick);
    void AddButton(JoystickVirtualButton_c* button);

    void ReadHardware(float dt) override;

    std::size_t GetStickCount() const { return m_sticks.size(); }
    std::size_t GetButtonCount() const { return m_buttons.size(); }
    JoystickVirtualStick_c* GetStick(std::size_t i) const
    {
        return i < m_sticks.size() ? m_sticks[i].get() : nullptr;
    }
    JoystickVirtualButton_c* GetButton(std::size_t i) const
    {
        return i < m_buttons.size() ? m_buttons[i].get() : nullptr;
    }

    // A stick value times 65535 as an int, saturated; not a number gives 0.
    static int StickValueToRaw(float value);

private:
    std::vector<std::unique_ptr<JoystickVirtualStick_c>> m_sticks;   // owned
    std::vector<std::unique_ptr<JoystickVirtualButton_c>> m_buttons; // owned
};
} // namespace Engine::Controller
