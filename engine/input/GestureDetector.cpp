// The gesture detector's frame tick; no gestures are recognised yet.
#include "engine/input/GestureDetector.h"

namespace Engine::Controller
{
void GestureDetector_c::Tick(float dt)
{
    (void)dt;
    ++m_ticks;
}
} // namespace Engine::Controller
