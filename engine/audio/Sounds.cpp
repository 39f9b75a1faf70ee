// The voice manager: play front ends, voice hand-out and stealing, and the per-frame list walk.
#include "engine/audio/Sounds.h"

#include <AL/al.h>

#include <initializer_list>
#include <iterator>
#include <mutex>
#include <new>
#include <vector>

#include "engine/audio/Core.h"
#include "engine/audio/SoundBuffer.h"
#include "engine/core/DebugPrintf.h"
#include "engine/scene/entities/Entity.h"

namespace Engine::AD
{
namespace
{
using Lock = std::lock_guard<std::recursive_mutex>;

bool IsLoopingVoice(Sounds_c::HardwareVoice_s const& voice)
{
    return voice.m_state.IsLooping(voice.m_alSource);
}

// Storage blocks of one size, given back by finished sounds and taken by the next plays, so a steady
// stream of one-shots stops reaching the heap once as many blocks exist as ever played at once.
// Locked: the last handle of a source may drop on any thread that held one.
template <std::size_t Size>
class BlockRecycler
{
public:
    static void* Take()
    {
        std::lock_guard<std::mutex> const lock(Mutex());
        std::vector<void*>& blocks = Blocks();
        if (blocks.empty())
        {
            return ::operator new(Size);
        }
        void* const block = blocks.back();
        blocks.pop_back();
        return block;
    }
    static void Give(void* block)
    {
        std::lock_guard<std::mutex> const lock(Mutex());
        Blocks().push_back(block);
    }

private:
    // Both live until the process ends; the kept blocks with them.
    static std::vector<void*>& Blocks()
    {
        static auto* const s_blocks = new std::vector<void*>();
        return *s_blocks;
    }
    static std::mutex& Mutex()
    {
        static auto* const s_mutex = new std::mutex();
        return *s_mutex;
    }
};

// The handles' control blocks come from the recycler too.
template <typename T>
struct RecyclingAllocator
{
    using value_type = T;
    RecyclingAllocator() = default;
    template <typename U>
    RecyclingAllocator(RecyclingAllocator<U> const&) noexcept
    {
    }
    T* allocate(std::size_t n)
    {
        return n == 1 ? static_cast<T*>(BlockRecycler<sizeof(T)>::Take())
                      : static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        if (n == 1)
        {
            BlockRecycler<sizeof(T)>::Give(p);
        }
        else
        {
            ::operator delete(p);
        }
    }
    template <typename U>
    bool operator==(RecyclingAllocator<U> const&) const noexcept
    {
        return true;
    }
    template <typename U>
    bool operator!=(RecyclingAllocator<U> const&) const noexcept
    {
        return false;
    }
};

char const* PriorityName(Bus_c::PRIORITY::Enum priority)
{
    switch (priority)
    {
    case Bus_c::PRIORITY::LOW:
        return "LOW";
    case Bus_c::PRIORITY::NORMAL:
        return "NORMAL";
    case Bus_c::PRIORITY::CRITICAL:
        return "CRITICAL";
    }
    return "LOW";
}
} // namespace

void Sounds_c::ReleaseSource_c::operator()(Source_c* source) const
{
    if (source != nullptr)
    {
        source->~Source_c();
        BlockRecycler<sizeof(Source_c)>::Give(source);
    }
}

Sounds_c& Sounds_c::Instance()
{
    static Sounds_c* s_sounds = new Sounds_c(); // owned, lives until the process ends
    return *s_sounds;
}

Sounds_c::Sounds_c()
{
    m_voices.resize(kVoiceCount);
}

Sounds_c::~Sounds_c()
{
    StopAllSounds();
    m_looping.clear();
    m_held.clear();
    m_fading.clear();
}

void Sounds_c::CreateVoices()
{
    Lock lock(Core_c::MixMutex());
    for (HardwareVoice_s& voice : m_voices)
    {
        if (voice.m_alSource == 0)
        {
            ALuint source = 0;
            alGetError();
            alGenSources(1, &source);
            voice.m_alSource = alGetError() == AL_NO_ERROR ? source : 0;
            voice.m_state.Forget(); // a new library source: nothing told yet
        }
    }
}

void Sounds_c::DeleteVoices()
{
    Lock lock(Core_c::MixMutex());
    for (HardwareVoice_s& voice : m_voices)
    {
        if (voice.m_alSource != 0)
        {
            ALuint source = voice.m_alSource;
            alDeleteSources(1, &source);
        }
        voice = HardwareVoice_s();
    }
}

SourceHandle Sounds_c::Start(BUS::Enum bus, std::string const& name, float volumedB, float pitch,
                             Source_c::PLAY_STYLE::Enum style, b2Vec2 const* position,
                             Entity::Entity_c* entity)
{
    Lock lock(Core_c::MixMutex());
    bool const placed = position != nullptr || entity != nullptr;
    // The source lives in recycled storage, which the handle's deleter gives back.
    SourceHandle source(new (BlockRecycler<sizeof(Source_c)>::Take()) Source_c(), ReleaseSource_c(),
                        RecyclingAllocator<Source_c>());
    source->PlaySound(bus, name, volumedB, pitch, style, Source_c::PRIORITY::PRIORITY_1,
                      Source_c::WHEN_BELOW_THRESHOLD::RULE_0, Source_c::VOLUME_BAND::BAND_2,
                      placed ? Source_c::SOUND_TYPE::POSITIONED : Source_c::SOUND_TYPE::RELATIVE);
    if (placed)
    {
        source->SetPosition(entity != nullptr ? entity->GetPosition() : *position);
        if (entity != nullptr)
        {
            source->AttachEntity(*entity);
        }
        source->Snap();
    }
    std::list<SourceHandle>& list = style == Source_c::PLAY_STYLE::LOOP ? m_looping : m_held;
    if (m_spareNodes.empty())
    {
        list.push_back(source);
    }
    else
    {
        list.splice(list.end(), m_spareNodes, m_spareNodes.begin());
        list.back() = source;
    }
    return source;
}

void Sounds_c::PlayOneShotSound(BUS::Enum bus, std::string const& name, float volumedB, float pitch)
{
    Start(bus, name, volumedB, pitch, Source_c::PLAY_STYLE::ONCE, nullptr, nullptr);
}

SourceHandle Sounds_c::PlaySound(BUS::Enum bus, std::string const& name, float volumedB, float pitch)
{
    return Start(bus, name, volumedB, pitch, Source_c::PLAY_STYLE::ONCE, nullptr, nullptr);
}

SourceHandle Sounds_c::PlayLoopingSound(BUS::Enum bus, std::string const& name, float volumedB, float pitch)
{
    return Start(bus, name, volumedB, pitch, Source_c::PLAY_STYLE::LOOP, nullptr, nullptr);
}

void Sounds_c::PlayOneShotSound3D(BUS::Enum bus, std::string const& name, float volumedB, float pitch,
                                  b2Vec2 const& position)
{
    Start(bus, name, volumedB, pitch, Source_c::PLAY_STYLE::ONCE, &position, nullptr)->SetPositionedOneShot();
}

SourceHandle Sounds_c::PlaySound3D(BUS::Enum bus, std::string const& name, float volumedB, float pitch,
                                   b2Vec2 const& position)
{
    return Start(bus, name, volumedB, pitch, Source_c::PLAY_STYLE::ONCE, &position, nullptr);
}

SourceHandle Sounds_c::PlayLoopingSound3D(BUS::Enum bus, std::string const& name, float volumedB, float pitch,
                                          b2Vec2 const& position)
{
    return Start(bus, name, volumedB, pitch, Source_c::PLAY_STYLE::LOOP, &position, nullptr);
}

void Sounds_c::PlayOneShotSoundOnEntity(BUS::Enum bus, std::string const& name, float volumedB, float pitch,
                                        Entity::Entity_c& entity)
{
    Start(bus, name, volumedB, pitch, Source_c::PLAY_STYLE::ONCE, nullptr, &entity)->SetPositionedOneShot();
}

SourceHandle Sounds_c::PlaySoundOnEntity(BUS::Enum bus, std::string const& name, float volumedB, float pitch,
                                         Entity::Entity_c& entity)
{
    return Start(bus, name, volumedB, pitch, Source_c::PLAY_STYLE::ONCE, nullptr, &entity);
}

SourceHandle Sounds_c::PlayLoopingSoundOnEntity(BUS::Enum bus, std::string const& name, float volumedB,
                                                float pitch, Entity::Entity_c& entity)
{
    return Start(bus, name, volumedB, pitch, Source_c::PLAY_STYLE::LOOP, nullptr, &entity);
}

void Sounds_c::TickList(std::list<SourceHandle>& list, float dt, bool fadeUnheld)
{
    MasterMixer_c& mixer = MasterMixer_c::Instance();
    for (auto it = list.begin(); it != list.end();)
    {
        Source_c& source = **it;
        source.Tick(dt);
        // Only the list holds it: the caller dropped the last handle.
        if (fadeUnheld && it->use_count() == 1 && !source.IsStopping())
        {
            source.StopSound(false);
        }
        if (!source.IsStopped())
        {
            ++it;
            continue;
        }
        // Stopped for good: an ended one-shot still held by a caller gives back its voice and buffer.
        source.StopSoundInstant();
        if (Bus_c* bus = mixer.GetBus(source.GetBus()))
        {
            bus->CountPruned();
        }
        // The node is kept for the next play: unhooked first, then the handle dropped, as an erase.
        auto const next = std::next(it);
        m_spareNodes.splice(m_spareNodes.end(), list, it);
        m_spareNodes.back().reset();
        it = next;
    }
}

void Sounds_c::Tick(float dt)
{
    Lock lock(Core_c::MixMutex());
    TickList(m_looping, dt, true);
    TickList(m_held, dt, false);
    TickList(m_fading, dt, false);
    SoundBuffer_c::TickAll(dt);
    MasterMixer_c::Instance().ResetFrameOffsets();
}

void Sounds_c::StopAllSounds()
{
    Lock lock(Core_c::MixMutex());
    for (SourceHandle const& source : m_looping)
    {
        source->StopSound(true);
    }
    for (SourceHandle const& source : m_held)
    {
        source->StopSound(true);
    }
}

void Sounds_c::DetachEntity(Entity::Entity_c& entity)
{
    Lock lock(Core_c::MixMutex());
    Source_c::ForEach([&entity](Source_c& source) { source.DetachEntity(entity); });
}

template <typename Match>
int Sounds_c::FindVoice(Match&& match) const
{
    for (int i = 0; i < kVoiceCount; ++i)
    {
        HardwareVoice_s const& voice = m_voices[static_cast<std::size_t>(i)];
        if (voice.m_alSource != 0 && match(voice))
        {
            return i;
        }
    }
    return -1;
}

unsigned Sounds_c::GetHardwareVoice(Bus_c::PRIORITY::Enum priority, std::string const& name,
                                    Templates::NotadPointer<Source_c> owner)
{
    Lock lock(Core_c::MixMutex());
    using P = Bus_c::PRIORITY;
    auto freeVoice = [](HardwareVoice_s const& v) { return !v.m_inUse; };
    auto lowOnce = [](HardwareVoice_s const& v) { return v.m_priority == P::LOW && !IsLoopingVoice(v); };
    auto normalOnce = [](HardwareVoice_s const& v)
    { return v.m_priority == P::NORMAL && !IsLoopingVoice(v); };
    auto criticalGone = [](HardwareVoice_s const& v)
    {
        Source_c const* o = v.m_owner.Get();
        return v.m_priority == P::CRITICAL && (o == nullptr || o->IsStopping() || o->IsPositionedOneShot());
    };

    // One walk finds the first voice of each kind that may be taken, in the order they are taken in:
    // a free one, a low one-shot, any low one, (after pruning) a free one again, a normal one-shot,
    // any normal one, a critical one whose sound is going anyway.
    enum Kind
    {
        FREE,
        LOW_ONCE,
        LOW_ANY,
        NORMAL_ONCE,
        NORMAL_ANY,
        CRITICAL_GONE,
        KINDS
    };
    auto const firstOfEachKind = [&](int(&first)[KINDS])
    {
        for (int& i : first)
        {
            i = -1;
        }
        for (int i = 0; i < kVoiceCount; ++i)
        {
            HardwareVoice_s const& v = m_voices[static_cast<std::size_t>(i)];
            if (v.m_alSource == 0)
            {
                continue;
            }
            if (freeVoice(v))
            {
                first[FREE] = i; // nothing is looked at past a free voice
                return;
            }
            if (v.m_priority == P::LOW)
            {
                if (first[LOW_ANY] < 0)
                {
                    first[LOW_ANY] = i;
                }
                if (first[LOW_ONCE] < 0 && lowOnce(v))
                {
                    first[LOW_ONCE] = i;
                }
            }
            else if (v.m_priority == P::NORMAL)
            {
                if (first[NORMAL_ANY] < 0)
                {
                    first[NORMAL_ANY] = i;
                }
                if (first[NORMAL_ONCE] < 0 && normalOnce(v))
                {
                    first[NORMAL_ONCE] = i;
                }
            }
            else if (first[CRITICAL_GONE] < 0 && criticalGone(v))
            {
                first[CRITICAL_GONE] = i;
            }
        }
    };
    auto const pick = [](int const(&first)[KINDS], std::initializer_list<Kind> kinds)
    {
        for (Kind const kind : kinds)
        {
            if (first[kind] >= 0)
            {
                return first[kind];
            }
        }
        return -1;
    };
    int first[KINDS];
    firstOfEachKind(first);
    int index = pick(first, {FREE, LOW_ONCE, LOW_ANY});
    if (index < 0)
    {
        // Pruning the groups may drop the last reference of sources that still hold voices; the
        // voices so freed are looked for before anything of higher priority is stolen.
        SoundBuffer_c::TickAll(0.0f);
        firstOfEachKind(first);
        index = pick(first, {FREE, NORMAL_ONCE, NORMAL_ANY, CRITICAL_GONE});
    }
    if (index < 0)
    {
        // Silent when no voice could be made at all (no device): there is nothing to show.
        if (FindVoice([](HardwareVoice_s const&) { return true; }) >= 0)
        {
            DebugPrintf(
                ">>>>> OUT OF VOICES!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!! - Take a look at what's playing\n");
            for (unsigned i = 0; i < static_cast<unsigned>(kVoiceCount); ++i)
            {
                HardwareVoice_s const& v = m_voices[i];
                DebugPrintf("[ %u ] Used : %s : %s - %s\n", i, v.m_inUse ? "yes" : "no",
                            PriorityName(v.m_priority), v.m_name.c_str());
            }
            DebugPrintf("<<<<< OUT OF VOICES!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!! - THE END\n");
        }
        return 0;
    }
    HardwareVoice_s& voice = m_voices[static_cast<std::size_t>(index)];
    if (Source_c* previous = voice.m_owner.Get())
    {
        previous->StopSoundInstant(); // frees the voice
    }
    voice.m_inUse = true;
    voice.m_name = name;
    voice.m_priority = priority;
    voice.m_owner = owner.Get();
    return voice.m_alSource;
}

void Sounds_c::ReleaseHardwareVoice(unsigned alSource)
{
    Lock lock(Core_c::MixMutex());
    if (alSource == 0)
    {
        return;
    }
    for (HardwareVoice_s& voice : m_voices)
    {
        if (voice.m_alSource != alSource)
        {
            continue;
        }
        voice.m_inUse = false;
        voice.m_name = "empty";
        voice.m_priority = Bus_c::PRIORITY::LOW;
        voice.m_owner = static_cast<Source_c*>(nullptr);
        // Stopped and silent; the next play sets its own placement, pitch and level before it
        // starts, so only what the hand-out reads (looping) is put back here.
        voice.m_state.SetLooping(alSource, false);
        return;
    }
}

void Sounds_c::DetachBuffer(unsigned buffer)
{
    Lock lock(Core_c::MixMutex());
    for (HardwareVoice_s& voice : m_voices)
    {
        if (voice.m_alSource != 0 && voice.m_state.Holds(buffer))
        {
            voice.m_state.SetBuffer(voice.m_alSource, 0);
        }
    }
}

VoiceState_c* Sounds_c::GetVoiceState(unsigned alSource)
{
    if (alSource == 0)
    {
        return nullptr;
    }
    for (HardwareVoice_s& voice : m_voices)
    {
        if (voice.m_alSource == alSource)
        {
            return &voice.m_state;
        }
    }
    return nullptr;
}
} // namespace Engine::AD
