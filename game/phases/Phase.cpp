// The phases: their reset, their per-frame run of entries, the special spawns and background objects.
#include "game/phases/Phase.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/GameBase.h"
#include "engine/core/Maths.h"
#include "engine/main/Game.h"
#include "game/core/GravlinGame.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/phases/AutoSpawnPicker.h"
#include "game/phases/PhaseEntryBarrageBalloons.h"
#include "game/phases/PhaseEntryWeather.h"
#include "game/phases/PhaseManager.h"
#include "game/phases/PhaseTrace.h"

namespace Gravlin
{
namespace
{
// Devices that report less than this get no background objects; exactly 512 is enough.
constexpr unsigned kBackgroundMemoryMin = 512;
} // namespace

// Registers the phase but does not finalise it, since its entries are still to be inserted;
// Finalise has to follow once they are in.
Phase_c::Phase_c(std::string name, DIFFICULTY::Enum difficulty, float duration, float startDelay)
    : m_name(std::move(name)), m_difficulty(difficulty), m_duration(duration), m_startDelay(startDelay)
{
    PhaseManager_c::Instance().AddPhase(*this);
    m_nextEntry = 0;
}

// Has no entries to wait for, so it finalises itself at once. Its entries come from random draws
// among the given types.
Phase_c::Phase_c(std::string name, DIFFICULTY::Enum difficulty, float duration,
                 std::vector<TYPE::Enum>& types, float startDelay)
    : m_name(std::move(name)), m_randomByType(true), m_difficulty(difficulty), m_duration(duration),
      m_startDelay(startDelay), m_types(types)
{
    PhaseManager_c::Instance().AddPhase(*this);
    m_nextEntry = 0;
    Finalise();
}

Phase_c::~Phase_c()
{
    // Pairs with AddPhase in both constructors, so the manager does not keep a phase that is gone.
    PhaseManager_c::Instance().RemovePhase(*this);
}

void Phase_c::InsertEntry(float time, PhaseEntry_c& entry)
{
    // Only the address is kept, so the entry must outlive its use by the phase. The duration grows
    // to the latest time: with duration 20, an entry at 30 makes it 30, and scaling later puts
    // that entry at 1.
    m_entries.emplace_back(time, &entry);
    if (time > m_duration)
    {
        m_duration = time;
    }
}

void Phase_c::Finalise()
{
    m_finalised = true;
    // Must run before the duration is overwritten, because it divides by the authored one. A
    // second Finalise would scale the times again, this time by the standard duration.
    NormaliseTimes();
    m_duration = PHASE_DURATION_STANDARD_TIME;
    Reset();
}

void Phase_c::NormaliseTimes()
{
    if (m_duration == 0.0f)
    {
        return; // nothing to scale against; the times stay as given
    }
    for (auto& entry : m_entries)
    {
        // Times become fractions of the authored duration: 10 in a phase of 40 becomes 0.25.
        entry.first /= m_duration;
    }
}

void Phase_c::Reset()
{
    m_elapsed = 0.0f;
    // An empty list has nothing to play in order, so the phase switches to random draws. The start
    // delay and the background timer are left as they are.
    if (m_entries.empty())
    {
        m_nextEntry = 0;
        m_currentEntry = nullptr;
        m_randomByType = true;
    }
    else if (m_entries.size() == 1)
    {
        m_nextEntry = 0;
        m_currentEntry = m_entries[0].second;
    }
    else
    {
        m_currentEntry = m_entries[0].second;
        m_nextEntry = 1;
    }
    m_duration = PHASE_DURATION_STANDARD_TIME;
}

bool Phase_c::IsFinished() const
{
    // Both conditions are needed: an entry still running when the time is up plays to its end
    // before the phase counts as finished.
    return m_elapsed >= m_duration && m_currentEntry == nullptr;
}

bool Phase_c::ContainsAWeatherChange() const
{
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [](auto const& entry)
                       { return dynamic_cast<PhaseEntryWeather_c*>(entry.second) != nullptr; });
}

