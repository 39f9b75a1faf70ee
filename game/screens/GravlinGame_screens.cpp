// The game object's languages: the English texts are loaded from the pack
// (Gravlin/Localisation/English.txt) and made current. The menus live in GameMenus.cpp.
#include "engine/core/Singleton.h"
#include "engine/core/Translator.h"
#include "game/core/GravlinGame.h"

namespace Gravlin
{
void GravlinGame_c::InitialiseLocalisation()
{
    auto& translator = Engine::Templates::Singleton_c<Engine::Localisation::Translator>::Instance();
    // A file that cannot be read says so in one line and leaves its table empty: its keys then read
    // as missing.
    translator.LoadLanguageFile("English", GetGameName() + "/Localisation/English.txt");
    translator.SetLanguage("English");
}
} // namespace Gravlin
