// The options' defaults.
#include "game/core/GameOptions.h"

#include "engine/core/Game.h"

namespace Gravlin
{
void GravlinGameOptionsData::Reset()
{
    InvertedTilt = false;
    SouthPaw = false;
    ControlStyle = 1;
    TrainingEnabled = true;
    UseAutoFire = Engine::Game_c::m_device != Engine::Game_c::DEVICE_FAMILY::TABLET;
    CurrentLanguage = 0;
    UseVirtualJoystick = false;
    MusicOn = true;
}
} // namespace Gravlin
