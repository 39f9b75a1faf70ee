// Entity animation chains: chained and snapped openings, superseded sequences, abort tests, empty
// builders and callbacks that queue a new sequence, driven by a one-layer compound sprite.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/entities/AnimManager.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "engine/scene/entities/Entity.h"
#include "tests/engine/scene/sprites/SpriteSheetSupport.h"

namespace
{

using Engine::AdvancedSprite::AdvancedSprite_c;
using Engine::AdvancedSprite::CompoundSpriteAnimationDefinition;
using Engine::AdvancedSprite::CompoundSpriteLayerDescription;
using Engine::Entity::AnimManager_c;
using Engine::Entity::Entity_c;

Engine::AdvancedSprite::SpriteDescription_c Looping(char const* name)
{
    Engine::AdvancedSprite::SpriteDescription_c description(name);
    description.m_fps = 8; // one frame per 0.125 s step
    return description;
}

// The layer name must match the "body" layer made in SetUp. The entry with empty names closes the
// list, which is handed over without a count.
CompoundSpriteAnimationDefinition const kJump[] = {{"body", Looping("jump_00")}, {"", ""}};
CompoundSpriteAnimationDefinition const kWalk[] = {{"body", Looping("walk_00")}, {"", ""}};

class AnimChainTest : public SpriteTest::SpriteFixture
{
protected:
    void SetUp() override
    {
        SpriteFixture::SetUp();
        WriteSheet("hero",
                   {"walk_00", "walk_01", "walk_02", "walk_03", "jump_00", "jump_01", "jump_02", "jump_03"});
        AdvancedSprite_c::CacheSpriteSheet("hero", false);
        m_entity = new Entity_c("hero", "TEST");
        CompoundSpriteLayerDescription description;
        description.m_layer = &m_layer;
        description.m_animationName = "walk_00";
        description.m_layerName = "body";
        m_entity->GetOrCreateCompoundSprite().AddLayer(description);
        // Puts the sprite on the first frame of the walk, where each test begins.
        Sprite()->startAnimation("walk_00", -1, 8.0f);
    }
    void TearDown() override
    {
        // The entity goes first, because its sprite layer was built on the layer that the base
        // fixture takes down next.
        delete m_entity;
        SpriteFixture::TearDown();
    }
    // Looks the sprite up afresh at each call and checks nothing on the way, so it needs the
    // entity and "body" layer from SetUp.
    AdvancedSprite_c* Sprite() { return m_entity->GetCompoundSprite()->GetLayer("body")->GetSprite(); }
    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
        {
            m_entity->GetCompoundSprite()->Tick(0.125f);
        }
    }

    Entity_c* m_entity = nullptr; // owned
    // Each callback adds its letter, so the string shows both which callbacks ran and in what
    // order.
    std::string m_log;
};

// Queued in the middle of a pass, the jump waits for the walk to end. Two steps before and two
// after make the walk's four frames, and four more bring the jump's callback.
TEST_F(AnimChainTest, ChainedAnimationWaitsForTheCurrentEndThenItsCallbackForItsOwn)
{
    Step(2); // mid-animation
    AnimManager_c(*m_entity).ChainAnimation(kJump).ChainCallback([this](Entity_c&) { m_log += "f"; });
    EXPECT_EQ(Sprite()->GetAnimationName(), "walk_00");
    Step(1);
    EXPECT_EQ(Sprite()->GetAnimationName(), "walk_00");
    Step(1); // walk ends: jump starts
    EXPECT_EQ(Sprite()->GetAnimationName(), "jump_00");
    EXPECT_EQ(m_log, "");
    Step(4); // jump ends: the callback
    EXPECT_EQ(m_log, "f");
    EXPECT_EQ(Sprite()->GetAnimEventFunctorCount(), 0u); // chain done: nothing listens any more
}

// Nothing is stepped before the sequence is built, so the walk is still on its first frame and the
// jump replaces it at once. After a step or more it would wait, as in the test above.
TEST_F(AnimChainTest, OpeningAnimationSnapsOnTheFirstFrame)
{
    AnimManager_c(*m_entity).ChainAnimation(kJump);
    EXPECT_EQ(Sprite()->GetAnimationName(), "jump_00");
}

// The second sequence replaces the first before the walk ends. The jump and the plain callback h
// are lost, g is still called, and the new walk and k follow.
TEST_F(AnimChainTest, NewerSequenceDiscardsTheOlderExceptAlwaysCalledCallbacks)
{
    Step(2);
    AnimManager_c(*m_entity)
        .ChainAnimation(kJump)
        .ChainAlwaysCallCallback([this](Entity_c&) { m_log += "g"; })
        .ChainCallback([this](Entity_c&) { m_log += "h"; });
    AnimManager_c(*m_entity).ChainAnimation(kWalk).ChainCallback([this](Entity_c&) { m_log += "k"; });
    Step(2); // walk ends
    EXPECT_EQ(m_log, "g");
    // This is the walk the second sequence queued. The dropped jump would otherwise have started
    // at this point.
    EXPECT_EQ(Sprite()->GetAnimationName(), "walk_00");
    Step(4);
    EXPECT_EQ(m_log, "gk");
}

