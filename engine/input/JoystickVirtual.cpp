// The on-screen pad: its sticks (touch taking, knob travel, appear pulse, idle fade), its buttons
// (touch taking, pressed look, pulse) and the pad's ReadHardware that writes both into the pad.
#include "engine/input/JoystickVirtual.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameBase.h"
#include "engine/core/Maths.h"
#include "engine/input/Controller.h"
#include "engine/input/InputScene.h"
#include "engine/scene/sprites/AdvancedSprite.h"

namespace Engine::Controller
{
namespace
{
// Turns touches into stick and button values for a pad and draws the matching sprites.
// ReadHardware ticks the sticks, then the buttons, and passes each result to the pad's setters
// right after its Tick. A Tick follows or takes a touch from the slots of Controller_c and moves
// springs whose current values set the sprites' opacity and scale. The slots' claimed flags are
// shared: whoever takes a touch sets the flag and those ticked later pass over it, so ticking
// order decides who gets a finger. Sprites are made on the first Tick.
constexpr float kPi = 3.14159265f;
constexpr float kTinyLength = 1.1920929e-7f;
constexpr float kRawScale = 65535.0f; // twice the clamp's range: half the travel is full deflection

// Guards the slot number carried in by the options: the constructor turns one that fails into -1,
// so Tick can index the controller's per-slot arrays without a further check.
bool IsSlot(int slot)
{
    return slot >= 0 && slot < Controller_c::kSlotCount;
}

// Saturates and truncates: 0.5 becomes 127.5 and then 127, 1.3 becomes 255. The limits are tested
// before the cast because converting a float outside the byte's range is undefined.
std::uint8_t OpacityByte(float value)
{
    float const scaled = value * 255.0f;
    if (!(scaled > 0.0f))
    {
        return 0; // below 0, or not a number
    }
    return scaled >= 255.0f ? 255 : static_cast<std::uint8_t>(scaled);
}

Stage::Vec2 ToStage(b2Vec2 const& v)
{
    return Stage::Vec2{v.x, v.y};
}
} // namespace

void HeldSprite_c::Create(std::string const& layerName, std::string const& spriteName, int zOrder)
{
    Reset();
    m_sprite = new AdvancedSprite::AdvancedSprite_c(layerName, spriteName, zOrder, 0,
                                                    AdvancedSprite::AdvancedSprite_c::blendFunc_Normal);
    // This second reference keeps the object alive after the scene drops its own, so the pointer
    // stays usable until Reset.
    m_sprite->Retain();
}

void HeldSprite_c::Reset()
{
    if (m_sprite != nullptr)
    {
        // Scheduling comes before Release because the object may be gone once our reference is
        // dropped. Clearing the pointer afterwards makes a second Reset do nothing.
        m_sprite->ScheduleForDeletion(); // nothing when a scene release scheduled it already
        m_sprite->Release();
        m_sprite = nullptr;
    }
}

// ---- stick ----

JoystickVirtualStick_c::JoystickVirtualStick_c(JoystickVirtualStickOptions_c const& options)
    : m_enabled(options.m_enabled), m_touchIndex(IsSlot(options.m_touchIndex) ? options.m_touchIndex : -1),
      m_centre(options.m_position), m_options(options)
{
}

void JoystickVirtualStick_c::CreateSprites()
{
    m_spritesCreated = true;
    m_rimSprite.Create(m_options.m_layerName, m_options.m_rimSpriteName, 0);
    m_knobSprite.Create(m_options.m_layerName, m_options.m_knobSpriteName, 1);
    m_centre = m_options.m_position;
    m_knobSprite.Get()->setPosition(ToStage(m_centre));
    m_rimSprite.Get()->setPosition(ToStage(m_centre + m_options.m_rimOffset));
    m_knobSprite.Get()->setOpacity(0);
    m_rimSprite.Get()->setOpacity(0);
    // A finger carried over starts at the full active look. Setting the pulse time to its end
    // skips the appear pulse, which would otherwise take the opacities down and up again under the
    // finger.
    if (m_touchIndex >= 0)
    {
        m_knobOpacity.Snap(m_options.m_knobActiveOpacity);
        m_rimOpacity.Snap(m_options.m_rimActiveOpacity);
        m_scale.Snap(1.0f);
        m_pulseTime = m_pulseDuration;
    }
}

// Sets spring targets along half a sine wave. With the 0.3 s duration, 0.075 s in gives p = 0.25,
// s of about 0.71 and a scale target of about 0.92. The two halves meet at p = 0.5, where s = 1
// gives opacity 1 and scale 1.3. At p = 1, s is practically 0, which leaves the active opacities
// and scale 1.
void JoystickVirtualStick_c::Pulse(float dt)
{
    m_pulseTime = std::min(m_pulseDuration, m_pulseTime + dt);
    float const p = m_pulseTime / m_pulseDuration;
    float const s = std::sin(p * kPi);
    if (p < 0.5f)
    {
        m_knobOpacity.SetTarget(s);
        m_rimOpacity.SetTarget(s);
        m_scale.SetTarget(1.3f * s);
    }
    else
    {
        m_knobOpacity.SetTarget(m_options.m_knobActiveOpacity + (1.0f - m_options.m_knobActiveOpacity) * s);
        m_rimOpacity.SetTarget(m_options.m_rimActiveOpacity + (1.0f - m_options.m_rimActiveOpacity) * s);
        m_scale.SetTarget(1.0f + 0.29999995f * s);
    }
    m_knobOpacity.SetAccel(8.0f);
    m_rimOpacity.SetAccel(8.0f);
    m_scale.SetAccel(8.0f);
}

// The order matters: the pulse or idle logic picks the targets, the springs advance, the touch is
// handled, and only then is the value worked out, so it reflects this frame's knob offset.
void JoystickVirtualStick_c::Tick(float dt)
{
    if (!m_spritesCreated)
    {
        CreateSprites();
    }
    // The disabled branch below sets both targets to 0, so enabling a faded stick again is noticed
    // here and replays the pulse.
    if (m_enabled && m_knobOpacity.GetTarget() == 0.0f && m_rimOpacity.GetTarget() == 0.0f)
    {
        m_pulseTime = 0.0f; // the appear pulse
    }
    if (m_pulseTime < m_pulseDuration)
    {
        Pulse(dt);
    }
    else
    {
        m_knobOpacity.SetAccel(4.0f);
        m_rimOpacity.SetAccel(4.0f);
        m_scale.SetAccel(4.0f);
        if (!m_enabled)
        {
            // Letting go here sends this same Tick into LookForTouch, which centres the knob and,
            // with the stick disabled, takes nothing; the value therefore reads 0 at once.
            m_touchIndex = -1;
            m_knobOpacity.SetTarget(0.0f);
            m_rimOpacity.SetTarget(0.0f);
        }
        else if (m_touchIndex < 0)
        {
            // The timer is refilled in each tick that begins its touch handling with a touch held,
            // so after release the active opacity stays for the idle delay before the idle targets
            // are set.
            m_idleTimer -= dt;
            if (m_idleTimer <= 0.0f)
            {
                m_idleTimer = 0.0f;
                m_knobOpacity.SetTarget(m_options.m_knobIdleOpacity);
                m_rimOpacity.SetTarget(m_options.m_rimIdleOpacity);
            }
        }
    }
    m_knobOpacity.Process(dt);
    m_rimOpacity.Process(dt);
    m_scale.Process(dt);

    bool followed = false;
    if (m_touchIndex >= 0)
    {
        m_idleTimer = m_options.m_idleDelay;
        // A touch that ended is not followed. The stick goes on to LookForTouch in the same frame,
        // so a finger that starts just then can take it without a frame's gap.
        if (Controller_c::Instance().m_touchEnded[m_touchIndex])
        {
            m_touchIndex = -1;
        }
        else
        {
            FollowTouch();
            followed = true;
        }
    }
    if (!followed)
    {
        LookForTouch();
    }

    AdvancedSprite::AdvancedSprite_c* knob = m_knobSprite.Get();
    AdvancedSprite::AdvancedSprite_c* rim = m_rimSprite.Get();
    float const scale = m_scale.GetCurrent() * GameBase_c::m_deviceScaleNarrowest;
    knob->setOpacity(OpacityByte(m_knobOpacity.GetCurrent()));
    rim->setOpacity(OpacityByte(m_rimOpacity.GetCurrent()));
    knob->setScale(scale);
    rim->setScale(scale);

    float const travel = m_options.m_knobTravel;
    // An offset of 25 with a travel of 50 gives 0.5.
    m_value = travel > 0.0f ? b2Vec2(m_knobOffset.x / travel, m_knobOffset.y / travel) : b2Vec2(0.0f, 0.0f);
    if (!std::isfinite(m_value.x) || !std::isfinite(m_value.y))
    {
        m_value.SetZero(); // a travel too small for the offset
    }
}

void JoystickVirtualStick_c::FollowTouch()
{
    // Measured from the current centre, which for a stick without a fixed position is where the
    // touch started.
    b2Vec2 const offset = Controller_c::Instance().m_screenPosition[m_touchIndex] - m_centre;
    float const length = offset.Length();
    float const travel = m_options.m_knobTravel > 0.0f ? m_options.m_knobTravel : 0.0f;
    // Avoids dividing by a zero length when the finger is on the centre.
    if (length < kTinyLength)
    {
        m_knobOffset.SetZero();
    }
    else
    {
        // Shortens the offset to the travel but keeps its direction: offset (100, 0) with travel
        // 50 gives kept = 0.5 and a knob offset of (50, 0).
        float const kept = std::min(length, travel) / length;
        m_knobOffset.Set(offset.x * kept, offset.y * kept);
    }
    m_knobSprite.Get()->setPosition(ToStage(m_centre + m_knobOffset));
    // A zero offset has no direction, so the last angle is kept while the finger stays down;
    // LookForTouch is what puts it back to -1.
    if (m_knobOffset.x != 0.0f || m_knobOffset.y != 0.0f)
    {
        m_angle = Maths::AngleInDegreesFromVector(m_knobOffset) - 90.0f;
    }
}

// Only the first started, unclaimed touch is considered: a stick takes a touch only in the frame it
// starts.
void JoystickVirtualStick_c::LookForTouch()
{
    m_knobOffset.SetZero();
    m_angle = -1.0f;
    Controller_c& controller = Controller_c::Instance();
    for (int slot = 0; slot < Controller_c::kSlotCount; ++slot)
    {
        if (!controller.m_touchStarted[slot] || controller.m_touchClaimed[slot])
        {
            continue;
        }
        b2Vec2 const touch = controller.m_screenPosition[slot];
        // The radius counts only for a fixed stick, and the comparison is strict, so a radius of 0
        // accepts no touch. Other sticks rely on the two tests below alone.
        bool const inReach =
            !m_options.m_fixedPosition || (touch - m_centre).Length() < m_options.m_activationRadius;
        if (m_enabled && inReach && GetIsValidPositionToActivate(touch) && !IsOverMenuButton(touch))
        {
            m_touchIndex = slot;
            if (m_options.m_fixedPosition)
            {
                m_knobOffset = touch - m_centre; // not limited to the travel in this frame
            }
            else
            {
                // The centre is not moved back on release: the stick stays here until another
                // touch moves it.
                m_centre = touch;
            }
            controller.m_touchClaimed[slot] = true;
            m_knobOpacity.SetTarget(m_options.m_knobActiveOpacity);
            m_rimOpacity.SetTarget(m_options.m_rimActiveOpacity);
            m_scale.Snap(1.0f);
            // Ends a running pulse, which would overwrite the targets just set on the next Tick.
            m_pulseTime = m_pulseDuration;
        }
        break;
    }
    // Done after the loop so that a centre moved by a new touch is already used. The knob is drawn
    // centred in this frame even when a fixed stick has taken an offset; FollowTouch moves it from
    // the next Tick.
    m_knobSprite.Get()->setPosition(ToStage(m_centre));
    m_rimSprite.Get()->setPosition(ToStage(m_centre + m_options.m_rimOffset));
}

// ---- button ----

JoystickVirtualButton_c::JoystickVirtualButton_c(std::uint32_t bit,
                                                 JoystickVirtualButtonOptions_c const& options)
    : m_position(options.m_position), m_options(options), m_bit(bit)
{
}

void JoystickVirtualButton_c::CreateSprite()
{
    m_spriteCreated = true;
    m_sprite.Create(m_options.m_layerName, m_options.m_spriteName, 0);
    m_sprite.Get()->setColor(m_options.m_colour);
    m_sprite.Get()->setPosition(ToStage(m_position));
    m_opacity.Snap(0.0f);
    m_opacity.SetTarget(m_options.m_idleOpacity);
    m_opacity.SetAccel(4.0f);
    m_scale.Snap(1.0f);
    m_scale.SetAccel(4.0f);
    m_offset.Snap(b2Vec2(0.0f, 0.0f));
    m_offset.SetAccel(8.0f);
    // Starts the appear pulse, unless a touch taken in the same Tick ends it.
    m_pulseTime = 0.0f;
    m_pulseDuration = 0.3f;
}

void JoystickVirtualButton_c::ApplyLook(bool withPosition)
{
    AdvancedSprite::AdvancedSprite_c* sprite = m_sprite.Get();
    sprite->setOpacity(OpacityByte(m_opacity.GetCurrent()));
    sprite->setScale(m_scale.GetCurrent() * GameBase_c::m_deviceScaleNarrowest);
    if (withPosition)
    {
        sprite->setPosition(ToStage(m_position + m_offset.GetCurrent()));
    }
}

// The held touch, or the first unclaimed held one: a finger already down presses a button it slides
// onto. A held touch that fails the tests later stays held.
void JoystickVirtualButton_c::TakeTouch()
{
    Controller_c& controller = Controller_c::Instance();
    // Starting from the held touch runs the tests again every frame, so a button without a fixed
    // position moves along with its finger.
    int candidate = m_touchIndex;
    if (candidate < 0)
    {
        for (int slot = 0; slot < Controller_c::kSlotCount && candidate < 0; ++slot)
        {
            if (controller.m_touchDown[slot] && !controller.m_touchClaimed[slot])
            {
                candidate = slot;
            }
        }
    }
    if (candidate < 0)
    {
        return;
    }
    b2Vec2 const touch = controller.m_screenPosition[candidate];
    bool const inReach =
        !m_options.m_fixedPosition || (touch - m_position).Length() < m_options.m_activationRadius;
    if (inReach && GetIsValidPositionToActivate(touch) && !IsOverMenuButton(touch))
    {
        if (!m_options.m_fixedPosition)
        {
            m_position = touch;
        }
        m_touchIndex = candidate;
        // Ends the appear pulse so that the pressed look applies at once.
        m_pulseTime = m_pulseDuration;
        controller.m_touchClaimed[candidate] = true;
    }
}

void JoystickVirtualButton_c::Tick(float dt)
{
    if (!m_spriteCreated)
    {
        CreateSprite();
    }
    // A disabled button fades out and returns before TakeTouch, so it takes no new touch. The
    // sprite's position is left as it was.
    if (!m_options.m_enabled)
    {
        m_opacity.SetTarget(0.0f);
        m_scale.SetTarget(1.0f);
        m_opacity.Process(dt);
        m_scale.Process(dt);
        ApplyLook(false);
        return;
    }
    // Must come before TakeTouch, which would otherwise keep the ended slot as its candidate
    // instead of looking for another finger.
    if (m_touchIndex >= 0 && Controller_c::Instance().m_touchEnded[m_touchIndex])
    {
        m_touchIndex = -1;
    }
    TakeTouch();

    bool const pressed = m_touchIndex >= 0;
    if (pressed)
    {
        m_idleTimer = m_options.m_idleDelay;
        m_opacity.SetTarget(m_options.m_pressedOpacity);
        m_offset.SetTarget(m_options.m_pressedOffset);
    }
    else
    {
        m_idleTimer -= dt;
        if (m_idleTimer <= 0.0f)
        {
            m_idleTimer = 0.0f;
            m_opacity.SetTarget(m_options.m_idleOpacity);
        }
        m_offset.SetTarget(b2Vec2(0.0f, 0.0f));
    }
    // Runs after the pressed and idle choice so that the pulse's opacity target wins while it
    // lasts. Both halves give opacity 1 and scale 1.3 at p = 0.5, so the targets do not jump
    // there; they end near 0.8 and 1, and the normal targets take over.
    if (m_pulseTime < m_pulseDuration)
    {
        m_pulseTime = std::min(m_pulseDuration, m_pulseTime + dt);
        float const p = m_pulseTime / m_pulseDuration;
        float const s = std::sin(p * kPi);
        m_opacity.SetTarget(p < 0.5f ? s : 0.2f * s + 0.8f);
        m_scale.SetTarget(p < 0.5f ? 1.3f * s : 1.0f + 0.29999995f * s);
        m_opacity.SetAccel(8.0f);
        m_scale.SetAccel(8.0f);
    }
    else
    {
        m_scale.SetTarget(pressed ? m_options.m_pressedScale : 1.0f);
        m_opacity.SetAccel(4.0f);
        m_scale.SetAccel(16.0f);
        m_offset.SetAccel(16.0f);
    }
    m_opacity.Process(dt);
    m_scale.Process(dt);
    m_offset.Process(dt);
    ApplyLook(true);
}

// ---- pad ----

JoystickVirtual_c::JoystickVirtual_c()
{
    Install(this);
}

JoystickVirtual_c::~JoystickVirtual_c()
{
    m_buttons.clear();
    m_sticks.clear();
}

void JoystickVirtual_c::AddStick(JoystickVirtualStick_c* stick)
{
    if (stick != nullptr)
    {
        // The vector's unique_ptr deletes the stick, so the caller must neither delete it nor add
        // the same pointer twice. Refusing null lets ReadHardware dereference every entry.
        m_sticks.emplace_back(stick);
    }
}

void JoystickVirtual_c::AddButton(JoystickVirtualButton_c* button)
{
    if (button != nullptr)
    {
        m_buttons.emplace_back(button);
    }
}

int JoystickVirtual_c::StickValueToRaw(float value)
{
    float const raw = value * kRawScale;
    // Not a number would fail both range tests below and reach the cast, where the conversion is
    // undefined.
    if (std::isnan(raw))
    {
        return 0;
    }
    // 2147483520 is the largest float below 2^31: above it the conversion would overflow.
    if (raw >= 2147483520.0f)
    {
        return std::numeric_limits<int>::max();
    }
    if (raw <= -2147483648.0f)
    {
        return std::numeric_limits<int>::min();
    }
    // Drops the fraction: 0.5 gives 32767.5 and so 32767, and 1 gives 65535.
    return static_cast<int>(raw);
}

// Indexed walks: a game callback of a stick or button may add to the pad or replace it (the pad's
// deletion then waits for the end of the pads' pass).
void JoystickVirtual_c::ReadHardware(float dt)
{
    for (std::size_t i = 0; i < m_sticks.size(); ++i)
    {
        // Refers to the stick itself, not to the vector's element, so it stays valid if a callback
        // adds a stick and the vector reallocates.
        JoystickVirtualStick_c& stick = *m_sticks[i];
        stick.Tick(dt);
        int const x = StickValueToRaw(stick.GetValue().x);
        int const y = StickValueToRaw(stick.GetValue().y);
        if (stick.IsLeftStick())
        {
            SetLeftStickXY(x, y);
        }
        else
        {
            SetRightStickXY(x, y);
        }
    }
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
    {
        JoystickVirtualButton_c& button = *m_buttons[i];
        button.Tick(dt);
        // A button is all or nothing, so a trigger driven by one reads either released or full.
        unsigned char const value = button.IsPressed() ? 255 : 0;
        switch (button.GetBit())
        {
        case PAD_BUTTON::A:
            SetButtonA(value);
            break;
        case PAD_BUTTON::B:
            SetButtonB(value);
            break;
        case PAD_BUTTON::X:
            SetButtonX(value);
            break;
        case PAD_BUTTON::Y:
            SetButtonY(value);
            break;
        case PAD_BUTTON::LEFT_TRIGGER:
            SetTriggerL(value);
            break;
        case PAD_BUTTON::RIGHT_TRIGGER:
            SetTriggerR(value);
            break;
        default:
            break;
        }
    }
}
} // namespace Engine::Controller
