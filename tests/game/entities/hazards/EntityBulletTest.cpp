// The bullet and the bullet stream in the booted game on the null backend: where a stream's bullet
// starts and how it flies, its growth and its removal off the screen after half a second, the
// contact answers as a table, and what a contact does by the other's name and life state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/audio/SoundBuffer.h"
#include "engine/core/Maths.h"
#include "engine/core/GameBase.h"
#include "game/core/GameStatistics.h"
#include "game/entities/hazards/EntityBullet.h"
#include "game/entities/craft/EntityGunBarrageBalloon.h"
#include "game/entities/player/EntityGravlin.h"
#include "tests/game/core/BootedGame.h"

namespace
{
using Gravlin::Entity::EntityBullet_c;
using Gravlin::Entity::EntityGravlin_c;
using Gravlin::Entity::EntityGunBarrageBalloon_c;

// Entities made by a test, deleted as the engine deletes them.
struct Made
{
    template <typename T, typename... Args>
    T* Make(Args&&... args)
    {
        T* entity = new T(std::forward<Args>(args)...);
        m_entities.push_back(entity);
        return entity;
    }
    ~Made()
    {
        for (Engine::Entity::Entity_c* entity : m_entities)
        {
            entity->PrepareForDeletion();
            delete entity;
        }
    }
    std::vector<Engine::Entity::Entity_c*> m_entities;
};

EntityBullet_c* NewestBullet()
{
    EntityBullet_c* found = nullptr;
    Engine::Entity::Entity_c::ForEach(
        [&](Engine::Entity::Entity_c& entity)
        {
            if (entity.GetName().GetName() == "Bullet")
            {
                found = static_cast<EntityBullet_c*>(&entity);
            }
        });
    return found;
}

class EntityBulletTest : public GameTest::BootedGame
{
};
} // namespace

// Angle 0 and muzzle (0, -300): 300 pixels below the origin, straight down within 2 degrees, 4000
// to 10000 pixels per second; an angle turns the muzzle the other way round.
TEST_F(EntityBulletTest, AStreamsBulletStartsAtTheTurnedMuzzleAndFliesStraight)
{
    struct Row
    {
        float angle;
        b2Vec2 muzzle;
    };
    Row const rows[3] = {
        {0.0f, b2Vec2(0.0f, -300.0f)}, {90.0f, b2Vec2(0.0f, -300.0f)}, {-30.0f, b2Vec2(104.0f, -245.0f)}};
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.angle);
        b2Vec2 const origin(100.0f, 50.0f);
        EntityGunBarrageBalloon_c::BulletStream(origin, row.angle, row.muzzle, 0.25f, "BexoBullet", 10.0f,
                                                true);
        EntityBullet_c* bullet = NewestBullet();
        ASSERT_NE(bullet, nullptr);
        std::unique_ptr<EntityBullet_c> owned(bullet);
        b2Vec2 const start = origin + Engine::Maths::RotateInDegrees(row.muzzle, -row.angle);
        EXPECT_NEAR(bullet->GetPosition().x, start.x, 1e-3f);
        EXPECT_NEAR(bullet->GetPosition().y, start.y, 1e-3f);
        EXPECT_EQ(bullet->GetType().GetName(), "BexoBullet");
        EXPECT_NEAR(bullet->m_firingAngle, -90.0f - row.angle, 2.0f);
        float const speed = bullet->m_velocity.Length();
        EXPECT_GE(speed, 4000.0f - 0.5f);
        EXPECT_LE(speed, 10000.0f + 0.5f);
        EXPECT_NEAR(
            Engine::Maths::AngleBetweenSigned(
                bullet->GetRotation(), Engine::Maths::AngleInDegreesFromVector(bullet->m_velocity) + 90.0f),
            0.0f, 1e-2f);
        EXPECT_FLOAT_EQ(bullet->GetBaseScaleX(), 3.0f);
        EXPECT_FLOAT_EQ(bullet->m_driftFactor, 0.25f);
        bullet->PrepareForDeletion();
    }
}