TEST_F(AnimChainTest, AbortTestThatHoldsDropsEveryLaterEntry)
{
    int tests = 0;
    // The test sits behind the jump, so it is asked when the jump ends. It holds on its first
    // call, where ++tests gives 1, and so neither the callback nor the walk behind it is reached.
    AnimManager_c(*m_entity)
        .SnapFirstAnimation()
        .ChainAnimation(kJump)
        .AbortIf([&tests](Entity_c&) { return ++tests > 0; })
        .ChainCallback([this](Entity_c&) { m_log += "f"; })
        .ChainAnimation(kWalk);
    EXPECT_EQ(Sprite()->GetAnimationName(), "jump_00");
    Step(4);
    EXPECT_EQ(tests, 1);
    EXPECT_EQ(m_log, "");
    EXPECT_EQ(Sprite()->GetAnimationName(), "jump_00");
    EXPECT_TRUE(m_entity->GetAnimChain().empty());
    EXPECT_EQ(Sprite()->GetAnimEventFunctorCount(), 0u);
}

TEST_F(AnimChainTest, BuilderThatQueuesNothingChangesNothing)
{
    Step(2);
    {
        // The scope destroys the builder before the checks, so they cover its destructor as well.
        // Leaving without an entry must not disturb the running walk.
        AnimManager_c builder(*m_entity);
    }
    EXPECT_TRUE(m_entity->GetAnimChain().empty());
    EXPECT_EQ(Sprite()->GetAnimEventFunctorCount(), 0u);
    EXPECT_EQ(Sprite()->GetAnimationName(), "walk_00");
}

TEST_F(AnimChainTest, CallbackThatBuildsASequenceMakesTheChainWaitForTheNextEnd)
{
    AnimManager_c(*m_entity)
        .SnapAnimation(kJump)
        .ChainCallback(
            [this](Entity_c& entity)
            {
                m_log += "c";
                // The temporary builder is gone at the end of this statement, so its sequence is
                // in place when the flag is read on the next line.
                AnimManager_c(entity).ChainCallback([this](Entity_c&) { m_log += "n"; });
                EXPECT_TRUE(entity.IsAnimChainChanged());
            })
        .ChainCallback([this](Entity_c&) { m_log += "x"; });
    Step(4); // jump ends: c runs and queues n
    EXPECT_EQ(m_log, "c");
    // The flag is down again once the step is over. It tells the chain, while it is running a
    // callback, that its remaining entries were replaced.
    EXPECT_FALSE(m_entity->IsAnimChainChanged());
    // No new animation started, so the sprite is still past its end: its next step is the next end
    // event. The old rest (x) is gone and n runs.
    Step(1);
    EXPECT_EQ(m_log, "cn");
}

// Queueing the second sequence drops the first, whose callback still runs and queues a third. The
// third is the newest and wins, so k is logged and the second sequence's w is not.
TEST_F(AnimChainTest, AlwaysCalledCallbackThatStartsASequenceRunsOnceAndItsSequenceLeads)
{
    struct Case
    {
        bool snap;                // the dropped callback snaps its sequence, else chains it
        char const* afterSecond;  // the animation right after the second sequence is queued
        char const* afterOneLoop; // the log after the next animation end
    } const cases[] = {{true, "jump_00", "k"}, {false, "walk_00", "k"}};
    for (Case const& c : cases)
    {
        // The second case goes on with the same entity, where the jump of the first case is still
        // the current animation. Finding "walk_00" there shows that the second sequence's snapped
        // walk did start.
        Step(2); // mid-animation
        int calls = 0;
        bool const snap = c.snap;
        m_log.clear();
        AnimManager_c(*m_entity).ChainAnimation(kJump).ChainAlwaysCallCallback(
            [this, &calls, snap](Entity_c& entity)
            {
                ++calls;
                AnimManager_c builder(entity);
                if (snap)
                {
                    builder.SnapAnimation(kJump);
                }
                builder.ChainCallback([this](Entity_c&) { m_log += "k"; });
            });
        // This statement makes the older callback run, and that callback builds a sequence while
        // this one is still being put in place.
        AnimManager_c(*m_entity).SnapAnimation(kWalk).ChainCallback([this](Entity_c&) { m_log += "w"; });
        EXPECT_EQ(calls, 1) << c.snap;
        EXPECT_EQ(Sprite()->GetAnimationName(), c.afterSecond) << c.snap;
        EXPECT_EQ(m_log, "") << c.snap;
        Step(4); // the running animation ends: the newest sequence goes on
        EXPECT_EQ(m_log, c.afterOneLoop) << c.snap;
        EXPECT_EQ(calls, 1) << c.snap;
        EXPECT_TRUE(m_entity->GetAnimChain().empty()) << c.snap;
        // One more pass of the animation shows that neither w nor a second k is waiting somewhere
        // in the chain.
        Step(4);
        EXPECT_EQ(m_log, c.afterOneLoop) << c.snap;
    }
}

} // namespace
