#pragma once
// The phase system as far as the game core calls it. What exists now: the phase manager singleton
// with its run flags (training, gunner mode), the starting weather, no current phase, and
// the first-phase pointer the music ducking reads (nothing makes a phase yet, so it stays null unless
// a caller sets it), CreatePhases and EndGame, which build and stop nothing yet (the phase content is not
// built); and the billboard-balloon phase entry, which keeps its difficulty and text and counts its spawns
// (no balloon is released: the balloons are not built). GL thread only.
#include <box2d/box2d.h>

#include <string>

#include "engine/core/Autolist.h"
#include "engine/core/Singleton.h"

namespace Gravlin
{
class Phase_c
{
public:
    virtual ~Phase_c() = default;
    // A scripted boss phase (difficulty 6).
    bool DoingBossFight() const { return m_difficulty == 6; }

    int m_difficulty = 0;
    float m_delay = 0.0f; // seconds before the phase's next entry
};

// What every spawn entry shares: the fall speed at which the sky rises past the hero, by bands of the
// game object's fall-speed fraction, and the factor that shortens start delays at higher speeds.
class PhaseEntry_c
{
public:
    // The fall-speed fractions of the dive's speed milestones.
    static inline float m_mach1T = 0.34f;
    static inline float m_mach2T = 0.7f;
    static inline float m_machTVT = 1.0f;
    // Pixels per second of world movement.
    static constexpr float m_fallSpeedWithChute = 1000.0f;
    static constexpr float m_fallSpeedUpToMach1 = 1400.0f;
    static constexpr float m_fallSpeedMach1ToMach2 = 2200.0f;
    static constexpr float m_fallSpeedMach2TerminalVelocity = 2600.0f;
    static constexpr float m_fallSpeedTerminalVelocity = 3200.0f;

    // 1000 while a hero exists with his canopy open; otherwise by the fraction T (strict bands):
    // below 0.34 1400, below 0.7 2200, below 1.0 2600, else 3200. Without a game object, T is 0.
    static float GetCurrentFallSpeed();
    // 1.0 at or below 1000, 0.25 at or above 3200, linear between.
    static float GetCurrentFallSpeedTimeModifier();
};

class PhaseManager_c : public Engine::Templates::Singleton_c<PhaseManager_c>
{
public:
    static constexpr int WEATHER_STARTING_TYPE = 0;

    void CreatePhases() { ++m_createPhasesCalls; }
    void EndGame() { ++m_endGameCalls; }
    // The start of a run as far as the phases exist: the training-run flag from the game object,
    // gunner mode off, the speedometer shown (GameplayManager.cpp). No phase is loaded.
    void StartGame();
    // Absent before a run; nothing makes a phase yet (a caller may set m_currentPhase).
    Phase_c* GetCurrentPhase() const { return m_currentPhase; }
    // The current phase is a scripted boss fight.
    bool DoingBossFight() const { return m_currentPhase != nullptr && m_currentPhase->DoingBossFight(); }
    // A boss was beaten or escaped: while a boss fight is loaded the boss director is enabled again
    // and the fight is counted as ended (loading the next phase is not built yet); otherwise nothing.
    void EndBossFight();
    unsigned m_bossFightsEnded = 0;
    // An enemy craft went down at the world point: a plans drop may follow there.
    void RecordCraftDown(b2Vec2 const& position)
    {
        m_planDropPending = true;
        m_planDropPosition = position;
        m_snapPlansToDrop = true;
    }

    bool m_trainingEnabled = false;
    bool m_gunnerMode = false;         // the gunner flag: forces the fall-speed music duck to 0
    Phase_c* m_firstPhase = nullptr;   // borrowed; the run's first phase, null while none is made
    Phase_c* m_currentPhase = nullptr; // borrowed; the loaded phase, null before a run
    bool m_fastCraft = false;          // cleared at construction and never set
    unsigned m_createPhasesCalls = 0;
    unsigned m_endGameCalls = 0;

    // ---- the secret-plans countdowns (seconds) ----
    static constexpr float SECRET_PLAN_TIME_UNTIL_SPAWN_MIN = 40.0f;
    static constexpr float SECRET_PLAN_TIME_UNTIL_SPAWN_MAX = 50.0f;
    // Restarts the plans countdown at a random 40..50 s and forgets a pending drop at a downed craft.
    void ResetSecretPlansSpawn();
    float m_secretPlansTimer = 0.0f;
    bool m_snapPlansToDrop = false;
    bool m_planDropPending = false;        // a craft has just gone down
    b2Vec2 m_planDropPosition{0.0f, 0.0f}; // where it went down
    float m_gunshipCooldown = 0.0f; // the second plans timer: the spy pal copies the new countdown here
};

class PhaseEntryBillboardBarrageBalloon_c
    : public Engine::Templates::Autolist<PhaseEntryBillboardBarrageBalloon_c>
{
public:
    explicit PhaseEntryBillboardBarrageBalloon_c(int difficulty = 0) : m_difficulty(difficulty) {}
    ~PhaseEntryBillboardBarrageBalloon_c() override = default;

    // Would release a billboard balloon carrying m_text; counts the call.
    void Spawn() { ++m_spawns; }

    int m_difficulty = 0; // 6 marks scripted boss content
    std::string m_text;
    unsigned m_spawns = 0;
};
} // namespace Gravlin