// Each frame: the velocity's step plus the drift's share of the fall offset; the tracer stretches;
// off the screen it goes only once older than half a second.
TEST_F(EntityBulletTest, FlightStretchesTheTracerAndEndsOffTheScreenAfterHalfASecond)
{
    Made made;
    b2Vec2 const fall = Game()->m_frameFallOffset;
    auto* bullet = made.Make<EntityBullet_c>(b2Vec2(0.0f, 0.0f), 0.0f, 1000.0f, 0.5f, "FokkerBullet", 10.0f);
    bullet->ProcessMovement(0.1f);
    EXPECT_NEAR(bullet->GetPosition().x, 100.0f + 0.5f * fall.x, 1e-2f);
    EXPECT_NEAR(bullet->GetPosition().y, 0.5f * fall.y, 1e-2f);
    EXPECT_FLOAT_EQ(bullet->GetBaseScaleY(), 3.0f + 1.0f);
    EXPECT_FLOAT_EQ(bullet->GetBaseScaleX(), 3.0f);

    auto* away = made.Make<EntityBullet_c>(b2Vec2(1.0e6f, 1.0e6f), 0.0f, 0.0f, 0.0f, "FokkerBullet", 0.0f);
    ASSERT_TRUE(away->IsOffScreen());
    for (int i = 0; i < 29; ++i)
    {
        away->ProcessMovement(kFrame);
    }
    EXPECT_EQ(away->GetLifeState(), 0); // under half a second old
    away->ProcessMovement(2.0f * kFrame);
    EXPECT_EQ(away->GetLifeState(), 2);
}

TEST_F(EntityBulletTest, ContactAnswersByNameTypeScreenAndTheHerosProtection)
{
    Made made;
    auto* hero = made.Make<EntityGravlin_c>(b2Vec2(0.0f, 0.0f));
    auto* coin = made.Make<Engine::Entity::Entity_c>("Collectable", "Coin");
    auto* other = made.Make<Engine::Entity::Entity_c>("Bullet", "BexoBullet");
    auto* fokker = made.Make<Engine::Entity::Entity_c>("Aircraft", "Fokker");
    auto* bomber = made.Make<Engine::Entity::Entity_c>("Aircraft", "Bomber");
    auto* far = made.Make<Engine::Entity::Entity_c>("Mine", "Mine");
    far->SetPosition(b2Vec2(1.0e6f, 1.0e6f));
    auto* fokkerBullet =
        made.Make<EntityBullet_c>(b2Vec2(0.0f, 0.0f), 0.0f, 0.0f, 0.0f, "FokkerBullet", 0.0f);
    auto* plain = made.Make<EntityBullet_c>(b2Vec2(0.0f, 0.0f), 0.0f, 0.0f, 0.0f, "Bullet", 0.0f);
    auto* offScreen = made.Make<EntityBullet_c>(b2Vec2(1.0e6f, 0.0f), 0.0f, 0.0f, 0.0f, "BexoBullet", 0.0f);
    // The hero's own bullets start inside his open-canopy box: they never meet him.
    auto* heroBullet = made.Make<EntityBullet_c>(b2Vec2(0.0f, 0.0f), 0.0f, 0.0f, 0.0f, "BexoBullet", 0.0f);
    auto* gunship =
        made.Make<EntityBullet_c>(b2Vec2(0.0f, 0.0f), 0.0f, 0.0f, 0.0f, "BarrageBalloonGunBullet", 0.0f);

    struct Row
    {
        EntityBullet_c* bullet;
        Engine::Entity::Entity_c* other;
        int answer;
    };
    Row const rows[] = {
        {fokkerBullet, coin, 2},   {fokkerBullet, other, 2}, {fokkerBullet, fokker, 2},
        {fokkerBullet, bomber, 0}, {fokkerBullet, far, 2},   {fokkerBullet, hero, 0},
        {plain, hero, 0},          {plain, fokker, 0},       {offScreen, bomber, 2},
        {heroBullet, hero, 2},     {heroBullet, fokker, 0},  {gunship, hero, 0},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.bullet->GetType().GetName() + " / " + row.other->GetName().GetName());
        EXPECT_EQ(row.bullet->ShouldCollide(*row.other), row.answer);
    }
    hero->m_extraInvulnerableTime = 1.0f;
    EXPECT_EQ(fokkerBullet->ShouldCollide(*hero), 2);
}

