#pragma once
// A pad's named control events: a table from event name to the functor that reads the pad. A name
// that is not registered reads false or 0; the first registration of a name stays in force. The
// dispatcher owns every functor registered on it (a refused one too) and frees them with itself.
// GL thread only.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/input/ControllerAtomicFunct.h"

namespace Engine::Controller
{
class Joystick_c;

class ControllerEventDispatcher_c
{
public:
    ControllerEventDispatcher_c(Joystick_c* owner, std::size_t room);
    virtual ~ControllerEventDispatcher_c();
    ControllerEventDispatcher_c(ControllerEventDispatcher_c const&) = delete;
    ControllerEventDispatcher_c& operator=(ControllerEventDispatcher_c const&) = delete;

    // functor was made with new; from here on this dispatcher owns it. A taken name keeps its first
    // functor (false). A functor that another dispatcher owns is refused and stays that one's.
    bool RegisterEvent(std::string const& name, ControllerAtomicFunct_c& functor);

    // The event's value through the functor's operator for T (false or 0 when the name is not
    // registered, or once the owning pad is gone). Reading allocates nothing.
    template <typename T>
    T GetSafe(std::string_view name) const
    {
        T result{};
        ControllerAtomicFunct_c const* functor = Find(name);
        if (functor != nullptr && m_owner != nullptr)
        {
            (*functor)(*m_owner, result);
        }
        return result;
    }

    // The functor registered under name, null when none. Borrowed.
    ControllerAtomicFunct_c* Find(std::string_view name) const;
    // Every registered entry's tick, in registration order (entries registered by a tick wait for
    // the next frame).
    void TickFunctors(Joystick_c const& pad, float dt);

    std::size_t GetEventCount() const { return m_events.size(); }
    std::size_t GetOwnedFunctorCount() const { return m_functors.size(); }
    Joystick_c* GetOwner() const { return m_owner; }
    void SetOwner(Joystick_c* owner) { m_owner = owner; }

private:
    struct NameHash
    {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };

    std::unordered_map<std::string, ControllerAtomicFunct_c*, NameHash, std::equal_to<>> m_events; // borrowed
    std::vector<ControllerAtomicFunct_c*> m_entryOrder;               // borrowed: one per accepted name
    std::vector<std::unique_ptr<ControllerAtomicFunct_c>> m_functors; // owned, in registration order
    Joystick_c* m_owner = nullptr;                                    // borrowed: null once the pad is gone
};
} // namespace Engine::Controller
