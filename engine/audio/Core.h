#pragma once
// The bottom of the audio stack (static members only): start-up on the installed device, the frame
// tick (listener, then voice manager), shutdown and dB to linear gain. Levels in dB: -96 is silence,
// 0 full level. The GL thread plays and ticks; the host's audio pause may run on its own thread, so
// the tick and every change of the mix take the one mix lock.
#include <atomic>
#include <cstdint>
#include <mutex>

namespace Engine::AD
{
class Core_c
{
public:
    /// True once Init has made an OpenAL context current.
    static std::atomic<bool> m_audioInitialised;

    /// Once, from the engine boot: the installed device (the default one when none is installed) and
    /// a context made current, the loaders bound to it, distance model off and Doppler factor 1, then
    /// the listener, the distance curves and the 32 voices. Without a device the game runs silent.
    /// A second call does nothing until Shutdown.
    static void Init();
    /// Per frame, after the pre-physics passes: the listener, then the voice manager. Takes the mix
    /// lock for the whole tick.
    static void Tick(float dt);
    /// Stops every sound (at once: the voices go with the context), deletes the decoded wave buffers,
    /// detaches and destroys the context and closes its device. Init may start the audio again afterwards.
    static void Shutdown();
    /// Whole dB from -97 to 0 with linear interpolation: 0 at or below -96.3 dB (and for NaN), 1 at
    /// or above 0 dB.
    static float dBToLin(float dB);

    /// Audio ticks run since load (frame-order and host tests read it).
    static std::uint32_t GetTickCount();
    /// The one lock of the mix: the audio tick, the count and offset changes of the buses and the
    /// voice manager's operations hold it. Recursive, so a holder may tick or play.
    static std::recursive_mutex& MixMutex();
};
} // namespace Engine::AD
