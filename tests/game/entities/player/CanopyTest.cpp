// The falling hero's canopy in the booted game on the null backend, driven by frame-keyed touches:
// a touch asks for it and the next frame it opens over exactly 2.0 s of opening time, it caps the
// fall-speed target at 800 once spread, letting go drops it as a drifting entity with a 3 s
// cool-down (a press meanwhile fails, at most every 0.5 s), and a drop between opening times 1
// and 1.1 becomes a 2 s super jump that ends in a dive and keeps the canopy closed for 6 s.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/Source.h"
#include "engine/core/GameBase.h"
#include "engine/input/Controller.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/entities/Entity.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/sprites/CompoundSpriteLayer.h"
#include "game/core/GravlinGame.h"
#include "game/core/Store.h"
#include "game/entities/player/EntityClothing.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/entities/player/EntityParachute.h"
#include "game/entities/player/EntityStateGravlinPhysicsBased.h"
#include "platform/stage/SceneRunner.h"
#include "tests/game/core/BootedGame.h"

namespace
{
using Engine::Controller::Controller_c;
using Gravlin::Entity::EntityGravlin_c;
using Gravlin::Entity::EntityParachute_c;
using Gravlin::Entity::EntityStateGravlinPhysicsBased_c;

constexpr float kRest = -60.0f;

class CanopyTest : public GameTest::BootedGame
{
protected:
    void SetUp() override
    {
        BootedGame::SetUp();
        s_game->m_tiltRestPitch = kRest;
        Controller_c& controller = Controller_c::Instance();
        controller.m_rawAccel[0] = 0.0f;
        controller.m_rawAccel[1] = kRest / 90.0f;
        controller.m_rawAccel[2] = 0.0f;
        if (s_game->m_statistics != nullptr)
        {
            s_game->m_statistics->m_perGame = Gravlin::GravlinGamePerGameStatisticsData();
        }
        m_hero = new EntityGravlin_c(b2Vec2(0.0f, 0.0f));
        s_game->SetGravlin(m_hero);
        m_hero->SetStateFalling();
        m_state = m_hero->GetPhysicsBasedState();
    }
    void TearDown() override
    {
        s_game->SetGravlin(nullptr);
        delete m_hero;
        for (EntityParachute_c* chute : Released())
        {
            chute->PrepareForDeletion();
            delete chute;
        }
        for (int slot = 0; slot < Controller_c::kSlotCount; ++slot)
        {
            Controller_c::Instance().SetTouchEnded(slot);
        }
        Controller_c::Instance().Reset();
    }

    // One movement step, then the end-of-frame clear of the touch flags.
    void Step(float dt = kFrame)
    {
        m_hero->ProcessMovement(dt);
        Controller_c::Instance().Reset();
    }
    void StepFor(float seconds)
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += kFrame)
        {
            Step();
        }
    }
    static void Touch(int slot, b2Vec2 screen = b2Vec2(200.0f, 200.0f))
    {
        Controller_c& controller = Controller_c::Instance();
        controller.SetTouchStarted(slot);
        controller.m_screenPosition[slot] = screen;
    }
    static void Lift(int slot) { Controller_c::Instance().SetTouchEnded(slot); }
    // Touch, then the frame that asks for the canopy and the frame that starts the opening.
    void OpenByTouch(int slot = 0)
    {
        Touch(slot);
        Step();
        Step();
    }
    static std::vector<EntityParachute_c*> Released()
    {
        std::vector<EntityParachute_c*> found;
        Engine::Templates::Autolist<Engine::Entity::Entity_c>::ForEach(
            [&found](Engine::Entity::Entity_c& entity)
            {
                if (entity.GetName().GetName() == "Parachute")
                {
                    found.push_back(static_cast<EntityParachute_c*>(&entity));
                }
            });
        return found;
    }
    int State() const { return m_state->m_parachuteState; }

    EntityGravlin_c* m_hero = nullptr;
    EntityStateGravlinPhysicsBased_c* m_state = nullptr;
};
} // namespace

