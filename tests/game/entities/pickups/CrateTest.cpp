// The crate: the hero's touch hands him the shield or the guns at his next power-up pass (replacing a
// held one), anything else changes nothing, and it sways and drifts by its velocity.
#include <gtest/gtest.h>

#include <set>

#include "game/entities/pickups/EntityCrate.h"
#include "game/entities/player/PowerUps.h"
#include "tests/game/entities/pickups/PickupFixture.h"

namespace
{
using namespace PickupTest;
using Gravlin::Entity::EntityCrate_c;
using Power = Gravlin::Entity::EntityGravlin_c::PowerUpTypes;

// The power-ups these tests provoke are real state on the shared booted game's hero, so the
// fixture undoes them itself on top of the counters, speech and effects that the base fixture
// clears.
class CrateTest : public PickupFixture
{
protected:
    // Ends the held power-up and drops the pending one before the base tear-down, which clears up
    // the entities; afterwards the hero might no longer be there to ask. Without a hero there is
    // nothing to undo.
    void TearDown() override
    {
        if (m_hero != nullptr)
        {
            m_hero->EndPowerUp();
            m_hero->m_pendingPowerUp = Power::None;
        }
        PickupFixture::TearDown();
    }
};
} // namespace

TEST_F(CrateTest, TheHerosTouchLeavesAPendingPowerUpThatHisNextPassApplies)
{
    EXPECT_EQ(m_hero->m_pendingPowerUp, Power::None) << "none from the hero's construction on";
    // The shield lasts while the scientist pal is on the leash.
    AddPal(PalTest::Type::DoggyScientist, b2Vec2(300.0f, 0.0f));
    std::set<int> kinds;
    // The kind is drawn by chance, so many rounds are needed to see both. If the two were equally
    // likely, 40 draws would miss one of them about once in 2^39 runs.
    for (int i = 0; i < 40; ++i)
    {
        auto* crate = new EntityCrate_c(b2Vec2(0.0f, 0.0f));
        crate->SetPosition(b2Vec2(0.0f, 0.0f));
        std::int32_t const points = s_game->m_points;
        EXPECT_TRUE(Touch(*crate, *m_hero));
        EXPECT_EQ(s_game->m_points, points) << "the crate itself gives no points";
        EXPECT_EQ(crate->GetLifeState(), LifeState::ToRemove);
        ASSERT_NE(m_hero->m_pendingPowerUp, Power::None);
        kinds.insert(m_hero->m_pendingPowerUp);
        // Copied before the power-up pass, because that pass sets the pending field back to None
        // and the comparison below still needs the kind.
        Power::Enum const pending = m_hero->m_pendingPowerUp;
        m_hero->ProcessPowerups(kFrame);
        EXPECT_EQ(m_hero->m_pendingPowerUp, Power::None);
        ASSERT_NE(m_hero->m_powerUp, nullptr);
        // From the second round on the hero already holds a power-up, so this also shows that a
        // new crate takes its place instead of being ignored.
        EXPECT_EQ(m_hero->m_powerUp->m_kind, pending) << "the held power-up was replaced";
    }
    EXPECT_EQ(kinds, (std::set<int>{Power::Shield, Power::Guns})) << "both, by chance";
}

TEST_F(CrateTest, AnythingButTheHeroLeavesTheCrateAndItSwaysAndDriftsByItsVelocity)
{
    auto* crate = new EntityCrate_c(b2Vec2(0.0f, 0.0f));
    crate->SetPosition(b2Vec2(100.0f, -500.0f));
    for (auto const& [name, type] : {std::pair{"Doggy", "DoggyCoinMagnet"}, std::pair{"Bullet", "BexoBullet"},
                                     std::pair{"Collectable", "Coin"}})
    {
        Engine::Entity::Entity_c other(name, type);
        EXPECT_EQ(crate->ShouldCollide(other), Engine::Entity::CollideAnswer::NoOpinion) << "the base filter";
        EXPECT_TRUE(Touch(*crate, other));
        EXPECT_EQ(crate->GetLifeState(), LifeState::Alive) << type;
        // The other entity lives on the stack, so it is prepared for deletion by hand before its
        // scope ends.
        other.PrepareForDeletion();
    }
    EXPECT_EQ(m_hero->m_pendingPowerUp, Power::None);
    // Both extremes start at the upright angle of 0, so a sway to one side alone would leave the
    // other at 0 and fail its check.
    float low = 0.0f;
    float high = 0.0f;
    for (int i = 0; i < 120; ++i)
    {
        crate->PrePhysicsStepTick(kFrame);
        low = std::min(low, crate->GetRotation());
        high = std::max(high, crate->GetRotation());
        EXPECT_EQ(crate->GetPosition().x, 100.0f);
        EXPECT_EQ(crate->GetPosition().y, -500.0f) << "a zero velocity only sways";
    }
    EXPECT_NEAR(low, -10.0f, 0.5f);
    EXPECT_NEAR(high, 10.0f, 0.5f);
    crate->m_velocity = b2Vec2(60.0f, 1200.0f);
    // One half-second step makes the drift easy to work out: x = 100 + 60 * 0.5 = 130 and y = -500
    // + 1200 * 0.5 = 100.
    crate->PrePhysicsStepTick(0.5f);
    EXPECT_NEAR(crate->GetPosition().x, 130.0f, 1e-3f);
    EXPECT_NEAR(crate->GetPosition().y, 100.0f, 1e-3f);
}
