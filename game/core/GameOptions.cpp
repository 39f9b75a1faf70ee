// The options' defaults, their XML binding, the strict reading of their values and their file: the
// save through a temporary file and a backup, the load that falls back to the backup and moves a
// damaged file aside.
#include "game/core/GameOptions.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/core/DebugPrintf.h"
#include "engine/core/FileUtils.h"
#include "engine/core/Translator.h"
#include "engine/core/XMLBinding.h"
#include "engine/core/XMLBindingRecord.h"
#include "engine/main/Game.h"
#include "platform/gameservices/FileSystem.h"
#include "platform/gameservices/SyncClient.h"

namespace Gravlin
{
Engine::XMLBinding<GravlinGameOptionsData> const& GetXMLBinding(GravlinGameOptionsData const&,
                                                                Engine::Identity<GravlinGameOptionsData>)
{
    static Engine::MemberXMLBinding<GravlinGameOptionsData> const s_binding{
        {"InvertedTilt", Engine::Member(&GravlinGameOptionsData::InvertedTilt)},
        {"SouthPaw", Engine::Member(&GravlinGameOptionsData::SouthPaw)},
        {"ControlStyle", Engine::Member(&GravlinGameOptionsData::ControlStyle)},
        {"TrainingEnabled", Engine::Member(&GravlinGameOptionsData::TrainingEnabled)},
        {"UseAutoFire", Engine::Member(&GravlinGameOptionsData::UseAutoFire)},
        {"UseVirtualJoystick", Engine::Member(&GravlinGameOptionsData::UseVirtualJoystick)},
        {"CurrentLanguage", Engine::Member(&GravlinGameOptionsData::CurrentLanguage)},
    };
    return s_binding;
}

namespace
{
GameServices::FileSystem_i* s_fileSystem = nullptr; // borrowed; null is the real one

GameServices::FileSystem_i& Files()
{
    return (s_fileSystem != nullptr) ? *s_fileSystem : GameServices::PosixFileSystem();
}

// The saved fields and the text each accepts; the tags are the binding's.
struct Field_s
{
    char const* m_tag;
    bool m_isBool;
};
constexpr Field_s kFields[] = {
    {"InvertedTilt", true},     {"SouthPaw", true},    {"ControlStyle", false},
    {"TrainingEnabled", true},  {"UseAutoFire", true}, {"UseVirtualJoystick", true},
    {"CurrentLanguage", false},
};

std::string_view TrimBlanks(std::string_view text)
{
    char const* const blanks = " \t\r\n";
    std::size_t const first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
    {
        return std::string_view();
    }
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// What the binding writes: booleans "0" or "1", integers in decimal that fit (blanks around allowed).
bool Converts(std::string_view text, bool isBool)
{
    text = TrimBlanks(text);
    if (isBool)
    {
        return text == "0" || text == "1";
    }
    int value = 0;
    char const* const end = text.data() + text.size();
    std::from_chars_result const result = std::from_chars(text.data(), end, value);
    return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

// Removes the elements of saved fields whose text does not convert, so that the binding leaves those
// fields at their defaults; one log line for each.
void DropUnconvertible(tinyxml2::XMLElement* root)
{
    std::vector<tinyxml2::XMLElement*> dropped;
    for (tinyxml2::XMLElement* child = root->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
    {
        for (Field_s const& field : kFields)
        {
            if (!Engine::XMLTagEquals(child->Name(), field.m_tag))
            {
                continue;
            }
            char const* const text = Engine::XMLFirstChildText(child);
            if (text != nullptr && !Converts(text, field.m_isBool))
            {
                DebugPrintf("OPTIONS: %s holds \"%.40s\", not %s; its default is kept\n", field.m_tag, text,
                            field.m_isBool ? "0 or 1" : "a whole number");
                dropped.push_back(child);
            }
            break;
        }
    }
    for (tinyxml2::XMLElement* child : dropped)
    {
        root->DeleteChild(child);
    }
}

// ControlStyle and CurrentLanguage index three-entry tables.
void KeepInRange(int& value, int fallback, char const* name)
{
    if (value < 0 || value > 2)
    {
        DebugPrintf("OPTIONS: %s %d is outside 0..2; the default %d is used\n", name, value, fallback);
        value = fallback;
    }
}

struct FileState
{
    enum Enum
    {
        Read,
        Missing,
        Unreadable, // there, but not readable: the reason says why; it is left alone
        Damaged,
    };
};

// Reads one file into data (which holds the defaults); reason says why a damaged file is damaged.
FileState::Enum ReadOptionsFile(std::string const& path, GravlinGameOptionsData& data, std::string& reason)
{
    std::string text;
    if (!Files().ReadFile(path, text, GravlinGameOptions_c::kMaxFileBytes))
    {
        if (errno == ENOENT)
        {
            return FileState::Missing;
        }
        reason = std::strerror(errno);
        return FileState::Unreadable;
    }
    if (text.size() > GravlinGameOptions_c::kMaxFileBytes)
    {
        reason = "larger than 64 kB";
        return FileState::Damaged;
    }
    GravlinGameOptionsData candidate = data;
    if (!ReadOptionsText(text, candidate))
    {
        reason = "not well-formed XML";
        return FileState::Damaged;
    }
    data = candidate;
    return FileState::Read;
}

std::string FileName(std::string const& path)
{
    std::size_t const slash = path.rfind('/');
    return (slash == std::string::npos) ? path : path.substr(slash + 1);
}

// Renames a damaged file to the first free "NAME.corrupt-N": it is never deleted.
void MoveAside(std::string const& path, std::string const& reason)
{
    GameServices::FileSystem_i& files = Files();
    for (int n = 1; n < 1000; ++n)
    {
        std::string const aside = path + ".corrupt-" + std::to_string(n);
        if (files.Exists(aside))
        {
            continue;
        }
        if (files.Rename(path, aside))
        {
            DebugPrintf("OPTIONS: %s damaged (%s), moved to %s\n", FileName(path).c_str(), reason.c_str(),
                        FileName(aside).c_str());
            return;
        }
        break;
    }
    DebugPrintf("OPTIONS: %s damaged (%s) and not moved aside (%s)\n", FileName(path).c_str(), reason.c_str(),
                std::strerror(errno));
}

bool MakeBackup(GameServices::FileSystem_i& files, std::string const& path)
{
    std::string const backup = path + ".bak";
    if (!files.Remove(backup) && errno != ENOENT)
    {
        return false;
    }
    if (files.Link(path, backup))
    {
        return true;
    }
    int const error = errno;
    bool const noHardLinks = error == EPERM || error == EXDEV || error == EMLINK || error == ENOSYS ||
                             error == ENOTSUP || error == EOPNOTSUPP;
    errno = error;
    return noHardLinks && files.Rename(path, backup);
}

// Temporary file, flushed to disk, then the current file given a second name, the backup (a hard
// link, so that a main file exists at every moment), the new one renamed over it, then the folder
// flushed. Where the file system makes no hard links the current file is renamed to the backup
// instead. A failure at any step leaves the previous file (as the main file or as the backup) and
// removes the temporary file; the failed step is named in reason.
bool ReplaceFile(std::string const& path, std::string_view bytes, std::string& reason)
{
    GameServices::FileSystem_i& files = Files();
    std::string const temporary = path + ".tmp";
    std::size_t const slash = path.rfind('/');
    std::string const folder =
        (slash == std::string::npos) ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    int const handle = files.Create(temporary);
    if (handle < 0)
    {
        reason = std::string("create: ") + std::strerror(errno);
        return false;
    }
    char const* step = nullptr;
    int error = 0;
    if (!files.Write(handle, bytes))
    {
        step = "write";
        error = errno;
    }
    else if (!files.Sync(handle))
    {
        step = "flush";
        error = errno;
    }
    if (!files.Close(handle) && step == nullptr)
    {
        step = "close";
        error = errno;
    }
    if (step == nullptr && files.Exists(path) && !MakeBackup(files, path))
    {
        step = "backup";
        error = errno;
    }
    if (step == nullptr && !files.Rename(temporary, path))
    {
        step = "rename";
        error = errno;
    }
    if (step != nullptr)
    {
        reason = std::string(step) + ": " + std::strerror(error);
        files.Remove(temporary);
        return false;
    }
    if (!files.SyncFolder(folder))
    {
        reason = std::string("folder flush: ") + std::strerror(errno);
        return false;
    }
    return true;
}
} // namespace

bool ReadOptionsText(std::string const& text, GravlinGameOptionsData& data)
{
    tinyxml2::XMLDocument document;
    if (text.empty() || document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS)
    {
        return false;
    }
    tinyxml2::XMLElement* root = document.RootElement();
    if (root == nullptr)
    {
        return false;
    }
    GravlinGameOptionsData const defaults = data;
    DropUnconvertible(root);
    Engine::XMLReadRecord(document, &data);
    KeepInRange(data.ControlStyle, defaults.ControlStyle, "ControlStyle");
    KeepInRange(data.CurrentLanguage, defaults.CurrentLanguage, "CurrentLanguage");
    data.m_musicEnabled = defaults.m_musicEnabled;
    return true;
}

void GravlinGameOptionsData::Reset()
{
    InvertedTilt = false;
    SouthPaw = false;
    ControlStyle = 1;
    TrainingEnabled = true;
    UseAutoFire = Engine::Game_c::m_device != Engine::Game_c::DEVICE_FAMILY::TABLET;
    std::string const language = Engine::Localisation::Translator::GetOSLanguage();
    CurrentLanguage = language == "fr" ? 1 : (language == "de" ? 2 : 0);
    UseVirtualJoystick = false;
    m_musicEnabled = true;
}

bool GravlinGameOptionsData::SameSavedFields(GravlinGameOptionsData const& other) const
{
    return InvertedTilt == other.InvertedTilt && SouthPaw == other.SouthPaw &&
           ControlStyle == other.ControlStyle && TrainingEnabled == other.TrainingEnabled &&
           UseAutoFire == other.UseAutoFire && CurrentLanguage == other.CurrentLanguage &&
           UseVirtualJoystick == other.UseVirtualJoystick;
}

void GravlinGameOptions_c::SetFileSystemForTest(GameServices::FileSystem_i* fileSystem)
{
    s_fileSystem = fileSystem;
}

void GravlinGameOptions_c::Initialise()
{
    m_path = Engine::General::FileUtils::AppendFolderToPath(Engine::General::FileUtils::GetDocumentsFolder(),
                                                            kFileName);
    Load();
}

void GravlinGameOptions_c::Load()
{
    m_data.Reset();
    m_unreadable = false;
    m_onDiskKnown = false;
    if (m_path.empty())
    {
        return; // not initialised: the defaults, nothing on disk
    }
    std::string reason;
    FileState::Enum const main = ReadOptionsFile(m_path, m_data, reason);
    if (main == FileState::Unreadable)
    {
        DebugPrintf("OPTIONS: %s cannot be read (%s): left untouched, nothing is saved this run\n", kFileName,
                    reason.c_str());
        m_unreadable = true;
        return;
    }
    bool const refused = SavesRefused(); // another program's folder: nothing is moved or written
    bool write = false;
    if (main == FileState::Read)
    {
        m_onDisk = m_data;
        m_onDiskKnown = true;
    }
    else
    {
        if (main == FileState::Damaged && !refused)
        {
            MoveAside(m_path, reason);
        }
        // The old way of saving, stopped between its two renames, leaves only the backup.
        std::string const backup = m_path + ".bak";
        FileState::Enum const kept = ReadOptionsFile(backup, m_data, reason);
        if (kept == FileState::Read)
        {
            DebugPrintf("OPTIONS: %s read from its backup\n", kFileName);
        }
        else if (kept == FileState::Unreadable)
        {
            DebugPrintf("OPTIONS: %s.bak cannot be read (%s): left untouched, nothing is saved this run\n",
                        kFileName, reason.c_str());
            m_unreadable = true;
            return;
        }
        else if (kept == FileState::Damaged)
        {
            if (!refused)
            {
                MoveAside(backup, reason);
            }
            m_data.Reset();
        }
        write = true; // the defaults (a first start: no message) or the backup's values
    }
    // A whole temporary file is a save stopped before its rename: newer than the others (a failed save
    // removes its own), so it is taken and put in place. One being written is not whole: left alone.
    GravlinGameOptionsData stopped;
    stopped.Reset();
    if (Files().Exists(m_path + ".tmp") &&
        ReadOptionsFile(m_path + ".tmp", stopped, reason) == FileState::Read)
    {
        DebugPrintf("OPTIONS: %s.tmp read: a save stopped before its rename\n", kFileName);
        stopped.m_musicEnabled = m_data.m_musicEnabled;
        m_data = stopped;
        write = true;
    }
    if (write)
    {
        Save();
    }
}

bool GravlinGameOptions_c::SavesRefused() const
{
    // The process's game data says whether another program holds the documents folder.
    return m_unreadable || GameServices::SyncClient::GetGameData()->IsShared();
}

bool GravlinGameOptions_c::SaveIfChanged() const
{
    if (m_onDiskKnown && m_data.SameSavedFields(m_onDisk))
    {
        return true;
    }
    return Save();
}

bool GravlinGameOptions_c::Save() const
{
    if (m_path.empty())
    {
        DebugPrintf("OPTIONS: not saved, the options have no path (not initialised)\n");
        return false;
    }
    if (SavesRefused())
    {
        return false; // said once, when the file could not be read or the folder was found taken
    }
    tinyxml2::XMLDocument document;
    Engine::XMLWriteRecord(document, "Options", m_data);
    tinyxml2::XMLPrinter printer(nullptr, false);
    document.Print(&printer);
    std::string reason;
    if (!ReplaceFile(m_path,
                     std::string_view(printer.CStr(), static_cast<std::size_t>(printer.CStrSize() - 1)),
                     reason))
    {
        DebugPrintf("OPTIONS: %s not saved (%s); the previous file stays\n", kFileName, reason.c_str());
        return false;
    }
    m_onDisk = m_data;
    m_onDiskKnown = true;
    return true;
}

void GravlinGameOptions_c::CompleteReset()
{
    m_data.Reset();
    Save();
    Load();
}
} // namespace Gravlin
