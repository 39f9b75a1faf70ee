// Pals following the hero and leaving him: the "Doggy" spacing and its grace steps against an open
// canopy, the parachuting canopy's curves, the leash's geometry and its snap-back from either end,
// the hero removed while pals follow, frames of no time, the same script giving the same frames, and
// the lost-pal hint.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/core/Maths.h"
#include "engine/core/Singleton.h"
#include "engine/core/Translator.h"
#include "engine/scene/sprites/CompoundSpriteLayer.h"
#include "game/entities/pals/DoggyCage.h"
#include "game/entities/pals/EntityPirateDoggy.h"
#include "game/entities/pals/EntityStateDoggy.h"
#include "game/entities/player/EntityStateGravlinPhysicsBased.h"
#include "game/screens/HintText.h"
#include "platform/stage/SceneRunner.h"
#include "tests/game/entities/pals/PalFixture.h"

namespace
{
using namespace PalTest;
using Gravlin::Entity::EntityStateDoggyParachuting_c;

// Builds a small scene of hero, pals and leashes, advances it with Step and reads states,
// positions and fields between steps. Tests provoke a change by writing a field, such as the
// canopy state, m_leaveOwner or the hero's life state, and the entities react when next stepped. A
// pal that leaves turns to "Parachuting" and its leash lets go, and both later remove themselves.
// Pointers to them can therefore go stale during a test, so loops ask the registry or LeashOf
// before reading through one.
class DoggyFollowTest : public PalFixture
{
protected:
    // Writes the state number directly, with no opening sequence: the tests use 1 for an open
    // canopy and 0 for none.
    void OpenCanopy(int state) { m_hero->GetPhysicsBasedState()->m_parachuteState = state; }
    // At the default kFrame, sixty steps make a second, so Steps(120) is two seconds.
    static void Steps(int n, float dt = kFrame)
    {
        for (int i = 0; i < n; ++i)
        {
            Step(dt);
        }
    }
};
} // namespace

TEST_F(DoggyFollowTest, AnOpenCanopySendsPalsAwayOnlyAfterTheThreeGraceSteps)
{
    TapPal* pal = AddPal(Type::DoggyPilot, b2Vec2(300.0f, 0.0f));
    OpenCanopy(1);
    Step();
    EXPECT_EQ(StateOf(*pal), "Doggy");
    Step();
    EXPECT_EQ(StateOf(*pal), "Doggy");
    Step();
    EXPECT_EQ(StateOf(*pal), "Parachuting") << "the third step makes the canopy test";
    EXPECT_TRUE(pal->m_isParachuting);
    // A parachuting pal is no longer attached but still fills its slot, so the two counts differ
    // until it is gone.
    EXPECT_EQ(m_hero->GetAttachedPets().size(), 0);
    EXPECT_EQ(m_hero->GetPets().size(), 1);

    // A cage opening asks the hero to drop his canopy: the pal freed under it stays.
    TapPal* freed = AddPal(Type::DoggyGirl, b2Vec2(-300.0f, 0.0f));
    m_hero->m_dropCanopyRequest = true;
    // Five steps outlast the three grace steps, so it is the request and not the grace that keeps
    // this pal.
    Steps(5);
    EXPECT_EQ(StateOf(*freed), "Doggy");
    // The request is withdrawn and the canopy closed with no step between, so the pal is never
    // stepped with an open canopy and no request.
    m_hero->m_dropCanopyRequest = false;
    OpenCanopy(0);
    Steps(5);
    EXPECT_EQ(StateOf(*freed), "Doggy");
    EXPECT_EQ(StateOf(*pal), "Parachuting") << "a pal that leaves is lost for the run";
}

