// The gunship's and the zeppelin's script commands, run by the craft's own manager.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameBase.h"
#include "engine/scene/camera/Camera.h"
#include "game/core/GravlinGame.h"
#include "game/entities/craft/EntityGunBarrageBalloon.h"
#include "game/entities/craft/EntityRodivUvede.h"
#include "game/phases/NavigationCraftCommands.h"
#include "platform/stage/SceneRunner.h"
#include "tests/game/entities/hazards/MineFixture.h"
#include "tests/game/entities/player/FallingHeroFixture.h"

namespace
{
using namespace Gravlin::Navigation;
using Gravlin::Entity::EntityGunBarrageBalloon_c;
using Gravlin::Entity::EntityRodivUvede_c;

class CraftCommandsTest : public GameTest::FallingHero
{
protected:
    void TearDown() override
    {
        m_gunship.reset();
        m_zeppelin.reset();
        FallingHero::TearDown();
    }
    EntityGunBarrageBalloon_c& Gunship(b2Vec2 at = b2Vec2(0.0f, -3000.0f))
    {
        m_gunship = std::make_unique<EntityGunBarrageBalloon_c>(Gravlin::Tests::MineTestLayer(), false, at,
                                                                1.0f, 0, false, false, 0.0f);
        return *m_gunship;
    }
    EntityRodivUvede_c& Zeppelin()
    {
        m_zeppelin =
            std::make_unique<EntityRodivUvede_c>(false, b2Vec2(0.0f, -20000.0f), 1.0f, 0, false, false, 0.0f);
        return *m_zeppelin;
    }
    // The world point at a screen point of the current camera.
    static b2Vec2 World(b2Vec2 screen)
    {
        Engine::Camera::Camera_c const* const camera = Engine::GameBase_c::GetCurrentCamera();
        return camera != nullptr ? camera->ConvertScreenToWorld(screen) : screen;
    }
    // Waypoints under the gunship and 900 above, heading for the second.
    static void Path(EntityGunBarrageBalloon_c& gunship)
    {
        gunship.m_navigationManager.AddWayPoint(new WayPoint_Normal(gunship.GetPosition()));
        gunship.m_navigationManager.AddWayPoint(
            new WayPoint_Normal(gunship.GetPosition() + b2Vec2(0.0f, 900.0f)));
        gunship.m_navigationManager.MoveToNextWayPoint();
    }
    static b2Vec2 Window()
    {
        Stage::Size const size = Stage::SceneRunner::Instance().GetWinSizeInPixels();
        return b2Vec2(size.width, size.height);
    }
    std::unique_ptr<EntityGunBarrageBalloon_c> m_gunship;
    std::unique_ptr<EntityRodivUvede_c> m_zeppelin;
};

TEST(GunAngleTest, TheGunPointsAlongItsScreenVector)
{
    struct Row
    {
        b2Vec2 v;
        float angle;
    };
    Row const rows[] = {{{0, 10}, 0},    {{10, 0}, 90}, {{0, -10}, 180},
                        {{-10, 0}, 270}, {{0, 0}, 90},  {{5, 5}, 45}};
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.angle);
        EXPECT_NEAR(GunAngleAlong(row.v), row.angle, 1e-3f);
    }
}

TEST_F(CraftCommandsTest, ALidAlreadyOpenKeepsItsModeAndStillClosesAfterItsTime)
{
    EntityGunBarrageBalloon_c& gunship = Gunship();
    gunship.m_lidOpen = true;
    gunship.m_lidMode = 0;
    gunship.m_navigationManager.AddCommand(new Command_GunBarrageOpenLid(4.0f, 1));
    gunship.m_navigationManager.AddCommand(new Command_Wait(60.0f));
    float t = 0.0f;
    for (; t < 3.9f; t += 0.1f)
    {
        gunship.m_navigationManager.Process(0.1f);
    }
    EXPECT_TRUE(gunship.m_lidOpen);
    EXPECT_EQ(gunship.m_lidMode, 0) << "an open lid is left alone";
    gunship.m_navigationManager.Process(0.1f);
    gunship.m_navigationManager.Process(0.1f);
    EXPECT_FALSE(gunship.m_lidOpen);
    EXPECT_EQ(gunship.m_navigationManager.GetCurrentCommandIndex(), 1u);

    // A shut lid opens with the command's mode.
    EntityGunBarrageBalloon_c& shut = Gunship();
    shut.m_navigationManager.AddCommand(new Command_GunBarrageOpenLid(1.0f, 1));
    shut.m_navigationManager.Process(0.1f);
    EXPECT_TRUE(shut.m_lidOpen);
    EXPECT_EQ(shut.m_lidMode, 1);
}

