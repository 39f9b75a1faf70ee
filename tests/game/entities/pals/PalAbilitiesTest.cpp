// The seven ability kinds in the booted game, stepped by hand: the pirate's spin cut short by a hit,
// the wizard's four phases and where he sends the hero, the pilot's rockets or bomb, the girl with a
// gunship present, the biker at the boss, the spy's plans; one table of the effects one pal has on
// another; taps with no target; a hero that dies or goes while pals spin, teleport or hold a bomb;
// steps of 0 and 0.5 s.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/sprites/CompoundSpriteLayer.h"
#include "game/core/GravlinGame.h"
#include "game/entities/craft/EntityAircraft.h"
#include "game/entities/hazards/EntityBomb.h"
#include "game/entities/pickups/EntityBullion.h"
#include "game/entities/craft/EntityGunBarrageBalloon.h"
#include "game/entities/hazards/EntityMine.h"
#include "tests/game/entities/hazards/MineFixture.h"
#include "game/entities/craft/EntityRodivUvede.h"
#include "game/entities/pickups/EntitySecretPlans.h"
#include "game/entities/hazards/EntitySidewinder.h"
#include "game/entities/hazards/GameZones.h"
#include "game/entities/pals/DoggyCage.h"
#include "game/entities/pals/EntityBikerDoggy.h"
#include "game/entities/pals/EntityCoinMagnetDoggy.h"
#include "game/entities/pals/EntityGirlDoggy.h"
#include "game/entities/pals/EntityPilotDoggy.h"
#include "game/entities/pals/EntityPirateDoggy.h"
#include "game/entities/pals/EntityScientistDoggy.h"
#include "game/entities/pals/EntitySpyDoggy.h"
#include "game/entities/pals/EntityStateDoggy.h"
#include "game/entities/player/EntityStateGravlinPhysicsBased.h"
#include "game/entities/pals/EntityWizardDoggy.h"
#include "game/phases/PhaseManager.h"
#include "tests/game/entities/pals/PalFixture.h"

