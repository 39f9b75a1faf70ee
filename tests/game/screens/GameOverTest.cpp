// The game over in the booted game on the null backend: the pending leaderboard values, the rank
// raised by the run's secured plans before the fold is saved, the share message's priority and
// placeholder, the ticker under it, the rating countdown, the button's timing (the fade after the
// first second, the front end a second later), two taps that do not leave it, the dimmer, the ducked
// buses, the TV page's lines, and the restart made inside the fade's callback.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/MasterMixer.h"
#include "engine/core/Singleton.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Translator.h"
#include "engine/input/Controller.h"
#include "engine/scene/drawing/LayerManager.h"
#include "game/core/GameStatistics.h"
#include "game/screens/GameMenus.h"
#include "game/screens/RulesStates.h"
#include "platform/stage/Layer.h"
#include "platform/stage/SceneRunner.h"
#include "tests/game/core/BootedGame.h"

namespace
{
using Gravlin::GravlinRulesStateFrontend_c;
using Gravlin::GravlinRulesStateGameOver_c;
using GameOver = GravlinRulesStateGameOver_c;
using Statistics = Gravlin::GravlinGameStatistics_c;
using Drawn = Gravlin::TVText_c::DrawnLine_s;

// Each test sets the run's counters on the booted game, enters the game over through the fixture
// and reads back what the entry left in the statistics, the drawn page, the dimmer and the mixer.
// The counters have to be set before the entry, because the entry itself folds them into the
// statistics. Tests that enter more than once go back to the front end in between, so that each
// entry is a fresh one. Statistics, options, language and mixer are shared state outside the
// tests, so whatever a test changes there is put back by the fixture or by the test itself.
Engine::Localisation::Translator& Translate()
{
    return Engine::Templates::Singleton_c<Engine::Localisation::Translator>::Instance();
}

class GameOverTest : public GameTest::BootedGame
{
protected:
    // The statistics are copied before a test can touch them. A fatal failure to reach the front
    // end here keeps the test body from running, while TearDown still runs.
    void SetUp() override
    {
        BootedGame::SetUp();
        m_saved = Game()->m_statistics->m_data;
        ASSERT_TRUE(Home());
    }
    void TearDown() override
    {
        // The draw logs are locals of the test bodies and already destroyed at this point, so the
        // page must stop pointing at one before Home() steps further frames.
        if (over != nullptr)
        {
            over->m_tvText.m_drawLog = nullptr;
        }
        // A test that stops early after switching to German never reaches its own switch back, so
        // the language is reset here, before Home() runs frames.
        Translate().SetLanguage("English");
        Home();
        // Restored after Home(), so that nothing written to the statistics on the way to the front
        // end survives into the saved values.
        Game()->m_statistics->m_data = m_saved;
        Game()->m_autoJump = false;
    }
    // Back in the front end however the test left the game.
    static bool Home()
    {
        if (RulesStateName() == "GameOver")
        {
            // The game over is left by its own button callback, which waits out the rest of the
            // first second and then a one-second fade: about 120 frames at 60 a second, well
            // inside the 400 allowed below.
            Gravlin::GameMenus::RestartGame(*Gravlin::GameMenus::GetBuilt().gameOverHome, 1);
        }
        else if (RulesStateName() != "Frontend")
        {
            Gravlin::RequestRulesState("GameRestarting");
        }
        return TestSupport::StepUntil(
            "the front end", [] { return RulesStateName() == "Frontend"; }, [] { Frame(); }, 400);
    }
    // The game over entered with the run's counters as the test set them.
    GameOver* EnterGameOver()
    {
        // No frame is stepped between the request and the read, so the state has to be current as
        // soon as the request returns. If another state is current, the cast gives null and the
        // caller's ASSERT_NE stops the test.
        Gravlin::RequestRulesState("GameOver");
        over = dynamic_cast<GameOver*>(Live()->m_rulesManager.GetCurrentState());
        return over;
    }
    static Stage::ColourLayer* Dimmer()
    {
        // Null stands both for a missing layer and for a node that is not a colour layer, so
        // callers assert on the result before using it.
        Engine::LayerDesc* layer = Engine::LayerManager::Instance().GetLayer("BehindUIFade");
        return layer != nullptr ? dynamic_cast<Stage::ColourLayer*>(layer->m_node) : nullptr;
    }
    // The offset belongs to the current frame only, so it has to be read after the tick that sets
    // it and before the next reset.
    static float Offset(int bus)
    {
        return Engine::AD::MasterMixer_c::Instance().GetBus(bus)->GetFrameOffsetdB();
    }

