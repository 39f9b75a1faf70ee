#pragma once
// The scene's menu manager. What it does now: its per-frame Tick counts frames; menu groups and items
// are not built yet.
#include <cstdint>

namespace Engine::Menu
{
class MenuManager
{
public:
    void Tick(float dt);
    std::uint32_t GetTickCount() const { return m_ticks; }

private:
    std::uint32_t m_ticks = 0;
};
} // namespace Engine::Menu
