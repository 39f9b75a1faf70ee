// The spawn picker.
#include "game/phases/AutoSpawnPicker.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/Maths.h"
#include "engine/main/Game.h"
#include "game/core/Clouds.h"
#include "game/core/GravlinGame.h"
#include "game/entities/pals/EntityDoggy.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/phases/PhaseManager.h"
#include "game/phases/PhaseTrace.h"

namespace Gravlin
{
// A slot is an index shared by this table and the next two, so a new type needs its weather and
// its name at the same place. The last entry only ends the list and is left out of the vectors:
// slot 0 pairs ZEP_BOUNCE with weather 6, slot 5 pairs ZEP_NUCLEAR with 9.
int const AutoSpawnPicker_c::baddyPoolOrder[baddyPoolOrderSize] = {
    TYPE::ZEP_BOUNCE, TYPE::MINES,       TYPE::FOKKER, TYPE::BOMBER,
    TYPE::MISSILES,   TYPE::ZEP_NUCLEAR, TYPE::kCount};
int const AutoSpawnPicker_c::baddyWeatherTypes[baddyPoolOrderSize] = {6, 7, 3, 5, 2, 9, 1};
char const* const AutoSpawnPicker_c::baddyPoolOrderStrings[baddyPoolOrderSize] = {
    "ZEP_BOUNCE", "MINES", "FOKKER", "BOMBER", "MISSILES", "ZEP_NUCLEAR", "NONE"};
std::vector<int> const AutoSpawnPicker_c::baddyTypesVec(baddyPoolOrder,
                                                        baddyPoolOrder + baddyPoolOrderSize - 1);
std::vector<int> const AutoSpawnPicker_c::baddyWeatherTypesVec(baddyWeatherTypes,
                                                               baddyWeatherTypes + baddyPoolOrderSize - 1);
// Each count goes into m_repeats, so a step of 4 gives the spawn that starts it and 3 repeats.
AutoSpawnPicker_c::TolvoEntry const AutoSpawnPicker_c::TolvoModeSequence[kTolvoSteps] = {
    {TYPE::COINS, 11},
    {TYPE::BULLION, 1},
    {TYPE::COINS, 5},
    {TYPE::TRAINING_PARACHUTE, 1},
    {TYPE::COINS, 4},
    {TYPE::SECRET_PLANS, 1},
    {TYPE::ZEP_BOUNCE, 4},
    {TYPE::COINS, 2},
    {TYPE::ZEP_DOGGY_NORMAL, 1},
    {TYPE::COINS, 2},
    {TYPE::MINES, 4},
    {TYPE::ZEP_HEALTH, 1},
    {TYPE::SECRET_PLANS, 1},
    {TYPE::ZEP_BOUNCE, 4},
    {TYPE::MINES, 4},
    {TYPE::SECRET_PLANS, 1},
};

namespace
{
// The bag shuffle shared by the phase system.
template <typename T>
void Shuffle(std::vector<T>& bag, std::size_t first = 0)
{
    // Swaps each element with one between first and itself, leaving those before first in place.
    // Counting up from first + 1 means an empty bag needs no special case.
    for (std::size_t i = first + 1; i < bag.size(); ++i)
    {
        std::size_t const j = first + static_cast<std::size_t>(lrand48()) % (i - first + 1);
        std::swap(bag[i], bag[j]);
    }
}

unsigned MinimumOr(PhaseEntry_c const* entry, unsigned fallback)
{
    unsigned const minimum = entry != nullptr ? entry->GetMinimumEntries() : 0;
    return minimum != 0 ? minimum : fallback;
}
} // namespace

// The next StartPhase takes slot 0 without advancing. m_lastIndex starts at 5, a slot not yet
// open, so it blocks no early draw. The Tolvo fields have their own reset.
void AutoSpawnPicker_c::Reset()
{
    m_firstPhase = true;
    m_typePosition = 0;
    m_weatherPosition = 0;
    m_currentType = baddyTypesVec[0];
    m_previousType = TYPE::kCount;
    m_weather = baddyWeatherTypesVec[0];
    m_repeats = 4;
    m_openCount = 1;
    m_lastIndex = baddyPoolOrderSize - 2;
    m_bag.clear();
    m_bagCursor = 0;
    m_allOpen = false;
}

void AutoSpawnPicker_c::ResetTolvoMode()
{
    m_tolvoStep = 0;
    m_tolvoMode = PhaseManager_c::Instance().m_trainingRun;
}

// m_weather keeps the picked value even when a pending fight or the hero's state holds the change
// back; the sky then waits for a later call.
void AutoSpawnPicker_c::SetWeather() const
{
    PhaseManager_c const& phases = PhaseManager_c::Instance();
    if (phases.m_rururFightPending || phases.m_gunshipFightPending)
    {
        return;
    }
    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    Entity::EntityGravlin_c const* const hero = game != nullptr ? game->GetGravlin() : nullptr;
    if (hero == nullptr || hero->GetLifeState() != 0 || game->m_cloudManager == nullptr)
    {
        return;
    }
    game->m_cloudManager->SetWeather(static_cast<Clouds::WeatherTypes::Enum>(m_weather), 4.0f);
}

// An absent type gives PoolSize(), one past the vectors but still the last entry of the arrays,
// which is why StartTolvoPhase indexes the arrays.
unsigned AutoSpawnPicker_c::GetIndexByType(int type) const
{
    for (unsigned i = 0; i < PoolSize(); ++i)
    {
        if (baddyTypesVec[i] == type)
        {
            return i;
        }
    }
    return PoolSize();
}

// Introduces the types one by one in table order, and once the list has run out leaves the choice
// to the pool.
void AutoSpawnPicker_c::StartPhase()
{
    m_previousType = m_currentType;
    if (m_allOpen)
    {
        GetBaddyFromPool();
        return;
    }
    if (!m_firstPhase)
    {
        if (m_typePosition >= PoolSize())
        {
            GetBaddyFromPool();
            m_firstPhase = false;
            return;
        }
        ++m_typePosition;
        ++m_weatherPosition;
        // On the second call this gives position 1, two open slots and m_lastIndex 1, so the next
        // random draw cannot repeat the type just introduced. The cap of 5 keeps slot 5 out of the
        // random draw until OpenAllSpawns.
        m_openCount = std::min(m_openCount + 1, PoolSize() - 1);
        m_lastIndex = m_openCount - 1;
    }
    if (m_typePosition >= PoolSize())
    {
        GetBaddyFromPool();
        m_firstPhase = false;
        return;
    }
    m_currentType = baddyTypesVec[m_typePosition];
    m_weather = baddyWeatherTypesVec[m_weatherPosition];
    m_repeats = MinimumOr(PhaseManager_c::Instance().GetRandomSpawnByType(m_currentType), 4);
    SetWeather();
    PhaseTrace::Picked(m_currentType, m_weather, true);
    m_firstPhase = false;
}

PhaseEntry_c* AutoSpawnPicker_c::GetBaddyFromPool()
{
    PhaseManager_c& phases = PhaseManager_c::Instance();
    // Repeats of the current type come first, counted down to 1 because the pick itself gave the
    // first spawn. A null entry leaves the count as it was.
    if (m_repeats >= 2)
    {
        PhaseEntry_c* const entry = phases.GetRandomSpawnByType(m_currentType);
        if (entry != nullptr)
        {
            --m_repeats;
        }
        return entry;
    }
    if (m_tolvoMode)
    {
        // At the end of the sequence this call changes no type, so one more of the last type comes
        // out before random draws begin.
        StartTolvoPhase();
        return phases.GetRandomSpawnByType(m_currentType);
    }
    // Step 3b reads the bag element before the cursor check; on a reshuffle the new first element is
    // compared with the candidate taken so far (the slot under consideration), as written.
    unsigned candidate = 0;
    unsigned slot = 0;
    for (;;)
    {
        // With one open slot a draw could only give 0, and once that is m_lastIndex the no-repeat
        // test below would loop for ever.
        if (m_openCount == 1)
        {
            slot = candidate;
            break;
        }
        if (m_allOpen)
        {
            if (m_bag.empty())
            {
                slot = candidate;
                break;
            }
            unsigned taken = m_bag[m_bagCursor];
            ++m_bagCursor;
            // Reshuffling as soon as the last element is read keeps the cursor a valid index for
            // the next draw.
            if (m_bagCursor >= m_bag.size())
            {
                m_bagCursor = 0;
                Shuffle(m_bag);
                if (m_bag.size() > 1 && m_bag[0] == candidate)
                {
                    m_bagCursor = 1;
                    taken = m_bag[1];
                }
            }
            candidate = taken;
        }
        else
        {
            candidate = static_cast<unsigned>(
                Engine::Maths::RandomIntegerRangeInclusive(0, static_cast<int>(m_openCount) - 1, -1));
        }
        if (candidate != m_lastIndex)
        {
            slot = candidate;
            break;
        }
    }
    m_lastIndex = slot;
    m_previousType = m_currentType;
    m_currentType = baddyTypesVec[slot];
    m_weather = baddyWeatherTypesVec[slot];
    PhaseEntry_c* const entry = phases.GetRandomSpawnByType(m_currentType);
    SetWeather();
    PhaseTrace::Picked(m_currentType, m_weather, false);
    // Without a minimum the count is 4 to 6; 5 means the entry returned now and four repeats.
    m_repeats = entry != nullptr && entry->GetMinimumEntries() != 0
                    ? entry->GetMinimumEntries()
                    : static_cast<unsigned>(Engine::Maths::RandomIntegerRangeInclusive(4, 6, -1));
    return entry;
}

// Builds a bag that favours the newcomers. With m_openCount at 2 it holds 3, 4 and 5 in random
// order, then 0, 1 and 2. The shuffle must sit between the two loops for that; later passes
// shuffle the whole bag.
void AutoSpawnPicker_c::OpenAllSpawns()
{
    if (m_tolvoMode || m_allOpen)
    {
        return;
    }
    m_bag.clear();
    for (unsigned i = m_openCount + 1; i < PoolSize(); ++i)
    {
        m_bag.push_back(i);
    }
    Shuffle(m_bag);
    for (unsigned i = 0; i <= m_openCount && i < PoolSize(); ++i)
    {
        m_bag.push_back(i);
    }
    m_typePosition = PoolSize();
    m_weatherPosition = PoolSize();
    m_openCount = PoolSize();
    m_bagCursor = 0;
    m_allOpen = true;
}

// True means a step was used up, even one that changed nothing.
bool AutoSpawnPicker_c::StartTolvoPhase()
{
    if (!m_tolvoMode)
    {
        return false;
    }
    if (m_tolvoStep >= kTolvoSteps)
    {
        // Random draws now cover slots 0 and 1, ZEP_BOUNCE and MINES, both already met in the
        // sequence.
        m_openCount = 2;
        m_tolvoMode = false;
        m_typePosition = 2;
        m_weatherPosition = 2;
        return false;
    }
    TolvoEntry const& step = TolvoModeSequence[m_tolvoStep];
    m_previousType = m_currentType;
    if (!SpawningTolvoMode(step))
    {
        unsigned const slot = GetIndexByType(step.type);
        m_currentType = baddyPoolOrder[slot];
        m_weather = baddyWeatherTypes[slot];
        m_repeats = static_cast<unsigned>(step.count);
        SetWeather();
        PhaseTrace::Picked(m_currentType, m_weather, true);
    }
    ++m_tolvoStep;
    return true;
}

// True means the step is dealt with, not that it was taken. If a pal already exists, the doggy
// step keeps the old type and count, so GetBaddyFromPool gives one more of the previous type.
// Steps handled here leave the weather alone.
bool AutoSpawnPicker_c::SpawningTolvoMode(TolvoEntry const& step)
{
    if (!m_tolvoMode)
    {
        return false;
    }
    auto take = [this, &step]()
    {
        m_currentType = step.type;
        m_repeats = static_cast<unsigned>(step.count);
    };
    switch (step.type)
    {
    case TYPE::COINS:
    case TYPE::SECRET_PLANS:
    case TYPE::BULLION:
    case TYPE::TRAINING_PARACHUTE:
        take();
        return true;
    case TYPE::ZEP_DOGGY_NORMAL:
        if (Engine::Templates::Autolist<Entity::EntityDoggy_c>::IsEmpty())
        {
            take();
        }
        return true;
    case TYPE::ZEP_HEALTH:
    {
        GravlinGame_c const* const game = Engine::Game_c::GetGravlinGame();
        Entity::EntityGravlin_c const* const hero = game != nullptr ? game->GetGravlin() : nullptr;
        // StartTolvoPhase set m_previousType just before this call, so it holds the type that ran
        // before this step.
        if (hero != nullptr && hero->GetEnergy() <= 2.0f && m_previousType != TYPE::ZEP_HEALTH)
        {
            take();
        }
        return true;
    }
    default:
        return false;
    }
}
} // namespace Gravlin