void Phase_c::SortEntries()
{
    // Entries with equal times may end up in either order, as std::sort is not stable. Sort before
    // Reset, which picks its starting entry by position.
    std::sort(m_entries.begin(), m_entries.end(),
              [](auto const& a, auto const& b) { return a.first < b.first; });
}

void Phase_c::CheckForSecondaryMineSpawns()
{
    // If the draws are even, one call in four gets past them. They come before the name test, so
    // other phases use up random numbers too; swapping the order would change the random sequence.
    if (Engine::Maths::RandomBool() || Engine::Maths::RandomBool() || m_name != "GunshipRun")
    {
        return;
    }
    PhaseManager_c& phases = PhaseManager_c::Instance();
    int const current = m_currentEntry != nullptr ? m_currentEntry->m_type : -1;
    PhaseEntry_c* extra = nullptr;
    if (Engine::Maths::RandomBool())
    {
        // Plain mines are held back while either mine type is current, helicopter mines only while
        // they are current themselves. With no current entry, -1 blocks neither.
        if (current != TYPE::MINES && current != TYPE::HELI_MINES)
        {
            extra = phases.GetRandomSpawnByType(TYPE::MINES);
        }
    }
    else if (current != TYPE::HELI_MINES)
    {
        extra = phases.GetRandomSpawnByType(TYPE::HELI_MINES);
    }
    if (extra != nullptr)
    {
        // The extra entry does not become the current one, so this phase neither processes it nor
        // waits for its end.
        extra->Spawn();
    }
}

void Phase_c::Process(float dt)
{
    // Called before the early returns below, so background objects keep coming during the start
    // delay and while an entry runs.
    SpawnRandomBackground(dt);
    // The frame that would use up the delay already counts as play. With delay 0.05 and steps of
    // 0.02, two frames wait and the third goes on, adding its whole step to the elapsed time.
    if (m_startDelay - dt > 0.0f)
    {
        m_startDelay -= dt;
        return;
    }
    m_startDelay = 0.0f;
    m_elapsed = std::min(m_elapsed + dt, m_duration);

    if (m_currentEntry != nullptr && m_currentEntry->m_isSpawned)
    {
        if (!m_currentEntry->IsFinished())
        {
            m_currentEntry->Process(dt);
            return;
        }
        m_currentEntry->OnFinished();
        m_currentEntry = nullptr;
        // Once the time is up no new entry follows the finished one; otherwise the next is chosen
        // in this same frame.
        if (IsFinished())
        {
            return;
        }
    }

    PhaseManager_c& phases = PhaseManager_c::Instance();
    // A pending boss fight holds back new entries only; a running entry has already been served
    // above.
    if (phases.CheckForPendingBossFight())
    {
        return;
    }
    if (!CheckForSpecialSpawnOverrides())
    {
        // Outside boss phases the picker supplies the entries and the phase's own list is not
        // consulted here. It may return null, which is handled below.
        if (m_difficulty != DIFFICULTY::kBoss)
        {
            m_currentEntry = AutoSpawnPicker_c::Instance().GetBaddyFromPool();
        }
        else if (m_randomByType)
        {
            // An entry preset by Reset and not yet spawned is kept and played first. After it ends
            // the current entry is null, so each later choice is a random draw.
            if (!(m_nextEntry < m_entries.size() && m_currentEntry != nullptr))
            {
                m_currentEntry = DrawRandomByType();
            }
        }
        else
        {
            if (m_nextEntry >= m_entries.size())
            {
                return; // the list has run out: idle until the time is up
            }
            m_currentEntry = m_entries[m_nextEntry].second;
            ++m_nextEntry;
            char elapsed[32];
            // Two significant digits: 12.34 prints as 12 and 0.456 as 0.46.
            std::snprintf(elapsed, sizeof elapsed, "%.2g", static_cast<double>(m_elapsed));
            phases.PrintStatus("Phase : " + m_currentEntry->m_name + ":" + elapsed);
        }
    }
    if (m_currentEntry == nullptr)
    {
        return; // nothing could be drawn: no entry this frame
    }
    m_currentEntry->Reset();
    m_currentEntry->Spawn();
    // This flag sends the next frames to the entry's own Process; without it a new entry would be
    // chosen every frame.
    m_currentEntry->m_isSpawned = true;
    PhaseTrace::Spawned(*m_currentEntry);
}

