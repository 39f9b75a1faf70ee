#pragma once
// The one object that holds a run's phase system together: every phase filed by difficulty, every
// entry filed by (TYPE, DIFFICULTY) in shuffled bags, the loaded phase and the run's state (pause,
// the wait between phases, the coin stream, the health, pal and plans countdowns, gunner mode, the
// pirate warning, corner hugging, pending boss fights), and services for the entries (a spring that
// smooths the relative speed of new balloons and mines, the pal bag, the alert-sound group, the
// phase skill factor). A singleton made on first use (usually by the first entry or phase that files
// itself at boot); tables and bags live until unload, the run's state is reset by StartGame.
// Every random draw goes through lrand48, so a seeded run draws the same. GL thread only.
#include <box2d/box2d.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/SoundBuffer.h"
#include "engine/core/Autolist.h"
#include "engine/core/DebugPrintf.h"
#include "engine/core/Singleton.h"
#include "engine/core/Spring.h"
#include "game/entities/pals/EntityDoggy.h"
#include "game/phases/Phase.h"
#include "game/phases/PhaseEntry.h"
#include "game/phases/PhaseTypes.h"

namespace Gravlin
{
class PhaseCache_c;

// The phase skill factor: 3 + 2 T at skill level 0 (T the fall-speed fraction), towards 1 at 100.
class PhaseSkill_c : public Engine::Templates::Singleton_c<PhaseSkill_c>
{
public:
    PhaseSkill_c() { SetSkillLevel(0.0f); }
    void SetSkillLevel(float level);
    void Process(float dt);

    float m_skillLevel = 0.0f;
    float m_factor = 1.0f;
};

class PhaseManager_c : public Engine::Templates::Singleton_c<PhaseManager_c>
{
public:
    using PalType = Entity::EntityDoggy_c::Type::Enum;

    static constexpr float m_specialSpawnTimeMin = 30.0f;
    static constexpr float m_specialSpawnTimeMax = 40.0f;
    static constexpr float m_timeBetweenHealthAndPetMin = 10.0f;
    static constexpr float SECRET_PLAN_TIME_UNTIL_SPAWN_MIN = 40.0f;
    static constexpr float SECRET_PLAN_TIME_UNTIL_SPAWN_MAX = 50.0f;
    static constexpr float SECRET_PLAN_TIME_BETWEEN_SPAWNS_MIN = 35.0f;
    static constexpr float SECRET_PLAN_CHANCE_FOKKER_SPAWNS_ONE = 0.2f;
    static constexpr float INTER_PHASE_DELAY = 0.01f;
    static constexpr int WEATHER_STARTING_TYPE = 0;
    static constexpr float kCornerTime = 10.0f;
    // The warnings of several entries share it: at most two, the oldest stops to make room.
    static Engine::AD::SoundBuffer_c m_alertSounds;
    // The alert of a new formation or barrage through that group: it makes room by the group's rule,
    // or stays silent when the group is full and steals nothing.
    static void SoundAlert();

    PhaseManager_c();
    ~PhaseManager_c();
    PhaseManager_c(PhaseManager_c const&) = delete;
    PhaseManager_c& operator=(PhaseManager_c const&) = delete;

    // ---- boot and tables ----
    // The formation tables, the catalogue, then every difficulty's phase cursor at its start. Once.
    void CreatePhases();
    void AddPhase(Phase_c& phase);
    void AddPhaseEntry(PhaseEntry_c& entry);
    // A destroyed phase or entry leaves its table or bag, so no draw reaches it.
    void RemovePhase(Phase_c& phase);
    void RemovePhaseEntry(PhaseEntry_c& entry);
    // The first phase of that name becomes current and is reset; an unknown name leaves no phase
    // loaded (one log line).
    void LoadPhase(std::string const& name);
    void UnloadPhase() { m_currentPhase = nullptr; }
    void RandomisePhaseTable(int difficulty);
    void RandomisePhaseTables();

