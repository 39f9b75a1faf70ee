// Drawing layers: the game's thirty layers in draw order, colour layers, screen-space layers that
// keep their view, lookups by name and node, solo switches and stable descriptions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/drawing/LayerManager.h"
#include "hosts/headless/GameLayers.h"
#include "platform/stage/Ref.h"

namespace
{

using Engine::LayerDesc;
using Engine::LayerManager;

using Headless::AddGameLayers;
using Headless::kGameLayers;
using Headless::LayerRow_s;

// Each test gets its own manager, not the shared Instance(), so layers added in one test cannot
// turn up in another. SetUp only adds the descriptions; nodes exist once a test calls
// CreateLayers.
class LayerManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_parent = Stage::Layer::create();
        ASSERT_NE(m_parent, nullptr);
        // create() hands back an object that belongs to the autorelease pool. The extra reference
        // keeps the parent, and with it the layer nodes, alive until TearDown.
        m_parent->Retain();
        AddGameLayers(m_manager);
    }
    void TearDown() override
    {
        m_parent->Release();
        // Frees what the test left in the pool, including layers it created and never retained,
        // before the next test starts.
        Stage::AutoreleasePool::Instance().Drain();
    }

    LayerManager m_manager;
    Stage::Layer* m_parent = nullptr;
};

TEST_F(LayerManagerTest, GameLayersAreChildrenInDeclarationOrder)
{
    m_manager.CreateLayers(*m_parent);
    std::vector<Stage::Node*> const children = m_parent->getChildren();
    ASSERT_EQ(children.size(), std::size(kGameLayers));
    // Child i has to belong to row i of the table, so the loop checks the order as well as the
    // content. The links are followed both ways, from name to node and from node back to the
    // description.
    for (std::size_t i = 0; i < children.size(); ++i)
    {
        LayerRow_s const& row = kGameLayers[i];
        LayerDesc* desc = m_manager.GetLayer(row.m_name);
        ASSERT_NE(desc, nullptr) << row.m_name;
        EXPECT_EQ(desc->m_node, children[i]) << row.m_name;
        EXPECT_EQ(m_manager.GetLayer(*children[i]), desc) << row.m_name;
        // Colour layers start hidden and the others visible. They are opaque black, so one that
        // was visible from the start would cover the layers drawn before it.
        EXPECT_EQ(children[i]->isVisible(), !row.m_colour) << row.m_name;
        auto* colourLayer = dynamic_cast<Engine::CustomLayerColor_c*>(children[i]);
        EXPECT_EQ(colourLayer != nullptr, row.m_colour) << row.m_name;
        if (colourLayer != nullptr)
        {
            EXPECT_EQ(colourLayer->getColour().r, 0);
            EXPECT_EQ(colourLayer->getColour().g, 0);
            EXPECT_EQ(colourLayer->getColour().b, 0);
            EXPECT_EQ(colourLayer->getOpacity(), 255);
            EXPECT_EQ(colourLayer->m_layerDesc, desc);
        }
        else
        {
            // The two node classes each carry a pointer back to the description, so each kind
            // needs its own cast to reach it.
            auto* plain = dynamic_cast<Engine::CustomLayer_c*>(children[i]);
            ASSERT_NE(plain, nullptr) << row.m_name;
            EXPECT_EQ(plain->m_layerDesc, desc);
        }
    }
    EXPECT_EQ(m_manager.GetLayer("Fade")->m_node, children.back());
}

TEST_F(LayerManagerTest, OnlyWorldSpaceLayersTakeTheCameraView)
{
    m_manager.CreateLayers(*m_parent);
    Stage::Mat4 view;
    // A single changed element serves as a mark, to tell this view from a default one when it is
    // read back from the layers.
    view.m[12] = 100.0f;
    m_manager.UpdateLayerCameras(view);
    int withView = 0;
    for (LayerRow_s const& row : kGameLayers)
    {
        Stage::Node* node = m_manager.GetLayer(row.m_name)->m_node;
        // A screen-space layer is given no view at all, not an identity view, so hasCameraView
        // tells the two kinds apart.
        EXPECT_EQ(node->hasCameraView(), row.m_worldSpace) << row.m_name;
        if (node->hasCameraView())
        {
            EXPECT_EQ(node->getCameraView().m[12], 100.0f) << row.m_name;
            ++withView;
        }
    }
    // The loop only compares the layers with their table. The fixed number also catches a flag
    // that was changed in the table itself.
    EXPECT_EQ(withView, 11);
    EXPECT_FALSE(m_manager.GetLayer("PlayLayerSS")->m_node->hasCameraView());
}

TEST_F(LayerManagerTest, UnknownNameGivesNullEveryTime)
{
    m_manager.CreateLayers(*m_parent);
    EXPECT_EQ(m_manager.GetLayer("NoSuchLayer"), nullptr);
    // The second call would find an entry if the failed first lookup had added one under that
    // name.
    EXPECT_EQ(m_manager.GetLayer("NoSuchLayer"), nullptr);
    Stage::Layer* stranger = Stage::Layer::create();
    EXPECT_EQ(m_manager.GetLayer(*stranger), nullptr);
}

