#pragma once
// One playing sound: it plays its wave file's buffer (borrowed from WaveBuffers_c), holds one hardware
// voice, and every tick turns its volume, its bus's level and its distance attenuation into a gain through a
// spring, so that level changes and stops are fades. Callers hold it through a shared pointer (a handle); the
// voice manager lists it until it stops. Levels in dB, positions in world pixels, times in seconds.
#include <box2d/box2d.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/MasterMixer.h"
#include "engine/core/Autolist.h"
#include "engine/core/NotadPointer.h"
#include "engine/core/Spring.h"

namespace Engine::Entity
{
class Entity_c;
}

namespace Engine::AD
{
class VoiceState_c;

class Source_c : public Templates::Autolist<Source_c>, public Templates::NotadPointerTarget
{
public:
    struct PLAY_STYLE
    {
        enum Enum : std::int32_t
        {
            LOOP = 0,
            ONCE = 1,
        };
    };
    struct PRIORITY
    {
        enum Enum : std::int32_t
        {
            PRIORITY_0 = 0,
            PRIORITY_1 = 1,
        };
    };
    struct WHEN_BELOW_THRESHOLD
    {
        enum Enum : std::int32_t
        {
            RULE_0 = 0,
        };
    };
    struct VOLUME_BAND
    {
        enum Enum : std::int32_t
        {
            BAND_0 = 0,
            BAND_1 = 1,
            BAND_2 = 2,
            BAND_3 = 3,
            BAND_4 = 4,
            BAND_5 = 5,
        };
    };
    struct SOUND_TYPE
    {
        enum Enum : std::int32_t
        {
            NONE = 0,
            RELATIVE = 1,   // no position, no attenuation
            POSITIONED = 2, // in the world
        };
    };

    Source_c();
    ~Source_c() override;
    Source_c(Source_c const&) = delete;
    Source_c& operator=(Source_c const&) = delete;

    /// Plays "assets/" + name + ".wav" (read and decoded on its first play only), takes a voice and
    /// starts it. On any failure the source is
    /// stopped at once (the next tick prunes it); the bus counts it either way.
    void PlaySound(BUS::Enum bus, std::string const& name, float volumedB, float pitch,
                   PLAY_STYLE::Enum style, PRIORITY::Enum priority, WHEN_BELOW_THRESHOLD::Enum rule,
                   VOLUME_BAND::Enum band, SOUND_TYPE::Enum type);
    void Tick(float dt);
    /// Velocity to zero, attenuation updated, Tick(0), and the level lands on its target at once.
    void Snap();
    /// Fades to -96 dB (slow: rate 2, else rate 32); the source stops for good when it gets there.
    void StopSound(bool slow);
    /// Stops now: voice released, buffer let go (WaveBuffers_c keeps it), stopped latched.
    void StopSoundInstant();
    bool IsStopped() const;
    bool IsStopping() const { return m_stopping; }
    bool IsPlaying() const;
    /// Fraction of the file played; 1.0 once stopped or when the file has no length.
    float GetPlayedT() const;
    /// Clamped to -96..0; a level that is not finite is refused with a line.
    void SetVolumedB(float dB);
    /// The applied level, clamped to [-96, 0].
    float GetVolumedB() const;
    void SetPitch(float pitch);
    float GetPitch() const { return m_pitch; }
    /// The sound's own level as played or last set (not the applied level).
    float GetOwnVolumedB() const { return m_volumedB; }
    /// Counted: the voice pauses at the first Pause(true) and plays again when the count is back at 0
    /// (unless its bus holds it paused).
    void Pause(bool pause);
    void Rewind();
    void SetPosition(b2Vec2 const& position);
    void SetVelocity(b2Vec2 const& velocity);
    void SetPosVel(b2Vec2 const& position, b2Vec2 const& velocity);
    b2Vec2 GetPosition() const { return m_position; }
    void GetPosition(b2Vec2& out) const { out = m_position; }
    b2Vec2 GetVelocity() const { return m_velocity; }
    void GetVelocity(b2Vec2& out) const { out = m_velocity; }
    void GetPosVel(b2Vec2& position, b2Vec2& velocity) const;
    void AttachEntity(Entity::Entity_c& entity);
    void DetachEntity(Entity::Entity_c& entity);
    void UpdateDistanceAttn();
    // The attenuation for the distance to the listener, by the source's band.
    float DistanceAttndB() const;

    void SetPositionedOneShot() { m_positionedOneShot = true; }
    bool IsPositionedOneShot() const { return m_positionedOneShot; }
    std::string const& GetName() const { return *m_name; }
    BUS::Enum GetBus() const { return m_bus; }
    SOUND_TYPE::Enum GetSoundType() const { return m_soundType; }
    bool IsLooping() const { return m_looping; }
    float GetDistanceAttenuationdB() const { return m_distanceAttndB; }
    float GetLength() const { return m_length; }
    unsigned GetALSource() const { return m_alSource; }
    unsigned GetALBuffer() const { return m_alBuffer; }
    Entity::Entity_c* GetAttachedEntity() const { return m_entity; }

    /// The full path of "assets/" + name + ".wav": the leading "assets/" names the asset root.
    static std::string WavePath(std::string const& name);
    // The same path written into out, reusing its storage.
    static void WavePath(std::string const& name, std::string& out);
    /// A library buffer made from a WAV image, or 0. Only a PCM WAV (8 or 16 bits, one or two channels)
    /// whose chunks all lie inside the image reaches the loader. lastError receives the library's error.
    static unsigned CreateBuffer(std::vector<unsigned char> const& image, int& lastError);

private:
    bool HasVoice() const;
    Bus_c* GetBusPtr() const;
    // The library gain for a level in dB: 0 while the bus is muted.
    float GainFor(float dB) const;
    void ApplyGain();

    bool m_positionedOneShot = false;
    int m_lastError = 0;
    // The played name, kept once per distinct name for the process (sounds are a fixed set), so a
    // play stores it without allocating. Borrowed from that table; never null.
    std::string const* m_name;
    SOUND_TYPE::Enum m_soundType = SOUND_TYPE::NONE;
    BUS::Enum m_bus = BUS::BUS_1;
    bool m_looping = false;
    b2Vec2 m_position{0.0f, 0.0f};
    b2Vec2 m_velocity{0.0f, 0.0f};
    Maths::Spring_c m_gain;
    mutable bool m_playing = false;
    bool m_stopping = false;
    mutable bool m_stopped = false;
    unsigned m_alBuffer = 0;
    unsigned m_alSource = 0;
    // The voice's last-set values, borrowed from the voice manager while the voice is held; every
    // library set goes through it, so a tick costs library calls only for what changed.
    VoiceState_c* m_voice = nullptr;
    PRIORITY::Enum m_priority = PRIORITY::PRIORITY_1;
    WHEN_BELOW_THRESHOLD::Enum m_rule = WHEN_BELOW_THRESHOLD::RULE_0;
    VOLUME_BAND::Enum m_band = VOLUME_BAND::BAND_2;
    Entity::Entity_c* m_entity = nullptr; // borrowed; cleared by the entity's destructor
    float m_distanceAttndB = 0.0f;
    float m_busLeveldB = 0.0f;
    float m_volumedB = 0.0f;
    float m_pitch = 1.0f;
    bool m_pausedByBus = false;
    float m_length = 0.0f;
    mutable float m_played = 0.0f;
    std::int32_t m_pauseCount = 0;
};
} // namespace Engine::AD
