// The game zones at their edges, with a falling hero in the booted game: the love blast leaves a coin
// at its next tick only while the coin-magnet pal is in the hero's team, and drops the coins it has
// not spawned when it is deleted first; a magnet whose pal goes mid-pull keeps pulling to its
// centre; a blast of size 0 and a hundred blasts at once run out cleanly.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/scene/physics/ZoneShape.h"
#include "game/entities/craft/EntityAircraft.h"
#include "game/entities/hazards/EntityMissile.h"
#include "game/entities/hazards/GameZones.h"
#include "game/entities/pals/DoggyCage.h"
#include "game/entities/pals/EntityDoggy.h"
#include "tests/game/entities/player/FallingHeroFixture.h"

namespace
{
using Gravlin::Entity::EntityAircraft_c;
using Gravlin::Entity::EntityDoggy_c;
using Gravlin::Zones::ZoneExplosion;

// Drives the zones mostly by hand: a test calls ResolveContact to report a contact, then Tick to
// pass time, and reads the result from the zone's queue or from the global entity list. Named
// searches that list and DeleteNamed empties it of a name, which lets TearDown clear entities the
// zones and the game made themselves. Coin counts are compared with one taken just before, so
// coins from an earlier block do no harm. The last test runs whole frames instead and watches the
// blast registry drain.
std::vector<Engine::Entity::Entity_c*> Named(char const* name, char const* type = nullptr)
{
    std::vector<Engine::Entity::Entity_c*> found;
    Engine::Entity::Entity_c::ForEach(
        [&](Engine::Entity::Entity_c& entity)
        {
            if (entity.GetName().GetName() == name && (type == nullptr || entity.GetType().GetName() == type))
            {
                found.push_back(&entity);
            }
        });
    return found;
}

// Named returns a finished vector before the first delete, so the entity list is not changed while
// ForEach walks it. Every entity of that name is deleted, so none may live on the stack when this
// runs.
void DeleteNamed(char const* name)
{
    for (Engine::Entity::Entity_c* entity : Named(name))
    {
        entity->PrepareForDeletion();
        delete entity;
    }
}

Engine::Zones::ZoneShapeCircle& Circle(float radius)
{
    return *new Engine::Zones::ZoneShapeCircle(b2Vec2(0.0f, 0.0f), 0.0f, radius, radius);
}

class ZoneEdgesTest : public GameTest::FallingHero
{
protected:
    // Runs before the base fixture's own teardown, and also after an ASSERT has cut a test short,
    // so entities are found by name and not through pointers the test held.
    void TearDown() override
    {
        DeleteNamed("Collectable");
        DeleteNamed("Doggy");
        DeleteNamed("Leash");
        DeleteNamed("Glimzer");
        DeleteNamed("Missile");
        FallingHero::TearDown();
    }
    Engine::Entity::Entity_c m_owner{"Owner", "DoggyGirl"}; // not a "Doggy": TearDown deletes those
    b2WorldManifold m_manifold{};
};
} // namespace

TEST_F(ZoneEdgesTest, TheLoveBlastLeavesACoinAtItsNextTickOnlyWithTheCoinMagnetPal)
{
    {
        Gravlin::Zones::ZoneGlimzerAttractor love("", Circle(100.0f), m_owner);
        EntityAircraft_c plane(3.0f, 2250.0f);
        EXPECT_TRUE(love.ResolveContact(plane, m_manifold));
        EXPECT_TRUE(love.m_coinDrops.empty()) << "no coin-magnet pal: no coin";
    }
    // The pal joins only after the first block has ended its zone, and stays for the two blocks
    // below.
    ASSERT_NE(Gravlin::Entity::FreeDoggyFromCage(EntityDoggy_c::Type::CoinMagnet, b2Vec2(300.0f, 0.0f), 1.0f),
              nullptr);
    {
        Gravlin::Zones::ZoneGlimzerAttractor love("", Circle(100.0f), m_owner);
        EntityAircraft_c plane(3.0f, 2250.0f);
        plane.SetPosition(b2Vec2(40.0f, -80.0f));
        std::size_t const coins = Named("Collectable", "Coin").size();
        EXPECT_TRUE(love.ResolveContact(plane, m_manifold));
        ASSERT_EQ(love.m_coinDrops.size(), 1u);
        EXPECT_EQ(Named("Collectable", "Coin").size(), coins) << "not before the tick";
        EXPECT_FALSE(love.Tick(kFrame));
        EXPECT_EQ(Named("Collectable", "Coin").size(), coins + 1);
        EXPECT_TRUE(love.m_coinDrops.empty());
        // The first tick emptied the queue, so a second one has nothing left to spawn and the
        // count stays at coins + 1.
        EXPECT_FALSE(love.Tick(kFrame));
        EXPECT_EQ(Named("Collectable", "Coin").size(), coins + 1) << "one coin per charmed biplane";
    }
    {
        std::size_t const coins = Named("Collectable", "Coin").size();
        auto love = std::make_unique<Gravlin::Zones::ZoneGlimzerAttractor>("", Circle(100.0f), m_owner);
        EntityAircraft_c plane(3.0f, 2250.0f);
        EXPECT_TRUE(love->ResolveContact(plane, m_manifold));
        // No Tick has run since the contact, so the coin is still queued when the zone goes.
        love.reset();
        EXPECT_EQ(Named("Collectable", "Coin").size(), coins) << "deleted first: its coins are dropped";
    }
}

