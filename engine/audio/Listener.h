#pragma once
// The one listener (where distance attenuation is measured from) and the distance-attenuation curves.
// Positions in world pixels; levels in dB. Reached under the audio core's mix lock.
#include "engine/core/Maths.h"
#include "engine/core/Singleton.h"
#include "engine/core/Spring.h"

namespace Engine::AD
{
struct Vec3_s
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

class Listener_c : public Templates::Singleton_c<Listener_c>
{
    friend class Templates::Singleton_c<Listener_c>;

public:
    void SetPosition(Vec3_s const& position);
    void SetDirection(Vec3_s const& direction);
    void SetVelocity(Vec3_s const& velocity);
    void SetPosDirVel(Vec3_s const& position, Vec3_s const& direction, Vec3_s const& velocity);
    Vec3_s GetPosition() const { return m_position; }
    void GetDirection(Vec3_s& out) const { out = m_direction; }
    void GetVelocity(Vec3_s& out) const { out = m_velocity; }
    void GetPosDirVel(Vec3_s& position, Vec3_s& direction, Vec3_s& velocity) const;
    /// Velocity to zero, marked changed.
    void Snap();
    void SetVolumedB(float dB);
    float GetVolumedB() const { return m_volume.GetCurrent(); }
    /// The factor on every source-to-listener distance before attenuation (1.0 until set). A value
    /// below 0 or not finite is refused with one log line and the scale kept.
    void SetDistanceScale(float scale);
    float GetDistanceScale() const { return m_distanceScale; }
    /// Position, orientation and a zero velocity go to the library, then the gain from the volume
    /// spring, which is then processed by dt.
    void Tick(float dt);

private:
    Listener_c();

    bool m_sendAll = true;
    Vec3_s m_position;
    bool m_positionChanged = true;
    Vec3_s m_direction{0.0f, 0.0f, 1.0f};
    bool m_directionChanged = true;
    Vec3_s m_velocity;
    bool m_velocityChanged = true;
    Maths::Spring_c m_volume;
    float m_distanceScale = 1.0f;
};

class AudioDistanceCurves_c : public Templates::Singleton_c<AudioDistanceCurves_c>
{
    friend class Templates::Singleton_c<AudioDistanceCurves_c>;

public:
    static constexpr int kPoints = 11;
    static constexpr int kBands = 6;
    static float const curveAttenuationPoints[kPoints];
    static float const scales[kBands];

    /// Does nothing; start-up calls it once.
    void Test() {}
    /// Attenuation in dB (0 to -96) of a sound distancePixels away on band (0..5). Band 0, a band
    /// out of range and a distance that is not finite give -96.
    float Attenuation(float distancePixels, float distanceScale, int band) const;

private:
    AudioDistanceCurves_c();

    float m_rangeStart = 0.0f;
    float m_rangeEnd = 1.0f;
    float m_points[kPoints];
    float m_step = 0.1f;
    float m_stepsPerUnit = 10.0f;
    float m_bandScales[kBands];
};
} // namespace Engine::AD
