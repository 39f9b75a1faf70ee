#pragma once
// The generated asset pack as the hero's asset checks read it: every frame of the sheets the game
// lists (with its height in pixels), the particle files it lists, and one particle file's values.
#include <map>
#include <string>
#include <vector>

#include "game/core/GravlinGame.h"
#include "platform/stage/PropertyList.h"
#include "tests/game/core/GameTestStage.h"

namespace HeroPack
{
struct Lists_s
{
    std::map<std::string, int> frames; // frame name -> height
    std::vector<std::string> particles;
};

inline Lists_s Read()
{
    GameTest::UseNullStage();
    Gravlin::GravlinGame_c game;
    std::vector<std::string> single, animated, textures, physics;
    std::vector<Engine::Debug::DebugDraw_c::FontDescription const*> fonts;
    Lists_s lists;
    game.InitialiseBehindLoadingScreenThread(single, animated, textures, lists.particles, physics, fonts);
    for (auto const* list : {&single, &animated})
    {
        for (std::string const& sheet : *list)
        {
            Stage::PlistValue const root = Stage::PropertyList::LoadDictionaryFromFile(
                std::string(GRAVLIN_TEST_PACK_DIR) + "/" + sheet + ".plist");
            Stage::PlistValue const frames = root.DictionaryForKey("frames");
            for (std::string const& key : frames.Keys())
            {
                lists.frames[key] = frames.DictionaryForKey(key).IntForKey("height");
            }
        }
    }
    return lists;
}

// Frames of the animation whose first frame is first ("X_00", "X_01", ...).
inline int FrameCount(std::map<std::string, int> const& frames, std::string const& first)
{
    std::string const stem = first.substr(0, first.size() - 2);
    int n = 0;
    while (frames.count(stem + (n < 10 ? "0" : "") + std::to_string(n)) == 1)
    {
        ++n;
    }
    return n;
}

// A particle file's dictionary as the pack holds it.
inline Stage::PlistValue Particles(std::string const& file)
{
    return Stage::PropertyList::LoadDictionaryFromFile(std::string(GRAVLIN_TEST_PACK_DIR) + "/" + file);
}
} // namespace HeroPack
