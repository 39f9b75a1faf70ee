// The game data's life in the program: opened on the documents folder by the host, one commit at the
// end of each frame that wrote, the options' changes, a last commit and the close at exit.
#include "app/HostSide.h"

#include "engine/core/DebugPrintf.h"
#include "engine/core/FileUtils.h"
#include "engine/main/Game.h"
#include "engine/services/WebUtils.h"
#include "game/core/GameCircle.h"
#include "game/core/GravlinGame.h"
#include "platform/gameservices/SyncClient.h"
#include "platform/jni/HostBridge.h"
#include "platform/stage/FileUtils.h"

namespace App
{
bool OpenGameData(std::string const& documents)
{
    return GameServices::SyncClient::Open(documents);
}

bool OpenDocumentsGameData()
{
    if (!GameServices::SyncClient::GetGameData()->Folder().empty())
    {
        return true; // the host chose the folder
    }
    return OpenGameData(Engine::General::FileUtils::GetDocumentsFolder());
}

bool UseHostFilesFolder()
{
    std::string folder;
    if (!Stage::HostBridge::CallStaticStringMethod(Engine::General::WebUtils::kHostActivityClass,
                                                   "getFilesFolder", folder) ||
        folder.empty())
    {
        DebugPrintf("APP: the host gave no files folder; the documents folder stays %s\n",
                    Engine::General::FileUtils::GetDocumentsFolder().c_str());
        return false;
    }
    Stage::FileUtils::Instance().SetWritableFolder(folder);
    return true;
}

void CloseGameData()
{
    // What changed in memory only (an option set without a save) is written at every exit.
    // (Another game object, such as the demo's, has no options.)
    if (auto* game = dynamic_cast<Gravlin::GravlinGame_c*>(Engine::Game_c::m_specificGame))
    {
        game->m_options.SaveIfChanged();
    }
    GameServices::SyncClient::CommitNow();
    GameServices::SyncClient::Close();
}

void EndFrame()
{
    Gravlin::GameCircle_c::ApplyQueuedReload();
    GameServices::SyncClient::EndFrame();
}
} // namespace App
