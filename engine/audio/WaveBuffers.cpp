// The decoded wave files: load on first play, lookup, and the release that deletes the buffers after
// every source holding one has stopped.
#include "engine/audio/WaveBuffers.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <mutex>

#include "engine/audio/Core.h"
#include "engine/audio/Sounds.h"
#include "engine/audio/Source.h"
#include "platform/stage/FileUtils.h"

namespace Engine::AD
{
namespace
{
using Lock = std::lock_guard<std::recursive_mutex>;

// Playing time of a buffer in seconds; 0 for no buffer or one the library describes as empty.
float BufferLength(unsigned buffer)
{
    if (buffer == 0 || alIsBuffer(buffer) != AL_TRUE)
    {
        return 0.0f;
    }
    ALint bits = 0;
    ALint size = 0;
    ALint channels = 0;
    ALint frequency = 0;
    alGetBufferi(buffer, AL_BITS, &bits);
    alGetBufferi(buffer, AL_SIZE, &size);
    alGetBufferi(buffer, AL_CHANNELS, &channels);
    alGetBufferi(buffer, AL_FREQUENCY, &frequency);
    if (bits <= 0 || channels <= 0 || frequency <= 0 || size <= 0)
    {
        return 0.0f;
    }
    unsigned const frames = (static_cast<unsigned>(size) * 8u) / static_cast<unsigned>(bits * channels);
    return static_cast<float>(frames) / static_cast<float>(frequency);
}
} // namespace

WaveBuffers_c& WaveBuffers_c::Instance()
{
    static auto* const s_cache = new WaveBuffers_c(); // lives until the process ends
    return *s_cache;
}

WaveBuffers_c::Entry_s const* WaveBuffers_c::Find(std::string const& path)
{
    Lock lock(Core_c::MixMutex());
    auto const found = m_byPath.find(path);
    if (found != m_byPath.end())
    {
        return &m_entries[found->second];
    }
    if (alcGetCurrentContext() == nullptr)
    {
        return nullptr;
    }
    Entry_s entry;
    entry.m_path = path;
    std::vector<unsigned char> data;
    if (Stage::FileUtils::Instance().ReadWholeFile(path, data))
    {
        entry.m_buffer = Source_c::CreateBuffer(data, entry.m_lastError);
        if (entry.m_buffer != 0 && alIsBuffer(entry.m_buffer) != AL_TRUE)
        {
            entry.m_buffer = 0;
        }
        entry.m_length = BufferLength(entry.m_buffer);
    }
    ++m_loads;
    m_byPath.emplace(path, m_entries.size());
    m_entries.push_back(std::move(entry));
    ++m_version;
    return &m_entries.back();
}

void WaveBuffers_c::Drop(Entry_s& entry)
{
    if (entry.m_buffer == 0)
    {
        return;
    }
    unsigned const buffer = entry.m_buffer;
    // The library keeps a buffer that a voice still holds, so its sources stop first.
    Source_c::ForEach(
        [buffer](Source_c& source)
        {
            if (source.GetALBuffer() == buffer)
            {
                source.StopSoundInstant();
            }
        });
    // Stopped voices keep the buffer of their last sound; the library deletes none still attached.
    Sounds_c::Instance().DetachBuffer(buffer);
    ALuint id = buffer;
    alDeleteBuffers(1, &id);
    entry.m_buffer = 0;
}

void WaveBuffers_c::Forget(std::string const& path)
{
    Lock lock(Core_c::MixMutex());
    auto const found = m_byPath.find(path);
    if (found == m_byPath.end())
    {
        return;
    }
    std::size_t const index = found->second;
    Drop(m_entries[index]);
    m_byPath.erase(found);
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
    ++m_version;
    for (auto& item : m_byPath)
    {
        if (item.second > index)
        {
            --item.second;
        }
    }
}

void WaveBuffers_c::Release()
{
    Lock lock(Core_c::MixMutex());
    for (Entry_s& entry : m_entries)
    {
        Drop(entry);
    }
    m_entries.clear();
    m_byPath.clear();
    ++m_version;
}
} // namespace Engine::AD
