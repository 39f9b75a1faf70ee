#pragma once
// The player's options, kept in "Options.xml" in the documents folder: one root element "Options"
// with the seven saved fields as child elements (integers in decimal, booleans "1"/"0"), read ignoring
// case and order. The music switch is never saved, so every Load turns the music on again. Changes to
// the options (pause menu, front end) save them; the game object saves when the app goes to the
// background and loads when it comes back. GL thread only.
//
// The file survives a crash at any moment: a save writes "Options.xml.tmp", flushes it to disk, keeps
// the current file as "Options.xml.bak" and renames the new one into place. A load reads the main
// file, else the backup (a save stopped between its two renames), else the defaults. A file that is
// not well-formed (or larger than kMaxFileBytes) is moved aside as "Options.xml.corrupt-N" before the
// defaults replace it. A value that does not convert (a boolean other than 0 or 1, text in a number)
// and a ControlStyle or CurrentLanguage outside 0..2 keep the default; each is one log line.
//
// A file that is there but cannot be read (permission, I/O error, no free descriptor) is no damaged
// file: it is left in place with one log line and nothing is saved over it until the next Load that
// reads it. Nor is anything saved while another program holds the documents folder (the game data's
// claim said so). At exit, SaveIfChanged writes what changed in memory since the file was last read or
// written.
#include <cstddef>
#include <string>

namespace GameServices
{
class FileSystem_i;
}

namespace Gravlin
{
struct GravlinGameOptionsData
{
    bool InvertedTilt = false;
    bool SouthPaw = false;
    int ControlStyle = 1; // 0 low, 1 medium, 2 high sensitivity
    bool TrainingEnabled = true;
    bool UseAutoFire = true;
    int CurrentLanguage = 0; // 0 English, 1 French, 2 German
    bool UseVirtualJoystick = false;
    bool m_musicEnabled = true; // never saved

    // Every field to its default: auto-fire off on device family 2, the language from the device.
    void Reset();
    // The seven saved fields are equal (the music switch is not saved).
    bool SameSavedFields(GravlinGameOptionsData const& other) const;
};

class GravlinGameOptions_c
{
public:
    static constexpr char const* kFileName = "Options.xml";
    static constexpr std::size_t kMaxFileBytes = 64 * 1024; // a larger file is not an options file

    GravlinGameOptions_c() { m_data.Reset(); }

    // The path in the documents folder, then Load.
    void Initialise();
    // Defaults, then the file (or its backup); with neither readable the defaults are written.
    void Load();
    // Writes the seven saved fields through the temporary file; false, with one log line, when the
    // file could not be replaced (the previous file stays). False without a line while saves are
    // refused (an unreadable file, another program's folder).
    bool Save() const;
    // Save when the saved fields differ from the file's (as last read or written); true when the file
    // holds them afterwards.
    bool SaveIfChanged() const;
    void CompleteReset();

    std::string const& GetPath() const { return m_path; }

    // The file operations of every options object; null puts the real file system back (tests).
    static void SetFileSystemForTest(GameServices::FileSystem_i* fileSystem);

    std::string m_path;
    GravlinGameOptionsData m_data;

private:
    bool SavesRefused() const;

    bool m_unreadable = false;               // the last Load found a file it could not read
    mutable bool m_onDiskKnown = false;      // m_onDisk holds the file's fields
    mutable GravlinGameOptionsData m_onDisk; // the saved fields as last read or written
};

// Reads an options document from text into data, which holds the defaults: false when the text is not
// a well-formed document with a root element (data untouched). Unconvertible and out-of-range values
// keep the default, one log line each. The reader the file loader and the fuzz target share.
bool ReadOptionsText(std::string const& text, GravlinGameOptionsData& data);
} // namespace Gravlin
