// The weather change, the pause and the parachute lesson.
#include "game/phases/PhaseEntryWeather.h"

#include <algorithm>

#include "engine/main/Game.h"
#include "game/core/Clouds.h"
#include "game/core/EffectSprites.h"
#include "game/core/GravlinGame.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/screens/HintText.h"

namespace Gravlin
{
namespace
{
using Hint = GravlinRulesStateMainGame_c::HintText;

// Provides three entries for the phase system. The weather entry does its work inside the finish
// test, and the delay entry is a countdown refilled by its reset. The parachute lesson runs
// through Spawn, Process and IsFinished: the first captures the run's clock and distance, the
// second times the held canopy and repeats hints, and the third writes the captured values back.
// Those values live in the game object, where zero means nothing is captured yet.
constexpr float kWeatherBlend = 4.0f;
constexpr float kHoldNeeded = 3.0f;
constexpr float kHintGap = 7.0f;

Hint* NewHint(float x, float y, float scale)
{
    Hint* const hint = new Hint();
    hint->m_position = b2Vec2(x, y);
    hint->m_scale = scale;
    return hint;
}

// The second line of a two-line hint sits one twentieth of the width below the first.
void AddTwoLines(Hint& hint, float w, char const* first, char const* second)
{
    hint.AddText(b2Vec2(0.0f, 0.0f), first, 0, 0, 0, 0, 0);
    hint.AddText(b2Vec2(0.0f, -0.05f * w), second, 0, 0, 0, 0, 0);
}
} // namespace

// The weather is applied here because Spawn and Process are empty, so polling is what triggers it
// and a repeated poll sets it again. The answer is true even without a game or cloud manager, so
// the phase cannot hang on this entry.
bool PhaseEntryWeather_c::IsFinished()
{
    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    if (game != nullptr && game->m_cloudManager != nullptr)
    {
        game->m_cloudManager->SetWeather(static_cast<Clouds::WeatherTypes::Enum>(m_countIndex),
                                         kWeatherBlend);
    }
    return true;
}

PhaseEntryDelay_c::PhaseEntryDelay_c(std::string name, DIFFICULTY::Enum difficulty, TYPE::Enum type,
                                     float waitTime)
    : PhaseEntry_c(std::move(name), difficulty, type, 0, 1.0f), m_timeLeft(waitTime), m_waitTime(waitTime)
{
}

// Refills the countdown after the base reset; without it a reused entry would still stand at zero
// and finish at once.
void PhaseEntryDelay_c::Reset()
{
    PhaseEntry_c::Reset();
    m_timeLeft = m_waitTime;
}

void PhaseEntryDelay_c::Process(float dt)
{
    // Clamped, so a long frame ends on exactly zero: 0.02 s left with a 0.05 s step gives 0, not
    // -0.03.
    m_timeLeft = std::max(0.0f, m_timeLeft - dt);
}

// Captures the clock and distance only while the stored start is zero, so later calls leave the
// first capture alone. The frame flag is raised on each call, which is why Process has to come
// here every time and not just Spawn.
void PhaseEntryTrainingParachute_c::Freeze()
{
    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    if (game == nullptr)
    {
        return;
    }
    game->m_trainingThisFrame = true;
    if (game->m_trainingStartTimeAlive == 0.0f)
    {
        game->m_trainingStartTimeAlive = game->m_timeAlive;
    }
    if (game->m_trainingStartDistance == 0.0f)
    {
        game->m_trainingStartDistance = game->m_shownDistance;
    }
}

void PhaseEntryTrainingParachute_c::Spawn()
{
    m_holdTime = 0.0f;
    m_lessonTime = 0.0f;
    m_hintTimer = 1.0f;
    m_releasedEarly = false;
    m_brakeHintShown = false;
    Freeze();
    b2Vec2 const size = EffectSprites::WindowSize();
    float const w = size.x;
    Hint* const hint = NewHint(0.75f * w, 0.15f * w + 0.5f * size.y, 0.8f);
    hint->AddArrow(b2Vec2(0.2f * w, 0.08f * w), 0.0f, false, false);
    hint->AddArrow(b2Vec2(0.2f * w, -0.13f * w), 180.0f, true, true);
    AddTwoLines(*hint, w, "MainGame.Hint.WatchSpeed1", "MainGame.Hint.WatchSpeed2");
    ++m_hintsShown;
    GravlinRulesStateMainGame_c::AddHintText(hint);
}

void PhaseEntryTrainingParachute_c::ShowHoldHint()
{
    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    bool const south = game != nullptr && game->m_options.m_data.SouthPaw;
    bool const joystick = game != nullptr && game->m_options.m_data.UseVirtualJoystick;
    float const w = EffectSprites::WindowSize().x;
    char const* first = m_releasedEarly ? "MainGame.Hint.HoldFor3Seconds1" : nullptr;
    char const* second = m_releasedEarly ? "MainGame.Hint.HoldFor3Seconds2" : nullptr;
    if (joystick)
    {
        Hint* const hint = NewHint(0.5f * w, 0.1f * w, 0.8f);
        AddTwoLines(*hint, w, first != nullptr ? first : "MainGame.Hint.HoldToBrakeVJ1",
                    second != nullptr ? second : "MainGame.Hint.HoldToBrakeVJ2");
        if (south)
        {
            hint->AddArrow(b2Vec2(-0.42f * w, 0.0f), -90.0f, false, true);
        }
        else
        {
            hint->AddArrow(b2Vec2(0.42f * w, 0.0f), 90.0f, true, false);
        }
        ++m_hintsShown;
        GravlinRulesStateMainGame_c::AddHintText(hint);
    }
    else
    {
        // Southpaw play mirrors the layout about the middle: at width 1000 the hint moves from 400
        // to 600, the thumb from 850 to 150, and the arrow's sideways offset changes sign.
        Hint* const hint = NewHint(south ? 0.6f * w : 0.4f * w, 0.2f * w, 0.8f);
        AddTwoLines(*hint, w, first != nullptr ? first : "MainGame.Hint.HoldToBrake1",
                    second != nullptr ? second : "MainGame.Hint.HoldToBrake2");
        hint->AddArrow(b2Vec2(south ? -0.35f * w : 0.35f * w, -0.1f * w), 180.0f, !south, !south);
        Hint* const thumb = NewHint(south ? 0.15f * w : 0.85f * w, 0.15f * w, 2.0f);
        thumb->AddRawText(b2Vec2(0.0f, 0.0f), "{INSTRUCTIONS.THUMBPRINT}", south ? 30.0f : -30.0f, 0.0f, 0.0f,
                          3.0f, 0.05f * w);
        m_hintsShown += 2;
        GravlinRulesStateMainGame_c::AddHintText(hint);
        GravlinRulesStateMainGame_c::AddHintText(thumb);
    }
    m_hintTimer = kHintGap;
}

void PhaseEntryTrainingParachute_c::Process(float dt)
{
    Freeze();
    m_hintTimer = std::max(0.0f, m_hintTimer - dt);
    m_lessonTime += dt;
    // This reads the hold time left by the previous frame. While the canopy is held, an expired
    // countdown waits at zero, so a hint due by then appears on the frame after release.
    if (m_hintTimer == 0.0f && m_holdTime == 0.0f)
    {
        ShowHoldHint();
    }
    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    Entity::EntityGravlin_c* const hero = game != nullptr ? game->GetGravlin() : nullptr;
    // Once three seconds are reached the hold time is left as it is, so a later release neither
    // clears it nor counts as early.
    if (hero == nullptr || m_holdTime >= kHoldNeeded)
    {
        return;
    }
    if (!hero->IsParachuteOpen())
    {
        if (m_holdTime > 0.0f)
        {
            m_releasedEarly = true;
        }
        m_holdTime = 0.0f;
        return;
    }
    m_holdTime += dt;
    if (!m_brakeHintShown)
    {
        float const w = EffectSprites::WindowSize().x;
        Hint* const hint = NewHint(0.0f, -0.1f * w, 0.8f);
        hint->SetEntityToTrack(*hero);
        hint->AddArrow(b2Vec2(0.2f * w, 0.05f * w), 0.0f, true, true);
        hint->AddArrow(b2Vec2(-0.2f * w, 0.05f * w), 0.0f, false, false);
        AddTwoLines(*hint, w, "MainGame.Hint.HoldToBrakeBexo1", "MainGame.Hint.HoldToBrakeBexo2");
        ++m_hintsShown;
        GravlinRulesStateMainGame_c::AddHintText(hint);
        m_brakeHintShown = true;
    }
}

bool PhaseEntryTrainingParachute_c::IsFinished()
{
    // The countdown test leaves the last hold hint more than six of its seven seconds. If that
    // hint comes at 1 s and the canopy opens at 3 s, the lesson ends just after 7 s, unless an
    // early release has left the hold time at zero.
    if (!((m_holdTime > 0.1f || m_lessonTime > 20.0f) && m_hintTimer < 1.0f))
    {
        return false;
    }
    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    bool const joystick = game != nullptr && game->m_options.m_data.UseVirtualJoystick;
    float const w = EffectSprites::WindowSize().x;
    Hint* const hint = NewHint(0.5f * w, joystick ? 0.1f * w : 0.2f * w, 0.8f);
    AddTwoLines(*hint, w, "MainGame.Hint.SlowerIsEasier1", "MainGame.Hint.SlowerIsEasier2");
    ++m_hintsShown;
    GravlinRulesStateMainGame_c::AddHintText(hint);
    if (game != nullptr)
    {
        // Copy first, then clear: the zero lets Freeze capture afresh in another lesson. A second
        // passing call would write that zero into the clock, so polling has to stop once this
        // method has returned true.
        game->m_time = game->m_timeAlive = game->m_trainingStartTimeAlive;
        game->m_trainingStartTimeAlive = 0.0f;
        game->m_distance = game->m_shownDistance = game->m_trainingStartDistance;
        game->m_trainingStartDistance = 0.0f;
        if (game->m_statistics != nullptr)
        {
            game->m_statistics->m_data.ParachuteTrained = true;
            game->m_statistics->m_changed = true;
        }
        game->m_trainingCompleted = true;
    }
    return true;
}
} // namespace Gravlin
