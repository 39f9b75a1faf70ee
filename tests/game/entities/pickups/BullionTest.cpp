// Gold bars: the pay and one collection through the physics step; the flight that reaches the
// collector half-way and shrinks to nothing; a collector removed during it; the miss line at about one
// bar in ten while the hero lives and never without him; steps of 0 and 0.5 s; the clink's voice group.
#include <gtest/gtest.h>

#include "engine/audio/Source.h"
#include "game/audio/SoundList.h"
#include "game/core/GravlinGame.h"
#include "game/entities/pals/DoggyCage.h"
#include "game/entities/pickups/EntityBullion.h"
#include "game/phases/PhaseEntryBullion.h"
#include "tests/game/entities/pickups/PickupFixture.h"

namespace
{
using namespace PickupTest;
using Gravlin::PhaseEntryBullion_c;
using Gravlin::Entity::EntityBullion_c;
using Type = Gravlin::Entity::EntityDoggy_c::Type;
using Bank = Gravlin::AD::SoundList_c;

class BullionTest : public PickupFixture
{
protected:
    static EntityBullion_c* Bar(b2Vec2 const& at)
    {
        return PhaseEntryBullion_c::SpawnBullion(at, 1.0f, 0.0f);
    }
    // Counts what is still waiting in the speech queue, so a caller that sums over several bars
    // must reset the queue after each count, or one line would be counted again.
    static int MissLines()
    {
        return QueuedLines(Bank::SPEECH_BEXO_AH_PHOOEY) + QueuedLines(Bank::SPEECH_BEXO_COBBLERS);
    }
};
} // namespace

TEST_F(BullionTest, ABarPaysOnceThroughTheContactRouteWithElevenCoinPictures)
{
    auto* magnet = FreeDoggyFromCage(Type::DoggyCoinMagnet, b2Vec2(0.0f, 0.0f), 1.0f);
    ASSERT_NE(magnet, nullptr);
    // Puts the magnet exactly where the hero is, so that a bar spawned there overlaps both
    // collectors in the same physics step.
    magnet->SnapPosition(m_hero->GetPosition());
    magnet->UpdatePhysicsPosition();
    PhysicsStep();
    EntityBullion_c* bar = Bar(m_hero->GetPosition());
    PhysicsStep();
    ASSERT_TRUE(bar->IsCollected());
    EXPECT_EQ(bar->GetLifeState(), LifeState::Died) << "flying, not yet removed";
    // The unary plus makes a temporary copy of the constant, so EXPECT_EQ, which takes its
    // arguments by reference, does not bind to the constant itself.
    EXPECT_EQ(s_game->m_points, +Gravlin::GravlinGame_c::PointsPerBullion);
    EXPECT_EQ(s_game->m_bullion, 1);
    EXPECT_EQ(s_game->m_coins, +EntityBullion_c::kCoinsPerBar) << "once, though both collectors touch it";
    EXPECT_EQ(CoinPictures().size(), 11u);
    // The bar is still in flight here, so it is offered again both ways: through three more
    // physics steps and by direct touches from the hero.
    for (int i = 0; i < 3; ++i)
    {
        PhysicsStep();
        Touch(*bar, *m_hero);
    }
    EXPECT_EQ(s_game->m_coins, +EntityBullion_c::kCoinsPerBar) << "touched again: nothing more";
}

TEST_F(BullionTest, TheFlightReachesTheCollectorHalfWayThenFollowsItAndShrinksToNothing)
{
    for (bool const byMagnet : {false, true})
    {
        PalTest::TapPal* magnet = byMagnet ? AddPal(Type::DoggyCoinMagnet, b2Vec2(-300.0f, 100.0f)) : nullptr;
        Engine::Entity::Entity_c& collector =
            magnet != nullptr ? static_cast<Engine::Entity::Entity_c&>(*magnet) : *m_hero;
        EntityBullion_c* bar = Bar(b2Vec2(1000.0f, -800.0f));
        Touch(*bar, collector);
        // The aim point differs by collector: a pal's plain position, but the hero's position with
        // its offset.
        b2Vec2 const target = byMagnet ? collector.GetPosition() : collector.GetPositionWithOffset();
        bar->Move(0.125f);
        // The bar covers the way in 0.25 s, so 0.125 s is half of it. With the magnet at x = -300
        // that gives 1000 + 0.5 * (-1300) = 350. The shrinking takes twice as long and has lost
        // only a quarter by now.
        EXPECT_NEAR(bar->GetPosition().x, 1000.0f + 0.5f * (target.x - 1000.0f), 0.1f) << byMagnet;
        EXPECT_NEAR(bar->GetBaseScaleX(), EntityBullion_c::kScale * 0.75f, 1e-3f) << byMagnet;
        bar->Move(0.125f);
        EXPECT_NEAR(bar->GetPosition().x, target.x, 0.1f) << "at f = 0.5 it is there";
        EXPECT_NEAR(bar->GetPosition().y, target.y, 0.1f);
        EXPECT_EQ(bar->GetLifeState(), LifeState::Died);
        EXPECT_EQ(QueuedLines(Bank::SPEECH_BEXO_POSITIVE), 0);
        // Brings the flight to 0.75 s, past its end at 0.5 s, so the scale must stop at the shrunk
        // value and not run beyond it.
        bar->Move(0.5f);
        EXPECT_FLOAT_EQ(bar->GetBaseScaleX(), EntityBullion_c::kShrunkScale);
        EXPECT_EQ(bar->GetLifeState(), LifeState::ToRemove);
        EXPECT_EQ(QueuedLines(Bank::SPEECH_BEXO_POSITIVE), 1) << "the hero's line, a second later";
        EXPECT_FLOAT_EQ(Gravlin::AD::Speak_c::Instance().GetQueue().back().delay, 1.0f);
        // The queue must be empty for the second pass, which again expects no line before the end
        // and one after it.
        Gravlin::AD::Speak_c::Instance().Reset();
        DeleteAll([](Engine::Entity::Entity_c& e) { return e.GetName().GetName() == "Doggy"; });
    }
}

