// The hero: his identity, states and ten layers; the forwarding face outside the falling state; the
// contact answers; the automatic move's path (a path without length stays at its first point); the
// timers; the clothes stripped by energy; the death type choosing the death state.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameBase.h"
#include "engine/main/Game.h"
#include "engine/scene/entities/Entity.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "game/core/GravlinGame.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/entities/player/EntityStateGravlinPhysicsBased.h"
#include "platform/stage/FileUtils.h"
#include "tests/game/core/GameTestStage.h"

namespace
{
using Gravlin::Entity::EntityGravlin_c;

// Each test gets its own game and one hero at the origin, still in the waiting state. No frame
// loop runs here: a test calls the hero's methods itself, so nothing moves, counts down or changes
// state between two lines.
class HeroTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GameTest::UseNullStage();
        Stage::FileUtils::Instance().SetAssetRoot(GRAVLIN_TEST_PACK_DIR);
        // The game is built before the hero and outlives him; TearDown takes them down in the
        // opposite order.
        m_game = std::make_unique<Gravlin::GravlinGame_c>();
        m_hero = std::make_unique<EntityGravlin_c>(b2Vec2(0.0f, 0.0f));
    }
    void TearDown() override
    {
        m_hero.reset();
        m_game.reset();
    }
    std::string State() const { return m_hero->GetStateManager().GetCurrentStateName(); }
    // A second energy change within 1/60 s of the last is refused: let the entity's clock pass.
    bool Energy(float delta)
    {
        // The clock is a static of GameBase_c, not part of the hero. A full second is far beyond
        // the 1/60 s window, so two calls in a row both count. This helper only drives m_hero; a
        // test with its own hero has to advance the clock itself.
        Engine::GameBase_c::m_totalGameTime += 1.0f;
        return m_hero->ModifyEnergy(delta);
    }

    // Declared before m_hero, so that even without TearDown the hero would be destroyed first.
    std::unique_ptr<Gravlin::GravlinGame_c> m_game;
    std::unique_ptr<EntityGravlin_c> m_hero;
};

// A bare entity for the hero to touch. Name and type are passed separately because they can
// differ, as with the coin below.
class Other : public Engine::Entity::Entity_c
{
public:
    Other(char const* name, char const* type) : Entity_c(name, type) {}
};
} // namespace

TEST_F(HeroTest, IsBornWaitingWithHisSevenStatesAndTenLayers)
{
    EXPECT_EQ(m_hero->GetName().GetName(), "Gravlin");
    EXPECT_EQ(m_hero->GetType().GetName(), "PLAYER");
    EXPECT_EQ(m_hero->GetID().GetName(), "Gravlin");
    EXPECT_FLOAT_EQ(m_hero->GetWeight(), 1.0f);
    EXPECT_FLOAT_EQ(m_hero->GetEnergy(), 3.0f);
    EXPECT_EQ(State(), "Waiting");
    for (char const* name :
         {"Waiting", "PhysicsBased", "Dying", "FaceSplat", "Eviscerate", "Explode", "FallOnFire"})
    {
        EXPECT_NE(m_hero->GetStateManager().GetState(name), nullptr) << name;
    }
    // The assertion stops the test here on a null body, since the next line dereferences it.
    ASSERT_NE(m_hero->GetPhysicsBody(), nullptr);
    EXPECT_TRUE(m_hero->GetPhysicsBody()->IsFixedRotation()) << "waiting, the body cannot turn";
    EXPECT_EQ(m_hero->GetSubjectPosition(), b2Vec2(0.0f, 0.0f));

    // Nothing equipped: the normal outfit and canopy.
    EXPECT_EQ(m_hero->m_outfitId, "BexoClothes.Normal");
    EXPECT_EQ(m_hero->m_canopyId, "BexoParachute.NormalChute");
    ASSERT_NE(m_hero->GetCompoundSprite(), nullptr);
    auto const& layers = m_hero->GetCompoundSprite()->GetLayers();
    // Exactly ten are required before the loop indexes the layers and both tables with 0 to 9.
    ASSERT_EQ(layers.size(), 10u);
    // The position in the table matters as well as the name. Layers 2 and 3 have empty names, so
    // the pointer checks after the loop tell them apart: 2 is the scarf, 3 the rip cord.
    char const* const names[10] = {"Parachute", "Guns",        "",      "",    "Body",
                                   "Jumper",    "ChuteStraps", "Boots", "Hat", "Hair"};
    // Off at birth are the canopy, the guns and the hair; the hair stays hidden as long as the hat
    // is on.
    bool const enabled[10] = {false, false, true, true, true, true, true, true, true, false};
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ(layers[i]->GetName(), names[i]) << i;
        EXPECT_EQ(layers[i]->IsEnabled(), enabled[i]) << i;
    }
    EXPECT_EQ(m_hero->m_bodyLayer, layers[4]);
    EXPECT_EQ(m_hero->m_scarfLayer, layers[2]);
    EXPECT_EQ(m_hero->m_ripCordLayer, layers[3]);
}