// CreateLayers passes over a kind it does not build, but the description can still be found by
// name. A layer that is found may therefore have a null m_node.
TEST_F(LayerManagerTest, OtherKindsMakeNoNode)
{
    LayerDesc odd("Odd");
    odd.m_kind = 7;
    m_manager.AddLayer(odd);
    m_manager.CreateLayers(*m_parent);
    EXPECT_EQ(m_parent->getChildrenCount(), std::size(kGameLayers));
    LayerDesc* desc = m_manager.GetLayer("Odd");
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->m_node, nullptr);
}

// Nodes and callers keep plain pointers to the descriptions, so adding a layer must not move the
// existing ones. The 200 extra layers would make a container such as std::vector reallocate and
// leave those pointers dangling.
TEST_F(LayerManagerTest, DescriptionsStayPutWhenLayersAreAdded)
{
    m_manager.CreateLayers(*m_parent);
    LayerDesc* play = m_manager.GetLayer("PlayLayer");
    ASSERT_NE(play, nullptr);
    auto* node = dynamic_cast<Engine::CustomLayer_c*>(play->m_node);
    ASSERT_NE(node, nullptr);
    for (int i = 0; i < 200; ++i)
    {
        m_manager.AddLayer(LayerDesc("Extra" + std::to_string(i)));
    }
    EXPECT_EQ(m_manager.GetLayer("PlayLayer"), play);
    EXPECT_EQ(play->m_name, "PlayLayer");
    EXPECT_EQ(node->m_layerDesc, play);
    bool registered = false;
    // ForEach walks the registered descriptions. Comparing addresses shows that the registry holds
    // this very object and not a copy made while it was being added.
    LayerDesc::ForEach([&](LayerDesc& desc) { registered = registered || &desc == play; });
    EXPECT_TRUE(registered);
}

TEST_F(LayerManagerTest, NewSceneGetsNewNodes)
{
    m_manager.CreateLayers(*m_parent);
    // The first parent is still retained, so the old node stays alive beside the new one. The two
    // addresses can therefore not be equal by chance.
    Stage::Node* oldNode = m_manager.GetLayer("UI")->m_node;
    Stage::Layer* next = Stage::Layer::create();
    next->Retain();
    // A second call builds a full set of nodes under the new parent and points the same
    // descriptions at them. From here on the old nodes can no longer be reached through the
    // manager.
    m_manager.CreateLayers(*next);
    Stage::Node* newNode = m_manager.GetLayer("UI")->m_node;
    EXPECT_NE(newNode, oldNode);
    EXPECT_EQ(newNode->getParent(), next);
    EXPECT_EQ(m_manager.GetLayer(*newNode), m_manager.GetLayer("UI"));
    next->Release();
}

TEST_F(LayerManagerTest, SoloHidesTheOtherSoloableLayers)
{
    m_manager.CreateLayers(*m_parent);
    for (char const* name : {"PlayLayer", "PlayLayer2", "UI"})
    {
        LayerDesc* desc = m_manager.GetLayer(name);
        desc->m_soloable = true;
        desc->m_group = std::string(name) == "UI" ? "front" : "play";
    }
    m_manager.Solo("PlayLayer");
    EXPECT_TRUE(m_manager.GetLayer("PlayLayer")->m_node->isVisible());
    EXPECT_FALSE(m_manager.GetLayer("PlayLayer2")->m_node->isVisible());
    // m_soloed marks a layer that was hidden because another one is soloed, not the layer that
    // stays visible. It is cleared again as soon as the layer is shown.
    EXPECT_TRUE(m_manager.GetLayer("PlayLayer2")->m_soloed);
    EXPECT_FALSE(m_manager.GetLayer("UI")->m_node->isVisible());
    EXPECT_TRUE(m_manager.GetLayer("Menu")->m_node->isVisible()); // not soloable

    // Switches straight from one solo to another, without UnSolo in between. PlayLayer2 comes back
    // because it shares the group, while UI in "front" stays hidden.
    m_manager.SoloGroup("play");
    EXPECT_TRUE(m_manager.GetLayer("PlayLayer2")->m_node->isVisible());
    EXPECT_FALSE(m_manager.GetLayer("PlayLayer2")->m_soloed);
    EXPECT_FALSE(m_manager.GetLayer("UI")->m_node->isVisible());

    m_manager.UnSolo();
    EXPECT_TRUE(m_manager.GetLayer("UI")->m_node->isVisible());
    EXPECT_FALSE(m_manager.GetLayer("UI")->m_soloed);
}

// The node is null until CreateLayers has run, and Tick has to cope with that: it is called here
// without one and still clears the colour flag.
TEST(LayerDescTest, Defaults)
{
    LayerDesc desc("Name");
    EXPECT_EQ(desc.m_name, "Name");
    EXPECT_EQ(desc.m_kind, 0);
    EXPECT_EQ(desc.m_cameraMode, 0);
    EXPECT_TRUE(desc.m_visible);
    EXPECT_EQ(desc.m_carriedByte, 255);
    EXPECT_EQ(desc.m_lightMask, -1);
    EXPECT_TRUE(desc.m_colourDirty);
    EXPECT_EQ(desc.m_colour.r, 255);
    EXPECT_EQ(desc.m_node, nullptr);
    EXPECT_EQ(desc.m_shader, nullptr);
    desc.Tick(0.0f);
    EXPECT_FALSE(desc.m_colourDirty); // the colour is pushed once
}

} // namespace
