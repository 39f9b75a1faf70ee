// The desktop host's input mapping: stick scaling, tilt composition, finger positions, touch slots and
// the engine key table.
#include "hosts/desktop/InputMapping.h"

#include <SDL_events.h>
#include <SDL_keycode.h>
#include <SDL_touch.h>

#include <algorithm>
#include <cmath>
#include <span>

#include "platform/stage/TouchDispatcher.h"

namespace Desktop
{
// Turns raw device readings into the two inputs the game takes, tilt and touches. The tilt half is
// plain arithmetic that keeps nothing between calls: TiltFrom passes both stick axes through
// StickAxisToUnit. The touch half has state: TouchSlots pairs a finger id with a small touch id,
// and FeedTouch sends that id to the shared dispatcher. A finger needs its slot before it can be
// fed, while RouteMouseEvent feeds the mouse slot itself.
double StickAxisToUnit(int raw)
{
    int const size = std::abs(raw);
    if (size <= kStickDeadZone)
    {
        return 0.0;
    }
    // Negative values reach 32768, positive ones 32767: each side is scaled to its own extreme.
    double const range = (raw < 0 ? 32768.0 : 32767.0) - kStickDeadZone;
    // Subtracting the dead zone first avoids a jump at its edge: 8001 gives about 0.00004, not
    // 0.24. A raw 20000 gives 12000 / 24767, about 0.48.
    double const unit = std::min(1.0, (size - kStickDeadZone) / range);
    return raw < 0 ? -unit : unit;
}

Tilt_s TiltFrom(TiltKeys_s const& keys, Stick_s const& stick)
{
    // Opposite keys held together cancel to 0.
    double const keyX = (keys.right ? 1.0 : 0.0) - (keys.left ? 1.0 : 0.0);
    double const keyY = (keys.up ? 1.0 : 0.0) - (keys.down ? 1.0 : 0.0);
    double const roll = std::clamp(keyX + StickAxisToUnit(stick.x), -1.0, 1.0) * kRollHalfRangeDegrees;
    // The stick's y points down, so it is subtracted. Pitch runs from -75 to -45 degrees.
    double const pitch =
        kRestPitchDegrees + std::clamp(keyY - StickAxisToUnit(stick.y), -1.0, 1.0) * kPitchHalfRangeDegrees;
    Tilt_s tilt;
    tilt.x = roll / 90.0;
    tilt.y = pitch / 90.0;
    // At rest y is -0.667, which leaves z at about -0.745. Rounding or wider ranges could push
    // this below zero, where the square root would give NaN.
    double const rest = 1.0 - tilt.x * tilt.x - tilt.y * tilt.y;
    tilt.z = rest > 0.0 ? -std::sqrt(rest) : 0.0;
    return tilt;
}

Stage::Vec2 FingerToWindowPixels(float normalisedX, float normalisedY, int windowWidth, int windowHeight)
{
    // The finite test comes first because clamp lets NaN through; an infinite value also becomes
    // 0, not the far edge.
    float const nx = std::isfinite(normalisedX) ? std::clamp(normalisedX, 0.0f, 1.0f) : 0.0f;
    float const ny = std::isfinite(normalisedY) ? std::clamp(normalisedY, 0.0f, 1.0f) : 0.0f;
    return Stage::Vec2{nx * static_cast<float>(std::max(windowWidth, 0)),
                       ny * static_cast<float>(std::max(windowHeight, 0))};
}

namespace
{
constexpr KeyBinding_s kEngineKeys[] = {
    {15, SDLK_p},      {17, SDLK_r},     {115, SDLK_LSHIFT}, {116, SDLK_RSHIFT}, {117, SDLK_LCTRL},
    {118, SDLK_RCTRL}, {119, SDLK_LALT}, {120, SDLK_RALT},   {121, SDLK_LGUI},   {122, SDLK_RGUI},
};
} // namespace

std::span<KeyBinding_s const> EngineKeyTable()
{
    return kEngineKeys;
}

int EngineKeyFor(std::int32_t desktopKey)
{
    for (KeyBinding_s const& binding : kEngineKeys)
    {
        if (binding.desktopKey == desktopKey)
        {
            return binding.engineKey;
        }
    }
    return -1;
}

int TouchSlots::Begin(std::int64_t fingerId)
{
    int const existing = Find(fingerId);
    if (existing >= 0)
    {
        return existing;
    }
    // Starting at 1 keeps the mouse's slot out of reach, which leaves 31 for fingers.
    for (std::size_t i = 1; i < m_slots.size(); ++i)
    {
        if (!m_slots[i].used)
        {
            m_slots[i] = Slot_s{fingerId, true};
            return static_cast<int>(i);
        }
    }
    return -1;
}

int TouchSlots::Find(std::int64_t fingerId) const
{
    for (std::size_t i = 1; i < m_slots.size(); ++i)
    {
        // The used flag must be tested too: a freed slot holds finger id 0, which could also be a
        // real id.
        if (m_slots[i].used && m_slots[i].fingerId == fingerId)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int TouchSlots::End(std::int64_t fingerId)
{
    int const slot = Find(fingerId);
    if (slot >= 0)
    {
        m_slots[static_cast<std::size_t>(slot)] = Slot_s{};
    }
    // The slot is returned after it is freed so the caller can still end that touch.
    return slot;
}

void TouchSlots::Clear()
{
    m_slots.fill(Slot_s{});
}

std::size_t TouchSlots::FingersDown() const
{
    return static_cast<std::size_t>(
        std::count_if(m_slots.begin() + 1, m_slots.end(), [](Slot_s const& s) { return s.used; }));
}
void FeedTouch(int slot, float x, float y, std::uint32_t eventType)
{
    if (slot < 0)
    {
        return;
    }
    Stage::TouchPoint const point{slot, x, y};
    std::span<Stage::TouchPoint const> const points(&point, 1);
    Stage::TouchDispatcher& touches = Stage::TouchDispatcher::Instance();
    switch (eventType)
    {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_FINGERDOWN:
        touches.TouchesBegan(points);
        break;
    case SDL_MOUSEMOTION:
    case SDL_FINGERMOTION:
        touches.TouchesMoved(points);
        break;
    default:
        touches.TouchesEnded(points);
        break;
    }
}

bool RouteMouseEvent(SDL_Event const& event, bool& mouseDown)
{
    switch (event.type)
    {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Rejected events return before mouseDown is written, so a touch screen's mouse events
        // cannot change the held state.
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
        {
            return false;
        }
        mouseDown = event.type == SDL_MOUSEBUTTONDOWN;
        FeedTouch(TouchSlots::kMouseSlot, static_cast<float>(event.button.x),
                  static_cast<float>(event.button.y), event.type);
        return true;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseDown)
        {
            return false;
        }
        FeedTouch(TouchSlots::kMouseSlot, static_cast<float>(event.motion.x),
                  static_cast<float>(event.motion.y), event.type);
        return true;
    default:
        return false;
    }
}
} // namespace Desktop
