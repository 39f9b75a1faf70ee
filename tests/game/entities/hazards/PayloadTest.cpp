// Bombs, missiles and sidewinders meeting bullets, blasts and a falling hero in the booted game on
// the null backend: each scores and explodes once however many contacts the step holds, the pal
// bomb's blasts grow, the shield ends with no harm, the missile's wait and weave, the stunned hero
// and the sidewinder, and the flak burst's reach.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/GameBase.h"
#include "engine/scene/physics/ZoneShape.h"
#include "game/core/GameStatistics.h"
#include "game/core/GravlinGame.h"
#include "game/entities/hazards/EntityBomb.h"
#include "game/entities/hazards/EntityMissile.h"
#include "game/entities/hazards/EntitySidewinder.h"
#include "game/entities/hazards/GameZones.h"
#include "tests/game/entities/player/FallingHeroFixture.h"

namespace
{
using Engine::Entity::LifeState;
using Gravlin::Entity::EntityBomb_c;
using Gravlin::Entity::EntityMissile_c;
using Gravlin::Entity::EntitySidewinder_c;
using Gravlin::Zones::ZoneExplosion;
using Rocket = EntitySidewinder_c::Type;

void DeleteAll(char const* name)
{
    std::vector<Engine::Entity::Entity_c*> doomed;
    Engine::Entity::Entity_c::ForEach(
        [&](Engine::Entity::Entity_c& entity)
        {
            if (entity.GetName().GetName() == name)
            {
                doomed.push_back(&entity);
            }
        });
    for (Engine::Entity::Entity_c* entity : doomed)
    {
        entity->PrepareForDeletion();
        delete entity;
    }
}

std::vector<float> BlastSizes()
{
    std::vector<float> sizes;
    ZoneExplosion::Registry::ForEach([&](ZoneExplosion& zone)
                                     { sizes.push_back(zone.GetShape().GetHalfWidth()); });
    return sizes;
}

void DeleteBlasts()
{
    std::vector<ZoneExplosion*> zones;
    ZoneExplosion::Registry::ForEach([&](ZoneExplosion& zone) { zones.push_back(&zone); });
    for (ZoneExplosion* zone : zones)
    {
        delete zone;
    }
}

class PayloadTest : public GameTest::FallingHero
{
protected:
    void TearDown() override
    {
        DeleteAll("Missile");
        DeleteBlasts();
        FallingHero::TearDown();
    }
    std::uint32_t Stat(Gravlin::PerGameWord::Enum word) { return s_game->m_statistics->m_perGame.Get(word); }
    // A hero that can be hit now: no protection, no stun, full energy changes allowed.
    void Exposed()
    {
        m_hero->CancelStunned();
        m_hero->m_invulnerableTime = 0.0f;
        m_hero->m_extraInvulnerableTime = 0.0f;
        NextEnergyChange();
    }
    b2WorldManifold m_manifold{};
};
} // namespace

// The hero's bullets fly in pairs: both may meet the same hazard in one step. The first that empties
// it scores and sets it off; the second finds it spent and does nothing.
TEST_F(PayloadTest, TheSecondBulletOfAPairNeitherScoresNorExplodesAgain)
{
    Engine::Entity::Entity_c first("Bullet", "BexoBullet");
    Engine::Entity::Entity_c second("Bullet", "BexoBullet");
    std::vector<std::unique_ptr<Engine::Entity::Entity_c>> hazards;
    hazards.push_back(std::make_unique<EntityBomb_c>(4.0f, 1.0f, 0.0f, 4000.0f, false, false));
    hazards.push_back(
        std::make_unique<EntitySidewinder_c>(Rocket::Bomber, 4.0f, 1.0f, 180.0f, 6000.0f, false));
    auto missile = std::make_unique<EntityMissile_c>(0.0f, 0.0f);
    for (int hit = 0; hit < 3; ++hit)
    {
        ASSERT_TRUE(missile->ResolveContact(first, m_manifold));
        NextEnergyChange();
    }
    hazards.push_back(std::move(missile));
    for (auto& hazard : hazards)
    {
        SCOPED_TRACE(hazard->GetType().GetName());
        int const points = s_game->m_points;
        std::uint32_t const rockets = Stat(Gravlin::PerGameWord::SidewindersShot);
        std::uint32_t const missiles = Stat(Gravlin::PerGameWord::MissilesShot);
        EXPECT_TRUE(hazard->ResolveContact(first, m_manifold));
        EXPECT_EQ(hazard->GetLifeState(), LifeState::ToRemove);
        EXPECT_TRUE(hazard->ResolveContact(second, m_manifold));
        EXPECT_EQ(s_game->m_points - points, int{Gravlin::GravlinGame_c::PointsPerBaddyShot})
            << "scored once";
        bool const isRocket = hazard->GetType().GetName() == "Sidewinder";
        bool const isMissile = hazard->GetType().GetName() == "Missile";
        EXPECT_EQ(Stat(Gravlin::PerGameWord::SidewindersShot) - rockets, isRocket ? 1u : 0u);
        EXPECT_EQ(Stat(Gravlin::PerGameWord::MissilesShot) - missiles, isMissile ? 1u : 0u);
        NextEnergyChange();
    }
}

