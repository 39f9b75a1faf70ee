// Animated sprites: the frame grouping of a sheet's keys, sheets without property lists, the batch
// z-order key, play types, loop pauses, events, scheduled deletion, safe ticking and the scene release.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/main/Game.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "platform/stage/SpriteBatch.h"
#include "platform/stage/Texture.h"
#include "tests/engine/scene/sprites/SpriteSheetSupport.h"

namespace
{

using Engine::AdvancedSprite::AdvancedSprite_c;
using Engine::AdvancedSprite::AnimEvent_CallbackAtEnd;
using Engine::AdvancedSprite::AnimEventFunctor;
using Engine::AdvancedSprite::PlayDirection;
using Engine::AdvancedSprite::PlayType;
using Sprites = Engine::Templates::Autolist<AdvancedSprite_c>;

// Checks how the keys of a sprite sheet become animations, and how animated sprites advance, send
// events, get deleted and take their colour. A test first writes a sheet through the fixture, then
// makes sprites with new by animation name, mostly on the fixture's layer. It steps either a
// single sprite with update or the whole tick set with the static Tick. The caches and the Sprites
// list are static, so tests compare counts before and after or empty them through ReleaseAll. A
// sprite is ended by ScheduleForDeletion, by its play type or by ReleaseAll.
class AdvancedSpriteTest : public SpriteTest::SpriteFixture
{
};

// An expected group of frames: the name of its first key, that key's index among the sheet's
// sorted keys, and the number of frames.
struct Animation_s
{
    char const* m_name;
    int m_first;
    int m_count;
};

// The keys are listed in the order they are written to the file, often unsorted, so that a missing
// sort shows up as wrong indices. With m_single set, every key becomes an animation of its own.
struct GroupingCase_s
{
    std::vector<std::string> m_keysInFile;
    bool m_single;
    std::vector<Animation_s> m_expected;
};

TEST_F(AdvancedSpriteTest, SortedKeysGroupIntoAnimationsByTrailingDigits)
{
    // In the first row the keys sort to A_00, A_01, B, C_1, C_2. Keys that differ only in their
    // trailing digits join, so A_00 starts at 0 with two frames, B at 2 with one and C_1 at 3 with
    // two. Names made only of digits stay apart, and a gap in the numbers, as from W_1 to W_3,
    // does not split a group.
    std::vector<GroupingCase_s> const cases = {
        {{"C_2", "B", "A_01", "C_1", "A_00"}, false, {{"A_00", 0, 2}, {"B", 2, 1}, {"C_1", 3, 2}}},
        {{"C_2", "B", "A_01", "C_1", "A_00"},
         true,
         {{"A_00", 0, 1}, {"A_01", 1, 1}, {"B", 2, 1}, {"C_1", 3, 1}, {"C_2", 4, 1}}},
        {{"007", "123", "X", "Y"}, false, {{"007", 0, 1}, {"123", 1, 1}, {"X", 2, 1}, {"Y", 3, 1}}},
        {{"T_07", "T_00", "T_01", "U7"}, false, {{"T_00", 0, 3}, {"U7", 3, 1}}},
        {{"dir/W_2", "dir/W_1", "other/W_3"}, false, {{"W_1", 0, 3}}}, // short names compared
        {{"W_1", "W_3", "V_2"}, false, {{"V_2", 0, 1}, {"W_1", 1, 2}}},
    };
    int n = 0;
    for (GroupingCase_s const& c : cases)
    {
        // Each case gets a new sheet name because the results are cached by name.
        std::string const sheet = "group" + std::to_string(n++);
        WriteSheet(sheet, c.m_keysInFile);
        Engine::AdvancedSprite::FrameListPtr frames = AdvancedSprite_c::CacheSpriteSheet(sheet, c.m_single);
        ASSERT_NE(frames, nullptr);
        EXPECT_EQ(frames->m_frames.size(), c.m_keysInFile.size()) << sheet;
        auto const& animations = AdvancedSprite_c::m_animationPListCache[sheet].m_animations;
        // The loop below only looks for expected names, so this count is what catches surplus
        // animations.
        EXPECT_EQ(animations.size(), c.m_expected.size()) << sheet;
        for (Animation_s const& expected : c.m_expected)
        {
            auto const found = animations.find(expected.m_name);
            ASSERT_NE(found, animations.end()) << sheet << " " << expected.m_name;
            EXPECT_EQ(found->second.m_first, expected.m_first) << sheet << " " << expected.m_name;
            EXPECT_EQ(found->second.m_count, expected.m_count) << sheet << " " << expected.m_name;
            // Names such as A_00 occur in several of these sheets; the lookup has to answer with
            // the sheet cached last.
            EXPECT_EQ(AdvancedSprite_c::GetSpriteSheetNameFromObjectName(expected.m_name), sheet);
        }
    }
}

TEST_F(AdvancedSpriteTest, SheetWithoutPropertyListIsOneImageWithAnimationEmpty)
{
    WriteSheet("plain", {});
    AdvancedSprite_c::CacheSpriteSheet("plain", false);
    auto const& animations = AdvancedSprite_c::m_animationPListCache["plain"].m_animations;
    ASSERT_EQ(animations.size(), 1u);
    EXPECT_EQ(animations.at("").m_first, 0);
    EXPECT_EQ(animations.at("").m_count, 1);

    auto* sprite = new AdvancedSprite_c(&m_layer, "plain");
    EXPECT_EQ(sprite->GetAnimationName(), "");
    ASSERT_NE(sprite->GetTexture(), nullptr);
    // Even without a property list the sprite has to find its picture by the sheet's name.
    EXPECT_EQ(sprite->GetTexture()->GetPath(), m_dir.Path() + "/plain.png");
    EXPECT_EQ(sprite->GetFrameCount(), 1);
    EXPECT_FALSE(sprite->IsInTickList()); // a single frame never joins the tick set
    sprite->ScheduleForDeletion();
}

TEST_F(AdvancedSpriteTest, AlternativeHighDefinitionPropertyListDoublesTheTextureScale)
{
    WriteSheet("hd", {"hd_00"});
    // The second list beside the plain one is what raises the scale to 2; the sheet "sd" has none
    // and stays at 1.
    m_dir.Write("hd@2x.plist", SpriteTest::SheetPlist({"hd_00"}));
    WriteSheet("sd", {"sd_00"});
    EXPECT_FLOAT_EQ(AdvancedSprite_c::GetTextureInfoFromSpriteSheetName("hd").m_textureScale, 2.0f);
    EXPECT_FLOAT_EQ(AdvancedSprite_c::GetTextureInfoFromSpriteSheetName("sd").m_textureScale, 1.0f);
    // An unknown sheet gives an empty record and no failure, so callers have to look at the file
    // name.
    Engine::AdvancedSprite::TextureInfo const missing =
        AdvancedSprite_c::GetTextureInfoFromSpriteSheetName("none");
    EXPECT_TRUE(missing.m_textureFile.empty());
    EXPECT_FALSE(missing.m_hasPList);
}

TEST(AdvancedSpriteZOrderKey, ValueTable)
{
    struct Case_s
    {
        int m_zOrder;
        float m_vertexZ;
        int m_key;
    };
    Case_s const cases[] = {
        {5, 2.0f, 1073840132},
        {0, 0.0f, 1073709055},
        {0, 2.9f, 1073709055 + 131072}, // truncated
        {0, -1.5f, 1073709055 - 65536},
        {0, 16383.0f, 1073709055 + 16383 * 65536},
        {0, 16384.0f, 2147450879},
        {40000, 16384.0f, INT_MAX}, // just over the top
        {0, 16385.0f, INT_MAX},
        {0, -1.0e9f, INT_MIN},
        {7, Engine::AdvancedSprite::kUseLayerVertexZ, 1073709055 + 7}, // unresolved sentinel: depth 0
    };
    // The key is 1073709055 + z-order + 65536 * whole part of the depth, so depth outweighs
    // z-order. For z-order 5 and depth 2 that is 1073709055 + 5 + 131072 = 1073840132. Depth is
    // cut towards zero, so -1.5 counts as -1. At depth 16384 only 32768 is left up to INT_MAX, so
    // a z-order of 40000 is clamped instead of wrapping round to a negative key.
    for (Case_s const& c : cases)
    {
        EXPECT_EQ(AdvancedSprite_c::GetZOrderKey(c.m_zOrder, c.m_vertexZ), c.m_key)
            << c.m_zOrder << " " << c.m_vertexZ;
    }
}

// Counts its events and, when told, consumes them; the flag reports its deletion.
class CountingFunctor : public AnimEventFunctor
{
public:
    // The deletion counter belongs to the test and is held by reference, because the functor's own
    // counters are gone once it has been deleted.
    CountingFunctor(int& deleted, bool consume, bool stop)
        : m_deleted(deleted), m_consume(consume), m_stop(stop)
    {
    }
    ~CountingFunctor() override { ++m_deleted; }
    // True ends the walk at this functor, so those behind it do not see the event.
    bool StopOnThisEvent() const override { return m_stop; }
    bool OnTick(AdvancedSprite_c&) override
    {
        ++m_ticks;
        return false;
    }
    // Returning true means the functor is used up and the sprite deletes it; its pointer must not
    // be read after that.
    bool OnLoop(AdvancedSprite_c&) override
    {
        ++m_loops;
        return m_consume;
    }
    int& m_deleted;
    bool m_consume;
    bool m_stop;
    int m_ticks = 0;
    int m_loops = 0;
};

TEST_F(AdvancedSpriteTest, LoopWithMaximumThreeStopsAtTheThirdWrapOnTheWrappedFrame)
{
    WriteWalkSheet(4);
    auto* sprite = new AdvancedSprite_c(&m_layer, "walk_00");
    sprite->startAnimation("walk_00", 3, 8.0f, PlayType::Loop);
    // At 8 frames per second each step of 0.125 s is exactly one frame, so no rounding builds up:
    // 11 frames are two rounds of four plus three.
    for (int i = 0; i < 11; ++i)
    {
        sprite->update(0.125f); // one frame per step: two wraps, then frame 3
    }
    EXPECT_TRUE(sprite->IsPlaying());
    EXPECT_EQ(sprite->GetLoopsDone(), 2);
    sprite->update(0.1875f); // 3 + 1.5 = 4.5: the third wrap, onto frame 0
    EXPECT_FALSE(sprite->IsPlaying());
    EXPECT_EQ(sprite->GetLoopsDone(), 3);
    // Stopping keeps the wrapped position, 4.5 - 4 = 0.5, rather than going back to the last
    // frame.
    EXPECT_NEAR(sprite->GetFramePosition(), 0.5f, 1e-4f);
    // The step that stops the sprite must still update the picture, or the last frame would stay
    // on show beside a position on the first.
    EXPECT_EQ(sprite->GetShownFrame(), sprite->GetCurrentDisplayFrame());
    sprite->ScheduleForDeletion();
}

TEST_F(AdvancedSpriteTest, PlayTypesTable)
{
    WriteWalkSheet(4);
    struct Case_s
    {
        PlayType::Enum m_type;
        PlayDirection::Enum m_direction;
        float m_dt; // one step at 10 frames per second
        float m_position;
        PlayDirection::Enum m_directionAfter;
        bool m_playing;
        int m_loops;
    };
    Case_s const cases[] = {
        {PlayType::Loop, PlayDirection::Forwards, 0.45f, 0.5f, PlayDirection::Forwards, true, 1},
        {PlayType::Once, PlayDirection::Forwards, 0.45f, 4.0f - 1e-5f, PlayDirection::Forwards, false, 1},
        {PlayType::PingPong, PlayDirection::Forwards, 0.45f, 3.5f, PlayDirection::Backwards, true, 1},
        {PlayType::Loop, PlayDirection::Backwards, 0.45f, 3.5f, PlayDirection::Backwards, true, 1},
        {PlayType::PingPong, PlayDirection::Backwards, 0.45f, 0.5f, PlayDirection::Forwards, true, 1},
        {PlayType::Once, PlayDirection::Backwards, 0.45f, 0.0f, PlayDirection::Backwards, true, 1},
        {PlayType::Loop, PlayDirection::Forwards, 0.25f, 2.5f, PlayDirection::Forwards, true, 0},
    };
    // A step of 0.45 s is 4.5 frames, half a frame past the end of four. Loop wraps it to 0.5,
    // PingPong reflects it to 3.5 and turns round, and Once holds just below 4 so that the frame
    // index stays 3. Backwards starts from the far end: 4 - 4.5 = -0.5, which Loop wraps to 3.5
    // and PingPong reflects to 0.5.
    for (Case_s const& c : cases)
    {
        auto* sprite = new AdvancedSprite_c(&m_layer, "walk_00");
        // With -1 as the maximum a first wrap does not stop the sprite, so only the play type
        // decides whether it plays on.
        sprite->startAnimation("walk_00", -1, 10.0f, c.m_type, c.m_direction);
        sprite->update(c.m_dt);
        EXPECT_NEAR(sprite->GetFramePosition(), c.m_position, 1e-3f) << c.m_type << " " << c.m_direction;
        EXPECT_EQ(sprite->GetDirection(), c.m_directionAfter) << c.m_type << " " << c.m_direction;
        EXPECT_EQ(sprite->IsPlaying(), c.m_playing) << c.m_type << " " << c.m_direction;
        EXPECT_EQ(sprite->GetLoopsDone(), c.m_loops) << c.m_type << " " << c.m_direction;
        sprite->ScheduleForDeletion();
    }
}

TEST_F(AdvancedSpriteTest, RateTypeAndDirectionChangeInPlaceKeepingFrameAndLoops)
{
    WriteWalkSheet(4);
    struct Case_s
    {
        char const* m_what;
        float m_fps;
        PlayType::Enum m_type;
        PlayDirection::Enum m_direction;
        float m_dt;
        float m_position;
        bool m_playing;
        int m_loops;
    };
    // Every case starts at position 2.5 after one wrap (10 frames per second, looping forwards).
    Case_s const cases[] = {
        {"rate", 20.0f, PlayType::Loop, PlayDirection::Forwards, 0.05f, 3.5f, true, 1},
        {"direction", 10.0f, PlayType::Loop, PlayDirection::Backwards, 0.1f, 1.5f, true, 1},
        {"type", 10.0f, PlayType::Once, PlayDirection::Forwards, 0.2f, 4.0f - 1e-5f, false, 2},
        {"rate 0", 0.0f, PlayType::Loop, PlayDirection::Forwards, 1.0f, 2.5f, true, 1},
    };
    for (Case_s const& c : cases)
    {
        auto* sprite = new AdvancedSprite_c(&m_layer, "walk_00");
        sprite->startAnimation("walk_00", -1, 10.0f, PlayType::Loop);
        // 4.5 frames wrap to 0.5 with one loop done, and the next step adds two frames to reach
        // 2.5.
        sprite->update(0.45f);
        sprite->update(0.2f);
        ASSERT_NEAR(sprite->GetFramePosition(), 2.5f, 1e-3f);
        // The setters are used instead of startAnimation because position and loop count have to
        // survive the change.
        sprite->SetFps(c.m_fps);
        sprite->SetPlayType(c.m_type);
        sprite->SetDirection(c.m_direction);
        EXPECT_NEAR(sprite->GetFramePosition(), 2.5f, 1e-3f) << c.m_what; // the change itself moves nothing
        EXPECT_EQ(sprite->GetLoopsDone(), 1) << c.m_what;
        // From 2.5 the doubled rate adds 0.05 * 20 = 1 frame, the reversed direction takes one
        // away, and Once runs to 4.5 and is held just below 4 with a second loop counted. Rate 0
        // stands still but still counts as playing.
        sprite->update(c.m_dt);
        EXPECT_NEAR(sprite->GetFramePosition(), c.m_position, 1e-3f) << c.m_what;
        EXPECT_EQ(sprite->IsPlaying(), c.m_playing) << c.m_what;
        EXPECT_EQ(sprite->GetLoopsDone(), c.m_loops) << c.m_what;
        sprite->ScheduleForDeletion();
    }
}

TEST_F(AdvancedSpriteTest, PingPongWithLoopPauseHoldsTheLastFrameForGood)
{
    WriteWalkSheet(4);
    auto* sprite = new AdvancedSprite_c(&m_layer, "walk_00");
    sprite->startAnimation("walk_00", 3, 10.0f, PlayType::PingPong);
    // With a pause set, PingPong holds at the end instead of turning round, which is why the
    // direction is checked after each hold.
    sprite->SetLoopPause(0.5f);
    sprite->update(0.45f); // past the end: hold, pause 0.5 s
    EXPECT_EQ(sprite->GetLoopsDone(), 1);
    EXPECT_EQ(sprite->GetDirection(), PlayDirection::Forwards);
    // Four steps use up 0.4 s of the 0.5 s pause, so no further loop may be counted yet.
    for (int i = 0; i < 4; ++i)
    {
        sprite->update(0.1f); // still paused
    }
    EXPECT_EQ(sprite->GetLoopsDone(), 1);
    sprite->update(0.2f); // pause over: steps past the end again and holds again
    EXPECT_EQ(sprite->GetLoopsDone(), 2);
    EXPECT_EQ(sprite->GetDirection(), PlayDirection::Forwards);
    EXPECT_TRUE(sprite->IsOnLastFrame());
    // 0.6 s is longer than the whole pause, so this one step leads to the third hold, where the
    // maximum of 3 applies.
    sprite->update(0.6f);
    EXPECT_EQ(sprite->GetLoopsDone(), 3);
    EXPECT_FALSE(sprite->IsPlaying()); // maximum loops reached after three holds
    EXPECT_EQ(sprite->GetDirection(), PlayDirection::Forwards);
    sprite->ScheduleForDeletion();
}

TEST_F(AdvancedSpriteTest, OnceThenDeleteRunsTheEndCallbackThenHoldsStopsAndDeletesThroughTheTick)
{
    WriteWalkSheet(4);
    auto* sprite = new AdvancedSprite_c(&m_layer, "walk_00");
    sprite->startAnimation("walk_00", -1, 10.0f, PlayType::OnceThenDelete);
    int calls = 0;
    sprite->AddAnimEventFunctor(new AnimEvent_CallbackAtEnd([&calls](AdvancedSprite_c&) { ++calls; }));
    // The list holds every living sprite, so the test compares against a count taken beforehand.
    std::size_t const before = Sprites::Size();
    // 4.5 frames pass the end, but the functor consumes the event and the step ends there, so
    // holding and deleting wait for the next pass.
    AdvancedSprite_c::Tick(0.45f, false);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sprite->GetAnimEventFunctorCount(), 0u); // consumed and deleted
    EXPECT_TRUE(sprite->IsPlaying());
    EXPECT_EQ(sprite->GetLoopsDone(), 0); // the event ended the step without a loop
    EXPECT_EQ(Sprites::Size(), before);
    // No functor is left to take the event, so the end is handled now. The sprite is deleted in
    // this call, and its pointer must not be used below.
    AdvancedSprite_c::Tick(0.1f, false);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Sprites::Size(), before - 1); // held, stopped and deleted at the pass's end
    EXPECT_EQ(AdvancedSprite_c::m_animationBatchNodeCache.size(), 0u); // its batch went with it
}