namespace
{
using namespace PalTest;
using namespace Gravlin::Entity;

// Pickups that drift with the scenery from the start.
EntityFallSpeedController_c::SetupData const kDrifting(1.0f, 0.0f);

// Adds to PalFixture what the ability tests share: a typed way to free a pal, a check for usable
// positions, and a TearDown that also clears the targets and pickups the abilities work on.
// Several tests call TearDown and SetUp by hand between cases, so the pair has to be repeatable
// within one test.
class PalAbilitiesTest : public PalFixture
{
protected:
    void TearDown() override
    {
        PalFixture::TearDown();
        DeleteAll(
            [](Engine::Entity::Entity_c& e)
            {
                std::string const& name = e.GetName().GetName();
                // These are entity names, not type names; the spy test picks out its plans by type
                // instead. An ability test that puts a new kind of entity in the world with new
                // should have its name covered here, or it may still be there for the next case.
                return name == "Missile" || name == "Collectable" || name == "Mine" || name == "Aircraft" ||
                       name == "RodivUvede" || name == "GunBarrageBalloon";
            });
        // The count belongs to the game, not to the fixture's entities, so deleting entities does
        // not reset it. Left over, it could make a spy in a later case secure plans and leave.
        s_game->m_plansCarried = 0;
    }
    // Frees a pal and hands it back as its own class. The cast is unchecked, so Kind must be the
    // class that belongs to the given type. A null result stays null through the cast, which is
    // why most callers assert on it before use. The caller does not own the pal.
    template <typename Kind>
    Kind* Free(Type::Enum type, b2Vec2 const& at = b2Vec2(600.0f, 0.0f))
    {
        return static_cast<Kind*>(FreeDoggyFromCage(type, at, 1.0f));
    }
    // False for NaN as well as for infinity, in either coordinate.
    static bool Finite(b2Vec2 const& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
};
} // namespace

// The hit is made by hand once the state's own clock reaches 0.3 s, and the time from the tap to
// the end of the spin is counted in steps. A result within 0.04 of 0.55 means the spin ended in
// step 31 to 35.
TEST_F(PalAbilitiesTest, ASpinHitAtAThirdEndsAboutHalfASecondAfterItBegan)
{
    auto* pirate = Free<EntityPirateDoggy_c>(Type::DoggyPirate);
    ASSERT_NE(pirate, nullptr);
    // The freed pal reaches its following state, "Doggy", in this step. The pirate takes a tap
    // only from there, so a tap before it would test something else.
    Step();
    ASSERT_EQ(StateOf(*pirate), "Doggy");
    EXPECT_TRUE(pirate->OnSingleTap()) << "no drag and no enemy: straight down";
    ASSERT_EQ(StateOf(*pirate), "SpinAttack");
    EXPECT_TRUE(pirate->m_isSpinning);
    EXPECT_FALSE(pirate->OnSingleTap()) << "already spinning";
    auto* spin = static_cast<EntityStateDoggySpinAttack_c*>(pirate->GetStateManager().GetState("SpinAttack"));
    // Y grows upwards here, so a smaller target y is a spin aimed below the pal.
    EXPECT_LT(spin->m_spring.GetTarget().y, pirate->GetPosition().y);

    // A local object, so it is gone before TearDown looks for entities named "Mine". It stands
    // right on the pirate and is passed to ShouldCollide below both during and after the spin.
    EntityMine_c mine(Gravlin::Tests::StandingMine(), Gravlin::Tests::MineTestLayer(), true,
                      EntityMine_c::Type::Explosive, pirate->GetPosition(), 2.0f, 0, false, 0.0f, 1.0f, 0.0f,
                      1.0f);
    float elapsed = 0.0f;
    bool hit = false;
    bool blurSeen = false;
    // The 2 s limit only keeps a spin that never ends from hanging the test; the check on the
    // elapsed time then fails.
    while (StateOf(*pirate) == "SpinAttack" && elapsed < 2.0f)
    {
        if (!hit && spin->m_elapsed >= 0.3f)
        {
            // The question itself stands for the contact, so asking it has an effect on the spin.
            // It is asked once, guarded by the flag, because a second call would be a second hit.
            // During the spin the pirate leaves the decision to others; after it the same call
            // answers Never.
            EXPECT_EQ(pirate->ShouldCollide(mine), Engine::Entity::CollideAnswer::NoOpinion);
            hit = true;
        }
        Step();
        elapsed += kFrame;
        // Collected over all steps, since the blur only has to show at some point of the spin and
        // must be hidden again at its end.
        blurSeen = blurSeen || pirate->m_spinBlurLayer->IsVisible();
    }
    EXPECT_TRUE(hit);
    EXPECT_NEAR(elapsed, 0.55f, 0.04f);
    EXPECT_TRUE(blurSeen);
    EXPECT_FALSE(pirate->m_spinBlurLayer->IsVisible());
    EXPECT_FALSE(pirate->m_isSpinning);
    EXPECT_FLOAT_EQ(pirate->m_coolDown, 3.0f) << "after a spin, whatever GetCoolDown says";
    EXPECT_EQ(pirate->ShouldCollide(mine), Engine::Entity::CollideAnswer::Never);
}

// First two whole teleports, one in fine and one in coarse steps, then the choice of destination
// alone. The second part calls the static function with positions of its own and runs no steps, so
// the drifting pickups stay where they were put.
TEST_F(PalAbilitiesTest, TheWizardRunsFourPhasesAndSendsTheHeroToTheLastPickupOrAnOpenHatch)
{
    struct Row
    {
        char const* what;
        float dt;
    };
    for (Row const row : {Row{"1/60 s steps", kFrame}, Row{"steps of 0.5 s", 0.5f}})
    {
        // The previous row's teleport moved the hero, so each row starts him at the origin again.
        m_hero->SnapPosition(b2Vec2(0.0f, 0.0f));
        auto* wizard = Free<EntityWizardDoggy_c>(Type::DoggyWizard, b2Vec2(700.0f, -300.0f));
        ASSERT_NE(wizard, nullptr);
        Step();
        // Taken before the tap, together with the pal's scale, because the teleport changes both;
        // they are what the swap and the restored look are measured against.
        b2Vec2 const heroAt = m_hero->GetPositionWithOffset();
        float const base = wizard->GetBaseScaleX();
        ASSERT_TRUE(wizard->OnSingleTap());
        EXPECT_FLOAT_EQ(m_hero->m_invulnerableTime, 2.75f);
        int phasesSeen = 0;
        int lastPhase = -1;
        b2Vec2 heroAfterSwap(0.0f, 0.0f);
        b2Vec2 palAfterSwap(0.0f, 0.0f);
        for (int i = 0; i < 100 && wizard->m_isTeleporting; ++i)
        {
            // Read before the step and compared after it, this finds the one step in which the
            // clock passes half the duration, however long the step is. The positions are copied
            // in that very step, before following moves the two any further.
            bool const beforeSwap = wizard->m_teleportTime < 0.5f * wizard->m_teleportDuration;
            Step(row.dt);
            int const phase =
                EntityWizardDoggy_c::TeleportPhase(wizard->m_teleportTime / wizard->m_teleportDuration);
            // Counts changes of phase rather than steps. Steps of 0.5 s jump over whole phases, so
            // just two of the four are seen there, yet the swap and the final scales must still
            // come out right.
            if (phase != lastPhase)
            {
                ++phasesSeen;
                lastPhase = phase;
            }
            if (beforeSwap && wizard->m_teleportTime >= 0.5f * wizard->m_teleportDuration)
            {
                heroAfterSwap = m_hero->GetPosition();
                palAfterSwap = wizard->GetPosition();
            }
            // The held scale of a fifth is checked with fine steps only, as a coarse step can pass
            // over this phase.
            if (phase == 1 && row.dt == kFrame)
            {
                EXPECT_NEAR(wizard->GetBaseScaleX(), 0.2f * base, 1e-4f) << row.what;
            }
        }
        EXPECT_FALSE(wizard->m_isTeleporting) << row.what;
        EXPECT_EQ(phasesSeen, row.dt == kFrame ? 4 : 2) << row.what;
        // The pal takes the hero's place; the hero lands where the pal was, out at its following distance.
        EXPECT_NEAR((palAfterSwap - heroAt).Length(), 0.0f, 1.0f) << row.what;
        // The pal was freed about 762 from the hero (700 across, 300 down). A bound of 600 tells a
        // swap from no swap without fixing the exact place, which depends on how the pal has been
        // following.
        EXPECT_GT((heroAfterSwap - heroAt).Length(), 600.0f) << row.what;
        EXPECT_FLOAT_EQ(wizard->GetBaseScaleX(), base) << row.what;
        EXPECT_FLOAT_EQ(m_hero->GetBaseScaleX(), EntityGravlin_c::m_baseScale) << row.what;
        // Removes this row's wizard and waits for its leash to go too, for at most 400 steps, so
        // that the next row begins with neither in the world.
        wizard->SetLifeState(Engine::Entity::LifeState::ToRemove);
        for (int i = 0; i < 400 && LeashOf(wizard) != nullptr; ++i)
        {
            Step();
        }
        Step();
    }

    // The destination: plans, then bullion, within 1500 of the hero, the last in registry order
    // winning; an open gunship hatch over both.
    b2Vec2 const hero(0.0f, 0.0f);
    b2Vec2 const pal(500.0f, 500.0f);
    // With no pickup and no gunship the answer is the pal's own position, a plain swap of places.
    EXPECT_EQ(EntityWizardDoggy_c::TeleportDestination(pal, hero), pal);
    auto* plans = new EntitySecretPlans_c(kDrifting, b2Vec2(0.0f, 1400.0f));
    // Made after the plans at 1400, so it is the last in the registry. It must still lose, because
    // 1600 is beyond the reach of 1500: the range is judged before the order.
    new EntitySecretPlans_c(kDrifting, b2Vec2(0.0f, 1600.0f)); // out of reach
    EXPECT_EQ(EntityWizardDoggy_c::TeleportDestination(pal, hero), plans->GetPosition());
    new EntityBullion_c(kDrifting, b2Vec2(100.0f, 0.0f));
    // Both bars are in reach, at 100 and 1200 from the hero, and this one was made later. Picking
    // the nearest would give the other bar. The next one, at 3000, is later still but out of
    // reach.
    auto* lastBar = new EntityBullion_c(kDrifting, b2Vec2(-1200.0f, 0.0f));
    new EntityBullion_c(kDrifting, b2Vec2(3000.0f, 0.0f)); // out of reach
    EXPECT_EQ(EntityWizardDoggy_c::TeleportDestination(pal, hero), lastBar->GetPosition())
        << "the last bar in registry order, not the nearest";
    auto* gunship = new EntityGunBarrageBalloon_c(Gravlin::Tests::MineTestLayer(), true,
                                                  b2Vec2(9000.0f, 9000.0f), 1.0f, 0, false, false, 0.0f);
    // The fight phase alone is not enough; the result changes only when the lid opens as well.
    gunship->m_fightPhase = 3;
    EXPECT_EQ(EntityWizardDoggy_c::TeleportDestination(pal, hero), lastBar->GetPosition())
        << "the lid is shut";
    gunship->m_lidOpen = true;
    // The target is 200 above the gunship's position. It lies far beyond 1500 from the hero, so
    // the reach that limits pickups does not apply to the hatch.
    EXPECT_EQ(EntityWizardDoggy_c::TeleportDestination(pal, hero), b2Vec2(9000.0f, 9200.0f));
}

// Without a scientist a tap makes a bomb. With one in the world the same tap makes rockets and
// needs a drag, so the pilot's two weapons are tried in turn on the same pal.
TEST_F(PalAbilitiesTest, ThePilotDropsABombOrWithTheScientistFiresThreeRocketsAlongTheDrag)
{
    auto* pilot = Free<EntityPilotDoggy_c>(Type::DoggyPilot, b2Vec2(600.0f, 0.0f));
    ASSERT_NE(pilot, nullptr);
    Step();
    ASSERT_TRUE(pilot->OnSingleTap());
    ASSERT_FALSE(pilot->m_bomb.IsNull());
    // A plain pointer is kept because the pilot's own handle becomes null on release, while the
    // bomb lives on and is still looked at.
    EntityBomb_c* bomb = pilot->m_bomb;
    EXPECT_EQ(bomb->GetType().GetName(), "DoggyBomb");
    EXPECT_EQ(bomb->GetEnergy(), 3.0f);
    EXPECT_FALSE(bomb->IsReleased());
    Step();
    EXPECT_TRUE(bomb->IsReleased()) << "held for no time: released in the next step";
    EXPECT_TRUE(pilot->m_bomb.IsNull());

    auto* scientist = Free<EntityScientistDoggy_c>(Type::DoggyScientist, b2Vec2(-600.0f, 0.0f));
    ASSERT_NE(scientist, nullptr);
    Step();
    EXPECT_FALSE(pilot->OnSingleTap()) << "rockets need a drag";
    // A press on the pilot dragged to the right and up.
    pilot->m_touchIndex = 0;
    // A drag is measured from the tap target to where the touch is now. Setting the target to the
    // pilot's position and moving touch 0 by (300, 300) gives exactly that vector. The touch index
    // goes back to -1 after the tap so that later steps see no held press.
    pilot->m_tapTarget = pilot->GetPosition();
    Input().m_touchDown[0] = true;
    Move(0, pilot->GetPosition() + b2Vec2(300.0f, 300.0f));
    ASSERT_TRUE(pilot->OnSingleTap());
    pilot->m_touchIndex = -1;
    // The drag lies at 45 degrees from the x axis, but the heading is -135, so it must not be read
    // as the plain angle of the drag.
    EXPECT_NEAR(EntityPilotDoggy_c::RocketHeading(b2Vec2(300.0f, 300.0f)), -135.0f, 0.5f);
    // Copies, so that watching the rockets does not depend on the pilot still holding them after
    // launch.
    EntitySidewinder_c* rockets[3] = {pilot->m_rockets[0], pilot->m_rockets[1], pilot->m_rockets[2]};
    for (EntitySidewinder_c* rocket : rockets)
    {
        ASSERT_NE(rocket, nullptr);
        EXPECT_EQ(rocket->GetType().GetName(), "PilotDogSidewinder");
        EXPECT_EQ(rocket->GetKind(), EntitySidewinder_c::Type::PilotPal);
    }
    // The first rocket goes in the step after the tap and the others 0.2 s apart. The 40 steps
    // below cover about 0.67 s, enough for the last at 0.4 s, and the tolerance of 0.02 is a
    // little more than one step.
    float const launchAt[3] = {kFrame, 0.2f, 0.4f};
    float t = 0.0f;
    bool launched[3] = {};
    for (int i = 0; i < 40; ++i)
    {
        Step();
        t += kFrame;
        for (int k = 0; k < 3; ++k)
        {
            // Only the first step in which a rocket is seen released counts as its launch time;
            // without the flag the later steps would be compared too.
            if (!launched[k] && rockets[k]->IsReleased())
            {
                launched[k] = true;
                EXPECT_NEAR(t, launchAt[k], 0.02f) << "rocket " << k;
                EXPECT_FLOAT_EQ(rockets[k]->GetLaunchDelay(), 0.05f);
            }
        }
    }
    EXPECT_TRUE(launched[0] && launched[1] && launched[2]);
}

TEST_F(PalAbilitiesTest, RocketsHeldByAPilotThatIsDestroyedStayUnlaunched)
{
    auto* pilot = Free<EntityPilotDoggy_c>(Type::DoggyPilot);
    ASSERT_NE(Free<EntityScientistDoggy_c>(Type::DoggyScientist, b2Vec2(-600.0f, 0.0f)), nullptr);
    Step();
    pilot->m_touchIndex = 0;
    pilot->m_tapTarget = pilot->GetPosition();
    Move(0, pilot->GetPosition() + b2Vec2(0.0f, 500.0f));
    ASSERT_TRUE(pilot->OnSingleTap());
    pilot->m_touchIndex = -1;
    // The third rocket is due 0.4 s after the tap. The pilot is removed after a single step, so
    // this one is surely still waiting.
    EntitySidewinder_c* last = pilot->m_rockets[2];
    Step();
    pilot->SetLifeState(Engine::Entity::LifeState::ToRemove);
    Step();
    // Asserted before the pointer is used: three rockets in the registry means that none went with
    // the pilot, so the last one can still be read. It also needs a world without rockets from
    // earlier cases.
    ASSERT_EQ(EntitySidewinder_c::Registry::Size(), 3u);
    EXPECT_FALSE(last->IsReleased());
}

TEST_F(PalAbilitiesTest, TheGirlWithAGunshipOnlyRaisesItsFlagAndWithoutOneSendsALoveBlast)
{
    auto* girl = Free<EntityGirlDoggy_c>(Type::DoggyGirl);
    ASSERT_NE(girl, nullptr);
    Step();
    EXPECT_FALSE(girl->IsMale());
    EXPECT_FALSE(girl->IsButtonActive()) << "no biplane, no gunship";
    auto* gunship = new EntityGunBarrageBalloon_c(Gravlin::Tests::MineTestLayer(), true,
                                                  b2Vec2(0.0f, 2000.0f), 1.0f, 0, false, false, 0.0f);
    EXPECT_FALSE(girl->IsButtonActive()) << "the pal window is shut";
    // The button follows the gunship's pal window, not its mere presence. Opening it by hand
    // avoids playing the fight up to that point.
    gunship->m_palWindowOpen = true;
    EXPECT_TRUE(girl->IsButtonActive());
    EXPECT_TRUE(girl->OnSingleTap());
    EXPECT_TRUE(gunship->m_palFlagRaised);
    EXPECT_FALSE(girl->m_explosion.IsRunning()) << "no blast at all";
    gunship->SetLifeState(Engine::Entity::LifeState::ToRemove);
    // Deleted at once rather than left for a later step, because the next tap must find no
    // gunship.
    DeleteAll([](Engine::Entity::Entity_c& e) { return e.GetName().GetName() == "GunBarrageBalloon"; });

    // No step lies between the two taps, so raising the flag must not have started a wait. With
    // neither biplane nor gunship the button is off, as checked above, yet the tap is taken: the
    // button's state does not block the ability.
    EXPECT_TRUE(girl->OnSingleTap());
    ASSERT_TRUE(girl->m_explosion.IsRunning());
    EXPECT_NE(dynamic_cast<Gravlin::Zones::ZoneGlimzerAttractor*>(girl->m_explosion.GetZone()), nullptr);
    // 70 steps are about 1.17 s, by which time the blast must have ended by itself.
    for (int i = 0; i < 70; ++i)
    {
        Step();
    }
    EXPECT_FALSE(girl->m_explosion.IsRunning());
}

TEST_F(PalAbilitiesTest, TheBikerLeapsAtAnOpenHatchAndHoldsOnUntilTheBossGoes)
{
    auto* biker = Free<EntityBikerDoggy_c>(Type::DoggyBiker);
    ASSERT_NE(biker, nullptr);
    Step();
    EXPECT_FALSE(biker->IsButtonActive());
    EXPECT_FALSE(biker->OnSingleTap()) << "no boss";
    auto* boss = new EntityRodivUvede_c(false, b2Vec2(0.0f, 1200.0f), 5.0f, 0, false, false, 0.0f);
    // The biker takes note of the boss during its own step, so the handle is not set before this.
    Step();
    EXPECT_EQ(biker->m_boss.Get(), boss);
    EXPECT_FALSE(biker->OnSingleTap()) << "the hatch is shut";
    boss->SetHatchOpen(true);
    EXPECT_TRUE(biker->IsButtonActive());
    ASSERT_TRUE(biker->OnSingleTap());
    EXPECT_FALSE(biker->IsButtonActive()) << "once sent, the button stays off";
    EXPECT_FALSE(biker->OnSingleTap());
    // The leap comes half a second after the tap: after 29 steps of 1/60 s the biker still
    // follows, and the 30th changes its state. An off-by-one in the countdown shows here.
    for (int i = 0; i < 29; ++i)
    {
        Step();
    }
    EXPECT_EQ(StateOf(*biker), "Doggy");
    Step();
    EXPECT_EQ(StateOf(*biker), "AttackingRurur");
    EXPECT_EQ(StateOf(*boss), "Attack");
    // Two seconds for the leap to reach the boss and take hold.
    for (int i = 0; i < 120; ++i)
    {
        Step();
    }
    auto* attack =
        static_cast<EntityStateDoggyAttackingRurur_c*>(biker->GetStateManager().GetState("AttackingRurur"));
    EXPECT_TRUE(attack->m_latched);
    // Died is not the end of this pal: it stays in the world, holding on, until the boss is gone.
    // Code that drops dead pals at once would break the attack.
    EXPECT_EQ(biker->GetLifeState(), Engine::Entity::LifeState::Died) << "held on, not removed";
    EXPECT_LT((biker->GetPosition() - boss->GetRururPosition()).Length(), 200.0f);
    // The boss goes while the biker is still attached. The step that follows has to cope with the
    // missing boss and remove the biker.
    boss->SetLifeState(Engine::Entity::LifeState::ToRemove);
    DeleteAll([](Engine::Entity::Entity_c& e) { return e.GetName().GetName() == "RodivUvede"; });
    Step();
    EXPECT_TRUE(EntityBikerDoggy_c::Registry::IsEmpty()) << "removed once the boss is gone";
}

TEST_F(PalAbilitiesTest, TheSpyFetchesPlansAndSecuresExactlyThreeAndLeaves)
{
    auto* spy = Free<EntitySpyDoggy_c>(Type::DoggySpy);
    ASSERT_NE(spy, nullptr);
    Step();
    EXPECT_FALSE(spy->IsButtonActive()) << "no missile on screen";
    // Placed 600 above the spy, inside the plan zone's radius of 1000 that holds with no coin
    // magnet around.
    auto* plans = new EntitySecretPlans_c(kDrifting, spy->GetPosition() + b2Vec2(0.0f, 600.0f));
    Step();
    EXPECT_EQ(StateOf(*spy), "CollectPlans");
    EXPECT_TRUE(spy->m_isCollectingPlans);
    Step();
    // The plans vanish while the spy is on the way to them, as when something else removes them.
    // The next step must notice and return to following instead of chasing what is gone.
    plans->SetLifeState(Engine::Entity::LifeState::ToRemove);
    DeleteAll([](Engine::Entity::Entity_c& e) { return e.GetType().GetName() == "SecretPlans"; });
    Step();
    EXPECT_EQ(StateOf(*spy), "Doggy");
    EXPECT_FALSE(spy->m_isCollectingPlans);

    // Compared as a difference, since the game's total may already hold plans from before.
    std::int32_t const secured = s_game->m_plansSecured;
    // Five carried adds three to the total and clears the carried count to 0, so the other two are
    // not kept for later.
    s_game->m_plansCarried = 5;
    Step();
    EXPECT_EQ(s_game->m_plansCarried, 0);
    EXPECT_EQ(s_game->m_plansSecured, secured + 3) << "three, though five were carried";
    EXPECT_EQ(StateOf(*spy), "Parachuting");
    EXPECT_GE(Gravlin::PhaseManager_c::Instance().m_secretPlansTimer, 40.0f);
    EXPECT_EQ(Gravlin::PhaseManager_c::Instance().m_gunshipCooldown,
              Gravlin::PhaseManager_c::Instance().m_secretPlansTimer);

    // The spy is already parachuting, and its tap still works, unlike the pirate's. No step has
    // run since the tap, so the third blast still shows its whole delay.
    EXPECT_TRUE(spy->OnSingleTap());
    EXPECT_TRUE(spy->m_jammerBlasts[0].IsRunning());
    EXPECT_FLOAT_EQ(spy->m_jammerBlasts[2].GetDelay(), 0.2f);
}

// Each row is measured twice, without and with the second pal, in a newly set up world. A new
// effect needs only a row: the two pals, the two expected values and a function that turns the
// ability into a number.
TEST_F(PalAbilitiesTest, TheEffectsOfOnePalOnAnother)
{
    struct Row
    {
        char const* effect;
        Type::Enum pal;   // the pal whose ability changes
        Type::Enum other; // the pal whose presence changes it
        float without;
        float with;
        // A plain function pointer, so the lambdas in the table cannot capture anything; what they
        // need must come through the pal or from static functions.
        float (*measure)(EntityDoggy_c& pal);
    };
    Row const rows[] = {
        {"coin-magnet zone radius", Type::DoggyCoinMagnet, Type::DoggyWizard, 1800.0f, 5000.0f,
         [](EntityDoggy_c& p)
         { return static_cast<EntityCoinMagnetDoggy_c&>(p).m_magnetZone->GetShape().GetHalfWidth(); }},
        {"spy plan zone radius", Type::DoggySpy, Type::DoggyCoinMagnet, 1000.0f, 3000.0f,
         [](EntityDoggy_c& p)
         { return static_cast<EntitySpyDoggy_c&>(p).m_planZone->GetShape().GetHalfWidth(); }},
        {"wizard cool-down", Type::DoggyWizard, Type::DoggyPilot, 5.0f, 2.5f,
         [](EntityDoggy_c& p) { return p.GetCoolDown(); }},
        {"girl cool-down", Type::DoggyGirl, Type::DoggyPilot, 5.0f, 4.0f,
         [](EntityDoggy_c& p) { return p.GetCoolDown(); }},
        {"girl love bomb", Type::DoggyGirl, Type::DoggyPilot, 0.0f, 1.0f,
         [](EntityDoggy_c& p) { return static_cast<EntityGirlDoggy_c&>(p).FireBomb() ? 1.0f : 0.0f; }},
        {"pilot fires rockets (with a drag) instead of a bomb", Type::DoggyPilot, Type::DoggyScientist, 0.0f,
         3.0f,
         [](EntityDoggy_c& p)
         {
             auto& pilot = static_cast<EntityPilotDoggy_c&>(p);
             pilot.m_touchIndex = 0;
             pilot.m_tapTarget = pilot.GetPosition();
             PalFixture::Move(0, pilot.GetPosition() + b2Vec2(100.0f, 0.0f));
             pilot.OnSingleTap();
             pilot.m_touchIndex = -1;
             // Counts the handles that are set: 0 when the tap made a bomb, 3 when it fired
             // rockets.
             return static_cast<float>(!pilot.m_rockets[0].IsNull() + !pilot.m_rockets[1].IsNull() +
                                       !pilot.m_rockets[2].IsNull());
         }},
        {"pirate kills that leave bullion, of 200", Type::DoggyPirate, Type::DoggyWizard, 0.0f, 140.0f,
         [](EntityDoggy_c& p)
         {
             auto& pirate = static_cast<EntityPirateDoggy_c&>(p);
             // Local to the measurement, so it is destroyed before the row's TearDown runs.
             EntityMine_c victim(Gravlin::Tests::StandingMine(), Gravlin::Tests::MineTestLayer(), true,
                                 EntityMine_c::Type::Explosive, b2Vec2(0.0f, 0.0f), 1.0f, 0, false, 0.0f,
                                 1.0f, 0.0f, 1.0f);
             int pending = 0;
             for (int i = 0; i < 200; ++i)
             {
                 pirate.OnDoggyKill(victim);
                 pending += pirate.m_bullionPending ? 1 : 0;
                 // Cleared after every kill so that each one is counted by itself; a flag left set
                 // would count all the kills that follow.
                 pirate.m_bullionPending = false;
             }
             return static_cast<float>(pending);
         }},
    };
    for (Row const& row : rows)
    {
        for (bool withOther : {false, true})
        {
            EntityDoggy_c* pal = FreeDoggyFromCage(row.pal, b2Vec2(600.0f, 0.0f), 1.0f);
            ASSERT_NE(pal, nullptr) << row.effect;
            if (withOther)
            {
                ASSERT_NE(FreeDoggyFromCage(row.other, b2Vec2(-600.0f, 0.0f), 1.0f), nullptr);
            }
            // Lets the pal react to the other one before it is measured; the zone radii in
            // particular are read from the live zones.
            Step();
            float const measured = row.measure(*pal);
            float const expected = withOther ? row.with : row.without;
            // Only the bullion row with the wizard rests on chance: 140 of 200 is 70 percent, and
            // 120 to 160 is accepted. The row is recognised by the word in its text, so rewording
            // it would make the check exact. Without the wizard it must be exactly 0.
            float const tolerance =
                std::string(row.effect).find("bullion") != std::string::npos && withOther ? 20.0f : 0.0f;
            EXPECT_NEAR(measured, expected, tolerance) << row.effect << (withOther ? " with " : " without ")
                                                       << EntityDoggy_c::GetDogTypeEnumString(row.other);
            // The next measurement must not find these pals, or "without" would not hold. The
            // pal's pointer is dead from here on.
            TearDown();
            SetUp();
        }
    }
}

TEST_F(PalAbilitiesTest, TapsWithNoTargetFail)
{
    auto* biker = Free<EntityBikerDoggy_c>(Type::DoggyBiker, b2Vec2(600.0f, 0.0f));
    auto* spy = Free<EntitySpyDoggy_c>(Type::DoggySpy, b2Vec2(-600.0f, 0.0f));
    Step();
    EXPECT_FALSE(biker->IsButtonActive());
    EXPECT_FALSE(biker->OnSingleTap());
    EXPECT_FALSE(spy->IsButtonActive());
    auto* girl = Free<EntityGirlDoggy_c>(Type::DoggyGirl, b2Vec2(0.0f, 600.0f));
    Step();
    EXPECT_FALSE(girl->IsButtonActive());
    auto* pirate = Free<EntityPirateDoggy_c>(Type::DoggyPirate, b2Vec2(0.0f, -600.0f));
    // Asks the pal to leave; the change to parachuting comes with its next step.
    pirate->m_leaveOwner = true;
    Step();
    EXPECT_EQ(StateOf(*pirate), "Parachuting");
    EXPECT_FALSE(pirate->OnSingleTap()) << "not following";
}

// The hero goes in two ways, since they reach different code: a dead hero is still an object that
// can be asked for its position, a removed one is not there at all. Both abilities are already
// running when it happens.
TEST_F(PalAbilitiesTest, AHeroThatGoesWhilePalsSpinTeleportOrHoldABomb)
{
    for (bool dies : {true, false})
    {
        auto* pirate = Free<EntityPirateDoggy_c>(Type::DoggyPirate, b2Vec2(600.0f, 0.0f));
        auto* wizard = Free<EntityWizardDoggy_c>(Type::DoggyWizard, b2Vec2(-600.0f, 0.0f));
        Step();
        ASSERT_TRUE(pirate->OnSingleTap());
        ASSERT_TRUE(wizard->OnSingleTap());
        // Puts one step between the taps and the loss, so that spin and teleport are under way.
        Step();
        if (dies)
        {
            m_hero->SetLifeState(Engine::Entity::LifeState::Died);
        }
        else
        {
            RemoveHero();
        }
        // Two seconds, enough for both abilities to end. The positions are checked in every step,
        // because a bad value could arise and be replaced before the end.
        for (int i = 0; i < 120; ++i)
        {
            Step();
            EXPECT_TRUE(Finite(pirate->GetPosition()));
            EXPECT_TRUE(Finite(wizard->GetPosition()));
        }
        EXPECT_FALSE(wizard->m_isTeleporting);
        EXPECT_FALSE(pirate->m_isSpinning);
        EXPECT_EQ(StateOf(*pirate), "Parachuting");
        EXPECT_EQ(StateOf(*wizard), "Parachuting");
        TearDown();
        SetUp();
    }
    // The bomb is tried apart from the loop, in the world made by its last SetUp, with a hero that
    // is removed.
    auto* pilot = Free<EntityPilotDoggy_c>(Type::DoggyPilot);
    Step();
    ASSERT_TRUE(pilot->OnSingleTap());
    EntityBomb_c* bomb = pilot->m_bomb;
    RemoveHero();
    Step(); // leaves for "Parachuting"
    Step(); // which still holds the bomb for its time, then lets go
    EXPECT_TRUE(bomb->IsReleased());
    // The pal is parachuting and has no hero, and still makes a new bomb: the tap depends on
    // neither.
    EXPECT_TRUE(pilot->OnSingleTap()) << "the bomb needs no hero";
}

TEST_F(PalAbilitiesTest, StepsOfZeroAndHalfASecondKeepEveryKindFinite)
{
    Type::Enum const kinds[] = {Type::DoggyBiker, Type::DoggySpy,       Type::DoggyWizard, Type::DoggyPirate,
                                Type::DoggyPilot, Type::DoggyScientist, Type::DoggyGirl};
    for (Type::Enum kind : kinds)
    {
        EntityDoggy_c* pal = FreeDoggyFromCage(kind, b2Vec2(500.0f, 200.0f), 1.0f);
        ASSERT_NE(pal, nullptr);
        // Begins with 0, so that the very first step already has no time in it, then mixes long,
        // empty and normal steps. A division by the step's time would show as NaN or infinity.
        for (float dt : {0.0f, 0.5f, 0.0f, kFrame, 0.5f})
        {
            Step(dt);
            ASSERT_TRUE(Finite(pal->GetPosition()))
                << EntityDoggy_c::GetDogTypeEnumString(kind) << " dt " << dt;
            ASSERT_TRUE(std::isfinite(pal->GetRotation()));
        }
        // The answer is ignored on purpose: some kinds refuse without a target, such as the biker
        // with no boss. What counts is that the steps after a tap stay finite either way.
        pal->OnSingleTap();
        for (float dt : {0.0f, 0.5f, 0.0f, kFrame, 0.5f})
        {
            Step(dt);
            ASSERT_TRUE(Finite(pal->GetPosition()))
                << EntityDoggy_c::GetDogTypeEnumString(kind) << " dt " << dt;
        }
        TearDown();
        SetUp();
    }
}

// The scientist keeps the hero shielded: with no power-up he gets the shield in the pal's next step;
// guns that are on are left alone; a destroyed shield sends the scientist away, and no new shield
// comes from a pal that is parachuting.
TEST_F(PalAbilitiesTest, TheScientistRenewsTheShieldUntilItIsDestroyed)
{
    using PowerUps = EntityGravlin_c::PowerUpTypes;
    auto* scientist = Free<EntityScientistDoggy_c>(Type::DoggyScientist);
    ASSERT_NE(scientist, nullptr);
    // The shield checked below must come from the scientist, so the hero has to start with no
    // power-up.
    ASSERT_EQ(m_hero->m_powerUp, nullptr);
    Step();
    EXPECT_TRUE(m_hero->HasActivePowerUp(PowerUps::Shield));

    m_hero->ApplyPowerUp(PowerUps::Guns);
    Step();
    EXPECT_TRUE(m_hero->HasActivePowerUp(PowerUps::Guns)) << "guns that are on stay";

    // Puts a shield in place of the guns, so that there is one to destroy. Its loss marks the
    // scientist to leave at once, before any step.
    m_hero->ApplyPowerUp(PowerUps::Shield);
    m_hero->DestroyShield();
    EXPECT_TRUE(scientist->m_leaveOwner);
    // Several steps, so that a scientist that still renewed the shield while leaving would be
    // caught.
    for (int i = 0; i < 5; ++i)
    {
        Step();
    }
    EXPECT_TRUE(scientist->m_isParachuting);
    EXPECT_FALSE(m_hero->HasActivePowerUp(PowerUps::Shield));
}

// The teleport ends at the hero's own scale: his base scale, or 2.6 while the guns are on.
TEST_F(PalAbilitiesTest, TheTeleportEndsAtTheHerosScaleLargerWithTheGuns)
{
    struct Row
    {
        bool guns;
        float scale;
    };
    for (Row const row : {Row{false, EntityGravlin_c::m_baseScale}, Row{true, 2.6f}})
    {
        SCOPED_TRACE(row.guns ? "guns" : "no power-up");
        m_hero->SnapPosition(b2Vec2(0.0f, 0.0f));
        m_hero->ApplyPowerUp(row.guns ? EntityGravlin_c::PowerUpTypes::Guns
                                      : EntityGravlin_c::PowerUpTypes::None);
        auto* wizard = Free<EntityWizardDoggy_c>(Type::DoggyWizard, b2Vec2(700.0f, -300.0f));
        ASSERT_NE(wizard, nullptr);
        Step();
        ASSERT_TRUE(wizard->OnSingleTap());
        // At most 200 steps, about 3.3 s; if the teleport is not over by then, the check below
        // fails instead of the loop running on.
        for (int i = 0; i < 200 && wizard->m_isTeleporting; ++i)
        {
            Step();
        }
        EXPECT_FALSE(wizard->m_isTeleporting);
        EXPECT_NEAR(m_hero->GetBaseScaleX(), row.scale, 1e-3f);
        m_hero->EndPowerUp();
    }
}

// A pilot pal in its slot tunes the fall: growth 70 a second, 140 more in a dive, braking by 70, a
// terminal velocity of 3500 and the position springs' accelerations 0.2 higher; without it the
// hero's own tuning comes back.
TEST_F(PalAbilitiesTest, APilotPalInItsSlotTunesTheHerosFall)
{
    auto const& falling = *m_hero->GetPhysicsBasedState();
    // ProcessMovement is called directly, with no world step, so only the hero's movement runs.
    // This first call records his own tuning for comparison.
    m_hero->ProcessMovement(kFrame);
    float const plainSpeedIncrease = falling.m_currentSpeedIncrease;
    float const plainTargetX = falling.m_accelerationXSpring.GetTarget();
    auto* pilot = Free<EntityPilotDoggy_c>(Type::DoggyPilot);
    ASSERT_NE(pilot, nullptr);
    m_hero->ProcessMovement(kFrame);
    EXPECT_FLOAT_EQ(falling.m_currentSpeedIncrease, 70.0f);
    EXPECT_FLOAT_EQ(falling.m_currentFastFallModifier, 140.0f);
    EXPECT_FLOAT_EQ(falling.m_currentBrakingModifier, -70.0f);
    EXPECT_FLOAT_EQ(falling.m_currentTerminalVelocity, 3500.0f);
    // Compared with the value measured before, since the hero's own acceleration is not fixed by
    // this test.
    EXPECT_NEAR(falling.m_accelerationXSpring.GetTarget(), plainTargetX + 0.2f, 1e-5f);

    // Only the slot is emptied; the pilot pal is still in the world. The tuning therefore hangs on
    // the slot, not on the pal's existence.
    m_hero->m_petSlots[Type::DoggyPilot] = nullptr;
    m_hero->ProcessMovement(kFrame);
    EXPECT_FLOAT_EQ(falling.m_currentSpeedIncrease, plainSpeedIncrease);
    EXPECT_NEAR(falling.m_accelerationXSpring.GetTarget(), plainTargetX, 1e-5f);
}

// A spinning pirate pal in its slot holds the hero's target within 800 of itself: the target is moved
// onto that circle, both acceleration springs snap to 5 (the horizontal one then falls straight back
// to its target, as it always does), and he is invulnerable for half a second. A target already
// within reach, or a pirate that is not spinning, holds nothing; once the spin ends the springs snap
// back to the frame's own accelerations.
TEST_F(PalAbilitiesTest, ASpinningPiratePalHoldsTheHeroWithin800OfItself)
{
    auto& falling = *m_hero->GetPhysicsBasedState();
    auto* pirate = Free<EntityPirateDoggy_c>(Type::DoggyPirate, b2Vec2(600.0f, 0.0f));
    ASSERT_NE(pirate, nullptr);
    m_hero->ProcessMovement(kFrame);
    // Where the movement aims with nothing holding the hero. The pirate is placed relative to this
    // point, so the distances in the rows are exact.
    b2Vec2 const free(falling.m_positionXSpring.GetTarget(), falling.m_positionYSpring.GetTarget());

    struct Row
    {
        char const* what;
        b2Vec2 pirateAt;
        bool spinning;
        bool held;
    };
    // 1500 is beyond the reach of 800 and 500 is within it. The middle row keeps the far distance
    // but stops the spin, and since it follows a held row it also passes through the release.
    Row const rows[] = {
        {"spinning, 1500 below", free + b2Vec2(0.0f, -1500.0f), true, true},
        {"not spinning", free + b2Vec2(0.0f, -1500.0f), false, false},
        {"spinning within reach", free + b2Vec2(0.0f, -500.0f), true, false},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.what);
        // A held row leaves the springs with a moved target. Snapping them back gives every row
        // the same start, as does clearing the invulnerable time.
        falling.m_positionXSpring.Snap(free.x);
        falling.m_positionYSpring.Snap(free.y);
        m_hero->m_invulnerableTime = 0.0f;
        pirate->SetPosition(row.pirateAt);
        pirate->m_isSpinning = row.spinning;
        m_hero->ProcessMovement(kFrame);
        b2Vec2 const target(falling.m_positionXSpring.GetTarget(), falling.m_positionYSpring.GetTarget());
        EXPECT_EQ(falling.m_heldByPirate, row.held);
        if (row.held)
        {
            EXPECT_NEAR((target - row.pirateAt).Length(), 800.0f, 1.0f);
            // 0.5 less one step of 1/60 is about 0.483.
            EXPECT_NEAR(m_hero->m_invulnerableTime, 0.5f - kFrame, 1e-5f) << "counted down once this frame";
            EXPECT_GT(falling.m_accelerationYSpring.GetCurrent(), 4.9f) << "snapped to 5, then eased";
            EXPECT_FLOAT_EQ(falling.m_accelerationXSpring.GetCurrent(),
                            falling.m_accelerationXSpring.GetTarget());
        }
        else
        {
            EXPECT_NEAR((target - free).Length(), 0.0f, 1.0f);
            EXPECT_FLOAT_EQ(m_hero->m_invulnerableTime, 0.0f);
            // A snap to 5 would leave the spring above 4.9, as in the held case, so a bound of 4
            // separates the two clearly.
            EXPECT_LT(falling.m_accelerationYSpring.GetCurrent(), 4.0f);
        }
    }

