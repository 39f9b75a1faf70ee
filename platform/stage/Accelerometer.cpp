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
    bool const starts = delegate != nullptr && delegate != m_delegate;
    m_delegate = delegate;
    if (starts && m_hasKept)
    {
        // Copied and cleared before the call: the receiver may switch itself off and a sample fed from
        // OnTilt may be kept in its place.
        Acceleration const kept = m_kept;
        m_hasKept = false;
        delegate->OnTilt(kept);
    }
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
        m_kept = Acceleration{x, y, z, timestamp};
        m_hasKept = true;
        return;
    }
    m_hasKept = false;
    delegate->OnTilt(Acceleration{x, y, z, timestamp});
}
} // namespace Stage