TEST_F(DoggyFollowTest, PalsFollow800OutAndPushEachOtherApart)
{
    b2Vec2 const h = m_hero->GetPosition();
    b2Vec2 half;
    ASSERT_TRUE(EntityDoggy_c::PlayBoxHalfExtents(half));
    // The play box could otherwise hold the pals nearer than the ring, and the distances below
    // would say nothing about the spacing.
    ASSERT_GT(half.x, 800.0f) << "the box leaves room for the 800-pixel ring";
    // Two pals freed on the same side, nearly together.
    TapPal* a = AddPal(Type::DoggyPilot, h + b2Vec2(10.0f, 100.0f));
    TapPal* b = AddPal(Type::DoggyGirl, h + b2Vec2(10.0f, 120.0f));
    // Ten seconds, for two pals that start 20 apart and well inside the ring to move out and
    // settle.
    Steps(600);
    EXPECT_NEAR((a->GetPosition() - h).Length(), 800.0f, 1.0f);
    EXPECT_NEAR((b->GetPosition() - h).Length(), 800.0f, 1.0f);
    // On a ring of radius 800 a gap of 800 means the two stand at least 60 degrees apart as seen
    // from the hero.
    EXPECT_GE((a->GetPosition() - b->GetPosition()).Length(), 800.0f) << "pushed apart";
    EXPECT_GT(a->GetPosition().y, h.y);
    EXPECT_GT(b->GetPosition().y, h.y) << "both stay on the side they were freed on";
}

TEST_F(DoggyFollowTest, TheParachutingCanopyOpensByItsCurvesAndThePalDriftsOffTheTop)
{
    struct Point
    {
        float t, x, y, drop;
    };
    // Each row is a time with the expected width, height and drop. At 0.1 the canopy is still a
    // tenth wide but half its height; at 0.4 it overshoots to 1.5 wide. The row at 9.0 checks that
    // the curves hold their end values after 2.4.
    Point const points[] = {{0.0f, 0.1f, 0.0f, 0.5f},   {0.1f, 0.1f, 0.5f, 0.75f}, {0.4f, 1.5f, 1.0f, 1.0f},
                            {1.0f, 1.075f, 1.1f, 1.0f}, {2.4f, 1.0f, 1.0f, 1.0f},  {9.0f, 1.0f, 1.0f, 1.0f}};
    for (Point const& p : points)
    {
        EXPECT_NEAR(EntityStateDoggyParachuting_c::OpeningXScale(p.t), p.x, 1e-5f) << p.t;
        EXPECT_NEAR(EntityStateDoggyParachuting_c::OpeningYScale(p.t), p.y, 1e-5f) << p.t;
        EXPECT_NEAR(EntityStateDoggyParachuting_c::OpeningDrop(p.t), p.drop, 1e-5f) << p.t;
    }

    TapPal* pal = AddPal(Type::DoggyPilot, b2Vec2(300.0f, 0.0f));
    pal->m_leaveOwner = true;
    Step();
    ASSERT_EQ(StateOf(*pal), "Parachuting");
    // The cast relies on the state name asserted just above.
    auto const* state =
        static_cast<EntityStateDoggyParachuting_c const*>(pal->GetStateManager().GetCurrentState());
    ASSERT_NE(pal->m_parachuteLayer, nullptr);
    EXPECT_TRUE(pal->m_parachuteLayer->IsVisible());
    // The opening clock reads 0.4 right after the state is entered, so 120 steps of 1/60 s bring
    // it to 2.4, where the curves reach their end values.
    EXPECT_FLOAT_EQ(state->m_openTime, 0.4f);
    float const y0 = pal->GetPosition().y;
    // Two seconds open the canopy fully; the springs bring it to full size hanging 140 below.
    Steps(120);
    EXPECT_NEAR(state->m_openTime, 2.4f, 1e-4f);
    // The curves give targets that the layer follows by springs, so two more seconds pass before
    // the scale and offset are compared.
    Steps(120);
    EXPECT_NEAR(pal->m_parachuteLayer->GetScaleX(), 1.0f, 0.02f);
    EXPECT_NEAR(pal->m_parachuteLayer->GetScaleY(), 1.0f, 0.02f);
    EXPECT_NEAR(pal->m_parachuteLayer->GetOffset().y, 140.0f, 3.0f);
    // About four seconds at 700 would be some 2800, so 1000 is a loose lower bound.
    EXPECT_GT(pal->GetPosition().y, y0 + 1000.0f) << "it rises up the screen at 700 a second";
    EXPECT_NE(pal->m_sound, nullptr) << "it howls as it goes";

    bool removed = false;
    // The pal deletes itself somewhere in this loop, so the registry is asked and neither pal nor
    // state is read again. The limit of 600 steps keeps a pal that never leaves from hanging the
    // test.
    for (int i = 0; i < 600 && !removed; ++i)
    {
        removed = EntityDoggy_c::Registry::Size() == 0;
        Step();
    }
    EXPECT_EQ(EntityDoggy_c::Registry::Size(), 0u) << "off the top of the screen it removes itself";
    EXPECT_EQ(m_hero->GetPets().size(), 0) << "its slot is empty";
}

