#pragma once
// The game-services front of the game. What exists now: only the ready flag that the host sets from
// its own thread (release order) once the services are up, and that the game's Initialise reads on
// the GL thread (acquire order). Sign-in, synced data and profiles are not built yet.
#include <atomic>

namespace Gravlin
{
class GameCircle_c
{
public:
    static std::atomic<bool> m_gameCircleReady;
};
} // namespace Gravlin
