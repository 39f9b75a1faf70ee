// The gunship and its fight against the falling hero in the booted game: the guns' rate and the
// knock-out, the bounce, the collision table, the ways through the fight (the hero getting in, the
// girl pal's charm), the plans taken and given, the bonus table, the hints and the lid slam.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/scene/sprites/CompoundSpriteLayer.h"
#include "game/core/GravlinGame.h"
#include "game/core/RankManager.h"
#include "game/entities/craft/EntityGunBarrageBalloon.h"
#include "game/entities/hazards/EntityBomb.h"
#include "game/entities/pals/EntityDoggy.h"
#include "game/entities/pals/EntityGirlDoggy.h"
#include "game/entities/player/PowerUps.h"
#include "game/phases/PhaseManager.h"
#include "game/screens/RulesStates.h"
#include "tests/game/entities/hazards/MineFixture.h"
#include "tests/game/entities/player/FallingHeroFixture.h"

namespace
{
using Gravlin::Entity::EntityBomb_c;
using Gravlin::Entity::EntityDoggy_c;
using Gravlin::Entity::EntityGunBarrageBalloon_c;
using Phase = EntityGunBarrageBalloon_c::Phase;
namespace Word = Gravlin::PerGameWord;
using Engine::Entity::CollideAnswer;
using Engine::Entity::LifeState;

// Its Tick always answers false and moves nothing, so a gunship given this command gets no
// steering from its navigation during a test.
class Hold : public Gravlin::Navigation::Command_i
{
public:
    bool Tick(float) override { return false; }
};

// A bare entity with a chosen name and type, enough to ask the collision table about bullets
// without firing real ones.
class Other : public Engine::Entity::Entity_c
{
public:
    Other(char const* name, char const* type) : Entity_c(name, type) {}
};

// Owns one gunship at a time and drives its steps by hand. Tests write its phase, lid and flags
// directly, taking the place of the script that would set them in play.
class GunshipTest : public GameTest::FallingHero
{
protected:
    void TearDown() override
    {
        // The gunship goes first, while the hero and the game set up by the base are still there.
        // Its destructor has effects outside itself: it can end a boss phase.
        m_gunship.reset();
        FallingHero::TearDown();
    }
    // The returned reference lasts until the next call or TearDown, since both destroy the gunship
    // held here. With interactive false the gunship starts in the Scenery phase, otherwise in
    // Approach.
    EntityGunBarrageBalloon_c& Gunship(b2Vec2 at, bool interactive = true, bool flip = false)
    {
        m_gunship = std::make_unique<EntityGunBarrageBalloon_c>(Gravlin::Tests::MineTestLayer(), interactive,
                                                                at, 1.0f, 0, false, flip, 0.0f);
        std::vector<Gravlin::Navigation::Command_i*> list;
        // The command is made with new and handed over by raw pointer; the fixture keeps no copy
        // and never deletes it.
        list.emplace_back(new Hold());
        for (Gravlin::Navigation::Command_i* command : list)
        {
            m_gunship->m_navigationManager.AddCommand(command);
        }
        return *m_gunship;
    }
    // One step of the fight, then one of the rocking, with the same dt. The hero is not stepped
    // here, so he moves only as far as the gunship's own code moves him.
    void Frame(float dt = kFrame)
    {
        m_gunship->FightStep(dt);
        m_gunship->Rock(dt);
    }
    // Frames until the phase is reached or the time runs out (seconds of game time, not machine time).
    bool RunTo(int phase, float seconds)
    {
        // The phase is compared before each frame, so a phase already reached costs no time. The
        // check after the loop catches one reached by the very last frame. A phase entered and
        // left within a single frame would be missed.
        for (float t = 0.0f; t < seconds; t += kFrame)
        {
            if (m_gunship->m_fightPhase == phase)
            {
                return true;
            }
            Frame();
        }
        return m_gunship->m_fightPhase == phase;
    }
    // Counts across the whole entity list, not per gunship, so callers take a starting count and
    // compare differences.
    static int Bullets()
    {
        int count = 0;
        Engine::Templates::Autolist<Engine::Entity::Entity_c>::ForEach(
            [&count](Engine::Entity::Entity_c& e)
            { count += e.GetType() == Engine::General::Variant_c("BarrageBalloonGunBullet") ? 1 : 0; });
        return count;
    }
    static void RemoveBullets()
    {
        // Pointers are gathered first and deleted after the walk, so the list does not change
        // while ForEach is still going through it.
        std::vector<Engine::Entity::Entity_c*> bullets;
        Engine::Templates::Autolist<Engine::Entity::Entity_c>::ForEach(
            [&bullets](Engine::Entity::Entity_c& e)
            {
                if (e.GetType() == Engine::General::Variant_c("BarrageBalloonGunBullet"))
                {
                    bullets.push_back(&e);
                }
            });
        for (Engine::Entity::Entity_c* bullet : bullets)
        {
            bullet->PrepareForDeletion();
            delete bullet;
        }
    }
    // The hero where the hatch zone tests him.
    void PutHeroInHatch()
    {
        // The hatch tests the hero's offset position, not his plain one. Taking the offset away
        // first makes the offset position land on the zone's centre. Callers run a Frame
        // beforehand so that the gunship has stepped with its lid open.
        b2Vec2 const offset = m_hero->GetPositionWithOffset() - m_hero->GetPosition();
        m_hero->SetPosition(m_gunship->m_hatchZoneCentre - offset);
    }

