// Pickups that rise into a hero who hangs still, through the movement pass and the physics step as
// the frame runs them: his body falls asleep, and each pickup still meets him and is collected once.
#include <gtest/gtest.h>

#include "game/entities/pickups/EntityBullion.h"
#include "game/entities/pickups/EntityCoin.h"
#include "game/entities/pickups/EntityCrate.h"
#include "game/entities/pickups/EntitySecretPlans.h"
#include "game/phases/PhaseEntryBullion.h"
#include "game/phases/PhaseEntryCoins.h"
#include "game/phases/PhaseEntrySecretPlans.h"
#include "tests/game/entities/pickups/PickupFixture.h"

namespace
{
using namespace PickupTest;
using Power = Gravlin::Entity::EntityGravlin_c::PowerUpTypes;

class ContactRouteTest : public PickupFixture
{
protected:
    // Lets the hero's body fall asleep where he hangs.
    void Sleep()
    {
        for (int i = 0; i < 90; ++i)
        {
            PhysicsStep();
        }
        ASSERT_FALSE(m_hero->GetPhysicsBody()->IsAwake());
    }
    // Frames of the pickup's own passes and the physics step until it is no longer alive.
    static int Rise(Engine::Entity::Entity_c& pickup)
    {
        int frames = 0;
        while (pickup.GetLifeState() == LifeState::Alive && frames < 600)
        {
            pickup.PrePhysicsStepTick(kFrame);
            pickup.ProcessMovement(kFrame);
            PhysicsStep();
            ++frames;
        }
        return frames;
    }
};
} // namespace

TEST_F(ContactRouteTest, ACoinABarASheetAndACrateRiseIntoAStillHeroAndAreCollected)
{
    b2Vec2 const below(0.0f, -1500.0f);
    Sleep();
    auto* coin = Gravlin::PhaseEntryCoins_c::SpawnCoin(below, 1.0f, 20.0f, 20.0f, false, 1.0f, 0.0f, 0.0f);
    EXPECT_LT(Rise(*coin), 120);
    EXPECT_EQ(coin->GetLifeState(), LifeState::ToRemove);
    EXPECT_EQ(s_game->m_coins, 1);

    Sleep();
    auto* bar = Gravlin::PhaseEntryBullion_c::SpawnBullion(below, 1.0f, 0.0f);
    EXPECT_LT(Rise(*bar), 120);
    EXPECT_TRUE(bar->IsCollected());
    EXPECT_EQ(s_game->m_bullion, 1);

    Sleep();
    auto* sheet = Gravlin::PhaseEntrySecretPlans_c::SpawnSecretPlans(below, 1.0f, 0.0f);
    EXPECT_LT(Rise(*sheet), 120);
    EXPECT_TRUE(sheet->IsCollected());
    EXPECT_EQ(s_game->m_plansCarried, 1);

    Sleep();
    auto* crate = new Gravlin::Entity::EntityCrate_c(b2Vec2(0.0f, 1400.0f));
    crate->SetPosition(below);
    EXPECT_LT(Rise(*crate), 120);
    EXPECT_EQ(crate->GetLifeState(), LifeState::ToRemove);
    EXPECT_NE(m_hero->m_pendingPowerUp, Power::None);
    m_hero->m_pendingPowerUp = Power::None;
}
