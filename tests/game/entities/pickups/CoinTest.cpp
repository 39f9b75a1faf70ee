// Coins: what one pays and which picture flies by gold, wizard and collector; the run's first-coin
// distance; one collection per coin through the physics step with both collectors touching; what
// never collects; rocking and sway angles under long lives and big steps; the love blast's coin;
// and many coins drifting off the top.
#include <gtest/gtest.h>

#include <cmath>

#include "game/core/EffectSprites.h"
#include "game/core/GravlinGame.h"
#include "game/entities/hazards/GameZones.h"
#include "game/entities/pals/DoggyCage.h"
#include "game/entities/pickups/EntityCoin.h"
#include "game/phases/PhaseEntryCoins.h"
#include "tests/game/entities/pickups/PickupFixture.h"

namespace
{
using namespace PickupTest;
using Gravlin::PhaseEntryCoins_c;
using Gravlin::Effects::CoinCollect;
using Gravlin::Entity::EntityCoin_c;
using Kind = CoinCollect::COIN_TYPE;
using Type = Gravlin::Entity::EntityDoggy_c::Type;

class CoinTest : public PickupFixture
{
protected:
    static EntityCoin_c* Coin(b2Vec2 const& at, bool gold = false)
    {
        return PhaseEntryCoins_c::SpawnCoin(at, 1.0f, 20.0f, 20.0f, gold, 1.0f, 0.0f, 0.0f);
    }
};
} // namespace

TEST_F(CoinTest, ACoinPaysByGoldAndWizardAndItsPictureStartsAtTheCollectorOrTheHero)
{
    struct Row
    {
        char const* what;
        bool gold;
        bool wizard;
        bool byMagnet;
        bool noHero;
        // Silver is worth 1 and gold 2, and a wizard doubles either: silver pays 2 and gold 4. The
        // magnet as collector changes nothing in the pay.
        int paid;
        Kind::Enum picture;
        bool throughWizard;
    };
    Row const rows[] = {
        {"silver, by the hero", false, false, false, false, 1, Kind::SILVER, false},
        {"gold, by the hero", true, false, false, false, 2, Kind::GOLD, false},
        {"silver with the wizard: gold on the way", false, true, false, false, 2, Kind::SILVER_TO_GOLD, true},
        {"gold with the wizard", true, true, false, false, 4, Kind::GOLD, true},
        {"silver by the coin magnet, with the wizard", false, true, true, false, 2, Kind::SILVER_TO_GOLD,
         true},
        {"gold by the coin magnet, no wizard", true, false, true, false, 2, Kind::GOLD, false},
        {"silver by the coin magnet, no hero", false, false, true, true, 1, Kind::SILVER, false},
    };
    for (Row const& row : rows)
    {
        ResetRun();
        // A row without a hero leaves m_hero null, so the fixture is set up again for a row that
        // follows one.
        if (m_hero == nullptr)
        {
            SetUp();
        }
        // Read before the hero may be removed below, since the expected start of the picture is
        // worked out after the touch.
        b2Vec2 const heroAt = m_hero->GetPositionWithOffset();
        PalTest::TapPal* wizard = row.wizard ? AddPal(Type::DoggyWizard, b2Vec2(400.0f, 0.0f)) : nullptr;
        PalTest::TapPal* magnet =
            row.byMagnet ? AddPal(Type::DoggyCoinMagnet, b2Vec2(-900.0f, 300.0f)) : nullptr;
        if (row.noHero)
        {
            RemoveHero();
        }
        EntityCoin_c* coin = Coin(b2Vec2(50.0f, 60.0f), row.gold);
        // Without a magnet the hero is dereferenced here, so a row that removes the hero must also
        // set byMagnet.
        Engine::Entity::Entity_c& collector =
            magnet != nullptr ? static_cast<Engine::Entity::Entity_c&>(*magnet) : *m_hero;
        EXPECT_TRUE(Touch(*coin, collector)) << row.what;
        EXPECT_EQ(coin->GetLifeState(), LifeState::ToRemove) << row.what;
        EXPECT_EQ(s_game->m_coins, row.paid) << row.what;
        EXPECT_EQ(s_game->m_points, row.paid * Gravlin::GravlinGame_c::PointsPerDollar) << row.what;
        std::vector<CoinCollect*> const pictures = CoinPictures();
        ASSERT_FALSE(pictures.empty()) << row.what;
        CoinCollect const& picture = *pictures.back();
        EXPECT_EQ(picture.m_type, row.picture) << row.what;
        EXPECT_EQ(picture.m_hasWaypoint, row.throughWizard) << row.what;
        // With a wizard the picture holds links to the two entities it flies between; otherwise it
        // has a fixed start point, which is checked as a position.
        if (row.throughWizard)
        {
            EXPECT_EQ(picture.m_source.Get(), &collector) << row.what << ": from the collector";
            EXPECT_EQ(picture.m_waypointEntity.Get(), wizard) << row.what << ": by way of the wizard";
        }
        else
        {
            // Even a coin taken by the magnet starts its picture at the hero; the magnet's own
            // place is used only when there is no hero.
            b2Vec2 const from = row.noHero ? magnet->GetPositionWithOffset() : heroAt;
            b2Vec2 const expected = Gravlin::EffectSprites::WorldToScreen(from);
            EXPECT_NEAR(picture.m_start.x, expected.x, 0.01f) << row.what;
            EXPECT_NEAR(picture.m_start.y, expected.y, 0.01f) << row.what;
        }
        // Clears this row's pictures, so that the last picture found in the next row can only come
        // from that row's coin.
        Live()->m_effectsManager.ReleaseAll();
        DeleteAll([](Engine::Entity::Entity_c& e)
                  { return e.GetName().GetName() == "Collectable" || e.GetName().GetName() == "Doggy"; });
        if (m_hero != nullptr)
        {
            // The pals were just deleted, so their slots are emptied too; a wizard left over from
            // this row must not double the pay of the next.
            for (auto& slot : m_hero->m_petSlots)
            {
                slot = nullptr;
            }
        }
    }
}

