#pragma once
// The game's four rules states, as far as the game core needs them to run a loop. Each does what the
// game core relies on at its entry and in its frame, plus one plain transition, until the screens
// are built: "Frontend" goes to "MainGame" on a tap or the "START_GAME" control event; "MainGame"
// goes to "GameOver" while there is no hero (nothing creates one yet); "GameOver" settles the run at
// its entry (the pending leaderboard scores and their reports, the fold and save of the statistics,
// the deposit of the run's coins, the rating countdown, the games count) and restarts on a tap
// ("Frontend" after ResetGame); "GameRestarting" restarts at once. A tap a state acts on is claimed,
// so no later state or reader takes it again in that frame. Each entry logs one line naming the
// state. The states are heap objects owned by the scene's rules state machine.
#include <vector>

#include "engine/main/RulesManager.h"

namespace Gravlin
{
class GravlinRulesStateFrontend_c : public Engine::RulesState_i
{
public:
    GravlinRulesStateFrontend_c() : RulesState_i("Frontend") {}
    void OnEnter(Engine::SpecificGame_i& owner) override;
    void Tick(Engine::SpecificGame_i& owner, float dt) override;
    void OnExit(Engine::SpecificGame_i& owner) override { (void)owner; }

    // ---- the background craft behind the title zeppelin ----
    // Five scattered zeppelins at the entry (initial), then one from the left edge every 10 to 14 s;
    // none on a device with less than 512 MB. The scenery zeppelins have no sound.
    void SpawnZeppelins(bool initial, float dt);
    // Five scattered biplanes at the entry, then one from the left edge every 5 to 8 s; the first of a
    // batch is a near one (in front of the play layer, bigger and faster) one time in five.
    void SpawnFokkers(bool initial, float dt);
    // The background craft rushing up past the jumping hero: every live front-end biplane and scenery
    // zeppelin follows the game's per-frame fall movement times 1 + 2 x clamp(f, 0, 1), f being the
    // jump's progress after the explosion (up to three times the fall movement).
    static void SetCraftFallShare(float f);

    float m_zeppelinRotation = 5.0f;   // degrees: the title zeppelin's heading, the craft's too
    float m_zeppelinSpawnTimer = 0.0f; // seconds
    float m_fokkerSpawnTimer = 0.0f;   // seconds
};

class GravlinRulesStateMainGame_c : public Engine::RulesState_i
{
public:
    // Statics the collect effects read.
    static float const coinCountXPercent;
    static float const coinCountYPercent;
    static float const coinScale;
    static int const coinCountUIAlpha;
    static float const secretPlansCountXPercent;
    static float const secretPlansCountYPercent;
    static float const secretPlansScale;
    static float const secretPlansAngle;
    static bool m_gunHintDisplayedThisGame;
    static bool& m_gunshipTrainingDisplayedThisGame; // the same flag under its second name
    static bool m_lostDogHintDisplayedThisGame;

    GravlinRulesStateMainGame_c() : RulesState_i("MainGame") {}
    void OnEnter(Engine::SpecificGame_i& owner) override;
    void Tick(Engine::SpecificGame_i& owner, float dt) override;
    void OnExit(Engine::SpecificGame_i& owner) override;

    // ---- hints (HintText.h, RulesStateMainGame_hints.cpp) ----
    class HintText;
    ~GravlinRulesStateMainGame_c() override;
    // The live main-game state takes the hint; with none live the hint is deleted.
    static void AddHintText(HintText* hint);
    // Ticks every hint in order and deletes those that have finished.
    void ProcessHintText(float dt);
    // The live main-game state (between its entry and its exit), or null.
    static GravlinRulesStateMainGame_c* m_thisPtr;
    std::vector<HintText*> m_hintTexts; // owned

    // The heads-up plans counter's pulse; counted (the heads-up display is not built).
    static void TriggerSecretPlansPulse() { ++s_plansPulses; }
    static unsigned GetSecretPlansPulseCount() { return s_plansPulses; }

    // The heads-up coin counter shown; counted (the heads-up display is not built).
    static void ShowCoinCountUI() { ++s_coinCountShows; }
    static unsigned GetCoinCountShowCount() { return s_coinCountShows; }

    // Turns of the coin counter icon still to spin; set by the collect effects.
    static int m_coinSpinCount;

private:
    static unsigned s_plansPulses;
    static unsigned s_coinCountShows;
};

class GravlinRulesStateGameOver_c : public Engine::RulesState_i
{
public:
    GravlinRulesStateGameOver_c() : RulesState_i("GameOver") {}
    void OnEnter(Engine::SpecificGame_i& owner) override;
    void Tick(Engine::SpecificGame_i& owner, float dt) override;
    void OnExit(Engine::SpecificGame_i& owner) override { (void)owner; }
    // Sets the stopped flag, resets the game and requests "Frontend".
    static void Restart();
    // The death hand-off, once when the hero starts dying: his death speech starts and the run
    // counts one more death.
    static void PreStateSwitchTriggerDeathGameplayAndUpdateStats();
};

class GravlinRulesStateGameRestarting_c : public Engine::RulesState_i
{
public:
    GravlinRulesStateGameRestarting_c() : RulesState_i("GameRestarting") {}
    void OnEnter(Engine::SpecificGame_i& owner) override;
    void Tick(Engine::SpecificGame_i& owner, float dt) override;
    void OnExit(Engine::SpecificGame_i& owner) override { (void)owner; }
    // Requests "Frontend", then resets the game.
    static void Restart();
};

// The first touch slot (0 to 9) that started this frame and is not claimed, claimed now; -1 when none.
int ClaimTap();
// Requests a rules state on the live scene's machine; nothing without a scene.
void RequestRulesState(char const* name);
} // namespace Gravlin