TEST_F(CanopyTest, ATouchOpensTheCanopyOverTwoSecondsAndLettingGoDropsIt)
{
    ASSERT_NE(m_hero->m_parachuteLayer, nullptr);
    Touch(0);
    Step();
    EXPECT_EQ(State(), 1) << "deploy requested";
    EXPECT_TRUE(Controller_c::Instance().m_touchClaimed[0]) << "the touch is consumed";
    Step();
    ASSERT_EQ(State(), 2) << "opening on the next frame";
    EXPECT_FLOAT_EQ(m_state->m_parachuteOpeningT, 0.4f);
    EXPECT_NEAR(m_hero->m_invulnerableTime, 1.0f - kFrame, 1e-5f);
    ASSERT_NE(s_game->m_statistics, nullptr);
    EXPECT_EQ(s_game->m_statistics->m_perGame.Get(Gravlin::PerGameWord::ParachuteOpened), 1u);

    // The opening time is kept frame by frame and reaches 2.4 after 2.0 s at open speed 1.
    int const points = s_game->m_points;
    int frames = 0;
    float last = m_state->m_parachuteOpeningT;
    while (State() == 2 && frames < 200)
    {
        Step();
        ++frames;
        EXPECT_GT(m_state->m_parachuteOpeningT, last) << frames;
        last = m_state->m_parachuteOpeningT;
        EXPECT_FLOAT_EQ(m_state->m_parachuteCooldown, 3.0f) << "held while the canopy is out";
    }
    EXPECT_NEAR(frames * kFrame, 2.0f, 1.5f * kFrame);
    EXPECT_EQ(State(), 3);
    EXPECT_FLOAT_EQ(m_state->m_parachuteOpeningT, 2.4f);
    EXPECT_TRUE(m_state->m_canopySpread);
    int const perDeploy = Gravlin::GravlinGame_c::PointsPerChuteDeploy; // a copy: no storage
    EXPECT_EQ(s_game->m_points - points, perDeploy) << "points for the spread, once (no distance fell here)";
    EXPECT_TRUE(m_hero->m_parachuteLayer->IsEnabled());
    EXPECT_TRUE(m_hero->IsParachuteOpen());
    EXPECT_FALSE(m_hero->IsParachuteAwayOrClosing());
    EXPECT_GT(m_state->m_canopyLift, 0.0f) << "the hero hangs below the canopy";
    // The hit box has grown to the canopy size: twice as tall as wide.
    b2AABB box = m_hero->GetPhysicsFixture()->GetAABB(0);
    EXPECT_NEAR((box.upperBound.y - box.lowerBound.y) / (box.upperBound.x - box.lowerBound.x), 2.0f, 0.05f);

    b2Vec2 const body = m_hero->GetPositionWithOffset();
    Lift(0);
    Step();
    EXPECT_EQ(State(), 0);
    EXPECT_EQ(Released().size(), 1u) << "the canopy drifts on as its own entity";
    EXPECT_FALSE(m_hero->m_parachuteLayer->IsEnabled());
    EXPECT_FLOAT_EQ(m_state->m_canopyLift, 0.0f);
    EXPECT_FLOAT_EQ(m_state->m_releaseBoostTime, 0.2f) << "the release boost starts";
    EXPECT_FLOAT_EQ(m_state->m_parachuteCooldown, 3.0f);
    EXPECT_NEAR(m_hero->GetPosition().y, body.y, 40.0f) << "he drops to where his body was drawn";
    box = m_hero->GetPhysicsFixture()->GetAABB(0);
    EXPECT_NEAR((box.upperBound.y - box.lowerBound.y) / (box.upperBound.x - box.lowerBound.x), 1.0f, 0.05f);
}

TEST_F(CanopyTest, TheCoolDownBlocksThreeSecondsAndAPressFailsAtMostEveryHalfSecond)
{
    OpenByTouch();
    Lift(0);
    Step(); // let go at once: dropped as soon as it has spread, far too early for a super jump
    while (State() != 0)
    {
        Step();
    }
    ASSERT_FALSE(m_state->m_superJumping);
    int fails = 0;
    int frame = 0;
    while (m_state->m_parachuteCooldown > 1.5f * kFrame)
    {
        Touch(1 + frame % 2); // a fresh touch every frame
        Step();
        Lift(1 + frame % 2);
        ++frame;
        EXPECT_EQ(State(), 0) << frame;
        if (m_state->m_deployFailTime == 0.5f)
        {
            ++fails;
        }
    }
    EXPECT_NEAR(frame * kFrame, 3.0f, 2.0f * kFrame);
    EXPECT_EQ(fails, 6) << "one failed deploy per 0.5 s of the 3 s";
    while (m_state->m_parachuteCooldown > 0.0f)
    {
        Step();
    }
    Touch(3);
    Step();
    EXPECT_EQ(State(), 1) << "open again once the cool-down is over";
}

