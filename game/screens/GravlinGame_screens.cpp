// The game object's languages: the three languages are loaded from the pack and English made current.
// The menus live in GameMenus.cpp.
#include "engine/core/Singleton.h"
#include "engine/core/Translator.h"
#include "game/core/GravlinGame.h"

namespace Gravlin
{
void GravlinGame_c::InitialiseLocalisation()
{
    auto& translator = Engine::Templates::Singleton_c<Engine::Localisation::Translator>::Instance();
    // Each load makes its language current. A file that cannot be read says so in one line and
    // leaves its table empty: its keys then read as missing. The saved choice is applied later, by
    // the language button's first refresh.
    for (char const* language : {"English", "German", "French"})
    {
        translator.LoadLanguageFile(language, GetGameName() + "/Localisation/" + language + ".txt");
    }
    translator.SetLanguage("English");
}
} // namespace Gravlin
