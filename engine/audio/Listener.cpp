// The listener and the distance curves. Only the listener's position and gain matter to what is
// heard: the engine computes every attenuation itself and the library's distance model is off.
#include "engine/audio/Listener.h"

#include <AL/al.h>

#include <cmath>

#include "engine/audio/Core.h"
#include "engine/core/DebugPrintf.h"

namespace Engine::AD
{
// Levels at t = 0.0, 0.1 and so on to 1.0, where t is the distance as a share of the band's range.
// The first two are equal, so a sound keeps full level over the first tenth of its range.
float const AudioDistanceCurves_c::curveAttenuationPoints[kPoints] = {
    0.0f, 0.0f, -1.641f, -3.654f, -6.0f, -8.955f, -12.653f, -17.459f, -24.429f, -36.293f, -96.0f,
};
// Range of each band, in units of 32 pixels: band 1 falls silent at 100 * 32 = 3200 pixels. The 0
// of band 0 must never become a divisor, so Attenuation turns that band away first.
float const AudioDistanceCurves_c::scales[kBands] = {0.0f, 100.0f, 200.0f, 400.0f, 1000.0f, 2000.0f};

Listener_c::Listener_c() : m_volume(0.0f, 0.0f, 1.0f)
{
    // Replaced by the volume spring's level (1.0) at the first tick.
    alListenerf(AL_GAIN, 2.0f);
}

void Listener_c::SetPosition(Vec3_s const& position)
{
    // The setters only store the value; the library receives it at the next Tick.
    m_position = position;
    m_positionChanged = true;
}

void Listener_c::SetDirection(Vec3_s const& direction)
{
    m_direction = direction;
    m_directionChanged = true;
}

void Listener_c::SetVelocity(Vec3_s const& velocity)
{
    m_velocity = velocity;
    m_velocityChanged = true;
}

void Listener_c::SetPosDirVel(Vec3_s const& position, Vec3_s const& direction, Vec3_s const& velocity)
{
    m_position = position;
    m_direction = direction;
    m_velocity = velocity;
    m_sendAll = true;
}

void Listener_c::GetPosDirVel(Vec3_s& position, Vec3_s& direction, Vec3_s& velocity) const
{
    position = m_position;
    direction = m_direction;
    velocity = m_velocity;
}

void Listener_c::Snap()
{
    m_velocity = Vec3_s{};
    m_velocityChanged = true;
}

void Listener_c::SetVolumedB(float dB)
{
    // Only the target moves here. GetVolumedB and Tick read the spring's current level, which can
    // differ from it.
    m_volume.SetTarget(dB);
}

void Listener_c::SetDistanceScale(float scale)
{
    // NaN would pass a plain test for below 0. A scale of 0 is accepted and puts every finite
    // distance at full level.
    if (!std::isfinite(scale) || scale < 0.0f)
    {
        DebugPrintf("AUDIO: listener distance scale %f refused\n", static_cast<double>(scale));
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(Core_c::MixMutex());
    m_distanceScale = scale;
}

void Listener_c::Tick(float dt)
{
    if (m_sendAll || m_positionChanged)
    {
        alListener3f(AL_POSITION, m_position.x, m_position.y, m_position.z);
        m_positionChanged = false;
    }
    if (m_sendAll || m_directionChanged)
    {
        // Forward vector, then up vector. OpenAL looks along negative z, so the default direction
        // (0, 0, 1) is sent as (0, 0, -1).
        float const orientation[6] = {m_direction.x, m_direction.y, -m_direction.z, 0.0f, 1.0f, 0.0f};
        alListenerfv(AL_ORIENTATION, orientation);
        m_directionChanged = false;
    }
    if (m_sendAll || m_velocityChanged)
    {
        // The stored velocity serves only the getters. Sending it would let the Doppler factor of
        // 1 shift the pitch.
        alListener3f(AL_VELOCITY, 0.0f, 0.0f, 0.0f);
        m_velocityChanged = false;
    }
    // The gain is sent before the spring moves, so this tick's dt is heard from the next tick on.
    alListenerf(AL_GAIN, Core_c::dBToLin(m_volume.GetCurrent()));
    m_volume.Process(dt);
}

AudioDistanceCurves_c::AudioDistanceCurves_c()
{
    for (int k = 0; k < kPoints; ++k)
    {
        m_points[k] = curveAttenuationPoints[k];
    }
    for (int b = 0; b < kBands; ++b)
    {
        m_bandScales[b] = scales[b];
    }
}

float AudioDistanceCurves_c::Attenuation(float distancePixels, float distanceScale, int band) const
{
    float const silent = m_points[kPoints - 1];
    if (band <= 0 || band >= kBands || !std::isfinite(distancePixels) || !std::isfinite(distanceScale))
    {
        return silent;
    }
    // For example, 1440 pixels at scale 1 on band 1 give 45 / 100 = 0.45. That lies halfway
    // between points 4 and 5 (-6.0 and -8.955), so the result is about -7.48 dB.
    float t = distancePixels * 0.03125f * distanceScale / m_bandScales[band];
    // Two finite factors can still overflow to infinity.
    if (!std::isfinite(t))
    {
        return silent;
    }
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    if (t <= m_rangeStart)
    {
        return m_points[0];
    }
    if (t >= m_rangeEnd)
    {
        return silent;
    }
    int i = static_cast<int>((t - m_rangeStart) * m_stepsPerUnit);
    // The highest segment starts at point 9, so reading i + 1 stays inside the table.
    i = i < 0 ? 0 : (i > kPoints - 2 ? kPoints - 2 : i);
    float const x0 = m_rangeStart + m_step * static_cast<float>(i);
    float const x1 = x0 + m_step;
    // Rounding can leave t a hair outside the segment picked for it; the end point is then
    // returned instead of a value beyond it.
    if (t >= x1)
    {
        return m_points[i + 1];
    }
    if (t <= x0)
    {
        return m_points[i];
    }
    return m_points[i] + (t - x0) * (m_points[i + 1] - m_points[i]) / (x1 - x0);
}
} // namespace Engine::AD