// A dying other disables the contact and leaves the bullet flying; anything live ends it, and all
// but the hero count as shot. The impact sounds share a group of three that drops the oldest.
TEST_F(EntityBulletTest, AContactEndsTheBulletOnLiveEntitiesAndCountsTheShots)
{
    Made made;
    Gravlin::GravlinGamePerGameStatisticsData& run = Game()->m_statistics->m_perGame;
    b2WorldManifold manifold;
    manifold.points[0].Set(0.0f, 0.0f);
    auto* dying = made.Make<Engine::Entity::Entity_c>("Mine", "Mine");
    dying->SetLifeState(1);
    auto* bullet = made.Make<EntityBullet_c>(b2Vec2(0.0f, 0.0f), 0.0f, 0.0f, 0.0f, "BexoBullet", 0.0f);
    std::uint32_t const shot = run.Get(Gravlin::PerGameWord::BaddiesShot);
    EXPECT_TRUE(bullet->ResolveContact(*dying, manifold));
    EXPECT_EQ(bullet->GetLifeState(), 0);
    EXPECT_EQ(run.Get(Gravlin::PerGameWord::BaddiesShot), shot);

    char const* const names[] = {"Mine", "Missile", "Aircraft", "BarrageBalloon", "Zeppelin"};
    std::uint32_t expected = shot;
    for (char const* name : names)
    {
        for (int i = 0; i < 6; ++i)
        {
            auto* target = made.Make<Engine::Entity::Entity_c>(name, name);
            auto* b = made.Make<EntityBullet_c>(b2Vec2(0.0f, 0.0f), 0.0f, 0.0f, 0.0f, "BexoBullet", 0.0f);
            EXPECT_TRUE(b->ResolveContact(*target, manifold));
            EXPECT_EQ(b->GetLifeState(), 2);
            EXPECT_EQ(target->GetLifeState(), 0); // bullets never damage by themselves
            EXPECT_EQ(run.Get(Gravlin::PerGameWord::BaddiesShot), ++expected);
        }
    }
    EXPECT_EQ(EntityBullet_c::m_impacts.GetMaximum(), 3u);
    EXPECT_LE(EntityBullet_c::m_impacts.GetCount(), 3u);

    // An enemy's bullet on the unprotected hero stuns him and costs one energy; the bullet ends and
    // counts no shot. A
    // second bullet while he is stunned passes him by; the blow that takes his last energy gives the
    // plain dying death and counts it.
    auto* hero = made.Make<EntityGravlin_c>(b2Vec2(0.0f, 0.0f));
    hero->SetStateFalling();
    float const energy = hero->GetEnergy();
    auto* last = made.Make<EntityBullet_c>(b2Vec2(0.0f, 0.0f), 0.0f, 0.0f, 0.0f, "FokkerBullet", 0.0f);
    EXPECT_TRUE(last->ResolveContact(*hero, manifold));
    EXPECT_EQ(last->GetLifeState(), 2);
    EXPECT_FLOAT_EQ(hero->GetEnergy(), energy - 1.0f);
    EXPECT_TRUE(hero->GetIsStunned());
    auto* during = made.Make<EntityBullet_c>(b2Vec2(0.0f, 0.0f), 0.0f, 0.0f, 0.0f, "FokkerBullet", 0.0f);
    EXPECT_EQ(during->ShouldCollide(*hero), 2);

    hero->CancelStunned();
    hero->m_invulnerableTime = 0.0f;
    Engine::GameBase_c::m_totalGameTime += 10.0f; // energy changes are spaced in time
    hero->ModifyEnergy(1.0f - hero->GetEnergy());
    Engine::GameBase_c::m_totalGameTime += 10.0f;
    hero->m_deathType = 3;
    ASSERT_FLOAT_EQ(hero->GetEnergy(), 1.0f);
    ASSERT_FALSE(hero->GetIsStunned());
    std::uint32_t const glimzer = run.Get(Gravlin::PerGameWord::DeathsByGlimzer);
    auto* killing = made.Make<EntityBullet_c>(b2Vec2(0.0f, 0.0f), 0.0f, 0.0f, 0.0f, "FokkerBullet", 0.0f);
    EXPECT_TRUE(killing->ResolveContact(*hero, manifold));
    EXPECT_FLOAT_EQ(hero->GetEnergy(), 0.0f);
    EXPECT_EQ(hero->m_deathType, 0);
    EXPECT_EQ(run.Get(Gravlin::PerGameWord::DeathsByGlimzer), glimzer + 1);
    EXPECT_EQ(run.Get(Gravlin::PerGameWord::BaddiesShot), expected);
}

