#pragma once
// The boss director: follows the villain's chase of the hero. The hero's good moves post escape
// events and his setbacks catch-up events, each adding its chunk (by the chunk column, 1 while the
// plain pal flies) once per lockout; nothing counts the lockouts down, so each event kind counts once
// for the life of the lockout vectors. It makes the villain speak on the front end every 12 to 20 s.
// The gauge and the per-frame chase model are empty operations here: the distance stays at 100.
// A singleton made on first use; GL thread only.
#include <string>
#include <vector>

#include "engine/core/Singleton.h"

namespace Gravlin
{
class RodivUvede_c : public Engine::Templates::Singleton_c<RodivUvede_c>
{
public:
    struct CATCH_EVENTS
    {
        enum Enum
        {
            BEXO_STUNNED = 0,
            DEPLOY_CHUTE = 1,
            LEAVE_FAST_FALL = 2,
            NUM_EVENTS = 3,
        };
    };
    struct ESCAPE_EVENTS
    {
        enum Enum
        {
            RELEASE_CHUTE = 0,
            ENTER_FAST_FALL = 1,
            HIT_TV = 2,
            DEFEAT_RURUR = 3,
            NUM_EVENTS = 4,
        };
    };
    struct PHASE
    {
        enum Enum
        {
            ESCAPED = 0,
            CHEWED = 1,
            SO_CLOSE = 2,
            GAINING_FAST = 3,
            GAINING = 4,
            MILES_AWAY = 5,
            NONE = 6,
        };
    };

    static float const STARTING_DELAY_UNTIL_RURUR_MOVES;
    static float const GAUGE_OPACITY;
    static float const RODIV_UVEDE_PHASE1_TIME_PERCENT;
    static float const RODIV_UVEDE_PHASE2_TIME_PERCENT;
    static float const RODIV_UVEDE_PHASE3_TIME_PERCENT;
    static float const RODIV_UVEDE_CHUNK_LOCKOUT_PERIOD[2];
    static float const ONE_HUNDRED_RANGE_PERCENT_PER_SECOND[2];
    static float const EIGHTY_NINTY_NINE_RANGE_PERCENT_PER_SECOND[2];
    static float const THIRTY_SEVENTY_NINE_RANGE_PERCENT_PER_SECOND[2];
    static float const ELEVEN_TWENTY_NINE_PERCENT_PER_SECOND[2];
    static float const ONE_TEN_RANGE_PERCENT_PER_SECOND[2];
    static float const ZERO_RANGE_PERCENT_PER_SECOND[2];
    static float const RODIV_UVEDE_CHUNK_BONUS_HIT_TV[2];
    static float const RODIV_UVEDE_CHUNK_BONUS_ENTER_FAST_FALL[2];
    static float const RODIV_UVEDE_CHUNK_BONUS_RELEASE_CHUTE[2];
    static float const RODIV_UVEDE_CHUNK_BONUS_DEFEAT_RURUR[2];
    static float const RODIV_UVEDE_CHUNK_PENALTY_LEAVE_FAST_FALL[2];
    static float const RODIV_UVEDE_CHUNK_PENALTY_BEXO_STUNNED[2];
    static float const RODIV_UVEDE_CHUNK_PENALTY_DEPLOY_CHUTE[2];
    static bool GAUGE_DISABLE_NOISE;

    // The front-end speech timer starts at a random 1 to 3 s.
    RodivUvede_c();

    void Reset();
    void NewGame() { Reset(); }
    void Enable();
    void DisableAndReset();
    // An event number outside its enumeration is ignored with a log line.
    void PostCatchUpEvent(CATCH_EVENTS::Enum event);
    void PostEscapeEvent(ESCAPE_EVENTS::Enum event);
    void DoRandomFrontendSpeech(float dt);
    void ChangeAttackPhase(PHASE::Enum phase);
    // Keeps the line for 2 s while a diagnostic display mode is on; nothing draws it.
    void PrintStatus(std::string const& text);
    void Print(std::string const& text) const;
    void ProcessLockoutTimers(float dt);
    void Process(float dt, float fallSpeedT) { (void)dt, (void)fallSpeedT; }
    void GameOver() {}
    void CreateRururGauge() {}
    void DeleteRururGauge() {}
    void ShowRururGaugePRIVATE(bool show) { (void)show; }
    void UpdateRururGauge(float dt) { (void)dt; }
    void DrawRururGauge(float dt) { (void)dt; }

    float m_disabled = 0.0f;
    float m_rururDistance = 100.0f;
    float m_escapeChunks = 0.0f;
    float m_catchUpChunks = 0.0f;
    float m_statusTime = 0.0f;
    std::string m_statusText;
    float m_frontendSpeechTimer = 0.0f;
    PHASE::Enum m_attackPhase = PHASE::NONE;
    std::vector<float> m_catchUpLockouts;
    std::vector<float> m_escapeLockouts;
    bool m_plansTaken = false;
    float m_rururMoveDelay = 0.0f;
    int m_chunkIndex = 0;

private:
    int Column() const { return m_chunkIndex == 1 ? 1 : 0; }
};
} // namespace Gravlin
