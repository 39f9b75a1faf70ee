// Secret plans: one collection through the physics step with the hero and the spy pal touching; the
// flight to the hero (also after the spy collected it) reaching him half-way and shrinking; the hero
// gone during the flight; the miss line every time while he lives; the snapped sheet growing in, a
// second snap and a snap of a collected sheet. The bundle's timeline.
#include <gtest/gtest.h>

#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/sprites/CompoundSpriteLayer.h"
#include "game/audio/SoundList.h"
#include "game/core/GravlinGame.h"
#include "game/entities/pals/DoggyCage.h"
#include "game/entities/pickups/EntitySecretPlans.h"
#include "game/phases/PhaseEntrySecretPlans.h"
#include "tests/game/entities/pickups/PickupFixture.h"

namespace
{
using namespace PickupTest;
using Gravlin::PhaseEntrySecretPlans_c;
using Gravlin::Entity::EntitySecretPlans_c;
using Gravlin::Entity::EntitySecretPlansBundle_c;
using Type = Gravlin::Entity::EntityDoggy_c::Type;
using Bank = Gravlin::AD::SoundList_c;

// Helpers for sheets that are spawned at a point and then stepped by hand through Move, so that a
// test can choose the time of each step.
class SecretPlansTest : public PickupFixture
{
protected:
    static EntitySecretPlans_c* Sheet(b2Vec2 const& at)
    {
        return PhaseEntrySecretPlans_c::SpawnSecretPlans(at, 0.5f, 0.0f);
    }
    // Adds up both banks, as a missed sheet may bring a line from either and the tests care only
    // about how many were queued.
    static int MissLines()
    {
        return QueuedLines(Bank::SPEECH_BEXO_AH_PHOOEY) + QueuedLines(Bank::SPEECH_BEXO_COBBLERS);
    }
};
} // namespace

TEST_F(SecretPlansTest, ASheetIsCollectedOnceThroughTheContactRouteAndCarried)
{
    auto* spy = FreeDoggyFromCage(Type::DoggySpy, b2Vec2(0.0f, 0.0f), 1.0f);
    ASSERT_NE(spy, nullptr);
    // The snap moves the entity and the next call carries the new place over to its body. The step
    // then settles the spy on the hero before the sheet exists, so that both collectors meet the
    // sheet in the same later step.
    spy->SnapPosition(m_hero->GetPosition());
    spy->UpdatePhysicsPosition();
    PhysicsStep();
    EntitySecretPlans_c* sheet = Sheet(m_hero->GetPosition());
    PhysicsStep();
    ASSERT_TRUE(sheet->IsCollected());
    // Died and not ToRemove: the sheet is out of play but must still fly to the hero. It becomes
    // ToRemove when the flight ends.
    EXPECT_EQ(sheet->GetLifeState(), LifeState::Died);
    // The unary plus makes a temporary value of the constant, since EXPECT_EQ binds its arguments
    // by reference.
    EXPECT_EQ(s_game->m_points, +Gravlin::GravlinGame_c::PointsPerSecretPlans);
    EXPECT_EQ(s_game->m_plansCarried, 1) << "once, though both collectors touch it";
    EXPECT_EQ(s_game->m_plansCollected, 1);
    // A touch by hand skips the collision filter, so this shows that the sheet's own collected
    // state stops a second count. The step after it covers the usual route.
    Touch(*sheet, *m_hero);
    PhysicsStep();
    EXPECT_EQ(s_game->m_plansCarried, 1);
    Engine::Entity::Entity_c magnet("Doggy", "DoggyCoinMagnet");
    EXPECT_EQ(sheet->ShouldCollide(magnet), Engine::Entity::CollideAnswer::Never);
    magnet.PrepareForDeletion();
}

TEST_F(SecretPlansTest, TheSheetFliesToTheHeroWhoeverCollectedItAndEndsWithThePlansLine)
{
    for (bool const bySpy : {false, true})
    {
        // The spy stands on the far side of the hero from the sheet, so a flight that wrongly
        // aimed at the collector would miss the position checks by hundreds of units.
        PalTest::TapPal* spy = bySpy ? AddPal(Type::DoggySpy, b2Vec2(-600.0f, 0.0f)) : nullptr;
        EntitySecretPlans_c* sheet = Sheet(b2Vec2(800.0f, 600.0f));
        Touch(*sheet, bySpy ? static_cast<Engine::Entity::Entity_c&>(*spy) : *m_hero);
        b2Vec2 const hero = m_hero->GetPositionWithOffset();
        float const spin = sheet->GetRotation();
        // The flight lasts half a second, so a step of 0.25 gives f = 0.25 / 0.5 = 0.5. The sheet
        // is at the hero by then, while its scale is only midway between the full and the shrunk
        // size.
        sheet->Move(0.25f);
        EXPECT_NEAR(sheet->GetPosition().x, hero.x, 0.1f)
            << "at the hero at f = 0.5, collected by the spy: " << bySpy;
        EXPECT_NEAR(sheet->GetPosition().y, hero.y, 0.1f);
        EXPECT_NEAR(sheet->GetBaseScaleX(),
                    0.5f * (EntitySecretPlans_c::kScale + EntitySecretPlans_c::kShrunkScale), 1e-3f);
        EXPECT_NE(sheet->GetRotation(), spin) << "it spins while it flies";
        // The clock reaches 0.75, past the end of the flight. The scale must stop at the shrunk
        // size and not run on below it.
        sheet->Move(0.5f);
        EXPECT_FLOAT_EQ(sheet->GetBaseScaleX(), EntitySecretPlans_c::kShrunkScale);
        EXPECT_EQ(sheet->GetLifeState(), LifeState::ToRemove);
        // Clears the spy away so that the second round, collected by the hero, starts without him.
        DeleteAll([](Engine::Entity::Entity_c& e) { return e.GetName().GetName() == "Doggy"; });
    }
}