TEST_F(DoggyFollowTest, TheLeashSpansItsEndsAndSnapsBackFromEitherEnd)
{
    TapPal* pal = AddPal(Type::DoggyPilot, m_hero->GetPosition());
    EntityLeash_c* leash = LeashOf(pal);
    ASSERT_NE(leash, nullptr);
    EXPECT_EQ(StateOf(*leash), "Leash");
    // Ends that coincide: rotation 90 and the least length 1.
    leash->CalculatePosition();
    EXPECT_FLOAT_EQ(leash->GetRotation(), 90.0f);
    // The scale is 0.004 for each unit of length, so the least length of 1 gives 0.004 and a
    // length of 500 gives 2.
    EXPECT_FLOAT_EQ(leash->GetBaseScaleY(), 0.004f);
    EXPECT_FLOAT_EQ(leash->GetBaseScaleX(), 3.0f);

    struct Case
    {
        b2Vec2 d;
        float angle;
    };
    // The angle is 0 along +y and grows towards +x. The zero vector has no direction and gives 90,
    // and straight down gives -180, not 180.
    Case const cases[] = {{{0.0f, 0.0f}, 90.0f},   {{1.0f, 0.0f}, 90.0f},    {{0.0f, 1.0f}, 0.0f},
                          {{-1.0f, 0.0f}, -90.0f}, {{0.0f, -1.0f}, -180.0f}, {{1.0f, 1.0f}, 45.0f}};
    for (Case const& c : cases)
    {
        EXPECT_NEAR(EntityLeash_c::AngleOf(c.d), c.angle, 1e-4f) << c.d.x << "," << c.d.y;
    }

    b2Vec2 const h = m_hero->GetPosition();
    // An offset of (300, 400) is 500 long, so the leash must lie at the midpoint, (150, 200) from
    // the hero, with a scale of 2.
    pal->SetPosition(h + b2Vec2(300.0f, 400.0f));
    leash->CalculatePosition();
    EXPECT_NEAR(leash->GetPosition().x, h.x + 150.0f, 1e-3f);
    EXPECT_NEAR(leash->GetPosition().y, h.y + 200.0f, 1e-3f);
    EXPECT_NEAR(leash->GetBaseScaleY(), 500.0f * 0.004f, 1e-5f);

    // The pal goes: the leash snaps back to the hero, shrinking to nothing, and removes itself.
    pal->m_leaveOwner = true;
    // The first step sends the pal off; by the second the leash has seen that its owner end is
    // lost.
    Step();
    ASSERT_EQ(StateOf(*pal), "Parachuting");
    Step();
    ASSERT_EQ(StateOf(*leash), "SnapBack");
    float last = (leash->GetPosition() - h).Length();
    int frames = 0;
    while (LeashOf(pal) != nullptr && frames < 600)
    {
        Step();
        ++frames;
        // The step may have deleted the leash, so it is looked up again before its position is
        // read.
        if (LeashOf(pal) != nullptr)
        {
            float const now = (leash->GetPosition() - m_hero->GetPosition()).Length();
            EXPECT_LE(now, last + 1e-3f);
            last = now;
        }
    }
    EXPECT_EQ(LeashOf(pal), nullptr);
    EXPECT_LT(frames, 600);
}