TEST_F(CanopyTest, ADropBetweenOpeningTimes1And1Point1IsASuperJump)
{
    struct Row
    {
        float t;
        bool superJump;
    };
    Row const rows[] = {{0.95f, false}, {1.0f, true}, {1.05f, true}, {1.1f, true}, {1.15f, false}};
    constexpr float kStep = 0.0625f; // exact in binary: the drop's frame lands on the row's time
    for (Row const& row : rows)
    {
        m_hero->SetStateFalling(); // a fresh state: closed, no cool-down, no stun
        m_hero->m_inControl = true;
        ASSERT_EQ(State(), 0);
        OpenByTouch();
        while (m_state->m_parachuteOpeningT < 0.8f)
        {
            Step();
        }
        ASSERT_TRUE(m_state->m_canopySpread) << row.t;
        m_state->m_parachuteOpeningT = row.t - kStep;
        Lift(0);
        Step(kStep);
        EXPECT_EQ(State(), 0) << row.t;
        EXPECT_EQ(m_state->m_superJumping, row.superJump) << row.t;
        EXPECT_EQ(m_hero->GetIsStunned(), row.superJump) << row.t;
        if (row.superJump)
        {
            EXPECT_FLOAT_EQ(m_state->m_stunTime, 2.0f) << row.t;
            EXPECT_FLOAT_EQ(m_hero->m_invulnerableTime, 2.0f - kStep) << "counted down once" << row.t;
            EXPECT_FALSE(m_hero->m_inControl) << row.t;
        }
    }
}

TEST_F(CanopyTest, ASuperJumpLastsTwoSecondsEndsInADiveAndKeepsTheCanopyClosedForSix)
{
    OpenByTouch();
    while (m_state->m_parachuteOpeningT < 1.0f)
    {
        Step();
    }
    m_state->m_parachuteOpeningT = 1.05f - kFrame;
    Lift(0);
    Step();
    ASSERT_TRUE(m_state->m_superJumping);
    int frames = 0;
    while (m_hero->GetIsStunned() && frames < 300)
    {
        Touch(1); // no touch opens the canopy while super-jumping
        Step();
        Lift(1);
        ++frames;
        EXPECT_EQ(State(), 0);
    }
    EXPECT_NEAR(frames * kFrame, 2.0f, 1.5f * kFrame);
    // The jump ends once the stun's scale pulse has settled, a few frames after the stun time.
    int recovering = 0;
    while (m_state->m_superJumping && recovering < 60)
    {
        Touch(1);
        Step();
        Lift(1);
        ++recovering;
        EXPECT_EQ(State(), 0);
    }
    EXPECT_LT(recovering, 60) << "the scale pulse settles within a second";
    EXPECT_FALSE(m_state->m_superJumping);
    EXPECT_TRUE(m_hero->IsInFastfall()) << "the jump ends in a dive";
    EXPECT_TRUE(m_hero->m_inControl);
    EXPECT_FLOAT_EQ(m_state->m_parachuteCooldownTotal, 6.0f);

    StepFor(5.9f);
    Touch(2);
    Step();
    EXPECT_EQ(State(), 0) << "still cooling down after 5.9 s";
    Lift(2);
    StepFor(0.2f);
    Touch(3);
    Step();
    EXPECT_EQ(State(), 1) << "open again after 6 s";
}

