// The falling hero's on-screen pad: which sticks and buttons each control mode shows, the control
// events registered on them, and when the pad is rebuilt or removed.
//
// A pad is rebuilt only when the wanted mode changes or the SouthPaw option changed since it was
// built; a finger on the old steering stick carries over to the new one. Building or removing a pad
// replaces the current pad, so the events that were registered on the pad before it (the start-up
// pad's start, pause and menu events) are gone from then on: only the pad's own events remain.
// The flick dive reads tilt alone, so it never comes from the on-screen stick; in mode 1 no
// event opens the canopy and no touch does either, since a pad exists.
#include <memory>

#include "engine/input/ControllerAtomicFunct.h"
#include "engine/input/ControllerEventDispatcher.h"
#include "engine/input/Joystick.h"
#include "engine/input/JoystickVirtual.h"
#include "engine/main/Game.h"
#include "engine/scene/camera/Camera.h"
#include "game/core/GravlinGame.h"
#include "game/entities/pals/EntityDoggy.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/entities/player/EntityStateGravlinPhysicsBased.h"
#include "game/entities/player/JoystickVirtualGravlin.h"
#include "platform/stage/SceneRunner.h"

namespace Gravlin
{
bool JoystickVirtualStickGravlin_c::GetIsValidPositionToActivate(b2Vec2 const& screenPosition) const
{
    (void)screenPosition;
    return true;
}
} // namespace Gravlin

bool JoystickVirtualButtonBullets_c::GetIsValidPositionToActivate(b2Vec2 const& screenPosition) const
{
    // A touch exactly over a pal's button is the pal's; otherwise only the side of the screen decides.
    Gravlin::GravlinGame_c const* const game = Engine::Game_c::GetGravlinGame();
    if (game == nullptr)
    {
        return false;
    }
    Engine::Camera::Camera_c const* const camera = Engine::Game_c::GetCurrentCamera();
    Gravlin::Entity::EntityGravlin_c const* const hero = game->GetGravlin();
    if (camera != nullptr && hero != nullptr)
    {
        b2Vec2 const world = camera->ConvertScreenToWorld(screenPosition);
        for (Gravlin::Entity::EntityDoggy_c* const pal : hero->GetPets())
        {
            if (pal->IsPositionExactlyOverButton(world))
            {
                return false;
            }
        }
    }
    return !game->IsOnLeftSideOfScreen(screenPosition);
}