TEST_F(AdvancedSpriteTest, OneFrameAnimationNeverAdvancesNorDeletesItself)
{
    // The second key has a different stem, which leaves "still_00" with a single frame in a sheet
    // of two.
    WriteSheet("still", {"still_00", "other"});
    AdvancedSprite_c::CacheSpriteSheet("still", false);
    auto* sprite = new AdvancedSprite_c(&m_layer, "still_00");
    // This play type would delete the sprite at its first end, so a wrong advance would show in
    // the count of living sprites.
    sprite->startAnimation("still_00", -1, 10.0f, PlayType::OnceThenDelete);
    EXPECT_FALSE(sprite->IsInTickList());
    std::size_t const before = Sprites::Size();
    for (int i = 0; i < 10; ++i)
    {
        sprite->update(1.0f);
    }
    EXPECT_EQ(Sprites::Size(), before);
    EXPECT_EQ(sprite->GetLoopsDone(), 0);
    EXPECT_EQ(sprite->GetFramePosition(), 0.0f);
    sprite->ScheduleForDeletion();
}

TEST_F(AdvancedSpriteTest, EventsReachFunctorsInOrderAndConsumedOnesAreDeleted)
{
    WriteWalkSheet(4);
    auto* sprite = new AdvancedSprite_c(&m_layer, "walk_00");
    sprite->startAnimation("walk_00", -1, 10.0f, PlayType::Loop);
    int deleted = 0;
    auto* first = new CountingFunctor(deleted, true, false);  // consumes, lets the next one see it
    auto* second = new CountingFunctor(deleted, false, true); // keeps, stops the walk
    auto* third = new CountingFunctor(deleted, false, true);
    sprite->AppendAnimEventFunctor(first);
    sprite->AppendAnimEventFunctor(second);
    sprite->AppendAnimEventFunctor(third);
    // 1.5 frames lie inside the animation. OnTick goes to the head of the list alone, although
    // that functor does not stop events.
    sprite->update(0.15f); // inside: OnTick to the first only
    EXPECT_EQ(first->m_ticks, 1);
    EXPECT_EQ(second->m_ticks, 0);
    // 1.5 + 3 = 4.5 passes the end. The first functor consumes the event and lets it through, and
    // the second stops it before the third. The pointer to the first is dead from here on.
    sprite->update(0.3f);  // past the end: OnLoop walk
    EXPECT_EQ(deleted, 1); // the first was consumed
    EXPECT_EQ(second->m_loops, 1);
    EXPECT_EQ(third->m_loops, 0);
    EXPECT_EQ(sprite->GetAnimEventFunctorCount(), 2u);
    // While a functor answers the event the step ends early, so the position stays at about 4.5
    // until a later step.
    EXPECT_GE(sprite->GetFramePosition(), 4.0f); // not wrapped while functors answer
    // AddAnimEventFunctor replaces the whole list, unlike AppendAnimEventFunctor, so the two
    // remaining functors go: 1 + 2 = 3 deletions.
    sprite->AddAnimEventFunctor(new CountingFunctor(deleted, false, true)); // deletes the other two
    EXPECT_EQ(deleted, 3);
    // Outside a tick pass this deletes the sprite at once, so its pointer must not be used
    // afterwards.
    sprite->ScheduleForDeletion();
    EXPECT_EQ(deleted, 4); // the destructor deletes the rest
}

