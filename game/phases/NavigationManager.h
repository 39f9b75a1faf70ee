#pragma once
// The script runner of a scripted craft: lists of commands, run one list at a time. Each command is
// started once, then stepped every frame until it reports done; a command that is done lets the next
// one start in the same frame (stepped with no time), so a list of instant commands runs through in
// one Process. The runner keeps the position the commands last set (the craft's springs follow it)
// and the loop signal that a loop-the-loop raises: 1 in the frame its turn passes 25 degrees, 2 in
// the next, back to 0 when the next command starts.
//
// Ownership: the runner owns its commands; its owner (the steered craft) is borrowed and owns the
// runner. GL thread only.
#include <box2d/box2d.h>

#include <memory>
#include <vector>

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
    // Once, before the first step.
    virtual void Start(NavigationManager_c& manager) { (void)manager; }
    // True when the command is done.
    virtual bool Step(NavigationManager_c& manager, float dt) = 0;
};

class NavigationManager_c
{
public:
    using CommandList = std::vector<std::unique_ptr<Command_i>>;

    NavigationManager_c() = default;
    ~NavigationManager_c() = default;
    NavigationManager_c(NavigationManager_c const&) = delete;
    NavigationManager_c& operator=(NavigationManager_c const&) = delete;

    // Binds the entity the commands steer (borrowed; may be null).
    void Setup(Engine::Entity::Entity_c* owner) { m_owner = owner; }
    Engine::Entity::Entity_c* GetOwner() const { return m_owner; }

    // Appends a list; the first list added is the one that runs first.
    void AddCommandList(CommandList list);
    // Runs the current list; true once it has run to its end or was aborted (an empty runner has
    // nothing to run and reports true at once). After a list has ended the next Process moves on to
    // the following list, if any.
    bool Process(float dt);
    // The current list ends now: the command running is not stepped again.
    void AbortCurrentList();

    b2Vec2 GetPosition() const { return m_position; }
    void SetPosition(b2Vec2 const& position) { m_position = position; }

    int m_loopSignal = 0;
    bool m_firstStep = true; // set until the first Process

private:
    std::vector<CommandList> m_lists;
    std::size_t m_list = 0;
    std::size_t m_command = 0;
    bool m_started = false;
    bool m_listEnded = false;
    Engine::Entity::Entity_c* m_owner = nullptr;
    b2Vec2 m_position{0.0f, 0.0f};
};

// Writes its firing delay and duration (seconds) into the biplane that owns the runner, when it
// starts; done at once. Anything else as owner is left alone.
class Command_SetFokkerFiringPattern : public Command_i
{
public:
    Command_SetFokkerFiringPattern(float delay, float duration) : m_delay(delay), m_duration(duration) {}
    void Start(NavigationManager_c& manager) override;
    bool Step(NavigationManager_c& manager, float dt) override
    {
        (void)manager;
        (void)dt;
        return true;
    }

    float m_delay;
    float m_duration;
};

// The bomber's bay opens (EntityBomber_c::OpenArmature) when the command starts; done at once.
// Anything else as owner is left alone.
class Command_BomberOpenArmature : public Command_i
{
public:
    void Start(NavigationManager_c& manager) override;
    bool Step(NavigationManager_c& manager, float dt) override
    {
        (void)manager;
        (void)dt;
        return true;
    }
};

// The bomber releases its payload (EntityBomber_c::Shoot) when the command starts; done at once.
// Anything else as owner is left alone.
class Command_BomberShoot : public Command_i
{
public:
    void Start(NavigationManager_c& manager) override;
    bool Step(NavigationManager_c& manager, float dt) override
    {
        (void)manager;
        (void)dt;
        return true;
    }
};
} // namespace Gravlin::Navigation
