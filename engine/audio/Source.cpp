// One playing sound: loading and starting, the per-frame level and position update, stops and
// queries. Operations from callers take the mix lock, since the host's audio pause may tick the mix
// from its own thread.
#include "engine/audio/Source.h"

#include <AL/al.h>
#include <AL/alut.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/Core.h"
#include "engine/audio/Listener.h"
#include "engine/audio/Sounds.h"
#include "engine/audio/VoiceState.h"
#include "engine/audio/WaveBuffers.h"
#include "engine/core/DebugPrintf.h"
#include "engine/scene/entities/Entity.h"
#include "platform/stage/FileUtils.h"

namespace Engine::AD
{
namespace
{
using Lock = std::lock_guard<std::recursive_mutex>;
constexpr float kSilentdB = -96.0f;

// What a played name resolves to, kept with the name so a play of a known sound looks it up once: its
// wave file's full path, made under the file roots' version rootsVersion, and its wave entry, found
// while the wave cache stood at waveVersion. Both are made again when their version moved. Read and
// written under the mix lock.
struct NameRecord
{
    static constexpr std::uint64_t kNever = ~std::uint64_t{0};
    std::string m_path;
    std::uint64_t m_rootsVersion = kNever;
    WaveBuffers_c::Entry_s const* m_wave = nullptr;
    std::uint64_t m_waveVersion = kNever;
};
using NameTable = std::unordered_map<std::string, NameRecord>;

// Every name a source has played, each stored once with its record; node addresses stay put as the
// table grows.
NameTable::value_type& InternEntry(std::string const& name)
{
    static auto* const s_names = new NameTable(); // lives until the process ends
    static std::mutex s_lock;
    std::lock_guard<std::mutex> const lock(s_lock);
    auto const found = s_names->find(name);
    return found != s_names->end() ? *found : *s_names->try_emplace(name).first;
}

std::string const& InternName(std::string const& name)
{
    return InternEntry(name).first;
}

// The wave entry of a played name (null while no library context is current), through its record.
WaveBuffers_c::Entry_s const* FindWave(std::string const& name, NameRecord& record)
{
    std::uint64_t const roots = Stage::FileUtils::Instance().RootsVersion();
    if (record.m_rootsVersion != roots)
    {
        Source_c::WavePath(name, record.m_path);
        record.m_rootsVersion = roots;
        record.m_wave = nullptr;
    }
    WaveBuffers_c& waves = WaveBuffers_c::Instance();
    if (record.m_wave == nullptr || record.m_waveVersion != waves.GetVersion())
    {
        record.m_wave = waves.Find(record.m_path); // may make the entry, which moves the version
        record.m_waveVersion = waves.GetVersion();
    }
    return record.m_wave;
}

std::uint32_t Le32(unsigned char const* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint32_t Le16(unsigned char const* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8;
}

// Whether an image is a PCM WAV (8 or 16 bits, one or two channels) whose every chunk lies inside it.
// The loader trusts the lengths a file states and reads past the end of a cut image, so nothing else
// reaches it.
bool IsWholePcmWave(std::vector<unsigned char> const& image)
{
    std::size_t const size = image.size();
    unsigned char const* d = image.data();
    if (size < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0)
    {
        return false;
    }
    bool format = false;
    bool samples = false;
    for (std::size_t at = 12; at + 8 <= size;)
    {
        std::uint32_t const length = Le32(d + at + 4);
        std::size_t const body = at + 8;
        if (length > size - body)
        {
            return false;
        }
        if (std::memcmp(d + at, "fmt ", 4) == 0)
        {
            if (length < 16)
            {
                return false;
            }
            std::uint32_t const tag = Le16(d + body);
            std::uint32_t const channels = Le16(d + body + 2);
            std::uint32_t const rate = Le32(d + body + 4);
            std::uint32_t const align = Le16(d + body + 12);
            std::uint32_t const bits = Le16(d + body + 14);
            format = tag == 1 && (channels == 1 || channels == 2) && rate > 0 && (bits == 8 || bits == 16) &&
                     align == channels * bits / 8;
            if (!format)
            {
                return false;
            }
        }
        else if (std::memcmp(d + at, "data", 4) == 0)
        {
            samples = format && length > 0;
        }
        at = body + length + (length & 1u);
    }
    return format && samples;
}

} // namespace

unsigned Source_c::CreateBuffer(std::vector<unsigned char> const& image, int& lastError)
{
    if (!IsWholePcmWave(image) || image.size() > 0x7fffffffu)
    {
        return 0;
    }
    // The loader refuses to work while a library error is pending.
    alGetError();
    ALuint const buffer = alutCreateBufferFromFileImage(image.data(), static_cast<ALsizei>(image.size()));
    lastError = alGetError();
    return buffer;
}

std::string Source_c::WavePath(std::string const& name)
{
    std::string path;
    WavePath(name, path);
    return path;
}

void Source_c::WavePath(std::string const& name, std::string& out)
{
    // "assets/NAME.wav", whose leading "assets/" stands for the asset root. Both buffers keep their
    // storage between plays, so a play of a known sound builds its path without allocating.
    thread_local std::string assetName;
    assetName.assign(name).append(".wav");
    Stage::FileUtils::Instance().FullPathForName(assetName, out);
}

Source_c::Source_c() : m_name(&InternName(std::string())), m_gain(0.0f, 0.0f, 16.0f) {}

Source_c::~Source_c()
{
    StopSoundInstant();
    // The auto-nulling pointers and the registry are cleared by the bases.
}

bool Source_c::HasVoice() const
{
    // Held from the hand-out until StopSoundInstant gives it back (a stolen voice is stopped through
    // its owner first; shutdown stops every source before the voices go).
    return m_alSource != 0 && m_voice != nullptr;
}

Bus_c* Source_c::GetBusPtr() const
{
    return MasterMixer_c::Instance().GetBus(m_bus);
}

void Source_c::PlaySound(BUS::Enum bus, std::string const& name, float volumedB, float pitch,
                         PLAY_STYLE::Enum style, PRIORITY::Enum priority, WHEN_BELOW_THRESHOLD::Enum rule,
                         VOLUME_BAND::Enum band, SOUND_TYPE::Enum type)
{
    Lock lock(Core_c::MixMutex());
    Sounds_c& sounds = Sounds_c::Instance();
    sounds.CanThisPlay(priority, rule, band);
    Bus_c* busPtr = MasterMixer_c::Instance().GetBus(bus);
    m_bus = busPtr != nullptr ? bus : BUS::BUS_1;
    busPtr = GetBusPtr();
    m_soundType = type;

    // Each file is read and decoded once, on its first play; later plays share its buffer.
    NameTable::value_type& interned = InternEntry(name);
    WaveBuffers_c::Entry_s const* const wave = FindWave(name, interned.second);
    m_alBuffer = wave != nullptr ? wave->m_buffer : 0;
    m_lastError = wave != nullptr ? wave->m_lastError : AL_NO_ERROR;
    float const length = wave != nullptr ? wave->m_length : 0.0f;
    sounds.ReclaimHardwareSources();
    m_alSource =
        sounds.GetHardwareVoice(busPtr->GetPriority(), name, Templates::NotadPointer<Source_c>(this));
    m_voice = sounds.GetVoiceState(m_alSource);
    m_name = &interned.first;
    // The cache's buffers stay valid until their entry goes, which stops every source playing them.
    bool const bufferValid = m_alBuffer != 0;
    if (HasVoice())
    {
        m_voice->SetBuffer(m_alSource, bufferValid ? m_alBuffer : 0);
        m_length = bufferValid ? length : 0.0f;
        m_voice->SetRelative(m_alSource, type == SOUND_TYPE::RELATIVE);
        m_busLeveldB = busPtr->GetCumBusVolumedB();
        if (bufferValid)
        {
            sounds.ReclaimHardwareSources();
            // The voice is told its looping, pitch and level before it starts, so it never plays a
            // moment of what the voice's last sound left there; the source takes them once it plays.
            bool const looping = style == PLAY_STYLE::LOOP;
            float const distanceAttndB = type == SOUND_TYPE::POSITIONED ? DistanceAttndB() : 0.0f;
            float const gaindB = volumedB + m_busLeveldB + distanceAttndB;
            m_voice->SetLooping(m_alSource, looping);
            m_voice->SetPitch(m_alSource, pitch);
            m_voice->SetGain(m_alSource, GainFor(gaindB));
            alGetError();
            alSourcePlay(m_alSource);
            m_lastError = alGetError();
            if (m_lastError == AL_NO_ERROR)
            {
                m_looping = looping;
                m_pitch = pitch;
                m_distanceAttndB = distanceAttndB;
                m_volumedB = volumedB;
                m_priority = priority;
                m_rule = rule;
                m_band = band;
                m_gain.SetTarget(gaindB);
                m_gain.Snap();
                busPtr->CountStarted();
                return;
            }
        }
    }
    // Failure: stopped at once (the buffer let go, whatever the voice), pruned at the next tick.
    StopSoundInstant();
    busPtr->CountStarted();
}

float Source_c::GainFor(float dB) const
{
    Bus_c* bus = GetBusPtr();
    bool const muted = bus != nullptr && bus->GetMuted();
    return muted ? 0.0f : Core_c::dBToLin(dB);
}

void Source_c::ApplyGain()
{
    m_voice->SetGain(m_alSource, GainFor(m_gain.GetCurrent()));
}

void Source_c::Tick(float dt)
{
    Lock lock(Core_c::MixMutex());
    if (m_entity != nullptr)
    {
        b2Vec2 const now = m_entity->GetPosition();
        m_velocity = now - m_entity->GetPreviousPosition(); // pixels moved this frame
        m_position = now;
    }
    if (m_soundType == SOUND_TYPE::POSITIONED)
    {
        UpdateDistanceAttn();
    }
    else
    {
        m_distanceAttndB = 0.0f;
    }
    Bus_c* bus = GetBusPtr();
    bool const voice = HasVoice();
    if (bus != nullptr && bus->GetPaused())
    {
        if (voice)
        {
            alSourcePause(m_alSource);
        }
        m_pausedByBus = true;
        return;
    }
    if (m_pausedByBus)
    {
        // A source its holder paused stays paused when the bus lets go.
        if (voice && m_pauseCount == 0)
        {
            alSourcePlay(m_alSource);
        }
        m_pausedByBus = false;
    }
    m_busLeveldB = bus != nullptr ? bus->GetCumBusVolumedB() : 0.0f;
    if (!m_stopping)
    {
        m_gain.SetTarget(m_busLeveldB + m_volumedB + m_distanceAttndB);
    }
    m_gain.Process(dt);
    if (m_stopping && m_gain.GetCurrent() == kSilentdB)
    {
        StopSoundInstant();
    }
    if (!HasVoice())
    {
        return;
    }
    // Each reaches the library only when it differs from what the voice was last told.
    m_voice->SetPosition(m_alSource, m_position.x, m_position.y, -Listener_c::Instance().GetPosition().z);
    m_voice->SetVelocity(m_alSource, m_velocity.x, m_velocity.y, 0.0f);
    ApplyGain();
}

void Source_c::Snap()
{
    Lock lock(Core_c::MixMutex());
    m_velocity = b2Vec2(0.0f, 0.0f);
    UpdateDistanceAttn();
    Tick(0.0f);
    // A tick of 0 s moves no spring: the level lands on its new target here, so a sound placed far
    // away right after its start never sounds at the level it had at the listener.
    if (!m_stopping && !m_stopped && !m_pausedByBus)
    {
        m_gain.Snap();
        if (HasVoice())
        {
            ApplyGain();
        }
    }
}

void Source_c::StopSound(bool slow)
{
    Lock lock(Core_c::MixMutex());
    m_gain.SetAccel(slow ? 1.0f : 16.0f);
    m_gain.SetTarget(kSilentdB);
    m_stopping = true;
}

void Source_c::StopSoundInstant()
{
    Lock lock(Core_c::MixMutex());
    m_stopping = false;
    if (HasVoice())
    {
        // A stopped voice is silent whatever its gain; the next play sets its own before it starts.
        alSourceStop(m_alSource);
        // The stopped voice keeps the buffer: the wave cache detaches it before deleting it.
        Sounds_c::Instance().ReleaseHardwareVoice(m_alSource);
    }
    m_alSource = 0;
    m_voice = nullptr;
    m_alBuffer = 0; // borrowed from the wave cache, which deletes it
    m_stopped = true;
}

bool Source_c::IsStopped() const
{
    Lock lock(Core_c::MixMutex());
    if (m_stopped || (m_stopping && m_gain.GetCurrent() == kSilentdB))
    {
        return true;
    }
    if (HasVoice())
    {
        ALint state = AL_STOPPED;
        alGetSourcei(m_alSource, AL_SOURCE_STATE, &state);
        if (state != AL_STOPPED)
        {
            return false;
        }
    }
    m_stopped = true;
    m_playing = false;
    return true;
}

bool Source_c::IsPlaying() const
{
    Lock lock(Core_c::MixMutex());
    if (m_playing)
    {
        return true;
    }
    if (HasVoice())
    {
        ALint state = AL_STOPPED;
        alGetSourcei(m_alSource, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING)
        {
            m_playing = true;
            return true;
        }
    }
    return false;
}

float Source_c::GetPlayedT() const
{
    Lock lock(Core_c::MixMutex());
    if (m_stopped || m_length <= 0.0f)
    {
        return 1.0f;
    }
    if (HasVoice())
    {
        alGetSourcef(m_alSource, AL_SEC_OFFSET, &m_played);
    }
    return m_played / m_length;
}

void Source_c::SetVolumedB(float dB)
{
    // An infinite level would turn the gain spring into not-a-number for good: the source could
    // then neither fade nor stop, and its voice would never come back.
    if (!std::isfinite(dB))
    {
        DebugPrintf("AUDIO: source level %f refused\n", static_cast<double>(dB));
        return;
    }
    Lock lock(Core_c::MixMutex());
    m_volumedB = dB < kSilentdB ? kSilentdB : (dB > 0.0f ? 0.0f : dB);
}

float Source_c::GetVolumedB() const
{
    float const v = m_gain.GetCurrent();
    return v < kSilentdB ? kSilentdB : (v > 0.0f ? 0.0f : v);
}

void Source_c::SetPitch(float pitch)
{
    Lock lock(Core_c::MixMutex());
    if (pitch == m_pitch)
    {
        return;
    }
    m_pitch = pitch;
    if (HasVoice())
    {
        m_voice->SetPitch(m_alSource, pitch);
    }
}

void Source_c::Pause(bool pause)
{
    Lock lock(Core_c::MixMutex());
    if (pause)
    {
        ++m_pauseCount;
        if (HasVoice() && m_pauseCount == 1)
        {
            alSourcePause(m_alSource);
        }
        return;
    }
    if (m_pauseCount == 0)
    {
        return; // unmatched: playing again would restart the sound from its start
    }
    --m_pauseCount;
    if (HasVoice() && !m_pausedByBus && m_pauseCount == 0)
    {
        alSourcePlay(m_alSource);
    }
}

void Source_c::Rewind()
{
    Lock lock(Core_c::MixMutex());
    Pause(true);
    if (HasVoice())
    {
        alSourceRewind(m_alSource);
    }
    Pause(false);
}

void Source_c::SetPosition(b2Vec2 const& position)
{
    Lock lock(Core_c::MixMutex());
    m_position = position;
}

void Source_c::SetVelocity(b2Vec2 const& velocity)
{
    Lock lock(Core_c::MixMutex());
    m_velocity = velocity;
}

void Source_c::SetPosVel(b2Vec2 const& position, b2Vec2 const& velocity)
{
    Lock lock(Core_c::MixMutex());
    m_position = position;
    m_velocity = velocity;
}

void Source_c::GetPosVel(b2Vec2& position, b2Vec2& velocity) const
{
    position = m_position;
    velocity = m_velocity;
}

void Source_c::AttachEntity(Entity::Entity_c& entity)
{
    Lock lock(Core_c::MixMutex());
    m_entity = &entity;
}

void Source_c::DetachEntity(Entity::Entity_c& entity)
{
    Lock lock(Core_c::MixMutex());
    if (m_entity == &entity)
    {
        m_entity = nullptr;
    }
}

float Source_c::DistanceAttndB() const
{
    Listener_c const& listener = Listener_c::Instance();
    Vec3_s const l = listener.GetPosition();
    float const dx = m_position.x - l.x;
    float const dy = m_position.y - l.y;
    return AudioDistanceCurves_c::Instance().Attenuation(
        std::sqrt(dx * dx + dy * dy), listener.GetDistanceScale(), static_cast<int>(m_band));
}

void Source_c::UpdateDistanceAttn()
{
    m_distanceAttndB = DistanceAttndB();
}
} // namespace Engine::AD
