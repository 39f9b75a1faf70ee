// The game's control-event table: which pad bit or stick axis stands behind each name.
#include "game/core/GameControlEvents.h"

#include <memory>

#include "engine/input/ControllerEventDispatcher.h"
#include "engine/input/Joystick.h"

namespace Gravlin::ControlEvents
{
namespace
{
using namespace Engine::Controller;

template <STICK_SIDE::Enum SIDE, STICK_AXIS::Enum AXIS>
using WholeAxis = StickNorm_c<SIDE, AXIS, EXTENTS::WHOLE>;
} // namespace

void Register(ControllerEventDispatcher_c& events)
{
    // Sticks: dead zone 0 passes every value (the pad's own dead zone applies before). The menu
    // one-shots fire once per push past the line and re-arm when a read sees the stick back at it.
    events.RegisterEvent("START_GAME", *new buttonOneShot_c<PAD_BUTTON::START>());
    events.RegisterEvent("PAUSE", *new buttonOneShot_c<PAD_BUTTON::START>());
    events.RegisterEvent("MOVE_BEXO_X", *new WholeAxis<STICK_SIDE::LEFT, STICK_AXIS::X>(0.0f));
    events.RegisterEvent("MOVE_BEXO_Y", *new WholeAxis<STICK_SIDE::LEFT, STICK_AXIS::Y>(0.0f));
    events.RegisterEvent("MOVE_GUN_X", *new WholeAxis<STICK_SIDE::LEFT, STICK_AXIS::X>(0.0f));
    events.RegisterEvent("MOVE_GUN_Y", *new WholeAxis<STICK_SIDE::LEFT, STICK_AXIS::Y>(0.0f));
    events.RegisterEvent("MOVE_GUN_ROTATE_X", *new WholeAxis<STICK_SIDE::RIGHT, STICK_AXIS::X>(0.0f));
    events.RegisterEvent("MOVE_GUN_ROTATE_Y", *new WholeAxis<STICK_SIDE::RIGHT, STICK_AXIS::Y>(0.0f));
    events.RegisterEvent("CHUTE", *new buttonPress_c<PAD_BUTTON::A>());
    events.RegisterEvent("CHUTE_RELEASED", *new buttonReleased_c<PAD_BUTTON::A>());
    events.RegisterEvent("FIRE", *new buttonPress_c<PAD_BUTTON::RIGHT_TRIGGER>());
    events.RegisterEvent("DOG_1_ABILITY", *new buttonPress_c<PAD_BUTTON::B>());
    events.RegisterEvent("DOG_2_ABILITY", *new buttonPress_c<PAD_BUTTON::X>());
    events.RegisterEvent("DOG_WHISTLE", *new buttonOneShot_c<PAD_BUTTON::LEFT_SHOULDER>());
    events.RegisterEvent("MENU_SELECT", *new buttonPress_c<PAD_BUTTON::A>());
    events.RegisterEvent("MENU_SELECT_RELEASED", *new buttonReleased_c<PAD_BUTTON::A>());
    events.RegisterEvent("MENU_UP",
                         *new StickOneShot_c<STICK_SIDE::LEFT, STICK_AXIS::Y, EXTENTS::POSITIVE>(0.5f, 0.5f));
    events.RegisterEvent(
        "MENU_DOWN", *new StickOneShot_c<STICK_SIDE::LEFT, STICK_AXIS::Y, EXTENTS::NEGATIVE>(-0.5f, -0.5f));
    events.RegisterEvent(
        "MENU_LEFT", *new StickOneShot_c<STICK_SIDE::LEFT, STICK_AXIS::X, EXTENTS::NEGATIVE>(-0.5f, -0.5f));
    events.RegisterEvent("MENU_RIGHT",
                         *new StickOneShot_c<STICK_SIDE::LEFT, STICK_AXIS::X, EXTENTS::POSITIVE>(0.5f, 0.5f));
    events.RegisterEvent("TV_MENU_SCROLL", *new WholeAxis<STICK_SIDE::RIGHT, STICK_AXIS::Y>(0.0f));
}

namespace
{
template <typename T>
T Read(std::string_view name)
{
    Joystick_c const* pad = Joystick_c::m_instance;
    if (pad == nullptr)
    {
        return T{};
    }
    // Held for the one lookup, so a pad replaced meanwhile cannot free the table under the read.
    std::shared_ptr<ControllerEventDispatcher_c> const events = pad->GetEventDispatcher();
    return events != nullptr ? events->GetSafe<T>(name) : T{};
}
} // namespace

bool ReadBool(std::string_view name)
{
    return Read<bool>(name);
}

float ReadFloat(std::string_view name)
{
    return Read<float>(name);
}
} // namespace Gravlin::ControlEvents