TEST_F(CraftCommandsTest, AGunWithinADegreeOfItsTargetFinishesAtOnceSnapped)
{
    EntityGunBarrageBalloon_c& gunship = Gunship();
    gunship.m_gunAngleSpring.Snap(89.5f);
    gunship.m_navigationManager.AddCommand(new Command_GunBarrageSetGunAngle(90.0f));
    gunship.m_navigationManager.AddCommand(new Command_Wait(60.0f));
    gunship.m_navigationManager.Process(kFrame);
    EXPECT_EQ(gunship.m_navigationManager.GetCurrentCommandIndex(), 1u);
    EXPECT_EQ(gunship.m_gunAngleSpring.GetCurrent(), 90.0f);

    EntityGunBarrageBalloon_c& far = Gunship();
    far.m_gunAngleSpring.Snap(10.0f);
    far.m_navigationManager.AddCommand(new Command_GunBarrageSetGunAngle(90.0f));
    far.m_navigationManager.Process(kFrame);
    EXPECT_EQ(far.m_navigationManager.GetCurrentCommandIndex(), 0u) << "80 degrees away: it turns first";
    EXPECT_EQ(far.m_gunAngleSpring.GetTarget(), 90.0f);
}

TEST_F(CraftCommandsTest, WhileTheGunsSpinNoGunCommandSteersButTheFiringStillEnds)
{
    EntityGunBarrageBalloon_c& gunship = Gunship();
    gunship.m_gunAngleSpring.Snap(30.0f);
    gunship.m_gunKnockedOutTimer = 100.0f;
    gunship.m_navigationManager.AddCommand(new Command_GunBarrageSetGunAngle(200.0f));
    for (int i = 0; i < 3; ++i)
    {
        gunship.m_navigationManager.Process(kFrame);
    }
    EXPECT_EQ(gunship.m_gunAngleSpring.GetTarget(), 30.0f);

    // The shoot and the composite commands, each on its own script.
    EntityGunBarrageBalloon_c& other = Gunship();
    other.m_gunAngleSpring.Snap(30.0f);
    other.m_gunKnockedOutTimer = 100.0f;
    NavigationManager_c& shoot = other.m_navigationManager;
    shoot.AddWayPoint(new WayPoint_Normal(other.GetPosition()));
    shoot.AddWayPoint(new WayPoint_Normal(other.GetPosition() + b2Vec2(300.0f, 0.0f)));
    shoot.MoveToNextWayPoint();
    shoot.AddCommand(new Command_GunBarrageShoot(0.5f, 40.0f));
    shoot.AddCommand(new Command_GoToPointWhileFiringAtBexo_c(0.5f, 0.0f, 0));
    shoot.AddCommand(new Command_Wait(60.0f));
    shoot.Process(kFrame);
    EXPECT_TRUE(other.m_fireOrder);
    int frames = 1;
    while (shoot.GetCurrentCommandIndex() < 2 && frames < 600)
    {
        shoot.Process(kFrame);
        ++frames;
        EXPECT_EQ(other.m_gunAngleSpring.GetTarget(), 30.0f);
        if (shoot.GetCurrentCommandIndex() == 1)
        {
            EXPECT_TRUE(other.m_fireOrder) << "the gun fires all the way";
        }
    }
    EXPECT_EQ(shoot.GetCurrentCommandIndex(), 2u);
    EXPECT_NEAR(frames, 60, 2) << "0.5 s of fire, then a 0.5 s move";
    EXPECT_FALSE(other.m_fireOrder);
    EXPECT_FLOAT_EQ(other.m_gunAngleSpring.GetCurrent(), 30.0f);
}

// Where the gun aims as the moving gunship fires at the hero, or at the middle of the window without him.
TEST_F(CraftCommandsTest, TheAimTable)
{
    struct Row
    {
        char const* what;
        b2Vec2 offset; // the gunship from the hero, in world pixels (y up)
        bool hero;
        float angle;
    };
    Row const rows[] = {
        {"above", {0, 600}, true, 0.0f},
        {"below", {0, -600}, true, 180.0f},
        {"right", {600, 0}, true, 90.0f},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.what);
        EntityGunBarrageBalloon_c& gunship = Gunship(m_hero->GetPosition() + row.offset);
        gunship.m_gunAngleSpring.Snap(300.0f);
        Path(gunship);
        gunship.m_navigationManager.AddCommand(new Command_GoToPointWhileFiringAtBexo_c(2.0f, 0.0f, 0));
        gunship.m_navigationManager.Process(0.0f);
        EXPECT_NEAR(gunship.m_gunAngleSpring.GetTarget(), row.angle, 0.5f);
    }

    // No hero, level with the middle of the window and to its right: 90, as the turning command aims.
    s_game->SetGravlin(nullptr);
    b2Vec2 const right = World(0.5f * Window() + b2Vec2(200.0f, 0.0f));
    for (int kind = 0; kind < 2; ++kind)
    {
        SCOPED_TRACE(kind);
        EntityGunBarrageBalloon_c& gunship = Gunship(right);
        gunship.m_gunAngleSpring.Snap(300.0f);
        Path(gunship);
        if (kind == 0)
        {
            gunship.m_navigationManager.AddCommand(new Command_GoToPointWhileFiringAtBexo_c(2.0f, 0.0f, 0));
        }
        else
        {
            gunship.m_navigationManager.AddCommand(
                new Command_GoToPointAndSetGunAngle_c(100.0f, 0.0f, 0, false));
        }
        gunship.m_navigationManager.Process(0.0f);
        EXPECT_NEAR(gunship.m_gunAngleSpring.GetTarget(), 90.0f, 0.5f);
    }

    // At the very centre of the window the turning command aims at 90.
    EntityGunBarrageBalloon_c& centred = Gunship(World(0.5f * Window()));
    centred.m_gunAngleSpring.Snap(300.0f);
    Path(centred);
    centred.m_navigationManager.AddCommand(new Command_GoToPointAndSetGunAngle_c(100.0f, 0.0f, 0, false));
    centred.m_navigationManager.Process(0.0f);
    EXPECT_NEAR(centred.m_gunAngleSpring.GetTarget(), 90.0f, 0.5f);
}

