// The key-state table: current and previous frame, with the left/right pairs.
#include "engine/input/Keyboard.h"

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
    if (k >= 115 && k <= 122)
    {
        int const left = k - ((k - 115) % 2);
        return m_current[left] == 1 || m_current[left + 1] == 1;
    }
    return IsKeyDown(key);
}

void Keyboard::SetKeyState(Key::Enum key, bool down)
{
    if (IsKey(key))
    {
        m_current[key] = down ? 1 : 0;
    }
}

void Keyboard::Tick()
{
    m_current[Key::KEY_140] = 0;
    m_current[Key::KEY_141] = 0;
    for (int k = 0; k < Key::COUNT; ++k)
    {
        m_previous[k] = m_current[k];
    }
}