TEST_F(CoinTest, OnlyTheFirstCoinOfARunSetsItsDistanceAndOneAtDistance0LeavesItForTheNext)
{
    s_game->m_distance = 0.0f;
    Touch(*Coin(b2Vec2(0.0f, 0.0f)), *m_hero);
    // Zero doubles as "not set yet", which is why a coin taken at distance 0 cannot claim the
    // record.
    EXPECT_EQ(Run(Gravlin::PerGameWord::FirstCoinDistance), 0u);
    s_game->m_distance = 31.0f; // 103.3 feet
    Touch(*Coin(b2Vec2(0.0f, 0.0f)), *m_hero);
    // 31 times 10/3 is 103.3, kept as the whole number 103. The third coin, at 600, would give
    // 2000 and must not replace it.
    EXPECT_EQ(Run(Gravlin::PerGameWord::FirstCoinDistance), 103u);
    EXPECT_TRUE(s_game->m_statistics->m_perGame.IsChanged());
    s_game->m_distance = 600.0f;
    Touch(*Coin(b2Vec2(0.0f, 0.0f)), *m_hero);
    EXPECT_EQ(Run(Gravlin::PerGameWord::FirstCoinDistance), 103u);
}

TEST_F(CoinTest, TheHeroAndTheCoinMagnetTouchingOneCoinInOneStepCollectItOnce)
{
    auto* magnet = FreeDoggyFromCage(Type::DoggyCoinMagnet, b2Vec2(0.0f, 0.0f), 1.0f);
    ASSERT_NE(magnet, nullptr);
    magnet->SnapPosition(m_hero->GetPosition());
    magnet->UpdatePhysicsPosition();
    PhysicsStep();
    EntityCoin_c* coin = Coin(m_hero->GetPosition());
    PhysicsStep();
    EXPECT_EQ(coin->GetLifeState(), LifeState::ToRemove) << "collected through the contact route";
    EXPECT_EQ(s_game->m_coins, 1) << "once, though both collectors touch it";
    EXPECT_EQ(s_game->m_points, 1);
    EXPECT_EQ(CoinPictures().size(), 1u);
    // One more step shows that a coin marked for removal pays nothing further; from here on only
    // the totals are read, not the coin pointer.
    PhysicsStep();
    EXPECT_EQ(s_game->m_coins, 1);
}

