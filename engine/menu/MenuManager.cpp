// The scene's menu manager frame tick; no menu groups exist yet.
#include "engine/menu/MenuManager.h"

namespace Engine::Menu
{
void MenuManager::Tick(float dt)
{
    (void)dt;
    ++m_ticks;
}

bool MenuManager::IsOverButton(b2Vec2 const& screenPosition) const
{
    (void)screenPosition;
    return false; // no group exists, so no button does
}
} // namespace Engine::Menu
