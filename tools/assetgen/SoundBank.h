#pragma once
// The game's sound-bank table (assets/soundbank.txt): one line per sound entry with its template
// arguments, constructor form, count, volume and ranges, and its names. This module reads the table,
// writes the bank's C++ definitions from it (the members' declarations, to be included inside the
// bank's class, and their definitions) and makes one short tone WAV per distinct name for the pack.
#include <string>
#include <string_view>
#include <vector>

namespace AssetGen
{
struct BankEntry_s
{
    int line = 0;
    int bus = 0;
    bool shuffle = false;
    bool handle = false;
    int variation = 0; // 0 fixed, 1 varied
    int playback = 0;  // 0 once, 1 loop
    std::string member;
    char form = 'B'; // 'A', 'B' or 'C'
    int count = 0;
    bool fromDefault = false; // the volume is SPEECH_DEFAULT_VOLUME plus volume
    double volume = 0.0;
    double range[4] = {0.0, 0.0, 0.0, 0.0}; // form C: volume min, max, pitch min, max
    std::vector<std::string> names;
    std::string same;     // the member whose slice this entry shares, or empty
    int firstName = 0;    // index of the slice in the bank's one name table
    double seconds = 0.3; // length of the tone files
    bool secondsGiven = false;
    double frequency = -1; // first tone's frequency; negative: chosen per entry
};

struct Bank_s
{
    std::vector<BankEntry_s> entries;
    std::vector<std::string> nameTable; // the slices in the order of the entries, shared ones once
};

// Reads the table; false with "line N: ..." on the first fault (a malformed line, a count that the
// names do not give, an empty name, an unknown or chained same=, a member given twice).
bool ParseSoundBank(std::string_view text, Bank_s& bank, std::string& error);
// The members' declarations (for inside the class) and their definitions, as C++ text.
std::string BankDeclarations(Bank_s const& bank);
std::string BankDefinitions(Bank_s const& bank);
// Reads tablePath and writes outDir/SoundListMembers.inc and outDir/SoundListDefinitions.inc, each
// only when its text changed.
bool WriteBankSources(std::string const& tablePath, std::string const& outDir, std::string& error);

struct BankTone_s
{
    std::string name; // pack path without ".wav"
    double seconds = 0.3;
    double frequency = 300.0;
    bool secondsGiven = false;   // the entry gave seconds=
    bool frequencyGiven = false; // the entry gave hz=
    bool loop = false;           // the entry plays its names looped
};
// One tone per distinct name, first use first among the entries that give names of their own (a
// same= entry takes its partner's tones); the k-th name of an entry sounds 40 k Hz above the
// entry's first, so the names of one entry differ in pitch.
std::vector<BankTone_s> BankTones(Bank_s const& bank);
} // namespace AssetGen