    // Null until the first EnterGameOver(). The fixture does not own the state, and the pointer is
    // not cleared when the game goes back to the front end.
    GameOver* over = nullptr;
    // Covers the statistics' data only. Result flags and options lie outside it, so tests that
    // change those put them back themselves.
    Gravlin::GravlinGameStatisticsData m_saved;
};

TEST_F(GameOverTest, ThePendingDistanceKeepsTheLargerOfItselfAndTheRunsWholeFeet)
{
    struct Case
    {
        std::uint32_t stored;
        std::uint32_t expected;
    };
    // The run is 1,234 whole feet: a stored 2,000 is larger and stays, while a stored 0 gives way
    // to 1,234.
    for (Case const c : {Case{2000u, 2000u}, Case{0u, 1234u}})
    {
        SCOPED_TRACE(c.stored);
        Game()->m_statistics->m_data.LastFailedRecordedDistance = c.stored;
        Game()->m_statistics->m_data.LastFailedRecordedScore = 0;
        // The game keeps metres, so the feet are divided down here. The .9 shows that the fold
        // cuts the fraction off: rounding would give 1,235.
        Game()->m_shownDistance = 1234.9f / Gravlin::GravlinGame_c::kFeetPerMetre;
        Game()->m_points = 77;
        ASSERT_NE(EnterGameOver(), nullptr);
        EXPECT_EQ(Game()->m_statistics->m_data.LastFailedRecordedDistance, c.expected);
        EXPECT_EQ(Game()->m_statistics->m_data.LastFailedRecordedScore, 77u);
        ASSERT_TRUE(Home());
    }
}

TEST_F(GameOverTest, ThePlansSecuredInTheRunRaiseTheRankBeforeTheFoldIsSaved)
{
    Gravlin::GravlinGame_c& game = *Game();
    // With no plans secured in total the rank starts at 0, so the rise to 1 can only come from
    // this run's plans.
    game.m_statistics->m_data.TotalSecretPlansSecured = 0;
    ASSERT_EQ(game.m_rankManager.GetRawRank(), 0);
    int const needed = game.m_rankManager.GetNumPlansLeftForNextRank();
    ASSERT_GT(needed, 0);
    // One plan more than the next rank needs, so the total passes the threshold instead of just
    // meeting it.
    game.m_plansSecured = needed + 1;
    // Read before the entry, since the save being looked for happens during it.
    unsigned const saves = game.m_statistics->GetSaveCount();
    ASSERT_NE(EnterGameOver(), nullptr);
    EXPECT_EQ(game.m_rankManager.GetRawRank(), 1) << "a rank up";
    EXPECT_EQ(game.m_statistics->m_data.TotalSecretPlansSecured, static_cast<std::uint32_t>(needed + 1));
    EXPECT_GT(game.m_statistics->GetSaveCount(), saves) << "saved with the fold";
    ASSERT_TRUE(Home());
    EXPECT_EQ(game.m_plansSecured, 0) << "the front end clears the run's counters";
    // The check above does not stop the test when it fails, so the count is set to 0 here to keep
    // the second entry meaningful.
    game.m_plansSecured = 0;
    ASSERT_NE(EnterGameOver(), nullptr);
    EXPECT_EQ(game.m_statistics->m_data.TotalSecretPlansSecured, static_cast<std::uint32_t>(needed + 1))
        << "a run without secured plans adds none";
}

TEST_F(GameOverTest, TheShareMessageTakesTheFirstFlagInOrderWithItsPlaceholderFilled)
{
    Statistics& statistics = *Game()->m_statistics;
    // Flags left by an earlier run would choose a message of their own, so all are cleared before
    // the order is tested.
    std::fill(std::begin(statistics.m_resultFlags), std::end(statistics.m_resultFlags), false);
    EXPECT_EQ(GameOver::ShareText(*Game()), "") << "no flag, no message";
    statistics.m_data.FurthestDistanceFallen = 12345;
    statistics.m_data.MostPoints = 6789;
    statistics.m_data.FastestTimeTo1000 = 75.0f;
    // Points and fastest time are both set and the points message must win. The furthest distance,
    // added further down, must then win over both.
    statistics.m_resultFlags[Statistics::NewBestPoints] = true;
    statistics.m_resultFlags[Statistics::NewFastestTo1000] = true;
    std::string points = Translate().LookUp("Tweet.HighScore");
    // The expected text is built from the translation itself: the 7 characters of {SCORE} give way
    // to 6789 with its thousands separator. A translation without the placeholder would make
    // replace throw.
    points.replace(points.find("{SCORE}"), 7, "6,789");
    EXPECT_EQ(GameOver::ShareText(*Game()), points);
    statistics.m_resultFlags[Statistics::NewFurthestDistance] = true;
    std::string const distance = GameOver::ShareText(*Game());
    EXPECT_NE(distance.find("12,345ft"), std::string::npos) << distance;
    EXPECT_EQ(distance.find("{DISTANCE}"), std::string::npos);
    // Only with the two flags of higher priority cleared can the time's message show.
    std::fill(std::begin(statistics.m_resultFlags), std::end(statistics.m_resultFlags), false);
    statistics.m_resultFlags[Statistics::NewFastestTo1000] = true;
    EXPECT_NE(GameOver::ShareText(*Game()).find(Engine::General::StringUtils::FormatAsTime(75.0f)),
              std::string::npos);
    // The flags are not part of the saved data that TearDown restores, so they are cleared by
    // hand.
    std::fill(std::begin(statistics.m_resultFlags), std::end(statistics.m_resultFlags), false);
}

// On entry: a training run offers the skip-hints menu and no share message, so the ticker shows the
// tips; an ordinary run that beat the furthest distance and the most points keeps only the distance's
// message, and the ticker stays empty under it.
TEST_F(GameOverTest, ATrainingRunShowsTheTipsAndARecordRunItsDistanceMessageAlone)
{
    Gravlin::GravlinGame_c& game = *Game();
    // Kept to be put back at the end, because the options are not covered by the fixture's copy of
    // the statistics.
    bool const training = game.m_options.m_data.TrainingEnabled;
    // Taken before the entries and compared after them, so the tip text has to be the same at both
    // times.
    std::string const tips = GravlinRulesStateFrontend_c::GetTipTickerTapeText();
    struct Case
    {
        bool training;
        bool skipHintsShown;
        bool distanceMessage;
    };
    for (Case const c : {Case{true, true, false}, Case{false, false, true}})
    {
        SCOPED_TRACE(c.training);
        game.m_options.m_data.TrainingEnabled = c.training;
        ASSERT_EQ(game.IsTrainingEnabled(), c.training);
        // Both records are lowered to 10 in both rows, so the training row also has a run that
        // would beat them and still must offer no message.
        game.m_statistics->m_data.FurthestDistanceFallen = 10;
        game.m_statistics->m_data.MostPoints = 10;
        game.m_shownDistance = 300.0f; // 1000 ft, a new furthest
        game.m_points = 5000;          // and new most points
        ASSERT_NE(EnterGameOver(), nullptr);
        Frame();
        EXPECT_EQ(Gravlin::GravlinGame_c::IsSkipHintsMenuVisible(), c.skipHintsShown);
        if (c.distanceMessage)
        {
            // The points record was beaten as well, which shows that the missing points message is
            // a matter of priority and not of an unset flag.
            EXPECT_TRUE(game.m_statistics->GetResultFlag(Statistics::NewBestPoints));
            std::string const expected = GameOver::ShareText(game);
            // The stored record is formatted instead of a fixed "1,000", because converting 300 m
            // to whole feet may end at 999.
            EXPECT_NE(expected.find(Engine::General::StringUtils::FormatAsNumber(
                          game.m_statistics->m_data.FurthestDistanceFallen)),
                      std::string::npos)
                << expected;
            EXPECT_EQ(over->m_shareText, expected);
            EXPECT_EQ(over->m_tvText.m_nextTickerText, "") << "the message is offered, not the tips";
        }
        else
        {
            EXPECT_EQ(over->m_shareText, "");
            EXPECT_EQ(over->m_tvText.m_nextTickerText, tips);
        }
        ASSERT_TRUE(Home());
    }
    game.m_options.m_data.TrainingEnabled = training;
}

// The values waiting for a leaderboard at their limits: the largest stored stays against any run, a
// run too far for the count stores the largest, negative points count as none, and a report of the
// largest value that succeeds clears it.
TEST_F(GameOverTest, PendingLeaderboardValuesAtTheirLimitsNeitherWrapNorShrink)
{
    Gravlin::GravlinGameStatisticsData& data = Game()->m_statistics->m_data;
    struct Case
    {
        char const* what;
        std::uint32_t storedDistance, storedScore;
        float metres;
        std::int32_t points;
        std::uint32_t distance, score;
    };
    std::uint32_t const most = 4294967295u;
    // In the second row 1e12 metres are far more feet than 4294967295, so the largest value is
    // stored, while 2147483647 points still fit as they are. In the third row -50 taken as
    // unsigned would be 4294967246 and would replace the 7, so it has to count as none before the
    // comparison.
    Case const cases[] = {
        {"the largest stored", most, most, 100.0f, 5, most, most},
        {"a run past the count", 0u, 0u, 1.0e12f, 2147483647, most, 2147483647u},
        {"a run of negative points", 7u, 7u, 0.0f, -50, 7u, 7u},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        data.LastFailedRecordedDistance = c.storedDistance;
        data.LastFailedRecordedScore = c.storedScore;
        Game()->m_shownDistance = c.metres;
        Game()->m_points = c.points;
        ASSERT_NE(EnterGameOver(), nullptr);
        EXPECT_EQ(data.LastFailedRecordedDistance, c.distance);
        EXPECT_EQ(data.LastFailedRecordedScore, c.score);
        ASSERT_TRUE(Home());
    }
    data.LastFailedRecordedDistance = most;
    data.LastFailedRecordedScore = most;
    // A report clears the pending value only when it is at least as large. The distance is
    // reported at exactly the stored value and drops to 0; the points are reported one below it
    // and stay.
    Gravlin::GravlinGame_c::OnReportScoreSuccessfulCallback(most, "DistanceFallen");
    Gravlin::GravlinGame_c::OnReportScoreSuccessfulCallback(most - 1, "Points");
    EXPECT_EQ(data.LastFailedRecordedDistance, 0u) << "reported as it stood";
    EXPECT_EQ(data.LastFailedRecordedScore, most) << "a larger value waits for its own report";
}

TEST_F(GameOverTest, TheTickerIsEmptyUnderAShareMessageOfUpTo139CharactersElseTheTips)
{
    std::string const tips = GravlinRulesStateFrontend_c::GetTipTickerTapeText();
    // The lengths sit on both sides of each limit: 1 and 139 characters leave the ticker empty,
    // while 140 and an empty message bring the tips.
    EXPECT_EQ(GameOver::TickerText(std::string(1, 'x')), "");
    EXPECT_EQ(GameOver::TickerText(std::string(139, 'x')), "");
    EXPECT_EQ(GameOver::TickerText(std::string(140, 'x')), tips);
    EXPECT_EQ(GameOver::TickerText(""), tips);
}

TEST_F(GameOverTest, TheRatingCountdownStopsAtZero)
{
    // The first entry takes the count from 1 to 0, and the second, starting from 0, must leave it
    // there instead of wrapping round.
    Game()->m_statistics->m_data.NumGamesToNextRateRequest = 1;
    ASSERT_NE(EnterGameOver(), nullptr);
    EXPECT_EQ(Game()->m_statistics->m_data.NumGamesToNextRateRequest, 0u);
    ASSERT_TRUE(Home());
    ASSERT_NE(EnterGameOver(), nullptr);
    EXPECT_EQ(Game()->m_statistics->m_data.NumGamesToNextRateRequest, 0u);
}

TEST_F(GameOverTest, AButtonAtAThirdOfASecondFadesOutAtOneSecondAndTheFrontEndFollowsASecondLater)
{
    ASSERT_NE(EnterGameOver(), nullptr);
    int frames = 0;
    auto step = [&frames]
    {
        Frame();
        ++frames;
    };
    // At 60 frames a second 18 frames are 0.3 s, so the press falls inside the first second and
    // has to be held back.
    for (int i = 0; i < 18; ++i)
    {
        step();
    }
    Gravlin::GameMenus::RestartGame(*Gravlin::GameMenus::GetBuilt().gameOverHome, 1);
    // The second press must neither start the fade early nor start a second one; the frame counts
    // below would show the first.
    Gravlin::GameMenus::RestartGame(*Gravlin::GameMenus::GetBuilt().gameOverHome, 1); // pressed again
    // The frame limit only keeps a restart that never starts from hanging the test; the upper
    // bound below then fails.
    while (!over->m_restartStarted && frames < 200)
    {
        step();
    }
    // One frame either way allows for rounding when sixtieths of a second are added up.
    EXPECT_GE(frames, 59);
    EXPECT_LE(frames, 61) << "the fade starts once the first second is over";
    int const fadeFrom = frames;
    while (RulesStateName() != "Frontend" && frames < 400)
    {
        step();
    }
    EXPECT_GE(frames - fadeFrom, 59);
    EXPECT_LE(frames - fadeFrom, 62) << "the front end after the one-second fade";
    // The front end's sprite exists only if its entry ran in full, even though the change of state
    // was made from inside the fade's callback.
    EXPECT_NE(GravlinRulesStateFrontend_c::m_thisPtr->m_bodySprite, nullptr) << "entered from the callback";
    EXPECT_EQ(Game()->GetGravlin(), nullptr) << "the world was released";
    Stage::ColourLayer* dimmer = Dimmer();
    ASSERT_NE(dimmer, nullptr);
    EXPECT_FALSE(dimmer->isVisible());
    // Another half second shows that nothing left over from the two presses changes the state
    // again.
    Frames(30);
    EXPECT_EQ(RulesStateName(), "Frontend");
}

TEST_F(GameOverTest, TwoTapsInOneFrameDoNotLeaveTheGameOver)
{
    ASSERT_NE(EnterGameOver(), nullptr);
    // Past the first second, so the taps are not ignored merely because the buttons are still
    // waiting.
    Frames(70);
    Engine::Controller::Controller_c& controller = Engine::Controller::Controller_c::Instance();
    // The touches are written straight into two slots of the controller, both unclaimed and both
    // new in the same frame.
    for (int slot : {0, 1})
    {
        controller.m_touchStarted[slot] = true;
        controller.m_touchClaimed[slot] = false;
        controller.m_screenPosition[slot] = b2Vec2(5.0f, 5.0f);
    }
    Frame();
    // Cleared after one frame, or the following frames would see the same touches as new taps.
    controller.m_touchStarted[0] = controller.m_touchStarted[1] = false;
    // Two seconds is twice the length of the fade, so a restart begun by the taps would have
    // reached the front end by now.
    Frames(120);
    EXPECT_EQ(RulesStateName(), "GameOver") << "only the game-over buttons leave it";
}

TEST_F(GameOverTest, TheDimmerReaches102AfterOneAndAHalfSecondsAndTheBusesAreDucked)
{
    ASSERT_NE(EnterGameOver(), nullptr);
    Stage::ColourLayer* dimmer = Dimmer();
    ASSERT_NE(dimmer, nullptr);
    Frames(30);
    EXPECT_EQ(over->m_dimTime, 0.0f) << "the first half second waits";
    // 92 frames in all: 30 for the half-second delay, 60 for the one-second darkening and 2 to
    // spare for rounding.
    Frames(62);
    EXPECT_TRUE(dimmer->isVisible());
    EXPECT_EQ(dimmer->getOpacity(), 102);
    Frames(60);
    EXPECT_EQ(dimmer->getOpacity(), 102) << "and stays";
    // Ducking at full strength: buses 2 and 3 by 18 dB, bus 10 by 96 dB, this frame.
    Frames(240);
    // The reset makes the readings come from the one tick that follows. That tick has no time in
    // it, so it applies the ducking without moving any clock.
    Engine::AD::MasterMixer_c::Instance().ResetFrameOffsets();
    over->Tick(*Game(), 0.0f);
    EXPECT_NEAR(Offset(2), -18.0f, 0.5f);
    EXPECT_NEAR(Offset(3), -18.0f, 0.5f);
    EXPECT_NEAR(Offset(10), -96.0f, 0.5f);
}

// Frames of no time hold every clock; frames of half a second (the longest the scene gives) run the
// dimmer's delay out in one frame and its darkening in two, and let a pressed button restart after two.
TEST_F(GameOverTest, FramesOfNoTimeHoldTheClocksAndHalfSecondFramesStepThem)
{
    ASSERT_NE(EnterGameOver(), nullptr);
    Stage::ColourLayer* dimmer = Dimmer();
    ASSERT_NE(dimmer, nullptr);
    // Pressed before any clock has moved, so the whole first second still has to be waited out.
    Gravlin::GameMenus::RestartGame(*Gravlin::GameMenus::GetBuilt().gameOverHome, 1);
    for (int i = 0; i < 30; ++i)
    {
        // The state is ticked directly instead of through a frame, so that the test chooses the
        // time step.
        over->Tick(*Game(), 0.0f);
    }
    // Taking zero away leaves a float unchanged, so the starting delays of 1 s and 0.5 s can be
    // compared exactly.
    EXPECT_EQ(over->m_restartDelay, 1.0f);
    EXPECT_EQ(over->m_dimDelay, 0.5f);
    EXPECT_FALSE(over->m_restartStarted);
    // The dimmer's delay goes from 0.5 to 0 and the restart's from 1 to 0.5. The darkening takes
    // nothing from the frame that ends its delay.
    over->Tick(*Game(), 0.5f);
    EXPECT_EQ(over->m_dimTime, 0.0f) << "the delay ran out in this frame";
    // Half of the one-second darkening gives 51, half of 102, and the restart's delay reaches 0 in
    // the same tick.
    over->Tick(*Game(), 0.5f);
    EXPECT_EQ(dimmer->getOpacity(), 51);
    EXPECT_TRUE(over->m_restartStarted) << "the button waited for the first second";
    over->Tick(*Game(), 0.5f);
    EXPECT_EQ(dimmer->getOpacity(), 102);
    // A further half second would give 153 if the darkening were not held at its end.
    over->Tick(*Game(), 0.5f);
    EXPECT_EQ(dimmer->getOpacity(), 102);
}

TEST_F(GameOverTest, TheTVPageShowsTheRunAndTheAllTimeBests)
{
    Gravlin::GravlinGame_c& game = *Game();
    game.m_bullion = 12;
    game.m_coins = 3456;
    game.m_plansSecured = 0;
    game.m_points = 1234;
    game.m_timeAlive = 65.0f;
    game.m_shownDistance = 300.0f; // 1000 ft
    ASSERT_NE(EnterGameOver(), nullptr);
    std::vector<Drawn> log;
    over->m_tvText.m_drawLog = &log;
    // The page gets 40 frames to come up. The log is then emptied, so that it holds the lines of a
    // single frame and they can be counted.
    Frames(40);
    log.clear();
    Frame();
    over->m_tvText.m_drawLog = nullptr;
    std::vector<std::string> texts;
    for (Drawn const& d : log)
    {
        texts.push_back(d.m_text);
    }
    auto has = [&texts](std::string const& text)
    { return std::find(texts.begin(), texts.end(), text) != texts.end(); };
    // Read after the entry, so the all-time bests already include this run.
    Gravlin::GravlinGameStatisticsData const& data = game.m_statistics->m_data;
    namespace Strings = Engine::General::StringUtils;
    std::string const score = Translate().LookUp("TV.Score") + " ";
    std::string const distance = Translate().LookUp("TV.Distance") + " ";
    EXPECT_TRUE(has("#00B4B4" + Translate().LookUp("Statistics.ThisSession")));
    EXPECT_TRUE(has("{BULLION}"));
    // The text is the colour code #00B4B4 followed directly by the number 12; in the same way
    // #00B4B40 below is that code and a 0.
    EXPECT_TRUE(has("#00B4B412"));
    EXPECT_TRUE(has("{SILVER.COIN}"));
    EXPECT_TRUE(has("#00B4B43,456"));
    EXPECT_TRUE(has("{PLAN}"));
    EXPECT_TRUE(has("#00B4B40"));
    EXPECT_TRUE(has("#96C800" + score + "1,234"));
    EXPECT_TRUE(has("#96C800" + Translate().LookUp("TV.Time") + " " + Strings::FormatAsTime(65.0f)));
    // The distance is cut to whole feet, so 300 m may show as 999 or 1,000 depending on float
    // rounding.
    EXPECT_TRUE(has("#96C800" + distance + "999ft") || has("#96C800" + distance + "1,000ft"));
    EXPECT_TRUE(has("#00B4B4+ + +"));
    EXPECT_TRUE(has("#00B4B4" + Translate().LookUp("Statistics.AllTime")));
    EXPECT_TRUE(has("#96C800" + score + Strings::FormatAsNumber(data.MostPoints)));
    EXPECT_TRUE(has("#96C800" + distance + Strings::FormatAsNumber(data.FurthestDistanceFallen) + "ft"));
    // Two headings, three icons with their three numbers, three lines for the run, the separator
    // and two all-time lines make 14. The count also catches a line drawn twice, which the text
    // checks above would miss.
    EXPECT_EQ(texts.size(), 14u);

    // The middle row: each icon right-aligned and its number left-aligned at one point, at -0.2 w, 0
    // and +0.2 w from the TV's centre line, all on one line under the heading.
    float const w = Stage::SceneRunner::Instance().GetWinSize().width;
    float const centre = over->m_tvText.m_position.x;
    // Returns the first line with exactly this text, or null. The pointer leads into the log,
    // which must not change while it is in use.
    auto find = [&log](std::string const& text) -> Drawn const*
    {
        auto const at =
            std::find_if(log.begin(), log.end(), [&text](Drawn const& d) { return d.m_text == text; });
        return at != log.end() ? &*at : nullptr;
    };
    struct Pair
    {
        char const* icon;
        char const* number;
        float dx;
    };
    Drawn const* heading = find("#00B4B4" + Translate().LookUp("Statistics.ThisSession"));
    ASSERT_NE(heading, nullptr);
    for (Pair const p : {Pair{"{BULLION}", "#00B4B412", -0.2f}, Pair{"{SILVER.COIN}", "#00B4B43,456", 0.0f},
                         Pair{"{PLAN}", "#00B4B40", 0.2f}})
    {
        SCOPED_TRACE(p.icon);
        Drawn const* icon = find(p.icon);
        Drawn const* number = find(p.number);
        ASSERT_NE(icon, nullptr);
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(icon->m_alignment, 5);
        EXPECT_EQ(number->m_alignment, 3);
        EXPECT_NEAR(icon->m_position.x, centre + p.dx * w, 0.01f);
        EXPECT_NEAR(number->m_position.x, centre + p.dx * w, 0.01f);
        EXPECT_FLOAT_EQ(number->m_position.y, icon->m_position.y);
        // Screen y grows upwards, so a smaller y lies below the heading.
        EXPECT_LT(icon->m_position.y, heading->m_position.y);
    }
}

TEST_F(GameOverTest, AGameOverAfterALanguageChangeWritesItsPageInTheNewLanguage)
{
    std::vector<Drawn> log;
    // Gathers the lines of all 40 frames, repeats included, so a text that shows for only one
    // frame is found too. The log is detached before returning, as it belongs to this test.
    auto page = [this, &log]
    {
        log.clear();
        over->m_tvText.m_drawLog = &log;
        Frames(40);
        over->m_tvText.m_drawLog = nullptr;
        std::vector<std::string> texts;
        for (Drawn const& d : log)
        {
            texts.push_back(d.m_text);
        }
        return texts;
    };
    ASSERT_NE(EnterGameOver(), nullptr);
    std::vector<std::string> const english = page();
    ASSERT_TRUE(Home());
    // Changed in the front end, between two entries, so the second entry has to look its texts up
    // again.
    Translate().SetLanguage("German");
    ASSERT_NE(EnterGameOver(), nullptr);
    std::vector<std::string> const german = page();
    // LookUp answers in the current language, so the language is switched to get each heading,
    // after both pages have been recorded.
    Translate().SetLanguage("English");
    std::string const heading = "#00B4B4" + Translate().LookUp("Statistics.ThisSession");
    EXPECT_NE(std::find(english.begin(), english.end(), heading), english.end());
    EXPECT_EQ(std::find(german.begin(), german.end(), heading), german.end()) << "no English left";
    Translate().SetLanguage("German");
    std::string const germanHeading = "#00B4B4" + Translate().LookUp("Statistics.ThisSession");
    Translate().SetLanguage("English");
    // Without this check an empty page would also pass as having no English left.
    EXPECT_NE(std::find(german.begin(), german.end(), germanHeading), german.end());
}
} // namespace