TEST_F(ZoneEdgesTest, AMagnetWhosePalGoesMidPullKeepsPullingToItsCentre)
{
    // Held by pointer so that it can be destroyed while the magnet, which was given a reference to
    // it, is still pulling.
    auto pal = std::make_unique<Engine::Entity::Entity_c>("Doggy", "DoggyCoinMagnet");
    auto* shape = new Engine::Zones::ZoneShapeCircle(b2Vec2(0.0f, 0.0f), 0.0f, 1800.0f, 1800.0f);
    Gravlin::Zones::ZoneCoinMagnet magnet("", *shape, *pal);
    Engine::Entity::Entity_c coin("Collectable", "Coin");
    coin.SetPosition(b2Vec2(1000.0f, 0.0f));
    EXPECT_TRUE(magnet.ResolveContact(coin, m_manifold));
    magnet.Tick(0.25f);
    EXPECT_LE(coin.GetPosition().Length(), 500.0f + 1e-2f);
    pal.reset();
    // The tick of no time makes the magnet run once without its pal before more time passes; the
    // half second after it must finish the pull from at most 500 out to the centre.
    magnet.Tick(0.0f);
    magnet.Tick(0.5f);
    EXPECT_NEAR(coin.GetPosition().Length(), 0.0f, 1e-3f);
}

TEST_F(ZoneEdgesTest, ABlastOfSizeZeroAndAHundredBlastsAtOnceRunOutCleanly)
{
    // Shares the name "Missile" with the real missile but not its type, which is why the last
    // check asks for both. As a local it is gone before TearDown deletes by that name.
    Engine::Entity::Entity_c owner("Missile", "DoggyBomb");
    auto* empty = new ZoneExplosion(ZoneExplosion::HitType::Everything, "",
                                    *new Engine::Zones::ZoneShapeSquare(b2Vec2(0.0f, 0.0f), 0.0f, 0.0f, 0.0f),
                                    owner, 1.0f / 3.0f);
    (void)empty;
    std::vector<std::unique_ptr<Gravlin::Entity::EntityMissile_c>> missiles;
    for (int i = 0; i < 100; ++i)
    {
        // Centres run from x = 0 to 990 in steps of 10, so the missile at 500 sits under many
        // blasts at once.
        auto* shape = new Engine::Zones::ZoneShapeSquare(b2Vec2(10.0f * static_cast<float>(i), 0.0f), 0.0f,
                                                         250.0f, 250.0f);
        new ZoneExplosion(ZoneExplosion::HitType::Everything, "", *shape, owner, 1.0f / 3.0f);
    }
    EXPECT_EQ(ZoneExplosion::Registry::Size(), 101u);
    // The frames below are expected to delete the missile, so the pointer is not used after them.
    auto* missile = new Gravlin::Entity::EntityMissile_c(0.0f, 0.0f);
    missile->SnapPosition(b2Vec2(500.0f, 0.0f));
    Frames(40);
    EXPECT_EQ(ZoneExplosion::Registry::Size(), 0u) << "every blast's third of a second is over";
    EXPECT_EQ(Named("Missile", "Missile").size(), 0u) << "the missile among them went off once";
}