TEST_F(HeroTest, ForwardingOutsideTheFallDoesNothingAndAnswersZero)
{
    m_hero->ResetFallSpeed();
    m_hero->SetFallSpeedPercentage(0.5f);
    m_hero->ResetFastFall();
    m_hero->TriggerFastfallTrail();
    m_hero->SetFastfallCooldown(3.0f);
    // Started at 1 so that the zero sum shows the call wrote its outputs and did not merely leave
    // them alone.
    float x = 1.0f, y = 1.0f, speed = 1.0f;
    m_hero->GetMovementValues(x, y, speed);
    EXPECT_EQ(x + y + speed, 0.0f);
    EXPECT_FALSE(m_hero->GetIsStunned());
    EXPECT_FALSE(m_hero->IsInFastfall());
    EXPECT_FALSE(m_hero->IsParachuteOpen());
    EXPECT_FALSE(m_hero->IsParachuteAwayOrClosing());
    // The falling state object exists while he waits, so its field can be read directly to show
    // that the trigger did not reach it.
    EXPECT_EQ(m_hero->GetPhysicsBasedState()->m_fastFallTrailTime, 0.0f);
    // The request lives on the hero, not in the falling state, so it turns the second answer from
    // false to true even while he waits.
    m_hero->m_dropCanopyRequest = true;
    EXPECT_FALSE(m_hero->IsParachuteOpen());
    EXPECT_TRUE(m_hero->IsParachuteAwayOrClosing());

    m_hero->SetStateFalling();
    // Cleared before the canopy queries below; a request left pending would give the same two
    // answers by itself and hide what the falling state says.
    m_hero->m_dropCanopyRequest = false;
    EXPECT_EQ(State(), "PhysicsBased");
    m_hero->TriggerFastfallTrail();
    float const trail = m_hero->GetPhysicsBasedState()->m_fastFallTrailTime;
    EXPECT_GE(trail, 5.0f) << "the dive trail lasts 5 to 8 s";
    EXPECT_LE(trail, 8.0f);
    m_hero->GetMovementValues(x, y, speed);
    EXPECT_FLOAT_EQ(speed, 1000.0f);
    EXPECT_FALSE(m_hero->IsParachuteOpen());
    EXPECT_TRUE(m_hero->IsParachuteAwayOrClosing()) << "falling with the canopy put away";
    m_hero->SetStateWaiting();
    EXPECT_EQ(State(), "Waiting");
}

TEST_F(HeroTest, ContactAnswers)
{
    Other balloon("BarrageBalloon", "BarrageBalloon");
    Other coin("Collectable", "Coin");
    b2WorldManifold manifold{};
    EXPECT_EQ(m_hero->ShouldCollide(balloon), 0) << "unstunned: no opinion";
    EXPECT_EQ(m_hero->ShouldCollide(coin), 0);
    // ShouldCollide gave no opinion on either entity, so it is this answer that separates them:
    // true disables the balloon's contact, false keeps the coin's.
    EXPECT_TRUE(m_hero->ResolveContact(balloon, manifold)) << "the balloon contact is disabled at once";
    EXPECT_FALSE(m_hero->ResolveContact(coin, manifold));
    m_hero->SetLifeState(Engine::Entity::LifeState::Died);
    EXPECT_EQ(m_hero->ShouldCollide(balloon), 2);
    EXPECT_EQ(m_hero->ShouldCollide(coin), 2) << "a dying hero collides with nothing";
    m_hero->SetLifeState(Engine::Entity::LifeState::Alive);
}

