// The accelerometer's single receiver and the host's sample entry point.
#include "platform/stage/Accelerometer.h"

#include "platform/stage/Log.h"

#include <cmath>

namespace Stage
{
Accelerometer& Accelerometer::Instance()
{
    static Accelerometer instance;
    return instance;
}

void Accelerometer::SetDelegate(AccelerometerDelegate* delegate)
{
    m_delegate = delegate;
}

void Accelerometer::ClearDelegate(AccelerometerDelegate const* delegate)
{
    if (m_delegate == delegate)
    {
        m_delegate = nullptr;
    }
}

void Accelerometer::Accelerate(double x, double y, double z, double timestamp)
{
    // A non-finite sample would poison every filter downstream for good.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
    {
        Stage::Log("ACCELEROMETER: dropped a sample that is not finite");
        return;
    }
    AccelerometerDelegate* const delegate = m_delegate;
    if (delegate == nullptr)
    {
        return;
    }
    delegate->OnTilt(Acceleration{x, y, z, timestamp});
}
} // namespace Stage