PhaseEntry_c* Phase_c::DrawRandomByType()
{
    static MissingEntryReport_c s_report;
    PhaseManager_c& phases = PhaseManager_c::Instance();
    GravlinGame_c const* const game = Engine::Game_c::GetGravlinGame();
    float const minutes = (game != nullptr ? game->m_timeAlive : 0.0f) / 60.0f;
    // The cap rises with survival time: up to and including 60 seconds only difficulty 1, up to
    // 150 seconds also 2, beyond that also 3.
    int const highest = minutes > 2.5f ? 3 : (minutes > 1.0f ? 2 : 1);
    auto bagFilled = [&phases](int type, int difficulty)
    { return !phases.m_entryBags[type][difficulty].empty(); };
    // A draw can yield only when some listed TYPE has entries at a difficulty it may try; checked
    // first, so a list that cannot yield draws nothing instead of looping for ever.
    bool canYield = false;
    // This check must stay in step with the draw loop below. If it accepted a bag the loop never
    // tries, the loop would not end.
    for (int d = 1; d <= highest && !canYield; ++d)
    {
        if (m_types.empty())
        {
            for (int t = 0; t <= 14 && !canYield; ++t)
            {
                canYield = bagFilled(t, d);
            }
        }
        for (TYPE::Enum t : m_types)
        {
            canYield = canYield || bagFilled(t, d) || bagFilled(t, 1) || bagFilled(t, 0);
        }
    }
    if (!canYield)
    {
        s_report.Missing(m_name.c_str());
        return nullptr;
    }
    s_report.Found();
    for (;;)
    {
        float const m = (game != nullptr ? game->m_timeAlive : 0.0f) / 60.0f;
        int const top = m > 2.5f ? 3 : (m > 1.0f ? 2 : 1);
        int const d = Engine::Maths::RandomIntegerRangeInclusive(1, top, -1);
        if (m_types.empty())
        {
            // A miss redraws both type and difficulty; an empty bag costs only another round,
            // because the check above found at least one filled.
            int const type = Engine::Maths::RandomIntegerRangeInclusive(0, 14, -1);
            if (PhaseEntry_c* entry = phases.GetRandomEntry(type, d))
            {
                return entry;
            }
            continue;
        }
        int const i = Engine::Maths::RandomIntegerRangeInclusive(0, static_cast<int>(m_types.size()) - 1, -1);
        TYPE::Enum const type = m_types[static_cast<std::size_t>(i)];
        // Falls back from the drawn difficulty to 1 and then 0: a drawn 3 tries 3, 1, 0 and skips
        // 2. If all three fail, the outer loop draws another type.
        for (int difficulty : {d, 1, 0})
        {
            if (PhaseEntry_c* entry = phases.GetRandomEntry(type, difficulty))
            {
                return entry;
            }
        }
    }
}