TEST_F(CanopyTest, TheSpreadCanopyCapsTheFallSpeedTargetAt800)
{
    m_hero->SetFallSpeedPercentage(1.0f);
    Step();
    ASSERT_GT(m_state->m_fallSpeedSpring.GetTarget(), 3000.0f);
    m_state->m_fallSpeedSpring.Snap(m_state->m_fallSpeedSpring.GetTarget());
    OpenByTouch();
    while (!m_state->m_canopySpread)
    {
        Step();
    }
    EXPECT_FLOAT_EQ(m_state->m_fallSpeedSpring.GetTarget(), 800.0f);
    float speed = m_state->m_fallSpeedSpring.GetCurrent();
    EXPECT_GT(speed, 2000.0f) << "the speed itself follows at the spring's rate";
    for (int i = 0; i < 240; ++i)
    {
        Step();
        EXPECT_LE(m_state->m_fallSpeedSpring.GetTarget(), 800.0f) << i;
        EXPECT_LE(m_state->m_fallSpeedSpring.GetCurrent(), speed + 1e-3f) << i;
        speed = m_state->m_fallSpeedSpring.GetCurrent();
    }
    EXPECT_EQ(State(), 3);
    EXPECT_NEAR(speed, 800.0f, 5.0f);

    // Under the open canopy the straps rattle all the time: a rattle that has ended starts again.
    for (int i = 0; i < 120; ++i)
    {
        Engine::AD::SourceHandle const before = m_state->m_strapRattleSound;
        bool const ended = !before || before->IsStopped();
        Step();
        ASSERT_TRUE(m_state->m_strapRattleSound) << i;
        if (ended)
        {
            EXPECT_NE(m_state->m_strapRattleSound, before) << "a new rattle: " << i;
        }
        else
        {
            EXPECT_EQ(m_state->m_strapRattleSound, before) << "the same rattle goes on: " << i;
        }
    }
}

TEST_F(CanopyTest, TouchesThatDoNotOpenIt)
{
    // With a pad on the screen (the stick option; during training the stick alone) no touch opens
    // the canopy. The pad follows the option every frame, so the option puts it up and takes it down.
    s_game->m_options.m_data.UseVirtualJoystick = true;
    Step();
    ASSERT_NE(m_state->m_padMode, 0);
    Touch(0);
    Step();
    EXPECT_EQ(State(), 0);
    EXPECT_FALSE(Controller_c::Instance().m_touchClaimed[0]);
    Lift(0);
    s_game->m_options.m_data.UseVirtualJoystick = false;
    Step();
    ASSERT_EQ(m_state->m_padMode, 0);

    // A touch inside a parachute-ignore circle does not open it; one outside does.
    s_game->AddParachuteIgnoreRegion("Test", b2Vec2(200.0f, 200.0f), 50.0f);
    Touch(1, b2Vec2(210.0f, 190.0f));
    Step();
    EXPECT_EQ(State(), 0);
    Lift(1);
    Step();
    Touch(2, b2Vec2(400.0f, 400.0f));
    Step();
    EXPECT_EQ(State(), 1);
    s_game->RemoveParachuteIgnoreRegion("Test");

    // Lifting the finger before the opening starts puts the request back.
    Lift(2);
    Step();
    EXPECT_EQ(State(), 0);

    // No control (an automatic move): a touch is ignored altogether.
    m_hero->StartMoveToTarget(b2Vec2(0.0f, 0.0f));
    Touch(3);
    Step();
    EXPECT_EQ(State(), 0);
}

TEST_F(CanopyTest, TheDropCanopyRequestAndEveryQueryInEveryState)
{
    struct Row
    {
        int state;
        bool open;
        bool awayOrClosing;
    };
    // The state's own answers by canopy state.
    for (Row const& row :
         {Row{0, false, true}, Row{1, true, false}, Row{2, true, false}, Row{3, true, false}})
    {
        m_state->m_parachuteState = row.state;
        EXPECT_EQ(m_hero->IsParachuteOpen(), row.open) << row.state;
        EXPECT_EQ(m_hero->IsParachuteAwayOrClosing(), row.awayOrClosing) << row.state;
        m_hero->m_dropCanopyRequest = true;
        EXPECT_FALSE(m_hero->IsParachuteOpen()) << "a pending drop request: " << row.state;
        EXPECT_TRUE(m_hero->IsParachuteAwayOrClosing()) << row.state;
        m_hero->m_dropCanopyRequest = false;
    }
    m_state->m_parachuteState = 2;
    m_state->m_parachuteReleasePending = true;
    EXPECT_TRUE(m_hero->IsParachuteAwayOrClosing()) << "a release is pending";
    m_state->m_parachuteState = 0;
    m_state->m_parachuteReleasePending = false;

    // Freeing a pal while the canopy is open drops it.
    OpenByTouch();
    while (State() != 3)
    {
        Step();
    }
    m_hero->m_dropCanopyRequest = true;
    Step();
    EXPECT_EQ(State(), 0);
    EXPECT_FALSE(m_hero->m_dropCanopyRequest);
    EXPECT_EQ(Released().size(), 1u);

    // Leaving the falling state drops an open canopy; outside it the queries answer false.
    m_hero->SetStateFalling();
    OpenByTouch();
    m_hero->SetStateWaiting();
    EXPECT_EQ(Released().size(), 2u);
    EXPECT_FALSE(m_hero->IsParachuteOpen());
    EXPECT_FALSE(m_hero->IsParachuteAwayOrClosing());
}

