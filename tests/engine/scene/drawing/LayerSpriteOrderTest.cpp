// A drawing layer walks its sprites (colour pushes, outlines) in the order they were placed on it,
// whatever their addresses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/main/Game.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/drawing/LayerManager.h"
#include "tests/engine/scene/sprites/SpriteSheetSupport.h"

namespace
{

using Engine::AdvancedSprite::AdvancedSprite_c;

// Records the order in which the layer's colour reaches it.
class Recording_c : public AdvancedSprite_c
{
public:
    Recording_c(Engine::LayerDesc* layer, int id, std::vector<int>& log)
        : AdvancedSprite_c(layer, "walk_00"), m_id(id), m_log(log)
    {
    }
    void setColor(Stage::Color3B colour) override
    {
        m_log.push_back(m_id);
        AdvancedSprite_c::setColor(colour);
    }
    int m_id;
    std::vector<int>& m_log;
};

class LayerSpriteOrderTest : public SpriteTest::SpriteFixture
{
protected:
    std::vector<int> Push()
    {
        m_log.clear();
        m_layer.m_colourDirty = true;
        m_layer.Tick(0.0f);
        return m_log;
    }
    std::vector<int> m_log;
};

TEST_F(LayerSpriteOrderTest, ColourAndOutlinesReachTheSpritesInPlacingOrder)
{
    WriteWalkSheet(2);
    Engine::LayerDesc other("OtherTestLayer");
    other.m_vertexZ = 0.0f;
    std::vector<Recording_c*> sprites;
    std::vector<int> expected;
    for (int i = 0; i < 24; ++i)
    {
        sprites.push_back(new Recording_c(&m_layer, i, m_log));
        expected.push_back(i);
    }
    EXPECT_EQ(Push(), expected);
    // Leaving and coming back places a sprite last; leaving for good drops it.
    sprites[3]->SetZOrder(&other, 0.0f, 0, 0, AdvancedSprite_c::blendFunc_Normal, nullptr);
    sprites[3]->SetZOrder(&m_layer, 0.0f, 0, 0, AdvancedSprite_c::blendFunc_Normal, nullptr);
    sprites[5]->ScheduleForDeletion();
    expected.erase(expected.begin() + 5);
    expected.erase(expected.begin() + 3);
    expected.push_back(3);
    EXPECT_EQ(Push(), expected);
    // Sprites placed after others left (taking the entries those left behind) still go last.
    for (int i = 24; i < 27; ++i)
    {
        sprites.push_back(new Recording_c(i == 25 ? &other : &m_layer, i, m_log));
        if (i != 25)
        {
            expected.push_back(i);
        }
    }
    sprites[25]->SetZOrder(&m_layer, 0.0f, 0, 0, AdvancedSprite_c::blendFunc_Normal, nullptr);
    expected.push_back(25);
    EXPECT_EQ(Push(), expected);
    m_layer.m_drawOutlines = true;
    m_layer.Tick(0.0f); // the outline walk goes the same way and survives a layer without a scene
    m_layer.m_drawOutlines = false;
    EXPECT_EQ(m_layer.m_sprites.size(), expected.size());
    for (std::size_t i = 0; i < sprites.size(); ++i)
    {
        if (i != 5)
        {
            sprites[i]->ScheduleForDeletion();
        }
    }
    EXPECT_TRUE(m_layer.m_sprites.empty());
}

} // namespace
