#pragma once
// The scene's effects manager. What it does now: counts its ticks and releases (no effect kinds exist
// yet), so the frame can tick it paused or running and the scene release can empty it.
#include <cstdint>

namespace Engine::Effects
{
class EffectsManager
{
public:
    // paused: only the effects that run while the game is paused advance.
    void Tick(float dt, bool paused);
    void ReleaseAll();

    std::uint32_t GetTickCount() const { return m_ticks; }
    std::uint32_t GetReleaseCount() const { return m_releases; }

private:
    std::uint32_t m_ticks = 0;
    std::uint32_t m_releases = 0;
};
} // namespace Engine::Effects
