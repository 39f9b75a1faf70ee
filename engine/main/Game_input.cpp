// The layer's input hookup: ten touch receivers (one per controller slot, priority = slot) that write
// the touch and motion controller, the accelerometer pass-through, and the per-frame debug keys.
// Nothing is pushed further: consumers poll the controller. GL thread only.

#include "engine/main/Game.h"
#include "engine/core/Map.h"
#include "engine/input/Controller.h"
#include "engine/input/Keyboard.h"
#include "platform/stage/TouchDispatcher.h"

namespace Engine
{
namespace
{
b2Vec2 ToVec(Stage::Vec2 v)
{
    return b2Vec2(v.x, v.y);
}
} // namespace

// A busy receiver declines, so the dispatcher offers the touch to the next priority.
bool Game_c::Finger::TouchBegan(Stage::Touch const& touch)
{
    if (m_busy)
    {
        return false;
    }
    m_busy = true;
    m_startPosition = ToVec(touch.GetLocationInView());
    m_previousPosition = m_startPosition;
    m_currentPosition = m_startPosition;
    Controller::Controller_c& controller = Controller::Controller_c::Instance();
    controller.SetTouchStarted(m_index);
    controller.SetTouchScreenPosition(m_index, m_startPosition);
    return true;
}

void Game_c::Finger::TouchMoved(Stage::Touch const& touch)
{
    m_previousPosition = ToVec(touch.GetPreviousLocationInView());
    m_currentPosition = ToVec(touch.GetLocationInView());
    b2Vec2 delta = m_currentPosition - m_previousPosition;
    Controller::Controller_c& controller = Controller::Controller_c::Instance();
    controller.SetDragInScreenSpace(m_index, delta);
    controller.SetTouchScreenPosition(m_index, m_currentPosition);
}

void Game_c::Finger::TouchEnded(Stage::Touch const& touch)
{
    m_currentPosition = ToVec(touch.GetLocationInView());
    Controller::Controller_c& controller = Controller::Controller_c::Instance();
    if (m_index >= 0 && m_index < Controller::Controller_c::kSlotCount)
    {
        controller.m_touchEnded[m_index] = true;
        controller.m_touchDown[m_index] = false;
    }
    controller.SetTouchScreenPosition(m_index, m_currentPosition);
    m_busy = false;
}

// A cancelled touch ends the same way as a lifted one.
void Game_c::Finger::TouchCancelled(Stage::Touch const& touch)
{
    TouchEnded(touch);
}

// One receiver per slot, registered at priority = slot, swallowing what it claims, so a new touch
// goes to the lowest free slot and an eleventh simultaneous touch is claimed by none.
void Game_c::onTouchesEnabled()
{
    Stage::TouchDispatcher& dispatcher = Stage::TouchDispatcher::Instance();
    for (int i = 0; i < kFingerCount; ++i)
    {
        if (m_fingers[i] == nullptr)
        {
            m_fingers[i] = new Finger(i);
        }
        dispatcher.AddTargetedDelegate(m_fingers[i], i, true);
    }
}

// The receivers belong to this layer: unregistered and freed when its touches go off or it leaves.
void Game_c::onTouchesDisabled()
{
    Stage::TouchDispatcher& dispatcher = Stage::TouchDispatcher::Instance();
    for (int i = 0; i < kFingerCount; ++i)
    {
        if (m_fingers[i] != nullptr)
        {
            dispatcher.RemoveDelegate(m_fingers[i]);
            m_fingers[i]->Release();
            m_fingers[i] = nullptr;
        }
    }
}

void Game_c::OnTilt(Stage::Acceleration const& acceleration)
{
    Controller::Controller_c::Instance().SetRawAccelValues(static_cast<float>(acceleration.x),
                                                           static_cast<float>(acceleration.y),
                                                           static_cast<float>(acceleration.z), true);
}

// Key 15 toggles the physics-shape view; otherwise key 17 with a key of the 115/116 pair held
// restarts the live scene at the end of the frame. Off while the map editor runs.
void Game_c::ProcessKeyboard(float dt)
{
    (void)dt;
    if (MapEditor::Instance().IsEditorOn())
    {
        return;
    }
    Keyboard& keyboard = Keyboard::Instance();
    if (keyboard.IsKeyDownOneShot(Keyboard::Key::KEY_15))
    {
        Debug::DEBUG_DISPLAY_MODE = Debug::DEBUG_DISPLAY_MODE == 13 ? 0 : 13;
        return;
    }
    if (keyboard.IsKeyDownOneShot(Keyboard::Key::KEY_17) &&
        keyboard.IsKeyDownLeftOrRight(Keyboard::Key::KEY_115))
    {
        Game_c* live = GetCurrentScene();
        if (live != nullptr)
        {
            live->ReplaceScene(live->m_sceneName);
        }
    }
}
} // namespace Engine