TEST_F(AdvancedSpriteTest, CallbackThatClearsFunctorsStopsTheWalkAndKeepsTheNewOne)
{
    WriteWalkSheet(4);
    auto* sprite = new AdvancedSprite_c(&m_layer, "walk_00");
    sprite->startAnimation("walk_00", -1, 10.0f, PlayType::Loop);
    int deleted = 0;
    auto* later = new CountingFunctor(deleted, false, true);
    // The callback clears the list that holds its own functor while that functor is still running.
    // Its deletion has to wait until it has returned, and the walk must not go on into the cleared
    // list.
    sprite->AddAnimEventFunctor(new AnimEvent_CallbackAtEnd(
        [&deleted](AdvancedSprite_c& s)
        {
            s.AddAnimEventFunctor(new CountingFunctor(deleted, false, true)); // deletes the caller (later)
        }));
    sprite->AppendAnimEventFunctor(later);
    sprite->update(0.45f);
    EXPECT_EQ(deleted, 1); // "later" went with the clear; it was never offered the event
    EXPECT_EQ(sprite->GetAnimEventFunctorCount(), 1u);
    sprite->ScheduleForDeletion();
}

TEST_F(AdvancedSpriteTest, TickSurvivesSpritesCreatedAndDeletedByEndCallbacks)
{
    WriteWalkSheet(4);
    std::vector<AdvancedSprite_c*> sprites;
    for (int i = 0; i < 6; ++i)
    {
        auto* sprite = new AdvancedSprite_c(&m_layer, "walk_00");
        sprite->startAnimation("walk_00", -1, 10.0f, PlayType::Loop);
        sprites.push_back(sprite);
    }
    std::vector<AdvancedSprite_c*> created;
    // Each callback adds a sprite to the set being walked and marks another for deletion. The
    // pointers in the vector stay valid during the pass because marked sprites are deleted only
    // when it ends.
    for (AdvancedSprite_c* sprite : sprites)
    {
        sprite->AddAnimEventFunctor(new AnimEvent_CallbackAtEnd(
            [&](AdvancedSprite_c& s)
            {
                auto* fresh = new AdvancedSprite_c(&m_layer, "walk_00"); // may rehash the tick set
                fresh->startAnimation("walk_00", -1, 10.0f, PlayType::Loop);
                created.push_back(fresh);
                for (AdvancedSprite_c* other : sprites)
                {
                    // Skipping sprites that are already marked lets each callback choose a new
                    // victim, and a sprite does not choose itself.
                    if (other != &s && !other->IsDeletionScheduled())
                    {
                        other->ScheduleForDeletion(); // deleted when the pass ends
                        break;
                    }
                }
            }));
    }
    AdvancedSprite_c::Tick(0.45f, false);
    for (AdvancedSprite_c* fresh : created)
    {
        EXPECT_EQ(fresh->GetFramePosition(), 0.0f); // not ticked in the pass that made it
    }
    // Only a lower bound is checked, because the number of callbacks depends on whether marked
    // sprites are still stepped in the same pass.
    EXPECT_GE(created.size(), 1u);
    AdvancedSprite_c::ReleaseAll(nullptr);
    EXPECT_EQ(Sprites::Size(), 0u);
}

