// The pal's tap machine under frame-keyed touch scripts, and the distance tests that share presses
// out among the hero's pals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/entities/player/EntityStateGravlinPhysicsBased.h"
#include "tests/game/entities/pals/PalFixture.h"

namespace
{
using namespace PalTest;

class DoggyTapTest : public PalFixture
{
};

// One touch event of a script: at frame `frame`, slot `slot` does `what` ('b' press, 'm' move, 'e' end,
// 'c' claimed by another reader before the pal's step) at a world point.
struct Event
{
    int frame;
    char what;
    int slot;
    b2Vec2 at;
};

struct Script
{
    char const* name;
    std::vector<Event> events;
    float coolDownAtStart; // the pal's cool-down before frame 0
    int fireFrame;         // the frame whose step fires the ability, or -1
    bool claimed;          // the press was claimed by the pal
};

// Runs a script on one pal at (300, 0) for 8 frames; returns the frame the ability fired in, or -1.
int RunScript(TapPal& pal, Script const& script, bool& claimed)
{
    pal.m_coolDown = script.coolDownAtStart;
    int fired = -1;
    claimed = false;
    for (int frame = 0; frame < 8; ++frame)
    {
        for (Event const& e : script.events)
        {
            if (e.frame != frame)
            {
                continue;
            }
            if (e.what == 'b' || e.what == 'c')
            {
                PalFixture::Press(e.slot, e.at);
                PalFixture::Input().m_touchClaimed[e.slot] = e.what == 'c';
            }
            else if (e.what == 'm')
            {
                PalFixture::Move(e.slot, e.at);
            }
            else
            {
                PalFixture::Release(e.slot);
            }
        }
        int const before = pal.m_taps;
        PalFixture::Step();
        claimed = claimed || pal.m_touchIndex != -1;
        if (pal.m_taps != before && fired == -1)
        {
            fired = frame;
        }
    }
    return fired;
}
} // namespace

TEST_F(DoggyTapTest, PressesAndReleasesAsFrameKeyedScripts)
{
    b2Vec2 const on(300.0f, 0.0f);
    b2Vec2 const near(500.0f, 100.0f); // within 750 of the pal
    b2Vec2 const off(300.0f, 900.0f);  // more than 750 away
    Script const scripts[] = {
        {"press and release", {{1, 'b', 0, on}, {3, 'e', 0, on}}, 0.0f, 3, true},
        {"press near the dog", {{0, 'b', 2, near}, {2, 'e', 2, near}}, 0.0f, 2, true},
        {"drag off fires when it leaves",
         {{1, 'b', 0, on}, {2, 'm', 0, on}, {4, 'm', 0, off}, {7, 'e', 0, off}},
         0.0f,
         4,
         true},
        {"a press in the cool-down is eaten", {{1, 'b', 0, on}, {2, 'e', 0, on}}, 2.0f, -1, true},
        {"a claimed slot is left alone", {{1, 'c', 0, on}, {2, 'e', 0, on}}, 0.0f, -1, false},
        {"a press far away is not taken", {{1, 'b', 0, off}, {2, 'e', 0, off}}, 0.0f, -1, false},
        {"held without release", {{1, 'b', 5, on}}, 0.0f, -1, true},
    };
    for (Script const& script : scripts)
    {
        ClearTouches();
        TapPal* pal = AddPal(Type::DoggyPilot, b2Vec2(300.0f, 0.0f));
        pal->m_buttonRadius = -1.0f;
        bool claimed = false;
        int const fired = RunScript(*pal, script, claimed);
        EXPECT_EQ(fired, script.fireFrame) << script.name;
        EXPECT_EQ(claimed, script.claimed) << script.name;
        if (script.fireFrame != -1)
        {
            EXPECT_FLOAT_EQ(pal->m_coolDownLength, 5.0f) << script.name;
            EXPECT_GT(pal->m_coolDown, 4.9f) << script.name;
        }
        DeleteAll([](Engine::Entity::Entity_c& e)
                  { return e.GetName().GetName() == "Doggy" || e.GetName().GetName() == "Leash"; });
    }
}

