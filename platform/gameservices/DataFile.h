#pragma once
// The text of "GameData.xml": a root "GameData" with the format number, the commit generation and a
// CRC-32 over format, generation and the body, then one element per key ("Number" with its accessor,
// "String", "StringSet" with one "Member" per member). Pure functions: no files, no logging.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gameservices/Snapshot.h"

namespace GameServices
{
struct DataFile
{
    static constexpr int Format = 1;
};

struct ReadResult_s
{
    enum Status
    {
        Ok,
        Damaged, // not ours to read: not XML, wrong root, bad checksum or header
        Newer,   // written by a later program: leave it alone
    };
    Status m_status = Damaged;
    std::string m_reason; // why it is damaged or newer
    uint64_t m_generation = 0;
    Snapshot_t m_values;
    std::vector<std::string> m_problems; // entries dropped or cut from a sound file, one phrase each
};

uint32_t Crc32(std::string_view bytes, uint32_t crc = 0);

// The whole file for these values at this generation. Values without content (an empty set) are left out.
std::string WriteGameData(Snapshot_t const& values, uint64_t generation);

// Checks and reads a file's bytes. Entries of a sound file that cannot be used are dropped one by one
// (numbers that are not 32-bit integers, unknown element kinds, repeated keys after the first) and
// over-long texts and sets are cut; each such entry adds a problem. Only the fuzz target skips the
// checksum, to reach the entries behind it.
ReadResult_s ReadGameData(std::string_view bytes, bool verifyChecksum = true);
} // namespace GameServices
