// The least hazard classes: the identity strings contact code compares, the kinds and flags the
// hero's auto-avoid reads, and the registries, walked in creation order and surviving the removal
// of the visited object or of one not yet reached.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/entities/craft/EntityAircraft.h"
#include "game/entities/hazards/EntityBarrageBalloon.h"
#include "game/entities/craft/EntityBomber.h"
#include "game/entities/hazards/EntityMine.h"
#include "tests/game/entities/hazards/MineFixture.h"
#include "game/entities/hazards/EntityMissile.h"
#include "game/entities/craft/EntityRodivUvede.h"

namespace
{
using namespace Gravlin::Entity;
using Balloon = EntityBarrageBalloon_c;

// The plane and the bomber share the name "Aircraft" and differ only in type, "Fokker" against
// "Bomber", so name and type are checked as separate strings in each row.
TEST(HazardRegistries, IdentityCullingAndScale)
{
    EntityMine_c mine(Gravlin::Tests::StandingMine(), Gravlin::Tests::MineTestLayer(), true,
                      EntityMine_c::Type::Helicopter, b2Vec2(10.0f, 20.0f), 2.0f, 0, false, 0.0f, 1.0f, 0.0f,
                      1.0f);
    Balloon balloon(Gravlin::Tests::StandingMine(), Gravlin::Tests::MineTestLayer(), true,
                    Balloon::Type::Nuclear, b2Vec2(0.0f, 0.0f), 4.5f, 0, false, false);
    EntityAircraft_c plane(1.5f, 300.0f);
    EntityBomber_c bomber(EntityBomber_c::Types::Sidewinders, 2.0f, false, false);
    // The first argument, 30, comes back as the rotation. The base scale expected below, 3.5, is
    // neither argument, so a change to how the missile works out its scale shows up here.
    EntityMissile_c missile(30.0f, 0.5f);
    EntityRodivUvede_c boss(false, b2Vec2(1.0f, 2.0f), 3.0f, 0, false, false, 0.0f);
    struct Row
    {
        // Points at the locals above without owning them. They are declared before the table, so
        // they outlive it.
        Engine::Entity::Entity_c const* entity;
        char const* name;
        char const* type;
        float cullingHalfWidth;
        float scale;
    };
    Row const rows[] = {
        {&mine, "Mine", "Mine", 90.0f, 2.0f},
        {&balloon, "BarrageBalloon", "BarrageBalloon", 0.0f, 4.5f},
        {&plane, "Aircraft", "Fokker", 150.0f, 1.5f},
        {&bomber, "Aircraft", "Bomber", 150.0f, 2.0f},
        {&missile, "Missile", "Missile", 120.0f, 3.5f},
        {&boss, "RodivUvede", "RodivUvede", 350.0f, 3.0f},
    };
    for (Row const& row : rows)
    {
        EXPECT_EQ(row.entity->GetName().GetName(), row.name);
        // The name alone labels a failure of this check, while the later checks print the type,
        // which is what tells the two "Aircraft" rows apart.
        EXPECT_EQ(row.entity->GetType().GetName(), row.type) << row.name;
        EXPECT_EQ(row.entity->GetCullingHalfWidth(), row.cullingHalfWidth) << row.type;
        EXPECT_EQ(row.entity->GetBaseScaleX(), row.scale) << row.type;
    }
    EXPECT_EQ(mine.GetEnergy(), 4.0f);
    EXPECT_EQ(plane.GetEnergy(), 1.0f);
    EXPECT_EQ(missile.GetEnergy(), 4.0f);
    EXPECT_EQ(plane.m_speed, 300.0f);
    EXPECT_STREQ(EntityBomber_c::m_typeNames[bomber.m_bomberType], "Sidewinder");
    EXPECT_STREQ(EntityMine_c::m_typeNames[mine.GetMineType()], "Helicopter");
    // A snap has to move the base position along with the visible one, and must leave the rotation
    // from the constructor alone.
    missile.SnapPosition(b2Vec2(5.0f, -7.0f));
    EXPECT_EQ(missile.GetPosition(), b2Vec2(5.0f, -7.0f));
    EXPECT_EQ(missile.m_basePosition, b2Vec2(5.0f, -7.0f));
    EXPECT_EQ(missile.GetRotation(), 30.0f);
}

// The third constructor argument decides between foreground and scenery, for mines and balloons
// alike. A mine passed false cannot hurt, and a balloon passed false reports itself as background.
TEST(HazardRegistries, CanHurtFlagsAndPalCages)
{
    EntityMine_c foreground(Gravlin::Tests::StandingMine(), Gravlin::Tests::MineTestLayer(), true,
                            EntityMine_c::Type::Explosive, b2Vec2(0.0f, 0.0f), 1.0f, 0, false, 0.0f, 1.0f,
                            0.0f, 1.0f);
    EntityMine_c scenery(Gravlin::Tests::StandingMine(), Gravlin::Tests::MineTestLayer(), false,
                         EntityMine_c::Type::Explosive, b2Vec2(0.0f, 0.0f), 0.5f, 0, false, 0.0f, 1.0f, 0.0f,
                         1.0f);
    EXPECT_TRUE(foreground.CanHurt());
    EXPECT_FALSE(scenery.CanHurt());
    Balloon front(Gravlin::Tests::StandingMine(), Gravlin::Tests::MineTestLayer(), true,
                  Balloon::Type::Bouncy, b2Vec2(0.0f, 0.0f), 4.5f, 0, false, false);
    Balloon back(Gravlin::Tests::StandingMine(), Gravlin::Tests::MineTestLayer(), false,
                 Balloon::Type::Bouncy, b2Vec2(0.0f, 0.0f), 2.0f, 0, false, false);
    EXPECT_FALSE(front.m_isBackground);
    EXPECT_TRUE(back.m_isBackground);

    // Kinds 4 to 12 are the cages; the names follow the kinds.
    char const* const names[Balloon::Type::Count] = {
        "Bouncy",    "BouncyHARD",   "Health",           "Billboard",   "DoggyNormal", "DoggyCoinMagnet",
        "DoggySpy",  "DoggyBiker",   "DoggyWizard",      "DoggyPirate", "DoggyPilot",  "DoggyScientist",
        "DoggyGirl", "WreckingBall", "WreckingBallHARD", "Nuclear",     "Coffin"};
    // Walks every kind, so the cage test is checked on both sides of its limits: 3 (Billboard) and
    // 13 (WreckingBall) must be refused, 4 (DoggyNormal) and 12 (DoggyGirl) accepted. A kind added
    // to the enum without a name here leaves a null entry, which fails the string comparison.
    for (int kind = 0; kind < Balloon::Type::Count; ++kind)
    {
        auto const type = static_cast<Balloon::Type::Enum>(kind);
        EXPECT_EQ(Balloon::IsAPalsBalloon(type), kind >= 4 && kind <= 12) << kind;
        EXPECT_STREQ(Balloon::m_typeNames[kind], names[kind]);
    }
}

TEST(HazardRegistries, PropellersReachNothingUntilTheEnginesRun)
{
    EntityRodivUvede_c boss(false, b2Vec2(0.0f, 0.0f), 1.0f, 0, false, false, 0.0f);
    // The zone centres are written by hand because no engine update runs in this test. Different x
    // values show which engine each answer came from: true reads engine 0, false reads engine 1.
    boss.m_engines[0].m_propellerZoneCentre = b2Vec2(-400.0f, 10.0f);
    boss.m_engines[1].m_propellerZoneCentre = b2Vec2(400.0f, 10.0f);
    EXPECT_EQ(boss.GetPropellorPosition(true), b2Vec2(-400.0f, 10.0f));
    EXPECT_EQ(boss.GetPropellorPosition(false), b2Vec2(400.0f, 10.0f));
    // The positions are already readable at this stage. It is the zero radius that keeps the zones
    // from reaching anything until the engines have been processed.
    EXPECT_EQ(boss.GetPropellorRadius(), 0.0f);
    boss.m_enginesProcessed = true;
    EXPECT_EQ(boss.GetPropellorRadius(), 611.0f);
    // The boss is asked about itself, so this pins only the answer for its own parts meeting.
    EXPECT_EQ(boss.ShouldCollide(boss), Engine::Entity::CollideAnswer::Never);
}

TEST(HazardRegistries, WalksInCreationOrderSurviveRemoval)
{
    // Owning pointers let the walk below destroy chosen mines by index, and destroying a mine is
    // what takes it out of the registry.
    std::vector<std::unique_ptr<EntityMine_c>> mines;
    for (int i = 0; i < 5; ++i)
    {
        mines.push_back(std::make_unique<EntityMine_c>(
            Gravlin::Tests::StandingMine(), Gravlin::Tests::MineTestLayer(), true,
            EntityMine_c::Type::Explosive, b2Vec2(static_cast<float>(i), 0.0f), 1.0f, 0, false, 0.0f, 1.0f,
            0.0f, 1.0f));
    }
    // The count is absolute, so it holds only if no mine from an earlier test is still alive. The
    // walk's expected result rests on it, hence the assertion.
    ASSERT_EQ(EntityMine_c::Registry::Size(), 5u);
    std::vector<float> seen;
    EntityMine_c::Registry::ForEach(
        [&](EntityMine_c& mine)
        {
            // The position is recorded before any removal, because the reference dangles once the
            // visited mine has been reset.
            seen.push_back(mine.GetPosition().x);
            if (mine.GetPosition().x == 1.0f)
            {
                // At x = 1 both mines[1] and mines[3] go. The walk must step on from a destroyed
                // object to 2, then skip 3 and finish with 4, which gives 0, 1, 2, 4 and leaves
                // three registered.
                mines[1].reset(); // the visited one
                mines[3].reset(); // one not yet reached
            }
        });
    EXPECT_EQ(seen, (std::vector<float>{0.0f, 1.0f, 2.0f, 4.0f}));
    EXPECT_EQ(EntityMine_c::Registry::Size(), 3u);
    // Two of the five pointers are already null, and clearing them does nothing, so this destroys
    // the remaining three.
    mines.clear();
    EXPECT_TRUE(EntityMine_c::Registry::IsEmpty());
    EXPECT_TRUE(EntityBarrageBalloon_c::Registry::IsEmpty());
    EXPECT_TRUE(EntityAircraft_c::Registry::IsEmpty());
}
} // namespace
