// Named control events: registration with ownership, lookup and the per-frame functor ticks; and the
// base functor's answers (false or 0 for every type).
#include "engine/input/ControllerEventDispatcher.h"

#include "engine/core/DebugPrintf.h"

namespace Engine::Controller
{
// Links event names to functors and supplies the neutral behaviour that functors inherit.
// RegisterEvent takes ownership and fills both the name table and the tick list; GetSafe then
// looks a name up through Find and calls the overload for the requested type, which lands here
// when the functor doesn't override it.
void ControllerAtomicFunct_c::operator()(Joystick_c const& pad, bool& out) const
{
    (void)pad;
    out = false;
}

void ControllerAtomicFunct_c::operator()(Joystick_c const& pad, unsigned char& out) const
{
    (void)pad;
    out = 0;
}

void ControllerAtomicFunct_c::operator()(Joystick_c const& pad, int& out) const
{
    (void)pad;
    out = 0;
}

void ControllerAtomicFunct_c::operator()(Joystick_c const& pad, float& out) const
{
    (void)pad;
    out = 0.0f;
}

void ControllerAtomicFunct_c::operator()(Joystick_c const& pad, FuzzyButton_c::STATE& out) const
{
    (void)pad;
    out = FuzzyButton_c::STATE_IDLE;
}

// Writing a type that the functor doesn't override is silently ignored, here and in the overloads
// below.
void ControllerAtomicFunct_c::set(Joystick_c& pad, bool value)
{
    (void)pad;
    (void)value;
}

void ControllerAtomicFunct_c::set(Joystick_c& pad, unsigned char value)
{
    (void)pad;
    (void)value;
}

void ControllerAtomicFunct_c::set(Joystick_c& pad, int value)
{
    (void)pad;
    (void)value;
}

void ControllerAtomicFunct_c::set(Joystick_c& pad, float value)
{
    (void)pad;
    (void)value;
}

void ControllerAtomicFunct_c::set(Joystick_c& pad, FuzzyButton_c::STATE value)
{
    (void)pad;
    (void)value;
}

void ControllerAtomicFunct_c::tick(Joystick_c const& pad, float dt)
{
    (void)pad;
    (void)dt;
}

ControllerEventDispatcher_c::ControllerEventDispatcher_c(Joystick_c* owner, std::size_t room) : m_owner(owner)
{
    // Set before reserve, which works out its bucket count from the load factor. room is a
    // starting size, not a limit.
    m_events.max_load_factor(1.0f);
    m_events.reserve(room);
    m_entryOrder.reserve(room);
    m_functors.reserve(room);
}

// The table goes first: it only refers to the functors.
ControllerEventDispatcher_c::~ControllerEventDispatcher_c()
{
    m_events.clear();
    m_entryOrder.clear();
    m_functors.clear();
}

// One functor may serve several names: it is owned once, so it is freed once, but it is ticked
// once per name. Two names give two events and one owned functor.
bool ControllerEventDispatcher_c::RegisterEvent(std::string const& name, ControllerAtomicFunct_c& functor)
{
    if (functor.m_owner != nullptr && functor.m_owner != this)
    {
        DebugPrintf("CONTROLLER: the functor for \"%s\" belongs to another pad's events; not registered\n",
                    name.c_str());
        return false;
    }
    // Ownership is taken before the name is checked, so the caller must not delete the functor
    // even when false comes back.
    if (functor.m_owner == nullptr)
    {
        functor.m_owner = this;
        m_functors.emplace_back(&functor);
    }
    if (name.empty() || m_events.find(name) != m_events.end())
    {
        return false; // the first registration stays; the functor is freed with this dispatcher
    }
    m_events.emplace(name, &functor);
    m_entryOrder.push_back(&functor);
    return true;
}

ControllerAtomicFunct_c* ControllerEventDispatcher_c::Find(std::string_view name) const
{
    auto const found = m_events.find(name);
    return found != m_events.end() ? found->second : nullptr;
}

void ControllerEventDispatcher_c::TickFunctors(Joystick_c const& pad, float dt)
{
    // Indexing stays valid if a tick registers an event and the vector reallocates; an iterator
    // would not.
    std::size_t const count = m_entryOrder.size();
    for (std::size_t i = 0; i < count && i < m_entryOrder.size(); ++i)
    {
        m_entryOrder[i]->tick(pad, dt);
    }
}
} // namespace Engine::Controller