// A bullet spent on one contact of a step (two fixtures of one body, or two bodies) does nothing on
// the next: no second count, no second impact, no hit on the hero.
TEST_F(EntityBulletTest, ASpentBulletDoesNothingOnALaterContactOfTheSameStep)
{
    Made made;
    Gravlin::GravlinGamePerGameStatisticsData& run = Game()->m_statistics->m_perGame;
    b2WorldManifold manifold;
    manifold.points[0].Set(0.0f, 0.0f);
    auto* mine = made.Make<Engine::Entity::Entity_c>("Mine", "Mine");
    auto* second = made.Make<Engine::Entity::Entity_c>("Aircraft", "Bomber");
    auto* hero = made.Make<EntityGravlin_c>(b2Vec2(0.0f, 0.0f));
    hero->SetStateFalling();
    float const energy = hero->GetEnergy();
    auto* bullet = made.Make<EntityBullet_c>(b2Vec2(0.0f, 0.0f), 0.0f, 0.0f, 0.0f, "FokkerBullet", 0.0f);
    std::uint32_t const shot = run.Get(Gravlin::PerGameWord::BaddiesShot);
    EXPECT_TRUE(bullet->ResolveContact(*mine, manifold));
    EXPECT_EQ(bullet->GetLifeState(), 2);
    Engine::Entity::Entity_c* const again[] = {mine, second, hero};
    for (Engine::Entity::Entity_c* other : again)
    {
        SCOPED_TRACE(other->GetName().GetName());
        EXPECT_TRUE(bullet->ResolveContact(*other, manifold));
    }
    EXPECT_EQ(run.Get(Gravlin::PerGameWord::BaddiesShot), shot + 1);
    EXPECT_FLOAT_EQ(hero->GetEnergy(), energy);
    EXPECT_FALSE(hero->GetIsStunned());
}

// The stream draws the spread before the speed: under the same seed, a spread and a speed drawn in
// that order give the bullet's firing angle and speed exactly.
TEST_F(EntityBulletTest, TheStreamDrawsTheSpreadBeforeTheSpeed)
{
    srand48(12345);
    float const spread = Engine::Maths::RandomFloatRange(-2.0f, 2.0f);
    float const speed = 10000.0f - Engine::Maths::RandomFloatRange(0.0f, 6000.0f);
    srand48(12345);
    EntityGunBarrageBalloon_c::BulletStream(b2Vec2(0.0f, 0.0f), 30.0f, b2Vec2(0.0f, -300.0f), 0.0f,
                                            "FokkerBullet", 1.0f, false);
    EntityBullet_c* bullet = NewestBullet();
    ASSERT_NE(bullet, nullptr);
    std::unique_ptr<EntityBullet_c> owned(bullet);
    EXPECT_FLOAT_EQ(bullet->m_firingAngle, spread - 90.0f - 30.0f);
    EXPECT_NEAR(bullet->m_velocity.Length(), speed, 1e-2f);
    bullet->PrepareForDeletion();
}

