// The game zones in the booted game: which hazards each blast's hit type sets off (one table), the
// finite blast's lifetime, the coin magnet's linear pull that never pushes, and the love blast that
// charms a biplane only once.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/scene/physics/ZoneShape.h"
#include "game/core/GameStatistics.h"
#include "game/entities/craft/EntityAircraft.h"
#include "game/entities/hazards/EntityBomb.h"
#include "game/entities/craft/EntityBomber.h"
#include "game/entities/hazards/EntityBarrageBalloon.h"
#include "game/entities/hazards/EntityMine.h"
#include "game/entities/hazards/EntityNuclearBomb.h"
#include "tests/game/entities/hazards/MineFixture.h"
#include "game/entities/hazards/EntityMissile.h"
#include "game/entities/hazards/EntitySidewinder.h"
#include "game/entities/hazards/GameZones.h"
#include "game/phases/NavigationManager.h"
#include "tests/game/core/BootedGame.h"

namespace
{
using namespace Gravlin::Entity;
using Gravlin::Zones::ZoneExplosion;
using HitType = ZoneExplosion::HitType;

// Most tests call a zone's ResolveContact and Tick by hand, so no physics step is involved; the
// last two run whole frames and let the contact routing deliver the contact.
class GameZonesTest : public GameTest::BootedGame
{
protected:
    // Each call allocates a new shape, so no two zones share one. The tests never delete it: they
    // rely on the zone it is passed to.
    static Engine::Zones::ZoneShapeCircle& Circle(float radius)
    {
        return *new Engine::Zones::ZoneShapeCircle(b2Vec2(0.0f, 0.0f), 0.0f, radius, radius);
    }
    // The counters belong to the running game, not to a test, so the tests compare a reading taken
    // before the act with one taken after it.
    static std::uint32_t Stat(Gravlin::PerGameWord::Enum word)
    {
        return Game()->m_statistics->m_perGame.Get(word);
    }
    // As a fixture member the owner outlives every zone built as a local in a test body.
    Engine::Entity::Entity_c m_owner{"Doggy", "DoggySpy"};
    b2WorldManifold m_manifold{};
};

// Thirty contacts, ten hazards by three hit types. Type 0 sets off all but the two pal weapons,
// type 1 only the two mines, type 2 only the missile.
TEST_F(GameZonesTest, EachHitTypeSetsOffItsOwnHazards)
{
    // A failure prints the enumerator as a number, counted from 0 in this order: "hazard 3" is the
    // Sidewinder row.
    enum Kind
    {
        Mine,
        HeliMine,
        Missile,
        Sidewinder,
        BomberBomb,
        PalBomb,
        Biplane,
        Bomber,
        PalRocket,
        NuclearBomb,
    };
    // Per hazard: set off by hit type 0, 1, 2.
    struct Row
    {
        Kind kind;
        bool byType[3];
    };
    Row const rows[] = {
        {Mine, {true, true, false}},        {HeliMine, {true, true, false}},
        {Missile, {true, false, true}},     {Sidewinder, {true, false, false}},
        {BomberBomb, {true, false, false}}, {PalBomb, {false, false, false}},
        {Biplane, {true, false, false}},    {Bomber, {true, false, false}},
        {PalRocket, {false, false, false}}, {NuclearBomb, {true, false, false}},
    };
    for (Row const& row : rows)
    {
        // Hazard and zone are built anew for each type, because a hazard already set off would no
        // longer be Alive and would spoil the next type's answer.
        for (int type = 0; type < 3; ++type)
        {
            std::unique_ptr<Engine::Entity::Entity_c> hazard;
            switch (row.kind)
            {
            case Mine:
                hazard = std::make_unique<EntityMine_c>(
                    Gravlin::Tests::StandingMine(), Gravlin::Tests::MineTestLayer(), true,
                    EntityMine_c::Type::Explosive, b2Vec2(0, 0), 2.0f, 0, false, 0.0f, 1.0f, 0.0f, 1.0f);
                break;
            case HeliMine:
                // Differs from the Mine case only in its Type, so the separate counters checked
                // below must come from that argument.
                hazard = std::make_unique<EntityMine_c>(
                    Gravlin::Tests::StandingMine(), Gravlin::Tests::MineTestLayer(), true,
                    EntityMine_c::Type::Helicopter, b2Vec2(0, 0), 2.0f, 0, false, 0.0f, 1.0f, 0.0f, 1.0f);
                break;
            case Missile:
                hazard = std::make_unique<EntityMissile_c>(0.0f, 0.0f);
                break;
            case Sidewinder:
                hazard = std::make_unique<EntitySidewinder_c>(EntitySidewinder_c::Type::Bomber, 4.0f, 3.0f,
                                                              180.0f, 6000.0f, false);
                break;
            case BomberBomb:
                hazard = std::make_unique<EntityBomb_c>(4.0f, 1.0f, 0.0f, 4000.0f, false, false);
                break;
            case PalBomb:
                // The same class as BomberBomb, told apart only by the fourth and fifth arguments,
                // yet no blast may set it off.
                hazard = std::make_unique<EntityBomb_c>(4.0f, 1.0f, 0.0f, 5200.0f, true, false);
                break;
            case Biplane:
                hazard = std::make_unique<EntityAircraft_c>(3.0f, 2250.0f);
                break;
            case Bomber:
                hazard = std::make_unique<EntityBomber_c>(EntityBomber_c::Types::Bombs, 4.0f, false, false);
                break;
            case PalRocket:
                hazard = std::make_unique<EntitySidewinder_c>(EntitySidewinder_c::Type::PilotPal, 3.0f, 1.0f,
                                                              0.0f, 6000.0f, true);
                break;
            case NuclearBomb:
                hazard = std::make_unique<EntityNuclearBomb_c>(1.0f, 0.0f, 4000.0f);
                break;
            }
            // The loop index is cast straight to the hit type, so the columns of byType must keep
            // the order of the enum's values 0, 1 and 2.
            ZoneExplosion zone(static_cast<HitType::Enum>(type), "", Circle(100.0f), m_owner,
                               ZoneExplosion::kLasting);
            std::uint32_t const mines = Stat(Gravlin::PerGameWord::MinesShot);
            std::uint32_t const heliMines = Stat(Gravlin::PerGameWord::HeliMinesShot);
            // True is expected for hazards that are ignored as well as for those set off, so the
            // return value does not tell the two apart; the life state does.
            EXPECT_TRUE(zone.ResolveContact(*hazard, m_manifold));
            bool const setOff = hazard->GetLifeState() != Engine::Entity::LifeState::Alive;
            EXPECT_EQ(setOff, row.byType[type]) << "hazard " << row.kind << " hit type " << type;
            // Each kind of mine moves only its own counter. A HeliMine under hit type 1 adds 0
            // here and 1 to HeliMinesShot; every other kind of hazard adds 0 to both.
            EXPECT_EQ(Stat(Gravlin::PerGameWord::MinesShot) - mines, row.kind == Mine && setOff ? 1u : 0u);
            EXPECT_EQ(Stat(Gravlin::PerGameWord::HeliMinesShot) - heliMines,
                      row.kind == HeliMine && setOff ? 1u : 0u);
            // The life state alone would miss a hit here: a pal bomb starts with energy 3 and can
            // lose one and stay in flight, so the energy must be checked too.
            if (row.kind == PalBomb)
            {
                EXPECT_EQ(hazard->GetEnergy(), 3.0f) << "a pal bomb is never hit by a blast";
            }
        }
    }
}

TEST_F(GameZonesTest, OnlyTheBlastThatHitsEverythingWobblesABalloon)
{
    for (int type = 0; type < 3; ++type)
    {
        // A new balloon for each type, so that a wobble or dent left by type 0 cannot show up
        // under types 1 and 2.
        EntityBarrageBalloon_c balloon(Gravlin::Tests::StandingMine(), Gravlin::Tests::MineTestLayer(), true,
                                       EntityBarrageBalloon_c::Type::Bouncy, b2Vec2(0.0f, 0.0f), 4.5f, 0,
                                       false, false);
        ZoneExplosion zone(static_cast<HitType::Enum>(type), "", Circle(100.0f), m_owner,
                           ZoneExplosion::kLasting);
        m_manifold.points[0] = b2Vec2(50.0f, 50.0f);
        EXPECT_TRUE(zone.ResolveContact(balloon, m_manifold));
        // Comparing with type == 0 checks both ways: type 0 must start the wobble and lower the
        // squash target below 1, and types 1 and 2 must do neither.
        EXPECT_EQ(balloon.m_wobble.GetCurrent() > 0.0f, type == 0) << "hit type " << type;
        EXPECT_EQ(balloon.m_squash.GetTarget() < 1.0f, type == 0) << "the blast dents it, hit type " << type;
        EXPECT_EQ(balloon.GetLifeState(), Engine::Entity::LifeState::Alive);
    }
    // Another entity of the balloon's name is left alone.
    Engine::Entity::Entity_c named("BarrageBalloon", "Other");
    // This entity has the balloon's name but is a plain Entity_c. A zone that went by the name
    // alone and cast it would reach for wobble and squash members it does not have.
    ZoneExplosion zone(HitType::Everything, "", Circle(100.0f), m_owner, ZoneExplosion::kLasting);
    EXPECT_TRUE(zone.ResolveContact(named, m_manifold));
}

TEST_F(GameZonesTest, DyingEntitiesAreIgnoredAndAFiniteBlastRunsOut)
{
    EntityMine_c mine(Gravlin::Tests::StandingMine(), Gravlin::Tests::MineTestLayer(), true,
                      EntityMine_c::Type::Explosive, b2Vec2(0, 0), 2.0f, 0, false, 0.0f, 1.0f, 0.0f, 1.0f);
    // Died is neither Alive nor ToRemove, so the check after the contact also catches a blast that
    // pushes a dying mine on to another state.
    mine.SetLifeState(Engine::Entity::LifeState::Died);
    ZoneExplosion lasting(HitType::Everything, "", Circle(100.0f), m_owner, ZoneExplosion::kLasting);
    EXPECT_TRUE(lasting.ResolveContact(mine, m_manifold));
    EXPECT_EQ(mine.GetLifeState(), Engine::Entity::LifeState::Died);
    // Tick returns true once a zone's time is up. A lasting zone still returns false after a step
    // of ten seconds, thirty times the life of the bomb blast below.
    EXPECT_FALSE(lasting.Tick(10.0f));

    ZoneExplosion bombBlast(HitType::Everything, "",
                            *new Engine::Zones::ZoneShapeSquare(b2Vec2(0, 0), 0.0f, 250.0f, 250.0f), m_owner,
                            1.0f / 3.0f);
    int ticks = 0;
    // A third of a second is 20 frames. The first 19 ticks return false and are counted; the 20th
    // returns true and ends the loop before the increment, hence 19. The cap of 100 stops a blast
    // that never ends from hanging the test.
    while (!bombBlast.Tick(kFrame) && ticks < 100)
    {
        ++ticks;
    }
    EXPECT_EQ(ticks, 19) << "a third of a second at 60 frames a second";
}

TEST_F(GameZonesTest, TheCoinMagnetClosesTheGapLinearlyAndNeverPushes)
{
    Gravlin::Zones::ZoneCoinMagnet magnet("", Circle(1800.0f), m_owner);
    Engine::Entity::Entity_c coin("Collectable", "Coin");
    Engine::Entity::Entity_c near("Collectable", "Bullion");
    Engine::Entity::Entity_c balloon("BarrageBalloon", "BarrageBalloon");
    coin.SetPosition(b2Vec2(1000.0f, 0.0f));
    near.SetPosition(b2Vec2(0.0f, 100.0f));
    balloon.SetPosition(b2Vec2(500.0f, 0.0f));
    EXPECT_TRUE(magnet.ResolveContact(coin, m_manifold));
    EXPECT_TRUE(magnet.ResolveContact(near, m_manifold));
    EXPECT_TRUE(magnet.ResolveContact(balloon, m_manifold));
    // Three contacts but two attractors: the magnet takes the two collectables and passes over the
    // balloon.
    ASSERT_EQ(magnet.m_attractors.size(), 2u);
    near.SetPosition(b2Vec2(0.0f, 10.0f)); // drifts in by itself, nearer than the pull allows
    // Fifteen frames are a quarter of a second, half of the pull. The coin that began 1000 away
    // may now be at most 500 away. The other began at 100 and may be at most 50 away; at 10 it is
    // already closer, and moving it out to 50 would be a push.
    for (int i = 0; i < 15; ++i)
    {
        magnet.Tick(kFrame);
    }
    EXPECT_LE(coin.GetPosition().Length(), 500.0f + 1e-2f);
    EXPECT_NEAR(near.GetPosition().y, 10.0f, 1e-3f) << "nearer than allowed: left where it is";
    EXPECT_EQ(balloon.GetPosition(), b2Vec2(500.0f, 0.0f));
    // With the 15 before, this makes 31 frames, one more than the half second in which the gap
    // closes, so rounding in the summed frame times cannot leave the coin short.
    for (int i = 0; i < 16; ++i)
    {
        magnet.Tick(kFrame);
    }
    EXPECT_NEAR(coin.GetPosition().Length(), 0.0f, 1e-3f);
    {
        // The inner scope destroys this coin while the magnet still has an attractor for it. The
        // next Tick must notice that and drop the attractor without touching the dead entity,
        // leaving those of the two living collectables.
        Engine::Entity::Entity_c gone("Collectable", "Coin");
        magnet.ResolveContact(gone, m_manifold);
    }
    magnet.Tick(kFrame);
    EXPECT_EQ(magnet.m_attractors.size(), 2u) << "the collected coin's attractor went at the next tick";
}

TEST_F(GameZonesTest, TheLoveBlastCharmsABiplaneOnce)
{
    Gravlin::Zones::ZoneGlimzerAttractor love("", Circle(100.0f), m_owner);
    EntityAircraft_c plane(3.0f, 2250.0f);
    EntityMine_c mine(Gravlin::Tests::StandingMine(), Gravlin::Tests::MineTestLayer(), true,
                      EntityMine_c::Type::Explosive, b2Vec2(0, 0), 2.0f, 0, false, 0.0f, 1.0f, 0.0f, 1.0f);
    std::uint32_t const charmed = Stat(Gravlin::PerGameWord::GlimzersCharmed);
    EXPECT_TRUE(love.ResolveContact(plane, m_manifold));
    // The second contact with the same plane is also answered true but must not count again: the
    // counter rises by 1, not 2.
    EXPECT_TRUE(love.ResolveContact(plane, m_manifold));
    EXPECT_TRUE(love.ResolveContact(mine, m_manifold));
    EXPECT_EQ(Stat(Gravlin::PerGameWord::GlimzersCharmed) - charmed, 1u);
    EXPECT_TRUE(plane.m_settled) << "a dive in love never breaks apart";
    EXPECT_EQ(plane.GetLifeState(), Engine::Entity::LifeState::Died) << "charmed: diving, not exploded";
    EXPECT_EQ(mine.GetLifeState(), Engine::Entity::LifeState::Alive);
    EXPECT_TRUE(love.m_coinDrops.empty()) << "no coin-magnet pal, no coins";
    EXPECT_FALSE(love.Tick(kFrame));
}
} // namespace

