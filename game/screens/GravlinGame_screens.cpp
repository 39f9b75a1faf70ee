// The game object's screen services as far as the game core calls them. What exists now: the
// language is taken from the device and no language file is loaded here (the pack holds
// Gravlin/Localisation/English.txt, which nothing reads yet), the options have no mixer or menu to
// reach, and the game's menu groups and the pause button are not built.
#include "engine/core/Singleton.h"
#include "engine/core/Translator.h"
#include "game/core/GravlinGame.h"

namespace Gravlin
{
void GravlinGame_c::InitialiseLocalisation()
{
    Engine::Templates::Singleton_c<Engine::Localisation::Translator>::Instance().SetLanguage(
        Engine::Localisation::Translator::GetOSLanguage());
}

// Runs at boot, before any menu exists: nothing to apply yet.
void GravlinGame_c::RefreshOptions() {}

void GravlinGame_c::SetupMenus() {}

void GravlinGame_c::SetPauseButtonVisible(bool visible)
{
    (void)visible;
}
} // namespace Gravlin
