#pragma once
// A ring of fixed capacity holding items with a second float each (the hero's tilt history stores
// the frame time there). It appends until full, then overwrites the oldest item. The owner sets the
// capacity once, before the first item. GL thread only.
#include <vector>

#include "engine/core/DebugPrintf.h"

namespace Engine::General
{
template <typename T>
class CircularBuffer
{
public:
    CircularBuffer() = default;
    explicit CircularBuffer(unsigned int capacity) { SetCapacity(capacity); }

    /// Sets the capacity and reserves both vectors for it. Items already held are dropped.
    void SetCapacity(unsigned int capacity)
    {
        m_capacity = capacity;
        m_newest = -1;
        m_oldest = 0;
        m_writePosition = 0;
        m_items.clear();
        m_seconds.clear();
        m_items.reserve(capacity);
        m_seconds.reserve(capacity);
    }

    /// Appends item and second while fewer than the capacity are held, otherwise overwrites the
    /// oldest. A ring of capacity 0 holds nothing: the item is dropped with a log line.
    void AddItem(T const& item, float second)
    {
        if (m_capacity == 0)
        {
            DebugPrintf("CIRCULAR BUFFER: item added to a buffer of capacity 0\n");
            return;
        }
        int const capacity = static_cast<int>(m_capacity);
        if (m_items.size() < m_capacity)
        {
            m_items.push_back(item);
            m_seconds.push_back(second);
            ++m_writePosition;
            ++m_newest;
            m_oldest = 0;
            if (m_items.size() == m_capacity)
            {
                m_writePosition = 0;
            }
            return;
        }
        m_items[m_writePosition] = item;
        m_seconds[m_writePosition] = second;
        m_writePosition = (m_writePosition + 1) % capacity;
        m_newest = (m_newest + 1) % capacity;
        m_oldest = (m_oldest + 1) % capacity;
    }

    unsigned int GetCapacity() const { return m_capacity; }
    int GetCount() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    /// Slot of the newest item, -1 while empty.
    int GetNewestIndex() const { return m_newest; }
    /// Slot of the oldest item (0 while empty).
    int GetOldestIndex() const { return m_oldest; }
    int GetWritePosition() const { return m_writePosition; }

    /// The item in slot index; a default T for a slot that holds nothing.
    T GetItem(int index) const { return IsHeld(index) ? m_items[index] : T(); }
    /// The second float of slot index; 0 for a slot that holds nothing.
    float GetSecond(int index) const { return IsHeld(index) ? m_seconds[index] : 0.0f; }

private:
    bool IsHeld(int index) const { return index >= 0 && index < static_cast<int>(m_items.size()); }

    unsigned int m_capacity = 0;
    int m_newest = -1;
    int m_oldest = 0;
    int m_writePosition = 0;
    std::vector<T> m_items;
    std::vector<float> m_seconds;
};
} // namespace Engine::General
