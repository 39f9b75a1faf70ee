// The five deaths, each reached through the hit protocol in the booted game and played frame by
// frame through the engine's passes until the engine deletes the hero: what each shows, and that
// none ends before its own condition (off screen, the splats faded, the last words spoken, the
// gore gone).
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/audio/MasterMixer.h"
#include "engine/scene/entities/EntitySimplePhysics.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "game/audio/Speak.h"
#include "game/core/GravlinGame.h"
#include "game/entities/hazards/HeroHit.h"
#include "game/entities/player/EntityStateGravlinDeath.h"
#include "tests/game/entities/player/FallingHeroFixture.h"
#include "tests/support/Patience.h"

namespace
{
namespace Word = Gravlin::PerGameWord;
using Gravlin::Entity::HeroHitResult;
using Trail = Gravlin::Entity::EntityGravlin_c::HitTrailType;

class HeroDeathTest : public GameTest::FallingHero
{
protected:
    // The killing blow of the given death type, through the protocol.
    void Kill(int deathType)
    {
        NextEnergyChange();
        m_hero->ModifyEnergy(1.0f - m_hero->GetEnergy());
        NextEnergyChange();
        ASSERT_EQ(Gravlin::Entity::HitHero(*m_hero, Trail::Smoke, deathType, Word::DeathsByMine),
                  HeroHitResult::Killed);
    }
    // Engine frames until the hero is deleted; the frame count, or -1 (and a test failure) when he is
    // still there after the test's patience. The death speech plays in real time on the silent
    // device, so late frames wait a little.
    int FramesUntilGone(void (*watch)(Hero&, int) = nullptr)
    {
        int frame = 0;
        bool const gone = TestSupport::StepUntil(
            "the hero's death to end", [this] { return m_hero.IsNull(); },
            [this, &frame, watch]
            {
                if (watch != nullptr)
                {
                    watch(*m_hero, frame);
                }
                Frame();
                ++frame;
            },
            240);
        return gone ? frame : -1;
    }
};

TEST_F(HeroDeathTest, EachDeathTypeLeadsToItsStateAndEndsTheHero)
{
    struct Case
    {
        int type;
        char const* state;
        Word::Enum counter;
        int earliestFrame; // frames before which the state may not end
    };
    // The splats' states cannot end before the last splat has shown (1.5 s), held (1.5 s) and
    // faded (1.0 s); the death speech starts 3.5 s after the trigger.
    Case const cases[] = {
        {0, "Dying", Word::DeathsByFalling, 240},         {1, "Explode", Word::DeathsByExplosion, 240},
        {2, "FaceSplat", Word::DeathsByFaceSplat, 210},   {3, "FallOnFire", Word::DeathsByFire, 240},
        {4, "Eviscerate", Word::DeathsByEviscerate, 210}, {7, "Dying", Word::DeathsByFalling, 240},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.state);
        if (m_hero.IsNull())
        {
            SetUp(); // a fresh hero and run for every case after the first
        }
        Kill(c.type);
        Frame(); // the death check after this frame's physics
        ASSERT_FALSE(m_hero.IsNull());
        EXPECT_EQ(StateName(), c.state);
        EXPECT_EQ(Run(c.counter), 1u);
        EXPECT_EQ(Run(Word::Deaths), 1u);
        EXPECT_TRUE(Gravlin::AD::Speak_c::Instance().IsDeathSequenceRunning());
        int const frames = FramesUntilGone();
        EXPECT_GE(frames, c.earliestFrame);
        EXPECT_GT(frames, 0) << "the hero was handed back to the engine";
        EXPECT_EQ(s_game->GetGravlin(), nullptr);
        Gravlin::AD::Speak_c::Instance().Reset();
    }
}

TEST_F(HeroDeathTest, ExplodeHidesTheHeroUntilTheLastWords)
{
    Kill(1);
    Frame();
    EXPECT_FALSE(m_hero->IsVisible());
    // Splats done after about 4 s; the speech holds him on past them.
    for (int i = 0; i < 250 && !m_hero.IsNull(); ++i)
    {
        Frame();
        if (!Gravlin::AD::Speak_c::Instance().IsDeathSpeechFinished())
        {
            ASSERT_FALSE(m_hero.IsNull()) << i;
            EXPECT_EQ(m_hero->GetLifeState(), Engine::Entity::LifeState::Died);
        }
    }
    EXPECT_GT(FramesUntilGone(), -1);
}

