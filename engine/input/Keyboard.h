#pragma once
// The key-state table with edge detection (global namespace, a singleton): the previous frame's and
// the current states of keys 0..141, 1 meaning down. A host reports presses and releases with
// SetKeyDown and SetKeyUp, and LostFocus when its window stops receiving keys; the frame tick
// advances the table with Tick at the end of every frame. GL thread only.
#include <cstdint>

#include "engine/core/Singleton.h"

class Keyboard : public Engine::Templates::Singleton_c<Keyboard>
{
    friend class Engine::Templates::Singleton_c<Keyboard>;

public:
    // Key numbers 0..141; only the ones the engine reads are named.
    struct Key
    {
        enum Enum
        {
            KEY_15 = 15,   // debug: physics shapes on and off
            KEY_17 = 17,   // debug: scene restart (with a key of the 115/116 pair held)
            KEY_115 = 115, // left/right pairs: (115, 116), (117, 118), (119, 120), (121, 122)
            KEY_116 = 116,
            KEY_117 = 117,
            KEY_118 = 118,
            KEY_119 = 119,
            KEY_120 = 120,
            KEY_121 = 121,
            KEY_122 = 122,
            KEY_140 = 140, // 140 and 141 last one frame
            KEY_141 = 141,
            COUNT = 142,
        };
    };

    // Every reader answers false for a key outside 0..141.
    bool IsKeyDown(Key::Enum key) const;
    // Down now and up in the previous frame.
    bool IsKeyDownOneShot(Key::Enum key) const;
    // For a key of the pairs (115, 116) .. (121, 122): either key of its pair down; else IsKeyDown.
    bool IsKeyDownLeftOrRight(Key::Enum key) const;
    // A key outside 0..141 is ignored.
    void SetKeyDown(Key::Enum key);
    void SetKeyUp(Key::Enum key);
    // Every key up now (the previous frame's states stay, so nothing reads as a fresh press).
    void LostFocus();
    // End of frame: keys 140 and 141 go up, then previous = current.
    void Tick();

private:
    Keyboard() = default;
    static bool IsKey(int key) { return key >= 0 && key < Key::COUNT; }

    std::int32_t m_previous[Key::COUNT] = {};
    std::int32_t m_current[Key::COUNT] = {};
};
