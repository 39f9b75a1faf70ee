// The game data's life in the program: opened on the documents folder by the host, one commit at the
// end of each frame that wrote, a last commit and the close at exit.
#include "app/HostSide.h"

#include "game/core/GameCircle.h"
#include "platform/gameservices/SyncClient.h"

namespace App
{
bool OpenGameData(std::string const& documents)
{
    return GameServices::SyncClient::Open(documents);
}

void CloseGameData()
{
    GameServices::SyncClient::CommitNow();
    GameServices::SyncClient::Close();
}

void EndFrame()
{
    Gravlin::GameCircle_c::ApplyQueuedReload();
    GameServices::SyncClient::EndFrame();
}
} // namespace App
