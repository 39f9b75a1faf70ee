// The key-state table: current and previous frame, with the left/right pairs.
#include "engine/input/Keyboard.h"

// Answers key queries from two tables, current and previous; presses and releases write only the
// current one, and Tick copies it to the previous one, which makes one-shot detection work.
bool Keyboard::IsKeyDown(Key::Enum key) const
{
    return IsKey(key) && m_current[key] == 1;
}

bool Keyboard::IsKeyDownOneShot(Key::Enum key) const
{
    return IsKey(key) && m_current[key] == 1 && m_previous[key] == 0;
}

bool Keyboard::IsKeyDownLeftOrRight(Key::Enum key) const
{
    int const k = static_cast<int>(key);
    if (k >= Key::KEY_115 && k <= Key::KEY_122)
    {
        // Finds the pair's first key: 118 gives 118 - 1 = 117, and 117 stays 117.
        int const left = k - ((k - Key::KEY_115) % 2);
        return m_current[left] == 1 || m_current[left + 1] == 1;
    }
    return IsKeyDown(key);
}

void Keyboard::SetKeyDown(Key::Enum key)
{
    if (IsKey(key))
    {
        m_current[key] = 1;
    }
}

void Keyboard::SetKeyUp(Key::Enum key)
{
    if (IsKey(key))
    {
        m_current[key] = 0;
    }
}

void Keyboard::LostFocus()
{
    for (std::int32_t& state : m_current)
    {
        state = 0;
    }
}

void Keyboard::Tick()
{
    // Cleared before the copy, so a new press next frame counts as fresh.
    m_current[Key::KEY_140] = 0;
    m_current[Key::KEY_141] = 0;
    for (int k = 0; k < Key::COUNT; ++k)
    {
        m_previous[k] = m_current[k];
    }
}
