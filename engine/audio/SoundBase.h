#pragma once
// The interface every caller plays sounds through, and the record of one delayed play. A play returns
// true when it was accepted (played at once or queued). Volumes in dB (-96 asks for the entry's own
// volume), pitch as a rate factor, delays and dt in seconds. Frame thread only.
#include <box2d/box2d.h>

#include <memory>

#include "engine/audio/Sounds.h"
#include "engine/core/Autolist.h"
#include "engine/core/NotadPointer.h"
#include "engine/scene/Entity.h"

namespace Engine::AD
{
struct VARIATION
{
    enum Enum
    {
        FIXED = 0,  // volume and pitch fixed by the constructor
        VARIED = 1, // each play draws a pitch offset, and a volume offset at the entry's own volume
    };
};

struct PLAYBACK
{
    enum Enum
    {
        ONCE = 0,
        LOOP = 1, // loops where the dispatch says so
    };
};

/// One delayed play. The handle slot and the point belong to the caller and must outlive the play.
struct memento_s
{
    bool m_untargeted = true; // neither a handle slot nor an entity was given
    float m_volume = -96.0f;
    float m_delay = 0.0f;
    float m_pitchScale = 1.0f;
    SourceHandle* m_handle = nullptr;                   // borrowed
    Templates::NotadPointer<Entity::Entity_c> m_entity; // null once the entity is destroyed
    b2Vec2 const* m_point = nullptr;                    // borrowed
    bool m_hadEntity = false;                           // an entity was given (it may have died since)
};

class SoundBase_c : public Templates::Autolist<SoundBase_c>
{
public:
    SoundBase_c() = default;
    ~SoundBase_c() override = default;

    virtual bool Play() = 0;
    virtual bool Play(float volume);
    virtual bool Play(float volume, float pitchScale);
    virtual bool Play(float volume, SourceHandle& slot);
    virtual bool Play(float volume, float delay, SourceHandle& slot);
    virtual bool Play(float volume, float delay, float pitchScale, SourceHandle& slot);
    virtual bool Play(float volume, SourceHandle& slot, Entity::Entity_c& entity);
    virtual bool Play(float volume, float delay, SourceHandle& slot, Entity::Entity_c& entity);
    virtual bool Play(float volume, float delay, float pitchScale, SourceHandle& slot,
                      Entity::Entity_c& entity);
    virtual bool PlayWithDelay(float volume, float delay);
    virtual bool PlayWithChancePercentage(float chance);
    virtual bool PlayWithChancePercentage(float chance, float volume);
    virtual bool PlayWithChancePercentage(float chance, float volume, SourceHandle& slot);
    virtual bool Play(float volume, b2Vec2 const& point);
    virtual void Stop() = 0;
    /// Counts the cooldown down.
    virtual void Process(float dt);

    /// Process(dt) on every registered sound; once per frame from the gameplay step.
    static void ProcessDeferredSounds(float dt);

    float m_cooldown = 0.0f;
    float m_retriggerTime = 0.0f;
};
} // namespace Engine::AD
