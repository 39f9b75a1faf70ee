// A menu item's reaction to the player: taking a touch or the pad's select button, following the
// held finger, deciding on release whether the press counts, rockers with a growing repeat step,
// switches and radio groups, the menu sounds, the press lock and the pad highlight. Items read the
// touch controller and the current pad's control events directly.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/audio/SoundBase.h"
#include "engine/core/GameBase.h"
#include "engine/input/Controller.h"
#include "engine/input/ControllerEventDispatcher.h"
#include "engine/input/Joystick.h"
#include "engine/menu/MenuGroup.h"
#include "engine/menu/MenuItem.h"
#include "engine/menu/MenuManager.h"
#include "engine/menu/MenuSprites.h"

namespace Engine::Menu
{
namespace
{
using Controller::Controller_c;

// The group's own manager comes first, the current scene's is the fallback. The result is null
// when there is neither, and callers have to test for it.
MenuManager* ManagerOf(MenuGroup const* group)
{
    if (group != nullptr && group->GetManager() != nullptr)
    {
        return group->GetManager();
    }
    GameBase_c* scene = GameBase_c::m_currentScene.load();
    return scene == nullptr ? nullptr : &scene->GetMenuManager();
}
} // namespace

// Only the addresses are kept, so the sounds must stay alive until ClearSounds or another
// SetSounds. A null pointer makes PlaySound silent.
void MenuItem::SetSounds(AD::SoundBase_c& click, AD::SoundBase_c& switchUp, AD::SoundBase_c& switchDown)
{
    m_buttonClickSoundPtr = &click;
    m_switchUpSoundPtr = &switchUp;
    m_switchDownSoundPtr = &switchDown;
}

void MenuItem::ClearSounds()
{
    m_buttonClickSoundPtr = m_switchUpSoundPtr = m_switchDownSoundPtr = nullptr;
}

void MenuItem::PlaySound(AD::SoundBase_c* sound)
{
    if (sound != nullptr)
    {
        sound->Play(-96.0f); // the entry's own volume
    }
}

// No pad or no dispatcher reads as "not pressed", so callers need no check of their own. The
// shared pointer keeps the dispatcher alive during the read.
bool MenuItem::ReadPad(char const* event)
{
    Controller::Joystick_c const* pad = Controller::Joystick_c::m_instance;
    if (pad == nullptr)
    {
        return false;
    }
    std::shared_ptr<Controller::ControllerEventDispatcher_c> const dispatcher = pad->GetEventDispatcher();
    return dispatcher != nullptr && dispatcher->GetSafe<bool>(event);
}

// Returns the lowest slot whose touch has started and that no item has claimed, or -1. The claim
// flag is what keeps one finger from pressing two overlapping items.
int MenuItem::FindFreeNewTouch()
{
    Controller_c const& controller = Controller_c::Instance();
    for (int slot = 0; slot < Controller_c::kSlotCount; ++slot)
    {
        if (controller.m_touchStarted[slot] && !controller.m_touchClaimed[slot])
        {
            return slot;
        }
    }
    return -1;
}

// A pad press has no slot and so uses the item's centre, which lies inside the button. That lets
// pad and touch presses share the same hit tests.
b2Vec2 MenuItem::TouchPointOrCentre() const
{
    if (Detail::IsTouchSlot(m_touchIndex))
    {
        return Controller_c::Instance().m_screenPosition[m_touchIndex];
    }
    return GetPosition();
}

// The edges count as inside. m_hitScale enlarges or shrinks the area around the centre without
// changing the drawn size: a width of 100 with a hit scale of 1.2 reaches 60 to each side.
bool MenuItem::IsOverButton(b2Vec2 const& point, bool requireFullyShown) const
{
    if (requireFullyShown && !IsFullyShown())
    {
        return false;
    }
    b2Vec2 const centre = GetPosition();
    float const hw = m_width * 0.5f * m_hitScale;
    float const hh = m_height * 0.5f * m_hitScale;
    return point.x >= centre.x - hw && point.x <= centre.x + hw && point.y >= centre.y - hh &&
           point.y <= centre.y + hh;
}

bool MenuItem::IsOverLeftSideOfButton(b2Vec2 const& point) const
{
    b2Vec2 const centre = GetPosition();
    float const hw = m_width * 0.25f * m_hitScale;
    float const hh = m_height * 0.5f * m_hitScale;
    // The left half is a box centred a quarter of the width left of the middle. With a centre of
    // 100, a width of 80 and a hit scale of 1, cx is 80 and hw is 20, so it covers 60 to 100.
    float const cx = centre.x - m_width * m_hitScale * 0.25f;
    return point.x >= cx - hw && point.x <= cx + hw && point.y >= centre.y - hh && point.y <= centre.y + hh;
}

bool MenuItem::CanAcceptButtonPress() const
{
    // The lock is shared by the items: while one holds it, only that one may go on.
    if (m_mutualButtonLock != nullptr && m_mutualButtonLock != this)
    {
        return false;
    }
    if (!m_isVisible || m_isDisabled)
    {
        return false;
    }
    // An item outside a group, or in a hidden one, takes no presses. The checks below rely on
    // m_group not being null.
    if (m_group == nullptr || !m_group->m_isVisible)
    {
        return false;
    }
    if (!m_acceptsPresses || m_inputDelayTimer != 0.0f)
    {
        return false;
    }
    GameBase_c const* scene = GameBase_c::m_currentScene.load();
    if (scene != nullptr && scene->m_paused && !m_group->m_activeWhilePaused)
    {
        return false;
    }
    if (!m_radioGroup.empty() && !m_switchUp)
    {
        return false; // the selected member of a radio group
    }
    return !m_ignorePresses;
}

// A swipe is a held touch that has left the button on an axis the item allows. Pad presses cannot
// swipe, as they have no slot.
bool MenuItem::HasSwiped() const
{
    if (!Detail::IsTouchSlot(m_touchIndex) || !(m_swipeHorizontal || m_swipeVertical || m_swipeDirectional))
    {
        return false;
    }
    b2Vec2 const p = Controller_c::Instance().m_screenPosition[m_touchIndex];
    // The hit area can be larger than the item, and a finger still inside it has not swiped. With
    // a centre of 0, a width of 100 and a hit scale of 1.2, x = 55 is past the edge at 50 but does
    // not count; x = 61 does.
    if (IsOverButton(p, true))
    {
        return false;
    }
    b2Vec2 const centre = GetPosition();
    float const left = centre.x - m_width * 0.5f;
    float const right = centre.x + m_width * 0.5f;
    float const bottom = centre.y - m_height * 0.5f;
    float const top = centre.y + m_height * 0.5f;
    if (m_swipeHorizontal && (p.x <= left || p.x >= right))
    {
        return true;
    }
    if (m_swipeVertical && (p.y <= bottom || p.y >= top))
    {
        return true;
    }
    if (m_swipeDirectional && m_isSwitch)
    {
        // A directional switch swipes only towards its other position: downwards in state 0,
        // upwards in the others.
        return (m_currentState == 0 && p.y <= bottom) || (m_currentState != 0 && p.y >= top);
    }
    return false;
}

// Runs a press as a small state machine over several ticks: TryStartPress begins it, HoldPress
// follows it, and ReleasePress ends it. Pad navigation goes first, so an item that has just passed
// the highlight on no longer reads the select button in this tick.
void MenuItem::ProcessController(float dt)
{
    if (m_currentlyHighlightedMenuItem == this)
    {
        NavigateWithPad();
    }
    if (m_isPressed == 1)
    {
        // Asked before HoldPress, which would treat a finger outside the button as slid off and
        // drop the press.
        bool const swiped = HasSwiped();
        bool released = false;
        bool holding = false;
        if (m_selectPressed)
        {
            released = ReadPad("MENU_SELECT_RELEASED");
            holding = !released;
        }
        else if (Detail::IsTouchSlot(m_touchIndex))
        {
            // With m_fireOnPress the press is never held, so it is released and carried out in the
            // tick after it started. If there is neither a select press nor a valid slot, holding
            // stays false and the press ends.
            holding = !Controller_c::Instance().m_touchEnded[m_touchIndex] && !swiped && !m_fireOnPress;
        }
        if (holding)
        {
            HoldPress(dt);
        }
        else
        {
            ReleasePress(released, swiped);
        }
        // A press that ended in this tick cannot be followed by a new one before the next.
        return;
    }
    TryStartPress();
}

void MenuItem::NavigateWithPad()
{
    bool const up = ReadPad("MENU_UP");
    bool const down = ReadPad("MENU_DOWN");
    bool const left = ReadPad("MENU_LEFT");
    bool const right = ReadPad("MENU_RIGHT");
    MenuManager* manager = ManagerOf(m_group);
    if (!(up || down || left || right) || manager == nullptr)
    {
        return;
    }
    // Starts from the farthest possible values so that the first item on the wanted side wins.
    // Going down with a half height of 20, an item at d.y = -60 passes: it is below -20 and above
    // -FLT_MAX.
    b2Vec2 best = down ? b2Vec2(FLT_MAX, -FLT_MAX) : b2Vec2(left ? -FLT_MAX : FLT_MAX, FLT_MAX);
    MenuItem* result = nullptr;
    b2Vec2 const centre = GetPosition();
    float const hw = m_width * 0.5f;
    float const hh = m_height * 0.5f;
    manager->ForEachFullyVisibleMenuItem(
        [&](MenuItem& other)
        {
            if (&other == this || !other.m_isSelectable || !other.m_isNavigable)
            {
                return;
            }
            b2Vec2 const d = other.GetPosition() - centre;
            bool wins = false;
            if (down)
            {
                // The item must lie beyond this one's own edge. It replaces the best so far if it
                // is nearer in the wanted direction or less far off to the side; the other
                // directions mirror this.
                wins = d.y < -hh && (d.y > best.y || std::fabs(d.x) < std::fabs(best.x));
            }
            else if (up)
            {
                wins = d.y > hh && (d.y < best.y || std::fabs(d.x) < std::fabs(best.x));
            }
            else if (right)
            {
                wins = d.x > hw && (d.x < best.x || std::fabs(d.y) < std::fabs(best.y));
            }
            else
            {
                wins = d.x < -hw && (d.x > best.x || std::fabs(d.y) < std::fabs(best.y));
            }
            if (wins)
            {
                best = d;
                result = &other;
            }
        });
    // With nothing on that side the highlight stays where it is.
    if (result != nullptr)
    {
        result->SetIsHighlighted();
    }
}

// Follows a held press. Leaving the button cancels it; staying on it matters further only for
// rockers with auto-repeat, which fire again and again with a growing step.
void MenuItem::HoldPress(float dt)
{
    m_pressPoint = TouchPointOrCentre();
    if (!IsOverButton(m_pressPoint, true))
    {
        // Slid off: the press ends without its callback.
        m_isPressed = 0;
        m_touchIndex = -1;
        m_mutualButtonLock = nullptr;
        if (m_radioItemToRestore != nullptr)
        {
            // The press had switched off the selected radio partner, which now gets its selection
            // back. The field is cleared before the call because SetToOn resets its partners, this
            // item among them, and each Reset runs a tick.
            MenuItem* restore = m_radioItemToRestore;
            m_radioItemToRestore = nullptr;
            restore->SetToOn();
            PlaySound(m_switchDownSoundPtr);
        }
        return;
    }
    bool const left = IsOverLeftSideOfButton(m_pressPoint);
    // Sliding to the other half turns the direction round, so the step starts again at 1 instead
    // of jumping back by a large amount.
    if (left != m_wasLeftSide)
    {
        m_repeatMultiplier = 1;
        m_repeatStepTimer = 0.0f;
    }
    m_wasLeftSide = left;
    if (!(m_autoRepeat && m_isRocker))
    {
        return;
    }
    // The wait set by TryStartPress runs out first, so a short tap does not repeat.
    if (m_repeatStartDelay > 0.0f)
    {
        m_repeatStartDelay -= dt;
        return;
    }
    m_repeatTimer += dt;
    // The step is 1 for about the first 2 s of repeating, then 2, then 4.
    if (m_repeatStepTimer + dt > 2.0f)
    {
        m_repeatStepTimer = 0.0f;
        // The step doubles every 2 s of holding, up to 2^30 (doubling on would overflow the int).
        if (m_repeatMultiplier < kMaxRepeatMultiplier)
        {
            m_repeatMultiplier *= 2;
        }
    }
    else
    {
        m_repeatStepTimer += dt;
    }
    // Fires on the first tick that takes the timer past 0.05 s: with a dt of 0.02 that is every
    // third tick, at 0.06. The timer restarts at 0, so the rest is not carried over.
    if (m_repeatTimer > 0.05f)
    {
        m_repeatTimer = 0.0f;
        SetIsHighlighted();
        // The sign tells the callback the side and the size the step: a multiplier of 4 on the
        // left half passes -4.
        ExecuteMenuItem(m_repeatMultiplier * (left ? -1 : 1));
    }
}

void MenuItem::ReleasePress(bool released, bool swiped)
{
    m_repeatTimer = 0.0f;
    m_repeatStepTimer = 0.0f;
    m_repeatMultiplier = 1;
    m_isPressed = 0;
    m_pressPoint = TouchPointOrCentre();
    // A touch counts only if it ends over the button. A pad release, a swipe and m_fireOnPress
    // count wherever the point is.
    bool const counted = released || swiped || m_fireOnPress ||
                         (Detail::IsTouchSlot(m_touchIndex) && IsOverButton(m_pressPoint, true));
    if (counted)
    {
        m_selectPressed = false;
        if (m_renderType == RenderType::Textured)
        {
            // Must come before the state changes, since it hides the pictures of the current state
            // only.
            HideAllButtonTexturesForState();
            int const states = static_cast<int>(m_buttonStates.size());
            // Goes to the next state and wraps: with 3 states, 2 is followed by 0. The test for 0
            // states avoids a division by zero.
            m_currentState = states > 0 ? (m_currentState + 1) % states : 0;
        }
        bool const left = IsOverLeftSideOfButton(m_pressPoint);
        SetIsHighlighted();
        // Runs while m_touchIndex is still set, because ExecuteMenuItem may hand that touch to the
        // target group. m_isPressed is already 0, so the callback sees a finished press.
        ExecuteMenuItem(m_isRocker && left ? -1 : 1);
        m_wasLeftSide = left;
    }
    else if (m_radioItemToRestore != nullptr)
    {
        // The press did not count, so the radio partner that was on before it is switched on
        // again.
        m_radioItemToRestore->SetToOn();
    }
    m_radioItemToRestore = nullptr;
    m_mutualButtonLock = nullptr;
    if (m_touchIndex != -1)
    {
        // An item that fired on press keeps its slot while the finger is still down; in the other
        // cases the slot is forgotten.
        bool const keep = m_fireOnPress && Detail::IsTouchSlot(m_touchIndex) &&
                          !Controller_c::Instance().m_touchEnded[m_touchIndex];
        if (!keep)
        {
            m_touchIndex = -1;
        }
    }
}

// Takes a new touch or the pad's select button if it hits this item. Switches flip and radio
// partners go off at once, on the press; the callback waits for ReleasePress.
void MenuItem::TryStartPress()
{
    if (!CanAcceptButtonPress())
    {
        return;
    }
    int const slot = FindFreeNewTouch();
    m_selectPressed = false;
    if (m_currentlyHighlightedMenuItem == this)
    {
        m_selectPressed = ReadPad("MENU_SELECT");
    }
    if (slot == -1 && !m_selectPressed)
    {
        return;
    }
    Controller_c& controller = Controller_c::Instance();
    m_pressPoint = m_selectPressed ? GetPosition() : controller.m_screenPosition[slot];
    // A touch that misses is left unclaimed, so another item can still take it.
    if (IsOverButton(m_pressPoint, true))
    {
        m_touchIndex = slot;
        m_mutualButtonLock = this;
        if (slot != -1)
        {
            // Claimed before the radio partners are reset below, because each Reset ticks its
            // item, which could otherwise pick up the same touch.
            controller.m_touchClaimed[slot] = true;
        }
        m_isPressed = 1;
        if (!m_isSwitch)
        {
            if (m_isSelectable)
            {
                PlaySound(m_buttonClickSoundPtr);
            }
        }
        else
        {
            m_switchUp = !m_switchUp;
            if (m_switchUpSoundPtr != nullptr && m_switchDownSoundPtr != nullptr && m_isSelectable)
            {
                PlaySound(m_switchUp ? m_switchDownSoundPtr : m_switchUpSoundPtr);
            }
        }
        m_radioItemToRestore = nullptr;
        for (std::size_t i = 0; i < m_radioGroup.size(); ++i)
        {
            MenuItem* partner = m_radioGroup[i];
            // m_switchUp is false for the selected member. It is remembered before its Reset so
            // that a cancelled press can bring it back.
            if (!partner->m_switchUp)
            {
                m_radioItemToRestore = partner;
            }
            partner->Reset(); // also frees the lock
        }
    }
    if (m_isPressed == 1)
    {
        m_repeatStartDelay = 0.1f;
    }
}

// The group change comes first, so the callback already runs after it. The touch is passed on
// last.
void MenuItem::ExecuteMenuItem(int direction)
{
    if (!m_targetGroup.empty() && m_group != nullptr)
    {
        m_group->ChangeGroupTo(m_targetGroup);
    }
    if (m_callback)
    {
        // A copy: the callback may replace this item's callback while it runs.
        Callback const callback = m_callback;
        callback(*this, direction);
    }
    // A pad press has no touch to pass on, and closing the menu leaves no target group to receive
    // one.
    if (m_passTouchToTarget && m_touchIndex != -1 && m_targetGroup != MenuGroup::CLOSE_MENU_GROUP)
    {
        MenuManager* manager = ManagerOf(m_group);
        MenuGroup* target = manager == nullptr ? nullptr : manager->FindMenuGroup(m_targetGroup);
        if (target != nullptr)
        {
            int const touch = m_touchIndex;
            // Each item of the target group gets the slot, so the finger that opened the group is
            // known to its items without a new touch.
            target->ForEachMenuItem([touch](MenuItem& item) { item.m_touchIndex = touch; });
        }
    }
}

void MenuItem::HideAllButtonTexturesForState()
{
    ButtonState* state = m_renderType == RenderType::Textured ? CurrentState() : nullptr;
    if (state == nullptr)
    {
        return;
    }
    // Makes the next DrawTextured treat its choice as changed even if the key comes out the same.
    m_drawnPictures = -1;
    for (Sprite* sprite :
         {state->m_normal, state->m_normalGlow, state->m_pressedLeft, state->m_pressedLeftGlow,
          state->m_pressedRight, state->m_pressedRightGlow, state->m_transitionNormal,
          state->m_transitionOverlay, state->m_overlay, state->m_pressedOverlay})
    {
        Detail::HideSprite(sprite);
    }
}

// Returns the item to switched off, unpressed and state 0. The pictures are hidden before
// m_currentState changes, and the closing tick draws the new state at once instead of in the next
// frame.
void MenuItem::Reset()
{
    HideAllButtonTexturesForState();
    m_switchUp = true;
    m_touchIndex = -1;
    m_isPressed = 0;
    m_currentState = 0;
    m_mutualButtonLock = nullptr;
    Tick(Detail::kImmediateTick);
}

// Selects this item and resets all its radio partners, so one member at most is on.
void MenuItem::SetToOn()
{
    for (std::size_t i = 0; i < m_radioGroup.size(); ++i)
    {
        m_radioGroup[i]->Reset();
    }
    Reset();
    // The tick inside Reset has just drawn state 0, so its pictures must be hidden again before
    // state 1 is chosen. The switch is set after Reset too, which would otherwise undo it.
    HideAllButtonTexturesForState();
    m_switchUp = false;
    m_currentState = 1;
    Tick(Detail::kImmediateTick);
}

void MenuItem::AddToRadioButtonGroup(MenuItem& other)
{
    // Besides barring duplicates and the item itself, this ends the recursion: the call back from
    // the partner finds the entry already present and returns.
    if (&other == this || std::find(m_radioGroup.begin(), m_radioGroup.end(), &other) != m_radioGroup.end())
    {
        return;
    }
    m_radioGroup.push_back(&other);
    other.AddToRadioButtonGroup(*this);
    // A copy, because the nested calls can add to m_radioGroup during the loop. If A is linked
    // with C and adds B, the loop makes C and B partners as well, so that each of the three knows
    // the other two.
    std::vector<MenuItem*> const partners = m_radioGroup;
    for (MenuItem* partner : partners)
    {
        if (partner != &other)
        {
            partner->AddToRadioButtonGroup(other);
        }
    }
}

// There is one highlight for all items, so false clears it whichever item holds it.
void MenuItem::ForceIsHighlighted(bool highlighted)
{
    m_currentlyHighlightedMenuItem = highlighted ? this : nullptr;
}

// Gives the highlight to the nearest selectable item by straight distance, whatever the direction.
// An item offset by (30, 40) is 50 away and beats one at (0, 60). On a tie the first one met
// stays, and without a candidate nothing changes.
void MenuItem::HandOverHighlight()
{
    MenuManager* manager = ManagerOf(m_group);
    if (manager == nullptr)
    {
        return;
    }
    b2Vec2 const centre = GetPosition();
    float bestDistance = FLT_MAX;
    MenuItem* nearest = nullptr;
    manager->ForEachFullyVisibleMenuItem(
        [&](MenuItem& other)
        {
            if (&other == this || !other.m_isSelectable || !other.m_isNavigable)
            {
                return;
            }
            float const distance = (other.GetPosition() - centre).Length();
            if (distance < bestDistance)
            {
                bestDistance = distance;
                nearest = &other;
            }
        });
    if (nearest != nullptr)
    {
        nearest->SetIsHighlighted();
    }
}
} // namespace Engine::Menu