// Sparks and the metal sound on a mine one hit in three, the bullet always removed; the impacts
// share a group of three, and a fourth stops the oldest.
TEST_F(EntityBulletTest, SparksOneHitInThreeAndAFourthImpactStopsTheOldest)
{
    Made made;
    b2WorldManifold manifold;
    manifold.points[0].Set(0.0f, 0.0f);
    // The impact's own sound and effect draw numbers too, so the count is held to its expected share.
    srand48(777);
    Engine::AD::SoundBuffer_c& group = EntityBullet_c::m_impacts;
    Engine::AD::SoundBuffer_c::StopAndFlushAll();
    int sparks = 0;
    std::vector<std::shared_ptr<Engine::AD::Source_c>> seen;
    for (int i = 0; i < 300; ++i)
    {
        auto* mine = made.Make<Engine::Entity::Entity_c>("Mine", "Mine");
        auto* bullet = made.Make<EntityBullet_c>(b2Vec2(0.0f, 0.0f), 0.0f, 0.0f, 0.0f, "FokkerBullet", 0.0f);
        std::size_t const before = seen.size();
        EXPECT_TRUE(bullet->ResolveContact(*mine, manifold));
        EXPECT_EQ(bullet->GetLifeState(), 2);
        if (!group.GetSources().empty() && (seen.empty() || group.GetSources().back() != seen.back()))
        {
            seen.push_back(group.GetSources().back());
            ++sparks;
        }
        EXPECT_LE(group.GetCount(), 3u);
        if (seen.size() > 3 && seen.size() > before)
        {
            // The fourth newest is no longer filed: it was stopped to make room.
            auto const& sources = group.GetSources();
            EXPECT_EQ(std::find(sources.begin(), sources.end(), seen[seen.size() - 4]), sources.end());
        }
    }
    EXPECT_GT(sparks, 70) << "about 100 of 300";
    EXPECT_LT(sparks, 130) << "about 100 of 300";
}

// 500 bullets in one frame of the booted game: every one flies and every one is gone once off the
// screen past half a second.
TEST_F(EntityBulletTest, FiveHundredBulletsInOneFrameAllFlyAndAllGo)
{
    for (int i = 0; i < 500; ++i)
    {
        EntityGunBarrageBalloon_c::BulletStream(b2Vec2(0.0f, 0.0f), static_cast<float>(i),
                                                b2Vec2(0.0f, -300.0f), 0.0f, "FokkerBullet", 1.0f, false);
    }
    auto count = []
    {
        int n = 0;
        Engine::Entity::Entity_c::ForEach([&n](Engine::Entity::Entity_c& e)
                                          { n += e.GetName().GetName() == "Bullet"; });
        return n;
    };
    EXPECT_GE(count(), 500);
    Frames(90);
    EXPECT_EQ(count(), 0);
}

// A short bullet flies as any bullet and ends once further from its start than its range, give or
// take a tenth of the range squared.
TEST_F(EntityBulletTest, AShortBulletEndsPastItsRange)
{
    Made made;
    auto* bullet = made.Make<Gravlin::Entity::EntityShortBullet_c>(100.0f, b2Vec2(0.0f, 0.0f), 0.0f, 1000.0f,
                                                                   0.0f, "FokkerBullet", 0.0f);
    EXPECT_FLOAT_EQ(bullet->m_rangeSquared, 10000.0f);
    EXPECT_FLOAT_EQ(bullet->m_rangeJitter, 1000.0f);
    bullet->ProcessMovement(0.05f);
    EXPECT_NEAR(bullet->GetPosition().x, 50.0f, 1e-2f);
    EXPECT_EQ(bullet->GetLifeState(), 0) << "50 pixels out of 100";
    bullet->ProcessMovement(0.06f);
    EXPECT_EQ(bullet->GetLifeState(), 2) << "110 pixels: past the range and its jitter";
}