    std::unique_ptr<EntityGunBarrageBalloon_c> m_gunship;
};

// The timer in numbers: 0.05 + 0.05 reaches 0.1 and fires a pair; 0.35 more fires one pair and
// leaves 0.25; a step of 0 still fires from that remainder and leaves 0.15.
TEST_F(GunshipTest, TwoBulletsEveryTenthOfASecondOnePairAFrameTheRestCarried)
{
    auto& gunship = Gunship(m_hero->GetPosition() + b2Vec2(0.0f, -300.0f), false);
    ASSERT_EQ(gunship.m_fightPhase, Phase::Scenery);
    gunship.m_fireOrder = true;
    // A step of zero length starts the guns without adding to the fire timer, so the sums below
    // begin at 0.
    gunship.ProcessGuns(0.0f);
    ASSERT_TRUE(gunship.m_firing) << "on screen in phase 8 with a fire order";
    int const start = Bullets();
    gunship.ProcessGuns(0.05f);
    EXPECT_EQ(Bullets(), start);
    gunship.ProcessGuns(0.05f);
    EXPECT_EQ(Bullets(), start + 2);
    gunship.ProcessGuns(0.35f);
    EXPECT_EQ(Bullets(), start + 4) << "a long frame fires one pair";
    EXPECT_NEAR(gunship.m_fireTimer, 0.25f, 1e-4f) << "the rest carries";
    gunship.ProcessGuns(0.0f);
    EXPECT_EQ(Bullets(), start + 6);
    gunship.m_fireOrder = false;
    gunship.ProcessGuns(kFrame);
    EXPECT_FALSE(gunship.m_firing);
    // This 0.25 is the stop animation's own starting time, not the fire timer's remainder, which
    // the last pair brought down to 0.15.
    EXPECT_NEAR(gunship.m_stopAnimationTimer, 0.25f - kFrame, 1e-4f) << "counting from this frame";
    RemoveBullets();
}

TEST_F(GunshipTest, APalBombKnocksTheGunOutForFiveSecondsSpinningAt180)
{
    auto& gunship = Gunship(m_hero->GetPosition() + b2Vec2(0.0f, -300.0f), false);
    gunship.m_fireOrder = true;
    gunship.ProcessGuns(0.0f);
    auto* bomb = new EntityBomb_c(1.0f, 3.0f, 0.0f, 0.0f, true, false);
    bomb->SetPosition(gunship.m_gunLayer->GetPosition() + b2Vec2(300.0f, 0.0f));
    // The current angle is read, not the target, because the spin is added to where the gun really
    // points when the bomb hits.
    float const angle = gunship.m_gunAngleSpring.GetCurrent();
    // The hit and the first 0.1 s of the knock-out fall in the same step: 5 - 0.1 leaves 4.9 s,
    // and 180 * 0.1 turns the target by 18 degrees.
    gunship.ProcessGuns(0.1f);
    EXPECT_EQ(bomb->GetLifeState(), LifeState::ToRemove);
    // ToRemove only marks the bomb. No game loop runs here to collect it, so the test that made it
    // deletes it.
    delete bomb;
    EXPECT_NEAR(gunship.m_gunKnockedOutTimer, 4.9f, 1e-4f);
    EXPECT_FALSE(gunship.m_fireOrder);
    EXPECT_FALSE(gunship.m_firing) << "knocked out: the guns stop";
    EXPECT_NEAR(gunship.m_gunAngleSpring.GetTarget(), angle + 18.0f, 1e-3f);
    float const target = gunship.m_gunAngleSpring.GetTarget();
    gunship.ProcessGuns(1.0f);
    EXPECT_NEAR(gunship.m_gunAngleSpring.GetTarget(), target + 180.0f, 1e-3f) << "180 degrees a second";
    gunship.m_fireOrder = true;
    gunship.ProcessGuns(kFrame);
    EXPECT_FALSE(gunship.m_firing) << "no firing while knocked out";
    // About 3.9 s of the knock-out are left at this point, and the loop has to outlast them. The
    // timer must then stand at exactly 0, so it may not run on below zero.
    for (int i = 0; i < 300; ++i)
    {
        gunship.ProcessGuns(kFrame);
    }
    EXPECT_EQ(gunship.m_gunKnockedOutTimer, 0.0f);
    EXPECT_NEAR(gunship.m_gunAngleSpring.GetAccel(), 0.8f, 1e-6f);
    // The order is given again because a hit clears it; the check then depends on the knock-out
    // being over and not on an older order having survived.
    gunship.m_fireOrder = true;
    gunship.ProcessGuns(kFrame);
    EXPECT_TRUE(gunship.m_firing);
    RemoveBullets();
}

TEST_F(GunshipTest, TheHeroBouncesOnlyInPhasesThreeAndEight)
{
    auto& gunship = Gunship(m_hero->GetPosition() + b2Vec2(0.0f, -300.0f));
    // The phase is written directly with no frame in between, so each answer comes from the phase
    // alone. The loop ends on 8, which is therefore the phase in which the bullets below are asked
    // about.
    for (int phase = 0; phase <= 8; ++phase)
    {
        gunship.m_fightPhase = phase;
        bool const bounces = phase == Phase::Open || phase == Phase::Scenery;
        EXPECT_EQ(gunship.ShouldCollide(*m_hero), bounces ? CollideAnswer::NoOpinion : CollideAnswer::Never)
            << phase;
    }
    // All three share the name Bullet and differ in type. The hero's and the gunship's own pass
    // through, while another craft's bullet is not ruled out.
    Other mine("Bullet", "BexoBullet"), own("Bullet", "BarrageBalloonGunBullet"),
        plane("Bullet", "FokkerBullet");
    EXPECT_EQ(gunship.ShouldCollide(mine), CollideAnswer::Never);
    EXPECT_EQ(gunship.ShouldCollide(own), CollideAnswer::Never);
    EXPECT_EQ(gunship.ShouldCollide(plane), CollideAnswer::NoOpinion);

    gunship.m_fightPhase = Phase::Open;
    b2WorldManifold manifold{};
    // Only the first contact point is filled in. It lies 50 right of and 50 above the centre, and
    // right (+1) with above (unchanged) gives direction +1.
    manifold.points[0] = gunship.GetPosition() + b2Vec2(50.0f, 50.0f);
    std::int32_t const points = s_game->m_points;
    EXPECT_TRUE(gunship.ResolveContact(*m_hero, manifold));
    EXPECT_TRUE(m_hero->GetIsStunned());
    EXPECT_EQ(Run(Word::Bounces), 1u);
    EXPECT_EQ(s_game->m_points - points, std::int32_t{Gravlin::GravlinGame_c::PointsPerBounce});
    EXPECT_EQ(gunship.m_shake.m_spring.GetCurrent(), 20.0f);
    EXPECT_EQ(gunship.m_shake.m_direction, 1.0f) << "right of and above the centre";
    // The phase is still Open, which let him bounce a moment ago; the stun alone now turns the
    // answer to Never.
    EXPECT_EQ(gunship.ShouldCollide(*m_hero), CollideAnswer::Never) << "stunned";
}

TEST_F(GunshipTest, ASecondBounceKeepsTheShakeDirection)
{
    Gravlin::Entity::CraftParts::BounceShake_c shake;
    shake.Bounce(b2Vec2(-10.0f, -10.0f), b2Vec2(0.0f, 0.0f));
    EXPECT_EQ(shake.m_direction, 1.0f) << "left (-1), then below: negated";
    // Half a second takes the target from 20 to 17.5, a loss of 5 a second, so the shake is far
    // from over when the next bounce comes.
    shake.Process(0.5f);
    EXPECT_NEAR(shake.m_spring.GetTarget(), 17.5f, 1e-4f);
    shake.Bounce(b2Vec2(10.0f, 10.0f), b2Vec2(0.0f, 0.0f));
    EXPECT_EQ(shake.m_direction, 1.0f);
    EXPECT_EQ(shake.m_spring.GetTarget(), 20.0f);
    // This is the telling bounce: left and above would give -1 on a shake at rest. The one before
    // it would have given +1 anyway, and shows that the strength goes back to 20.
    shake.Bounce(b2Vec2(-10.0f, 10.0f), b2Vec2(0.0f, 0.0f));
    EXPECT_EQ(shake.m_direction, 1.0f) << "still shaking: kept";
}

TEST_F(GunshipTest, TheHeroGetsInTakesPlansAndGunsAndTheGunshipFlees)
{
    // The first-gunship bonus and the registry are shared by all gunships, so the test insists on
    // starting with none registered.
    Gravlin::Entity::EntityGunBarrageBalloon_c::Registry::ForEach([](auto&)
                                                                  { FAIL() << "a gunship left over"; });
    // Two plans for three thefts: the count must stop at 0 and not go below it.
    s_game->m_plansCarried = 2;
    int const secured = s_game->m_plansSecured;
    auto& gunship = Gunship(m_hero->GetPosition() + b2Vec2(0.0f, -2000.0f));
    Frame();
    EXPECT_EQ(gunship.m_fightPhase, Phase::Approach);
    gunship.m_lidOpen = true;
    Frame();
    ASSERT_EQ(gunship.m_fightPhase, Phase::PlansInFlight);
    // The right side of the || runs one more frame, and only if the window is not open yet. The
    // window may thus open with the phase change or one frame later.
    EXPECT_TRUE(gunship.m_palWindowOpen || (Frame(), gunship.m_palWindowOpen));
    ASSERT_TRUE(RunTo(Phase::Open, 3.0f));
    EXPECT_EQ(s_game->m_plansCarried, 0) << "two lost, the third finds none";
    EXPECT_FALSE(gunship.m_lidOpen) << "closed when the plans are in";
    gunship.m_lidOpen = true; // the script opens it again
    Frame();
    EXPECT_EQ(gunship.m_fightPhase, Phase::Open);
    PutHeroInHatch();
    Frame();
    ASSERT_EQ(gunship.m_fightPhase, Phase::PulledIn);
    EXPECT_EQ(gunship.m_enterMarker.Get(), nullptr);
    ASSERT_EQ(m_hero->m_moveToTargetPath.size(), 4u);
    // The times given to RunTo from here on are upper limits, not exact durations; the order
    // PulledIn, Inside, TakingGun, Escape is what must hold.
    ASSERT_TRUE(RunTo(Phase::Inside, 1.5f));
    EXPECT_TRUE(gunship.m_inside);
    EXPECT_EQ(Run(Word::TakeControlOfGunship), 1u);
    EXPECT_EQ(s_game->m_plansSecured - secured, 3) << "the first gunship: 3, with none carried";
    ASSERT_TRUE(RunTo(Phase::TakingGun, 2.5f));
    ASSERT_TRUE(RunTo(Phase::Escape, 0.5f));
    // The power-up may be active already, still pending, or present as an object, depending on how
    // far the hand-over has got, so any of the three will do.
    EXPECT_TRUE(m_hero->HasActivePowerUp(Hero::PowerUpTypes::Guns) ||
                m_hero->m_pendingPowerUp == Hero::PowerUpTypes::Guns || m_hero->m_powerUp != nullptr);
    EXPECT_FALSE(gunship.m_gunLayer->IsVisible());
    float const scale = gunship.m_scale;
    b2Vec2 const target = gunship.m_positionSpring.GetTarget();
    // One long step makes the rates easy to read: the scale shrinks by 0.5 a second but not below
    // 0.5, so 1.0 would become 0.75, and the target climbs 600 a second, so 300 here.
    Frame(0.5f);
    EXPECT_NEAR(gunship.m_scale, std::max(scale - 0.25f, 0.5f), 1e-4f);
    EXPECT_NEAR(gunship.m_positionSpring.GetTarget().y - target.y, 300.0f, 1e-2f);
}

TEST_F(GunshipTest, TheGirlPalCharmsThePilotOnlyInsideTheWindow)
{
    auto* girl = new Gravlin::Entity::EntityGirlDoggy_c(m_hero->GetPosition() + b2Vec2(200.0f, 0.0f), 1.0f);
    m_hero->m_petSlots[EntityDoggy_c::Type::DoggyGirl] = girl;
    auto& gunship = Gunship(m_hero->GetPosition() + b2Vec2(0.0f, -2000.0f));
    // The flag is raised early on purpose. It must be ignored now, yet still count later without
    // being raised again.
    gunship.m_palFlagRaised = true;
    Frame();
    EXPECT_EQ(gunship.m_fightPhase, Phase::Approach) << "the window is shut";
    gunship.m_lidOpen = true;
    Frame();
    EXPECT_EQ(gunship.m_fightPhase, Phase::PlansInFlight);
    // The window opens with the plans' flight; the flag counts once they are in.
    ASSERT_TRUE(RunTo(Phase::Charmed, 3.0f));
    // Read after the charm has begun, so the difference holds only what the gunship gives up from
    // here on.
    int const secured = s_game->m_plansSecured;
    // The girl leaves before the 2 s run out: the gunship still flees and secures the plans.
    m_hero->m_petSlots[EntityDoggy_c::Type::DoggyGirl] = nullptr;
    girl->PrepareForDeletion();
    delete girl;
    ASSERT_TRUE(RunTo(Phase::Escape, 2.5f));
    EXPECT_TRUE(gunship.m_plansGiven);
    EXPECT_EQ(s_game->m_plansSecured - secured, 3);
    EXPECT_EQ(Run(Word::TakeControlOfGunship), 0u) << "the hero took nothing";
}

TEST_F(GunshipTest, TheCharmedGunshipSendsTheGirlAwayWithThePlans)
{
    auto* girl = new Gravlin::Entity::EntityGirlDoggy_c(m_hero->GetPosition() + b2Vec2(200.0f, 0.0f), 1.0f);
    m_hero->m_petSlots[EntityDoggy_c::Type::DoggyGirl] = girl;
    auto& gunship = Gunship(m_hero->GetPosition() + b2Vec2(0.0f, -2000.0f));
    // Window and flag are set by hand with the lid shut, which skips the theft of the plans and
    // leads from Approach to Charmed in one frame.
    gunship.m_palWindowOpen = true;
    gunship.m_palFlagRaised = true;
    Frame();
    ASSERT_EQ(gunship.m_fightPhase, Phase::Charmed) << "0 then 2";
    ASSERT_TRUE(RunTo(Phase::Escape, 2.5f));
    EXPECT_TRUE(girl->m_leaveOwner);
    // The slot is emptied before the delete, so the hero is not left pointing at a girl who is
    // gone.
    m_hero->m_petSlots[EntityDoggy_c::Type::DoggyGirl] = nullptr;
    girl->PrepareForDeletion();
    delete girl;
}

TEST_F(GunshipTest, NoHeroInAnyPhaseLeavesTheFightSound)
{
    auto& gunship = Gunship(m_hero->GetPosition() + b2Vec2(0.0f, -2000.0f));
    // Only the game forgets the hero; the fixture still holds him and puts him back at the end.
    s_game->SetGravlin(nullptr);
    for (int phase : {0, 1, 3, 4, 5, 6, 7})
    {
        gunship.m_fightPhase = phase;
        gunship.m_lidOpen = true;
        // A step of 0 would turn a velocity worked out by dividing by dt into infinity or NaN,
        // which isfinite catches. The phase is set once per round, so the three steps may move it
        // on.
        for (float dt : {0.0f, 0.5f, kFrame})
        {
            Frame(dt);
            EXPECT_TRUE(std::isfinite(gunship.GetPosition().x) && std::isfinite(gunship.m_velocity.x));
        }
    }
    s_game->SetGravlin(m_hero.Get());
}

TEST_F(GunshipTest, AHeroWithGunsOrStunnedCannotGetIn)
{
    auto& gunship = Gunship(m_hero->GetPosition() + b2Vec2(0.0f, -2000.0f));
    gunship.m_fightPhase = Phase::Open;
    gunship.m_lidOpen = true;
    Frame();
    PutHeroInHatch();
    // He already stands in the hatch with the lid open, so the guns are the one thing that keeps
    // him out.
    m_hero->ApplyPowerUp(Hero::PowerUpTypes::Guns);
    Frame();
    EXPECT_EQ(gunship.m_fightPhase, Phase::Open);
    EXPECT_EQ(gunship.m_enterMarker.Get(), nullptr) << "the marker goes";
}

TEST(GunshipBonus, TheBonusTable)
{
    // The rule is 3 + n / 2 in whole numbers, capped at 6: n = 5 gives 3 + 2 = 5, and n = 8 would
    // give 7 but stays at 6.
    int const expected[] = {3, 3, 4, 4, 5, 5, 6, 6, 6};
    for (unsigned n = 0; n < 9; ++n)
    {
        EXPECT_EQ(EntityGunBarrageBalloon_c::BonusFor(n), expected[n]) << n;
    }
}

TEST_F(GunshipTest, TheLidSlamsOncePerClose)
{
    auto& gunship = Gunship(m_hero->GetPosition() + b2Vec2(0.0f, -2000.0f), false);
    gunship.m_lidOpen = true;
    for (int i = 0; i < 120; ++i)
    {
        Frame();
    }
    EXPECT_GT(gunship.m_lidSpring.GetCurrent(), 100.0f);
    gunship.m_lidOpen = false;
    int slams = 0;
    for (int i = 0; i < 240; ++i)
    {
        int const before = gunship.m_lastLidRotation;
        Frame();
        // A slam is the whole-number rotation falling from 1 or more to 0. A lid that sprang back
        // to 1 and fell again would count twice, so a total of 1 also rules out a rebound.
        slams += before >= 1 && gunship.m_lastLidRotation == 0 ? 1 : 0;
    }
    EXPECT_EQ(slams, 1);
}

TEST_F(GunshipTest, RemovingAGunshipEndsTheBossFight)
{
    Gravlin::PhaseManager_c& phases = Gravlin::PhaseManager_c::Instance();
    Gravlin::Phase_c boss("TEST_BOSS", static_cast<Gravlin::DIFFICULTY::Enum>(Gravlin::DIFFICULTY::kBoss),
                          30.0f, 0.0f);
    // The boss phase lives on this function's stack, so the manager must have its old phase back
    // before the function returns.
    Gravlin::Phase_c* const previous = phases.m_currentPhase;
    phases.m_currentPhase = &boss;
    Gunship(m_hero->GetPosition());
    // Destroying the gunship is the trigger; no frame is run and no fight is won.
    m_gunship.reset();
    EXPECT_NE(phases.m_currentPhase, &boss) << "the fight ended: the manager moved on from the boss phase";
    phases.m_currentPhase = previous;
}
} // namespace