TEST_F(DoggyFollowTest, TheHerosDeathSnapsTheLeashBackToThePalAndItsEndFreesTheSlot)
{
    TapPal* pal = AddPal(Type::DoggyPilot, b2Vec2(300.0f, 0.0f));
    // Read after the pal has taken its slot, so the single advance checked below belongs to the
    // slot being emptied. The slot keeps this number as its stamp and the counter moves on by one.
    unsigned const stamp = m_hero->m_nextPetStamp;
    // The hero object stays in place and only its life state changes, so the pal has to judge its
    // owner by that state and not by a missing pointer.
    m_hero->SetLifeState(Engine::Entity::LifeState::Died);
    EntityLeash_c* leash = LeashOf(pal);
    ASSERT_NE(leash, nullptr);
    Step();
    EXPECT_EQ(StateOf(*pal), "Parachuting") << "a dead hero is no owner";
    // The pal parachutes, so neither end is valid any more: the leash goes at once.
    Steps(2);
    EXPECT_EQ(LeashOf(pal), nullptr);
    EXPECT_EQ(m_hero->m_petSlots[Type::DoggyPilot].Get(), nullptr) << "the leash's end emptied the slot";
    EXPECT_EQ(m_hero->m_petStamps[Type::DoggyPilot], stamp);
    EXPECT_EQ(m_hero->m_nextPetStamp, stamp + 1);
    // The test never sets this flag here; the hero's death led to it.
    EXPECT_TRUE(pal->m_leaveOwner);
}

TEST_F(DoggyFollowTest, AHeroRemovedWhilePalsFollowLeavesThemToParachuteAway)
{
    TapPal* a = AddPal(Type::DoggyPilot, b2Vec2(300.0f, 0.0f));
    TapPal* b = AddPal(Type::DoggyGirl, b2Vec2(-300.0f, 0.0f));
    Steps(10);
    // Here the hero goes altogether, unlike the test above where he is dead but present, so the
    // pals must cope with an owner that no longer exists.
    RemoveHero();
    Step();
    EXPECT_EQ(StateOf(*a), "Parachuting");
    EXPECT_EQ(StateOf(*b), "Parachuting");
    // Ten seconds, time enough for both pals to clear the top of the screen and delete themselves.
    Steps(600);
    EXPECT_EQ(EntityDoggy_c::Registry::Size(), 0u);
    EXPECT_EQ(LeashOf(a), nullptr);
}

TEST_F(DoggyFollowTest, FramesOfNoTimeAndOfHalfASecondKeepEveryValueFinite)
{
    TapPal* pal = AddPal(Type::DoggyPilot, b2Vec2(300.0f, 0.0f));
    // A step of no time is where a rate found by dividing by dt turns infinite or NaN, and half a
    // second is thirty normal frames at once. Zeros come first, last and between the long steps,
    // so each kind of step also follows the other.
    for (float dt : {0.0f, 0.5f, 0.0f, kFrame, 0.5f, 0.0f})
    {
        Step(dt);
        EXPECT_TRUE(std::isfinite(pal->GetRotation())) << dt;
        EXPECT_TRUE(std::isfinite(pal->GetPosition().x)) << dt;
        EXPECT_TRUE(std::isfinite(pal->m_angleSpring.GetTarget())) << dt;
    }
    EXPECT_EQ(StateOf(*pal), "Doggy");
}

TEST_F(DoggyFollowTest, TheSameScriptGivesTheSamePalPositionsFrameByFrame)
{
    auto run = [this]()
    {
        // Reseeding at the start of each run gives both the same sequence of random draws; without
        // it the second run would carry on where the first stopped.
        srand48(11);
        std::vector<b2Vec2> trace;
        TapPal* a = AddPal(Type::DoggyPilot, b2Vec2(300.0f, 50.0f));
        TapPal* b = AddPal(Type::DoggyGirl, b2Vec2(250.0f, -80.0f));
        for (int frame = 0; frame < 240; ++frame)
        {
            if (frame == 30)
            {
                // A tap three frames long, from frame 30 to 33, so that input is part of the
                // repeated script.
                Press(0, a->GetPosition());
            }
            if (frame == 33)
            {
                Release(0);
            }
            if (frame == 200)
            {
                b->m_leaveOwner = true;
            }
            Step();
            trace.push_back(a->GetPosition());
            // The pal b may have removed itself after leaving, so it is read only while two pals
            // exist. If it went at different frames in the two runs, the traces would differ in
            // length and the size check would show it.
            if (EntityDoggy_c::Registry::Size() == 2)
            {
                trace.push_back(b->GetPosition());
            }
        }
        // Clears the pals and leashes so that the second run starts with none from the first.
        DeleteAll([](Engine::Entity::Entity_c& e)
                  { return e.GetName().GetName() == "Doggy" || e.GetName().GetName() == "Leash"; });
        return trace;
    };
    std::vector<b2Vec2> const first = run();
    std::vector<b2Vec2> const second = run();
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i)
    {
        // Exact equality is meant: the same steps from the same seed must give the same floats, so
        // no tolerance is allowed.
        ASSERT_EQ(first[i].x, second[i].x) << i;
        ASSERT_EQ(first[i].y, second[i].y) << i;
    }
}