TEST_F(BullionTest, ACollectorRemovedDuringTheFlightLeavesTheBarWhereItIsWhileItShrinks)
{
    PalTest::TapPal* magnet = AddPal(Type::DoggyCoinMagnet, b2Vec2(-300.0f, 100.0f));
    EntityBullion_c* bar = Bar(b2Vec2(1000.0f, -800.0f));
    Touch(*bar, *magnet);
    bar->Move(0.1f);
    b2Vec2 const left = bar->GetPosition();
    DeleteAll([](Engine::Entity::Entity_c& e) { return e.GetName().GetName() == "Doggy"; });
    // The bar's link to its collector reads null once the pal is deleted, so the remaining steps
    // have no target to follow.
    EXPECT_EQ(bar->m_collector.Get(), nullptr);
    // The 0 s step must change nothing. Together with the first 0.1 s the steps add up to 0.7 s,
    // enough to finish the shrinking without a collector.
    for (float const dt : {0.0f, 0.1f, 0.5f})
    {
        bar->Move(dt);
        EXPECT_EQ(bar->GetPosition().x, left.x);
        EXPECT_EQ(bar->GetPosition().y, left.y);
    }
    EXPECT_EQ(bar->GetLifeState(), LifeState::ToRemove);
}

TEST_F(BullionTest, AMissedBarBringsAMissLineAboutOneTimeInTenOnlyWhileTheHeroLives)
{
    int lines = 0;
    for (int i = 0; i < 300; ++i)
    {
        EntityBullion_c* bar = Bar(AboveTheScreen());
        bar->Move(kFrame);
        ASSERT_EQ(bar->GetLifeState(), LifeState::ToRemove);
        lines += MissLines();
        Gravlin::AD::Speak_c::Instance().Reset();
    }
    // One in ten of 300 bars is about 30 lines, with a standard deviation near 5, so both bounds
    // lie more than three deviations away.
    EXPECT_GT(lines, 12);
    EXPECT_LT(lines, 50);

    // Collected and still wholly above the top: the off-top branch runs as well.
    m_hero->ModifyEnergy(-100.0f);
    ASSERT_NE(m_hero->GetLifeState(), LifeState::Alive);
    for (int i = 0; i < 100; ++i)
    {
        EntityBullion_c* bar = Bar(AboveTheScreen());
        bar->Move(kFrame);
    }
    // At one in ten, 100 bars would stay silent by chance only about 3 times in 100000, so a zero
    // here shows that no roll is made.
    EXPECT_EQ(MissLines(), 0) << "a dead hero misses nothing";
    RemoveHero();
    for (int i = 0; i < 100; ++i)
    {
        Bar(AboveTheScreen())->Move(kFrame);
    }
    EXPECT_EQ(MissLines(), 0) << "nor an absent one";
}

TEST_F(BullionTest, AtMostTwoBarsClinkAtOnce)
{
    std::vector<EntityBullion_c*> bars;
    for (int i = 0; i < 4; ++i)
    {
        bars.push_back(Bar(b2Vec2(100.0f * i, -2000.0f)));
        // The sound group is a static member shared by the bars, so the limit is checked after
        // each spawn and not just at the end.
        EXPECT_LE(EntityBullion_c::m_bullionSounds.GetCount(), 2u);
    }
    ASSERT_TRUE(bars.back()->m_barsSound) << "the newest clinks";
    // The sound handle is tested first because the oldest bar may have lost it altogether; either
    // that or a stopped sound counts as giving way.
    bool const oldestStopped = !bars.front()->m_barsSound || bars.front()->m_barsSound->IsStopped();
    EXPECT_TRUE(oldestStopped) << "the oldest gave way";
}
