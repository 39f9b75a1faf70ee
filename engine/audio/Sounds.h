#pragma once
// The voice manager: owns the 32 hardware voices, hands them out by bus priority and steals them when
// all are busy, keeps every playing sound in one of three lists (insertion order) and ticks them each
// frame. Sounds the caller wants to control come back as handles (shared pointers to the source); the
// list entry shares the handle's control block. Lives for the whole process; every operation takes
// the audio core's mix lock.
#include <box2d/box2d.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/MasterMixer.h"
#include "engine/audio/Source.h"
#include "engine/audio/VoiceState.h"
#include "engine/core/NotadPointer.h"

namespace Engine::Entity
{
class Entity_c;
}

namespace Engine::AD
{
using SourceHandle = std::shared_ptr<Source_c>;

class Sounds_c
{
public:
    static constexpr int kVoiceCount = 32;

    struct HardwareVoice_s
    {
        bool m_inUse = false;
        std::string m_name = "Free";
        Bus_c::PRIORITY::Enum m_priority = Bus_c::PRIORITY::LOW;
        Templates::NotadPointer<Source_c> m_owner; // null when free or when its source was destroyed
        unsigned m_alSource = 0;                   // 0 when the library could not make it
        VoiceState_c m_state;                      // what the library source was last told
    };

    /// Deleter of every handle: the list entry holds the same control block, so the last reference
    /// goes only after the source left its list; the source is then deleted.
    struct ReleaseSource_c
    {
        void operator()(Source_c* source) const;
    };

    static Sounds_c& Instance();

    /// Makes the library sources of voices that have none (start-up, once a context is current).
    void CreateVoices();
    /// Deletes the library sources of the voices (shutdown); every voice must be free.
    void DeleteVoices();

    void PlayOneShotSound(BUS::Enum bus, std::string const& name, float volumedB, float pitch);
    SourceHandle PlaySound(BUS::Enum bus, std::string const& name, float volumedB, float pitch);
    SourceHandle PlayLoopingSound(BUS::Enum bus, std::string const& name, float volumedB, float pitch);
    void PlayOneShotSound3D(BUS::Enum bus, std::string const& name, float volumedB, float pitch,
                            b2Vec2 const& position);
    SourceHandle PlaySound3D(BUS::Enum bus, std::string const& name, float volumedB, float pitch,
                             b2Vec2 const& position);
    SourceHandle PlayLoopingSound3D(BUS::Enum bus, std::string const& name, float volumedB, float pitch,
                                    b2Vec2 const& position);
    void PlayOneShotSoundOnEntity(BUS::Enum bus, std::string const& name, float volumedB, float pitch,
                                  Entity::Entity_c& entity);
    SourceHandle PlaySoundOnEntity(BUS::Enum bus, std::string const& name, float volumedB, float pitch,
                                   Entity::Entity_c& entity);
    SourceHandle PlayLoopingSoundOnEntity(BUS::Enum bus, std::string const& name, float volumedB, float pitch,
                                          Entity::Entity_c& entity);

    /// Per frame: the looping, held and fading lists, the voice-limit groups, then every bus's offset
    /// back to 0. A stopped source is stopped for good (voice and buffer freed) when it is pruned.
    void Tick(float dt);
    /// Slow fade on every looping, then every held source; the fading list is left alone.
    void StopAllSounds();
    /// Every live source that follows entity keeps its last position and follows it no longer. Safe
    /// at any time, before the audio starts and at exit (it creates nothing).
    static void DetachEntity(Entity::Entity_c& entity);

    /// The library source of a voice given to owner, or 0 (see the passes in the source file).
    unsigned GetHardwareVoice(Bus_c::PRIORITY::Enum priority, std::string const& name,
                              Templates::NotadPointer<Source_c> owner);
    void ReleaseHardwareVoice(unsigned alSource);
    /// Lets go of buffer on every voice still holding it, so that the library can delete it. A voice
    /// keeps the buffer of its last sound after it stops, so that playing the same sound again on it,
    /// or stealing it, costs no library call for the buffer; only the wave cache deletes buffers.
    void DetachBuffer(unsigned buffer);
    /// The last-set values of the voice whose library source is alSource, or null for none of ours.
    VoiceState_c* GetVoiceState(unsigned alSource);
    bool CanThisPlay(Source_c::PRIORITY::Enum, Source_c::WHEN_BELOW_THRESHOLD::Enum,
                     Source_c::VOLUME_BAND::Enum)
    {
        return true;
    }
    void ReclaimHardwareSources() {}
    void DumpSourceList() {}

    std::vector<HardwareVoice_s> const& GetVoices() const { return m_voices; }
    std::size_t GetListedCount() const { return m_held.size() + m_looping.size() + m_fading.size(); }

private:
    Sounds_c();
    ~Sounds_c();

    // Creates and starts the source, places it (at position, or following entity, when either is
    // given) and lists it: looping sounds in the looping list, the others in the held list.
    SourceHandle Start(BUS::Enum bus, std::string const& name, float volumedB, float pitch,
                       Source_c::PLAY_STYLE::Enum style, b2Vec2 const* position, Entity::Entity_c* entity);
    template <typename Match>
    int FindVoice(Match&& match) const;
    void TickList(std::list<SourceHandle>& list, float dt, bool fadeUnheld);

    std::list<SourceHandle> m_held;    // one-shots, with or without a handle
    std::list<SourceHandle> m_looping; // looping sounds
    std::list<SourceHandle> m_fading;  // sounds fading out after their last handle went
    // Empty list nodes kept from finished sounds; a new play takes one instead of allocating.
    std::list<SourceHandle> m_spareNodes;
    std::vector<HardwareVoice_s> m_voices;
};
} // namespace Engine::AD
