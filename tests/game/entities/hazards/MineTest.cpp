// Mines against the falling hero in the booted game: the contact table by kind, protection and
// power-up, the bullet count, the pal weapons, the rotor's protections, the sway's bound, the
// collision answers, background scenery and the one engine loop.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/core/GravlinGame.h"
#include "game/entities/hazards/EntityMine.h"
#include "tests/game/entities/hazards/MineFixture.h"
#include "tests/game/entities/player/FallingHeroFixture.h"

namespace
{
using Gravlin::Entity::EntityMine_c;
using Gravlin::Entity::EntityStateMine_c;
using Kind = EntityMine_c::Type;
using Power = Gravlin::Entity::EntityGravlin_c::PowerUpTypes;
namespace Word = Gravlin::PerGameWord;
using Engine::Entity::CollideAnswer;
using Engine::Entity::LifeState;

// Stands in for bullets, missiles, pickups and pals. It brings only a name and a type, so whatever
// a mine does with it follows from those two strings and not from a real weapon's behaviour.
class Other : public Engine::Entity::Entity_c
{
public:
    Other(char const* name, char const* type) : Entity_c(name, type) {}
};

class MineTest : public GameTest::FallingHero
{
protected:
    // Builds a mine that the caller owns. The defaults give an interactive one at the origin with
    // phase and sway speed 0, and the sway test is the one that overrides them.
    std::unique_ptr<EntityMine_c> Mine(Kind::Enum kind, b2Vec2 at = b2Vec2(0.0f, 0.0f),
                                       bool interactive = true, float phase = 0.0f, float direction = 1.0f,
                                       float speed = 0.0f)
    {
        return std::make_unique<EntityMine_c>(Gravlin::Tests::StandingMine(), Gravlin::Tests::MineTestLayer(),
                                              interactive, kind, at, 1.0f, 0, false, phase, direction, speed,
                                              1.0f);
    }
    // Hands the contact straight to the mine without a physics step, so a test decides exactly
    // when and how often a touch happens. The manifold is zeroed, and no contact point or normal
    // is supplied.
    static bool Touch(EntityMine_c& mine, Engine::Entity::Entity_c& other)
    {
        b2WorldManifold manifold{};
        return mine.ResolveContact(other, manifold);
    }
    // Moves the hero to a wanted energy by applying the difference, for example -1 to get from 4
    // to 3. Only one energy change counts per frame, so the step before keeps this change from
    // being refused, and the step after leaves the next frame free for the touch under test.
    void SetEnergy(float energy)
    {
        NextEnergyChange();
        m_hero->ModifyEnergy(energy - m_hero->GetEnergy());
        NextEnergyChange();
    }
};

TEST_F(MineTest, TheHerosContactByKindProtectionAndPowerUp)
{
    struct Case
    {
        char const* what;
        Kind::Enum kind;
        float energy;
        bool invulnerable;
        int power; // -1 none, else the power-up applied
        float energyAfter;
        bool stunned;
        std::uint32_t bounces;
        std::uint32_t deathsByMine;
        std::uint32_t deathsByHeli;
    };
    // An explosive mine costs an unprotected hero one energy, 3 to 2, and taking the last one
    // counts a death. A helicopter mine costs none, even at 1, but stuns and scores a bounce.
    // Invulnerability, shield and guns each cancel all of this for both kinds.
    Case const cases[] = {
        {"explosive, unprotected", Kind::Explosive, 3.0f, false, -1, 2.0f, true, 0, 0, 0},
        {"explosive, last energy", Kind::Explosive, 1.0f, false, -1, 0.0f, true, 0, 1, 0},
        {"explosive, invulnerable", Kind::Explosive, 3.0f, true, -1, 3.0f, false, 0, 0, 0},
        {"explosive, shield", Kind::Explosive, 3.0f, false, Power::Shield, 3.0f, false, 0, 0, 0},
        {"explosive, guns", Kind::Explosive, 3.0f, false, Power::Guns, 3.0f, false, 0, 0, 0},
        {"heli, unprotected: a bounce", Kind::Helicopter, 3.0f, false, -1, 3.0f, true, 1, 0, 0},
        {"heli, last energy: still a bounce", Kind::Helicopter, 1.0f, false, -1, 1.0f, true, 1, 0, 0},
        {"heli, invulnerable", Kind::Helicopter, 3.0f, true, -1, 3.0f, false, 0, 0, 0},
        {"heli, shield", Kind::Helicopter, 3.0f, false, Power::Shield, 3.0f, false, 0, 0, 0},
        {"heli, guns", Kind::Helicopter, 3.0f, false, Power::Guns, 3.0f, false, 0, 0, 0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each row gets a fresh hero and run, since the counters below are compared with absolute
        // values and would otherwise carry over. The first TearDown matches the framework's own
        // SetUp, and the framework's final TearDown matches the last SetUp made here.
        TearDown();
        SetUp();
        SetEnergy(c.energy);
        if (c.power >= 0)
        {
            m_hero->ApplyPowerUp(static_cast<Power::Enum>(c.power));
            ASSERT_TRUE(m_hero->HasActivePowerUp());
        }
        // Set after the power-up, so the row's own value stands whatever came before. A shield or
        // guns row therefore proves the power-up protects by itself.
        m_hero->m_invulnerableTime = c.invulnerable ? 1.0f : 0.0f;
        std::int32_t const points = s_game->m_points;
        auto mine = Mine(c.kind);
        // The contact is reported as handled in every row, protected or not. Only the effect on
        // the hero differs.
        EXPECT_TRUE(Touch(*mine, *m_hero));
        EXPECT_EQ(mine->GetLifeState(), LifeState::ToRemove) << "every touch explodes the mine";
        EXPECT_EQ(m_hero->GetEnergy(), c.energyAfter);
        EXPECT_EQ(m_hero->GetIsStunned(), c.stunned);
        EXPECT_EQ(Run(Word::Bounces), c.bounces);
        // Points are compared as a difference and tied to the bounce count, so a row without a
        // bounce must also score nothing.
        EXPECT_EQ(s_game->m_points - points,
                  static_cast<std::int32_t>(c.bounces) * Gravlin::GravlinGame_c::PointsPerBounce);
        EXPECT_EQ(Run(Word::DeathsByMine), c.deathsByMine);
        EXPECT_EQ(Run(Word::DeathsByHeliMine), c.deathsByHeli);
        if (c.deathsByMine > 0)
        {
            // Either death is accepted, because the test does not fix which of the two is picked.
            EXPECT_TRUE(m_hero->m_deathType == Hero::DeathType::FaceSplat ||
                        m_hero->m_deathType == Hero::DeathType::FallOnFire);
        }
        // A second contact of the same step finds the mine gone and does nothing.
        float const energy = m_hero->GetEnergy();
        // Opens a new frame first. Without it, unchanged energy could be due to the limit of one
        // change per frame and would not prove that the removed mine does nothing.
        NextEnergyChange();
        EXPECT_TRUE(Touch(*mine, *m_hero));
        EXPECT_EQ(m_hero->GetEnergy(), energy);
    }
}

TEST_F(MineTest, FourBulletsDestroyAMineAndOnlyTheHerosFourthScores)
{
    for (Kind::Enum kind : {Kind::Explosive, Kind::Helicopter})
    {
        SCOPED_TRACE(EntityMine_c::m_typeNames[kind]);
        Word::Enum const shot = kind == Kind::Helicopter ? Word::HeliMinesShot : Word::MinesShot;
        // The game is not rebuilt between the two kinds, so shots and points are measured from
        // values taken at the start of each pass.
        std::uint32_t const before = Run(shot);
        Other bullet("Bullet", "BexoBullet");
        auto mine = Mine(kind);
        std::int32_t const points = s_game->m_points;
        // The mine has to outlast three hits, without a point being given early, and go on the
        // fourth.
        for (int hit = 1; hit <= 3; ++hit)
        {
            NextEnergyChange(); // one energy change a frame: one hit a frame
            Touch(*mine, bullet);
            EXPECT_EQ(mine->GetLifeState(), LifeState::Alive) << hit;
            EXPECT_EQ(s_game->m_points, points) << hit;
        }
        NextEnergyChange();
        Touch(*mine, bullet);
        EXPECT_EQ(mine->GetLifeState(), LifeState::ToRemove);
        // The braces make a temporary, so EXPECT_EQ, which takes its arguments by reference, binds
        // to that and not to the class constant.
        EXPECT_EQ(s_game->m_points - points, std::int32_t{Gravlin::GravlinGame_c::PointsPerBaddyShot});
        EXPECT_EQ(Run(shot), before + 1);

        // Has the same name as the hero's bullet and differs only in type, so the type alone
        // decides whether the kill is credited.
        Other enemy("Bullet", "FokkerBullet");
        auto other = Mine(kind);
        for (int hit = 0; hit < 4; ++hit)
        {
            NextEnergyChange();
            Touch(*other, enemy);
        }
        EXPECT_EQ(other->GetLifeState(), LifeState::ToRemove);
        // The baseline is still the one from before the hero's kill. The total must stay at a
        // single reward, which shows that the enemy's kill added nothing.
        EXPECT_EQ(s_game->m_points - points, std::int32_t{Gravlin::GravlinGame_c::PointsPerBaddyShot})
            << "no points";
        EXPECT_EQ(Run(shot), before + 1) << "not counted";
    }
}

// One touch is enough here, where a bullet needs four. The kill raises the same counter as the
// hero's own shots but leaves the points alone.
TEST_F(MineTest, PalWeaponsDestroyAMineAtOnceCountedWithoutPoints)
{
    for (char const* type : {"DoggyBomb", "PilotDogSidewinder"})
    {
        SCOPED_TRACE(type);
        Other weapon("Missile", type);
        auto mine = Mine(Kind::Explosive);
        std::uint32_t const before = Run(Word::MinesShot);
        std::int32_t const points = s_game->m_points;
        // The name "Missile" does not settle the answer: these types get Always, while a
        // "Sidewinder" of the same name gets Never in the next test.
        EXPECT_EQ(mine->ShouldCollide(weapon), CollideAnswer::Always);
        Touch(*mine, weapon);
        EXPECT_EQ(mine->GetLifeState(), LifeState::ToRemove);
        EXPECT_EQ(Run(Word::MinesShot), before + 1);
        EXPECT_EQ(s_game->m_points, points);
    }
}

TEST_F(MineTest, TheCollisionAnswers)
{
    auto mine = Mine(Kind::Explosive, m_hero->GetPosition());
    Other pickup("Collectable", "Coin");
    Other bullet("Bullet", "FokkerBullet");
    Other missile("Missile", "Sidewinder");
    Other pal("Doggy", "DoggyPirate");
    EXPECT_EQ(mine->ShouldCollide(pickup), CollideAnswer::Never);
    EXPECT_EQ(mine->ShouldCollide(bullet), CollideAnswer::NoOpinion);
    EXPECT_EQ(mine->ShouldCollide(missile), CollideAnswer::Never);
    EXPECT_EQ(mine->ShouldCollide(pal), CollideAnswer::Never) << "a pirate pal not spinning";
    EXPECT_EQ(mine->ShouldCollide(*m_hero), CollideAnswer::NoOpinion);
    // Each protection is set alone and cleared again before the next, so each Never can have only
    // one cause.
    m_hero->m_invulnerableTime = 0.5f;
    EXPECT_EQ(mine->ShouldCollide(*m_hero), CollideAnswer::Never);
    m_hero->m_invulnerableTime = 0.0f;
    m_hero->m_extraInvulnerableTime = 0.5f;
    EXPECT_EQ(mine->ShouldCollide(*m_hero), CollideAnswer::Never);
    m_hero->m_extraInvulnerableTime = 0.0f;
    ASSERT_TRUE(m_hero->ApplyStun(false, false, 5.0f, 0.0f));
    // A stun brings invulnerability with it, which would give Never by itself. Clearing it leaves
    // the stun as the only reason for the answer.
    m_hero->m_invulnerableTime = 0.0f;
    EXPECT_EQ(mine->ShouldCollide(*m_hero), CollideAnswer::Never) << "stunned";
}

// The rotor follows other rules than a touch. Shield and ordinary invulnerability stop the contact
// damage in the table above but not the rotor, while guns protect against both.
TEST_F(MineTest, TheRotorKillsUnlessSuperJumpingExtraProtectedOrArmed)
{
    struct Case
    {
        char const* what;
        int protection; // 0 none, 1 super jump, 2 extra invulnerable, 3 guns, 4 shield, 5 invulnerable
        bool dies;
    };
    Case const cases[] = {
        {"unprotected", 0, true},  {"super jumping", 1, false}, {"extra invulnerable", 2, false},
        {"active guns", 3, false}, {"active shield", 4, true},  {"stun's invulnerability", 5, true},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        switch (c.protection)
        {
        case 1:
            // Called on the state rather than the hero, and asserted together with the super jump
            // itself, because a refused stun would turn this row into the unprotected one.
            ASSERT_TRUE(m_state->ApplyStun(*m_hero, true, true, 2.0f, 0.0f, true, 0.0f));
            ASSERT_TRUE(m_hero->IsSuperJumping());
            // Removes the invulnerability gained with the stun, so survival has to come from the
            // super jump.
            m_hero->m_invulnerableTime = 0.0f;
            break;
        case 2:
            m_hero->m_extraInvulnerableTime = 5.0f;
            break;
        case 3:
            m_hero->ApplyPowerUp(Power::Guns);
            break;
        case 4:
            m_hero->ApplyPowerUp(Power::Shield);
            break;
        case 5:
            m_hero->m_invulnerableTime = 5.0f;
            break;
        default:
            break;
        }
        float const energy = m_hero->GetEnergy();
        // The rotor's zone sits 70 x 0.75 above the mine: put it on the hero.
        auto mine = Mine(Kind::Helicopter, m_hero->GetPosition() - b2Vec2(0.0f, 52.5f));
        // Gives the rotor a frame in which no energy has changed yet. Otherwise a kill could be
        // refused because applying the power-up or setting up had used the frame's one change.
        NextEnergyChange();
        b2Vec2 position;
        float rotation = 0.0f;
        // The rotor is checked inside Move, not through a contact, so one call decides the
        // outcome. Position and rotation are outputs that this test ignores.
        mine->Move(kFrame, position, rotation);
        if (c.dies)
        {
            EXPECT_EQ(m_hero->GetEnergy(), 0.0f);
            EXPECT_EQ(m_hero->m_deathType, Hero::DeathType::Eviscerate);
            // The rotor takes all the energy at once, and the amount held just before must be
            // kept, since it can no longer be read from the hero.
            EXPECT_EQ(m_hero->m_energyBeforeEviscerate, energy);
            EXPECT_EQ(Run(Word::DeathsByHeliMine), 1u);
        }
        else
        {
            EXPECT_EQ(m_hero->GetEnergy(), energy);
            EXPECT_EQ(Run(Word::DeathsByHeliMine), 0u);
        }
    }
}

TEST_F(MineTest, TheSwayPhaseStaysWithinOneTurnBothWays)
{
    for (float direction : {1.0f, -1.0f})
    {
        // 100 radians is about 15.9 turns, so it must be reduced, for instance by fifteen turns to
        // about 5.75. The last value, about 5.1, is already within a turn but close to its end, so
        // a few steps carry it over.
        for (float phase : {0.0f, 100.0f, -100.0f, 13.0f * 3.14159265f / 8.0f})
        {
            SCOPED_TRACE(direction);
            SCOPED_TRACE(phase);
            // Placed below the hero, because a background mine far enough above him is taken as
            // passed and removed by Move.
            auto mine = Mine(Kind::Explosive, m_hero->GetPosition() + b2Vec2(0.0f, -300.0f), false, phase,
                             direction, 7.0f);
            // Checked before the first Move, so the constructor itself has to reduce an oversized
            // phase. The bound applies to the absolute value, so a negative phase may stay
            // negative.
            EXPECT_LT(std::fabs(mine->m_swayPhase), 6.283184f);
            float const centre = mine->m_swayCentreX;
            for (int i = 0; i < 2000; ++i)
            {
                b2Vec2 position;
                float rotation = 0.0f;
                mine->Move(0.05f, position, rotation);
                // Assertions are used so that the first step out of bounds ends the test, instead
                // of repeating the failure for the rest of the 2000.
                ASSERT_LT(std::fabs(mine->m_swayPhase), 6.283184f) << i;
                // The sway reaches at most 90 to either side of its centre. The small margin
                // absorbs float rounding from adding the centre and subtracting it again.
                ASSERT_LE(std::fabs(position.x - centre), 90.0f + 1e-3f) << i;
                ASSERT_LE(std::fabs(rotation), 15.0f) << i;
            }
        }
    }
}

TEST_F(MineTest, ABackgroundMineHasNoBodyNoRotorAndIsCountedWhenPassed)
{
    auto scenery = Mine(Kind::Helicopter, m_hero->GetPosition(), false);
    EXPECT_EQ(scenery->GetPhysicsBody(), nullptr);
    EXPECT_FALSE(scenery->CanHurt());
    auto foreground = Mine(Kind::Explosive, m_hero->GetPosition());
    EXPECT_NE(foreground->GetPhysicsBody(), nullptr);
    EXPECT_EQ(foreground->GetEnergy(), EntityMine_c::m_startEnergy);

    // Up is positive and the hero falls, so a mine this far above him is already behind. The first
    // Move has to remove it and count it under its own kind.
    auto high = Mine(Kind::Helicopter, m_hero->GetPosition() + b2Vec2(0.0f, 100000.0f), false);
    b2Vec2 position;
    float rotation = 0.0f;
    high->Move(kFrame, position, rotation);
    EXPECT_EQ(high->GetLifeState(), LifeState::ToRemove);
    EXPECT_EQ(Run(Word::HeliMinesPassed), 1u);
}

// The kind is used as an index into m_typeNames, so an unknown value must be replaced in the
// constructor before anything looks it up.
TEST_F(MineTest, ABadTypeIsMadeExplosive)
{
    auto mine = Mine(static_cast<Kind::Enum>(7));
    EXPECT_EQ(mine->GetMineType(), Kind::Explosive);
}

TEST_F(MineTest, ManyMinesKeepOneEngineLoop)
{
    std::vector<std::unique_ptr<EntityMine_c>> mines;
    for (int i = 0; i < 6; ++i)
    {
        mines.push_back(
            std::make_unique<EntityMine_c>(Gravlin::Tests::StandingMine(), Gravlin::Tests::MineTestLayer(),
                                           false, i % 2 == 0 ? Kind::Explosive : Kind::Helicopter,
                                           b2Vec2(100.0f * i, 0.0f), 1.0f, 0, true, 0.0f, 1.0f, 0.0f, 1.0f));
        // Checked after every new mine, so a loop that piled up along the way would be caught. No
        // loop at all also passes, as only the upper limit matters here.
        EXPECT_LE(EntityMine_c::m_engineSounds.GetCount(), 1u);
    }
}
} // namespace

namespace
{
TEST_F(MineTest, AMineWaitingOutItsDelayIsHiddenButKeepsItsBodyAndRotor)
{
    EntityMine_c mine(Gravlin::Entity::EntityFallSpeedController_c::SetupData(0.0f, 0.5f),
                      Gravlin::Tests::MineTestLayer(), true, Kind::Helicopter,
                      m_hero->GetPosition() + b2Vec2(0.0f, -2000.0f), 1.0f, 0, false, 0.0f, 1.0f, 0.0f, 1.0f);
    // Guards the premise: without a delay left after construction, the hidden check below would
    // say nothing about waiting.
    ASSERT_GT(mine.m_fallSpeedController.m_delay, 0.0f);
    b2Vec2 position;
    float rotation = 0.0f;
    mine.Move(kFrame, position, rotation);
    EXPECT_TRUE(mine.m_hidden);
    EXPECT_NE(mine.GetPhysicsBody(), nullptr);
    int frames = 0;
    // The frame limit turns a delay that never runs out into a failed expectation instead of an
    // endless loop.
    while (mine.m_hidden && frames < 6000)
    {
        mine.Move(kFrame, position, rotation);
        ++frames;
    }
    EXPECT_FALSE(mine.m_hidden) << "shown again once the delay ran out";
    EXPECT_LE(mine.m_fallSpeedController.m_delay, 0.0f);
}

// The broken pieces' names are kept between explosions: every explosion, not only the first, flings
// the mine's three pieces.
TEST_F(MineTest, EveryExplosionFlingsTheThreeBrokenPieces)
{
    // Counts by walking every live entity and comparing names, so pieces left over from elsewhere
    // are included. That is why the test works from the count taken before.
    auto pieces = []
    {
        int n = 0;
        Engine::Entity::Entity_c::ForEach([&n](Engine::Entity::Entity_c& e)
                                          { n += e.GetName().GetName() == "ExplodingBit" ? 1 : 0; });
        return n;
    };
    ASSERT_NE(Engine::LayerManager::Instance().GetLayer("PlayLayer2"), nullptr);
    int const before = pieces();
    for (int i = 1; i <= 2; ++i)
    {
        auto mine = Mine(Kind::Explosive, m_hero->GetPosition() + b2Vec2(0.0f, -300.0f));
        mine->ExplodeMine(true);
        EXPECT_EQ(mine->GetLifeState(), LifeState::ToRemove);
        // No frame runs between the explosions, so the first three pieces are still alive at the
        // second: three above the start, then six. A second explosion that flung nothing would
        // stay at three.
        EXPECT_EQ(pieces(), before + 3 * i) << "explosion " << i;
    }
}
} // namespace