TEST_F(CoinTest, OtherPickupsAndHazardsNeverCollideWithACoinNorCollectIt)
{
    EntityCoin_c* coin = Coin(b2Vec2(0.0f, 0.0f));
    // The DoggySpy row shares the magnet's entity name, so the coin has to tell pals apart by type
    // and not by name alone.
    for (auto const& [name, type] : {std::pair{"Collectable", "Bullion"}, std::pair{"Mine", "Mine"},
                                     std::pair{"Doggy", "DoggySpy"}, std::pair{"Bullet", "BexoBullet"}})
    {
        Engine::Entity::Entity_c other(name, type);
        EXPECT_EQ(coin->ShouldCollide(other), Engine::Entity::CollideAnswer::Never) << type;
        // Touch returns true here as it does for a real collection, so only the life state and the
        // coin total show whether the coin was taken.
        EXPECT_TRUE(Touch(*coin, other)) << type;
        EXPECT_EQ(coin->GetLifeState(), LifeState::Alive) << type;
        // This entity lives on the stack, so it is prepared for deletion by hand before it goes
        // out of scope, the same order DeleteAll keeps for heap entities.
        other.PrepareForDeletion();
    }
    // For the hero the coin gives no verdict of its own, which leaves the collision open instead
    // of vetoing it.
    EXPECT_EQ(coin->ShouldCollide(*m_hero), Engine::Entity::CollideAnswer::NoOpinion);
    EXPECT_EQ(s_game->m_coins, 0);
}

TEST_F(CoinTest, TheCoinMagnetNeverMakesTheHeroRollAndTheHeroRollsAtAboutOneCoinInTen)
{
    PalTest::TapPal* magnet = AddPal(Type::DoggyCoinMagnet, b2Vec2(-900.0f, 300.0f));
    // The magnet goes first while the roll counter is still zero; after the hero's touches a stray
    // roll caused by the magnet could not be told apart.
    for (int i = 0; i < 200; ++i)
    {
        Touch(*Coin(b2Vec2(0.0f, 0.0f)), *magnet);
    }
    EXPECT_EQ(Run(Gravlin::PerGameWord::BarrelRolls), 0u);
    for (int i = 0; i < 400; ++i)
    {
        Touch(*Coin(b2Vec2(0.0f, 0.0f)), *m_hero);
    }
    // One in ten of 400 touches is about 40 rolls, with a standard deviation of 6, so the bounds
    // leave more than three deviations on either side.
    EXPECT_GT(Run(Gravlin::PerGameWord::BarrelRolls), 20u);
    EXPECT_LT(Run(Gravlin::PerGameWord::BarrelRolls), 65u);
}

