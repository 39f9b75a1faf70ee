#pragma once
// The script runner of a scripted craft (biplane, bomber, gunship, zeppelin): a path position the
// craft follows, a list of waypoints and a list of commands run one after another. The spawner fills
// both lists once; the craft calls Process(dt) once a frame and treats a true result as the end of
// its script.
//
// A command is started (OnStart), ticked until its Tick reports done, then exited (OnExit); the next
// command starts and ticks in the same frame, so a chain of instant commands runs through in one
// Process. A Command_Bexo_Dead marker splits a script: while the hero lives, reaching the marker
// ends the script; once he is dead or gone, the current command ticks once more, exits, and the
// commands after the marker run.
//
// Ownership: the manager owns its waypoints and commands and deletes them with itself; its owner
// (the craft) is borrowed and owns the manager. GL thread only, inside the pre-physics pass.
#include <box2d/box2d.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/NotadPointer.h"

namespace Engine::Entity
{
class Entity_c;
}

namespace Gravlin::Navigation
{
class NavigationManager_c;

class Command_i
{
public:
    virtual ~Command_i() = default;
    virtual void OnStart() {}
    // True when the command has finished.
    virtual bool Tick(float dt)
    {
        (void)dt;
        return true;
    }
    virtual void OnExit() {}

    // Set by NavigationManager_c::AddCommand: the manager that runs the command and the craft it acts
    // on (the manager's owner at that time).
    NavigationManager_c* m_manager = nullptr;
    Engine::Entity::Entity_c* m_entity = nullptr;
};

// The marker between the normal script and the part that runs only when the hero is dead or gone.
class Command_Bexo_Dead : public virtual Command_i
{
};

class WayPoint_i
{
public:
    WayPoint_i(b2Vec2 position, float radius, std::string name)
        : m_name(std::move(name)), m_position(position), m_radius(radius)
    {
    }
    virtual ~WayPoint_i() = default;
    virtual void Tick(float dt) { (void)dt; }
    virtual b2Vec2 GetPosition() const { return m_position; }
    virtual void SetPosition(b2Vec2 const& position) { m_position = position; }

    std::string m_name;
    b2Vec2 m_position;
    float m_radius; // the size drawn by the debug overlay only
};

// A fixed point.
class WayPoint_Normal : public WayPoint_i
{
public:
    explicit WayPoint_Normal(b2Vec2 position, float radius = 20.0f, std::string name = std::string())
        : WayPoint_i(position, radius, std::move(name))
    {
    }
};

// The base point plus an offset turned by an angle (degrees, counter-clockwise).
class WayPoint_OffsetFromPoint : public WayPoint_i
{
public:
    WayPoint_OffsetFromPoint(b2Vec2 base, b2Vec2 offset, float angle, float radius, std::string name)
        : WayPoint_i(base, radius, std::move(name)), m_offset(offset), m_angle(angle)
    {
    }
    b2Vec2 GetPosition() const override;

    b2Vec2 m_offset;
    float m_angle;
};

// The offset from the hero's body: starts at his position ((0, 0) with no hero) and follows his
// body layer on every tick while a hero exists.
class WayPoint_OffsetFromPlayer : public WayPoint_OffsetFromPoint
{
public:
    WayPoint_OffsetFromPlayer(b2Vec2 offset, float radius, std::string name);
    void Tick(float dt) override;
};

// The offset from an entity: follows its position while it lives; once it is gone the last base
// stays.
class WayPoint_OffsetFromEntity : public WayPoint_OffsetFromPoint
{
public:
    WayPoint_OffsetFromEntity(Engine::Entity::Entity_c* entity, b2Vec2 offset, float radius,
                              std::string name);
    void Tick(float dt) override;

    Engine::Templates::NotadPointer<Engine::Entity::Entity_c> m_entity;
};

class NavigationManager_c
{
public:
    NavigationManager_c() = default;
    ~NavigationManager_c() = default;
    NavigationManager_c(NavigationManager_c const&) = delete;
    NavigationManager_c& operator=(NavigationManager_c const&) = delete;

