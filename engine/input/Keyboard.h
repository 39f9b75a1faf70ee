#pragma once
// The key-state table with edge detection (global namespace, a singleton). Nothing on this platform
// reports keys, so every key reads up unless a test or host calls SetKeyState. The frame tick
// advances it with Tick at the end of every frame. Fuzzy buttons are not built yet.
#include <cstdint>

#include "engine/core/Singleton.h"

class Keyboard : public Engine::Templates::Singleton_c<Keyboard>
{
    friend class Engine::Templates::Singleton_c<Keyboard>;

public:
    struct Key
    {
        enum Enum
        {
            KEY_15 = 15,   // debug: physics shapes on and off
            KEY_17 = 17,   // debug: scene restart (with a key of the 115/116 pair held)
            KEY_115 = 115, // left/right pairs: (115, 116), (117, 118), (119, 120), (121, 122)
            KEY_116 = 116,
            KEY_140 = 140, // 140 and 141 last one frame
            KEY_141 = 141,
            COUNT = 142,
        };
    };

    bool IsKeyDown(Key::Enum key) const;
    bool IsKeyDownOneShot(Key::Enum key) const;
    bool IsKeyDownLeftOrRight(Key::Enum key) const;
    // A key outside 0..141 is ignored.
    void SetKeyState(Key::Enum key, bool down);
    // End of frame: keys 140 and 141 go up, then previous = current.
    void Tick();

private:
    Keyboard() = default;
    static bool IsKey(int key) { return key >= 0 && key < Key::COUNT; }

    std::int32_t m_previous[Key::COUNT] = {};
    std::int32_t m_current[Key::COUNT] = {};
};