// On true, m_currentEntry already holds the special entry and the caller only has to spawn it; on
// false it is unchanged and the normal choice goes ahead.
bool Phase_c::CheckForSpecialSpawnOverrides()
{
    PhaseManager_c& phases = PhaseManager_c::Instance();
    if (!phases.ShouldSpecialsSpawn())
    {
        return false;
    }
    GravlinGame_c const* const game = Engine::Game_c::GetGravlinGame();
    Entity::EntityGravlin_c* const hero = game != nullptr ? game->GetGravlin() : nullptr;
    if (hero == nullptr || hero->GetLifeState() != 0)
    {
        return false;
    }
    if (phases.m_healthBalloonTimer <= 0.0f)
    {
        float const energy = hero->GetEnergy();
        bool chosen = false;
        // At energy 1 or less, a failed first draw still gets the second one, so with even draws
        // the chance is 0.75 + 0.25 × 0.25, about 0.81. Above 1 and up to 2 it is 0.25; above 2
        // there is none.
        if (energy <= 1.0f && Engine::Maths::RandomFloatNormalised() < 0.75f)
        {
            chosen = true;
        }
        else if (energy <= 2.0f && Engine::Maths::RandomFloatNormalised() < 0.25f)
        {
            chosen = true;
        }
        if (chosen)
        {
            PhaseEntry_c* const entry =
                PhaseManager_c::RandomEntryOfClass<PhaseEntryHealthBarrageBalloon_c>("the health balloon");
            // Without a matching entry the timer is not reset, and control goes on to the pal
            // balloon.
            if (entry != nullptr)
            {
                m_currentEntry = entry;
                phases.ResetHealthBalloonSpawn();
                return true;
            }
        }
    }
    std::vector<PhaseManager_c::PalType> const present = hero->GetPetTypes();
    if (phases.m_palBalloonTimer > 0.0f)
    {
        return false;
    }
    int kind = phases.GetRandomPet(present);
    // An override replaces the random kind and is used up here, even if no entry is then found for
    // it. The value -1 means none is set.
    if (phases.m_palOverride != -1)
    {
        kind = phases.m_palOverride;
        phases.m_palOverride = -1;
    }
    PhaseEntry_c* entry = nullptr;
    // Every kind takes its own cage entry: kinds 2 to 7 reach here only through an override.
    switch (kind)
    {
    case 0:
        entry = PhaseManager_c::RandomEntryOfClass<PhaseEntryDoggyNormalBarrageBalloon_c>("a plain pal");
        break;
    case 1:
        entry = PhaseManager_c::RandomEntryOfClass<PhaseEntryDoggyCoinMagnetBarrageBalloon_c>(
            "a coin-magnet pal");
        break;
    case 2:
        entry = PhaseManager_c::RandomEntryOfClass<PhaseEntryDoggyBikerBarrageBalloon_c>("a biker pal");
        break;
    case 3:
        entry = PhaseManager_c::RandomEntryOfClass<PhaseEntryDoggySpyBarrageBalloon_c>("a spy pal");
        break;
    case 4:
        entry = PhaseManager_c::RandomEntryOfClass<PhaseEntryDoggyWizardBarrageBalloon_c>("a wizard pal");
        break;
    case 5:
        entry = PhaseManager_c::RandomEntryOfClass<PhaseEntryDoggyPirateBarrageBalloon_c>("a pirate pal");
        break;
    case 6:
        entry = PhaseManager_c::RandomEntryOfClass<PhaseEntryDoggyPilotBarrageBalloon_c>("a pilot pal");
        break;
    case 7:
        entry =
            PhaseManager_c::RandomEntryOfClass<PhaseEntryDoggyScientistBarrageBalloon_c>("a scientist pal");
        break;
    case 8:
        entry = PhaseManager_c::RandomEntryOfClass<PhaseEntryDoggyGirlBarrageBalloon_c>("a girl pal");
        break;
    default:
        return false; // 9: no kind left to offer; the countdown stays run out
    }
    // The pal countdown is restarted only after an entry was found, so a failed search is tried
    // again at a later choice.
    if (entry == nullptr)
    {
        return false;
    }
    m_currentEntry = entry;
    // Tells the manager whether the hero already had a pal when this balloon was chosen.
    phases.ResetDoggySpawn(!present.empty());
    return true;
}

void Phase_c::SpawnRandomBackground(float dt)
{
    if (Engine::GameBase_c::m_deviceBaseMemory < kBackgroundMemoryMin)
    {
        return;
    }
    m_backgroundTimer -= dt;
    if (m_backgroundTimer > 0.0f)
    {
        return;
    }
    GravlinGame_c const* const game = Engine::Game_c::GetGravlinGame();
    float const t = game != nullptr ? game->GetFallSpeedT() : 0.0f;
    // The gap shrinks from 5 to 1.5 seconds as the fall speed factor goes from 0 to 1, and is held
    // at those ends outside that range: 0.5 gives 5 - 1.75 = 3.25 seconds.
    m_backgroundTimer = t >= 1.0f ? 1.5f : (t <= 0.0f ? 5.0f : 5.0f - 3.5f * t);
    // The timer has already restarted, so with no current entry this turn is skipped, not put off
    // to the next frame.
    if (m_currentEntry != nullptr)
    {
        m_currentEntry->SpawnBackground();
    }
}
} // namespace Gravlin
