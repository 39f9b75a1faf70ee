// The script's hand on the real game's phase system (see the header).
#include "hosts/headless/EntryScript.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/core/Autolist.h"
#include "engine/main/Game.h"
#include "game/core/GravlinGame.h"
#include "game/phases/Phase.h"
#include "game/phases/PhaseEntry.h"
#include "game/phases/PhaseManager.h"
#include "hosts/headless/PalScript.h"

namespace Headless
{
namespace
{
// The catalogue's entries live until unload; the list only points at them.
std::vector<Gravlin::PhaseEntry_c*> s_running;
} // namespace

bool RunEntryForScript(std::string const& name, int scriptLine)
{
    if (FallingHeroForScript(scriptLine, "run a phase entry for") == nullptr)
    {
        return false;
    }
    Gravlin::PhaseEntry_c* const entry = Gravlin::PhaseEntry_c::Find(name);
    if (entry == nullptr)
    {
        std::fprintf(stderr, "headless: script line %d refused: no phase entry named \"%s\"\n", scriptLine,
                     name.c_str());
        return false;
    }
    entry->Reset();
    entry->Spawn();
    // Marked spawned as the phase marks its current entry, so that the steps below run its Process
    // and its OnFinished; without it the first step would drop it as one the phases had reset.
    entry->m_isSpawned = true;
    if (std::find(s_running.begin(), s_running.end(), entry) == s_running.end())
    {
        s_running.push_back(entry);
    }
    return true;
}

bool LoadPhaseForScript(std::string const& name, int scriptLine)
{
    if (FallingHeroForScript(scriptLine, "load a phase for") == nullptr)
    {
        return false;
    }
    Gravlin::PhaseManager_c& phases = Gravlin::PhaseManager_c::Instance();
    if (name == kNoPhase)
    {
        phases.UnloadPhase();
        return true;
    }
    bool const known = Engine::Templates::Autolist<Gravlin::Phase_c>::FindFirst(
                           [&name](Gravlin::Phase_c& phase) { return phase.m_name == name; }) != nullptr;
    if (!known)
    {
        std::fprintf(stderr, "headless: script line %d refused: no phase named \"%s\"\n", scriptLine,
                     name.c_str());
        return false;
    }
    phases.LoadPhase(name);
    return true;
}

void StepEntriesForScript(float dt)
{
    if (s_running.empty())
    {
        return;
    }
    Gravlin::GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    if (game == nullptr || game->GetGravlin() == nullptr)
    {
        s_running.clear();
        return;
    }
    Engine::Game_c const* const scene = Engine::Game_c::GetCurrentScene();
    if (game->m_stopped || (scene != nullptr && scene->m_paused))
    {
        return;
    }
    // An entry's Process may spawn, and a spawn may end the run: walk by index over a list that only
    // this function shortens.
    for (std::size_t i = 0; i < s_running.size();)
    {
        Gravlin::PhaseEntry_c* const entry = s_running[i];
        if (!entry->m_isSpawned)
        {
            // Spawned nothing to wait for (or reset by the phases since): out, as a phase drops it.
            s_running.erase(s_running.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (!entry->IsFinished())
        {
            entry->Process(dt);
            ++i;
            continue;
        }
        entry->OnFinished();
        s_running.erase(s_running.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

std::size_t RunningEntriesForScript()
{
    return s_running.size();
}
} // namespace Headless