namespace Gravlin::Entity
{
namespace
{
using namespace Engine::Controller;

template <STICK_SIDE::Enum SIDE, STICK_AXIS::Enum AXIS>
using WholeAxis = StickNorm_c<SIDE, AXIS, EXTENTS::WHOLE>;

// The stick record as the input layer's callers start from it.
JoystickVirtualStickOptions_c DefaultStickOptions()
{
    JoystickVirtualStickOptions_c o;
    o.m_knobSpriteName = "JOYSTICK";
    o.m_rimSpriteName = "JOYSTICK_RIM";
    o.m_rimOffset = b2Vec2(0.0f, 0.0f);
    o.m_isLeftStick = o.m_enabled = o.m_fixedPosition = false;
    o.m_knobTravel = o.m_activationRadius = 0.0f;
    o.m_knobActiveOpacity = 0.8f;
    o.m_knobIdleOpacity = 0.3f;
    o.m_rimActiveOpacity = 0.8f;
    o.m_rimIdleOpacity = 0.3f;
    o.m_idleDelay = 3.0f;
    o.m_touchIndex = -1;
    return o;
}

// Where the pad's controls sit: the near and far sides (swapped with SouthPaw), all at one height.
struct PadLayout_s
{
    float width;
    b2Vec2 nearSide;
    b2Vec2 farSide;
};

PadLayout_s Layout(bool southPaw)
{
    float const w = Stage::SceneRunner::Instance().GetWinSize().width;
    b2Vec2 const left(0.12f * w, 0.25f * w);
    b2Vec2 const right(w - 0.12f * w, 0.25f * w);
    return PadLayout_s{w, southPaw ? right : left, southPaw ? left : right};
}

// drivesLeft: the stick writes the pad's left stick. twoSticks: mode 3 keeps the record's rim
// opacities.
JoystickVirtualStickGravlin_c* MakeStick(PadLayout_s const& layout, b2Vec2 position, bool drivesLeft,
                                         bool twoSticks, std::int32_t touchIndex)
{
    JoystickVirtualStickOptions_c o = DefaultStickOptions();
    float const w = layout.width;
    o.m_layerName = "UI";
    o.m_knobSpriteName = "BEXO_PAD_STICK_00000";
    o.m_rimSpriteName = "BEXO_PAD_SURROUND_00000";
    o.m_position = position;
    o.m_rimOffset = b2Vec2(0.0f, -0.04f * w);
    o.m_isLeftStick = drivesLeft;
    o.m_enabled = true;
    o.m_fixedPosition = true;
    o.m_knobTravel = 0.1f * w;
    o.m_activationRadius = 0.12f * w;
    o.m_knobActiveOpacity = 0.9f;
    o.m_knobIdleOpacity = 0.2f;
    if (!twoSticks)
    {
        o.m_rimActiveOpacity = 0.7f;
        o.m_rimIdleOpacity = 0.2f;
    }
    o.m_idleDelay = 3.0f;
    o.m_touchIndex = touchIndex;
    return new JoystickVirtualStickGravlin_c(o);
}

JoystickVirtualButtonBullets_c* MakeButton(PadLayout_s const& layout, std::uint32_t bit, b2Vec2 position)
{
    JoystickVirtualButtonOptions_c o;
    float const w = layout.width;
    o.m_layerName = "UI";
    o.m_spriteName = "BEXO_PAD_BUTTON_00000";
    o.m_position = position;
    o.m_enabled = true;
    o.m_fixedPosition = true;
    o.m_activationRadius = 0.12f * w;
    o.m_idleOpacity = 0.2f;
    o.m_pressedScale = 0.9f;
    o.m_pressedOpacity = 0.9f;
    o.m_pressedOffset = b2Vec2(0.0f, -0.02f * w);
    o.m_idleDelay = 3.0f;
    o.m_colour = Stage::Color3B{255, 255, 255};
    return new JoystickVirtualButtonBullets_c(bit, o);
}

void RegisterSteeringEvents(ControllerEventDispatcher_c& events)
{
    events.RegisterEvent("MOVE_BEXO_X", *new WholeAxis<STICK_SIDE::LEFT, STICK_AXIS::X>(0.0f));
    events.RegisterEvent("MOVE_BEXO_Y", *new WholeAxis<STICK_SIDE::LEFT, STICK_AXIS::Y>(0.0f));
    events.RegisterEvent("CHUTE", *new buttonPress_c<PAD_BUTTON::A>());
    events.RegisterEvent("CHUTE_RELEASED", *new buttonReleased_c<PAD_BUTTON::A>());
}
} // namespace

int EntityStateGravlinPhysicsBased_c::PadModeWithoutGuns(bool useStick, bool training, bool lessonStarted,
                                                         bool lessonFinished)
{
    if (!useStick)
    {
        return 0;
    }
    return training && !lessonStarted && !lessonFinished ? 1 : 2;
}

void EntityStateGravlinPhysicsBased_c::CreateVirtualJoystick(EntityGravlin_c& hero)
{
    (void)hero;
    GravlinGame_c const* const game = Engine::Game_c::GetGravlinGame();
    bool const southPaw = game != nullptr && game->m_options.m_data.SouthPaw;
    if (southPaw != m_southPaw)
    {
        // A pad built for the other side is stale whatever mode is wanted now, mode 0 included.
        m_padMode = m_padMode != 0 ? -1 : 0;
        m_steeringStick = nullptr;
        m_southPaw = southPaw;
    }
    if (!m_gunsActive)
    {
        bool const useStick = game != nullptr && game->m_options.m_data.UseVirtualJoystick;
        bool const training = game != nullptr && game->IsTrainingEnabled();
        bool const started = game != nullptr && game->m_trainingThisFrame;
        bool const finished = game != nullptr && game->m_trainingCompleted;
        m_wantedPadMode = PadModeWithoutGuns(useStick, training, started, finished);
    }
    int const wanted = m_wantedPadMode;
    if (wanted == m_padMode)
    {
        return;
    }
    if (wanted == 0)
    {
        DestroyVirtualJoystick();
        m_steeringStick = nullptr;
        return;
    }

    // Sticks and buttons first: the first stick inherits the finger of the stick it replaces,
    // which the new pad deletes with the old pad.
    PadLayout_s const layout = Layout(m_southPaw);
    std::int32_t const touch = m_steeringStick != nullptr ? m_steeringStick->GetTouchIndex() : -1;
    bool const twoSticks = wanted == 3;
    JoystickVirtualStickGravlin_c* const first = MakeStick(layout, layout.nearSide, true, twoSticks, touch);
    JoystickVirtualStickGravlin_c* const second =
        twoSticks ? MakeStick(layout, layout.farSide, false, true, -1) : nullptr;
    JoystickVirtualButtonBullets_c* button = nullptr;
    if (wanted == 2)
    {
        button = MakeButton(layout, PAD_BUTTON::A, layout.farSide);
    }
    else if (wanted == 4)
    {
        button = MakeButton(layout, PAD_BUTTON::RIGHT_TRIGGER, layout.farSide);
    }

    auto* const pad = new JoystickVirtual_c(); // current from here; the previous pad is deleted
    pad->AddStick(first);
    if (second != nullptr)
    {
        pad->AddStick(second);
    }
    if (button != nullptr)
    {
        pad->AddButton(button);
    }
    m_steeringStick = first;

    std::shared_ptr<ControllerEventDispatcher_c> const events = pad->GetEventDispatcher();
    if (wanted == 3)
    {
        events->RegisterEvent("MOVE_GUN_ROTATE_X", *new WholeAxis<STICK_SIDE::RIGHT, STICK_AXIS::X>(0.0f));
        events->RegisterEvent("MOVE_GUN_ROTATE_Y", *new WholeAxis<STICK_SIDE::RIGHT, STICK_AXIS::Y>(0.0f));
    }
    if (wanted == 4)
    {
        events->RegisterEvent("MOVE_GUN_ROTATE_X", *new WholeAxis<STICK_SIDE::LEFT, STICK_AXIS::X>(0.0f));
        events->RegisterEvent("MOVE_GUN_ROTATE_Y", *new WholeAxis<STICK_SIDE::LEFT, STICK_AXIS::Y>(0.0f));
        events->RegisterEvent("FIRE", *new buttonPress_c<PAD_BUTTON::RIGHT_TRIGGER>());
    }
    else
    {
        RegisterSteeringEvents(*events);
    }
    m_padMode = wanted;
}

void EntityStateGravlinPhysicsBased_c::DestroyVirtualJoystick()
{
    if (m_padMode == 0)
    {
        return;
    }
    m_padMode = 0;
    m_wantedPadMode = 0;
    m_steeringStick = nullptr; // deleted with its pad
    Joystick_c::Install(new JoystickNULL_c());
}

// A hero removed while falling takes his pad with him.
EntityStateGravlinPhysicsBased_c::~EntityStateGravlinPhysicsBased_c()
{
    DestroyVirtualJoystick();
}
} // namespace Gravlin::Entity