TEST_F(SecretPlansTest, WithTheHeroGoneTheSheetShrinksWhereItIsAndStillEnds)
{
    EntitySecretPlans_c* sheet = Sheet(b2Vec2(800.0f, 600.0f));
    Touch(*sheet, *m_hero);
    // A short first step puts the sheet part of the way along, so that staying put can be told
    // apart from both the starting point and the hero's place.
    sheet->Move(0.1f);
    b2Vec2 const left = sheet->GetPosition();
    RemoveHero();
    // A step of zero time runs the branch without the hero while the clock stands still; the next
    // takes the clock to 0.1 + 0.5 = 0.6, past the half second. Neither may move the sheet.
    sheet->Move(0.0f);
    sheet->Move(0.5f);
    EXPECT_EQ(sheet->GetPosition().x, left.x);
    EXPECT_EQ(sheet->GetPosition().y, left.y);
    EXPECT_EQ(sheet->GetLifeState(), LifeState::ToRemove);
    EXPECT_EQ(MissLines(), 0);
}

TEST_F(SecretPlansTest, AMissedSheetAlwaysBringsAMissLineWhileTheHeroLivesAndNoneOtherwise)
{
    // Twenty sheets must give exactly twenty lines. If the line were left to chance, or queued
    // twice for one sheet, the count would be off.
    for (int i = 0; i < 20; ++i)
    {
        Sheet(AboveTheScreen())->Move(kFrame);
    }
    EXPECT_EQ(MissLines(), 20);
    // The queue keeps its lines between steps, so it is emptied to let the last count start from
    // zero.
    Gravlin::AD::Speak_c::Instance().Reset();
    // Collected and wholly above the top: the off-top branch runs as well.
    EntitySecretPlans_c* collected = Sheet(AboveTheScreen());
    // The touch has to come before the hero is removed, as he is the one who collects.
    Touch(*collected, *m_hero);
    RemoveHero();
    collected->Move(kFrame);
    // A single frame is far less than the half-second flight, so it is leaving the view that ends
    // this sheet, not the end of its flight.
    EXPECT_EQ(collected->GetLifeState(), LifeState::ToRemove);
    for (int i = 0; i < 20; ++i)
    {
        Sheet(AboveTheScreen())->Move(kFrame);
    }
    EXPECT_EQ(MissLines(), 0);
}

TEST_F(SecretPlansTest, ASnappedSheetGrowsInOverHalfASecondAndACollectedOneIgnoresTheSnap)
{
    // A sheet without a snap serves as the control: growing in belongs to the snap, not to
    // spawning.
    EntitySecretPlans_c* plain = Sheet(b2Vec2(0.0f, -2000.0f));
    plain->Move(kFrame);
    EXPECT_FLOAT_EQ(plain->GetBaseScaleX(), EntitySecretPlans_c::kScale) << "never snapped: full size";

    EntitySecretPlans_c* sheet = Sheet(b2Vec2(0.0f, -2000.0f));
    sheet->SnapPosition(b2Vec2(500.0f, -300.0f));
    EXPECT_EQ(sheet->GetPosition().x, 500.0f);
    // A step of zero time applies the scale for the very start of the growth without advancing it.
    sheet->Move(0.0f);
    EXPECT_FLOAT_EQ(sheet->GetBaseScaleX(), 0.0f) << "invisible at first";
    sheet->Move(0.25f);
    EXPECT_NEAR(sheet->GetBaseScaleX(), 1.2f, 1e-4f);
    // The sheet's x follows a spring. If the snap moved the position alone, the spring would pull
    // the sheet back towards its old x of 0 during this quarter second.
    EXPECT_NEAR(sheet->GetPosition().x, 500.0f, 1e-3f) << "the x spring was snapped too";
    // A second snap grows it in again from the new point.
    sheet->SnapPosition(b2Vec2(-400.0f, -300.0f));
    sheet->Move(0.0f);
    EXPECT_FLOAT_EQ(sheet->GetBaseScaleX(), 0.0f);
    sheet->Move(0.5f);
    EXPECT_FLOAT_EQ(sheet->GetBaseScaleX(), EntitySecretPlans_c::kScale);
    // The growth clock is now at a full second, twice its length, and the scale must hold at
    // kScale instead of growing further.
    sheet->Move(0.5f);
    EXPECT_FLOAT_EQ(sheet->GetBaseScaleX(), EntitySecretPlans_c::kScale) << "and stays full size";
    EXPECT_NEAR(sheet->GetPosition().x, -400.0f, 1e-3f);

    // A sheet on its flight to the hero is not moved back nor grown in again.
    Touch(*sheet, *m_hero);
    sheet->Move(0.25f);
    b2Vec2 const flying = sheet->GetPosition();
    float const scale = sheet->GetBaseScaleX();
    sheet->SnapPosition(b2Vec2(900.0f, 900.0f));
    EXPECT_EQ(sheet->GetPosition().x, flying.x);
    // The snap must leave the flight's clock alone. Restarted at 0, it would need another half
    // second, and the step below would not finish the flight: 0.25 + 0.25 = 0.5.
    EXPECT_FLOAT_EQ(sheet->m_collectTime, 0.25f);
    sheet->Move(0.25f);
    EXPECT_LT(sheet->GetBaseScaleX(), scale);
    EXPECT_EQ(sheet->GetLifeState(), LifeState::ToRemove) << "the flight ends on time";
}

