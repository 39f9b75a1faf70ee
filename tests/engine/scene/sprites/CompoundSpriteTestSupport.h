#pragma once
// Compound-sprite tests: a sprite sheet written to a temporary asset root (an image plus a property
// list of 16 x 16 frames: WALK_00..WALK_03, RUN_00..RUN_01 and STILL) and cached for the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/main/Game.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "platform/stage/FileUtils.h"
#include "tests/support/TempDir.h"
#include "tests/support/Images.h"

namespace CompoundSpriteTests
{

inline std::string FrameXml(std::string const& name, int x)
{
    return "<key>" + name + "</key><dict><key>x</key><integer>" + std::to_string(x) +
           "</integer><key>y</key><integer>0</integer><key>width</key><integer>16</integer>"
           "<key>height</key><integer>16</integer></dict>";
}

class SheetFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_oldRoot = Stage::FileUtils::Instance().GetAssetRoot();
        Stage::FileUtils::Instance().SetAssetRoot(Dir().Path());
        Dir().Write("cs.png", TestSupport::SolidPng(128, 16, Stage::Color4B{200, 200, 200, 200}));
        std::string frames;
        char const* names[] = {"WALK_00", "WALK_01", "WALK_02", "WALK_03", "RUN_00", "RUN_01", "STILL"};
        for (int i = 0; i < 7; ++i)
        {
            frames += FrameXml(names[i], i * 16);
        }
        Dir().Write("cs.plist",
                    "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" + frames +
                        "</dict></dict></plist>");
        Engine::AdvancedSprite::AdvancedSprite_c::CacheSpriteSheet("cs", false);
        m_grey = Engine::Game_c::m_greyModeEnabled;
        Engine::Game_c::m_greyModeEnabled = false;
    }
    void TearDown() override
    {
        Engine::AdvancedSprite::CompoundSprite::ReleaseAll();
        Engine::AdvancedSprite::AdvancedSprite_c::ReleaseAll(nullptr);
        Engine::Game_c::m_greyModeEnabled = m_grey;
        Stage::FileUtils::Instance().SetAssetRoot(m_oldRoot);
    }

    // One folder for the whole run: a sheet's file location is remembered for good once found.
    static TestSupport::TempDir const& Dir()
    {
        static TestSupport::TempDir const s_dir;
        return s_dir;
    }

    std::string m_oldRoot;
    bool m_grey = false;
};

// A layer description with a name, an animation and a motion kind.
inline Engine::AdvancedSprite::CompoundSpriteLayerDescription
LayerDescription(std::string const& name, std::string const& animation, int motion)
{
    Engine::AdvancedSprite::CompoundSpriteLayerDescription d;
    d.m_layerName = name;
    d.m_animationName = animation;
    d.m_motionType =
        static_cast<Engine::AdvancedSprite::CompoundSpriteLayerMotion::UpdateCallbackTypes::Enum>(motion);
    return d;
}

} // namespace CompoundSpriteTests