TEST_F(AdvancedSpriteTest, TheFrameStepsSpritesInTheOrderTheyWereMade)
{
    WriteWalkSheet(4);
    std::vector<AdvancedSprite_c*> made;
    std::vector<AdvancedSprite_c*> stepped;
    for (int i = 0; i < 40; ++i)
    {
        auto* sprite = new AdvancedSprite_c(&m_layer, "walk_00");
        sprite->startAnimation("walk_00", -1, 10.0f, PlayType::Loop);
        sprite->AddAnimEventFunctor(
            new AnimEvent_CallbackAtEnd([&](AdvancedSprite_c& s) { stepped.push_back(&s); }));
        made.push_back(sprite);
    }
    // Free every other sprite so later allocations do not follow address order.
    for (std::size_t i = 0; i < made.size(); i += 2)
    {
        // No pass is running, so the memory is free at once and the sprites made below may land at
        // lower addresses than the survivors. A set ordered by address would then step them too
        // early.
        made[i]->ScheduleForDeletion();
    }
    std::vector<AdvancedSprite_c*> alive;
    // Only odd indices are read, since the even entries now point to deleted sprites.
    for (std::size_t i = 1; i < made.size(); i += 2)
    {
        alive.push_back(made[i]);
    }
    for (int i = 0; i < 20; ++i)
    {
        auto* sprite = new AdvancedSprite_c(&m_layer, "walk_00");
        sprite->startAnimation("walk_00", -1, 10.0f, PlayType::Loop);
        sprite->AddAnimEventFunctor(
            new AnimEvent_CallbackAtEnd([&](AdvancedSprite_c& s) { stepped.push_back(&s); }));
        alive.push_back(sprite);
    }
    AdvancedSprite_c::Tick(0.45f, false); // four frames at 10 per second: every sprite reaches its end
    // The survivors come first in their old order, followed by the 20 new ones. The vectors also
    // differ if a sprite is stepped twice or left out.
    EXPECT_EQ(stepped, alive);
    AdvancedSprite_c::ReleaseAll(nullptr);
}