TEST_F(CanopyTest, FrameTimesOfZeroAndHalfASecondInEveryCanopyState)
{
    OpenByTouch();
    for (int i = 0; i < 4; ++i)
    {
        Step(0.0f);
        Step(0.5f);
        EXPECT_TRUE(std::isfinite(m_hero->GetPosition().x));
        EXPECT_TRUE(std::isfinite(m_hero->GetPosition().y));
        EXPECT_TRUE(std::isfinite(m_state->m_canopyLift));
        EXPECT_LE(m_state->m_parachuteOpeningT, 2.4f);
    }
    EXPECT_EQ(State(), 3) << "four half-second frames open it";
    Step(0.0f);
    EXPECT_EQ(State(), 3);
    Lift(0);
    Step(0.5f);
    EXPECT_EQ(State(), 0);
    Step(0.0f);
    EXPECT_FLOAT_EQ(m_state->m_parachuteCooldown, 3.0f - 0.0f) << "a zero frame takes nothing off";
}

TEST_F(CanopyTest, NothingOrAnUnknownCanopyEquippedGivesTheNormalCanopy)
{
    EXPECT_EQ(m_state->m_parachuteItemId, "BexoParachute.NormalChute");
    EXPECT_EQ(m_state->m_parachuteParticleFile, "DEFAULT_CHUTE.plist");

    Engine::InAppPurchases::Store& store =
        Engine::Templates::Singleton_c<Engine::InAppPurchases::Store>::Instance();
    Engine::InAppPurchases::StoreItem unknown;
    unknown.m_id = "BexoParachute.Unlisted";
    unknown.m_group = "BexoParachutes";
    store.AddStoreItem(unknown);
    ASSERT_TRUE(store.PurchaseStoreItemNoCharge(unknown.m_id));
    ASSERT_TRUE(store.EquipStoreItem(unknown.m_id));
    m_hero->SetStateFalling();
    EXPECT_EQ(m_state->m_parachuteItemId, "BexoParachute.NormalChute");
    EXPECT_EQ(m_state->m_parachuteParticleFile, "DEFAULT_CHUTE.plist");
    EntityParachute_c chute(b2Vec2(0.0f, 0.0f), 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(chute.m_itemId, "BexoParachute.NormalChute");
    store.UnequipStoreItem(unknown.m_id);
    chute.PrepareForDeletion();
}

TEST_F(CanopyTest, TheCanopyPopSwellsTheHeroToTwiceHisScaleAndBack)
{
    OpenByTouch();
    while (!m_state->m_canopySpread)
    {
        Step();
    }
    ASSERT_TRUE(m_state->m_tiltEffectActive);
    float const base = EntityGravlin_c::m_baseScale;
    float peak = 0.0f;
    float canopyPeak = 0.0f;
    for (int i = 0; i < 40; ++i)
    {
        Step();
        peak = std::fmax(peak, m_hero->GetBaseScaleX());
        canopyPeak = std::fmax(canopyPeak, m_hero->GetBaseScaleX() * m_hero->m_parachuteLayer->GetScaleX());
    }
    EXPECT_NEAR(peak, 2.0f * base, 0.05f * base);
    EXPECT_NEAR(canopyPeak, 1.3f * base, 0.05f * base) << "the canopy swells less";
    EXPECT_FALSE(m_state->m_tiltEffectActive);
    EXPECT_FLOAT_EQ(m_hero->GetBaseScaleX(), base);
    EXPECT_NEAR(m_hero->m_parachuteLayer->GetScaleX(), 1.0f, 1e-4f);
}

TEST_F(CanopyTest, TheReleasedCanopyAndAClothingPieceNeverCollideAndLeaveOffTheTop)
{
    using Gravlin::Entity::EntityClothing_c;
    EntityParachute_c chute(b2Vec2(0.0f, 0.0f), 30.0f, 2.0f, 2.0f);
    EntityClothing_c boots(EntityClothing_c::ClothingType::Boots, b2Vec2(0.0f, 0.0f), 30.0f, 2.5f, 2.5f);
    b2WorldManifold manifold;
    for (Engine::Entity::Entity_c* piece :
         {static_cast<Engine::Entity::Entity_c*>(&chute), static_cast<Engine::Entity::Entity_c*>(&boots)})
    {
        EXPECT_EQ(piece->ShouldCollide(*m_hero), Engine::Entity::CollideAnswer::Never)
            << piece->GetName().GetName();
        EXPECT_TRUE(piece->ResolveContact(*m_hero, manifold)) << "a contact is disabled at once";
    }
    EXPECT_EQ(chute.GetType().GetName(), "Parachute");
    EXPECT_EQ(boots.GetType().GetName(), "Clothing");
    EXPECT_GE(boots.m_velocity.x, -500.0f);
    EXPECT_LE(boots.m_velocity.x, 500.0f);

    // The canopy turns back upright, narrows and fades while it speeds up and away.
    for (int i = 0; i < 20; ++i)
    {
        chute.ProcessMovement(kFrame);
    }
    EXPECT_LT(std::fabs(chute.m_rotationSpring.GetCurrent()), 30.0f);
    EXPECT_LT(chute.m_fade.GetCurrent(), 1.0f);
    EXPECT_GT(chute.m_velocity.y, 0.0f);
    int frames = 20;
    while (chute.GetLifeState() == Engine::Entity::LifeState::Alive && frames < 600)
    {
        chute.ProcessMovement(kFrame);
        ++frames;
    }
    EXPECT_EQ(chute.GetLifeState(), Engine::Entity::LifeState::ToRemove) << "off the top after " << frames;
    for (; frames < 180; ++frames) // marked, it would be deleted at the end of the frame; the turn goes on
    {
        chute.ProcessMovement(kFrame);
    }
    EXPECT_NEAR(chute.m_rotationSpring.GetCurrent(), 0.0f, 0.5f) << "a canopy released at 30 turns back to 0";
    EXPECT_NEAR(chute.GetRotation(), 0.0f, 0.5f);

    // The piece spins a turn a second, grows toward 1.5 times its scale and drifts up off the top.
    float const start = boots.GetRotation();
    boots.ProcessMovement(0.25f);
    EXPECT_NE(boots.GetRotation(), start);
    frames = 0;
    while (boots.GetLifeState() == Engine::Entity::LifeState::Alive && frames < 3000)
    {
        boots.ProcessMovement(kFrame);
        ++frames;
    }
    EXPECT_EQ(boots.GetLifeState(), Engine::Entity::LifeState::ToRemove);
    EXPECT_NEAR(boots.m_widthSpring.GetCurrent(), 3.75f, 0.2f);
    chute.PrepareForDeletion();
    boots.PrepareForDeletion();
}

TEST_F(CanopyTest, UnderTheOpenCanopyHeBanksLessAndNotAgainstASideOfTheBox)
{
    OpenByTouch();
    while (State() != 3)
    {
        Step();
    }
    Controller_c::Instance().m_rawAccel[0] = 80.0f / 90.0f; // rolled past the half range
    Step();
    EXPECT_NEAR(m_state->m_rotationSpring.GetTarget(), 0.6f * 90.0f, 1e-3f) << "0.6 of a right angle";
    int frames = 0;
    while (m_state->m_rotationSpring.GetTarget() != 0.0f && frames < 1200)
    {
        Step();
        ++frames;
    }
    EXPECT_FLOAT_EQ(m_state->m_rotationSpring.GetTarget(), 0.0f) << "hanging against the side";
    Stage::Size const window = Stage::SceneRunner::Instance().GetWinSize();
    float const rightEdge =
        -Engine::GameBase_c::GetCurrentCamera()->ConvertScreenToWorld(b2Vec2(window.width * 0.04f, 0.0f)).x;
    EXPECT_NEAR(m_hero->GetPosition().x, rightEdge, 0.1f) << "the canopy box's side margin, 0.04 widths";
    Controller_c::Instance().m_rawAccel[0] = 0.0f;
}