TEST_F(SecretPlansTest, TheBundleWaitsFadesInRisesAndOpensItsCanopyOneSecondAfterItsDelay)
{
    struct Row
    {
        float delay;
        float canopyAt; // seconds after creation
    };
    // The canopy is due one second after the delay: 0.25 + 1 = 1.25. A negative delay counts as
    // none, so -0.5 gives 1.0 and not 0.5.
    for (Row const row : {Row{0.25f, 1.25f}, Row{0.0f, 1.0f}, Row{-0.5f, 1.0f}})
    {
        auto* bundle = new EntitySecretPlansBundle_c(b2Vec2(100.0f, 200.0f), row.delay);
        EXPECT_EQ(bundle->ShouldCollide(*m_hero), Engine::Entity::CollideAnswer::Never);
        ASSERT_NE(bundle->m_chuteLayer, nullptr);
        ASSERT_NE(bundle->m_bunchLayer, nullptr);
        Engine::AdvancedSprite::AdvancedSprite_c& sprite = *bundle->m_bunchLayer->GetSprite();
        int frames = 0;
        float t = 0.0f;
        bool canopySeen = false;
        while (t < 3.0f)
        {
            bundle->ProcessMovement(kFrame);
            ++frames;
            // Time is worked out from the frame count and not summed, so rounding errors do not
            // pile up in the test's own clock over three seconds.
            t = frames * kFrame;
            if (t < row.delay - 1e-4f)
            {
                EXPECT_EQ(sprite.GetOpacity(), 0) << "invisible while it waits: " << t;
                EXPECT_EQ(bundle->GetPosition().x, 100.0f) << t;
                EXPECT_EQ(bundle->GetPosition().y, 200.0f) << t;
            }
            // Clamped like the bundle's own delay: with -0.5 the fade starts at creation, not half
            // a second before it.
            float const sinceDelay = t - std::max(row.delay, 0.0f);
            if (sinceDelay > 0.0f && sinceDelay < 0.5f - 1e-4f)
            {
                // The frame whose step ends the delay does nothing else, so the fade may be a frame late.
                int const due = static_cast<int>(sinceDelay / 0.5f * 255.0f);
                // The fade runs from 0 to 255 in half a second. At 0.25 s after the delay, due is
                // 127 and 117 to 128 is accepted: one above for rounding, ten below for the late
                // frame.
                EXPECT_LE(sprite.GetOpacity(), due + 1) << t;
                EXPECT_GE(sprite.GetOpacity(), due - 10) << t;
            }
            // Notes the first visible frame alone; the flag also proves after the loop that the
            // canopy opened at all.
            if (!canopySeen && bundle->m_chuteLayer->IsVisible())
            {
                canopySeen = true;
                // Within the frame that ends the delay and the frame the summed steps reach 1 s.
                EXPECT_NEAR(t, row.canopyAt, 2.5f * kFrame) << "delay " << row.delay;
            }
        }
        EXPECT_TRUE(canopySeen);
        EXPECT_EQ(sprite.GetOpacity(), 255);
        // The bound is 200 + 750 = 950, a minimum for the rise and not its exact end.
        EXPECT_GT(bundle->GetPosition().y, 200.0f + 500.0f * 1.5f) << "it rose";
        EXPECT_GT(bundle->GetBaseScaleX(), 2.5f) << "it swelled towards 3.5";
        EXPECT_EQ(bundle->GetLifeState(), LifeState::Alive) << "it never removes itself";
    }
}