TEST_F(AdvancedSpriteTest, ReleaseAllDeletesEverySpriteAndEmptiesTheCaches)
{
    WriteWalkSheet(4);
    for (int i = 0; i < 3; ++i)
    {
        // The third argument differs for each sprite, which gives each one its own batch and so
        // three children of the layer's node.
        new AdvancedSprite_c(&m_layer, "walk_00", i);
    }
    // Made without a layer, so it adds no batch; ReleaseAll has to find it through the list of all
    // sprites.
    auto* loose = new AdvancedSprite_c("walk_00");
    (void)loose;
    EXPECT_EQ(AdvancedSprite_c::m_animationBatchNodeCache.size(), 3u);
    EXPECT_EQ(m_node->getChildrenCount(), 3u);
    AdvancedSprite_c::ReleaseAll(nullptr);
    EXPECT_EQ(Sprites::Size(), 0u);
    // The layer holds pointers to its sprites, so each must be taken out of it when it is deleted.
    EXPECT_TRUE(m_layer.m_sprites.empty());
    EXPECT_EQ(m_node->getChildrenCount(), 0u);
    EXPECT_TRUE(AdvancedSprite_c::m_animationBatchNodeCache.empty());
    EXPECT_TRUE(AdvancedSprite_c::m_animationPListCache.empty());
    EXPECT_TRUE(AdvancedSprite_c::m_animationFramesCache.empty());
    EXPECT_TRUE(AdvancedSprite_c::m_animationSpriteSheetReverseLookup.empty());
    EXPECT_FALSE(AdvancedSprite_c::m_spriteSheetNameToTextureInfo.empty()); // sheet records survive
}

