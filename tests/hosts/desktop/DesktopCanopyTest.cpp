// The desktop's left mouse button in the real game, booted on the null backend: its events go the way
// the window's do (the input mapping's mouse routing, the stage's touch dispatcher, the game's touch
// readers), with the device held at the desktop's rest tilt every frame. A click at the front end
// starts the hero's fall; holding the button opens his canopy over two seconds; letting go drops it.
#include <gtest/gtest.h>

#include <SDL_events.h>
#include <SDL_mouse.h>

#include <string>

#include "engine/scene/entities/Entity.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/entities/player/EntityStateGravlinPhysicsBased.h"
#include "hosts/desktop/InputMapping.h"
#include "platform/stage/Accelerometer.h"
#include "platform/stage/SceneRunner.h"
#include "tests/game/core/BootedGame.h"

namespace
{
class DesktopCanopyTest : public GameTest::BootedGame
{
protected:
    // One frame as the window loop runs it: the held tilt sampled, then the frame.
    void Run(int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            Desktop::Tilt_s const tilt = Desktop::TiltFrom(Desktop::TiltKeys_s{}, Desktop::Stick_s{});
            Stage::Accelerometer::Instance().Accelerate(tilt.x, tilt.y, tilt.z, m_frame * kFrame);
            ++m_frame;
            Frame();
        }
    }
    // The left button going down or up at a window point, as the window reports it.
    bool Button(bool down, float x, float y)
    {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.which = 0;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = static_cast<int>(x);
        event.button.y = static_cast<int>(y);
        return Desktop::RouteMouseEvent(event, m_mouseDown);
    }
    static Gravlin::Entity::EntityGravlin_c* Hero() { return s_game->GetGravlin(); }
    static int CanopyState()
    {
        Gravlin::Entity::EntityGravlin_c* hero = Hero();
        return hero != nullptr && hero->GetPhysicsBasedState() != nullptr
                   ? hero->GetPhysicsBasedState()->m_parachuteState
                   : -1;
    }
    static int ReleasedCanopies()
    {
        int count = 0;
        Engine::Entity::Entity_c::ForEach(
            [&count](Engine::Entity::Entity_c& entity)
            {
                if (entity.GetName().GetName() == "Parachute")
                {
                    ++count;
                }
            });
        return count;
    }

    int m_frame = 0;
    bool m_mouseDown = false;
};
} // namespace

TEST_F(DesktopCanopyTest, HoldingTheLeftButtonOpensTheCanopyAndLettingGoDropsIt)
{
    Stage::Size const window = Stage::SceneRunner::Instance().GetWinSize();
    Run(30);

    // A click near the front end's zeppelin: he jumps, and the run starts 2.5 s later.
    ASSERT_TRUE(Button(true, 0.5f * window.width, 0.5f * window.height));
    Run(2);
    ASSERT_TRUE(Button(false, 0.5f * window.width, 0.5f * window.height));
    Run(210);
    ASSERT_NE(Hero(), nullptr);
    ASSERT_TRUE(Hero()->IsFalling());
    EXPECT_EQ(CanopyState(), 0);

    // A touch-screen's mouse events and other buttons are not the mouse's finger.
    SDL_Event fromTouch{};
    fromTouch.type = SDL_MOUSEBUTTONDOWN;
    fromTouch.button.which = SDL_TOUCH_MOUSEID;
    fromTouch.button.button = SDL_BUTTON_LEFT;
    EXPECT_FALSE(Desktop::RouteMouseEvent(fromTouch, m_mouseDown));
    SDL_Event right{};
    right.type = SDL_MOUSEBUTTONDOWN;
    right.button.button = SDL_BUTTON_RIGHT;
    EXPECT_FALSE(Desktop::RouteMouseEvent(right, m_mouseDown));
    EXPECT_FALSE(m_mouseDown);

    // Held: the canopy opens over two seconds and stays open while the button is down.
    int const released = ReleasedCanopies();
    ASSERT_TRUE(Button(true, 0.5f * window.width, 0.4f * window.height));
    EXPECT_TRUE(m_mouseDown);
    Run(30);
    EXPECT_EQ(CanopyState(), 2) << "opening";
    EXPECT_TRUE(Hero()->IsParachuteOpen());
    Run(150);
    EXPECT_EQ(CanopyState(), 3) << "open";

    // Let go: dropped, drifting on as its own entity.
    ASSERT_TRUE(Button(false, 0.5f * window.width, 0.4f * window.height));
    EXPECT_FALSE(m_mouseDown);
    Run(2);
    EXPECT_EQ(CanopyState(), 0);
    EXPECT_FALSE(Hero()->IsParachuteOpen());
    EXPECT_EQ(ReleasedCanopies(), released + 1);
}
