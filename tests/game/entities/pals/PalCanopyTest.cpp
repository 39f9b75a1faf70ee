// The hero's pals and his canopy and pad share the screen: a touch over a pal or its button is the
// pal's, so the closed canopy does not open for it, and the pad's buttons refuse a touch exactly over
// a pal's button. Opening the canopy with a pal in a slot puts the lost-pal line in the hero's
// critical slot.
#include <gtest/gtest.h>

#include "engine/input/JoystickVirtual.h"
#include "game/audio/SoundList.h"
#include "game/audio/Speak.h"
#include "game/entities/player/EntityStateGravlinPhysicsBased.h"
#include "game/entities/player/JoystickVirtualGravlin.h"
#include "platform/stage/SceneRunner.h"
#include "tests/game/entities/pals/PalFixture.h"

namespace
{
using namespace PalTest;
using Gravlin::Entity::EntityStateGravlinPhysicsBased_c;

class PalCanopyTest : public PalFixture
{
protected:
    void SetUp() override
    {
        PalFixture::SetUp();
        m_state = m_hero->GetPhysicsBasedState();
        Gravlin::AD::Speak_c::Instance().Reset();
    }
    // One movement step of the hero alone, then the end-of-frame clear of the touch flags.
    void HeroStep()
    {
        m_hero->ProcessMovement(kFrame);
        Input().Reset();
    }
    EntityStateGravlinPhysicsBased_c* m_state = nullptr;
};
} // namespace

TEST_F(PalCanopyTest, ATouchOverAPalOrItsButtonLeavesTheCanopyClosed)
{
    TapPal* pal = AddPal(Type::DoggyPilot, b2Vec2(300.0f, 0.0f));
    b2Vec2 const buttonScreen(100.0f, 100.0f);
    pal->m_buttonCentre = buttonScreen;
    pal->m_buttonRadius = 40.0f;
    ASSERT_EQ(m_state->m_padMode, 0);

    struct Row
    {
        char const* what;
        bool onScreen; // the point is a screen point (the button) rather than a world point
        b2Vec2 at;
        int state; // the canopy state after the touch's frame
    };
    Row const rows[] = {{"on the pal", false, b2Vec2(300.0f, 0.0f), 0},
                        {"near the pal", false, b2Vec2(500.0f, 100.0f), 0},
                        {"on its button", true, buttonScreen, 0},
                        {"far from both", false, b2Vec2(-300.0f, 1400.0f), 1}};
    for (Row const& row : rows)
    {
        Input().m_touchStarted[0] = true;
        Input().m_touchDown[0] = true;
        Input().m_touchClaimed[0] = false;
        Input().m_screenPosition[0] = row.onScreen ? row.at : ToScreen(row.at);
        HeroStep();
        EXPECT_EQ(m_state->m_parachuteState, row.state) << row.what;
        Release(0);
        HeroStep();
        m_state->m_parachuteState = 0;
    }
}

// The booted game has no audio device, so the critical line shows by whose critical line came last:
// another speaker's line first, then the opening. The opening's other lines wait in the queue.
TEST_F(PalCanopyTest, OpeningWithAPalSpeaksTheLostPalLine)
{
    using Speak = Gravlin::AD::Speak_c;
    Speak& speak = Speak::Instance();
    for (bool const withPal : {false, true})
    {
        if (withPal)
        {
            AddPal(Type::DoggyPilot, b2Vec2(300.0f, 0.0f));
        }
        speak.PushCriticalConversation(Speak::WHO::RUZOV, Gravlin::AD::SoundList_c::SPEECH_BEXO_POSITIVE);
        ASSERT_EQ(speak.GetCurrentSpeaker(), Speak::WHO::RUZOV);
        m_state->m_parachuteCooldown = 0.0f;
        Input().m_touchStarted[0] = true;
        Input().m_touchDown[0] = true;
        Input().m_touchClaimed[0] = false;
        Input().m_screenPosition[0] = ToScreen(b2Vec2(-300.0f, 1400.0f));
        HeroStep();
        HeroStep();
        ASSERT_EQ(m_state->m_parachuteState, 2) << withPal;
        EXPECT_EQ(speak.GetCurrentSpeaker(), withPal ? Speak::WHO::BEXO : Speak::WHO::RUZOV) << withPal;
        Release(0);
        HeroStep();
        m_state->ReleaseParachute(*m_hero);
        HeroStep();
        ASSERT_EQ(m_state->m_parachuteState, 0) << withPal;
    }
}

TEST_F(PalCanopyTest, PadButtonsRefuseATouchExactlyOverAPalsButton)
{
    float const w = Stage::SceneRunner::Instance().GetWinSize().width;
    Engine::Controller::JoystickVirtualButtonOptions_c options;
    JoystickVirtualButtonBullets_c const button(Engine::Controller::PAD_BUTTON::A, options);
    b2Vec2 const centre(0.8f * w, 0.3f * w); // on the button's own half of the screen
    ASSERT_TRUE(button.GetIsValidPositionToActivate(centre)) << "no pal yet";

    TapPal* pal = AddPal(Type::DoggyPilot, b2Vec2(300.0f, 0.0f));
    pal->m_buttonCentre = centre;
    pal->m_buttonRadius = 40.0f;
    EXPECT_FALSE(button.GetIsValidPositionToActivate(centre));
    EXPECT_FALSE(button.GetIsValidPositionToActivate(centre + b2Vec2(0.0f, 30.0f)));
    EXPECT_TRUE(button.GetIsValidPositionToActivate(centre + b2Vec2(0.0f, 60.0f)))
        << "above the button's own circle only the side decides";
    pal->m_buttonRadius = -1.0f;
    EXPECT_TRUE(button.GetIsValidPositionToActivate(centre)) << "a pal without a button takes nothing";
}