TEST_F(CoinTest, RockAndSwayStayWithinATurnAndTheLoveBlastsCoinTurnsFiveTimesWithoutSwaying)
{
    for (float const dt : {0.0f, kFrame, 0.5f})
    {
        // Starts ten million units down because coins drift upwards and the longest run lasts 2000
        // * 0.5 = 1000 s; the coin should not reach the top of the screen meanwhile.
        EntityCoin_c* coin =
            PhaseEntryCoins_c::SpawnCoin(b2Vec2(0.0f, -1.0e7f), 1.0f, 30.0f, 20.0f, false, 0.0f, 0.0f, 0.0f);
        for (int i = 0; i < 2000; ++i)
        {
            coin->Move(dt);
            ASSERT_GE(coin->m_rockAngle, 0.0f);
            // Zero is allowed but 360 is not, so an angle that reaches a full turn must wrap to
            // the start, even after a half-second step.
            ASSERT_LT(coin->m_rockAngle, 360.0f);
            ASSERT_GE(coin->m_swayAngle, 0.0f);
            ASSERT_LT(coin->m_swayAngle, 360.0f);
            // The coin was spawned at x = 0 with a sway of 20, so it may stray at most 20 to
            // either side; the small extra is for rounding.
            ASSERT_LE(std::fabs(coin->GetPosition().x), 20.0f + 1e-3f);
        }
    }
    // The love blast's charmed biplane leaves a silver coin of direction 20, sway speed 1, amplitude 0.
    Engine::Zones::ZoneShapeCircle* shape =
        new Engine::Zones::ZoneShapeCircle(b2Vec2(0.0f, 0.0f), 0.0f, 10.0f, 10.0f);
    Gravlin::Zones::ZoneGlimzerAttractor love("", *shape, *m_hero);
    // Writes the drop straight into the zone's list, so no biplane has to be charmed; the next
    // tick turns it into a coin and empties the list.
    love.m_coinDrops.push_back(b2Vec2(300.0f, -200.0f));
    // The three coins of the loop above are still registered, so the new one is recognised by the
    // growth of the count.
    std::size_t const before = EntityCoin_c::Registry::Size();
    love.Tick(kFrame);
    EXPECT_TRUE(love.m_coinDrops.empty());
    ASSERT_EQ(EntityCoin_c::Registry::Size(), before + 1);
    EntityCoin_c* dropped = nullptr;
    // Each visit overwrites the pointer, so it ends on the last coin visited. That is the new coin
    // only as long as the registry walks in order of creation.
    EntityCoin_c::Registry::ForEach([&](EntityCoin_c& c) { dropped = &c; });
    ASSERT_NE(dropped, nullptr);
    // Five full turns: 5 * 360 = 1800.
    EXPECT_FLOAT_EQ(dropped->m_baseRotation, 1800.0f);
    EXPECT_FALSE(dropped->m_isGold);
    EXPECT_FLOAT_EQ(dropped->m_fallSpeedController.GetMultiplier(), 1.0f);
    for (int i = 0; i < 60; ++i)
    {
        dropped->Move(kFrame);
        EXPECT_FLOAT_EQ(dropped->GetPosition().x, 300.0f) << "no sway";
    }
}

TEST_F(CoinTest, FiveHundredCoinsDriftUpAndEachLeavesOnceWhollyAboveTheScreen)
{
    std::vector<EntityCoin_c*> coins;
    for (int i = 0; i < 500; ++i)
    {
        // Lays the coins in 20 columns from x = -500 to 450, each 10 lower than the one before.
        // The last, i = 499, starts at x = 450 and y = -7990 and has the longest way to go.
        coins.push_back(Coin(b2Vec2(static_cast<float>(i % 20) * 50.0f - 500.0f, -3000.0f - 10.0f * i)));
    }
    int frames = 0;
    while (frames < 600)
    {
        bool anyAlive = false;
        for (EntityCoin_c* coin : coins)
        {
            // A coin that has left is not moved again, so its position stays where it crossed the
            // top. Nothing deletes the coins in this loop, which keeps the pointers valid.
            if (coin->GetLifeState() == LifeState::Alive)
            {
                coin->Move(kFrame);
                anyAlive = true;
            }
        }
        // Counted before the check, so the final pass that finds no coin alive is included in the
        // total.
        ++frames;
        if (!anyAlive)
        {
            break;
        }
    }
    EXPECT_LT(frames, 600) << "every coin left the top within 10 s";
    for (EntityCoin_c* coin : coins)
    {
        EXPECT_GT(coin->GetPosition().y, 2000.0f);
        EXPECT_EQ(coin->GetLifeState(), LifeState::ToRemove);
    }
    // Leaving the screen is not a collection, so 500 lost coins pay nothing.
    EXPECT_EQ(s_game->m_coins, 0);
}