namespace
{
// The blast in real frames: the sensor's contact reaches the zone through the contact routing.
TEST_F(GameZonesTest, APalBombsBlastSetsOffARocketThroughTheContactRouting)
{
    // The bomb and rockets are raw pointers because the game deletes them itself once they are to
    // be removed. After the blast the rocket pointer may dangle, so the test asks the registry
    // instead.
    auto* bomb = new EntityBomb_c(4.0f, 1.0f, 0.0f, 5200.0f, true, false);
    bomb->SetPosition(b2Vec2(0.0f, 0.0f));
    auto* rocket =
        new EntitySidewinder_c(EntitySidewinder_c::Type::Bomber, 4.0f, 3.0f, 180.0f, 6000.0f, false);
    // At 220 the rocket is within the blast's 250, and the other one at 900 is far outside it.
    rocket->SetPosition(b2Vec2(220.0f, 0.0f));
    auto* far = new EntitySidewinder_c(EntitySidewinder_c::Type::Bomber, 4.0f, 3.0f, 180.0f, 6000.0f, false);
    far->SetPosition(b2Vec2(900.0f, 0.0f));
    // A frame without a blast shows that the rockets do not go off merely by being near the bomb.
    Frame();
    ASSERT_EQ(EntitySidewinder_c::Registry::Size(), 2u) << "no blast yet";
    bomb->ExplodeBomb(true);
    EXPECT_EQ(bomb->GetEnergy(), 2.0f) << "a pal bomb of energy 3 blasts and flies on";
    EXPECT_EQ(ZoneExplosion::Registry::Size(), 1u);
    Frames(3);
    ASSERT_EQ(EntitySidewinder_c::Registry::Size(), 1u) << "the rocket inside the 250 blast went off";
    EXPECT_EQ(EntitySidewinder_c::Registry::First(), far) << "the one outside it did not";
    // With the three before, 33 frames have passed, more than the 20 the blast lives.
    Frames(30);
    EXPECT_EQ(ZoneExplosion::Registry::Size(), 0u) << "the blast's third of a second is over";
    // The survivors are marked and one more frame removes them. The registry counts above are
    // exact, so a rocket left over would upset any test that counts them.
    bomb->SetLifeState(Engine::Entity::LifeState::ToRemove);
    far->SetLifeState(Engine::Entity::LifeState::ToRemove);
    Frame();
}

// A biplane moved only by setting its position, held still long enough for a body to fall asleep,
// still meets a love blast through the contact routing (a sleeping body meets no sensor).
class HoldStill : public Gravlin::Navigation::Command_i
{
public:
    // Does nothing and reports false each time; the test relies on the navigation manager keeping
    // such a command, so that the plane stays where it was put.
    bool Tick(float) override { return false; }
};

TEST_F(GameZonesTest, AStillBiplaneIsCharmedThroughTheContactRouting)
{
    auto* plane = new EntityAircraft_c(3.0f, 2250.0f);
    plane->m_navigationManager.AddCommand(new HoldStill());
    plane->SetPosition(b2Vec2(0.0f, 0.0f));
    // Ninety frames are a second and a half, well past the half second of rest after which Box2D
    // lets a body sleep. The zone is created only afterwards, so the contact has to begin with a
    // plane that has long been still.
    Frames(90);
    ASSERT_EQ(plane->GetLifeState(), Engine::Entity::LifeState::Alive);
    std::uint32_t const charmed = Stat(Gravlin::PerGameWord::GlimzersCharmed);
    auto love = std::make_unique<Gravlin::Zones::ZoneGlimzerAttractor>("", Circle(300.0f), m_owner);
    Frames(3);
    EXPECT_EQ(Stat(Gravlin::PerGameWord::GlimzersCharmed) - charmed, 1u);
    EXPECT_EQ(plane->GetLifeState(), Engine::Entity::LifeState::Died) << "charmed: diving";
    // The zone goes first, then the plane is marked and removed by a last frame, so neither is
    // left for the next test.
    love.reset();
    plane->SetLifeState(Engine::Entity::LifeState::ToRemove);
    Frame();
}
} // namespace