    // The craft handed to every command added from now on (borrowed; may be null).
    void Setup(Engine::Entity::Entity_c* owner) { m_owner = owner; }
    Engine::Entity::Entity_c* GetOwner() const { return m_owner; }

    // Takes ownership. The waypoint is ticked once (1/60 s) and appended; the first one added moves
    // the path position onto it. A null waypoint is refused with a log line.
    void AddWayPoint(WayPoint_i* waypoint);
    // Takes ownership; the command gets this manager and the current owner. A null command is refused
    // with a log line.
    void AddCommand(Command_i* command);

    // One frame of the script; true once it is over (run to its end or to its marker) or aborted.
    bool Process(float dt);

    b2Vec2 GetPosition() const { return m_position; }
    void SetPosition(b2Vec2 const& position) { m_position = position; }

    // The waypoint at the current index; null once the index has passed the end.
    WayPoint_i* GetCurrentWayPoint() const;
    // The last waypoint; null when there is none.
    WayPoint_i* GetFinalWayPoint() const;
    // Moves the index on; true while the new index is still inside the list.
    bool MoveToNextWayPoint();
    int GetCurrentWayPointIndex() const { return m_currentWayPoint; }
    std::size_t GetWayPointCount() const { return m_waypoints.size(); }
    WayPoint_i* GetWayPoint(std::size_t index) const
    {
        return index < m_waypoints.size() ? m_waypoints[index].get() : nullptr;
    }

    // The script ends now, for good: the running command gets no OnExit and nothing is ticked again.
    void AbortCurrentList();
    bool IsAborted() const { return m_aborted; }
    unsigned int GetCurrentCommandIndex() const { return m_currentCommand; }
    std::size_t GetCommandCount() const { return m_commands.size(); }
    Command_i* GetCommand(std::size_t index) const
    {
        return index < m_commands.size() ? m_commands[index].get() : nullptr;
    }

    // From the current command on, the first marker: true with its index, else false with the current
    // index. Never looks back.
    bool GotoCommand_Bexo_Dead(unsigned int& index) const;

    // Shuffles the waypoints in [first, last) in place.
    void RandomisePoints(unsigned int first, unsigned int last);

    // 0, 1 or 2: a loop-the-loop raises 1 for one frame shortly after it begins, then 2; back to 0
    // whenever the command index moves on. The biplane plays its loop sound on 1.
    int m_loopStage = 0;

    // The waypoints and path overlay; nothing sets it.
    static inline bool m_debugDraw = false;

private:
    bool Over() const { return m_currentCommand >= m_commands.size(); }
    void DrawDebug() const;

    bool m_startPending = true;
    b2Vec2 m_position{0.0f, 0.0f};
    std::vector<std::unique_ptr<WayPoint_i>> m_waypoints;
    int m_currentWayPoint = 0;
    std::vector<std::unique_ptr<Command_i>> m_commands;
    unsigned int m_currentCommand = 0;
    Engine::Entity::Entity_c* m_owner = nullptr;
    bool m_aborted = false;
};

// Writes its firing delay and duration (seconds) into the biplane that owns the script when it
// starts; finished at once. Anything else as owner is left alone.
class Command_SetFokkerFiringPattern : public virtual Command_i
{
public:
    Command_SetFokkerFiringPattern(float delay, float duration) : m_delay(delay), m_duration(duration) {}
    void OnStart() override;

    float m_delay;
    float m_duration;
};

// The bomber's bay opens (EntityBomber_c::OpenArmature) when the command starts; finished at once.
// Anything else as owner is left alone.
class Command_BomberOpenArmature : public virtual Command_i
{
public:
    void OnStart() override;
};

// The bomber releases its payload (EntityBomber_c::Shoot) when the command starts; finished at once.
// Anything else as owner is left alone.
class Command_BomberShoot : public virtual Command_i
{
public:
    void OnStart() override;
};
} // namespace Gravlin::Navigation
