#pragma once
// The desktop host's input mapping, free of any window (only the window library's key codes and event
// records), so it can be tested alone: arrow keys and a game controller's left stick become a tilt sample in
// g, the mouse and touch-screen fingers become touch ids for the stage's touch dispatcher (the mouse is one
// finger, slot 0), and the keys the engine reads get their engine key numbers. There is no hardware pad on
// this platform: the controller only tilts.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/stage/Types.h"

union SDL_Event;

namespace Desktop
{
// The device as a player holds a phone: at rest pitched back by kRestPitchDegrees (inside the range
// the game's recalibration keeps, -140 to -45), and each axis of the keys and the stick, at full
// deflection, tilting it by the game's half ranges: pitch by 15 degrees, roll by 45.
constexpr double kRestPitchDegrees = -60.0;
constexpr double kPitchHalfRangeDegrees = 15.0;
constexpr double kRollHalfRangeDegrees = 45.0;
// Raw stick values whose size is at most this are read as centred.
constexpr int kStickDeadZone = 8000;

struct TiltKeys_s
{
    bool left = false;
    bool right = false;
    bool up = false;
    bool down = false;
};

// Raw stick axes as a controller reports them: -32768..32767, y pointing down.
struct Stick_s
{
    int x = 0;
    int y = 0;
};

struct Tilt_s
{
    double x = 0.0;
    double y = 0.0;
    double z = -1.0;
};

// A raw axis as -1..1, zero inside the dead zone and rescaled outside it so the edge of the dead zone
// is 0 and full deflection is exactly 1.
double StickAxisToUnit(int raw);

// Keys (1 each) and stick added per axis and clamped to -1..1: right and stick right roll the device
// right (+x), up and stick up pitch it up from the rest pitch (+y). The sample is in g as the
// engine reads it (roll = x * 90 degrees, pitch = y * 90 degrees face up); z completes a vector of
// length 1 pointing away from the screen's face, so the sample reads like a device held still.
Tilt_s TiltFrom(TiltKeys_s const& keys, Stick_s const& stick);

// A finger position as the window library reports it (0..1 across the window) in window pixels,
// origin top-left, y down; values outside 0..1 are clamped to the window's edge.
Stage::Vec2 FingerToWindowPixels(float normalisedX, float normalisedY, int windowWidth, int windowHeight);

// One key the engine reads: its engine key number (0..141) and the desktop key code behind it.
struct KeyBinding_s
{
    int engineKey;
    std::int32_t desktopKey;
};

// The engine keys the desktop reports: 15 P (the physics-shape view), 17 R (with Shift, the scene
// restart), and the left/right pairs 115/116 Shift, 117/118 Ctrl, 119/120 Alt, 121/122 Super. The
// engine numbers its letter keys from A = 0, so P is 15 and R is 17.
std::span<KeyBinding_s const> EngineKeyTable();
// The engine key number of a desktop key code, -1 when the engine reads no such key.
int EngineKeyFor(std::int32_t desktopKey);

// Touch ids for the dispatcher: the mouse always uses slot 0; each finger that goes down takes the
// lowest free slot from 1 on and keeps it until it lifts.
class TouchSlots
{
public:
    static constexpr int kMouseSlot = 0;
    static constexpr std::size_t kSlotCount = 32;

    // The finger's new slot (an id already down keeps its slot); -1 when every slot is taken.
    int Begin(std::int64_t fingerId);
    // The finger's slot, -1 when it is not down.
    int Find(std::int64_t fingerId) const;
    // Frees the finger's slot and returns it, -1 when it was not down.
    int End(std::int64_t fingerId);
    void Clear();
    std::size_t FingersDown() const;

private:
    struct Slot_s
    {
        std::int64_t fingerId = 0;
        bool used = false;
    };
    std::array<Slot_s, kSlotCount> m_slots{}; // index = touch id; slot 0 stays the mouse's
};

// One touch to the stage's touch dispatcher (window pixels, origin top-left, y down), by the window
// library's event type: a button or finger going down begins it, a motion moves it, anything else
// ends it. A slot of -1 feeds nothing.
void FeedTouch(int slot, float x, float y, std::uint32_t eventType);
// The left mouse button as one finger on TouchSlots::kMouseSlot: its presses, its releases and the
// motions while it is held. Mouse events a touch screen sends are left to its finger events. mouseDown
// keeps whether the button is held. True when the event fed a touch.
bool RouteMouseEvent(SDL_Event const& event, bool& mouseDown);
} // namespace Desktop