TEST_F(DoggyFollowTest, TheHeroNeverCollidesWithASpinningPiratePal)
{
    auto* pirate = new Gravlin::Entity::EntityPirateDoggy_c(b2Vec2(300.0f, 0.0f), 1.0f);
    EXPECT_EQ(m_hero->ShouldCollide(*pirate), 0) << "not spinning: no opinion";
    pirate->m_isSpinning = true;
    EXPECT_EQ(m_hero->ShouldCollide(*pirate), 2);
    // A pal of another type still gets 0, so the refusal comes from the spin and not from being a
    // pal.
    auto* other = new TapPal(Type::DoggyGirl, b2Vec2(0.0f, 0.0f));
    EXPECT_EQ(m_hero->ShouldCollide(*other), 0);
}

// The lost-pal hint: once per game, only with training, however many pals leave at once; the live
// main game gets one hint of the two lost-pal lines and two arrows, 0.3 widths above the first pal
// that left, following it on the screen, and ending when that pal is gone.
TEST_F(DoggyFollowTest, TheLostPalHintIsShownOncePerGameAndOnlyWithTraining)
{
    using Gravlin::GravlinRulesStateMainGame_c;
    // A reference to the static flag, so that setting it here changes what the game code sees. The
    // option and the live main game are saved next, since the loop overwrites both.
    bool& shown = GravlinRulesStateMainGame_c::m_lostDogHintDisplayedThisGame;
    bool const training = s_game->m_options.m_data.TrainingEnabled;
    GravlinRulesStateMainGame_c* const live = GravlinRulesStateMainGame_c::m_thisPtr;
    auto& translator = Engine::Templates::Singleton_c<Engine::Localisation::Translator>::Instance();
    float const w = Stage::SceneRunner::Instance().GetWinSize().width;
    for (bool on : {false, true})
    {
        SCOPED_TRACE(on ? "training" : "no training");
        GravlinRulesStateMainGame_c state;
        // The run's own training hints count as shown: only the lost pal's hint is looked at here.
        state.m_tiltHintShown = true;
        state.m_unpauseHintShown = true;
        for (bool& own : state.m_hintShown)
        {
            own = true;
        }
        // The pals' code finds the running main game through this static pointer, so the hint
        // lands in the local state. That state dies at the end of each round, so the pointer is
        // set anew each time and put back after the loop.
        GravlinRulesStateMainGame_c::m_thisPtr = &state;
        s_game->m_options.m_data.TrainingEnabled = on;
        // The flag lasts beyond one state object, so it is cleared before each round to let the
        // hint appear again.
        shown = false;
        TapPal* a = AddPal(Type::DoggyPilot, b2Vec2(300.0f, 0.0f));
        TapPal* b = AddPal(Type::DoggyGirl, b2Vec2(-300.0f, 0.0f));
        // Both pals are told to leave before the same step, which is what tests that two
        // departures make one hint.
        a->m_leaveOwner = true;
        b->m_leaveOwner = true;
        Step();
        EXPECT_EQ(StateOf(*a), "Parachuting");
        // The option alone is not enough: the game's own answer is asked too, and without it no
        // hint is expected even in the second round.
        bool const expected = on && s_game->IsTrainingEnabled();
        EXPECT_EQ(shown, expected);
        ASSERT_EQ(state.m_hintTexts.size(), expected ? 1u : 0u);
        if (expected)
        {
            GravlinRulesStateMainGame_c::HintText const& hint = *state.m_hintTexts[0];
            EXPECT_TRUE(hint.m_tracking);
            EXPECT_EQ(hint.m_trackedEntity.Get(), a) << "the first pal to leave";
            ASSERT_EQ(hint.m_lines.size(), 2u);
            EXPECT_EQ(hint.m_lines[0].m_text, translator.LookUp("MainGame.Hint.LostDog1"));
            EXPECT_EQ(hint.m_lines[1].m_text, translator.LookUp("MainGame.Hint.LostDog2"));
            EXPECT_FLOAT_EQ(hint.m_lines[1].m_offset.y, -0.05f * w);
            ASSERT_EQ(hint.m_arrows.size(), 2u);
            EXPECT_FLOAT_EQ(hint.m_arrows[0]->m_offset.x, 0.25f * w);
            EXPECT_FLOAT_EQ(hint.m_arrows[1]->m_offset.x, -0.25f * w);
            EXPECT_TRUE(hint.m_arrows[1]->m_sprite->IsMirrorX() && hint.m_arrows[1]->m_swayReversed);
            EXPECT_FLOAT_EQ(hint.m_scale, 0.8f);
            EXPECT_FLOAT_EQ(hint.m_marginX, 0.2f);
            // The x is held 0.2 widths inside each side: on a screen 1000 wide it stays between
            // 200 and 800. The y is expected unclamped.
            b2Vec2 const expectedAt = ToScreen(a->GetPosition()) + b2Vec2(0.0f, 0.3f * w);
            EXPECT_NEAR(hint.GetDrawPoint().x, std::min(std::max(expectedAt.x, 0.2f * w), 0.8f * w), 0.01f);
            EXPECT_NEAR(hint.GetDrawPoint().y, expectedAt.y, 0.01f);
            // With the pal still alive the hint must survive a frame; the same call after the pals
            // are deleted must end it.
            state.ProcessHintText(kFrame);
            EXPECT_EQ(state.m_hintTexts.size(), 1u);
        }
        DeleteAll([](Engine::Entity::Entity_c& e)
                  { return e.GetName().GetName() == "Doggy" || e.GetName().GetName() == "Leash"; });
        state.ProcessHintText(kFrame);
        EXPECT_TRUE(state.m_hintTexts.empty()) << "the hint ends with its pal";
    }
    GravlinRulesStateMainGame_c::m_thisPtr = live;
    s_game->m_options.m_data.TrainingEnabled = training;
    shown = false;
}

