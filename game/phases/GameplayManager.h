#pragma once
// The run as the phase system drives it, called by the rules states: the start of a run sets a live
// hero and the game camera falling, starts the run's clock, sets the dive, music and wind levels and
// starts the phase manager's run; the per-frame step runs the phase manager (unless the game is
// paused), drives the fall-speed sounds (a spring follows the hero's fall speed into the dive and the
// wind) and ends with the sound entries' delayed plays and cooldowns. GL thread.
#include "engine/core/Spring.h"

namespace Gravlin
{
class GameplayManager
{
public:
    // A live hero and the game camera fall, run clock 0 and running, dive level target -5 dB, music
    // master -3 dB, wind level target 0 dB, then PhaseManager_c::StartGame.
    void Initialise();
    // Nothing while the map editor is on; the phase manager's pause flag from the game's, its Process
    // unless paused; the spring (0 and the dive reset while the hero is absent or dead), the dive, the
    // wind at the spring's value, then SoundBase_c::ProcessDeferredSounds(dt) once.
    void Tick(float dt);

    // The fall speed the sounds follow (accel 16), shared by every gameplay manager.
    static Engine::Maths::Spring_c s_fallSpeedSpring;
};
} // namespace Gravlin
