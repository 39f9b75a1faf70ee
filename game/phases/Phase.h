#pragma once
// A phase: a timed stretch of a run during which spawn entries run one after another. A phase whose
// difficulty is not 6 asks the spawn picker for each entry; a difficulty-6 phase built from a TYPE
// list draws at random by TYPE; a difficulty-6 phase built from a fixed list runs the list in order.
// Meanwhile the phase scatters background objects from its current entry. Phases are made once at
// boot (each joins the registry of all phases and the phase manager's table of its difficulty) and
// reused at every load; a phase never owns its entries. GL thread only.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Autolist.h"
#include "game/phases/PhaseTypes.h"

namespace Engine::AD
{
class Source_c;
}

namespace Gravlin
{
class PhaseEntry_c;

class Phase_c : public Engine::Templates::Autolist<Phase_c>
{
public:
    static constexpr float PHASE_DURATION_STANDARD_TIME = 30.0f;
    // Shared by the fighter and bomber warnings; empty until one of them plays.
    static inline std::shared_ptr<Engine::AD::Source_c> m_sharedWarningSoundPtr;

    // A fixed-list phase: the creator inserts the entries, then calls Finalise.
    Phase_c(std::string name, DIFFICULTY::Enum difficulty, float duration, float startDelay);
    // A phase drawing its entries at random by TYPE from a copy of types; finalised at once.
    Phase_c(std::string name, DIFFICULTY::Enum difficulty, float duration, std::vector<TYPE::Enum>& types,
            float startDelay);
    // Leaves the phase manager's table (phases made at boot are never destroyed; a test's may be).
    ~Phase_c() override;
    Phase_c(Phase_c const&) = delete;
    Phase_c& operator=(Phase_c const&) = delete;

    virtual void Process(float dt);
    // The time is up and no entry runs.
    virtual bool IsFinished() const;
    virtual void OnFinished() {}

    // Appends (time, entry); a time past the duration becomes the duration.
    void InsertEntry(float time, PhaseEntry_c& entry);
    void Finalise();
    void NormaliseTimes();
    // Elapsed 0, the current entry and the next position from the list, the standard duration. The
    // start delay and the background timer are kept.
    void Reset();
    // True when it has set the current entry from a health or pal balloon.
    bool CheckForSpecialSpawnOverrides();
    void SpawnRandomBackground(float dt);
    // A scripted boss phase (difficulty 6).
    bool DoingBossFight() const { return m_difficulty == DIFFICULTY::kBoss; }

    std::string GetId() const { return m_name; }
    DIFFICULTY::Enum GetDifficulty() const { return m_difficulty; }
    float GetTotalDuration() const { return m_duration; }
    void SetNewDuration(float duration) { m_duration = duration; }
    float GetTimeLeft() const { return m_duration - m_elapsed; }
    bool IsFinalised() const { return m_finalised; }
    bool ContainsAWeatherChange() const;
    bool operator<(Phase_c const& other) const { return m_name < other.m_name; }
    void SortEntries();
    void CheckForSecondaryMineSpawns();
    PhaseEntry_c* GetCurrentEntry() const { return m_currentEntry; }

    std::string m_name;
    bool m_randomByType = false;
    DIFFICULTY::Enum m_difficulty;
    bool m_finalised = false;
    float m_elapsed = 0.0f;
    float m_duration;
    std::size_t m_nextEntry = 0;                            // index into m_entries
    PhaseEntry_c* m_currentEntry = nullptr;                 // borrowed
    std::vector<std::pair<float, PhaseEntry_c*>> m_entries; // borrowed entries
    float m_backgroundTimer = 0.0f;
    float m_startDelay;
    std::vector<TYPE::Enum> m_types;

private:
    // A difficulty-6 random-by-type draw; null (one log line) when no listed TYPE can yield.
    PhaseEntry_c* DrawRandomByType();
    void Register();
};
} // namespace Gravlin
