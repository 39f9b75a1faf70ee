// Sprite batching and the sprite factory: sprites of one key share one stage batch (one draw call),
// other keys get their own batch, re-placing moves a sprite between batches, and the factory builds
// sprites from descriptions with live values, interface scale and the sheet's single animation.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/main/Game.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/sprites/SpriteFactory.h"
#include "platform/stage/Layer.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/SpriteBatch.h"
#include "platform/stage/View.h"
#include "platform/stage/null/NullBackend.h"
#include "tests/engine/scene/sprites/SpriteSheetSupport.h"

namespace
{

using Engine::AdvancedSprite::AdvancedSprite_c;
using Engine::AdvancedSprite::SpriteDescription_c;
using Engine::AdvancedSprite::SpriteFactory_c;
using Engine::AdvancedSprite::SpriteInstanceDescription_c;

// Checks how sprites are grouped for drawing and how the factory turns descriptions into sprites.
// The batching tests run a real scene on a null backend: set-up hangs the fixture's layer node in
// the scene, sprites placed on m_layer end up in batches there, and DrawCalls draws a frame and
// reports its cost. The factory tests need no scene and read the values back from the sprite they
// get. Sprites are handed to ScheduleForDeletion at the end of a test, and the fixture's tear-down
// clears what is left in the caches.
class SpriteBatchingTest : public SpriteTest::SpriteFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because it creates m_node, which is added to the scene
        // further down.
        SpriteFixture::SetUp();
        Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
        runner.End();
        runner.Resume();
        auto backend = std::make_unique<Stage::NullBackend>();
        // The raw pointer is taken before the move, which leaves the unique_ptr empty. It is valid
        // only as long as the runner keeps this backend.
        m_backend = backend.get();
        runner.SetBackend(std::move(backend));
        Stage::View::Instance().SetFrameSize(Stage::Size{480.0f, 320.0f});
        Stage::View::Instance().SetDesignResolutionSize(480.0f, 320.0f, Stage::ResolutionPolicy::NoBorder);
        runner.SetView(&Stage::View::Instance());
        m_scene = Stage::Scene::create();
        m_scene->addChild(m_node);
        runner.RunWithScene(m_scene);
        // One frame is drawn here so that the scene is already running when a test takes its first
        // count.
        runner.DrawFrame(1.0f / 60.0f);
    }
    void TearDown() override
    {
        // Sprites and caches are released while the runner is still up, and the runner ends last.
        SpriteFixture::TearDown();
        Stage::SceneRunner::Instance().End();
    }
    std::uint32_t DrawCalls()
    {
        // The count belongs to the frame just drawn and does not add up over frames, so a test can
        // compare calls directly. Each call also advances the scene by 1/60 second.
        Stage::SceneRunner::Instance().DrawFrame(1.0f / 60.0f);
        return m_backend->DrawCallCount();
    }

    Stage::NullBackend* m_backend = nullptr; // owned by the runner
    Stage::Scene* m_scene = nullptr;         // owned by the runner
};

TEST_F(SpriteBatchingTest, SpritesOfOneKeyShareOneBatchAndOneDrawCall)
{
    WriteWalkSheet(4);
    ASSERT_EQ(DrawCalls(), 0u);
    AdvancedSprite_c* sprites[3];
    for (int i = 0; i < 3; ++i)
    {
        // The last argument differs from sprite to sprite, yet they still share a batch: it is not
        // part of what separates one batch from another.
        sprites[i] = new AdvancedSprite_c(&m_layer, "walk_00", 2, i);
        sprites[i]->setPosition(10.0f * static_cast<float>(i), 0.0f);
    }
    // Checked first because the next comparison would also hold for two null batches, and the
    // z-order check dereferences the pointer.
    ASSERT_NE(sprites[0]->GetBatch(), nullptr);
    EXPECT_EQ(sprites[0]->GetBatch(), sprites[2]->GetBatch());
    EXPECT_EQ(AdvancedSprite_c::m_animationBatchNodeCache.size(), 1u);
    EXPECT_EQ(sprites[0]->GetBatch()->getZOrder(), AdvancedSprite_c::GetZOrderKey(2, 0.0f));
    EXPECT_EQ(DrawCalls(), 1u);
    EXPECT_EQ(sprites[0]->GetBatch()->LastQuadCount(), 3u);

    // Both the z order and the blend function change, so the sprite has to leave the shared batch.
    // The two sprites that stay behind still cost one call, which makes two in total.
    sprites[1]->SetZOrder(0.0f, 5, 0, AdvancedSprite_c::blendFunc_Additive); // a key of its own
    EXPECT_NE(sprites[1]->GetBatch(), sprites[0]->GetBatch());
    EXPECT_EQ(sprites[1]->GetBatch()->GetBlend(), AdvancedSprite_c::blendFunc_Additive);
    EXPECT_EQ(DrawCalls(), 2u);

    // The cache shrinks at once, before another frame is drawn. Removing the last two sprites then
    // brings the draw calls down to zero.
    sprites[1]->ScheduleForDeletion(); // its batch empties and leaves the layer
    EXPECT_EQ(AdvancedSprite_c::m_animationBatchNodeCache.size(), 1u);
    EXPECT_EQ(DrawCalls(), 1u);
    sprites[0]->ScheduleForDeletion();
    sprites[2]->ScheduleForDeletion();
    EXPECT_EQ(DrawCalls(), 0u);
}