TEST_F(DoggyTapTest, AFailedAbilityStartsNoCoolDownAndTheNextTapTriesAgain)
{
    TapPal* pal = AddPal(Type::DoggyPilot, b2Vec2(300.0f, 0.0f));
    pal->m_fires = false;
    Step();
    Press(0, pal->GetPosition());
    Step();
    Release(0);
    Step();
    EXPECT_EQ(pal->m_taps, 1);
    EXPECT_EQ(pal->m_coolDown, 0.0f);
    EXPECT_EQ(pal->m_touchIndex, -1);
}

TEST_F(DoggyTapTest, TenFingersInOneFrameOnlyTheLowestUnclaimedSlotIsConsidered)
{
    TapPal* pal = AddPal(Type::DoggyPilot, b2Vec2(300.0f, 0.0f));
    b2Vec2 const far(-300.0f, 1500.0f);
    for (int slot = 0; slot < 10; ++slot)
    {
        Press(slot, slot == 4 ? pal->GetPosition() : far);
        Input().m_touchClaimed[slot] = slot < 3;
    }
    Step();
    EXPECT_EQ(pal->m_touchIndex, -1) << "slot 3 is the lowest free one and it is far from the pal";

    for (int slot = 0; slot < 10; ++slot)
    {
        Press(slot, slot >= 3 ? pal->GetPosition() : far);
        Input().m_touchClaimed[slot] = slot < 3;
    }
    Step();
    EXPECT_EQ(pal->m_touchIndex, 3);
    for (int slot = 0; slot < 10; ++slot)
    {
        EXPECT_EQ(Input().m_touchClaimed[slot], slot <= 3) << slot;
    }
}

TEST_F(DoggyTapTest, TheNearerPalWinsAndAtEqualDistanceTheFirstInRegistryOrderTakesTheSlot)
{
    // The tap machine alone, so the pals hold still while the presses are shared out.
    auto tapStep = [](float dt)
    {
        EntityDoggy_c::Registry::ForEach([dt](EntityDoggy_c& pal) { pal.ProcessDoggy(dt); });
        Input().Reset();
    };
    TapPal* left = AddPal(Type::DoggyPilot, b2Vec2(-200.0f, 0.0f));
    TapPal* right = AddPal(Type::DoggyGirl, b2Vec2(200.0f, 0.0f));
    // Both answer for the midpoint; off it, only the nearer one.
    EXPECT_TRUE(left->IsPositionOverDog(b2Vec2(0.0f, 0.0f)));
    EXPECT_TRUE(right->IsPositionOverDog(b2Vec2(0.0f, 0.0f)));
    EXPECT_FALSE(left->IsPositionOverDog(b2Vec2(50.0f, 0.0f)));
    EXPECT_TRUE(right->IsPositionOverDog(b2Vec2(50.0f, 0.0f)));

    Press(0, b2Vec2(0.0f, 0.0f));
    tapStep(kFrame);
    EXPECT_EQ(left->m_touchIndex, 0) << "the first in registry order claims the slot at once";
    EXPECT_EQ(right->m_touchIndex, -1);
    Release(0);
    tapStep(kFrame);
    EXPECT_EQ(left->m_taps, 1);
    EXPECT_EQ(right->m_taps, 0);

    // A press that starts on the right pal and is dragged over the left one fires the right pal as
    // it leaves; the left pal never takes a slot that did not start this frame.
    Press(1, b2Vec2(190.0f, 0.0f));
    tapStep(kFrame);
    EXPECT_EQ(right->m_touchIndex, 1);
    Move(1, b2Vec2(-190.0f, 0.0f));
    tapStep(kFrame);
    EXPECT_EQ(right->m_taps, 1);
    EXPECT_EQ(right->m_touchIndex, -1);
    EXPECT_EQ(left->m_touchIndex, -1);
    EXPECT_EQ(left->m_taps, 1);
}

