// The pals' expanding blast in the booted game: the zone's size runs 10, 0, then whole hundreds; the
// sprite's opacity is 178 for the first half and fades to nothing; a delay shorter than a step starts
// growth in that step with the full step; a second start ends the first blast (no zone is left
// behind); an end or the owner's destruction removes the zone and the sprite at once; dt 0 and 0.5;
// the zone's sensor stays switched on as it grows (each growth step makes it anew).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/GameBase.h"
#include "engine/scene/entities/Entity.h"
#include "engine/scene/physics/Zone.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "game/entities/hazards/GameZones.h"
#include "game/entities/pals/ExpandingExplosion.h"
#include "tests/game/core/BootedGame.h"

namespace
{
using Gravlin::Entity::ExpandingExplosion;
using HitType = Gravlin::Zones::ZoneExplosion::HitType;

class ExpandingExplosionTest : public GameTest::BootedGame
{
protected:
    static std::size_t Zones() { return Engine::Templates::Autolist<Engine::Zones::Zone>::Size(); }
    Engine::Entity::Entity_c m_owner{"Doggy", "Normal"};
};

TEST_F(ExpandingExplosionTest, TheFartZoneGrowsFromTenThroughZeroInHundredsAndTheSpriteFades)
{
    ExpandingExplosion blast;
    blast.StartExplosion(0.0f, m_owner, b2Vec2(100.0f, 200.0f), HitType::Mines, 4500.0f, 1.0f,
                         "FART_SHOCKWAVE", false);
    ASSERT_TRUE(blast.IsRunning());
    ASSERT_NE(blast.GetSprite(), nullptr);
    EXPECT_EQ(blast.GetZone()->GetShape().GetHalfWidth(), 10.0f);
    EXPECT_EQ(blast.GetSprite()->GetOpacity(), 0);
    EXPECT_NE(dynamic_cast<Gravlin::Zones::ZoneExplosion*>(blast.GetZone()), nullptr);

    std::vector<float> sizes{blast.GetZone()->GetShape().GetHalfWidth()};
    int steps = 0;
    while (blast.IsRunning() && steps < 200)
    {
        float const before = blast.GetRadius();
        int const opacityStep = steps;
        blast.Tick(kFrame);
        ++steps;
        if (!blast.IsRunning())
        {
            break;
        }
        EXPECT_GT(blast.GetRadius(), before);
        float const size = blast.GetZone()->GetShape().GetHalfWidth();
        if (size != sizes.back())
        {
            sizes.push_back(size);
        }
        int const opacity = blast.GetSprite()->GetOpacity();
        float const q = static_cast<float>(opacityStep + 1) / 60.0f;
        if (q < 0.5f)
        {
            EXPECT_EQ(opacity, 178) << "step " << steps;
        }
        else
        {
            EXPECT_EQ(opacity, static_cast<int>(255.0f * 0.7f * (1.0f - (q - 0.5f) * 2.0f)))
                << "step " << steps;
        }
    }
    // One second of 1/60 s steps: the sum of the steps may fall a hair short of 1, taking one more.
    EXPECT_GE(steps, 60);
    EXPECT_LE(steps, 61);
    EXPECT_FALSE(blast.IsRunning());
    EXPECT_EQ(blast.GetSprite(), nullptr);
    ASSERT_GE(sizes.size(), 4u);
    EXPECT_EQ(sizes[0], 10.0f);
    EXPECT_EQ(sizes[1], 0.0f);
    EXPECT_EQ(sizes[2], 100.0f);
    EXPECT_EQ(sizes[3], 200.0f);
    for (std::size_t i = 2; i < sizes.size(); ++i)
    {
        EXPECT_EQ(std::fmod(sizes[i], 100.0f), 0.0f);
        EXPECT_GT(sizes[i], sizes[i - 1]);
    }
    // The speed drops by 20 a step from 4500: 10 + (4500 n - 10 n (n - 1)) / 60 after n steps (about
    // 4500 t - 600 t^2 from 10).
    float const n = static_cast<float>(steps);
    EXPECT_NEAR(blast.GetRadius(), 10.0f + (4500.0f * n - 10.0f * n * (n - 1.0f)) / 60.0f, 0.5f);
}

TEST_F(ExpandingExplosionTest, DelaysAndStepSizes)
{
    struct Row
    {
        float delay;
        float dt;
        float radius;     // after the first step
        float zoneRadius; // after the first step
        float delayLeft;
    };
    Row const rows[] = {
        {0.2f, 0.25f, 10.0f + 2400.0f * 0.25f, 600.0f, 0.0f}, // the delay runs out inside the step
        {0.2f, 0.1f, 10.0f, 10.0f, 0.1f},                     // still waiting: the zone keeps 10
        {0.0f, 0.0f, 10.0f, 0.0f, 0.0f},                      // dt 0: no growth, the zone drops to 0
        {0.0f, 0.5f, 10.0f + 2400.0f * 0.5f, 1200.0f, 0.0f},  // a long step passes several hundreds
    };
    for (Row const& row : rows)
    {
        ExpandingExplosion blast;
        blast.StartExplosion(row.delay, m_owner, b2Vec2(0.0f, 0.0f), HitType::HomingMissiles, 2400.0f, 0.7f,
                             "JAMMER", false);
        blast.Tick(row.dt);
        ASSERT_TRUE(blast.IsRunning()) << row.delay << " " << row.dt;
        EXPECT_NEAR(blast.GetRadius(), row.radius, 1e-3f) << row.delay << " " << row.dt;
        EXPECT_EQ(blast.GetZone()->GetShape().GetHalfWidth(), row.zoneRadius) << row.delay << " " << row.dt;
        EXPECT_NEAR(blast.GetDelay(), row.delayLeft, 1e-6f);
        EXPECT_FALSE(std::isnan(blast.GetRadius()));
    }
}

TEST_F(ExpandingExplosionTest, RestartingEndsTheRunningBlastAndTheDestructorRemovesEverything)
{
    std::size_t const before = Zones();
    {
        ExpandingExplosion blast;
        blast.StartExplosion(0.0f, m_owner, b2Vec2(0.0f, 0.0f), HitType::Mines, 4500.0f, 1.0f,
                             "FART_SHOCKWAVE", false);
        blast.Tick(kFrame);
        blast.StartExplosion(0.0f, m_owner, b2Vec2(50.0f, 0.0f), HitType::Everything, 4500.0f, 1.0f,
                             "FART_SHOCKWAVE", true);
        EXPECT_EQ(Zones(), before + 1) << "the first blast's zone went with the restart";
        EXPECT_NE(dynamic_cast<Gravlin::Zones::ZoneGlimzerAttractor*>(blast.GetZone()), nullptr);
        // The tint as given (the boot turns the grey mode on, which would grey it).
        bool const grey = Engine::GameBase_c::m_isGreyModeOn;
        Engine::GameBase_c::m_isGreyModeOn = false;
        blast.StartExplosion(0.0f, m_owner, b2Vec2(50.0f, 0.0f), HitType::Everything, 4500.0f, 1.0f,
                             "FART_SHOCKWAVE", true);
        Engine::GameBase_c::m_isGreyModeOn = grey;
        EXPECT_EQ(Zones(), before + 1);
        EXPECT_EQ(blast.GetSprite()->GetColour().r, 255);
        EXPECT_EQ(blast.GetSprite()->GetColour().g, 120);
        EXPECT_EQ(blast.GetSprite()->GetColour().b, 195);
        EXPECT_EQ(blast.GetRadius(), 10.0f);
        blast.Tick(kFrame);
    }
    EXPECT_EQ(Zones(), before) << "destroyed mid-blast";

    ExpandingExplosion idle;
    idle.EndExplosion();
    idle.Tick(kFrame);
    EXPECT_FALSE(idle.IsRunning());
    EXPECT_EQ(Zones(), before);
}

// Both kinds of blast keep a live sensor while they grow: a zone counts as switched off until it is
// switched on and makes each new sensor in that state, so a blast left off touched nothing once it
// had grown past its first hundred pixels.
TEST_F(ExpandingExplosionTest, TheZoneKeepsTouchingAsItGrows)
{
    for (bool const love : {false, true})
    {
        ExpandingExplosion blast;
        blast.StartExplosion(0.0f, m_owner, b2Vec2(0.0f, 0.0f), HitType::Everything, 4500.0f, 1.0f,
                             "FART_SHOCKWAVE", love);
        EXPECT_FALSE(blast.GetZone()->IsSensorDisabled()) << love;
        for (int step = 0; step < 20 && blast.IsRunning(); ++step)
        {
            blast.Tick(kFrame);
        }
        ASSERT_TRUE(blast.IsRunning()) << love;
        ASSERT_GE(blast.GetZone()->GetShape().GetHalfWidth(), 1000.0f) << love;
        EXPECT_FALSE(blast.GetZone()->IsSensorDisabled()) << love;
        b2Body const* const sensor = blast.GetZone()->GetShape().GetSensorBody();
        ASSERT_NE(sensor, nullptr) << love;
        EXPECT_TRUE(sensor->IsEnabled()) << love;
    }
}
} // namespace
