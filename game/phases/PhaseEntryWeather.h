#pragma once
// Three entry kinds that spawn nothing dangerous: a weather change, a pause of a fixed time, and the
// training run's parachute lesson (hints that teach the speed gauge and braking with the canopy; the
// run's clock and distance stand still while it lasts). GL thread only.
#include "engine/core/Autolist.h"
#include "game/phases/PhaseEntry.h"

namespace Gravlin
{
// Changes the weather to its count index (4 s blend) when first asked whether it is finished.
class PhaseEntryWeather_c : public Engine::Templates::Autolist<PhaseEntryWeather_c>, public PhaseEntry_c
{
public:
    using PhaseEntry_c::PhaseEntry_c;
    void Spawn() override {}
    void SpawnBackground() override {}
    void Process(float dt) override { (void)dt; }
    bool IsFinished() override;
};

// Waits m_waitTime seconds from each Reset.
class PhaseEntryDelay_c : public Engine::Templates::Autolist<PhaseEntryDelay_c>, public PhaseEntry_c
{
public:
    PhaseEntryDelay_c(std::string name, DIFFICULTY::Enum difficulty, TYPE::Enum type, float waitTime);
    void Reset() override;
    void Spawn() override {}
    void SpawnBackground() override {}
    void Process(float dt) override;
    bool IsFinished() override { return m_timeLeft <= 0.0f; }

    float m_timeLeft;
    float m_waitTime;
};

class PhaseEntryTrainingParachute_c : public Engine::Templates::Autolist<PhaseEntryTrainingParachute_c>,
                                      public PhaseEntry_c
{
public:
    using PhaseEntry_c::PhaseEntry_c;
    // Starts the lesson: timers, the freeze, the watch-speed hint.
    void Spawn() override;
    void SpawnBackground() override {}
    // The freeze, the hold hints every 7 s while the canopy stays closed, the hold and its hint.
    void Process(float dt) override;
    // Once held (or after 20 s) with the hint countdown below 1 s: the last hint, the clock and
    // distance back to the lesson's start, the lesson recorded as passed.
    bool IsFinished() override;
    unsigned GetMinimumEntries() const override { return 1; }

    float m_holdTime = 0.0f;
    float m_hintTimer = 1.0f;
    bool m_releasedEarly = false;
    bool m_brakeHintShown = false;
    float m_lessonTime = 0.0f;
    // Hints made so far (each handed to the main-game state).
    unsigned m_hintsShown = 0;

private:
    static void Freeze();
    void ShowHoldHint();
};
} // namespace Gravlin
