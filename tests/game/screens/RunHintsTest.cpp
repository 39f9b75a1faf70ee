// The run's own hints in a booted run on the null backend: in training the steering hint at once and
// the unpause hint 5 s later (counted while paused too), each once; out of training the best-distance
// hint when the fall passes the career best (before any friend's), rising from below the screen,
// never again within 50 ft, and a friend's distance passed; a hint's arrows drawn round its lines.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Singleton.h"
#include "engine/core/Translator.h"
#include "engine/input/Controller.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "game/core/GameStatistics.h"
#include "game/core/GravlinGame.h"
#include "game/screens/HintText.h"
#include "game/screens/RulesStates.h"
#include "tests/game/core/BootedGame.h"

namespace
{
using Gravlin::GravlinGame_c;
using Gravlin::GravlinRulesStateMainGame_c;
using Hint = GravlinRulesStateMainGame_c::HintText;

std::string English(char const* key)
{
    return Engine::Templates::Singleton_c<Engine::Localisation::Translator>::Instance().LookUp(key);
}

class RunHintsTest : public GameTest::BootedGame
{
protected:
    void TearDown() override
    {
        Live()->m_paused = false;
        ReturnToTheFrontend();
        Game()->m_options.m_data.TrainingEnabled = m_training;
        Game()->m_friendBestDistances.clear();
    }
    bool StartRun(bool training)
    {
        m_training = Game()->m_options.m_data.TrainingEnabled;
        Game()->m_options.m_data.TrainingEnabled = training;
        return JumpIntoARun();
    }
    static std::string State() { return Live()->m_rulesManager.GetCurrentStateName(); }
    static GravlinRulesStateMainGame_c& Screen() { return *GravlinRulesStateMainGame_c::m_thisPtr; }
    // The hints on screen whose first line reads text.
    static int CountHints(std::string const& text)
    {
        int count = 0;
        for (Hint const* hint : Screen().m_hintTexts)
        {
            count += !hint->m_lines.empty() && hint->m_lines[0].m_text == text ? 1 : 0;
        }
        return count;
    }
    // Sets the fall from previous to now (feet) and runs the hint step once.
    static void FallPast(float previousFeet, float feet)
    {
        Game()->m_previousShownDistance = previousFeet / GravlinGame_c::kFeetPerMetre;
        Game()->m_shownDistance = feet / GravlinGame_c::kFeetPerMetre;
        Screen().ProcessHintText(kFrame);
    }

    bool m_training = true;
};
} // namespace

TEST_F(RunHintsTest, TrainingShowsTheSteeringHintAtOnceAndTheUnpauseHintFiveSecondsLaterEachOnce)
{
    ASSERT_TRUE(Game()->m_rankManager.GetRawRank() == 0);
    ASSERT_TRUE(StartRun(true));
    EXPECT_TRUE(Screen().m_tiltHintShown);
    EXPECT_EQ(CountHints(English("MainGame.Hint.HowToTilt1")), 1);
    EXPECT_EQ(CountHints("#FFFFFF{INSTRUCTIONS.FREEFALL.IPAD}"), 1) << "the tilting device beside it";
    EXPECT_FALSE(Screen().m_unpauseHintShown);

    Live()->m_paused = true; // the delay runs on while paused
    for (int i = 0; i < 5 * 60 + 5; ++i)
    {
        Screen().ProcessHintText(kFrame);
    }
    EXPECT_TRUE(Screen().m_unpauseHintShown);
    EXPECT_EQ(CountHints(English("MainGame.Hint.UnpauseTo")), 1);
    for (int i = 0; i < 60; ++i)
    {
        Screen().ProcessHintText(kFrame);
    }
    EXPECT_EQ(CountHints(English("MainGame.Hint.UnpauseTo")), 1) << "once a run";
    EXPECT_EQ(CountHints(English("MainGame.Hint.HowToTilt1")), 1) << "a paused hint does not age";
}

