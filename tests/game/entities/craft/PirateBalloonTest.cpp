// The pirate balloon against the falling hero in the booted game: the propellers' one energy a
// frame and their protections, the body's bounce, scenery that never hurts, the collision table,
// and the count of balloons passed.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/scene/physics/Zone.h"
#include "engine/scene/physics/ZoneShape.h"
#include "game/core/GravlinGame.h"
#include "game/entities/craft/EntityPirateBarrageBalloon.h"
#include "tests/game/entities/player/FallingHeroFixture.h"

namespace
{
using Gravlin::Entity::EntityFallSpeedController_c;
using Gravlin::Entity::EntityPirateBarrageBalloon_c;
namespace Word = Gravlin::PerGameWord;
using Engine::Entity::CollideAnswer;
using Engine::Entity::LifeState;

// Stands in for bullets and coins in the collision table, which needs no more than a name and a
// type.
class Other : public Engine::Entity::Entity_c
{
public:
    Other(char const* name, char const* type) : Entity_c(name, type) {}
};

// Each test owns its balloon as a local, so it is destroyed before TearDown takes the hero away.
class PirateBalloonTest : public GameTest::FallingHero
{
protected:
    // Scenery and interactive are always opposites here: one flag picks either a balloon that can
    // hit or one that only drifts by.
    std::unique_ptr<EntityPirateBarrageBalloon_c> Balloon(b2Vec2 at, bool scenery = false)
    {
        return std::make_unique<EntityPirateBarrageBalloon_c>(
            EntityFallSpeedController_c::SetupData(0.0f, 0.0f), scenery, !scenery, at, 1.0f, 0, false, false,
            0.0f);
    }
    // Moves the balloon so that the first propeller's zone (found after one still frame) is on the hero.
    void PropellerOnHero(EntityPirateBarrageBalloon_c& balloon)
    {
        balloon.Drift(0.0f);
        b2Vec2 const zone = balloon.m_propellerZones[0]->GetShape().GetPosition();
        // The balloon is shifted by the gap between hero and zone. With the zone at (-100, -1950)
        // and the hero at (0, 0), it moves by (100, 1950). The hero can lose energy only at the
        // caller's next Drift.
        balloon.SetPosition(balloon.GetPosition() + (m_hero->GetPositionWithOffset() - zone));
    }
    void SetEnergy(float energy)
    {
        // The first call lets this change through even if one was made just before. The second
        // keeps it from using up the frame's single change, which the test needs for the
        // propeller.
        NextEnergyChange();
        // ModifyEnergy takes a difference, not a level: going from 5 to 3 passes -2.
        m_hero->ModifyEnergy(energy - m_hero->GetEnergy());
        NextEnergyChange();
    }
};

TEST_F(PirateBalloonTest, APropellerTakesOneEnergyAFrameAndTheLastEviscerates)
{
    SetEnergy(3.0f);
    auto balloon = Balloon(m_hero->GetPosition() + b2Vec2(0.0f, -2000.0f));
    PropellerOnHero(*balloon);
    for (float expected : {2.0f, 1.0f})
    {
        NextEnergyChange();
        balloon->Drift(kFrame);
        EXPECT_EQ(m_hero->GetEnergy(), expected);
    }
    // Twice in one frame: the second change is refused, so one point a frame at most.
    balloon->Drift(kFrame);
    EXPECT_EQ(m_hero->GetEnergy(), 1.0f);
    // Clears the way for one more change, so the same propeller that was just refused can now take
    // the last point, from 1 to 0.
    NextEnergyChange();
    balloon->Drift(kFrame);
    EXPECT_EQ(m_hero->GetEnergy(), 0.0f);
    EXPECT_EQ(m_hero->m_deathType, Hero::DeathType::Eviscerate);
    // The value is recorded after the last point is gone, so it reads 0 and not 1.
    EXPECT_EQ(m_hero->m_energyBeforeEviscerate, 0.0f);
    EXPECT_EQ(Run(Word::DeathsByPirate), 1u);
    // The hero may be gone or no longer alive after the last hit, so he is looked at again only if
    // he is still there and living.
    if (m_hero.Get() != nullptr && m_hero->GetLifeState() == LifeState::Alive)
    {
        NextEnergyChange();
        balloon->Drift(kFrame);
        EXPECT_EQ(Run(Word::DeathsByPirate), 1u) << "a hero left at 0 is not counted again";
    }
}

TEST_F(PirateBalloonTest, OnlySuperJumpAndExtraProtectionKeepHimOutOfThePropellers)
{
    struct Case
    {
        char const* what;
        int protection; // 0 none, 1 super jump, 2 extra invulnerable, 3 invulnerable, 4 shield
        bool hurt;
    };
    Case const cases[] = {{"unprotected", 0, true},
                          {"super jumping", 1, false},
                          {"extra invulnerable", 2, false},
                          {"stun's invulnerability", 3, true},
                          {"active shield", 4, true}};
    // Expected energy is 3 - 1 = 2 where the propeller gets through and 3 where it does not.
    // Ordinary invulnerability and the shield are not enough to stop it.
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Every case gets a new hero, so no protection carries over. The balloon is local to the
        // loop body and is already gone when the next round tears down.
        TearDown();
        SetUp();
        SetEnergy(3.0f);
        if (c.protection == 1)
        {
            ASSERT_TRUE(m_state->ApplyStun(*m_hero, true, true, 2.0f, 0.0f, true, 0.0f));
            // The stun that starts the super jump may bring invulnerability with it. Clearing that
            // leaves the super jump as the only possible protection.
            m_hero->m_invulnerableTime = 0.0f;
        }
        m_hero->m_extraInvulnerableTime = c.protection == 2 ? 5.0f : 0.0f;
        m_hero->m_invulnerableTime = c.protection == 3 ? 5.0f : m_hero->m_invulnerableTime;
        if (c.protection == 4)
        {
            m_hero->ApplyPowerUp(Hero::PowerUpTypes::Shield);
        }
        auto balloon = Balloon(m_hero->GetPosition() + b2Vec2(0.0f, -2000.0f));
        PropellerOnHero(*balloon);
        NextEnergyChange();
        balloon->Drift(kFrame);
        EXPECT_EQ(m_hero->GetEnergy(), c.hurt ? 2.0f : 3.0f);
    }
}

