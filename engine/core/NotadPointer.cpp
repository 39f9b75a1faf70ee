// Auto-nulling pointers: the target's list of pointers that refer to it, kept in step with every
// attach, detach, move and the target's destruction.
#include "engine/core/NotadPointer.h"

#include <algorithm>

namespace Engine::Templates
{

namespace
{

// Erases the first entry equal to pointer; true when one was found.
bool EraseFirst(NotadPointerList& list, NotadBasePointer const* pointer)
{
    std::size_t const i = list.find(pointer);
    if (i == list.size())
    {
        return false;
    }
    list.erase(i);
    return true;
}

} // namespace

// Does not leave an earlier target's list, so a caller that may already refer to something runs
// Detach first, as Set does. If either argument is null both fields are cleared, so m_target and
// m_object are null together.
void NotadBasePointer::Attach(NotadPointerTarget* target, void* object)
{
    if (target == nullptr || object == nullptr)
    {
        m_target = nullptr;
        m_object = nullptr;
        return;
    }
    m_target = target;
    m_object = object;
    target->m_pointers.push_back(this);
}

void NotadBasePointer::Detach()
{
    if (m_target != nullptr)
    {
        EraseFirst(m_target->m_pointers, this);
    }
    m_target = nullptr;
    m_object = nullptr;
}

void NotadBasePointer::TakeFrom(NotadBasePointer& other)
{
    m_target = other.m_target;
    m_object = other.m_object;
    other.m_target = nullptr;
    other.m_object = nullptr;
    if (m_target == nullptr)
    {
        return;
    }
    // The slot is overwritten in place, so the target's count and order stay the same and nothing
    // is allocated.
    NotadPointerList& list = m_target->m_pointers;
    std::size_t const i = list.find(&other);
    if (i != list.size())
    {
        list[i] = this;
    }
    else
    {
        list.push_back(this);
    }
}

void NotadPointerList::push_back(NotadBasePointer* pointer)
{
    if (m_count < kInline)
    {
        m_inline[m_count] = pointer;
    }
    else
    {
        m_more.push_back(pointer);
    }
    ++m_count;
}

void NotadPointerList::erase(std::size_t i)
{
    // Requires i < m_count. Shifting through operator[] carries the fifth entry from the heap into
    // the last in-place slot.
    for (std::size_t k = i; k + 1 < m_count; ++k)
    {
        (*this)[k] = (*this)[k + 1];
    }
    --m_count;
    // The count is already lowered: going from 5 to 4 drops the last heap entry, while 4 to 3
    // leaves the heap part alone because it is empty.
    if (m_count >= kInline)
    {
        m_more.pop_back();
    }
}

void NotadPointerList::clear()
{
    // Stale addresses stay in m_inline; the count alone decides which slots are valid.
    m_count = 0;
    m_more.clear();
}

std::size_t NotadPointerList::find(NotadBasePointer const* pointer) const
{
    for (std::size_t i = 0; i < m_count; ++i)
    {
        if ((i < kInline ? m_inline[i] : m_more[i - kInline]) == pointer)
        {
            return i;
        }
    }
    return m_count;
}

NotadPointerTarget::~NotadPointerTarget()
{
    // The fields are cleared directly because Detach would erase from this list while the loop
    // walks it.
    for (std::size_t i = 0; i < m_pointers.size(); ++i)
    {
        NotadBasePointer* const pointer = m_pointers[i];
        pointer->m_target = nullptr;
        pointer->m_object = nullptr;
    }
    m_pointers.clear();
}

void NotadPointerTarget::RemovePointer(NotadBasePointer& pointer)
{
    if (pointer.m_target != this)
    {
        return;
    }
    EraseFirst(m_pointers, &pointer);
    pointer.m_target = nullptr;
    pointer.m_object = nullptr;
}

} // namespace Engine::Templates
