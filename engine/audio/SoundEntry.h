#pragma once
// A sound entry: one named, playable description on a fixed bus, with a bag of variation files, a
// base volume and pitch with optional random offsets, a rule for handing the started source back, a
// looping rule and a queue of delayed plays. Each play that is carried out becomes exactly one call
// of the voice manager. The bus and the rules are template parameters, so each instantiation's play
// path holds only its own case. Frame thread only.
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/SoundBase.h"
#include "engine/audio/SoundBuffer.h"
#include "engine/core/Maths.h"

namespace Engine::AD
{
template <BUS::Enum Bus, bool Shuffle, bool Handle, VARIATION::Enum Variation, PLAYBACK::Enum Playback>
class SoundEntry_c : public SoundBase_c
{
public:
    /// names: count C strings (count at least 1), copied.
    SoundEntry_c(char const** names, int count, float volume) : SoundEntry_c(names, count, volume, 1.0f) {}
    SoundEntry_c(char const** names, int count, float volume, float pitch)
    {
        Construct(names, count, volume, -2.0f, 1.0f, pitch, -0.01f, 0.01f);
    }
    SoundEntry_c(char const** names, int count, float volume, float volumeMin, float volumeMax,
                 float pitchMin, float pitchMax)
    {
        Construct(names, count, volume, volumeMin, volumeMax, 1.0f, pitchMin, pitchMax);
    }
    ~SoundEntry_c() override
    {
        m_delayedPlays.clear();
        m_source.reset();
    }
    SoundEntry_c(SoundEntry_c const&) = delete;
    SoundEntry_c& operator=(SoundEntry_c const&) = delete;

    using SoundBase_c::PlayWithChancePercentage;

    bool Play() override { return Play(-96.0f, nullptr, 0.0f, 1.0f, nullptr, nullptr); }
    bool Play(float volume) override { return Play(volume, nullptr, 0.0f, 1.0f, nullptr, nullptr); }
    bool Play(float volume, float pitchScale) override
    {
        return Play(volume, nullptr, 0.0f, pitchScale, nullptr, nullptr);
    }
    bool Play(float volume, SourceHandle& slot) override
    {
        return Play(volume, &slot, 0.0f, 1.0f, nullptr, nullptr);
    }
    bool Play(float volume, float delay, SourceHandle& slot) override
    {
        return Play(volume, &slot, delay, 1.0f, nullptr, nullptr);
    }
    bool Play(float volume, float delay, float pitchScale, SourceHandle& slot) override
    {
        return Play(volume, &slot, delay, pitchScale, nullptr, nullptr);
    }
    bool Play(float volume, SourceHandle& slot, Entity::Entity_c& entity) override
    {
        return Play(volume, &slot, 0.0f, 1.0f, &entity, nullptr);
    }
    bool Play(float volume, float delay, SourceHandle& slot, Entity::Entity_c& entity) override
    {
        return Play(volume, &slot, delay, 1.0f, &entity, nullptr);
    }
    bool Play(float volume, float delay, float pitchScale, SourceHandle& slot,
              Entity::Entity_c& entity) override
    {
        return Play(volume, &slot, delay, pitchScale, &entity, nullptr);
    }
    bool PlayWithDelay(float volume, float delay) override
    {
        return Play(volume, nullptr, delay, 1.0f, nullptr, nullptr);
    }
    bool PlayWithChancePercentage(float chance) override
    {
        return chance >= Maths::RandomFloatNormalised() && Play();
    }
    bool PlayWithChancePercentage(float chance, float volume) override
    {
        return chance >= Maths::RandomFloatNormalised() && Play(volume);
    }
    bool Play(float volume, b2Vec2 const& point) override
    {
        return Play(volume, nullptr, 0.0f, 1.0f, nullptr, &point);
    }

    /// Fades the entry's own source out fast, if it has one.
    void Stop() override
    {
        if (m_source)
        {
            m_source->StopSound(false);
            m_source.reset();
        }
    }

    /// The cooldown, then the delayed plays that fall due, in the order they were requested.
    void Process(float dt) override
    {
        SoundBase_c::Process(dt);
        for (std::size_t i = 0; i < m_delayedPlays.size();)
        {
            memento_s& m = m_delayedPlays[i];
            float const d = m.m_delay - dt;
            if (d > 0.0f)
            {
                m.m_delay = d;
                ++i;
                continue;
            }
            memento_s const due = std::move(m);
            m_delayedPlays.erase(m_delayedPlays.begin() + static_cast<std::ptrdiff_t>(i));
            Fire(due);
        }
    }

