#pragma once
// The player's options. What exists now: the option values with their defaults, and Initialise,
// Load and Save as the game object calls them; the "Options.xml" file in the documents folder is not
// read or written yet (Load only puts the defaults back, Save writes nothing), so every start runs on
// the defaults. GL thread only.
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
    bool MusicOn = true; // never saved

    // Every field to its default; auto-fire is off by default on device family 2.
    void Reset();
};

class GravlinGameOptions_c
{
public:
    GravlinGameOptions_c() { m_data.Reset(); }

    void Initialise() { Load(); }
    void Load() { m_data.Reset(); }
    void Save() const {}

    GravlinGameOptionsData m_data;
};
} // namespace Gravlin
