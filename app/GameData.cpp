// The game data's life in the program: opened on the documents folder by the host, one commit at the
// end of each frame that wrote, the options' changes, a last commit and the close at exit.
#include "app/HostSide.h"

#include "engine/main/Game.h"
#include "game/core/GameCircle.h"
#include "game/core/GravlinGame.h"
#include "platform/gameservices/SyncClient.h"

namespace App
{
bool OpenGameData(std::string const& documents)
{
    return GameServices::SyncClient::Open(documents);
}

void CloseGameData()
{
    // What changed in memory only (an option set without a save) is written at every exit.
    if (Gravlin::GravlinGame_c* game = Engine::Game_c::GetGravlinGame())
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