TEST_F(DoggyTapTest, TheButtonIsAColumnOfThreeCirclesRisingFromIt)
{
    TapPal* pal = AddPal(Type::DoggyPilot, b2Vec2(300.0f, 0.0f));
    b2Vec2 const centre(100.0f, 100.0f);
    float const r = 40.0f;
    pal->m_buttonCentre = centre;
    pal->m_buttonRadius = r;
    auto world = [](b2Vec2 const& screen)
    { return Engine::GameBase_c::GetCurrentCamera()->ConvertScreenToWorld(screen); };
    struct Case
    {
        float raise; // in radii above the centre (screen y up)
        bool exact;
        bool column;
    };
    Case const cases[] = {{0.0f, true, true},   {0.9f, true, true},   {1.4f, false, true},
                          {2.45f, false, true}, {2.6f, false, false}, {-1.1f, false, false}};
    for (Case const& c : cases)
    {
        b2Vec2 const p = world(centre + b2Vec2(0.0f, c.raise * r));
        EXPECT_EQ(pal->IsPositionExactlyOverButton(p), c.exact) << c.raise;
        EXPECT_EQ(pal->IsPositionOverDogOrButton(p), c.column) << c.raise;
    }
    pal->m_buttonRadius = -1.0f;
    EXPECT_EQ(EntityDoggy_c::DistanceFromExactButton(*pal, world(centre)), EntityDoggy_c::kNotOver);
    EXPECT_EQ(EntityDoggy_c::DistanceFromDog(*pal, b2Vec2(300.0f, 760.0f)), EntityDoggy_c::kNotOver);
    EXPECT_FLOAT_EQ(EntityDoggy_c::DistanceFromDog(*pal, b2Vec2(300.0f, 740.0f)), 740.0f);
}

TEST_F(DoggyTapTest, KindsWithoutAButtonNeverTakeAPressAndACanopyShowingIgnoresPresses)
{
    TapPal* magnet = AddPal(Type::DoggyCoinMagnet, b2Vec2(300.0f, 0.0f));
    TapPal* scientist = AddPal(Type::DoggyScientist, b2Vec2(-300.0f, 0.0f));
    for (TapPal* pal : {magnet, scientist})
    {
        EXPECT_FALSE(pal->IsButtonActive());
        Press(0, pal->GetPosition());
        Step();
        EXPECT_EQ(pal->m_touchIndex, -1);
        EXPECT_FALSE(Input().m_touchClaimed[0]);
    }
    TapPal* pilot = AddPal(Type::DoggyPilot, b2Vec2(0.0f, 300.0f));
    m_hero->m_petSlots[Type::DoggyPilot] = pilot;
    pilot->ChangeState("Parachuting");
    Press(0, pilot->GetPosition());
    Step();
    EXPECT_EQ(pilot->m_touchIndex, -1) << "a parachuting pal's canopy takes no press";
    EXPECT_FALSE(Input().m_touchClaimed[0]);

    // A pal fetching plans takes no taps at all.
    TapPal* girl = AddPal(Type::Girl, b2Vec2(0.0f, -300.0f));
    girl->ChangeState("CollectPlans");
    Press(1, girl->GetPosition());
    girl->ProcessMovement(kFrame);
    EXPECT_EQ(girl->m_touchIndex, -1);
    EXPECT_EQ(StateOf(*girl), "Doggy") << "with no plans it returns to following";
}

// The hero's canopy reads touches before his pals do: a press over a pal is left to the pal (the
// canopy stays shut and the tap fires on release), while a press away from every pal opens it.
TEST_F(DoggyTapTest, APressOverAPalIsThePalsTapAndNeverOpensTheCanopy)
{
    TapPal* pal = AddPal(Type::DoggyPilot, b2Vec2(300.0f, 0.0f));
    auto const frame = [this]
    {
        m_hero->ProcessMovement(kFrame);
        Step();
    };
    frame();
    Press(0, pal->GetPosition());
    frame();
    EXPECT_EQ(m_hero->GetPhysicsBasedState()->m_parachuteState, 0);
    EXPECT_EQ(pal->m_touchIndex, 0) << "the pal took the press";
    frame();
    Release(0);
    frame();
    EXPECT_EQ(pal->m_taps, 1);
    EXPECT_FALSE(m_hero->IsParachuteOpen());

    Press(1, b2Vec2(-1500.0f, 0.0f));
    frame();
    EXPECT_EQ(m_hero->GetPhysicsBasedState()->m_parachuteState, 1) << "a press away from the pal";
    EXPECT_EQ(pal->m_touchIndex, -1);
    Release(1);
    frame();
}
