#pragma once
// The decoded wave files: each file is read and decoded once, on its first play, into one library
// buffer that every later play of it shares. Entries are keyed by the file's full path and kept in
// the order they were first played; the map only finds them and is never walked. A file that cannot
// be read or decoded is remembered as refused, so it is not read again until its entry goes. The
// buffers belong to the cache: sources borrow them and never delete them. Everything goes at audio
// shutdown, before the context. Every operation takes the mix lock.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Engine::AD
{
class WaveBuffers_c
{
public:
    struct Entry_s
    {
        std::string m_path;
        unsigned m_buffer = 0; // 0 when the file was refused
        float m_length = 0.0f; // playing time, seconds
        int m_lastError = 0;   // the library's error when the buffer was made
    };

    /// The one cache; it lives for the whole process.
    static WaveBuffers_c& Instance();

    /// The entry of the wave file at path, made on first use (the file read and decoded then). Null
    /// while no library context is current: nothing can be decoded and nothing is remembered. The
    /// pointer stays valid until the entry goes (Forget, Release) or a new entry is made.
    Entry_s const* Find(std::string const& path);
    /// The entry of path goes, when there is one: every source playing its buffer stops at once and the
    /// buffer is deleted. For files rewritten in place; a play reads the file again afterwards.
    void Forget(std::string const& path);
    /// Every entry goes, as Forget does it, in the order they were made.
    void Release();

    std::vector<Entry_s> const& GetEntries() const { return m_entries; }
    /// Files read and decoded since the process started (refused ones included).
    std::size_t GetLoadCount() const { return m_loads; }
    /// Counts the changes of the entries (one made, one gone, all gone): a pointer from Find stays
    /// valid while the count stays.
    std::uint64_t GetVersion() const { return m_version; }

private:
    WaveBuffers_c() = default;
    void Drop(Entry_s& entry);

    std::vector<Entry_s> m_entries;                        // first play first
    std::unordered_map<std::string, std::size_t> m_byPath; // index into m_entries
    std::size_t m_loads = 0;
    std::uint64_t m_version = 0;
};
} // namespace Engine::AD
