#pragma once
// The scene's menu manager. What it does now: its per-frame Tick counts frames, and IsOverButton
// answers false, since menu groups and items are not built yet (no group exists).
#include <cstdint>

#include <box2d/box2d.h>

namespace Engine::Menu
{
class MenuManager
{
public:
    void Tick(float dt);
    std::uint32_t GetTickCount() const { return m_ticks; }
    // A screen point (pixels, y up) over a button of a shown group: false while no group exists.
    bool IsOverButton(b2Vec2 const& screenPosition) const;

private:
    std::uint32_t m_ticks = 0;
};
} // namespace Engine::Menu