TEST_F(RunHintsTest, TheBestDistanceHintRisesWhenTheFallPassesItAndNeverRepeatsWithinFiftyFeet)
{
    ASSERT_NE(Game()->m_statistics, nullptr);
    std::uint32_t const best = Game()->m_statistics->m_data.FurthestDistanceFallen;
    Game()->m_statistics->m_data.FurthestDistanceFallen = 1000;
    ASSERT_TRUE(StartRun(false));
    // A friend at 1005 ft too: the career best wins the frame.
    Game()->m_friendBestDistances.push_back({"friend-1", 1005, "Friend"});
    std::size_t const before = Screen().m_hintTexts.size();

    FallPast(990.0f, 1010.0f);
    ASSERT_EQ(Screen().m_hintTexts.size(), before + 1);
    Hint const& hint = *Screen().m_hintTexts.back();
    EXPECT_TRUE(hint.m_drifting);
    EXPECT_LT(hint.m_position.y, 0.0f) << "it starts below the screen";
    ASSERT_EQ(hint.m_lines.size(), 3u);
    EXPECT_EQ(hint.m_lines[0].m_text, English("MainGame.Hint.BestDistance1"));
    EXPECT_EQ(hint.m_lines[2].m_text, "1,000ft");
    EXPECT_EQ(hint.m_arrows.size(), 1u);
    EXPECT_FLOAT_EQ(Screen().m_lastDistanceHintFeet, 1010.0f);

    FallPast(1000.0f, 1040.0f); // the friend passed, but within 50 ft of the last hint
    EXPECT_EQ(Screen().m_hintTexts.size(), before + 1);

    Game()->m_friendBestDistances.push_back({"friend-2", 1070, "Friend"});
    FallPast(1060.0f, 1080.0f);
    ASSERT_EQ(Screen().m_hintTexts.size(), before + 2);
    Hint const& beaten = *Screen().m_hintTexts.back();
    ASSERT_EQ(beaten.m_lines.size(), 3u);
    EXPECT_EQ(beaten.m_lines[0].m_text, English("MainGame.Hint.BeatFriend"));
    EXPECT_EQ(beaten.m_lines[1].m_text.rfind("#FFFFFF", 0), 0u);
    EXPECT_EQ(beaten.m_lines[1].m_text.back(), '!');
    EXPECT_EQ(beaten.m_lines[2].m_text, "1,070ft");
    Game()->m_statistics->m_data.FurthestDistanceFallen = best;
}

TEST_F(RunHintsTest, AHintDrawsItsArrowsOverTheirShadowsAtItsPoint)
{
    ASSERT_TRUE(StartRun(false));
    Hint hint;
    hint.m_position = b2Vec2(300.0f, 400.0f);
    hint.AddArrow(b2Vec2(50.0f, -20.0f), 180.0f, true, false);
    ASSERT_EQ(hint.m_arrows.size(), 1u);
    Engine::AdvancedSprite::AdvancedSprite_c* arrow = hint.m_arrows[0]->m_sprite;
    Engine::AdvancedSprite::AdvancedSprite_c* shadow = hint.m_arrows[0]->m_shadowSprite;
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(arrow->GetOpacity(), 0) << "hidden until drawn";
    EXPECT_TRUE(arrow->IsMirrorX());
    for (int i = 0; i < 120; ++i)
    {
        ASSERT_TRUE(hint.Tick(kFrame));
    }
    float const fade = hint.m_fade.GetCurrent();
    EXPECT_EQ(arrow->GetOpacity(), static_cast<std::uint8_t>(fade * 255.0f * 0.85f * 0.5f));
    EXPECT_EQ(shadow->GetOpacity(), static_cast<std::uint8_t>(fade * 255.0f * 0.3f * 0.85f * 0.5f));
    float const n = Engine::Game_c::m_deviceScaleNarrowest;
    // Sideways within the bob of 4 n, at the arrow's height; the shadow 2 px right and down of it.
    EXPECT_NEAR(arrow->getPosition().x, 350.0f, 4.0f * n + 0.01f);
    EXPECT_FLOAT_EQ(arrow->getPosition().y, 380.0f);
    EXPECT_FLOAT_EQ(shadow->getPosition().x - arrow->getPosition().x, 2.0f);
    EXPECT_FLOAT_EQ(shadow->getPosition().y - arrow->getPosition().y, -2.0f);
}
