// The hero's power-ups in the booted game on the null backend: the guns' start, their hits with the
// grace time, the loss of the last gun, auto fire through the bullet stream, the falling step's
// guns (the gunner flag's 2250 cap, no bank); the shield's hits through the bullet's contact
// (twelve with the spy pal); the training hints once per run; and every call with no power-up,
// twice, while waiting and dying, with dt 0 and 0.5.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/core/Singleton.h"
#include "engine/core/Translator.h"
#include "engine/input/Controller.h"
#include "engine/input/Joystick.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "engine/scene/entities/EntitySimplePhysics.h"
#include "engine/scene/sprites/CompoundSpriteLayer.h"
#include "game/core/GameStatistics.h"
#include "game/entities/hazards/EntityBullet.h"
#include "game/entities/pals/DoggyCage.h"
#include "game/entities/player/EntityStateGravlinPhysicsBased.h"
#include "game/entities/player/PowerUps.h"
#include "game/phases/PhaseManager.h"
#include "game/screens/HintText.h"
#include "tests/game/core/BootedGame.h"

namespace
{
using Gravlin::GravlinRulesStateMainGame_c;
using Gravlin::Entity::BulletsPowerUp;
using Gravlin::Entity::EntityBullet_c;
using Gravlin::Entity::EntityGravlin_c;
using Gravlin::Entity::ShieldPowerUp;
using Types = EntityGravlin_c::PowerUpTypes;
using PowerState = EntityGravlin_c::PowerUp_i::State;

std::vector<Engine::Entity::Entity_c*> Named(char const* name)
{
    std::vector<Engine::Entity::Entity_c*> found;
    Engine::Entity::Entity_c::ForEach(
        [&](Engine::Entity::Entity_c& entity)
        {
            if (entity.GetName().GetName() == name && entity.GetLifeState() != 2)
            {
                found.push_back(&entity);
            }
        });
    return found;
}

void DeleteNamed(char const* name)
{
    for (Engine::Entity::Entity_c* entity : Named(name))
    {
        entity->PrepareForDeletion();
        delete entity;
    }
}

class PowerUpsTest : public GameTest::BootedGame
{
protected:
    void SetUp() override
    {
        GameTest::BootedGame::SetUp();
        m_options = s_game->m_options.m_data;
        s_game->m_options.m_data.TrainingEnabled = false;
        s_game->m_options.m_data.UseAutoFire = false;
        s_game->m_options.m_data.UseVirtualJoystick = false;
        Tilt(0.0f);
        m_hero = new EntityGravlin_c(b2Vec2(0.0f, 0.0f));
        s_game->SetGravlin(m_hero);
        m_hero->SetStateFalling();
        GravlinRulesStateMainGame_c::m_gunHintDisplayedThisGame = false;
    }
    void TearDown() override
    {
        s_game->SetGravlin(nullptr);
        m_hero->PrepareForDeletion();
        delete m_hero;
        DeleteNamed("Bullet");
        DeleteNamed("SimplePhysics");
        s_game->m_options.m_data = m_options;
        Gravlin::PhaseManager_c::Instance().m_gunnerMode = false;
        Tilt(0.0f);
    }
    // The device at the game's rest pitch, rolled by roll degrees.
    static void Tilt(float roll)
    {
        Engine::Controller::Controller_c& controller = Engine::Controller::Controller_c::Instance();
        controller.m_rawAccel[0] = roll / 90.0f;
        controller.m_rawAccel[1] = s_game->m_tiltRestPitch / 90.0f;
        controller.m_rawAccel[2] = 0.0f;
    }
    BulletsPowerUp* Guns() const { return static_cast<BulletsPowerUp*>(m_hero->m_powerUp); }
    ShieldPowerUp* Shield() const { return static_cast<ShieldPowerUp*>(m_hero->m_powerUp); }

