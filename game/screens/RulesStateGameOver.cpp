// The game over: the run settled and reported at the entry, its figures on the TV, the world going
// on behind the dimmer, and the fade back to the front end once a game-over button was pressed.
#include <algorithm>
#include <cstdint>

#include "engine/audio/MasterMixer.h"
#include "engine/audio/SoundBuffer.h"
#include "engine/core/DebugPrintf.h"
#include "engine/core/Singleton.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Translator.h"
#include "engine/main/Game.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/effects/EffectsFade.h"
#include "engine/services/GameCenter.h"
#include "game/audio/Speak.h"
#include "game/core/GameStatistics.h"
#include "game/core/GravlinGame.h"
#include "game/core/RodivUvede.h"
#include "game/core/Store.h"
#include "game/screens/RulesStates.h"
#include "game/screens/TVLines.h"
#include "platform/stage/Layer.h"
#include "platform/stage/SceneRunner.h"

namespace Gravlin
{
// Runs the end of a game, from settling the run to the return to the front end. OnEnter saves the
// run's figures, reports the scores, pays in the coins and composes the page text once. Tick then
// dims the picture, lowers the sound and keeps the world moving until m_isReadyToRestart is set
// and the first second is over; it starts the fade that ends in Restart, which resets the game and
// requests the front end. DrawTVText takes the stored lines by index, so it and ComposeTVPage must
// agree on their order.
bool GravlinRulesStateGameOver_c::m_isReadyToRestart = false;

namespace
{
using TVLines::Line;
using Type = TVText_c::TextType;

std::string Tr(std::string const& key)
{
    return Engine::Templates::Singleton_c<Engine::Localisation::Translator>::Instance().LookUp(key);
}

std::string Number(std::int64_t n)
{
    // Brings the 64-bit value into the range of unsigned before the cast: -5 gives 0 and
    // 5000000000 gives 4294967295.
    unsigned const value = n <= 0 ? 0u : (n >= 4294967295LL ? 4294967295u : static_cast<unsigned>(n));
    return Engine::General::StringUtils::FormatAsNumber(value);
}

// The distance in whole feet of a distance in game metres: truncated, never below 0.
std::uint32_t Feet(float metres)
{
    float const feet = metres * GravlinGame_c::kFeetPerMetre;
    // The negated comparison sends NaN to 0 as well. The upper test uses 2 to the power of 32,
    // which a float holds exactly; converting that value or a larger one to 32 bits would be
    // undefined.
    return !(feet > 0.0f) ? 0u : (feet >= 4294967296.0f ? 4294967295u : static_cast<std::uint32_t>(feet));
}

// The key's translation with the first occurrence of the placeholder replaced; a translation
// without it is used as it is.
std::string Fill(char const* key, char const* placeholder, std::string const& value)
{
    std::string text = Tr(key);
    std::string const mark(placeholder);
    std::size_t const at = text.find(mark);
    if (at != std::string::npos)
    {
        text.replace(at, mark.size(), value);
    }
    return text;
}

// Null when the layer is absent or its node is not a ColourLayer, so callers test the result.
Stage::ColourLayer* Dimmer()
{
    Engine::LayerDesc* const layer = Engine::LayerManager::Instance().GetLayer("BehindUIFade");
    return layer != nullptr ? dynamic_cast<Stage::ColourLayer*>(layer->m_node) : nullptr;
}

// Lowers the bus's offset of this frame by dB, the result kept within -96..0 dB.
void Duck(std::int32_t bus, float dB)
{
    if (Engine::AD::Bus_c* target = Engine::AD::MasterMixer_c::Instance().GetBus(bus))
    {
        float const now = target->GetFrameOffsetdB();
        // The bus takes its offset by addition, so the difference to the clamped value is added.
        // At -90 dB a duck of 18 would give -108, is held at -96 and so adds -6.
        target->AddFrameOffsetdB(std::clamp(now - dB, -96.0f, 0.0f) - now);
    }
}
} // namespace

// The first flag that is set decides the text, so a new furthest distance goes before a new high
// score, and the times follow from 10000 down to 1000. Without statistics or a record the text is
// empty.
std::string GravlinRulesStateGameOver_c::ShareText(GravlinGame_c const& game)
{
    GravlinGameStatistics_c const* const statistics = game.m_statistics;
    if (statistics == nullptr)
    {
        return std::string();
    }
    using S = GravlinGameStatistics_c;
    GravlinGameStatisticsData const& data = statistics->m_data;
    namespace Strings = Engine::General::StringUtils;
    if (statistics->GetResultFlag(S::NewFurthestDistance))
    {
        return Fill("Tweet.FurthestFallen", "{DISTANCE}",
                    Strings::FormatAsNumber(data.FurthestDistanceFallen) + "ft");
    }
    if (statistics->GetResultFlag(S::NewBestPoints))
    {
        return Fill("Tweet.HighScore", "{SCORE}", Strings::FormatAsNumber(data.MostPoints));
    }
    if (statistics->GetResultFlag(S::NewFastestTo10000))
    {
        return Fill("Tweet.FastestTo10000", "{TIME}", Strings::FormatAsTime(data.FastestTimeTo10000));
    }
    if (statistics->GetResultFlag(S::NewFastestTo5000))
    {
        return Fill("Tweet.FastestTo5000", "{TIME}", Strings::FormatAsTime(data.FastestTimeTo5000));
    }
    if (statistics->GetResultFlag(S::NewFastestTo1000))
    {
        return Fill("Tweet.FastestTo1000", "{TIME}", Strings::FormatAsTime(data.FastestTimeTo1000));
    }
    return std::string();
}

std::string GravlinRulesStateGameOver_c::TickerText(std::string const& share)
{
    // size counts bytes, so letters stored in several bytes use up the limit faster. A text of 139
    // bytes is offered and leaves the ticker empty; at 140 the tips run instead.
    bool const offered = !share.empty() && share.size() < 140;
    return offered ? std::string() : GravlinRulesStateFrontend_c::GetTipTickerTapeText();
}

void GravlinRulesStateGameOver_c::OnEnter(Engine::SpecificGame_i& owner)
{
    DebugPrintfVerbose("GAME: rules state %s\n", GetName().c_str());
    auto& game = static_cast<GravlinGame_c&>(owner);
    Engine::AD::SoundBuffer_c::StopAndFlushAll();
    m_restartStarted = false;
    // A button pressed early has to wait until this second is over; Tick counts it down.
    m_restartDelay = 1.0f;
    m_dimDuration = 1.0f;
    m_dimDelay = 0.5f;
    m_dimMaxAlpha = 0.4f;
    m_dimTime = 0.0f;

    Stage::Size const window = Stage::SceneRunner::Instance().GetWinSize();
    m_tvText.Initialise(b2Vec2(0.475f * window.width, 0.02f * window.width + 0.5f * window.height), 0.945f,
                        [this](float dt) { DrawTVText(dt); });
    m_tvText.StartFadeUp();

    GravlinGameStatistics_c* const statistics = game.m_statistics;
    if (statistics != nullptr)
    {
        // The values waiting for a leaderboard keep the larger of their value and this run's; a
        // report that fails leaves its value to go out again at the next game over.
        GravlinGameStatisticsData& data = statistics->m_data;
        // A negative total would turn into a huge number in the cast, and std::max would then keep
        // it as the waiting score.
        std::uint32_t const points = game.m_points > 0 ? static_cast<std::uint32_t>(game.m_points) : 0u;
        data.LastFailedRecordedDistance =
            std::max(data.LastFailedRecordedDistance, Feet(game.m_shownDistance));
        data.LastFailedRecordedScore = std::max(data.LastFailedRecordedScore, points);
        Engine::Network::GameCenter& services = Engine::Network::GameCenter::Instance();
        services.ReportScore(static_cast<std::int64_t>(data.LastFailedRecordedDistance), "DistanceFallen");
        services.ReportScore(static_cast<std::int64_t>(data.LastFailedRecordedScore), "Points");

        // The plans secured in the run raise the rank before the fold, so the new rank is saved with it.
        if (game.m_plansSecured > 0)
        {
            game.m_rankManager.Promote(game.m_plansSecured);
        }
        // Fold, save and pay in the run's coins: the game-data store commits them together at the
        // end of this frame.
        statistics->ApplyPerGameStatistics();
        statistics->Save();
        DebugPrintf("GAME: run folded, games played %u, coins collected %u\n", data.TotalGamesPlayed,
                    data.TotalCoinsCollected);
    }
    // Stands outside the statistics block, so the coins are paid in even when there is no
    // statistics object.
    Engine::Templates::Singleton_c<Engine::InAppPurchases::Store>::Instance().DepositMoney(game.m_coins);
    GravlinGame_c::SetPauseButtonVisible(false);
    GravlinGame_c::SetGameOverMenuVisible(true);

    // Emptied first, because a training run composes no share text and would otherwise keep the
    // one from an earlier game over.
    m_shareText.clear();
    if (game.IsTrainingEnabled())
    {
        GravlinGame_c::ShowSkipHintsMenu(true);
    }
    else
    {
        m_shareText = ShareText(game);
    }
    m_tvText.SetTickerText(TickerText(m_shareText));

    // The test stops the countdown at 0. The second Save is needed because the count changes after
    // the first.
    if (statistics != nullptr && statistics->m_data.NumGamesToNextRateRequest != 0)
    {
        statistics->m_data.NumGamesToNextRateRequest -= 1;
        statistics->Save();
    }
    // Drops a press left over from before, which would otherwise start the fade as soon as the
    // delay is over.
    m_isReadyToRestart = false;
    // Has to follow the fold, so that the bests are read as the fold left them.
    ComposeTVPage(); // the run's figures and the bests stand still while the game over lasts
    game.ShowSpeedo(false);
    RodivUvede_c::Instance().DisableAndReset();
    // Counted after the fold, so the fold sees the count without this game.
    game.m_gamesPlayedSinceStart += 1;
    game.SetAutoOpenFrontendMenuTarget(1, 3);
    // Tick uses the spring as the share of ducking, so the sound sinks gradually instead of
    // dropping at once.
    m_duckSpring.SetCurrent(0.0f);
    m_duckSpring.SetTarget(1.0f);
}

void GravlinRulesStateGameOver_c::Tick(Engine::SpecificGame_i& owner, float dt)
{
    auto& game = static_cast<GravlinGame_c&>(owner);
    m_duckSpring.Process(dt);
    AD::Speak_c::Instance().DisableSpeechThisFrame(true);

    // After the delay the opacity rises in a straight line: half way through the second it is 0.5
    // * 0.4 * 255 = 51, and at the end 102. From then on it is left alone until Restart hides the
    // layer.
    if (m_dimDelay > 0.0f)
    {
        m_dimDelay -= dt;
    }
    else if (m_dimTime < m_dimDuration)
    {
        m_dimTime = std::min(m_dimTime + dt, m_dimDuration);
        if (Stage::ColourLayer* dimmer = Dimmer())
        {
            dimmer->setColour(Stage::Color3B(0, 0, 0));
            dimmer->setOpacity(static_cast<std::uint8_t>(m_dimTime / m_dimDuration * m_dimMaxAlpha * 255.0f));
            dimmer->setVisible(true);
        }
    }

    // A spring can overshoot, so its value is clamped before it scales the amounts; at 0.5 they
    // are 9 and 48 dB. Duck changes the offset of the current frame, so it has to be called again
    // in each one.
    float const duck = std::clamp(m_duckSpring.GetCurrent(), 0.0f, 1.0f);
    Duck(2, 18.0f * duck);
    Duck(3, 18.0f * duck);
    Duck(10, 96.0f * duck);

    m_tvText.Tick(dt);
    game.m_gameplayManager.Tick(dt);
    // Held at exactly 0, which makes the equality test below work.
    m_restartDelay = std::max(m_restartDelay - dt, 0.0f);
    if (!m_restartStarted && m_restartDelay == 0.0f && m_isReadyToRestart)
    {
        // The flag stays set while the fade runs, so this latch keeps later frames from starting
        // another.
        m_restartStarted = true;
        Engine::Effects::EffectsFade::FadeDown(1.0f, 0.0f, Stage::Color3B(0, 0, 0), &Restart, this);
        m_tvText.StartFadeDown();
        OnExit(owner);
    }
}

// Called when the fade down is over. The empty request leaves this state before ResetGame, and the
// front end is requested after it, so the front end starts from a reset game. The game is fetched
// here because the argument is not used.
void GravlinRulesStateGameOver_c::Restart(void* unused)
{
    (void)unused;
    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    if (game == nullptr)
    {
        DebugPrintf("GAMEOVER: no game object at the end of the fade; no restart\n");
        return;
    }
    game->m_stopped = true;
    Engine::Effects::EffectsFade::FadeUp(2.0f, 0.0f, Stage::Color3B(0, 0, 0), nullptr, nullptr);
    RequestRulesState(""); // the game over's own exit, no state entered
    // The dimmer keeps its last opacity, so without this it would remain visible after the game
    // over.
    if (Stage::ColourLayer* dimmer = Dimmer())
    {
        dimmer->setVisible(false);
    }
    game->ResetGame();
    RequestRulesState("Frontend");
}

// Plays static over the page and fades up a TV that is off. There is no page to choose, since the
// game over has just one.
void GravlinRulesStateGameOver_c::ChangeTVState(float delay)
{
    if (!m_tvText.m_active)
    {
        m_tvText.StartFadeUp();
    }
    m_tvText.SetStatic(0.25f, 0.25f, delay);
}

void GravlinRulesStateGameOver_c::ComposeTVPage()
{
    // Emptied first, so without a game object the size check in DrawTVText fails and nothing is
    // drawn.
    m_pageLines.clear();
    GravlinGame_c const* const game = Engine::Game_c::GetGravlinGame();
    if (game == nullptr)
    {
        return;
    }
    namespace Strings = Engine::General::StringUtils;
    std::string const cyan = "#00B4B4";
    std::string const green = "#96C800";
    std::string const score = Tr("TV.Score") + " ";
    std::string const time = Tr("TV.Time") + " ";
    std::string const distance = Tr("TV.Distance") + " ";
    GravlinGameStatistics_c const* const statistics = game->m_statistics;
    GravlinGameStatisticsData const empty{};
    GravlinGameStatisticsData const& data = statistics != nullptr ? statistics->m_data : empty;
    // DrawTVText takes these eleven lines by position: 0 to 6 for the run and 7 to 10 for the
    // bests. Adding or moving one means changing the indices and the size check there.
    m_pageLines = {
        cyan + Tr("Statistics.ThisSession"),
        cyan + Number(game->m_bullion),
        cyan + Number(game->m_coins),
        cyan + std::to_string(game->m_plansSecured),
        green + score + Number(game->m_points),
        green + time + Strings::FormatAsTime(game->m_timeAlive),
        green + distance + Strings::FormatAsNumber(Feet(game->m_shownDistance)) + "ft",
        cyan + Tr("Statistics.AllTime"),
        green + score + Strings::FormatAsNumber(data.MostPoints),
        green + time + Strings::FormatAsTime(static_cast<float>(data.MostTime)),
        green + distance + Strings::FormatAsNumber(data.FurthestDistanceFallen) + "ft",
    };
}

void GravlinRulesStateGameOver_c::DrawTVText(float dt)
{
    (void)dt;
    if (m_pageLines.size() != 11)
    {
        return;
    }
    TVText_c& tv = m_tvText;
    std::vector<std::string> const& lines = m_pageLines;
    Line(tv, lines[0]).Type(Type::MEDIUM).Scale(0.75f).Flicker().Draw();
    tv.MoveToNextLine(Type::SMALL, 0.8f);
    // An icon and its number share one offset and differ in Align. The three pairs at -0.2, 0 and
    // 0.2 stay on one row, which ends with the move after them.
    Line(tv, "{BULLION}").Offset(-0.2f, 0.0f).Align(5).Stay().Flicker().Draw();
    Line(tv, lines[1]).Offset(-0.2f, 0.0f).Align(3).Stay().Flicker().Draw();
    Line(tv, "{SILVER.COIN}").Align(5).Stay().Flicker().Draw();
    Line(tv, lines[2]).Align(3).Stay().Flicker().Draw();
    Line(tv, "{PLAN}").Offset(0.2f, 0.0f).Align(5).Stay().Flicker().Draw();
    Line(tv, lines[3]).Offset(0.2f, 0.0f).Align(3).Stay().Flicker().Draw();
    tv.MoveToNextLine(Type::MEDIUM, 1.0f);
    Line(tv, lines[4]).Flicker().Draw();
    Line(tv, lines[5]).Flicker().Draw();
    Line(tv, lines[6]).Flicker().Draw();
    tv.MoveToNextLine(Type::SMALL, 1.0f);
    Line(tv, "#00B4B4+ + +").Type(Type::MEDIUM).Flicker().Draw();
    tv.MoveToNextLine(Type::SMALL, 0.8f);
    Line(tv, lines[7]).Type(Type::MEDIUM).Scale(0.75f).Flicker().Draw();
    tv.MoveToNextLine(Type::SMALL, 0.8f);
    Line(tv, lines[8]).Flicker().Draw();
    Line(tv, lines[9]).Flicker().Draw();
    Line(tv, lines[10]).Flicker().Draw();
    tv.MoveToNextLine(Type::MEDIUM, 1.0f);
}

// Has to run before OnEnter, because the fold there takes the run's counts into the totals and a
// death counted later would miss it. The speech comes first too, since Tick disables speech in
// each frame of the game over.
void GravlinRulesStateGameOver_c::PreStateSwitchTriggerDeathGameplayAndUpdateStats()
{
    AD::Speak_c::Instance().TriggerDeathSpeech();
    CountInCurrentRun(PerGameWord::Deaths);
}
} // namespace Gravlin