// Energy 3 whatever the creator says; blasts of half size 250, 250, then 500 as it explodes. A
// bullet that empties the bomber's bomb explodes it in the same frame, though the bomb's own
// ExplodeBomb then meets the refused energy change.
TEST_F(PayloadTest, APalBombBlastsTwiceAndExplodesOnTheThirdContact)
{
    auto bomb = std::make_unique<EntityBomb_c>(4.0f, -5.0f, 0.0f, 5200.0f, true, false);
    EXPECT_FLOAT_EQ(bomb->GetEnergy(), 3.0f);
    Engine::Entity::Entity_c mine("Mine", "Mine");
    for (int contact = 0; contact < 3; ++contact)
    {
        EXPECT_TRUE(bomb->ResolveContact(mine, m_manifold));
        NextEnergyChange();
    }
    EXPECT_EQ(BlastSizes(), (std::vector<float>{250.0f, 250.0f, 500.0f}));
    EXPECT_EQ(bomb->GetLifeState(), LifeState::ToRemove);
    bomb->ExplodeBomb(false);
    EXPECT_EQ(BlastSizes().size(), 3u) << "a spent bomb blasts no more";

    auto bomberBomb = std::make_unique<EntityBomb_c>(4.0f, 1.0f, 0.0f, 4000.0f, false, false);
    Engine::Entity::Entity_c bullet("Bullet", "FokkerBullet");
    EXPECT_TRUE(bomberBomb->ResolveContact(bullet, m_manifold));
    EXPECT_EQ(bomberBomb->GetLifeState(), LifeState::ToRemove);
    EXPECT_FLOAT_EQ(bomberBomb->GetEnergy(), 0.0f);
    EXPECT_EQ(BlastSizes().size(), 3u) << "the bomber's bomb leaves no blast";
}

TEST_F(PayloadTest, ABombOnAShieldedHeroEndsTheShieldAndHurtsHimNot)
{
    Exposed();
    m_hero->ApplyPowerUp(Hero::PowerUpTypes::Shield);
    ASSERT_TRUE(m_hero->HasActivePowerUp(Hero::PowerUpTypes::Shield));
    auto bomb = std::make_unique<EntityBomb_c>(4.0f, 1.0f, 0.0f, 4000.0f, false, false);
    float const energy = m_hero->GetEnergy();
    EXPECT_EQ(bomb->ShouldCollide(*m_hero), 0);
    EXPECT_TRUE(bomb->ResolveContact(*m_hero, m_manifold));
    EXPECT_FALSE(m_hero->HasActivePowerUp(Hero::PowerUpTypes::Shield));
    EXPECT_FLOAT_EQ(m_hero->GetEnergy(), energy);
    EXPECT_EQ(bomb->GetLifeState(), LifeState::ToRemove);

    auto palBomb = std::make_unique<EntityBomb_c>(4.0f, 1.0f, 0.0f, 5200.0f, true, false);
    EXPECT_EQ(palBomb->ShouldCollide(*m_hero), 2) << "a pal bomb never meets the hero";
}