    // ---- random choice ----
    // The next entry of the bag [type][difficulty] (never the same twice in a row across a
    // reshuffle); null for an empty bag or a value out of range.
    PhaseEntry_c* GetRandomEntry(int type, int difficulty);
    // A uniform random entry (not of difficulty 6) of the class the TYPE maps to; null (one log line)
    // when that class has none.
    PhaseEntry_c* GetRandomSpawnByType(int type);
    // The next pal kind of the pal bag not in present; 9 when there is none.
    PalType GetRandomPet(std::vector<PalType> const& present);
    void CheckForNewPets();

    // A uniform random entry of the kind T, not of difficulty 6; null (one log line naming what)
    // when the kind has none. Counts first, so it never draws without bound.
    template <typename T>
    static PhaseEntry_c* RandomEntryOfClass(char const* what);
    // Runs a random entry of the kind T at once (Reset, Spawn), outside any phase; the entry, or
    // null when the kind has none.
    template <typename T>
    static PhaseEntry_c* SpawnRandomPhaseEntryFrom(char const* what = "an entry kind");
    // The first entry of the kind T (in registry order) with the name; null when there is none.
    template <typename T>
    static PhaseEntry_c* GetPhaseEntry(std::string const& name);
    // The first entry of the kind T (in its registry's order) whose count index is index; null when
    // none has it.
    template <typename T>
    static PhaseEntry_c* GetPhaseEntry(unsigned index);

    // ---- special-spawn timers ----
    void ResetHealthBalloonSpawn();
    void ResetDoggySpawn(bool halve);
    // Restarts the plans countdown at a random 40..50 s and forgets a pending drop at a downed craft.
    void ResetSecretPlansSpawn();
    // A live hero, the picker's opening sequence over, no boss phase loaded and gunner mode off.
    bool ShouldSpecialsSpawn() const;

    // ---- queries ----
    Phase_c* GetCurrentPhase() const { return m_currentPhase; }
    // The current phase is a scripted boss fight.
    bool DoingBossFight() const { return m_currentPhase != nullptr && m_currentPhase->DoingBossFight(); }
    bool IsPhaseFinished() const;
    float GetTimeUntilPhaseComplete() const;
    float GetPhaseTotalDuration() const;
    // An enemy craft went down at the world point: a plans drop may follow there.
    void RecordCraftDown(b2Vec2 const& position)
    {
        m_planDropPending = true;
        m_planDropPosition = position;
        m_snapPlansToDrop = true;
    }

    // ---- the debug status line (shown only while the pad's debug-status switch is on) ----
    void PrintStatus(std::string const& text);
    void Print(std::string const& text) const;
    void StopPrinting();

    // ---- the run ----
    void StartGame();
    void Process(float dt);
    void Pause(bool paused) { m_paused = paused; }
    void EndGame();
    void GetNextPhaseBasedOnCurrentDifficulty();
    void ProcessGunshipAndGunnerLogic();
    void ProcessPirateLogic(float dt);
    void ProcessCornerHugging(float dt);
    void ProcessTrainingSwitchOff(float dt);
    // True when it has loaded a boss phase in place of the current one.
    bool CheckForPendingBossFight();
    void TriggerRodivUvedePhase();
    void TriggerGunshipPhase() {}
    // A boss is beaten or escaped: the pursuit resumes and the next phase loads. Only during a boss
    // phase.
    void EndBossFight();
    void SignalFailedToDefeatGunship();

