#pragma once
// Named state machine over an owner type: states are heap objects registered by name and owned by
// the machine. A change requested inside the owner's tick loop waits until the running state call
// returns; one requested outside applies at once. Every run of changes (one tick loop, or one request
// from outside with all it sets off) is capped. The current state is kept as a pointer beside its
// name, so ticking it costs no lookup. GL thread only; the in-tick flag is not a lock.

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/core/DebugPrintf.h"

namespace Engine
{

template <typename T>
class FSMState_i
{
public:
    explicit FSMState_i(std::string name) : m_name(std::move(name)) {}
    virtual ~FSMState_i() = default;

    virtual void OnEnter(T& owner) = 0;
    virtual void Tick(T& owner, float dt) = 0;
    virtual void OnExit(T& owner) = 0;

    // The key under which the machine stores this state.
    std::string const& GetName() const { return m_name; }

private:
    std::string m_name;
};

template <typename T>
class FSM_c
{
public:
    // Most changes (exits of the empty name included) in one run: one tick loop, or one request made
    // outside it together with every request its OnExit and OnEnter calls make. A further change is
    // dropped with one log line, so two states that request each other neither hang the frame nor,
    // outside the loop, recurse without end.
    static constexpr int MAX_CHANGES_PER_TICK = 16;

    FSM_c() = default;
    FSM_c(FSM_c const&) = delete;
    FSM_c& operator=(FSM_c const&) = delete;

    // Exits the current state (if any), then deletes every state.
    virtual ~FSM_c()
    {
        if (m_current != nullptr && m_owner != nullptr)
        {
            m_current->OnExit(*m_owner);
        }
        m_current = nullptr;
        m_states.clear();
    }

    // The owner handed to every OnEnter, Tick and OnExit; set before any change is requested.
    void SetOwner(T* owner) { m_owner = owner; }
    T* GetOwner() const { return m_owner; }

    // Takes ownership of the heap-allocated state. A second state under a taken name is deleted at
    // once and the registered one stays.
    void AddState(FSMState_i<T>& state)
    {
        std::unique_ptr<FSMState_i<T>> owned(&state);
        if (m_states.find(owned->GetName()) != m_states.end())
        {
            return; // owned deletes the newcomer
        }
        std::string const name = owned->GetName();
        m_states.emplace(name, std::move(owned));
    }

    // Requests a change. The empty name only runs the current state's OnExit: the state stays
    // current and goes on being ticked. The current state's name exits and re-enters it. A name no
    // state carries is ignored with a log line.
    void ChangeState(std::string const& name)
    {
        RunScope const run(*this);
        if (name.empty())
        {
            if (m_current != nullptr && m_owner != nullptr && CountChange(name))
            {
                m_current->OnExit(*m_owner);
            }
            return;
        }
        if (GetState(name) == nullptr)
        {
            DebugPrintf("FSM: no state named '%s', change ignored\n", name.c_str());
            return;
        }
        m_nextName = name;
        if (!m_inTick)
        {
            ApplyStateChange();
        }
    }

    // As ChangeState, except that a request for the current state's name does nothing.
    void LazyChangeState(std::string const& name)
    {
        if (!name.empty() && name == m_currentName)
        {
            return;
        }
        ChangeState(name);
    }

    // Applies pending changes until none is pending: OnExit of the old state, then OnEnter of the
    // new one, which may itself request the next change.
    void ApplyStateChange()
    {
        if (m_nextName.empty())
        {
            return; // nothing pending: the common case of every tick
        }
        RunScope const run(*this);
        if (m_owner == nullptr)
        {
            DebugPrintf("FSM: no owner, change to '%s' dropped\n", m_nextName.c_str());
            m_nextName.clear();
            return;
        }
        while (!m_nextName.empty())
        {
            if (!CountChange(m_nextName))
            {
                m_nextName.clear();
                return;
            }
            if (m_current != nullptr)
            {
                m_current->OnExit(*m_owner);
            }
            m_previousName = std::move(m_currentName);
            m_currentName = std::move(m_nextName);
            m_nextName.clear();
            m_current = FindState(m_currentName);
            if (m_current != nullptr)
            {
                m_current->OnEnter(*m_owner);
            }
        }
    }

    // The owner's tick loop: applies pending changes and ticks the current state, again while that
    // tick left a change pending, so a newly requested state is entered and ticked in this frame.
    void Tick(float dt)
    {
        RunScope const run(*this);
        m_inTick = true;
        do
        {
            ApplyStateChange();
            if (m_current != nullptr && m_owner != nullptr)
            {
                m_current->Tick(*m_owner, dt);
            }
        } while (!m_nextName.empty() && CanChangeAgain());
        m_inTick = false;
    }

    // Null when no state is registered under the name. The current state's name costs no lookup.
    FSMState_i<T>* GetState(std::string const& name) const
    {
        if (m_current != nullptr && name == m_currentName)
        {
            return m_current;
        }
        return FindState(name);
    }
    // The state that receives Tick (borrowed), or null when none is current.
    FSMState_i<T>* GetCurrentState() const { return m_current; }

    std::string const& GetCurrentStateName() const { return m_currentName; }
    std::string const& GetNextStateName() const { return m_nextName; }
    std::string const& GetPreviousStateName() const { return m_previousName; }
    bool IsInTick() const { return m_inTick; }

private:
    FSMState_i<T>* FindState(std::string const& name) const
    {
        if (name.empty())
        {
            return nullptr;
        }
        auto const found = m_states.find(name);
        return found == m_states.end() ? nullptr : found->second.get();
    }

    // Marks one run of changes: the outermost scope (a tick loop, or a request from outside it)
    // starts a fresh count; scopes opened by the calls it makes share that count.
    class RunScope
    {
    public:
        explicit RunScope(FSM_c& machine) : m_machine(machine)
        {
            if (m_machine.m_runDepth++ == 0)
            {
                m_machine.m_changesThisRun = 0;
                m_machine.m_capLogged = false;
            }
        }
        ~RunScope() { --m_machine.m_runDepth; }
        RunScope(RunScope const&) = delete;
        RunScope& operator=(RunScope const&) = delete;

    private:
        FSM_c& m_machine;
    };

    // Counts one change of this run; false (with one log line per run) past the cap. The caller
    // drops the change.
    bool CountChange(std::string const& name)
    {
        if (m_changesThisRun >= MAX_CHANGES_PER_TICK)
        {
            if (!m_capLogged)
            {
                DebugPrintf(
                    "FSM: more than %d state changes in one tick or request, change to '%s' dropped\n",
                    MAX_CHANGES_PER_TICK, name.c_str());
                m_capLogged = true;
            }
            return false;
        }
        ++m_changesThisRun;
        return true;
    }

    // After a state's tick: false once the cap is reached (the pending change is dropped).
    bool CanChangeAgain()
    {
        if (m_changesThisRun < MAX_CHANGES_PER_TICK)
        {
            return true;
        }
        CountChange(m_nextName); // logs the drop once per run
        m_nextName.clear();
        return false;
    }

    std::unordered_map<std::string, std::unique_ptr<FSMState_i<T>>> m_states; // owned
    std::string m_currentName;
    FSMState_i<T>* m_current = nullptr; // borrowed from m_states: the state m_currentName names
    std::string m_nextName;
    std::string m_previousName;
    T* m_owner = nullptr; // borrowed
    bool m_inTick = false;
    int m_runDepth = 0;       // open RunScopes: nested requests made by OnEnter and OnExit
    int m_changesThisRun = 0; // changes applied (or exits run) in the current run
    bool m_capLogged = false;
};

} // namespace Engine
