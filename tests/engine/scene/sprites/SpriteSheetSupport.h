#pragma once
// Test support for animated sprites: generated sheets (a PNG plus a property list of 8 x 8 frames) in a
// temporary asset root, a drawing layer with its own stage layer node, and clean caches around a test.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/drawing/LayerManager.h"
#include "platform/stage/FileUtils.h"
#include "platform/stage/Layer.h"
#include "platform/stage/Ref.h"
#include "platform/stage/SpriteFrameCache.h"
#include "platform/stage/TextureCache.h"
#include "tests/support/TempDir.h"
#include "tests/support/Images.h"

namespace SpriteTest
{

// A property list whose "frames" holds the keys in the given (file) order, each an 8 x 8 frame.
inline std::string SheetPlist(std::vector<std::string> const& keys)
{
    std::string body;
    int i = 0;
    for (std::string const& key : keys)
    {
        int const x = (i % 8) * 8;
        int const y = (i / 8) * 8;
        body += "<key>" + key + "</key><dict><key>x</key><integer>" + std::to_string(x) +
                "</integer><key>y</key><integer>" + std::to_string(y) +
                "</integer><key>width</key><integer>8</integer><key>height</key><integer>8</integer></dict>";
        ++i;
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
           "version=\"1.0\"><dict><key>frames</key><dict>" +
           body + "</dict></dict></plist>\n";
}

class SpriteFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousRoot = Stage::FileUtils::Instance().GetAssetRoot();
        Stage::FileUtils::Instance().SetAssetRoot(m_dir.Path());
        Engine::AdvancedSprite::AdvancedSprite_c::ReleaseAll(nullptr);
        // Sheet records outlive scenes; every test has its own asset folder.
        Engine::AdvancedSprite::AdvancedSprite_c::m_spriteSheetNameToTextureInfo.clear();
        m_node = Stage::Layer::create();
        m_node->Retain();
        m_layer.m_node = m_node;
        m_layer.m_vertexZ = 0.0f;
        m_layer.m_colourDirty = false;
    }
    void TearDown() override
    {
        Engine::AdvancedSprite::AdvancedSprite_c::ReleaseAll(nullptr);
        m_node->Release();
        Stage::AutoreleasePool::Instance().Drain(); // no runner drains it between these tests
        Stage::SpriteFrameCache::Instance().RemoveAll();
        Stage::TextureCache::Instance().Shutdown();
        Stage::FileUtils::Instance().SetAssetRoot(m_previousRoot);
    }

    // Writes name.png (64 x 32) and, when keys are given, name.plist.
    void WriteSheet(std::string const& name, std::vector<std::string> const& keys)
    {
        m_dir.Write(name + ".png", TestSupport::SolidPng(64, 32, Stage::Color4B{200, 200, 200, 200}));
        if (!keys.empty())
        {
            m_dir.Write(name + ".plist", SheetPlist(keys));
        }
    }
    // A sheet "walk" of frames walk_00..walk_(n-1), cached.
    void WriteWalkSheet(int frames)
    {
        std::vector<std::string> keys;
        for (int i = 0; i < frames; ++i)
        {
            keys.push_back(std::string("walk_0") + std::to_string(i));
        }
        WriteSheet("walk", keys);
        Engine::AdvancedSprite::AdvancedSprite_c::CacheSpriteSheet("walk", false);
    }

    TestSupport::TempDir m_dir;
    std::string m_previousRoot;
    Stage::Layer* m_node = nullptr; // owned (one reference)
    Engine::LayerDesc m_layer{"TestSpriteLayer"};
};

} // namespace SpriteTest