    // ---- members ----
    bool m_paused = false;
    Phase_c* m_currentPhase = nullptr; // borrowed; the loaded phase, null before a run
    std::size_t m_phaseCursor[DIFFICULTY::kCount] = {};
    std::vector<Phase_c*> m_phaseTables[DIFFICULTY::kCount]; // borrowed phases
    float m_statusTimer = 0.0f;
    std::string m_statusText;
    std::shared_ptr<PhaseCache_c> m_phaseCache;
    float m_interPhaseDelay = 0.0f;
    float m_coinTimer = 0.5f;
    std::vector<PhaseEntry_c*> m_entryBags[TYPE::kCount][DIFFICULTY::kCount]; // borrowed entries
    std::size_t m_entryBagCursor[TYPE::kCount][DIFFICULTY::kCount] = {};
    bool m_gunnerMode = false; // the hero holds the guns this frame
    bool m_gunnerModeLastFrame = false;
    bool m_boostedThreshold = false; // cleared at construction and never set
    bool m_gunshipRunLoaded = false;
    int m_rururEncounters = 0;
    int m_gunshipEncounters = 0;
    float m_healthBalloonTimer = 0.0f;
    float m_palBalloonTimer = 0.0f;
    float m_palBalloonX = -1.0f;
    int m_palOverride = -1;
    float m_secretPlansTimer = 0.0f;
    float m_timeSinceSecretPlans = 0.0f;
    bool m_planDropPending = false;        // a craft has just gone down
    b2Vec2 m_planDropPosition{0.0f, 0.0f}; // where it went down
    bool m_snapPlansToDrop = false;
    bool m_pirateMode = false;
    std::vector<PalType> m_palBag;
    std::size_t m_palBagCursor = 0;
    float m_gunshipCooldown = 0.0f; // the spy pal copies the new plans countdown here
    Engine::Maths::Spring_c m_relativeSpeedSpring{1.0f, 1.0f, 0.5f};
    bool m_secretPlansSpawned = false;
    float m_pirateSpeechTimer = 0.0f;
    bool m_rururFightPending = false;
    bool m_gunshipFightPending = false;
    bool m_trainingRun = false; // this run started with training enabled
    float m_cornerTimer = kCornerTime;

private:
    // Reset then Spawn of a random plans entry; the plans it spawned, if any.
    void SpawnSecretPlans(bool snapToDrop);
};

// Reports a draw that found nothing once, until a draw of the same site finds something again.
class MissingEntryReport_c
{
public:
    void Missing(char const* what)
    {
        if (!m_reported)
        {
            DebugPrintf("PHASES: no entry to draw for %s; nothing spawns\n", what);
            m_reported = true;
        }
    }
    void Found() { m_reported = false; }

private:
    bool m_reported = false;
};

template <typename T>
PhaseEntry_c* PhaseManager_c::RandomEntryOfClass(char const* what)
{
    using Registry = Engine::Templates::Autolist<T>;
    static MissingEntryReport_c s_report;
    std::size_t eligible = 0;
    Registry::ForEach(
        [&eligible](T& entry)
        {
            if (static_cast<PhaseEntry_c&>(entry).m_difficulty != DIFFICULTY::kBoss)
            {
                ++eligible;
            }
        });
    if (eligible == 0)
    {
        s_report.Missing(what);
        return nullptr;
    }
    s_report.Found();
    std::size_t const count = Registry::Size();
    for (;;)
    {
        std::size_t pick = static_cast<std::size_t>(lrand48()) % count;
        T* chosen = Registry::FindFirst([&pick](T&) { return pick-- == 0; });
        if (chosen != nullptr && static_cast<PhaseEntry_c*>(chosen)->m_difficulty != DIFFICULTY::kBoss)
        {
            return chosen;
        }
    }
}

template <typename T>
PhaseEntry_c* PhaseManager_c::SpawnRandomPhaseEntryFrom(char const* what)
{
    PhaseEntry_c* const entry = RandomEntryOfClass<T>(what);
    if (entry != nullptr)
    {
        entry->Reset();
        entry->Spawn();
    }
    return entry;
}

template <typename T>
PhaseEntry_c* PhaseManager_c::GetPhaseEntry(std::string const& name)
{
    T* const found = Engine::Templates::Autolist<T>::FindFirst(
        [&name](T& entry) { return static_cast<PhaseEntry_c&>(entry).GetName() == name; });
    return found != nullptr ? static_cast<PhaseEntry_c*>(found) : nullptr;
}

template <typename T>
PhaseEntry_c* PhaseManager_c::GetPhaseEntry(unsigned index)
{
    T* const found = Engine::Templates::Autolist<T>::FindFirst(
        [index](T& entry) { return static_cast<PhaseEntry_c&>(entry).m_countIndex == index; });
    return found;
}
} // namespace Gravlin
