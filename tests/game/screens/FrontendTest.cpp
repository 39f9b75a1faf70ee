// The front end in the booted game on the null backend: the jump's touch (near the zeppelin only,
// claimed touches ignored, a second touch while jumping), the auto-jump, the jump's strict moments
// (explosion after 1.0 s, the hero after 1.5 s, "MainGame" at 2.5 s), the hero's fade from black
// with his canopy and scarf tints kept, the craft rushing up, no zeppelins on low memory, the exit
// leaving nothing behind, and the tips ticker across entries and languages.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/GameBase.h"
#include "engine/core/Singleton.h"
#include "engine/core/Translator.h"
#include "engine/input/Controller.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "engine/scene/sprites/CompoundSpriteLayer.h"
#include "game/core/GameAssets.h"
#include "game/entities/craft/EntitySceneryCraft.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/screens/RulesStates.h"
#include "tests/game/core/BootedGame.h"

namespace
{
using Gravlin::GravlinRulesStateFrontend_c;
using Frontend = GravlinRulesStateFrontend_c;
using Controller = Engine::Controller::Controller_c;

// Each test starts on a freshly entered front end with no touch pending and the auto-jump off.
// Touches are written straight into the controller's slot arrays, a frame of chosen length is run,
// and the state's own fields are read back through fe. The controller, the game's auto-jump flag,
// the base memory figure and the translator's language are shared by the whole process, so
// whatever a test changes there has to be put back in TearDown or it leaks into the next test.
class FrontendTest : public GameTest::BootedGame
{
protected:
    // The auto-jump flag has to be cleared before Enter, because the entry reads it to decide
    // whether the title and the arrows are made. The state pointer and the window width are taken
    // last, once the front end is up. A failed ASSERT here makes gtest skip the test body.
    void SetUp() override
    {
        BootedGame::SetUp();
        ClearTouches();
        Game()->m_autoJump = false;
        ASSERT_TRUE(BackToTheFrontEnd());
        Enter();
        fe = Frontend::m_thisPtr;
        ASSERT_NE(fe, nullptr);
        w = Stage::SceneRunner::Instance().GetWinSize().width;
    }
    // Undoes the shared settings before going back to the front end, so that the last entry
    // already sees the auto-jump off, the real memory figure and English.
    void TearDown() override
    {
        ClearTouches();
        Game()->m_autoJump = false;
        Engine::GameBase_c::m_deviceBaseMemory = m_savedMemory;
        Translate().SetLanguage("English");
        BackToTheFrontEnd();
    }
    static Engine::Localisation::Translator& Translate()
    {
        return Engine::Templates::Singleton_c<Engine::Localisation::Translator>::Instance();
    }
    // Returns at once when the front end is already the current state. Otherwise it asks for a
    // restart and runs frames until the state's name is "Frontend"; a false result means the step
    // limit ran out first. A test that ended in "MainGame" takes this longer way.
    static bool BackToTheFrontEnd()
    {
        if (RulesStateName() == "Frontend")
        {
            return true;
        }
        Gravlin::RequestRulesState("GameRestarting");
        return TestSupport::StepUntil(
            "the front end again", [] { return RulesStateName() == "Frontend"; }, [] { Frame(); }, 120);
    }
    // A fresh entry of the front end, as after a restart.
    static void Enter() { Gravlin::RequestRulesState("Frontend"); }
    // Wipes the started, ended, down, claimed and tap flags of every slot. The screen positions
    // stay, as they mean nothing to these tests without a started flag.
    static void ClearTouches()
    {
        Controller& c = Controller::Instance();
        for (int i = 0; i < Controller::kSlotCount; ++i)
        {
            c.m_touchStarted[i] = c.m_touchEnded[i] = c.m_touchDown[i] = c.m_touchClaimed[i] = false;
            c.m_singleTap[i] = false;
        }
    }
    // One frame with touch slot started at the point, claimed or not.
    void TouchAt(int slot, b2Vec2 const& at, bool claimed, float dt = kFrame)
    {
        Controller& c = Controller::Instance();
        c.m_touchStarted[slot] = true;
        c.m_touchClaimed[slot] = claimed;
        c.m_screenPosition[slot] = at;
        Frame(dt);
        ClearTouches();
    }
    // The jump started by a touch at the jump point; true when it did.
    bool Jump()
    {
        TouchAt(0, fe->GetJumpTarget(), false);
        return fe->m_isJumping;
    }

    // Runs n frames of dt seconds, so Frames(3, 0.5f) moves the jump on by 1.5 s. Keep dt at 0.5
    // or less, since the scene does not step further than that in one frame.
    static void Frames(int n, float dt)
    {
        for (int i = 0; i < n; ++i)
        {
            Frame(dt);
        }
    }

