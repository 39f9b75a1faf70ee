// Fuzzes the options reader: any bytes are read over the defaults; whatever reads must leave the two
// table indexes (ControlStyle, CurrentLanguage) in 0..2 and the music on, and the options' own Save of
// the values read must load back to the same values.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/GameOptions.h"
#include "platform/gameservices/FileSystem.h"

namespace
{
// The options' files in memory, so that the real writer and loader run on every input without a disk.
class MemoryFiles final : public GameServices::FileSystem_i
{
public:
    bool ReadFile(std::string const& path, std::string& out, size_t maxBytes) override
    {
        auto const found = m_files.find(path);
        if (found == m_files.end())
        {
            errno = ENOENT;
            return false;
        }
        out = found->second.substr(0, maxBytes + 1);
        return true;
    }
    GameServices::FileIdentity_s Identify(std::string const&) override { return {}; }
    bool Exists(std::string const& path) override { return m_files.count(path) != 0; }
    int Create(std::string const& path) override
    {
        m_open.push_back(path);
        m_files[path].clear();
        return static_cast<int>(m_open.size() - 1);
    }
    bool Write(int handle, std::string_view bytes) override
    {
        m_files[m_open.at(static_cast<size_t>(handle))].append(bytes);
        return true;
    }
    bool Sync(int) override { return true; }
    bool Close(int) override { return true; }
    bool Rename(std::string const& from, std::string const& to) override
    {
        auto const found = m_files.find(from);
        if (found == m_files.end())
        {
            errno = ENOENT;
            return false;
        }
        std::string bytes = std::move(found->second);
        m_files.erase(found);
        m_files[to] = std::move(bytes);
        return true;
    }
    // A second name for the same bytes; later writes go through new files, so a copy serves.
    bool Link(std::string const& from, std::string const& to) override
    {
        auto const found = m_files.find(from);
        if (found == m_files.end() || m_files.count(to) != 0)
        {
            errno = found == m_files.end() ? ENOENT : EEXIST;
            return false;
        }
        m_files[to] = found->second;
        return true;
    }
    bool Remove(std::string const& path) override { return m_files.erase(path) != 0; }
    bool SyncFolder(std::string const&) override { return true; }
    int Lock(std::string const&, int) override { return 0; }
    void Unlock(int) override {}

private:
    std::map<std::string, std::string> m_files;
    std::vector<std::string> m_open;
};

bool Same(Gravlin::GravlinGameOptionsData const& a, Gravlin::GravlinGameOptionsData const& b)
{
    return a.InvertedTilt == b.InvertedTilt && a.SouthPaw == b.SouthPaw && a.ControlStyle == b.ControlStyle &&
           a.TrainingEnabled == b.TrainingEnabled && a.UseAutoFire == b.UseAutoFire &&
           a.UseVirtualJoystick == b.UseVirtualJoystick && a.CurrentLanguage == b.CurrentLanguage &&
           a.m_musicEnabled == b.m_musicEnabled;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    std::string const text(reinterpret_cast<char const*>(data), size);
    Gravlin::GravlinGameOptionsData read;
    read.Reset();
    if (!Gravlin::ReadOptionsText(text, read))
    {
        return 0;
    }
    if (read.ControlStyle < 0 || read.ControlStyle > 2 || read.CurrentLanguage < 0 ||
        read.CurrentLanguage > 2 || !read.m_musicEnabled)
    {
        std::abort();
    }
    // The options' own writer and loader: what was read is saved and loads back the same.
    MemoryFiles files;
    Gravlin::GravlinGameOptions_c::SetFileSystemForTest(&files);
    Gravlin::GravlinGameOptions_c saved;
    saved.m_path = "/documents/Options.xml";
    saved.m_data = read;
    bool const written = saved.Save();
    Gravlin::GravlinGameOptions_c loaded;
    loaded.m_path = saved.m_path;
    loaded.Load();
    Gravlin::GravlinGameOptions_c::SetFileSystemForTest(nullptr);
    if (!written || !Same(read, loaded.m_data))
    {
        std::abort();
    }
    return 0;
}