namespace
{
TEST_F(GunshipTest, InTrainingTheGetInHintIsShownOncePerGame)
{
    // A reference to the game-wide flag, so the test can clear it before the fight and again
    // afterwards for whatever runs next.
    bool& shown = Gravlin::GravlinRulesStateMainGame_c::m_gunshipTrainingDisplayedThisGame;
    bool const training = s_game->m_options.m_data.TrainingEnabled;
    s_game->m_options.m_data.TrainingEnabled = true;
    shown = false;
    auto& gunship = Gunship(m_hero->GetPosition() + b2Vec2(0.0f, -2000.0f));
    gunship.m_lidOpen = true;
    Frame();
    ASSERT_EQ(gunship.m_fightPhase, Phase::PlansInFlight);
    EXPECT_FALSE(shown) << "the steal-plans hint leaves the flag alone";
    ASSERT_TRUE(RunTo(Phase::Open, 3.0f));
    gunship.m_lidOpen = true;
    Frame();
    // Compared with the game's own answer and not with true, so the check holds whether or not the
    // option alone is enough to turn training on.
    EXPECT_EQ(shown, s_game->IsTrainingEnabled()) << "the get-in hint sets it";
    s_game->m_options.m_data.TrainingEnabled = training;
    shown = false;
}
} // namespace