    // Stays good across new entries and after the exit: the tests call Enter or leave for a run
    // and go on reading through the same pointer.
    Frontend* fe = nullptr;
    float w = 0.0f;
    // Read when the fixture is constructed, which gtest does anew for each test, so it holds the
    // value from before the test body changes it.
    unsigned m_savedMemory = Engine::GameBase_c::m_deviceBaseMemory;
};

TEST_F(FrontendTest, OnlyATouchCloserThanAThirdOfTheWidthToTheJumpPointJumps)
{
    struct Case
    {
        char const* what;
        // Both offsets are scaled by the width, the vertical one too, so the area that takes the
        // touch is a circle whatever the shape of the window.
        float dx, dy; // in window widths from the jump point
        bool claimed;
        bool jumps;
    };
    // The limit is 0.3 of the width and is itself outside: with a width of 1000, a touch 299 away
    // jumps and one 300 away does not. The last row shows that a claimed touch fails even at
    // distance 0.
    Case const cases[] = {
        {"on the point", 0.0f, 0.0f, false, true},
        {"just inside, to the right", 0.299f, 0.0f, false, true},
        {"just inside, below", 0.0f, -0.299f, false, true},
        {"at 0.3 w", 0.3f, 0.0f, false, false},
        {"far above", 0.0f, 0.6f, false, false},
        {"on the point but claimed", 0.0f, 0.0f, true, false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new entry ends the jump that an earlier row started; without it the rows after the
        // first would find m_isJumping already true.
        Enter();
        Frame();
        ASSERT_FALSE(fe->m_isJumping);
        b2Vec2 const target = fe->GetJumpTarget();
        TouchAt(0, target + b2Vec2(c.dx * w, c.dy * w), c.claimed);
        EXPECT_EQ(fe->m_isJumping, c.jumps);
        // Even a row that jumps is still on the front end here, because the run begins only 2.5 s
        // into the jump.
        EXPECT_EQ(RulesStateName(), "Frontend");
    }
}

TEST_F(FrontendTest, TenTouchesAtOnceTakeTheFirstUnclaimedAndASecondTouchWhileJumpingDoesNothing)
{
    Frame();
    Controller& c = Controller::Instance();
    b2Vec2 const target = fe->GetJumpTarget();
    // Slots 0 to 2 are claimed and on the point, slot 3 is free but two widths away, and the slots
    // from 4 on are free and on the point. No jump may follow: the search stops at the first free
    // touch, slot 3, and does not go on to look for a nearer one.
    for (int i = 0; i < Controller::kSlotCount; ++i)
    {
        c.m_touchStarted[i] = true;
        c.m_touchClaimed[i] = i < 3; // the first three belong to someone else
        c.m_screenPosition[i] = i == 3 ? target + b2Vec2(0.0f, 2.0f * w) : target;
    }
    Frame();
    ClearTouches();
    EXPECT_FALSE(fe->m_isJumping) << "the first unclaimed touch is the far one";

    ASSERT_TRUE(Jump());
    Frame();
    // Taken after one more frame so that it is above 0. A jump started over would put the time
    // back to 0, while one that goes on adds exactly the frame that carried the second touch.
    float const before = fe->m_jumpTime;
    TouchAt(1, fe->GetJumpTarget(), false);
    EXPECT_FLOAT_EQ(fe->m_jumpTime, before + kFrame) << "the jump goes on, not started again";
    EXPECT_TRUE(fe->m_isJumping);
}

TEST_F(FrontendTest, TheAutoJumpStartsExactlyATenthOfASecondAfterTheEntryWithoutTitleOrArrows)
{
    // Set before the entry, as the title and arrows are left out at that moment and not when the
    // jump begins.
    Game()->m_autoJump = true;
    Enter();
    EXPECT_EQ(fe->m_titleSprite, nullptr);
    for (auto* arrow : fe->m_arrowSprites)
    {
        EXPECT_EQ(arrow, nullptr);
    }
    // Half of the 0.1 s delay. The touch frame that follows uses up the other half but does not
    // start the jump, so the flag is still set after it; the frame of 0 s then finds the delay run
    // out and jumps.
    Frame(0.05f);
    EXPECT_FALSE(fe->m_isJumping);
    // A far touch is not the jump's, and the frame it comes in the auto-jump waits.
    TouchAt(0, fe->GetJumpTarget() + b2Vec2(0.0f, w), false, 0.05f);
    EXPECT_FALSE(fe->m_isJumping);
    EXPECT_TRUE(Game()->m_autoJump);
    Frame(0.0f);
    EXPECT_TRUE(fe->m_isJumping) << "the delay reached 0 after 0.1 s";
    EXPECT_FALSE(Game()->m_autoJump) << "the flag is spent";
}

TEST_F(FrontendTest, TheExplosionTheHeroAndTheRunComeStrictlyAfterTheirMoments)
{
    // The steps of 0.5 and 0.25 s are exact in binary, so the sums 1.0 and 1.5 are exact too and
    // can be compared with EXPECT_EQ. A step such as 0.1 would blur which side of the moment a
    // frame lands on.
    ASSERT_TRUE(Jump());
    ASSERT_EQ(fe->m_jumpTime, 0.0f);
    Frame(0.0f);
    EXPECT_EQ(fe->m_jumpTime, 0.0f) << "a frame of 0 s changes nothing";
    Frame(0.5f);
    Frame(0.5f);
    EXPECT_EQ(fe->m_jumpTime, 1.0f);
    EXPECT_FALSE(fe->m_exploded) << "exactly 1.0 s does not count yet";
    // The time goes from 1.0 to 1.25, past the explosion but short of the hero, so the two events
    // are seen apart.
    Frame(0.25f);
    EXPECT_TRUE(fe->m_exploded);
    EXPECT_FALSE(Game()->m_stopped) << "the run's clock started";
    EXPECT_FALSE(fe->m_heroCreated);
    for (auto const& spark : fe->m_sparks)
    {
        EXPECT_FALSE(spark.IsNull());
    }
    Frame(0.25f);
    EXPECT_EQ(fe->m_jumpTime, 1.5f);
    EXPECT_FALSE(fe->m_heroCreated) << "exactly 1.5 s does not count yet";
    // The smallest usual step past 1.5 s is enough to make the hero, at about 1.517 s.
    Frame(1.0f / 60.0f);
    ASSERT_TRUE(fe->m_heroCreated);
    ASSERT_NE(Game()->GetGravlin(), nullptr);
    Frame(0.5f);
    // About 1.517 + 0.5 + 0.4 = 2.417 s, still short of 2.5. The next half second passes the limit
    // and the state changes within that frame.
    Frame(0.4f);
    EXPECT_EQ(RulesStateName(), "Frontend") << "not before 2.5 s";
    Frame(0.5f);
    EXPECT_EQ(RulesStateName(), "MainGame") << "at 2.5 s, the title faded out";
}

TEST_F(FrontendTest, OneLongFrameAcrossBothMomentsExplodesAndMakesTheHero)
{
    ASSERT_TRUE(Jump());
    // Two frames of 0.45 s bring the jump to 0.9 s, before both moments. The step of 0.7 s then
    // ends at 1.6 s, past 1.0 and 1.5 together, so neither event may depend on a frame ending
    // between them.
    Frame(0.45f);
    Frame(0.45f);
    EXPECT_FALSE(fe->m_exploded);
    // The scene's frames are at most 0.5 s: the state itself takes the longer step.
    fe->Tick(*Game(), 0.7f);
    EXPECT_TRUE(fe->m_exploded);
    EXPECT_TRUE(fe->m_heroCreated);
}

TEST_F(FrontendTest, TheHeroFadesInFromBlackOverHalfASecondKeepingHisCanopyAndScarfTints)
{
    ASSERT_TRUE(Jump());
    // Three half seconds end on exactly 1.5 s, which makes no hero yet; the further 0.1 s does.
    Frames(3, 0.5f);
    Frame(0.1f);
    ASSERT_TRUE(fe->m_heroCreated);
    Gravlin::Entity::EntityGravlin_c* hero = Game()->GetGravlin();
    ASSERT_NE(hero, nullptr);
    Engine::AdvancedSprite::CompoundSprite* sprite = hero->GetCompoundSprite();
    ASSERT_NE(sprite, nullptr);
    // A short step keeps the fade part way, which the ASSERT_LT below requires. With the alpha
    // already at 1 the darkening could not be seen.
    Frame(0.05f);
    float const alpha = fe->m_heroAlpha;
    ASSERT_LT(alpha, 1.0f);
    // The cast cuts off the fraction, so an alpha of 0.5 gives 127 and not 128. The opacity is
    // compared exactly, so both sides have to round the same way.
    auto const a = static_cast<std::uint8_t>(alpha * 255.0f);
    EXPECT_EQ(hero->m_bodyLayer->GetSprite()->GetOpacity(), a) << "faded with the alpha";
    Stage::Color3B const body = hero->m_bodyLayer->GetSprite()->GetColour();
    EXPECT_LT(body.r, 255) << "darkened";
    // The canopy and scarf colours are taken in mid-fade and compared with the ones at full alpha.
    // Had they been darkened like the body, the two readings would differ.
    Stage::Color3B const canopyMid = hero->m_parachuteLayer->GetSprite()->GetColour();
    Stage::Color3B const scarfMid = hero->m_scarfLayer->GetSprite()->GetColour();
    // Ends at about 2.15 s of the jump, long enough to fill the fade but before 2.5 s, so the
    // front end is still the one ticking the hero.
    Frame(0.5f);
    EXPECT_EQ(fe->m_heroAlpha, 1.0f) << "full after half a second";
    Stage::Color3B const canopy = hero->m_parachuteLayer->GetSprite()->GetColour();
    Stage::Color3B const scarf = hero->m_scarfLayer->GetSprite()->GetColour();
    EXPECT_TRUE(canopyMid.r == canopy.r && canopyMid.g == canopy.g && canopyMid.b == canopy.b)
        << "the canopy keeps its own tint through the fade";
    EXPECT_TRUE(scarfMid.r == scarf.r && scarfMid.g == scarf.g && scarfMid.b == scarf.b);
}

TEST_F(FrontendTest, TheCraftFollowTheFallByOnePlusTwiceTheJumpsProgress)
{
    ASSERT_TRUE(Jump());
    Frames(2, 0.5f);
    Frame(0.3f);
    ASSERT_TRUE(fe->m_exploded);
    // The progress runs from 0 at the explosion, 1.0 s, to 1 at the start of the run, 2.5 s. Here
    // the time is 1.3 s, so f is 0.3 / 1.5 = 0.2 and the expected factor is 1 + 2 * 0.2 = 1.4.
    float const f = (fe->m_jumpTime - 1.0f) / 1.5f;
    int planes = 0;
    Gravlin::Entity::EntityFrontendFokker_c::Registry::ForEach(
        [&](Gravlin::Entity::EntityFrontendFokker_c& plane)
        {
            // The registry can hold planes in other life states too; the factor is asked only of
            // the living ones.
            if (plane.GetLifeState() == Engine::Entity::LifeState::Alive)
            {
                ++planes;
                EXPECT_FLOAT_EQ(plane.m_fallSpeedMultiplier, 1.0f + 2.0f * f);
            }
        });
    // Without a living plane the checks in the loop would not run at all and the test would pass
    // for nothing.
    EXPECT_GT(planes, 0);
    Gravlin::Entity::EntityZeppelin_c::Registry::ForEach(
        [&](Gravlin::Entity::EntityZeppelin_c& zeppelin)
        {
            if (zeppelin.GetLifeState() == Engine::Entity::LifeState::Alive)
            {
                EXPECT_FLOAT_EQ(zeppelin.m_fallFactor, 1.0f + 2.0f * f);
            }
        });
}

TEST_F(FrontendTest, BelowFiveHundredAndTwelveOfMemoryOnlyBiplanesFly)
{
    // Counts what is registered, whatever its life state. The results are compared with the count
    // at the start, so zeppelins from the entry in SetUp do not disturb them, and no frame runs in
    // between that could change the number.
    auto zeppelins = []
    {
        int n = 0;
        Gravlin::Entity::EntityZeppelin_c::Registry::ForEach([&n](Gravlin::Entity::EntityZeppelin_c&)
                                                             { ++n; });
        return n;
    };
    int const before = zeppelins();
    Engine::GameBase_c::m_deviceBaseMemory = 511;
    Enter();
    EXPECT_EQ(zeppelins(), before);
    // The limit itself counts as enough memory: 511 adds none and 512 adds five.
    Engine::GameBase_c::m_deviceBaseMemory = 512;
    Enter();
    EXPECT_EQ(zeppelins(), before + 5);
}

TEST_F(FrontendTest, TheExitLeavesNoSpriteLoopOrEmittingExhaust)
{
    // Shows that the sprites were there to begin with, so that the null checks after the exit
    // prove a removal.
    ASSERT_NE(fe->m_bodySprite, nullptr);
    ASSERT_NE(fe->m_titleSprite, nullptr);
    ASSERT_TRUE(JumpIntoARun());
    EXPECT_EQ(fe->m_titleSprite, nullptr);
    EXPECT_EQ(fe->m_bodySprite, nullptr);
    EXPECT_EQ(fe->m_hatchSprite, nullptr);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(fe->m_engineSprites[i], nullptr);
        EXPECT_EQ(fe->m_propSprites[i], nullptr);
    }
    for (auto* arrow : fe->m_arrowSprites)
    {
        EXPECT_EQ(arrow, nullptr);
    }
    EXPECT_EQ(fe->m_droneSound, nullptr);
    EXPECT_EQ(fe->m_propsSound, nullptr);
    EXPECT_EQ(fe->m_flipSound, nullptr);
    for (auto const& exhaust : fe->m_exhausts)
    {
        // An exhaust may outlive the exit so long as it no longer emits. The null test has to come
        // first, as Get() is used only on a live handle.
        EXPECT_TRUE(exhaust.IsNull() || !exhaust.Get()->isActive());
    }
}

// Every line of the instruction cards and the prompt fits across the screen at its place and size,
// in each language.
TEST_F(FrontendTest, TheCardsAndThePromptFitTheScreenInEveryLanguage)
{
    struct Line
    {
        char const* key;
        float x; // in window widths
        float size;
    };
    // The place is the middle of the line of text. A line at 0.5 may be as wide as the screen,
    // while the one at 0.6 has only 0.4 of the width to its right and so may be at most 0.8 wide.
    Line const lines[] = {
        {"Frontend.UI.HoldAtComfortable", 0.5f, 75.0f},
        {"Frontend.UI.Angle", 0.6f, 75.0f},
        {"Frontend.UI.Then", 0.5f, 75.0f},
        {"Frontend.UI.HeadphonesHint1", 0.5f, 75.0f},
        {"Frontend.UI.HeadphonesHint2", 0.5f, 75.0f},
        {"Frontend.UI.HeadphonesHint3", 0.5f, 75.0f},
        {"Frontend.UI.Jump", 0.5f, 75.0f * 1.03f}, // the prompt at the top of its pulse
    };
    for (char const* language : {"English", "French", "German"})
    {
        Translate().SetLanguage(language);
        for (Line const& line : lines)
        {
            SCOPED_TRACE(std::string(language) + " " + line.key);
            Engine::Debug::DebugDraw_c::TextStyle style;
            style.m_font = Gravlin::GameFonts::Courier;
            style.m_size = line.size;
            style.m_alignment = 4;
            style.m_layer = Engine::LayerManager::Instance().GetLayer("UI");
            style.m_scrollOffset = 3.4028235e38f; // keeps half the width as the last clipping offset
            std::string const text = Translate().LookUp(line.key);
            // A look-up that gives back its own key is taken as a missing text, whose width would
            // say nothing about the real line.
            ASSERT_NE(text, line.key);
            // The text goes in as an argument of "%s", so a percent sign in a translation is not
            // read as a format.
            Engine::Debug::DebugDraw_c::DrawText(b2Vec2(line.x * w, 0.5f * w), style, "%s", text.c_str());
            // The offset comes back negative, so its sign is turned to get half the width. It
            // belongs to the last text drawn and must be read before the next DrawText.
            float const half = -Engine::Debug::DebugDraw_c::GetLastTextClippingOffset();
            ASSERT_GT(half, 0.0f);
            EXPECT_GE(line.x * w - half, 0.0f) << text;
            EXPECT_LE(line.x * w + half, w) << text;
        }
    }
    Frame();
}

TEST_F(FrontendTest, TheTipsTickerKeepsItsTextAcrossEntriesAndReshufflesOnlyInANewLanguage)
{
    std::string const first = Frontend::GetTipTickerTapeText();
    ASSERT_FALSE(first.empty());
    // Two entries in a row, so that a shuffle on entry would have two chances to show.
    Enter();
    Enter();
    EXPECT_EQ(Frontend::GetTipTickerTapeText(), first);
    Translate().SetLanguage("French");
    // No new entry is needed: asking for the text after the language change is enough to have it
    // rebuilt.
    std::string const french = Frontend::GetTipTickerTapeText();
    EXPECT_NE(french, first);
    EXPECT_NE(french.find(Translate().LookUp("Tips.Tip1")), std::string::npos);
    Enter();
    EXPECT_EQ(Frontend::GetTipTickerTapeText(), french);
    // Every tip once, each followed by 15 blanks.
    for (int i = 1; i <= 10; ++i)
    {
        // The blanks are part of what is searched for, so a tip counts only with its gap behind
        // it. The index starts at 1, giving "Tips.Tip1" to "Tips.Tip10".
        std::string const tip = Translate().LookUp("Tips.Tip" + std::to_string(i)) + std::string(15, ' ');
        EXPECT_NE(french.find(tip), std::string::npos) << i;
    }
}
} // namespace