TEST_F(PayloadTest, ABombHurtsAnExposedHeroAndHisLastEnergyCountsADeathByBomb)
{
    Exposed();
    auto bomb = std::make_unique<EntityBomb_c>(4.0f, 1.0f, 0.0f, 4000.0f, false, false);
    float const energy = m_hero->GetEnergy();
    EXPECT_TRUE(bomb->ResolveContact(*m_hero, m_manifold));
    EXPECT_FLOAT_EQ(m_hero->GetEnergy(), energy - 1.0f);
    EXPECT_TRUE(m_hero->GetIsStunned());

    Exposed();
    m_hero->ModifyEnergy(1.0f - m_hero->GetEnergy());
    NextEnergyChange();
    std::uint32_t const deaths = Stat(Gravlin::PerGameWord::DeathsByBomb);
    auto last = std::make_unique<EntityBomb_c>(4.0f, 1.0f, 0.0f, 4000.0f, false, false);
    EXPECT_TRUE(last->ResolveContact(*m_hero, m_manifold));
    EXPECT_LE(m_hero->GetEnergy(), 0.0f);
    EXPECT_EQ(Stat(Gravlin::PerGameWord::DeathsByBomb), deaths + 1);
}

// The delay rule: a delay that dt would take below 0 ends and the missile moves in that frame; one
// that lands exactly on 0 moves too; else it waits. A delay of 0 or below flies at once.
TEST_F(PayloadTest, AMissileWaitsOutItsDelayAndWeavesOnlyOnceOnScreen)
{
    struct Row
    {
        float delay;
        float dt;
        bool moves;
    };
    Row const rows[] = {{0.0f, kFrame, true},
                        {-1.0f, kFrame, true},
                        {0.5f, 0.25f, false},
                        {0.25f, 0.25f, true},
                        {0.1f, 0.25f, true}};
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.delay);
        auto missile = std::make_unique<EntityMissile_c>(90.0f, row.delay);
        missile->SnapPosition(b2Vec2(1.0e6f, 0.0f));
        missile->Fly(row.dt);
        EXPECT_EQ(missile->m_basePosition.x != 1.0e6f || missile->m_basePosition.y != 0.0f, row.moves);
    }
    auto away = std::make_unique<EntityMissile_c>(90.0f, 0.0f);
    away->SnapPosition(b2Vec2(1.0e6f, 0.0f));
    for (int i = 0; i < 30; ++i)
    {
        away->Fly(kFrame);
    }
    EXPECT_FALSE(away->HasBeenOnScreen());
    EXPECT_FLOAT_EQ(away->GetWeavePhase(), 0.0f) << "off the screen it flies straight";
    EXPECT_EQ(away->GetLifeState(), LifeState::Alive) << "never seen, never removed by the screen test";

    auto seen = std::make_unique<EntityMissile_c>(90.0f, 0.0f);
    seen->SnapPosition(b2Vec2(0.0f, 0.0f));
    seen->Fly(kFrame);
    EXPECT_TRUE(seen->HasBeenOnScreen());
    seen->Fly(kFrame);
    EXPECT_GT(seen->GetWeavePhase(), 0.0f);
}

TEST_F(PayloadTest, FourHitsFromTheGunsDestroyAMissileAndOtherBulletsPassIt)
{
    auto missile = std::make_unique<EntityMissile_c>(0.0f, 0.0f);
    Engine::Entity::Entity_c bullet("Bullet", "BexoBullet");
    Engine::Entity::Entity_c enemy("Bullet", "FokkerBullet");
    EXPECT_EQ(missile->ShouldCollide(bullet), 0);
    EXPECT_EQ(missile->ShouldCollide(enemy), 2);
    int const points = s_game->m_points;
    for (int hit = 1; hit <= 4; ++hit)
    {
        EXPECT_TRUE(missile->ResolveContact(bullet, m_manifold));
        EXPECT_EQ(missile->GetLifeState() == LifeState::ToRemove, hit == 4) << hit;
        NextEnergyChange();
    }
    EXPECT_TRUE(missile->ResolveContact(bullet, m_manifold));
    EXPECT_EQ(s_game->m_points - points, int{Gravlin::GravlinGame_c::PointsPerBaddyShot});
}

