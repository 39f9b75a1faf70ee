#pragma once
// The audio core (static members only). What it does now: Init opens the device and context and sets
// the library's global state; Tick counts frames. The listener, the distance curves and the voice
// manager are not built yet. GL thread only.
#include <atomic>
#include <cstdint>

namespace Engine::AD
{
class Core_c
{
public:
    // True once Init has made an OpenAL context current.
    static std::atomic<bool> m_audioInitialised;

    // Once, from the engine boot: alutInit, the default device and a context made current, distance
    // model off and Doppler factor 1. Without a device the game runs silent; Init still returns.
    static void Init();
    // Per frame, after the pre-physics passes.
    static void Tick(float dt);
    static std::uint32_t GetTickCount();
};
} // namespace Engine::AD
