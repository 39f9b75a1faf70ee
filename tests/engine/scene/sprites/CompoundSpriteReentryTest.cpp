// Compound sprites under re-entry: a held sprite playing once-then-delete, end-of-animation callbacks
// that delete their own compound sprite or remove layers during the pass, and layers kept in step when
// a chain starts inside the first layer's step.
#include "tests/engine/scene/sprites/CompoundSpriteTestSupport.h"

#include <functional>
#include <string>

namespace
{

using namespace Engine::AdvancedSprite;
using namespace CompoundSpriteTests;

using CompoundSpriteReentryTest = SheetFixture;

// Calls the function once, at the end of the sprite's animation.
AnimEvent_CallbackAtEnd* AtEnd(std::function<void(AdvancedSprite_c&)> fn)
{
    return new AnimEvent_CallbackAtEnd(std::move(fn));
}

TEST_F(CompoundSpriteReentryTest, HeldSpritePlayingOnceThenDeleteEndsAndStays)
{
    CompoundSprite sprite;
    CompoundSpriteLayerDescription d = LayerDescription("body", "WALK_00", 5);
    CompoundSpriteLayer* layer = sprite.AddLayer(d);
    layer->GetSprite()->startAnimation("WALK_00", -1, 30.0f, PlayType::OnceThenDelete);
    std::size_t const sprites = AdvancedSprite_c::Size();
    for (int i = 0; i < 4; ++i)
    {
        sprite.Tick(0.1f); // 4 frames at 30 per second end within the second tick
    }
    ASSERT_EQ(layer->GetSprite(), sprite.GetLayer("body")->GetSprite());
    EXPECT_FALSE(layer->GetSprite()->IsPlaying());
    EXPECT_FALSE(layer->GetSprite()->IsDeletionScheduled());
    EXPECT_EQ(AdvancedSprite_c::Size(), sprites);
    EXPECT_TRUE(layer->GetSprite()->IsOnLastFrame());
}

TEST_F(CompoundSpriteReentryTest, CallbackThatDeletesItsOwnCompoundSpriteEndsThePassSafely)
{
    auto* sprite = new CompoundSprite();
    for (char const* name : {"a", "b", "c"})
    {
        CompoundSpriteLayerDescription d = LayerDescription(name, "WALK_00", 5);
        sprite->AddLayer(d);
    }
    int calls = 0;
    sprite->GetLayer("a")->GetSprite()->AddAnimEventFunctor(AtEnd(
        [&sprite, &calls](AdvancedSprite_c&)
        {
            ++calls;
            delete sprite;
            sprite = nullptr;
        }));
    CompoundSprite::TickAll(0.2f); // past the end of the first layer's animation
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sprite, nullptr);
    EXPECT_EQ(CompoundSprite::Size(), 0u);
    EXPECT_TRUE(CompoundSpriteLayer::m_uniqueIdEntityMap.empty()); // every layer went at the pass end
    CompoundSprite::TickAll(0.2f);
}

TEST_F(CompoundSpriteReentryTest, CallbackThatRemovesLayersTicksEveryOtherLayerOnce)
{
    struct Case
    {
        char const* removed; // names, in order, removed by the first layer's end callback
        char const* ticked;  // the other layers whose sprite looped once in that pass
    } const cases[] = {
        {"a", "bcd"}, // its own layer
        {"b", "cd"},  // a later layer, not yet ticked
        {"ab", "cd"}, // itself and the next
        {"ad", "bc"}, // itself and the last
        {"c", "bd"},
    };
    for (Case const& c : cases)
    {
        CompoundSprite sprite;
        for (char const* name : {"a", "b", "c", "d"})
        {
            CompoundSpriteLayerDescription d = LayerDescription(name, "WALK_00", 5);
            sprite.AddLayer(d);
        }
        std::string const removed = c.removed;
        sprite.GetLayer("a")->GetSprite()->AddAnimEventFunctor(AtEnd(
            [&sprite, removed](AdvancedSprite_c&)
            {
                for (char name : removed)
                {
                    sprite.RemoveLayer(std::string(1, name));
                }
            }));
        sprite.Tick(0.2f);
        std::string ticked;
        for (CompoundSpriteLayer* layer : sprite.GetLayers())
        {
            bool const once = layer->GetName() != "a" && layer->GetSprite()->GetLoopsDone() == 1;
            ticked += once ? layer->GetName() : "";
        }
        EXPECT_EQ(ticked, c.ticked) << "removed " << c.removed;
        EXPECT_EQ(sprite.GetLayers().size(), 4u - removed.size()) << c.removed;
        EXPECT_EQ(CompoundSpriteLayer::m_uniqueIdEntityMap.size(), 4u - removed.size()) << c.removed;
        sprite.Tick(0.01f);
    }
}

TEST_F(CompoundSpriteReentryTest, ChainStartedInTheFirstLayersStepKeepsTheLayersInStep)
{
    static CompoundSpriteAnimationDefinition const run[] = {{"a", SpriteDescription_c("RUN_00")},
                                                            {"b", SpriteDescription_c("RUN_00")},
                                                            {"", SpriteDescription_c()}};
    CompoundSprite sprite;
    for (char const* name : {"a", "b"})
    {
        CompoundSpriteLayerDescription d = LayerDescription(name, "WALK_00", 5);
        sprite.AddLayer(d);
    }
    sprite.GetLayer("a")->GetSprite()->AddAnimEventFunctor(AtEnd(
        [&sprite](AdvancedSprite_c&)
        {
            sprite.SetAnimationOld(run, AnimStartPlayMode::StartNowKeepChain);
            sprite.SetSkipTime(true); // what a chain does when it starts a table
        }));
    sprite.Tick(0.15f); // the first layer ends and both layers start running
    AdvancedSprite_c const& a = *sprite.GetLayer("a")->GetSprite();
    AdvancedSprite_c const& b = *sprite.GetLayer("b")->GetSprite();
    ASSERT_EQ(a.GetAnimationName(), "RUN_00");
    ASSERT_EQ(b.GetAnimationName(), "RUN_00");
    EXPECT_FLOAT_EQ(a.GetFramePosition(), b.GetFramePosition());
    sprite.Tick(0.02f);
    EXPECT_FLOAT_EQ(a.GetFramePosition(), b.GetFramePosition());
    EXPECT_FALSE(sprite.IsSkipTime());

    // A start made outside the pass leaves every layer on frame 0: all advance together next tick.
    sprite.SetAnimationOld(run, AnimStartPlayMode::StartNow);
    sprite.SetSkipTime(true);
    sprite.Tick(0.02f);
    EXPECT_GT(b.GetFramePosition(), 0.0f);
    EXPECT_FLOAT_EQ(a.GetFramePosition(), b.GetFramePosition());
}

} // namespace
