// The scene's menu manager frame tick; no menu groups exist yet.
#include "engine/menu/MenuManager.h"

namespace Engine::Menu
{
void MenuManager::Tick(float dt)
{
    (void)dt;
    ++m_ticks;
}
} // namespace Engine::Menu
