#pragma once
// Helpers of the game-data tests: the game's map shape (140 numbers, a set of 43 ids, one text) and
// hand-made files with a correct checksum around any body.
#include <cstdio>
#include <string>

#include "platform/gameservices/DataFile.h"
#include "platform/gameservices/GameData.h"

namespace GameDataTest
{
// A file around body with a checksum that matches it (so only the body's content is under test).
inline std::string FileWithBody(std::string const& body, unsigned long long generation = 1, int format = 1)
{
    std::string const header =
        "format=" + std::to_string(format) + ";generation=" + std::to_string(generation) + ";";
    uint32_t const crc = GameServices::Crc32(body, GameServices::Crc32(header));
    char root[128];
    std::snprintf(root, sizeof root, "<GameData format=\"%d\" generation=\"%llu\" checksum=\"%08x\">", format,
                  generation, crc);
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + root + body + "</GameData>\n";
}

// Fills a map the size of the game's: 140 numbers (of the three accessors), 43 purchased ids and the
// equipped text, every number holding `number`.
inline void FillLikeTheGame(GameServices::GameData_c& data, int32_t number)
{
    for (int i = 0; i < 140; ++i)
    {
        GameServices::Accessor::Enum const accessor =
            i < 128 ? GameServices::Accessor::Highest
                    : (i < 136 ? GameServices::Accessor::Lowest : GameServices::Accessor::Latest);
        data.GetNumber("m_statistic" + std::to_string(i), accessor)->Set(number);
    }
    GameServices::SyncedStringSet_c* purchased = data.GetStringSet("m_purchasedItems");
    for (int i = 0; i < 43; ++i)
    {
        purchased->Add("BexoParachute.Item" + std::to_string(i));
    }
    data.GetString("m_equippedItems")->Set("Dog.Normal^BexoParachute.Spy^DogSlots.ThirdSlot");
}
} // namespace GameDataTest
