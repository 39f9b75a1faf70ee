#pragma once
// Per-type registries of live objects. A class T deriving from Autolist<T> is in Autolist<T>'s
// registry from the end of that base's construction to the start of its destruction. Passes walk
// the registry in insertion order and survive any destruction or creation of registered objects
// while they run. GL thread only: nothing here is locked.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace Engine::Templates
{

// The pass protocol, shared by every registry:
//  - A pass visits, in insertion order, the objects that were registered when the pass began and
//    are still alive when the pass reaches them. Each is visited at most once.
//  - The visiting function may destroy the visited object and any other registered object. An
//    object destroyed before the pass reaches it is not visited.
//  - Objects created during a pass are not visited by that pass; they are visited by later passes.
//    This holds even when a new object reuses the address of one destroyed during the pass.
//  - Passes nest: a pass may run inside another pass over the same or another registry.
//  - A pass allocates nothing. Removal during a pass leaves an empty slot; empty slots are
//    squeezed out when no pass of the registry is running and they make up a quarter of the slots
//    or more, so a walk never touches more than about 4/3 slots per live object at rest.
template <typename T>
class Autolist
{
public:
    Autolist() { Register(); }
    // A copy is a new object: it registers itself and shares nothing with the original's slot.
    Autolist(Autolist const&) { Register(); }
    Autolist& operator=(Autolist const&) { return *this; }
    virtual ~Autolist() { Unregister(); }

    // Number of live registered objects.
    static std::size_t Size()
    {
        Registry_s const& reg = GetRegistry();
        return reg.m_slots.size() - reg.m_deadCount;
    }
    static bool IsEmpty() { return Size() == 0; }

    // The oldest live object, or null when the registry is empty.
    static T* First()
    {
        for (Autolist* slot : GetRegistry().m_slots)
        {
            if (slot != nullptr)
            {
                return static_cast<T*>(slot);
            }
        }
        return nullptr;
    }

    // Runs fn on every object of the pass (see the protocol above). fn takes T& or T*.
    template <typename Fn>
    static void ForEach(Fn&& fn)
    {
        Registry_s& reg = GetRegistry();
        std::size_t const end = reg.m_slots.size();
        ++reg.m_passDepth;
        for (std::size_t i = 0; i < end; ++i)
        {
            // Re-read the slot each time: the vector may have grown (new objects) since the last visit.
            Autolist* slot = reg.m_slots[i];
            if (slot == nullptr)
            {
                continue;
            }
            Visit(fn, static_cast<T*>(slot));
        }
        EndPass(reg);
    }

    // Runs a pass that stops at the first object for which pred returns true; returns that object,
    // or null when none matches. pred may destroy objects like any pass function.
    template <typename Pred>
    static T* FindFirst(Pred&& pred)
    {
        Registry_s& reg = GetRegistry();
        std::size_t const end = reg.m_slots.size();
        T* found = nullptr;
        ++reg.m_passDepth;
        for (std::size_t i = 0; i < end && found == nullptr; ++i)
        {
            Autolist* slot = reg.m_slots[i];
            if (slot == nullptr)
            {
                continue;
            }
            T* object = static_cast<T*>(slot);
            bool matched = false;
            if constexpr (std::is_invocable_v<Pred&, T&>)
            {
                matched = pred(*object);
            }
            else
            {
                matched = pred(object);
            }
            // The predicate may have destroyed the object it matched: only a live one is returned.
            if (matched && reg.m_slots[i] == slot)
            {
                found = object;
            }
        }
        EndPass(reg);
        return found;
    }

private:
    struct Registry_s
    {
        std::vector<Autolist*> m_slots; // borrowed; null marks a slot freed while a pass ran
        std::size_t m_deadCount = 0;
        int m_passDepth = 0;
    };

    // Created on first use and never destroyed, so objects with static storage may leave it at exit.
    static Registry_s& GetRegistry()
    {
        static Registry_s* s_registry = new Registry_s(); // owned, lives until unload
        return *s_registry;
    }

    template <typename Fn>
    static void Visit(Fn& fn, T* object)
    {
        if constexpr (std::is_invocable_v<Fn&, T&>)
        {
            fn(*object);
        }
        else
        {
            fn(object);
        }
    }

    void Register()
    {
        Registry_s& reg = GetRegistry();
        m_autolistIndex = reg.m_slots.size();
        reg.m_slots.push_back(this);
    }

    void Unregister()
    {
        Registry_s& reg = GetRegistry();
        if (m_autolistIndex >= reg.m_slots.size() || reg.m_slots[m_autolistIndex] != this)
        {
            return;
        }
        if (reg.m_passDepth == 0 && m_autolistIndex + 1 == reg.m_slots.size())
        {
            reg.m_slots.pop_back();
            return;
        }
        reg.m_slots[m_autolistIndex] = nullptr;
        ++reg.m_deadCount;
        if (reg.m_passDepth == 0)
        {
            CompactIfSparse(reg);
        }
    }

    static void EndPass(Registry_s& reg)
    {
        --reg.m_passDepth;
        if (reg.m_passDepth == 0)
        {
            CompactIfSparse(reg);
        }
    }

    // Squeezes out empty slots, keeping order, once they are a quarter of the slots or more.
    // Each squeeze costs O(slots) and follows at least slots/4 removals: O(1) amortised per removal.
    static void CompactIfSparse(Registry_s& reg)
    {
        if (reg.m_deadCount == 0 || reg.m_deadCount * 4 < reg.m_slots.size())
        {
            return;
        }
        std::size_t kept = 0;
        for (Autolist* slot : reg.m_slots)
        {
            if (slot != nullptr)
            {
                slot->m_autolistIndex = kept;
                reg.m_slots[kept++] = slot;
            }
        }
        reg.m_slots.resize(kept);
        reg.m_deadCount = 0;
    }

    std::size_t m_autolistIndex = 0; // this object's slot in Autolist<T>'s registry
};

} // namespace Engine::Templates
