#pragma once
// Auto-nulling references. A NotadPointer<T> refers to a live T (T derives from NotadPointerTarget)
// or to nothing; the target's destructor clears every pointer that refers to it, so a reference to
// an object that may die first never dangles. GL thread only: nothing here is locked.
#include <cstddef>
#include <vector>

namespace Engine::Templates
{

class NotadPointerTarget;

// The untyped half of every auto-nulling pointer: the target, as the target list sees it.
class NotadBasePointer
{
public:
    NotadBasePointer() = default;
    NotadBasePointer(NotadBasePointer const&) = delete;
    NotadBasePointer& operator=(NotadBasePointer const&) = delete;
    virtual ~NotadBasePointer() { Detach(); }

    bool IsNull() const { return m_target == nullptr; }
    NotadPointerTarget* GetTarget() const { return m_target; }

protected:
    // Refers to target (null allowed) and joins its pointer list; object is the typed address.
    void Attach(NotadPointerTarget* target, void* object);
    // Leaves the current target's pointer list (its first entry equal to this) and reads null.
    void Detach();
    // Takes over other's target and other's place in the target's list; other reads null after.
    void TakeFrom(NotadBasePointer& other);

    void* m_object = nullptr; // borrowed: the target as the typed pointer sees it

private:
    friend class NotadPointerTarget;
    NotadPointerTarget* m_target = nullptr; // borrowed; cleared by the target's destructor
};

// The pointers that refer to one target, in the order they joined: the first four in place, the
// rest on the heap, so a target with few references (most of them) never allocates for its list.
class NotadPointerList
{
public:
    std::size_t size() const { return m_count; }
    NotadBasePointer*& operator[](std::size_t i) { return i < kInline ? m_inline[i] : m_more[i - kInline]; }
    void push_back(NotadBasePointer* pointer);
    // Removes entry i; the later entries move up one place.
    void erase(std::size_t i);
    void clear();
    // The index of the first entry equal to pointer; size() when there is none.
    std::size_t find(NotadBasePointer const* pointer) const;

private:
    static constexpr std::size_t kInline = 4;
    NotadBasePointer* m_inline[kInline] = {};
    std::size_t m_count = 0;
    std::vector<NotadBasePointer*> m_more; // entries from the fifth on
};

// Base of every object that auto-nulling pointers may refer to.
class NotadPointerTarget
{
public:
    NotadPointerTarget() = default;
    // A copy is a new object: no pointer refers to it yet, and the original keeps its own.
    NotadPointerTarget(NotadPointerTarget const&) {}
    NotadPointerTarget& operator=(NotadPointerTarget const&) { return *this; }
    // Clears every pointer that refers to this object; they read null from then on.
    ~NotadPointerTarget();

    // Drops a reference by hand: when pointer refers to this object, its first entry leaves the
    // list (the rest keep their order) and pointer reads null. A pointer that refers to nothing,
    // or to another object, is left as it is.
    void RemovePointer(NotadBasePointer& pointer);

    // Number of pointer objects that currently refer to this object.
    std::size_t GetPointerCount() const { return m_pointers.size(); }

private:
    friend class NotadBasePointer;
    NotadPointerList m_pointers; // borrowed; every pointer that refers to this object
};

// Typed auto-nulling pointer. Every copy registers itself with the target; a moved-from pointer
// reads null. T may be incomplete where the pointer is only declared.
template <typename T>
class NotadPointer : public NotadBasePointer
{
public:
    NotadPointer() = default;
    NotadPointer(T* target) { Set(target); }
    NotadPointer(NotadPointer const& other) : NotadBasePointer() { Set(other.Get()); }
    NotadPointer(NotadPointer&& other) noexcept : NotadBasePointer() { TakeFrom(other); }
    ~NotadPointer() override = default;

    // Leaves the old target's list, then refers to target and joins its list (also when target is
    // the one it already had: it is removed and added again). Returns the new target.
    T* operator=(T* target)
    {
        Set(target);
        return target;
    }
    NotadPointer& operator=(NotadPointer const& other)
    {
        if (this != &other)
        {
            Set(other.Get());
        }
        return *this;
    }
    NotadPointer& operator=(NotadPointer&& other) noexcept
    {
        if (this != &other)
        {
            Detach();
            TakeFrom(other);
        }
        return *this;
    }

    T* Get() const { return static_cast<T*>(m_object); }
    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

private:
    void Set(T* target)
    {
        Detach();
        Attach(target, target);
    }
};

} // namespace Engine::Templates