TEST_F(AdvancedSpriteTest, LayerColourPushReachesItsSpritesOnce)
{
    WriteWalkSheet(2);
    auto* sprite = new AdvancedSprite_c(&m_layer, "walk_00");
    m_layer.m_colour = Stage::Color3B{10, 20, 30};
    // Set by hand because the colour field is written directly; the layer's tick looks for this
    // flag.
    m_layer.m_colourDirty = true;
    bool const grey = Engine::Game_c::m_greyModeEnabled;
    // Grey mode is static and would convert the pushed colour, so it is switched off here and put
    // back below.
    Engine::Game_c::m_greyModeEnabled = false;
    m_layer.Tick(0.0f);
    EXPECT_EQ(sprite->GetColour().g, 20);
    // Clearing the flag is what keeps the next tick from pushing the same colour again.
    EXPECT_FALSE(m_layer.m_colourDirty);
    Engine::Game_c::m_greyModeEnabled = grey;
    sprite->ScheduleForDeletion();
    EXPECT_TRUE(m_layer.m_sprites.empty());
}

// A colour asked for again is not converted again; the shown colour still follows every change of the
// colour and of grey mode.
TEST_F(AdvancedSpriteTest, AColourIsShownThroughGreyModeAsItAndTheModeChange)
{
    WriteWalkSheet(2);
    auto* sprite = new AdvancedSprite_c(&m_layer, "walk_00");
    bool const enabled = Engine::Game_c::m_greyModeEnabled;
    bool const on = Engine::Game_c::m_isGreyModeOn;
    Stage::Color3B const orange{250, 120, 10};
    Stage::Color3B const blue{20, 40, 200};
    auto const same = [](Stage::Color3B a, Stage::Color3B b)
    { return a.r == b.r && a.g == b.g && a.b == b.b; };
    // Orange is asked for again both with the mode unchanged and right after it changes. A sprite
    // that compared only the colour asked for would still show grey at "grey off".
    struct Step
    {
        char const* what;
        bool grey;
        Stage::Color3B asked;
    } const steps[] = {
        {"grey", true, orange},
        {"grey, asked again", true, orange},
        {"grey, another", true, blue},
        {"grey, back", true, orange},
        {"grey off", false, orange},
        {"grey off, again", false, orange},
        {"grey on again, another", true, blue},
    };
    Engine::Game_c::m_greyModeEnabled = true;
    for (Step const& step : steps)
    {
        Engine::Game_c::m_isGreyModeOn = step.grey;
        sprite->setColor(step.asked);
        // The expected grey comes from the game's own conversion, so the test checks when it is
        // applied and not its formula.
        Stage::Color3B const expected = step.grey ? Engine::Game_c::ConvertToGrey(step.asked) : step.asked;
        EXPECT_TRUE(same(sprite->GetColour(), expected)) << step.what;
    }
    // Both flags are static and shared with other tests. The loop uses only EXPECT, so a failed
    // step still gets here and restores them.
    Engine::Game_c::m_greyModeEnabled = enabled;
    Engine::Game_c::m_isGreyModeOn = on;
    sprite->ScheduleForDeletion();
}
} // namespace
