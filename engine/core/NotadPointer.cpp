// Auto-nulling pointers: the target's list of pointers that refer to it, kept in step with every
// attach, detach, move and the target's destruction.
#include "engine/core/NotadPointer.h"

#include <algorithm>

namespace Engine::Templates
{

namespace
{

// Erases the first entry equal to pointer; true when one was found.
bool EraseFirst(std::vector<NotadBasePointer*>& list, NotadBasePointer const* pointer)
{
    auto const it = std::find(list.begin(), list.end(), pointer);
    if (it == list.end())
    {
        return false;
    }
    list.erase(it);
    return true;
}

} // namespace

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
    std::vector<NotadBasePointer*>& list = m_target->m_pointers;
    auto const it = std::find(list.begin(), list.end(), &other);
    if (it != list.end())
    {
        *it = this;
    }
    else
    {
        list.push_back(this);
    }
}

NotadPointerTarget::~NotadPointerTarget()
{
    for (NotadBasePointer* pointer : m_pointers)
    {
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