TEST_F(HeroTest, MoveToTargetPathPoints)
{
    struct Case
    {
        std::vector<b2Vec2> path;
        float progress;
        b2Vec2 expected;
    };
    // Progress is a share of the path's whole length, not of its number of points, and is held to
    // 0..1. The three-point path is 10 + 30 = 40 long, so 0.5 means 20: the first leg uses up 10
    // and the other 10 go up the second, giving (10, 10). With fewer than two points the path is
    // not used, and even a single point at (10, 20) yields (0, 0).
    Case const cases[] = {
        {{}, 0.5f, {0.0f, 0.0f}},
        {{{10.0f, 20.0f}}, 0.5f, {0.0f, 0.0f}},
        {{{10.0f, 20.0f}, {30.0f, 60.0f}}, -1.0f, {10.0f, 20.0f}},
        {{{10.0f, 20.0f}, {30.0f, 60.0f}}, 0.0f, {10.0f, 20.0f}},
        {{{10.0f, 20.0f}, {30.0f, 60.0f}}, 0.5f, {20.0f, 40.0f}},
        {{{10.0f, 20.0f}, {30.0f, 60.0f}}, 1.0f, {30.0f, 60.0f}},
        {{{10.0f, 20.0f}, {30.0f, 60.0f}}, 2.0f, {30.0f, 60.0f}},
        {{{0.0f, 0.0f}, {10.0f, 0.0f}, {10.0f, 30.0f}}, 0.5f, {10.0f, 10.0f}},
        // The target where the hero already is: a path without length stays at its first point.
        {{{50.0f, 70.0f}, {50.0f, 70.0f}}, 0.5f, {50.0f, 70.0f}},
    };
    for (Case const& c : cases)
    {
        m_hero->m_moveToTargetPath = c.path;
        m_hero->m_moveToTargetProgress = c.progress;
        b2Vec2 const p = m_hero->GetCurrentMoveToTargetPosition();
        EXPECT_NEAR(p.x, c.expected.x, 1e-4f) << c.path.size() << " @" << c.progress;
        EXPECT_NEAR(p.y, c.expected.y, 1e-4f) << c.path.size() << " @" << c.progress;
    }
    // The last row left a progress of 0.5 and a path starting at (50, 70), so the checks below
    // show that both are replaced.
    m_hero->StartMoveToTarget(b2Vec2(100.0f, 200.0f));
    ASSERT_EQ(m_hero->m_moveToTargetPath.size(), 2u);
    EXPECT_EQ(m_hero->m_moveToTargetPath[0], m_hero->GetPositionWithOffset());
    EXPECT_FLOAT_EQ(m_hero->m_moveToTargetProgress, 0.0f);
}

TEST_F(HeroTest, TimersStopAtZero)
{
    m_hero->m_invulnerableTime = 0.5f;
    m_hero->m_extraInvulnerableTime = 0.25f;
    // The steps add up to 0.9 s, more than either timer holds. The first goes 0.5, 0.3, 0.1 and
    // would reach -0.4 on the 0.5 s step without the stop at zero; the last step of 0 must leave
    // it there.
    for (float dt : {0.2f, 0.2f, 0.5f, 0.0f})
    {
        m_hero->UpdateTimers(dt);
        EXPECT_GE(m_hero->m_invulnerableTime, 0.0f);
        EXPECT_GE(m_hero->m_extraInvulnerableTime, 0.0f);
    }
    EXPECT_FLOAT_EQ(m_hero->m_invulnerableTime, 0.0f);
    EXPECT_FLOAT_EQ(m_hero->m_extraInvulnerableTime, 0.0f);
    EXPECT_FLOAT_EQ(m_hero->m_loopedFlipTime, 0.0f) << "a flip time of 0 is left alone";
}