// Only invulnerability spares the hero a bomber's rocket: a stunned hero without a power-up dies.
TEST_F(PayloadTest, AStunnedHeroWhoIsNotInvulnerableDiesOnASidewinder)
{
    Exposed();
    ASSERT_TRUE(m_hero->ApplyStun(true, true, -1.0f, -1.0f));
    m_hero->m_invulnerableTime = 0.0f;
    m_hero->m_extraInvulnerableTime = 0.0f;
    NextEnergyChange();
    auto rocket = std::make_unique<EntitySidewinder_c>(Rocket::Bomber, 4.0f, 3.0f, 180.0f, 6000.0f, false);
    EXPECT_EQ(rocket->ShouldCollide(*m_hero), 0);
    std::uint32_t const deaths = Stat(Gravlin::PerGameWord::DeathsBySidewinder);
    EXPECT_TRUE(rocket->ResolveContact(*m_hero, m_manifold));
    EXPECT_LE(m_hero->GetEnergy(), 0.0f);
    EXPECT_EQ(Stat(Gravlin::PerGameWord::DeathsBySidewinder), deaths + 1);
    EXPECT_EQ(rocket->GetLifeState(), LifeState::ToRemove);
}

// A flak rocket bursts at the end of its range; within 600 of the burst the hero dies even with the
// shield up, unless his guns take it; at 600 or beyond he is unharmed. Flak never collides.
TEST_F(PayloadTest, AFlakBurstKillsWithin600ThroughTheShieldButNotThroughTheGuns)
{
    struct Row
    {
        float distance;
        Hero::PowerUpTypes::Enum power;
        bool dies;
    };
    Row const rows[] = {{300.0f, Hero::PowerUpTypes::None, true},
                        {300.0f, Hero::PowerUpTypes::Shield, true},
                        {300.0f, Hero::PowerUpTypes::Guns, false},
                        {610.0f, Hero::PowerUpTypes::None, false}};
    for (Row const& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << row.distance << " power " << row.power);
        m_hero->EndPowerUp();
        m_hero->ProcessPowerups(kFrame);
        Exposed();
        m_hero->ModifyEnergy(10.0f);
        NextEnergyChange();
        if (row.power != Hero::PowerUpTypes::None)
        {
            m_hero->ApplyPowerUp(row.power);
        }
        float const energy = m_hero->GetEnergy();
        b2Vec2 const burst = m_hero->GetPositionWithOffset() + b2Vec2(row.distance, 0.0f);
        auto flak = std::make_unique<EntitySidewinder_c>(Rocket::Flak, 4.0f, 1.0f, 0.0f, 8000.0f, true);
        EXPECT_EQ(flak->ShouldCollide(*m_hero), 2);
        flak->SetPosition(burst + b2Vec2(0.0f, -100.0f));
        flak->IsMoving(0.0f);
        flak->m_rangeLeft = 1.0f;
        for (int i = 0; i < 10 && flak->GetLifeState() == LifeState::Alive; ++i)
        {
            flak->Fly(kFrame);
        }
        EXPECT_EQ(flak->GetLifeState(), LifeState::ToRemove);
        EXPECT_EQ(m_hero->GetEnergy() < energy, row.dies);
        if (row.dies)
        {
            EXPECT_EQ(m_hero->m_deathType, Hero::DeathType::FallOnFire);
        }
        m_hero->m_deathType = Hero::DeathType::Dying;
    }
}

TEST_F(PayloadTest, ARocketLaunchesSilentlyWithNoDelayAndSwaysInDegrees)
{
    auto silent = std::make_unique<EntitySidewinder_c>(Rocket::Bomber, 4.0f, 3.0f, 180.0f, 6000.0f, true);
    silent->SetPosition(b2Vec2(0.0f, 0.0f));
    silent->IsMoving(0.0f);
    auto loud = std::make_unique<EntitySidewinder_c>(Rocket::Bomber, 4.0f, 3.0f, 180.0f, 6000.0f, true);
    loud->SetPosition(b2Vec2(0.0f, 0.0f));
    loud->IsMoving(0.05f);
    for (int i = 0; i < 6; ++i)
    {
        silent->Fly(kFrame);
        loud->Fly(kFrame);
    }
    EXPECT_FALSE(silent->GetLaunchSource());
    EXPECT_TRUE(loud->GetLaunchSource());
    // Six frames at 5 to 10 degrees a second: the phase is under a degree, the sway a small fraction.
    EXPECT_GT(silent->GetSwayRotation(), 0.0f);
    EXPECT_LT(silent->GetSwayRotation(), 0.1f);
}