TEST_F(DoggyFollowTest, ANewPalBarksInItsFirstStepThenEveryFourToEightSeconds)
{
    TapPal* pal = AddPal(Type::DoggyPilot, b2Vec2(300.0f, 0.0f));
    // The timer starts at exactly 0, so the first step already finds it run out and draws a new
    // wait of at least 4 and less than 8 seconds. The test reads the timer and not the sound.
    EXPECT_EQ(pal->m_incidentalSoundTime, 0.0f);
    Step();
    EXPECT_GE(pal->m_incidentalSoundTime, 4.0f);
    EXPECT_LT(pal->m_incidentalSoundTime, 8.0f);
}

TEST_F(DoggyFollowTest, ASpinThatHitsAtAThirdJumpsToThreeQuartersAndEndsAboutHalfASecondIn)
{
    auto* pirate = new Gravlin::Entity::EntityPirateDoggy_c(b2Vec2(300.0f, 0.0f), 1.0f);
    // Put into the slot by hand because the test needs a real pirate pal, with its spin state and
    // cool-down.
    m_hero->m_petSlots[Type::Pirate] = pirate;
    Step();
    pirate->ChangeState("SpinAttack");
    EXPECT_TRUE(pirate->m_isSpinning);
    EXPECT_EQ(m_hero->ShouldCollide(*pirate), 2);
    // The manager hands out a const state, and the cast lets the test report a hit without staging
    // a real contact.
    auto* spin = static_cast<Gravlin::Entity::EntityStateDoggySpinAttack_c*>(
        const_cast<Engine::FSMState_i<Engine::Entity::Entity_c>*>(
            pirate->GetStateManager().GetCurrentState()));
    float elapsed = 0.0f;
    int frames = 0;
    while (StateOf(*pirate) == "SpinAttack" && frames < 120)
    {
        // Eighteen frames of 1/60 s are 0.3 of the one-second spin. The hit moves it on to 0.75,
        // leaving 0.25 s, so the spin ends near 0.55 s, or 33 frames, instead of 60.
        if (frames == 18) // r = 0.3
        {
            spin->m_hitSomething = true;
        }
        Step();
        ++frames;
        elapsed += kFrame;
        // Looked at again after the step, because the step that ends the spin sets the cool-down
        // to 3.
        if (StateOf(*pirate) == "SpinAttack")
        {
            EXPECT_FLOAT_EQ(pirate->m_coolDown, 1.0f) << "held during the spin";
        }
    }
    EXPECT_NEAR(elapsed, 0.55f, 2.5f * kFrame)
        << "0.3 s, then the last quarter of the second, within two frames";
    EXPECT_EQ(StateOf(*pirate), "Doggy");
    EXPECT_FALSE(pirate->m_isSpinning);
    EXPECT_FLOAT_EQ(pirate->m_coolDown, 3.0f) << "after a spin the cool-down is 3 s";
}

