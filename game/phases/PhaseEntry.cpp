// The spawn entries' shared bookkeeping, and the fall speed that every drifting object follows.
#include "game/phases/PhaseEntry.h"

#include <cfloat>

#include "engine/core/GameBase.h"
#include "engine/main/Game.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/entities/Entity.h"
#include "game/core/EffectSprites.h"
#include "game/core/GravlinGame.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/phases/PhaseManager.h"

namespace Gravlin
{
namespace
{
// Indexed directly by the TYPE value, so the names must stand in the enumerators' order; with too
// few, the last slots would be null pointers and it would still compile.
char const* const kTypeNames[TYPE::kCount] = {
    "MINES",
    "MINES_HARD",
    "HELI_MINES",
    "ZEP_BOUNCE",
    "ZEP_BOUNCE_HARD",
    "ZEP_WRECKING_BALL",
    "ZEP_NUCLEAR",
    "FOKKER",
    "FOKKER_HARD",
    "BOMBER",
    "BOMBER_HARD",
    "SIDEWINDER",
    "SIDEWINDER_HARD",
    "MISSILES",
    "ZEP_WRECKING_BALL_HARD",
    "FLAK",
    "COINS",
    "SECRET_PLANS",
    "BULLION",
    "TRAINING_PARACHUTE",
    "ZEP_DOGGY_NORMAL",
    "ZEP_DOGGY_COIN_MAGNET",
    "ZEP_DOGGY_SPY",
    "ZEP_DOGGY_BIKER",
    "ZEP_DOGGY_WIZARD",
    "ZEP_DOGGY_PIRATE",
    "ZEP_DOGGY_PILOT",
    "ZEP_DOGGY_SCIENTIST",
    "ZEP_DOGGY_GIRL",
    "ZEP_HEALTH",
    "ZEP_GUNSHIP",
    "ZEP_PIRATE",
    "RODIV_UVEDE",
    "WEATHER",
    "DELAY",
};
} // namespace

char const* TypeName(int type)
{
    return type >= 0 && type < TYPE::kCount ? kTypeNames[type] : "NONE";
}

PhaseEntry_c::PhaseEntry_c(std::string name, DIFFICULTY::Enum difficulty, TYPE::Enum type,
                           unsigned countIndex, float relativeSpeed)
    : m_name(std::move(name)), m_difficulty(difficulty), m_type(type), m_countIndex(countIndex),
      m_relativeSpeed(relativeSpeed), m_resetRelativeSpeed(relativeSpeed)
{
    // Runs before the derived part is built, so the manager may rely only on the base fields set
    // above.
    PhaseManager_c::Instance().AddPhaseEntry(*this);
}

PhaseEntry_c::~PhaseEntry_c()
{
    PhaseManager_c::Instance().RemovePhaseEntry(*this);
}

// Makes the entry ready to run again: it stops tracking whatever it spawned and undoes changes
// made to its speed during a run.
void PhaseEntry_c::Reset()
{
    m_spawnedEntities.clear();
    m_isSpawned = false;
    m_relativeSpeed = m_resetRelativeSpeed;
}

// Also does the upkeep: drops pointers whose entity is gone, keeping the rest in order, and clears
// m_isSpawned once none is left. An entry that has spawned nothing counts as finished. With slots
// (gone, A, gone, B), A moves to 0, B to 1, and the list shrinks to 2.
bool PhaseEntry_c::IsFinished()
{
    bool finished = true;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_spawnedEntities.size(); ++i)
    {
        if (m_spawnedEntities[i]->Get() == nullptr)
        {
            continue;
        }
        finished = false;
        if (kept != i)
        {
            m_spawnedEntities[kept] = std::move(m_spawnedEntities[i]);
        }
        ++kept;
    }
    // The moves leave empty unique_ptrs behind; untrimmed, the next pass would dereference them.
    m_spawnedEntities.resize(kept);
    if (finished)
    {
        m_isSpawned = false;
    }
    return finished;
}

PhaseEntry_c* PhaseEntry_c::Find(std::string const& name)
{
    // Names need not be unique ("F_9" is made twice), so a shared name yields just the first
    // match.
    return Autolist<PhaseEntry_c>::FindFirst([&name](PhaseEntry_c& entry) { return entry.m_name == name; });
}

void PhaseEntry_c::AddSpawned(Engine::Entity::Entity_c* entity)
{
    if (entity != nullptr)
    {
        // Held by unique_ptr, each pointer object keeps its address while the vector grows or is
        // compacted.
        m_spawnedEntities.push_back(std::make_unique<SpawnedPointer>(entity));
    }
}

// True when no live entity is below the line, so also when none is left. A fraction of 0.5 with a
// skill factor of 1.2 puts the line at 0.6 of the window height.
bool PhaseEntry_c::PassedScreenThreshold(float fraction, float boostedFraction, bool applySkill)
{
    PhaseManager_c const& phases = PhaseManager_c::Instance();
    float d = phases.m_boostedThreshold ? boostedFraction : fraction;
    // A pending boss fight overrides both fractions, yet the skill factor still scales the result.
    if (phases.m_rururFightPending || phases.m_gunshipFightPending)
    {
        d = 1.0f;
    }
    if (applySkill)
    {
        d *= PhaseSkill_c::Instance().m_factor;
    }
    b2Vec2 const screen(0.0f, d * EffectSprites::WindowSize().y);
    Engine::Camera::Camera_c const* const camera = Engine::GameBase_c::GetCurrentCamera();
    float const lineY = camera != nullptr ? camera->ConvertScreenToWorld(screen, FLT_MAX).y : screen.y;
    for (auto const& pointer : m_spawnedEntities)
    {
        Engine::Entity::Entity_c const* const entity = pointer->Get();
        if (entity != nullptr && entity->GetPosition().y < lineY)
        {
            return false;
        }
    }
    return true;
}

float PhaseEntry_c::GetCurrentFallSpeed()
{
    GravlinGame_c const* const game = Engine::Game_c::GetGravlinGame();
    if (game == nullptr)
    {
        return m_fallSpeedUpToMach1;
    }
    // An open parachute outranks the speed bands below, whatever t is.
    if (Entity::EntityGravlin_c const* hero = game->GetGravlin(); hero != nullptr && hero->IsParachuteOpen())
    {
        return m_fallSpeedWithChute;
    }
    float const t = game->GetFallSpeedT();
    // The first match wins, so the three limits must ascend.
    if (t < m_mach1T)
    {
        return m_fallSpeedUpToMach1;
    }
    if (t < m_mach2T)
    {
        return m_fallSpeedMach1ToMach2;
    }
    if (t < m_machTVT)
    {
        return m_fallSpeedMach2TerminalVelocity;
    }
    return m_fallSpeedTerminalVelocity;
}

float PhaseEntry_c::GetCurrentFallSpeedTimeModifier()
{
    // The two speeds must differ, or this divides by zero.
    float const f =
        (GetCurrentFallSpeed() - m_fallSpeedWithChute) / (m_fallSpeedTerminalVelocity - m_fallSpeedWithChute);
    if (f >= 1.0f)
    {
        return 0.25f;
    }
    if (f <= 0.0f)
    {
        return 1.0f;
    }
    // Falls linearly from 1 at parachute speed to 0.25 at terminal velocity; f = 0.4 gives 0.7.
    return 1.0f - 0.75f * f;
}
} // namespace Gravlin