// What he wears depends on the way his energy got there, not on its value alone: at 2 on the way
// down he still has his hat, at 2 on the way back up he does not. Each change is asserted, because
// a refused one would shift all later steps.
TEST_F(HeroTest, EnergyStripsTheClothesAndOnlyFullEnergyDressesAgain)
{
    auto on = [](Engine::AdvancedSprite::CompoundSpriteLayer* layer) { return layer->IsEnabled(); };
    ASSERT_TRUE(Energy(-1.0f)); // 2
    EXPECT_FALSE(on(m_hero->m_bootsLayer));
    EXPECT_FALSE(on(m_hero->m_jumperLayer));
    EXPECT_TRUE(on(m_hero->m_hatLayer));
    EXPECT_FALSE(on(m_hero->m_hairLayer));
    ASSERT_TRUE(Energy(-1.0f)); // 1
    EXPECT_FALSE(on(m_hero->m_hatLayer));
    EXPECT_TRUE(on(m_hero->m_hairLayer));
    ASSERT_TRUE(Energy(1.0f)); // back to 2: nothing visible changes
    EXPECT_FALSE(on(m_hero->m_hatLayer));
    EXPECT_TRUE(on(m_hero->m_hairLayer));
    EXPECT_FALSE(on(m_hero->m_bootsLayer));
    ASSERT_TRUE(Energy(1.0f)); // 3: dressed again
    EXPECT_TRUE(on(m_hero->m_bootsLayer));
    EXPECT_TRUE(on(m_hero->m_jumperLayer));
    EXPECT_TRUE(on(m_hero->m_hatLayer));
    EXPECT_FALSE(on(m_hero->m_hairLayer));
    ASSERT_TRUE(Energy(-100.0f)); // a blow of -100 at full energy: 0, not below
    EXPECT_FLOAT_EQ(m_hero->GetEnergy(), 0.0f);
    EXPECT_EQ(m_hero->GetLifeState(), Engine::Entity::LifeState::Died);
}

TEST_F(HeroTest, TheDeathTypeChoosesTheDeathState)
{
    struct Case
    {
        int type;
        char const* state;
    };
    // Types 0 to 4 each have their own state; values below or above that range fall back to Dying.
    Case const cases[] = {{0, "Dying"},      {1, "Explode"}, {2, "FaceSplat"}, {3, "FallOnFire"},
                          {4, "Eviscerate"}, {-1, "Dying"},  {5, "Dying"},     {99, "Dying"}};
    for (Case const& c : cases)
    {
        // A new hero for each row, as the previous one has ended up dead and in a death state.
        auto hero = std::make_unique<EntityGravlin_c>(b2Vec2(0.0f, 0.0f));
        hero->SetStateFalling();
        hero->PostPhysicsStepTick(1.0f / 60.0f);
        EXPECT_EQ(hero->GetStateManager().GetCurrentStateName(), "PhysicsBased") << "alive: no death";
        // Set before the fatal blow, so that the type is in place by the time the death state is
        // chosen.
        hero->m_deathType = c.type;
        Engine::GameBase_c::m_totalGameTime += 1.0f;
        ASSERT_TRUE(hero->ModifyEnergy(-100.0f));
        hero->PostPhysicsStepTick(1.0f / 60.0f);
        EXPECT_EQ(hero->GetStateManager().GetCurrentStateName(), c.state) << c.type;
        EXPECT_EQ(hero->GetLifeState(), Engine::Entity::LifeState::Died) << "held until the state's end";
        EXPECT_FALSE(hero->IsParachuteOpen());
        EXPECT_FALSE(hero->IsInFastfall());
    }
}

TEST_F(HeroTest, PetSlotsFollowTheShop)
{
    EXPECT_EQ(m_hero->GetNumPetSlots(), 1);
    EXPECT_EQ(EntityGravlin_c::GetNumPetsInPetDeck(), 3);
    // The comparison covers the order of the pets as well as their names.
    EXPECT_EQ(EntityGravlin_c::GetPetsInPetDeck(),
              (std::vector<std::string>{"Dog.Normal", "Dog.CoinMagnet", "Dog.Girl"}));
}