TEST_F(DoggyFollowTest, ALeashWhoseHeroEndDiesSnapsBackToThePal)
{
    TapPal* pal = AddPal(Type::DoggyPilot, m_hero->GetPosition() + b2Vec2(0.0f, 600.0f));
    EntityLeash_c* leash = LeashOf(pal);
    ASSERT_NE(leash, nullptr);
    // One step with both ends alive puts the leash at their midpoint, 300 from each as the pal is
    // 600 above the hero. The snap-back then starts from that length.
    leash->ProcessMovement(kFrame);
    m_hero->SetLifeState(Engine::Entity::LifeState::Died);
    // Only the leash steps, so the pal is still a valid end while the leash lets go of the hero.
    leash->ProcessMovement(kFrame);
    ASSERT_EQ(StateOf(*leash), "SnapBack");
    auto const* snap = static_cast<Gravlin::Entity::EntityStateLeashSnapBack_c const*>(
        leash->GetStateManager().GetCurrentState());
    EXPECT_EQ(snap->m_end.Get(), pal);
    EXPECT_NEAR(snap->m_length.GetCurrent(), 300.0f, 1.0f) << "from the pal to the leash's midpoint";
    float last = (leash->GetPosition() - pal->GetPosition()).Length();
    int frames = 0;
    // Stepping only the leash leaves it marked ToRemove and not deleted, so it can still be read
    // after the loop.
    while (leash->GetLifeState() == Engine::Entity::LifeState::Alive && frames < 300)
    {
        leash->ProcessMovement(kFrame);
        float const now = (leash->GetPosition() - pal->GetPosition()).Length();
        EXPECT_LE(now, last + 1e-3f);
        last = now;
        ++frames;
    }
    EXPECT_EQ(leash->GetLifeState(), Engine::Entity::LifeState::ToRemove) << "shrunk to within 1 of the pal";
    EXPECT_LT(last, 20.0f);
}

TEST_F(DoggyFollowTest, TheScientistsLeashSparksEveryTenthToHalfSecondOnlyWhileBothEndsLive)
{
    TapPal* pal = AddPal(Type::Scientist, b2Vec2(300.0f, 0.0f));
    // The cast gives null for a leash of another type, so the check below also proves the type.
    auto* leash = dynamic_cast<Gravlin::Entity::EntityScientistLeash_c*>(LeashOf(pal));
    ASSERT_NE(leash, nullptr) << "the scientist's leash is the electric one";
    int bursts = 0;
    int last = 0;
    for (int frame = 0; frame < 300; ++frame) // 5 s
    {
        Step();
        int const made = leash->m_sparksMade - last;
        EXPECT_LE(made, 5);
        // Counts steps that made sparks, not the sparks themselves, since one burst may hold up to
        // five.
        bursts += made > 0 ? 1 : 0;
        last = leash->m_sparksMade;
    }
    // Over 5 s, gaps of at most 0.5 s give at least 10 bursts, and gaps of at least 0.1 s give at
    // most 50, plus one at the start.
    EXPECT_GE(bursts, 10) << "at most 0.5 s apart";
    EXPECT_LE(bursts, 51) << "at least 0.1 s apart";
    pal->m_leaveOwner = true;
    Step();
    ASSERT_EQ(StateOf(*pal), "Parachuting");
    int const before = leash->m_sparksMade;
    // The leash may remove itself within these steps, so LeashOf is asked before each read of the
    // count.
    for (int frame = 0; frame < 60 && LeashOf(pal) != nullptr; ++frame)
    {
        EXPECT_EQ(leash->m_sparksMade, before) << "no sparks once the pal has left";
        Step();
    }
}
