// The boss director's events, lockouts, phases and front-end speech.
#include "game/core/RodivUvede.h"

#include <algorithm>

#include "engine/core/DebugPrintf.h"
#include "engine/core/Maths.h"
#include "engine/main/Game.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "game/audio/SoundList.h"
#include "game/audio/Speak.h"
#include "platform/stage/SceneRunner.h"

namespace Gravlin
{
// Scores the chase from posted events: an accepted event adds its chunk to the escape or the
// catch-up total and then shuts out its own kind until its lockout is back at 0. ChangeAttackPhase
// announces phase changes, and DoRandomFrontendSpeech runs on a timer of its own. Reset puts back
// the totals, phase and distance but leaves the lockouts, the speech timer and the chunk column as
// they are.
float const RodivUvede_c::STARTING_DELAY_UNTIL_RURUR_MOVES = 30.0f;
float const RodivUvede_c::GAUGE_OPACITY = 0.5f;
float const RodivUvede_c::RODIV_UVEDE_PHASE1_TIME_PERCENT = 75.0f;
float const RodivUvede_c::RODIV_UVEDE_PHASE2_TIME_PERCENT = 50.0f;
float const RodivUvede_c::RODIV_UVEDE_PHASE3_TIME_PERCENT = 25.0f;
// Read through Column(), like the bonus and penalty tables below: the second value when
// m_chunkIndex is 1, the first for anything else.
float const RodivUvede_c::RODIV_UVEDE_CHUNK_LOCKOUT_PERIOD[2] = {5.0f, 5.0f};
float const RodivUvede_c::ONE_HUNDRED_RANGE_PERCENT_PER_SECOND[2] = {8.0f, 8.0f};
float const RodivUvede_c::EIGHTY_NINTY_NINE_RANGE_PERCENT_PER_SECOND[2] = {4.0f, 4.0f};
float const RodivUvede_c::THIRTY_SEVENTY_NINE_RANGE_PERCENT_PER_SECOND[2] = {-1.0f, 0.0f};
float const RodivUvede_c::ELEVEN_TWENTY_NINE_PERCENT_PER_SECOND[2] = {-2.0f, -2.0f};
float const RodivUvede_c::ONE_TEN_RANGE_PERCENT_PER_SECOND[2] = {-4.0f, -4.0f};
float const RodivUvede_c::ZERO_RANGE_PERCENT_PER_SECOND[2] = {-8.0f, -6.0f};
float const RodivUvede_c::RODIV_UVEDE_CHUNK_BONUS_HIT_TV[2] = {10.0f, 20.0f};
float const RodivUvede_c::RODIV_UVEDE_CHUNK_BONUS_ENTER_FAST_FALL[2] = {10.0f, 10.0f};
float const RodivUvede_c::RODIV_UVEDE_CHUNK_BONUS_RELEASE_CHUTE[2] = {15.0f, 15.0f};
// Worth nothing in either column, yet the event still sets its lockout.
float const RodivUvede_c::RODIV_UVEDE_CHUNK_BONUS_DEFEAT_RURUR[2] = {0.0f, 0.0f};
float const RodivUvede_c::RODIV_UVEDE_CHUNK_PENALTY_LEAVE_FAST_FALL[2] = {10.0f, 10.0f};
float const RodivUvede_c::RODIV_UVEDE_CHUNK_PENALTY_BEXO_STUNNED[2] = {15.0f, 10.0f};
float const RodivUvede_c::RODIV_UVEDE_CHUNK_PENALTY_DEPLOY_CHUTE[2] = {10.0f, 10.0f};
bool RodivUvede_c::GAUGE_DISABLE_NOISE = false;

namespace
{
// Indexed by PHASE value, so the order must follow that enumeration; NONE, 6, lies past the end
// and has no line.
char const* const kPhaseStatus[6] = {
    "Bexo Escaped Rodiv Uvede!",
    "Rodiv Uvede Chewed you a new Arse",
    "Rodiv Uvede So Close he can smell you",
    "Rodiv Uvede is gaining fast",
    "Rodiv Uvede is gaining",
    "Rodiv Uvede is miles away",
};
} // namespace

// The lockouts start at 0, meaning open, with one slot per event kind. Round brackets are needed
// for them, as braces would make a vector of two values.
RodivUvede_c::RodivUvede_c()
    : m_frontendSpeechTimer(Engine::Maths::RandomFloatRange(1.0f, 3.0f)),
      m_catchUpLockouts(CATCH_EVENTS::NUM_EVENTS, 0.0f), m_escapeLockouts(ESCAPE_EVENTS::NUM_EVENTS, 0.0f)
{
}

void RodivUvede_c::Reset()
{
    // Set directly, not through ChangeAttackPhase, so no phase line is announced and the next real
    // phase counts as a change.
    m_attackPhase = PHASE::NONE;
    m_disabled = 0.0f;
    m_escapeChunks = 0.0f;
    m_catchUpChunks = 0.0f;
    m_rururDistance = 100.0f;
    m_plansTaken = false;
    m_rururMoveDelay = STARTING_DELAY_UNTIL_RURUR_MOVES;
    PrintStatus("You got away but...Rurur Lives!");
}

void RodivUvede_c::Enable()
{
    m_disabled = 0.0f;
    ShowRururGaugePRIVATE(true);
}

void RodivUvede_c::DisableAndReset()
{
    Reset();
    // Must follow Reset, which sets m_disabled to 0.
    m_disabled = 1.0f;
    ShowRururGaugePRIVATE(false);
}

// Adds a penalty unless this kind is locked out; a refused event changes nothing. A stun adds 15
// in the first column or 10 in the second, then sets its lockout to 5.
void RodivUvede_c::PostCatchUpEvent(CATCH_EVENTS::Enum event)
{
    int const index = static_cast<int>(event);
    if (index < 0 || index >= CATCH_EVENTS::NUM_EVENTS)
    {
        DebugPrintf("RODIV UVEDE: catch-up event %d is not an event; ignored\n", index);
        return;
    }
    if (m_catchUpLockouts[static_cast<std::size_t>(index)] != 0.0f)
    {
        return;
    }
    // In the order of CATCH_EVENTS, because the event number is the index.
    static float const* const kPenalties[CATCH_EVENTS::NUM_EVENTS] = {
        RODIV_UVEDE_CHUNK_PENALTY_BEXO_STUNNED, RODIV_UVEDE_CHUNK_PENALTY_DEPLOY_CHUTE,
        RODIV_UVEDE_CHUNK_PENALTY_LEAVE_FAST_FALL};
    m_catchUpChunks += kPenalties[index][Column()];
    m_catchUpLockouts[static_cast<std::size_t>(index)] = RODIV_UVEDE_CHUNK_LOCKOUT_PERIOD[Column()];
}

// Works as PostCatchUpEvent does but with its own total and lockouts, one per kind: releasing the
// chute does not shut out entering fast fall.
void RodivUvede_c::PostEscapeEvent(ESCAPE_EVENTS::Enum event)
{
    int const index = static_cast<int>(event);
    if (index < 0 || index >= ESCAPE_EVENTS::NUM_EVENTS)
    {
        DebugPrintf("RODIV UVEDE: escape event %d is not an event; ignored\n", index);
        return;
    }
    if (m_escapeLockouts[static_cast<std::size_t>(index)] != 0.0f)
    {
        return;
    }
    static float const* const kBonuses[ESCAPE_EVENTS::NUM_EVENTS] = {
        RODIV_UVEDE_CHUNK_BONUS_RELEASE_CHUTE, RODIV_UVEDE_CHUNK_BONUS_ENTER_FAST_FALL,
        RODIV_UVEDE_CHUNK_BONUS_HIT_TV, RODIV_UVEDE_CHUNK_BONUS_DEFEAT_RURUR};
    m_escapeChunks += kBonuses[index][Column()];
    m_escapeLockouts[static_cast<std::size_t>(index)] = RODIV_UVEDE_CHUNK_LOCKOUT_PERIOD[Column()];
    // Reached only for accepted events, so a TV hit during its lockout draws no speech either.
    if (event == ESCAPE_EVENTS::HIT_TV)
    {
        AD::Speak_c::Instance().PushConversation(AD::Speak_c::WHO::RUZOV,
                                                 AD::SoundList_c::SPEECH_RUZOV_COME_BACK_HERE, 2.0f);
    }
}

void RodivUvede_c::DoRandomFrontendSpeech(float dt)
{
    // Held at exactly 0 so the test below can use equality. With 0.3 left and dt of 0.5 the
    // villain speaks now, and the 0.2 overshoot is dropped.
    m_frontendSpeechTimer = std::max(m_frontendSpeechTimer - dt, 0.0f);
    if (m_frontendSpeechTimer == 0.0f)
    {
        AD::Speak_c::Instance().PushConversation(AD::Speak_c::WHO::RUZOV,
                                                 AD::SoundList_c::SPEECH_RUZOV_FRONTEND);
        m_frontendSpeechTimer = Engine::Maths::RandomFloatRange(12.0f, 20.0f);
    }
}

// Repeating the current phase does nothing, so a caller may pass it every frame and still get one
// announcement per change.
void RodivUvede_c::ChangeAttackPhase(PHASE::Enum phase)
{
    if (phase == m_attackPhase)
    {
        return;
    }
    int const index = static_cast<int>(phase);
    if (index >= 0 && index <= PHASE::MILES_AWAY)
    {
        PrintStatus(kPhaseStatus[index]);
        if (phase == PHASE::GAINING)
        {
            AD::Speak_c::Instance().PushConversation(AD::Speak_c::WHO::RUZOV,
                                                     AD::SoundList_c::SPEECH_RUZOV_KEEP_AN_EYE_OUT);
        }
    }
    m_attackPhase = phase;
}

void RodivUvede_c::PrintStatus(std::string const& text)
{
    // The controller has no debug-display switch yet; any diagnostic display mode stands for it.
    if (Engine::Debug::DEBUG_DISPLAY_MODE != 0)
    {
        m_statusText = text;
        m_statusTime = 2.0f;
    }
}

void RodivUvede_c::Print(std::string const& text) const
{
    Stage::Size const window = Stage::SceneRunner::Instance().GetWinSize();
    Engine::Debug::DebugDraw_c::TextStyle style;
    style.m_size = 20.0f;
    style.m_colour = Stage::Color4F{0.8f, 0.8f, 0.8f, 0.8f};
    style.m_alignment = 4;
    // Passed through %s so that a percent sign in the text is not read as a format.
    Engine::Debug::DebugDraw_c::DrawText(b2Vec2(window.width * 0.5f, window.height - 100.0f), style, "%s",
                                         text.c_str());
}

void RodivUvede_c::ProcessLockoutTimers(float dt)
{
    for (std::vector<float>* lockouts : {&m_catchUpLockouts, &m_escapeLockouts})
    {
        for (float& lockout : *lockouts)
        {
            if (lockout != 0.0f)
            {
                // Stops at exactly 0, which the post methods test for: 0.01 left and dt of 0.02
                // gives 0, not a negative value that would still count as locked.
                lockout = std::max(lockout - dt, 0.0f);
            }
        }
    }
}
} // namespace Gravlin