TEST_F(PirateBalloonTest, TheBodyBouncesForPointsAndScenesNeverHurt)
{
    auto balloon = Balloon(m_hero->GetPosition() + b2Vec2(0.0f, -300.0f));
    b2WorldManifold manifold{};
    // The contact is 40 left of and 30 above the centre; left gives -1 and above leaves the sign
    // alone.
    manifold.points[0] = balloon->GetPosition() + b2Vec2(-40.0f, 30.0f);
    std::int32_t const points = s_game->m_points;
    float const energy = m_hero->GetEnergy();
    EXPECT_EQ(balloon->ShouldCollide(*m_hero), CollideAnswer::NoOpinion);
    EXPECT_TRUE(balloon->ResolveContact(*m_hero, manifold));
    EXPECT_TRUE(m_hero->GetIsStunned());
    EXPECT_EQ(m_hero->GetEnergy(), energy);
    EXPECT_EQ(Run(Word::Bounces), 1u);
    EXPECT_EQ(s_game->m_points - points, std::int32_t{Gravlin::GravlinGame_c::PointsPerBounce});
    EXPECT_EQ(balloon->m_shake.m_direction, -1.0f) << "left of and above the centre";
    EXPECT_EQ(balloon->ShouldCollide(*m_hero), CollideAnswer::Never) << "stunned";

    // The first has the type of the gunship's bullet, which the gunship itself lets through; this
    // balloon does not rule it out.
    Other bullet("Bullet", "BarrageBalloonGunBullet"), other("Coin", "Coin");
    EXPECT_EQ(balloon->ShouldCollide(bullet), CollideAnswer::NoOpinion) << "every bullet";
    EXPECT_EQ(balloon->ShouldCollide(other), CollideAnswer::Never);

    // Placed right on the hero, where a balloon with working propellers could hurt him.
    auto scenery = Balloon(m_hero->GetPosition(), true);
    EXPECT_EQ(scenery->m_propellerZones[0], nullptr);
    EXPECT_EQ(scenery->GetPhysicsBody(), nullptr) << "no hits: it never collides";
    float const before = m_hero->GetEnergy();
    // Without this, unchanged energy could merely mean that a second change in the frame was
    // refused.
    NextEnergyChange();
    scenery->Drift(kFrame);
    scenery->Rock(kFrame);
    EXPECT_EQ(m_hero->GetEnergy(), before);
}

TEST_F(PirateBalloonTest, ABalloonAboveTheScreenCountsAsPassed)
{
    auto balloon = Balloon(m_hero->GetPosition() + b2Vec2(0.0f, 50000.0f));
    // The step of 0 guards the velocity against a division by dt. The count below must still be 1
    // after three Drifts and a Rock, so one balloon is not counted as passed again each frame.
    for (float dt : {0.0f, 0.5f, kFrame})
    {
        balloon->Drift(dt);
        EXPECT_TRUE(std::isfinite(balloon->m_velocity.x) && std::isfinite(balloon->m_velocity.y)) << dt;
    }
    balloon->Rock(kFrame);
    EXPECT_EQ(balloon->GetLifeState(), LifeState::ToRemove);
    EXPECT_EQ(Run(Word::PiratesPassed), 1u);
}
} // namespace