TEST_F(CraftCommandsTest, TheClosingPalWindowShutsOnItsFirstTickAtTimeZero)
{
    EntityGunBarrageBalloon_c& gunship = Gunship();
    gunship.m_palWindowOpen = true;
    gunship.m_navigationManager.AddCommand(new Command_GunBarrageClosePlinkyActivationWindow(0.0f));
    EXPECT_TRUE(gunship.m_navigationManager.Process(kFrame));
    EXPECT_FALSE(gunship.m_palWindowOpen);
}

TEST_F(CraftCommandsTest, AFailingEngineJerksAPropellerAboutFourTimesASecondAndEnds)
{
    EntityRodivUvede_c& zeppelin = Zeppelin();
    zeppelin.m_navigationManager.AddCommand(new Command_RodivUvedeStartEngineFail(1.0f, 0.25f));
    float targets[2] = {zeppelin.m_engines[0].m_angleTarget, zeppelin.m_engines[1].m_angleTarget};
    int changes = 0;
    int frames = 0;
    while (frames < 600)
    {
        ++frames;
        bool const over = zeppelin.m_navigationManager.Process(kFrame);
        for (int e = 0; e < 2; ++e)
        {
            if (zeppelin.m_engines[e].m_angleTarget != targets[e])
            {
                ++changes;
                targets[e] = zeppelin.m_engines[e].m_angleTarget;
                float const signedTarget = targets[e] > 180.0f ? targets[e] - 360.0f : targets[e];
                EXPECT_GE(signedTarget, -94.5f);
                EXPECT_LE(signedTarget, -43.5f);
            }
        }
        if (over)
        {
            break;
        }
    }
    EXPECT_NEAR(frames, 60, 1) << "it ends after its second";
    EXPECT_GE(changes, 4);
    EXPECT_LE(changes, 5) << "about four jerks and one settling";
}

TEST_F(CraftCommandsTest, TheZeppelinStealsOnePlanOfTwoAndNoneOfNone)
{
    EntityRodivUvede_c& zeppelin = Zeppelin();
    s_game->m_plansCarried = 2;
    zeppelin.m_navigationManager.AddCommand(new Command_RodivUvedeStealPlan());
    zeppelin.m_navigationManager.AddCommand(new Command_RodivUvedeStealPlan());
    zeppelin.m_navigationManager.AddCommand(new Command_RodivUvedeStealPlan());
    EXPECT_TRUE(zeppelin.m_navigationManager.Process(kFrame));
    EXPECT_EQ(s_game->m_plansCarried, 0) << "two taken, the third finds none";

    s_game->m_plansCarried = 2;
    EntityRodivUvede_c& again = Zeppelin();
    again.m_navigationManager.AddCommand(new Command_RodivUvedeStealPlan());
    again.m_navigationManager.Process(kFrame);
    EXPECT_EQ(s_game->m_plansCarried, 1);
    s_game->m_plansCarried = 0;
}

TEST_F(CraftCommandsTest, TheZeppelinsOrdersReachItsEnginesAndHatch)
{
    EntityRodivUvede_c& zeppelin = Zeppelin();
    NavigationManager_c& script = zeppelin.m_navigationManager;
    script.AddCommand(new Command_RodivUvedeSetRotationMultiplier(0.5f));
    script.AddCommand(new Command_RodivUvedeSetPropellorAngles(20.0f, 340.0f, 0.0f));
    script.AddCommand(new Command_RodivUvedeSetPropellorOffsets(0.2f, 0.3f, 0.0f));
    script.AddCommand(new Command_RodivUvedeSetIsHatchOpen(true));
    script.AddCommand(new Command_RodivUvedeSetPropellorAngle(1, 300.0f, 0.0f));
    EXPECT_TRUE(script.Process(kFrame));
    EXPECT_EQ(zeppelin.m_rotationMultiplier, 0.5f);
    EXPECT_NEAR(zeppelin.m_engines[0].m_angleTarget, 20.0f, 1e-3f);
    EXPECT_NEAR(zeppelin.m_engines[1].m_angleTarget, 300.0f, 1e-3f);
    EXPECT_TRUE(zeppelin.IsHatchOpen());
}
} // namespace