TEST_F(SpriteBatchingTest, ScissorGivesTheKeysBatchItsClipRectangle)
{
    WriteWalkSheet(2);
    Stage::Rect const clip{{1.0f, 2.0f}, {30.0f, 40.0f}};
    // The clip is set before any sprite of this key exists, so it has to be remembered for the
    // batch that the next line brings about. Sheet, layer, z order and blend must match the
    // sprite's; the sprite names no blend and so relies on its default being the normal one.
    AdvancedSprite_c::SetScissor(clip, "walk", &m_layer, 3, AdvancedSprite_c::blendFunc_Normal);
    auto* sprite = new AdvancedSprite_c(&m_layer, "walk_00", 3);
    ASSERT_NE(sprite->GetBatch(), nullptr);
    EXPECT_EQ(sprite->GetBatch()->GetClipRect().size.width, 30.0f);
    sprite->ScheduleForDeletion();
}

class SpriteFactoryTest : public SpriteTest::SpriteFixture
{
};

TEST_F(SpriteFactoryTest, BuildsFromDescriptionsWithLiveValuesAndInterfaceScale)
{
    WriteWalkSheet(4);
    // These two settings are global and the fixture does not restore them, so the test saves them
    // here and puts them back at the end. The checks in between are EXPECT, which carries on after
    // a failure, so the restoring lines are still reached.
    float const narrowest = Engine::Game_c::m_deviceScaleNarrowest;
    bool const grey = Engine::Game_c::m_greyModeEnabled;
    Engine::Game_c::m_deviceScaleNarrowest = 0.5f;
    Engine::Game_c::m_greyModeEnabled = false;

    SpriteDescription_c description("walk_00");
    description.m_zOffset = 3;
    description.m_fps = 12;
    description.m_playType = Engine::AdvancedSprite::PlayType::PingPong;
    SpriteInstanceDescription_c instance;
    instance.m_layer = &m_layer;
    // Added to the description's own offset: 4 + 3 = 7 is the z order expected below.
    instance.m_zOrder = 4;
    b2Vec2 const live(7.0f, 9.0f);
    // The instance stores the address, so the local has to stay alive while the instance is in
    // use. The same goes for the colour and opacity pointers below.
    instance.m_livePosition = &live;
    instance.m_colour = Stage::Color3B{1, 2, 3};
    std::uint8_t const red = 200;
    std::uint8_t const green = 100;
    instance.m_liveRed = &red;
    instance.m_liveGreen = &green; // two of three: the stored colour wins
    std::uint8_t const alpha = 77;
    instance.m_liveOpacity = &alpha;

    AdvancedSprite_c* sprite = SpriteFactory_c::Instance().CreateSprite(description, instance);
    EXPECT_EQ(sprite->GetZOrderValue(), 7);
    EXPECT_EQ(sprite->GetFps(), 12.0f);
    EXPECT_EQ(sprite->GetPlayType(), Engine::AdvancedSprite::PlayType::PingPong);
    EXPECT_EQ(sprite->getPosition().x, 7.0f);
    EXPECT_EQ(sprite->getPosition().y, 9.0f);
    // Neither description sets a scale; the 0.5 comes from m_deviceScaleNarrowest, set above.
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(sprite->getScaleY(), 0.5f);
    EXPECT_EQ(sprite->GetColour().r, 1);
    EXPECT_EQ(sprite->GetColour().b, 3);
    EXPECT_EQ(sprite->GetOpacity(), 77);
    EXPECT_EQ(sprite->GetLayer(), &m_layer);
    sprite->ScheduleForDeletion();

    Engine::Game_c::m_deviceScaleNarrowest = narrowest;
    Engine::Game_c::m_greyModeEnabled = grey;
}

TEST_F(SpriteFactoryTest, DefaultDescriptionOfAPlainSheetPlaysItsSingleAnimation)
{
    // With no keys, WriteSheet writes just the image and no property list. The sheet is not cached
    // beforehand either, so CreateSprite has to load it by itself and still deliver one playable
    // frame.
    WriteSheet("backdrop", {});
    SpriteInstanceDescription_c instance;
    instance.m_layer = &m_layer;
    AdvancedSprite_c* sprite =
        SpriteFactory_c::Instance().CreateSprite(SpriteDescription_c("backdrop"), instance);
    EXPECT_EQ(sprite->GetSpriteSheetName(), "backdrop");
    EXPECT_EQ(sprite->GetAnimationName(), "");
    EXPECT_TRUE(sprite->IsPlaying());
    EXPECT_EQ(sprite->GetFrameCount(), 1);
    sprite->ScheduleForDeletion();
}

TEST(SpriteDescription, DefaultsAndTableForm)
{
    // Rows can be written as two plain strings, with the description built from the animation name
    // and the other settings left at their defaults. Tables in this form depend on those defaults,
    // so changing one of them changes how such animations play.
    Engine::AdvancedSprite::CompoundSpriteAnimationDefinition const table[] = {
        {"doggy", "BIKER_ATTACK_BODY_00"},
        {"doggyClothes", "BIKER_ATTACK_OUTFIT_00"},
        {"", ""},
    };
    EXPECT_EQ(table[1].m_description.m_animationName, "BIKER_ATTACK_OUTFIT_00");
    SpriteDescription_c const& d = table[0].m_description;
    EXPECT_EQ(d.m_zOffset, 0);
    EXPECT_EQ(d.m_fps, 30);
    EXPECT_EQ(d.m_maxLoops, -1);
    EXPECT_EQ(d.m_playType, Engine::AdvancedSprite::PlayType::Loop);
    EXPECT_EQ(d.m_direction, Engine::AdvancedSprite::PlayDirection::Forwards);
    EXPECT_EQ(d.m_startFrame, -1);
    EXPECT_EQ(d.m_restart, 1);
    EXPECT_EQ(table[2].m_layerName[0], '\0');
}

} // namespace