    /// The core play: volume (-96: the entry's own), the caller's handle slot (may be null), delay,
    /// pitch scale, the entity to follow (may be null) and a world point (may be null). True when
    /// accepted; the voice manager's outcome is not reported.
    virtual bool Play(float volume, SourceHandle* slot, float delay, float pitchScale,
                      Entity::Entity_c* entity, b2Vec2 const* point)
    {
        if (m_cooldown > 0.0f)
        {
            return false;
        }
        m_played = true;
        if (delay != 0.0f)
        {
            memento_s m;
            m.m_untargeted = slot == nullptr && entity == nullptr;
            m.m_volume = volume;
            m.m_delay = delay;
            m.m_pitchScale = pitchScale;
            m.m_handle = slot;
            m.m_entity = entity;
            m.m_hadEntity = entity != nullptr;
            m.m_point = point;
            m_delayedPlays.push_back(std::move(m));
            return true;
        }
        if constexpr (Shuffle)
        {
            ChooseName();
        }
        float const vol =
            volume == -96.0f
                ? (m_fixedVolume ? m_volume : m_volume + Maths::RandomFloatRange(m_volumeMin, m_volumeMax))
                : volume;
        float pitch = pitchScale * m_pitch;
        if (!m_fixedPitch)
        {
            pitch += Maths::RandomFloatRange(m_pitchMin, m_pitchMax);
        }
        if (!m_names.empty())
        {
            Dispatch(m_names[m_current], vol, pitch, slot, entity, point);
        }
        m_cooldown = m_retriggerTime;
        if constexpr (Shuffle)
        {
            ++m_current;
        }
        return true;
    }

    bool m_played = false;
    std::size_t m_current = 0;
    std::vector<std::string> m_names;
    SourceHandle m_source;
    bool m_fixedVolume = true;
    float m_volume = 0.0f;
    float m_volumeMin = -2.0f;
    float m_volumeMax = 1.0f;
    bool m_fixedPitch = true;
    float m_pitch = 1.0f;
    float m_pitchMin = -0.01f;
    float m_pitchMax = 0.01f;
    std::vector<memento_s> m_delayedPlays;

private:
    void Construct(char const** names, int count, float volume, float volumeMin, float volumeMax, float pitch,
                   float pitchMin, float pitchMax)
    {
        m_volume = volume;
        m_volumeMin = volumeMin;
        m_volumeMax = volumeMax;
        m_pitch = pitch;
        m_pitchMin = pitchMin;
        m_pitchMax = pitchMax;
        m_fixedVolume = Variation == VARIATION::FIXED;
        m_fixedPitch = Variation == VARIATION::FIXED;
        m_names.reserve(count > 0 ? static_cast<std::size_t>(count) : 0u);
        for (int i = 0; names != nullptr && i < count; ++i)
        {
            m_names.emplace_back(names[i] != nullptr ? names[i] : "");
            WaveCache_c::Instance().AddPreCache(m_names.back());
        }
        m_current = (!Shuffle || m_names.size() < 2) ? 0 : m_names.size();
        m_delayedPlays.reserve(10);
    }

    // The shuffle bag: the name just played never opens the next cycle.
    void ChooseName()
    {
        std::size_t const n = m_names.size();
        if (n < 2)
        {
            m_current = 0;
            return;
        }
        if (m_current < n)
        {
            return;
        }
        // The last name of the old order is followed through the swaps rather than copied, so a
        // new order costs no allocation.
        std::size_t last = n - 1;
        for (std::size_t i = 1; i < n; ++i)
        {
            std::size_t const j = static_cast<std::size_t>(lrand48()) % (i + 1);
            std::swap(m_names[i], m_names[j]);
            last = last == i ? j : (last == j ? i : last);
        }
        m_current = m_names[0] == m_names[last] ? 1 : 0;
    }

    void Fire(memento_s const& m)
    {
        if (m.m_untargeted)
        {
            Play(m.m_volume, nullptr, 0.0f, m.m_pitchScale, nullptr, m.m_point);
            return;
        }
        Entity::Entity_c* entity = m.m_entity.Get();
        if (m.m_hadEntity && entity == nullptr)
        {
            return; // the entity it was to follow is gone
        }
        Play(m.m_volume, m.m_handle, 0.0f, m.m_pitchScale, entity, m.m_point);
    }

    // One call of the voice manager. A play that would hand its source to a slot and has none
    // sounds once, unowned.
    void Dispatch(std::string const& name, float vol, float pitch, SourceHandle* slot,
                  Entity::Entity_c* entity, b2Vec2 const* point)
    {
        Sounds_c& sounds = Sounds_c::Instance();
        if (entity != nullptr)
        {
            bool const toSlot = Handle || Playback == PLAYBACK::LOOP || slot != nullptr;
            if (!toSlot || slot == nullptr)
            {
                sounds.PlayOneShotSoundOnEntity(Bus, name, vol, pitch, *entity);
            }
            else if constexpr (Playback == PLAYBACK::LOOP)
            {
                *slot = sounds.PlayLoopingSoundOnEntity(Bus, name, vol, pitch, *entity);
            }
            else
            {
                *slot = sounds.PlaySoundOnEntity(Bus, name, vol, pitch, *entity);
            }
            return;
        }
        if (point != nullptr)
        {
            sounds.PlayOneShotSound3D(Bus, name, vol, pitch, *point);
            return;
        }
        if (!Handle || slot == nullptr)
        {
            sounds.PlayOneShotSound(Bus, name, vol, pitch);
        }
        else if constexpr (Playback == PLAYBACK::LOOP)
        {
            *slot = sounds.PlayLoopingSound(Bus, name, vol, pitch);
        }
        else
        {
            *slot = sounds.PlaySound(Bus, name, vol, pitch);
        }
    }
};
} // namespace Engine::AD