TEST_F(HeroDeathTest, FaceSplatSilencesTheBusesAndSlidesDownTheGlass)
{
    Kill(2);
    Frame();
    ASSERT_EQ(StateName(), "FaceSplat");
    auto* splat = dynamic_cast<Gravlin::Entity::EntityStateGravlinFaceSplat_c*>(
        m_hero->GetStateManager().GetCurrentState());
    ASSERT_NE(splat, nullptr);
    // The movement step adds the buses' offsets; they reach -96 dB within five steps.
    for (int i = 0; i < 5; ++i)
    {
        Engine::AD::MasterMixer_c::Instance().ResetFrameOffsets();
        m_hero->ProcessMovement(kFrame);
    }
    for (int bus : {2, 9, 17})
    {
        EXPECT_EQ(Engine::AD::MasterMixer_c::Instance().GetBus(bus)->GetFrameOffsetdB(), -96.0f) << bus;
    }
    // He flies into the camera (scale to 8 at the middle), holds 0.5 s, then slides down.
    for (int i = 0; i < 40; ++i)
    {
        m_hero->ProcessMovement(kFrame);
    }
    EXPECT_NEAR(m_hero->GetBaseScaleX(), 8.0f, 0.25f);
    EXPECT_NEAR(m_hero->GetPosition().x, 0.0f, 1.0f);
    EXPECT_EQ(splat->m_glassOpacity, 1.0f);
    EXPECT_EQ(splat->m_slideDistance, 0.0f) << "still holding";
    for (int i = 0; i < 40; ++i)
    {
        m_hero->ProcessMovement(kFrame);
    }
    EXPECT_GT(splat->m_slideDistance, 0.0f) << "sliding after half a second";
    EXPECT_LT(m_hero->GetPosition().y, 0.0f);
}

TEST_F(HeroDeathTest, FallOnFireThrowsHimAwayFromHisSideOfTheScreen)
{
    for (float side : {300.0f, -300.0f})
    {
        SCOPED_TRACE(side);
        if (m_hero.IsNull())
        {
            SetUp();
        }
        m_hero->SnapPosition(b2Vec2(side, 0.0f));
        Kill(3);
        m_hero->PostPhysicsStepTick(kFrame);
        ASSERT_EQ(StateName(), "FallOnFire");
        float const x = m_hero->GetPosition().x;
        float const y = m_hero->GetPosition().y;
        m_hero->ProcessMovement(kFrame);
        EXPECT_LT((m_hero->GetPosition().x - x) * side, 0.0f) << "thrown toward the other side";
        EXPECT_GT(m_hero->GetPosition().y, y) << "up first";
        TearDown();
    }
}

TEST_F(HeroDeathTest, DyingWaitsUntilHeIsOffScreen)
{
    Kill(0);
    m_hero->PostPhysicsStepTick(kFrame);
    ASSERT_EQ(StateName(), "Dying");
    // Held on screen: the splats fade and the speech ends, yet he stays while on screen.
    m_hero->SnapPosition(b2Vec2(0.0f, 0.0f));
    for (int i = 0; i < 300; ++i)
    {
        m_hero->SnapPosition(b2Vec2(0.0f, 0.0f));
        m_hero->ProcessMovement(kFrame);
        m_hero->SnapPosition(b2Vec2(0.0f, 0.0f));
    }
    EXPECT_EQ(m_hero->GetLifeState(), Engine::Entity::LifeState::Died);
    EXPECT_GT(FramesUntilGone(), -1);
}

TEST_F(HeroDeathTest, EviscerateThrowsThreeBleedingPiecesAndWaitsForThem)
{
    NextEnergyChange();
    ASSERT_TRUE(Gravlin::Entity::EviscerateHero(*m_hero, Word::DeathsByRodivUvede));
    m_hero->PostPhysicsStepTick(kFrame);
    ASSERT_EQ(StateName(), "Eviscerate");
    auto const* state = dynamic_cast<Gravlin::Entity::EntityStateGravlinEviscerate_c*>(
        m_hero->GetStateManager().GetCurrentState());
    ASSERT_NE(state, nullptr);
    for (auto const& piece : state->m_gore)
    {
        ASSERT_FALSE(piece.IsNull());
        EXPECT_EQ(piece->m_particleSystems.size(), 1u) << "each piece trails blood";
        EXPECT_EQ(piece->GetCullingHalfWidth(), 70.0f);
        EXPECT_GE(piece->m_velocity.Length(), 600.0f - 1e-2f);
        EXPECT_LE(piece->m_velocity.Length(), 750.0f + 1e-2f);
    }
    EXPECT_FALSE(m_hero->IsVisible());
    EXPECT_GT(FramesUntilGone(), -1);
}
} // namespace
