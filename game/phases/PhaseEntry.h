#pragma once
// What every spawn entry shares. An entry is one reusable recipe (a mine formation, a balloon, a
// pickup, a weather change, a pause): running it spawns its objects and it then waits until they are
// gone. Entries are made once at boot and run again and again; each files itself with the phase
// manager under (TYPE, DIFFICULTY) as it is built and sits in the registry of all entries. The
// spawned list holds one auto-nulling pointer per object of the last spawn; the entry never owns the
// objects. GL thread only.
#include <box2d/box2d.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Autolist.h"
#include "engine/core/NotadPointer.h"
#include "game/phases/PhaseTypes.h"

namespace Engine::Entity
{
class Entity_c;
}

namespace Gravlin
{
class PhaseEntry_c : public Engine::Templates::Autolist<PhaseEntry_c>
{
public:
    using SpawnedPointer = Engine::Templates::NotadPointer<Engine::Entity::Entity_c>;

    // Joins the registry of all entries and files itself with the phase manager.
    PhaseEntry_c(std::string name, DIFFICULTY::Enum difficulty, TYPE::Enum type, unsigned countIndex,
                 float relativeSpeed);
    // Leaves its bag (entries made at boot are never destroyed; a test's may be).
    ~PhaseEntry_c() override;
    PhaseEntry_c(PhaseEntry_c const&) = delete;
    PhaseEntry_c& operator=(PhaseEntry_c const&) = delete;

    // Empties the spawned list (the objects fly on), clears the spawned flag, restores the speed.
    virtual void Reset();
    virtual void Spawn() = 0;
    virtual void SpawnBackground() = 0;
    virtual void Process(float dt) = 0;
    // True when nothing of the last spawn is left (dead pointers are dropped); clears the flag then.
    virtual bool IsFinished();
    virtual void OnFinished() {}
    // Non-zero: the number of entries of this TYPE the picker runs in a row once it chose the TYPE.
    virtual unsigned GetMinimumEntries() const { return 0; }

    // The first entry of the registry with exactly that name, or null.
    static PhaseEntry_c* Find(std::string const& name);

    // 1000 while a hero exists with his canopy open; otherwise by the fraction T (strict bands):
    // below 0.34 1400, below 0.7 2200, below 1.0 2600, else 3200. Without a game object, T is 0.
    static float GetCurrentFallSpeed();
    // 1.0 at or below 1000, 0.25 at or above 3200, linear between.
    static float GetCurrentFallSpeedTimeModifier();

    // True when every live object of the last spawn lies above the screen line at fraction (of the
    // height, from the bottom; 1.0 while a boss fight is pending), times the skill factor when asked.
    bool PassedScreenThreshold(float fraction, float boostedFraction, bool applySkill);

    // Appends a pointer to a new object of this spawn; null is ignored.
    void AddSpawned(Engine::Entity::Entity_c* entity);

    std::string const& GetName() const { return m_name; }
    DIFFICULTY::Enum GetDifficulty() const { return m_difficulty; }
    TYPE::Enum GetType() const { return m_type; }

    static constexpr float defaultWarningTime = 1.0f;
    static constexpr float m_fallSpeedWithChute = 1000.0f;
    static constexpr float m_fallSpeedUpToMach1 = 1400.0f;
    static constexpr float m_fallSpeedMach1ToMach2 = 2200.0f;
    static constexpr float m_fallSpeedMach2TerminalVelocity = 2600.0f;
    static constexpr float m_fallSpeedTerminalVelocity = 3200.0f;
    // The fall-speed fractions of the dive's speed milestones.
    static inline float m_mach1T = 0.34f;
    static inline float m_mach2T = 0.7f;
    static inline float m_machTVT = 1.0f;
    static constexpr float m_backgroundObjectsMoveSpeedMin = 0.3f;
    static constexpr float m_backgroundObjectsMoveSpeedMax = 0.5f;
    static constexpr float m_backgroundObjectsScaleRangeMin = 0.25f;
    static constexpr float m_backgroundObjectsScaleRangeMax = 0.65f;

    std::vector<std::unique_ptr<SpawnedPointer>> m_spawnedEntities;
    std::string m_name;
    DIFFICULTY::Enum m_difficulty;
    TYPE::Enum m_type;
    unsigned m_countIndex;
    float m_relativeSpeed;
    float m_resetRelativeSpeed;
    bool m_isSpawned = false;
};

// The base of the boss warnings a boss spawner hands to its script.
class DisplayWarningFunctor_c
{
public:
    explicit DisplayWarningFunctor_c(b2Vec2 const& position) : m_position(position) {}
    virtual void operator()() = 0;
    virtual ~DisplayWarningFunctor_c() = default;

    b2Vec2 m_position;
};
} // namespace Gravlin
