// Reference counting of stage objects and the per-frame autorelease pool.
// An object deletes itself when its count reaches zero; the pool hands back one reference per entry
// when the scene runner drains it at the end of a frame.
#include "platform/stage/Ref.h"

#include "platform/stage/Log.h"

namespace Stage
{
void Ref::Retain()
{
    m_referenceCount.fetch_add(1, std::memory_order_relaxed);
}

void Ref::Release()
{
    std::uint32_t count = m_referenceCount.load(std::memory_order_relaxed);
    do
    {
        if (count == 0)
        {
            // Only reachable while the object is being destroyed (a destructor releasing itself).
            Log("Ref: release of an object without references ignored\n");
            return;
        }
    } while (!m_referenceCount.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel));
    if (count == 1)
    {
        delete this;
    }
}

Ref* Ref::Autorelease()
{
    AutoreleasePool::Instance().Add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::Instance()
{
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::Add(Ref* object)
{
    if (object == nullptr)
    {
        Log("AutoreleasePool: null object refused\n");
        return;
    }
    m_objects.push_back(object);
}

void AutoreleasePool::Drain()
{
    // Releasing may autorelease further objects: they join a fresh list and wait for the next drain.
    std::vector<Ref*> objects;
    objects.swap(m_objects);
    for (Ref* object : objects)
    {
        object->Release();
    }
}
} // namespace Stage