    EntityGravlin_c* m_hero = nullptr;
    Gravlin::GravlinGameOptionsData m_options;
};

TEST_F(PowerUpsTest, TheGunsPowerUpScoresDressesTheHeroAndStartsTheirEffects)
{
    std::int32_t const points = s_game->m_points;
    m_hero->ApplyPowerUp(Types::Guns);
    ASSERT_NE(Guns(), nullptr);
    EXPECT_EQ(Guns()->m_kind, Types::Guns);
    EXPECT_EQ(Guns()->m_state, PowerState::On);
    EXPECT_EQ(s_game->m_points, points + Gravlin::GravlinGame_c::PointsPerPowerUp);
    EXPECT_FLOAT_EQ(m_hero->GetBaseScaleX(), 2.6f);
    EXPECT_TRUE(m_hero->m_gunsDriveAnimation);
    ASSERT_NE(m_hero->m_gunsLayer, nullptr);
    EXPECT_TRUE(m_hero->m_gunsLayer->IsEnabled());
    EXPECT_EQ(Guns()->m_guns, 3);
    EXPECT_FLOAT_EQ(Guns()->m_grace, 3.0f);
    EXPECT_TRUE(Guns()->m_hum != nullptr);
    EXPECT_TRUE(BulletsPowerUp::m_infiniteBullets);
    ASSERT_NE(Guns()->m_aura.Get(), nullptr);
    EXPECT_FLOAT_EQ(Guns()->m_aura->getStartColour().g, 1.0f);
    EXPECT_FLOAT_EQ(Guns()->m_aura->getStartColour().r, 0.65f);
    EXPECT_NE(Guns()->m_smokeLower.Get(), nullptr);
    EXPECT_TRUE(m_hero->GunsActive());

    // The start-up smoke follows for 2 s, then stops and is forgotten.
    for (int i = 0; i < 130; ++i)
    {
        m_hero->ProcessPowerups(kFrame);
    }
    EXPECT_EQ(Guns()->m_smokeLower.Get(), nullptr);
    EXPECT_EQ(Guns()->m_smokeTop.Get(), nullptr);
    EXPECT_GT(Guns()->m_grace, 0.0f);
    for (int i = 0; i < 51; ++i)
    {
        m_hero->ProcessPowerups(kFrame);
    }
    EXPECT_FLOAT_EQ(Guns()->m_grace, 0.0f);
}

// Hits inside the grace time cost nothing; each counted hit costs a gun and turns the aura; the last
// one throws the guns away (one falling gun with two smoke trails) and protects the hero for 2 s.
TEST_F(PowerUpsTest, GunsLoseOneGunPerCountedHitAndTheLastThrowsThemAway)
{
    m_hero->ApplyPowerUp(Types::Guns);
    float const energy = m_hero->GetEnergy();
    EXPECT_FALSE(m_hero->ApplyStunWithAShield(true));
    EXPECT_EQ(Guns()->m_guns, 3); // the start's 3 s of grace
    Guns()->m_grace = 0.0f;

    struct Row
    {
        int gunsLeft;
        float red, green;
    };
    Row const rows[2] = {{2, 1.0f, 0.86f}, {1, 0.85f, 0.3f}};
    for (Row const& row : rows)
    {
        EXPECT_FALSE(m_hero->ApplyStunWithGuns(false));
        EXPECT_EQ(Guns()->m_guns, row.gunsLeft);
        EXPECT_FLOAT_EQ(Guns()->m_grace, 1.0f);
        EXPECT_FALSE(m_hero->ApplyStunWithAShield(true)); // under a second later: not counted
        EXPECT_EQ(Guns()->m_guns, row.gunsLeft);
        ASSERT_NE(Guns()->m_aura.Get(), nullptr);
        EXPECT_FLOAT_EQ(Guns()->m_aura->getStartColour().r, row.red);
        EXPECT_FLOAT_EQ(Guns()->m_aura->getEndColour().g, row.green);
        for (int i = 0; i < 61; ++i)
        {
            m_hero->ProcessPowerups(kFrame);
        }
        EXPECT_FLOAT_EQ(Guns()->m_grace, 0.0f);
    }
    EXPECT_TRUE(Named("SimplePhysics").empty());
    EXPECT_FALSE(m_hero->ApplyStunWithGuns(true));
    EXPECT_EQ(Guns()->m_state, PowerState::PoweringDown);
    EXPECT_FALSE(m_hero->GunsActive());
    EXPECT_FALSE(m_hero->HasActivePowerUp());
    EXPECT_FLOAT_EQ(m_hero->m_invulnerableTime, 2.0f);
    EXPECT_FLOAT_EQ(m_hero->m_extraInvulnerableTime, 2.0f);
    EXPECT_FALSE(m_hero->m_gunsLayer->IsEnabled());
    EXPECT_FALSE(m_hero->m_gunsDriveAnimation);
    EXPECT_FLOAT_EQ(m_hero->GetEnergy(), energy);
    std::vector<Engine::Entity::Entity_c*> const gun = Named("SimplePhysics");
    ASSERT_EQ(gun.size(), 1u);
    EXPECT_EQ(static_cast<Engine::Entity::EntitySimplePhysics_c*>(gun[0])->m_particleSystems.size(), 2u);

    // A powering-down gun protects no more; the next tick finishes it, the one after deletes it,
    // and no second gun is thrown.
    EXPECT_FALSE(m_hero->ApplyStunWithAShield(true));
    m_hero->ProcessPowerups(kFrame);
    ASSERT_NE(m_hero->m_powerUp, nullptr);
    EXPECT_EQ(Guns()->m_state, PowerState::Finished);
    m_hero->ProcessPowerups(kFrame);
    EXPECT_EQ(m_hero->m_powerUp, nullptr);
    EXPECT_EQ(Named("SimplePhysics").size(), 1u);
}

// Auto fire starts at once and never stops: a volley of two "BexoBullet"s each 0.1 s from the two
// muzzles; without it nothing fires (this pad has no "FIRE"), and turning it off stops the guns.
TEST_F(PowerUpsTest, AutoFireFiresVolleysThroughTheBulletStreamAndNeverStops)
{
    s_game->m_options.m_data.UseAutoFire = false;
    m_hero->ApplyPowerUp(Types::Guns);
    for (int i = 0; i < 30; ++i)
    {
        m_hero->ProcessPowerups(kFrame);
    }
    EXPECT_FALSE(Guns()->m_firing);
    EXPECT_TRUE(Named("Bullet").empty());

    s_game->m_options.m_data.UseAutoFire = true;
    m_hero->ProcessPowerups(kFrame);
    EXPECT_TRUE(Guns()->m_firing);
    EXPECT_TRUE(Guns()->m_gunSound.m_started);
    EXPECT_NE(Guns()->m_casings.Get(), nullptr);
    EXPECT_NE(Guns()->m_shimmer1.Get(), nullptr);
    EXPECT_NE(Guns()->m_shimmer2.Get(), nullptr);
    EXPECT_TRUE(m_hero->m_gunsDriveAnimation);
    for (int i = 0; i < 599; ++i)
    {
        m_hero->ProcessPowerups(kFrame);
    }
    // 10 s of fire: 100 volleys, give or take the clock's rounding; ammunition is never spent.
    std::vector<Engine::Entity::Entity_c*> const bullets = Named("Bullet");
    EXPECT_NEAR(static_cast<double>(bullets.size()), 200.0, 4.0);
    EXPECT_EQ(bullets.size() % 2, 0u);
    EXPECT_TRUE(Guns()->m_firing);
    EXPECT_EQ(Guns()->m_ammo, BulletsPowerUp::kAmmo);
    ASSERT_FALSE(bullets.empty());
    auto const* first = static_cast<EntityBullet_c const*>(bullets[0]);
    EXPECT_EQ(first->GetType().GetName(), "BexoBullet");
    EXPECT_FLOAT_EQ(first->m_driftFactor, 0.0f);
    EXPECT_FLOAT_EQ(first->m_stretchRate, 10.0f);

    s_game->m_options.m_data.UseAutoFire = false;
    m_hero->ProcessPowerups(kFrame);
    EXPECT_FALSE(Guns()->m_firing);
    EXPECT_FALSE(Guns()->m_gunSound.m_started);
    EXPECT_EQ(Guns()->m_casings.Get(), nullptr);
    EXPECT_EQ(Guns()->m_shimmer1.Get(), nullptr);
    EXPECT_FLOAT_EQ(Guns()->m_stopDelay, 0.25f - kFrame); // set to 0.25, then this frame's count
    for (int i = 0; i < 16; ++i)
    {
        m_hero->ProcessPowerups(kFrame);
    }
    EXPECT_FLOAT_EQ(Guns()->m_stopDelay, 0.0f);
}

// The gunner flag follows the guns through the gameplay step and caps the fall speed at 2250 (half
// way from 1000 to 3500); the guns' full roll moves the hero sideways without banking him.
TEST_F(PowerUpsTest, TheGunsSetTheGunnerFlagWhichCapsTheFallSpeedAndTheHeroDoesNotBank)
{
    Gravlin::Entity::EntityStateGravlinPhysicsBased_c* const state = m_hero->GetPhysicsBasedState();
    m_hero->ApplyPowerUp(Types::Guns);
    s_game->m_gameplayManager.Tick(kFrame);
    EXPECT_TRUE(Gravlin::PhaseManager_c::Instance().m_gunnerMode);
    m_hero->SetFallSpeedPercentage(1.0f);
    Tilt(80.0f);
    float const x0 = m_hero->GetPosition().x;
    for (int i = 0; i < 30; ++i)
    {
        m_hero->ProcessMovement(kFrame);
    }
    EXPECT_FLOAT_EQ(state->m_fallSpeedSpring.GetTarget(), 2250.0f);
    EXPECT_NEAR(m_hero->GetRotation(), 0.0f, 1e-3f);
    EXPECT_GT(m_hero->GetPosition().x, x0);

    m_hero->EndPowerUp();
    s_game->m_gameplayManager.Tick(kFrame);
    EXPECT_FALSE(Gravlin::PhaseManager_c::Instance().m_gunnerMode);
    for (int i = 0; i < 30; ++i)
    {
        m_hero->ProcessMovement(kFrame);
    }
    EXPECT_GT(state->m_fallSpeedSpring.GetTarget(), 2250.0f);
    EXPECT_GT(std::fabs(m_hero->GetRotation()), 1.0f);
}

// The shield takes six hits through a bullet's contact: the hero loses no energy, his dive and fall
// speed reset and he is invulnerable for 0.5 s; the sixth destroys it. The pal that lends it is not
// built, so the shield ends at its first tick.
// The shield takes six hits through the hit protocol, twelve while the spy pal is in its slot; the
// hero's energy is never touched and each hit leaves him invulnerable for half a second.
TEST_F(PowerUpsTest, TheShieldAbsorbsSixHitsOrTwelveWithTheSpyPalThroughTheHitProtocol)
{
    struct Row
    {
        bool spy;
        int hits;
    };
    for (Row const row : {Row{false, 6}, Row{true, 12}})
    {
        SCOPED_TRACE(row.spy ? "with the spy pal" : "without a pal");
        if (row.spy)
        {
            ASSERT_NE(Gravlin::Entity::FreeDoggyFromCage(Gravlin::Entity::EntityDoggy_c::Type::DoggySpy,
                                                         b2Vec2(600.0f, 0.0f), 1.0f),
                      nullptr);
        }
        Gravlin::GravlinGamePerGameStatisticsData& run = s_game->m_statistics->m_perGame;
        std::uint32_t const uses = run.Get(Gravlin::PerGameWord::PowerUpsShield);
        m_hero->ApplyPowerUp(Types::Shield);
        ASSERT_NE(Shield(), nullptr);
        EXPECT_EQ(Shield()->m_state, PowerState::On);
        EXPECT_EQ(Shield()->m_hits, row.hits);
        EXPECT_EQ(run.Get(Gravlin::PerGameWord::PowerUpsShield), uses + 1);
        ASSERT_NE(Shield()->m_aura.Get(), nullptr);
        EXPECT_FLOAT_EQ(Shield()->m_aura->getStartColour().g, 220.0f / 255.0f);

        float const energy = m_hero->GetEnergy();
        b2WorldManifold manifold;
        manifold.points[0] = m_hero->GetPosition();
        for (int hit = 1; hit <= row.hits; ++hit)
        {
            m_hero->m_invulnerableTime = 0.0f;
            auto* bullet =
                new EntityBullet_c(b2Vec2(0.0f, 0.0f), -90.0f, 5000.0f, 0.0f, "FokkerBullet", 1.0f);
            EXPECT_EQ(bullet->ShouldCollide(*m_hero), 0);
            EXPECT_TRUE(bullet->ResolveContact(*m_hero, manifold));
            EXPECT_EQ(bullet->GetLifeState(), 2);
            EXPECT_FLOAT_EQ(m_hero->GetEnergy(), energy);
            EXPECT_FLOAT_EQ(m_hero->m_invulnerableTime, 0.5f);
            EXPECT_EQ(bullet->ShouldCollide(*m_hero), 2); // invulnerable now
            EXPECT_EQ(Shield()->m_hits, row.hits - hit);
            EXPECT_EQ(Shield()->m_state, hit < row.hits ? PowerState::On : PowerState::Finished) << hit;
        }
        m_hero->ProcessPowerups(kFrame);
        EXPECT_EQ(m_hero->m_powerUp, nullptr);
        DeleteNamed("Doggy");
        DeleteNamed("Leash");
    }

    // Missiles end a shield at once; without the pal a fresh shield ends at its first tick.
    m_hero->ApplyPowerUp(Types::Shield);
    m_hero->DestroyShield();
    EXPECT_EQ(Shield()->m_state, PowerState::Finished);
    m_hero->ApplyPowerUp(Types::Shield);
    m_hero->ProcessPowerups(kFrame);
    EXPECT_EQ(m_hero->m_powerUp, nullptr);
}

// The six option rows of the guns' hints, shown once per run and only in training.
TEST_F(PowerUpsTest, TheGunHintsFollowTheOptionsAndShowOncePerRunInTraining)
{
    struct Row
    {
        bool stick, southPaw, autoFire;
        std::vector<std::pair<float, char const*>> hints; // x in widths; the arrow's side by x
    };
    char const* const aim = "MainGame.Hint.Guns.Aim";
    char const* const shoot = "MainGame.Hint.Guns.Shoot";
    std::vector<Row> const rows = {
        {true, true, false, {{0.2f, aim}}},
        {true, false, false, {{0.8f, aim}}},
        {false, true, true, {{0.8f, aim}}},
        {false, false, true, {{0.2f, aim}}},
        {false, true, false, {{0.2f, shoot}, {0.8f, aim}}},
        {false, false, false, {{0.2f, aim}, {0.8f, shoot}}},
    };
    // The arrow's side: right below x 0.5 with a stick held left-handed and so on, as the row says.
    std::vector<std::vector<bool>> const leftArrows = {{false}, {true},        {false},
                                                       {true},  {true, false}, {true, false}};
    float const w = Stage::SceneRunner::Instance().GetWinSize().width;
    auto& translator = Engine::Templates::Singleton_c<Engine::Localisation::Translator>::Instance();
    for (std::size_t r = 0; r < rows.size(); ++r)
    {
        SCOPED_TRACE(r);
        Row const& row = rows[r];
        s_game->m_options.m_data.TrainingEnabled = true;
        s_game->m_options.m_data.UseVirtualJoystick = row.stick;
        s_game->m_options.m_data.SouthPaw = row.southPaw;
        s_game->m_options.m_data.UseAutoFire = row.autoFire;
        GravlinRulesStateMainGame_c::m_gunHintDisplayedThisGame = false;
        {
            GravlinRulesStateMainGame_c state;
            GravlinRulesStateMainGame_c::m_thisPtr = &state;
            m_hero->ApplyPowerUp(Types::Guns);
            m_hero->ApplyPowerUp(Types::Guns); // the same run: no second set
            EXPECT_TRUE(GravlinRulesStateMainGame_c::m_gunHintDisplayedThisGame);
            ASSERT_EQ(state.m_hintTexts.size(), row.hints.size());
            for (std::size_t h = 0; h < row.hints.size(); ++h)
            {
                GravlinRulesStateMainGame_c::HintText const& hint = *state.m_hintTexts[h];
                EXPECT_FLOAT_EQ(hint.m_position.x, row.hints[h].first * w);
                EXPECT_FLOAT_EQ(hint.m_position.y, 0.45f * w);
                EXPECT_FLOAT_EQ(hint.m_scale, 0.8f);
                ASSERT_EQ(hint.m_lines.size(), 1u);
                EXPECT_EQ(hint.m_lines[0].m_text, translator.LookUp(row.hints[h].second));
                ASSERT_EQ(hint.m_arrows.size(), 1u);
                bool const left = leftArrows[r][h];
                EXPECT_FLOAT_EQ(hint.m_arrows[0]->m_offset.x, (left ? -0.15f : 0.15f) * w);
                EXPECT_FLOAT_EQ(hint.m_arrows[0]->m_offset.y, -0.08f * w);
                EXPECT_FLOAT_EQ(hint.m_arrows[0]->m_angle, 180.0f);
                EXPECT_EQ(hint.m_arrows[0]->m_sprite->IsMirrorX(), left);
                EXPECT_EQ(hint.m_arrows[0]->m_swayReversed, left);
            }
            m_hero->EndPowerUp();
        }
        EXPECT_EQ(GravlinRulesStateMainGame_c::m_thisPtr, nullptr);
    }
    // Out of training nothing is shown.
    s_game->m_options.m_data.TrainingEnabled = false;
    GravlinRulesStateMainGame_c::m_gunHintDisplayedThisGame = false;
    GravlinRulesStateMainGame_c state;
    GravlinRulesStateMainGame_c::m_thisPtr = &state;
    m_hero->ApplyPowerUp(Types::Guns);
    EXPECT_TRUE(state.m_hintTexts.empty());
    EXPECT_FALSE(GravlinRulesStateMainGame_c::m_gunHintDisplayedThisGame);
}

// Every call with nothing held, twice, in "PhysicsBased", "Waiting" and a death state; a power-up
// replaced by another; dt 0 and 0.5.
TEST_F(PowerUpsTest, EveryCallIsSafeWithNothingHeldInEveryStateAndAnyFrameTime)
{
    char const* const states[3] = {"PhysicsBased", "Waiting", "Dying"};
    for (char const* name : states)
    {
        SCOPED_TRACE(name);
        m_hero->ChangeState(name);
        for (int twice = 0; twice < 2; ++twice)
        {
            EXPECT_FALSE(m_hero->ApplyStunWithAShield(true));
            EXPECT_FALSE(m_hero->ApplyStunWithShieldPowerUp(false));
            EXPECT_FALSE(m_hero->ApplyStunWithGuns(true));
            m_hero->DestroyShield();
            m_hero->ProcessPowerups(0.0f);
            m_hero->ProcessPowerups(0.5f);
            m_hero->EndPowerUp();
            m_hero->ApplyPowerUp(Types::None);
            EXPECT_EQ(m_hero->m_powerUp, nullptr);
            EXPECT_FALSE(m_hero->HasActivePowerUp());
            EXPECT_FALSE(m_hero->GunsActive());
        }
        // The wrong kind's hit does nothing to the held one.
        m_hero->ApplyPowerUp(Types::Shield);
        EXPECT_FALSE(m_hero->ApplyStunWithGuns(true));
        EXPECT_EQ(Shield()->m_hits, 6);
        m_hero->ApplyPowerUp(Types::Guns);
        Guns()->m_grace = 0.0f;
        EXPECT_FALSE(m_hero->ApplyStunWithShieldPowerUp(true));
        m_hero->DestroyShield();
        EXPECT_EQ(Guns()->m_guns, 3);
        for (float dt : {0.0f, 0.5f, 0.5f, 0.0f})
        {
            m_hero->ProcessPowerups(dt);
        }
        EXPECT_EQ(Guns()->m_state, PowerState::On);
        // Replaced: the guns end at once (the three guns left fall away) and a shield starts.
        m_hero->ApplyPowerUp(Types::Shield);
        EXPECT_EQ(m_hero->m_powerUp->m_kind, Types::Shield);
        m_hero->ApplyPowerUp(Types::None);
        EXPECT_EQ(m_hero->m_powerUp, nullptr);
        EXPECT_FALSE(m_hero->m_gunsDriveAnimation);
    }
    EXPECT_EQ(Named("SimplePhysics").size(), 3u);
}
// The death check ends a held power-up before the death state starts.
TEST_F(PowerUpsTest, TheDeathCheckEndsTheGunsBeforeTheDeathState)
{
    m_hero->ApplyPowerUp(Types::Guns);
    m_hero->SetLifeState(1);
    m_hero->PostPhysicsStepTick(kFrame);
    EXPECT_EQ(m_hero->m_powerUp, nullptr);
    EXPECT_FALSE(m_hero->m_gunsDriveAnimation);
    EXPECT_FALSE(m_hero->m_gunsLayer->IsEnabled());
    EXPECT_FALSE(m_hero->IsFalling());
    EXPECT_EQ(Named("SimplePhysics").size(), 1u); // the three guns left fall away
}
// The aiming stick aims (with the stick option off the guns' pad has the one stick, its left): the
// guns turn quickly to the stick's angle less 90 degrees, the body follows slowly but never more
// than 35 degrees behind; the trigger fires without auto fire. Without guns both return to 0.
TEST_F(PowerUpsTest, TheAimingStickAimsTheGunsAndTheTriggerFires)
{
    using Bit = Engine::Controller::PAD_BUTTON;
    m_hero->ApplyPowerUp(Types::Guns);
    m_hero->ProcessMovement(kFrame); // the guns' aiming pad replaces the one before
    Engine::Controller::Joystick_c* const pad = Engine::Controller::Joystick_c::m_instance;
    ASSERT_NE(pad, nullptr);
    pad->SetButtons(Bit::RIGHT_TRIGGER, Bit::RIGHT_TRIGGER);
    pad->SetLeftStickXY(32767, 0);
    float widest = 0.0f;
    for (int i = 0; i < 240; ++i)
    {
        m_hero->ProcessMovement(kFrame);
        float const apart =
            m_hero->m_gunsLayer->GetRotationOffset() - m_hero->m_bodyLayer->GetRotationOffset();
        widest = std::max(widest, std::fabs(apart));
    }
    EXPECT_TRUE(Guns()->m_firing);
    EXPECT_FALSE(Named("Bullet").empty());
    EXPECT_NEAR(m_hero->m_gunsLayer->GetRotationOffset(), -90.0f, 0.5f);
    EXPECT_NEAR(m_hero->m_bodyLayer->GetRotationOffset(), -90.0f, 0.5f);
    EXPECT_GT(widest, 1.0f);
    EXPECT_LE(widest, 35.0f + 1e-3f);

    pad->SetButtons(0u, Bit::RIGHT_TRIGGER);
    m_hero->ProcessMovement(kFrame);
    EXPECT_FALSE(Guns()->m_firing);

    m_hero->EndPowerUp();
    for (int i = 0; i < 240; ++i)
    {
        m_hero->ProcessMovement(kFrame);
    }
    EXPECT_NEAR(m_hero->m_gunsLayer->GetRotationOffset(), 0.0f, 0.5f);
    EXPECT_NEAR(m_hero->m_bodyLayer->GetRotationOffset(), 0.0f, 0.5f);
    // Without guns the aiming pad is gone with its sticks; a fresh pad is current.
}
} // namespace
