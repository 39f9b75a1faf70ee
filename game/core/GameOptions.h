#pragma once
// The player's options, kept in "Options.xml" in the documents folder (the only file the game writes
// itself): one root element "Options" with the seven saved fields as child elements (integers in
// decimal, booleans "1"/"0"), read ignoring case and order. A missing or malformed file is replaced
// by the defaults. The music switch is never saved, so every Load turns the music on again. Changes
// to the options (pause menu, front end) save them; the game object saves when the app goes to the
// background and loads when it comes back. GL thread only.
#include <string>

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
};

class GravlinGameOptions_c
{
public:
    static constexpr char const* kFileName = "Options.xml";

    GravlinGameOptions_c() { m_data.Reset(); }

    // The path in the documents folder, then Load.
    void Initialise();
    // Defaults, then the file; a file that cannot be read is written anew with the defaults.
    void Load();
    // Writes the seven saved fields; a failed save is not reported (the engine logs it).
    void Save() const;
    void CompleteReset();

    std::string const& GetPath() const { return m_path; }

    std::string m_path;
    GravlinGameOptionsData m_data;
};
} // namespace Gravlin
