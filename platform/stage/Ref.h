#pragma once
// Reference counting of stage objects (nodes, textures, scenes) and the autorelease pool the scene
// runner drains once per frame. An object starts with one reference owned by its creator.
#include <atomic>
#include <cstdint>
#include <vector>

namespace Stage
{
class Ref
{
public:
    Ref(Ref const&) = delete;
    Ref& operator=(Ref const&) = delete;

    void Retain();
    // Drops one reference; the object deletes itself when the last one goes. Releasing an object
    // with no reference left is logged and ignored.
    void Release();
    // Hands the caller's reference to the autorelease pool: it is released at the next drain.
    Ref* Autorelease();
    std::uint32_t ReferenceCount() const { return m_referenceCount.load(std::memory_order_acquire); }

protected:
    Ref() = default;
    virtual ~Ref() = default;

private:
    // Atomic: the loading thread may retain a texture while the GL thread releases it.
    std::atomic<std::uint32_t> m_referenceCount{1};
};

// Objects waiting for their deferred release. Main-thread only.
class AutoreleasePool
{
public:
    static AutoreleasePool& Instance();

    void Add(Ref* object); // borrowed until the drain releases it
    // Releases every pooled object once. Objects autoreleased during the drain wait for the next one.
    void Drain();
    std::size_t PendingCount() const { return m_objects.size(); }

private:
    AutoreleasePool() = default;

    std::vector<Ref*> m_objects; // one pooled reference each
};

// Retains a Ref for as long as it lives (stage code uses it to keep nodes alive through a traversal).
template <class T>
class RefPtr
{
public:
    RefPtr() = default;
    explicit RefPtr(T* object) : m_object(object)
    {
        if (m_object != nullptr)
        {
            m_object->Retain();
        }
    }
    RefPtr(RefPtr const& other) : RefPtr(other.m_object) {}
    RefPtr(RefPtr&& other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }
    RefPtr& operator=(RefPtr other) noexcept
    {
        T* old = m_object;
        m_object = other.m_object;
        other.m_object = old;
        return *this;
    }
    ~RefPtr()
    {
        if (m_object != nullptr)
        {
            m_object->Release();
        }
    }
    T* Get() const { return m_object; }
    T* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    T* m_object = nullptr; // one reference owned
};
} // namespace Stage