    // Held, then the spin ends: the springs come back to the frame's accelerations at once.
    pirate->SetPosition(free + b2Vec2(0.0f, -1500.0f));
    pirate->m_isSpinning = true;
    m_hero->ProcessMovement(kFrame);
    ASSERT_TRUE(falling.m_heldByPirate);
    pirate->m_isSpinning = false;
    m_hero->ProcessMovement(kFrame);
    EXPECT_FALSE(falling.m_heldByPirate);
    // Without the snap on release the spring would still be easing down from 5 after this single
    // frame and would miss the tolerance of 0.01.
    EXPECT_NEAR(falling.m_accelerationYSpring.GetCurrent(), falling.m_currentAccelerationY, 0.01f);
}

// A wizard pal that goes in the middle of its teleport (here as the hero shrinks and as he is
// hidden) gives the hero his look back: seen again, at his own scale.
TEST_F(PalAbilitiesTest, AWizardDeletedMidTeleportGivesTheHeroHisLookBack)
{
    // The swap is at half the duration, so one value lies before it and one after.
    for (float const fraction : {0.4f, 0.6f})
    {
        SCOPED_TRACE(fraction);
        m_hero->SnapPosition(b2Vec2(0.0f, 0.0f));
        auto* wizard = Free<EntityWizardDoggy_c>(Type::DoggyWizard, b2Vec2(700.0f, -300.0f));
        ASSERT_NE(wizard, nullptr);
        Step();
        ASSERT_TRUE(wizard->OnSingleTap());
        for (int i = 0; i < 100 && wizard->m_teleportTime < fraction * wizard->m_teleportDuration; ++i)
        {
            Step();
        }
        ASSERT_TRUE(wizard->m_isTeleporting);
        // Makes sure there is something to give back: if the hero were still near full size, the
        // checks after the deletion would pass without proving anything.
        ASSERT_LT(m_hero->GetBaseScaleX(), 0.9f * EntityGravlin_c::m_baseScale) << "mid-teleport";
        // Deletes this one wizard by address, with no step before the checks, so the hero's look
        // has to come back through the deletion itself. The pointer must not be used afterwards.
        DeleteAll([wizard](Engine::Entity::Entity_c& e) { return &e == wizard; });
        ASSERT_NE(m_hero->m_bodyLayer, nullptr);
        EXPECT_EQ(m_hero->m_bodyLayer->GetSprite()->GetOpacity(), 255);
        EXPECT_FLOAT_EQ(m_hero->GetBaseScaleX(), EntityGravlin_c::m_baseScale);
        // No step has run that could clear the wizard's leash, so it is deleted here before the
        // next row frees a new wizard.
        DeleteAll([](Engine::Entity::Entity_c& e) { return e.GetName().GetName() == "Leash"; });
    }
}
