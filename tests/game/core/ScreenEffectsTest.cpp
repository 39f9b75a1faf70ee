// Announcements and collect effects on the booted game: announcements in turn, the pending query,
// a flood and odd texts; coin legs in proportion, the turn to gold at the pal, eleven bullion
// pictures with one burst, a dead source, a degenerate waypoint; plans ending at 308 degrees and a
// theft spinning one turn a second.
#include <cmath>
#include <string>

#include "engine/audio/SoundBuffer.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/entities/Entity.h"
#include "game/core/Announce.h"
#include "game/core/CollectEffects.h"
#include "game/core/EffectSprites.h"
#include "game/screens/RulesStates.h"
#include "tests/game/core/BootedGame.h"
#include "tests/support/LogCapture.h"

namespace
{
using Gravlin::Effects::Announce;
using Gravlin::Effects::CoinCollect;
using Gravlin::Effects::SecretPlansCollect;
using MainGame = Gravlin::GravlinRulesStateMainGame_c;

// Tests here work in two ways. Some build an effect as a local and drive it with Tick, so its end
// can be checked tick by tick; others hand it to the live scene and advance that with Frame. The
// announcement queue, burst times, counters and effects manager outlive a single test, so SetUp
// settles them first and the tests compare counts against a baseline taken at their start.
class ScreenEffectsTest : public GameTest::BootedGame
{
protected:
    // The base set-up comes first because the drain below runs frames on the live game. The clock
    // is set after the drain, so each test starts at 100 however many frames the drain took.
    void SetUp() override
    {
        BootedGame::SetUp();
        RunUntilNoAnnouncementShows(); // nothing left over from an earlier test
        Engine::Game_c::m_totalGameTime = 100.0f;
        CoinCollect::ResetBurstTimes();
    }
    // Runs until no announcement is on screen any more (the shown queue lets go of one as it
    // starts to fade), then three frames more, so the text cache hands back its last labels.
    static void RunUntilNoAnnouncementShows()
    {
        // The queue alone can't answer this: an announcement that has been let go still fades as
        // an effect in the scene. The cast picks announcements out of the mixed effect list.
        auto showing = []()
        {
            for (Engine::Effects::Effect_i const* e : Live()->m_effectsManager.GetEffects())
            {
                if (dynamic_cast<Announce const*>(e) != nullptr)
                {
                    return true;
                }
            }
            return false;
        };
        // The cap of 1200 frames, twenty seconds at sixty a second, ends the wait if an
        // announcement never leaves. Nothing is asserted here, so a test that needs an empty queue
        // must check that itself.
        for (int i = 0; i < 1200 && (Announce::AnyOutstandingAnnouncements() || showing()); ++i)
        {
            Frame();
        }
        Frames(3);
    }
    static b2Vec2 SpritePosition(Engine::AdvancedSprite::AdvancedSprite_c const* sprite)
    {
        Stage::Vec2 const p = sprite->getPosition();
        return b2Vec2(p.x, p.y);
    }
};

TEST_F(ScreenEffectsTest, AnnouncementsShowInTurnTheNextWhenTheBadgeFallsBelowHalf)
{
    Announce::CreateAnnounce("First", b2Vec2(360.0f, 900.0f), 1.0f);
    // Creating only queues. The shown pointer stays null until a frame promotes the first entry,
    // which leaves one of the two waiting.
    Announce::CreateAnnounce("Second", b2Vec2(360.0f, 900.0f), 1.0f);
    EXPECT_TRUE(Announce::AnyOutstandingAnnouncements());
    EXPECT_EQ(Announce::GetShown(), nullptr) << "nothing before the next frame";
    Frame();
    Announce* first = Announce::GetShown();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_text, "First");
    EXPECT_EQ(Announce::GetWaitingCount(), 1u);
    int frames = 0;
    // Negative means "not seen yet". The loop stores the elapsed time once, on the first pass
    // where the hold has begun, so a value above 0 proves the badge reached its hold before it
    // gave way.
    float settledAt = -1.0f;
    float lastAlpha = 1.0f;
    // The pointer is read only while it is still the shown announcement, never after the handover.
    // The opacity is sampled before each frame, so after the loop lastAlpha is the value just
    // before the frame that brought in the second text.
    while (Announce::GetShown() == first && frames < 600)
    {
        if (settledAt < 0.0f && first->m_holdElapsed > 0.0f)
        {
            settledAt = first->m_elapsed;
        }
        lastAlpha = first->m_alphaSpring.GetCurrent();
        Frame();
        ++frames;
    }
    EXPECT_LT(lastAlpha, 0.5f) << "the next starts once the badge is below half opacity";
    EXPECT_GT(lastAlpha, 0.01f) << "while the first still fades: the two overlap";
    ASSERT_NE(Announce::GetShown(), nullptr);
    EXPECT_EQ(Announce::GetShown()->m_text, "Second");
    EXPECT_GT(settledAt, 0.0f);
    EXPECT_EQ(Announce::GetWaitingCount(), 0u);
    // Nothing waits now, yet the query stays true because the shown announcement counts as
    // outstanding too.
    EXPECT_TRUE(Announce::AnyOutstandingAnnouncements());
    for (int i = 0; i < 600 && Announce::AnyOutstandingAnnouncements(); ++i)
    {
        Frame();
    }
    EXPECT_FALSE(Announce::AnyOutstandingAnnouncements()) << "pending until the last one leaves the queue";
    RunUntilNoAnnouncementShows();
}

TEST_F(ScreenEffectsTest, AFloodQueuesBoundedAndOddTextsShowAsTheyStand)
{
    // Percent signs and braces would be altered if the text were ever used as a format string, so
    // it has to come out exactly as it went in.
    std::string const odd = "100% {done} %s %n";
    Announce::CreateAnnounce(odd, b2Vec2(360.0f, 900.0f), 0.0f);
    Announce::CreateAnnounce("", b2Vec2(360.0f, 900.0f), 0.0f);
    Announce::CreateAnnounce(std::string(2000, 'x'), b2Vec2(360.0f, 900.0f), 0.0f);
    {
        // The capture covers just the flood, so lines logged by later frames can't add to the
        // count.
        TestSupport::LogCapture log;
        for (int i = 0; i < 200; ++i)
        {
            Announce::CreateAnnounce("Flood", b2Vec2(0.0f, 0.0f), 0.0f);
        }
        EXPECT_EQ(Announce::GetWaitingCount(), Announce::kMaxWaiting);
        // The three odd texts already hold three places, so kMaxWaiting - 3 of the 200 fit and
        // each of the others logs one line. With a limit of 50, for example, 47 would fit and 153
        // be dropped: 200 - 50 + 3.
        EXPECT_EQ(log.Count("ANNOUNCE:"), 200 - static_cast<int>(Announce::kMaxWaiting) + 3);
    }
    Frame();
    ASSERT_NE(Announce::GetShown(), nullptr);
    EXPECT_EQ(Announce::GetShown()->m_text, odd) << "unchanged";
    // One step of no time and one of half a second, the two extremes, while the odd text is on
    // screen.
    for (float dt : {0.0f, 0.5f})
    {
        Frame(dt);
    }
    // Drain the flood quickly: scene release destroys the shown one and the queue moves on.
    Announce::m_outstandingAnnouncementsVec.clear();
    Live()->m_effectsManager.ReleaseAll();
    EXPECT_EQ(Announce::GetShown(), nullptr) << "its pointer cleared itself";
    // The waiting list was emptied before the release, so this frame finds nothing to promote.
    // With entries left in it, the next one would be shown here.
    Frame();
    EXPECT_FALSE(Announce::AnyOutstandingAnnouncements());
    RunUntilNoAnnouncementShows();
}

TEST_F(ScreenEffectsTest, ACoinThroughThePalSplitsItsTimeByTheLegsAndTurnsGoldThere)
{
    // Both entities are declared before the effect, so they are destroyed after it and its
    // pointers to them hold for the whole flight.
    Engine::Entity::Entity_c coin("Collectable", "Coin");
    Engine::Entity::Entity_c pal("Doggy", "DoggyCoinMagnet");
    coin.SnapPosition(b2Vec2(0.0f, 0.0f));
    pal.SnapPosition(b2Vec2(100.0f, 0.0f));
    CoinCollect effect(CoinCollect::COIN_TYPE::SILVER_TO_GOLD, nullptr, &coin, &pal, 0.0f);
    float const a = (effect.m_waypoint - effect.m_start).Length();
    float const b = (effect.m_target - effect.m_waypoint).Length();
    // The share of the flight spent on the way to the pal, if speed is even over both legs. Legs
    // of 100 and 300 would give 0.25, a turn to gold a quarter of the way through.
    float const k = a / (a + b);
    EXPECT_EQ(effect.m_sprite->GetCurrentDisplayFrame() != nullptr, true);
    int reachedAt = -1;
    for (int i = 1; i <= 30; ++i)
    {
        bool const done = effect.Tick(kFrame);
        // Keeps the first tick at which the type has changed. If it never changes, the -1 stays
        // and the comparison after the loop fails.
        if (reachedAt < 0 && effect.m_type == CoinCollect::COIN_TYPE::GOLD)
        {
            reachedAt = i;
            // Searching backwards from position 0 can match only at the very start, so this is a
            // prefix test.
            EXPECT_EQ(effect.m_sprite->GetAnimationName().rfind("KRUGERAND_00", 0), 0u);
        }
        // Checked on each tick, so a flight that ends early fails as surely as one that ends late.
        EXPECT_EQ(done, i == 30);
    }
    // The change can be noticed only on a whole tick, so the result may be off by one tick's share
    // of the flight, about 0.033 with thirty ticks.
    EXPECT_NEAR(reachedAt * kFrame / CoinCollect::m_duration, k, kFrame / CoinCollect::m_duration + 1e-4f);
    b2Vec2 const end = SpritePosition(effect.m_sprite);
    EXPECT_NEAR(end.x, effect.m_target.x, 0.01f);
    EXPECT_NEAR(end.y, effect.m_target.y, 0.01f);
    EXPECT_EQ(effect.m_sprite->GetOpacity(), MainGame::coinCountUIAlpha);
    EXPECT_EQ(MainGame::m_coinSpinCount, 3);
}

TEST_F(ScreenEffectsTest, AllOnOnePointOrADeadSourceGivesNoNaN)
{
    // Made on the heap so that it can be deleted while the second effect is in flight.
    Engine::Entity::Entity_c* source = new Engine::Entity::Entity_c("Collectable", "Coin");
    source->SnapPosition(b2Vec2(0.0f, 0.0f));
    CoinCollect effect(CoinCollect::COIN_TYPE::SILVER, nullptr, source, nullptr, 0.0f);
    // Start, waypoint and target on one point.
    effect.m_hasWaypoint = true;
    // Both legs now have length 0, so splitting the time by a / (a + b) would be 0 / 0.
    effect.m_start = effect.m_waypoint = effect.m_target;
    effect.m_source = nullptr;
    effect.Tick(kFrame);
    b2Vec2 const p = SpritePosition(effect.m_sprite);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    EXPECT_NEAR(p.x, effect.m_target.x, 1e-3f);
    // A source that dies mid-flight leaves the start where it last was.
    CoinCollect second(CoinCollect::COIN_TYPE::GOLD, nullptr, source, nullptr, 0.0f);
    second.Tick(kFrame);
    // Taken after a tick with the source alive, so it is the last start that the living source
    // could have influenced.
    b2Vec2 const start = second.m_start;
    delete source;
    // The effect's handle reads null once the entity is deleted, where a plain pointer would
    // dangle.
    EXPECT_EQ(second.m_source.Get(), nullptr);
    for (float dt : {0.0f, 0.5f})
    {
        second.Tick(dt);
    }
    EXPECT_EQ(second.m_start.x, start.x);
    EXPECT_EQ(second.m_start.y, start.y);
}

TEST_F(ScreenEffectsTest, ElevenBullionPicturesMakeOneBurstAndADelayedOneHides)
{
    std::size_t const effects = Live()->m_effectsManager.GetEffects().size();
    unsigned const bursts = CoinCollect::GetBurstCount();
    unsigned const shows = MainGame::GetCoinCountShowCount();
    Engine::Entity::Entity_c bar("Collectable", "Bullion");
    float const delays[11] = {0.0f, 0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f};
    for (float delay : delays)
    {
        CoinCollect::CreateCoinCollect(CoinCollect::COIN_TYPE::BULLION, bar, delay);
    }
    // All eleven calls come without a frame between them, so the clock stands still and they share
    // one burst, while the coin count is asked to show for each.
    EXPECT_EQ(CoinCollect::GetBurstCount(), bursts + 1);
    EXPECT_EQ(MainGame::GetCoinCountShowCount(), shows + 11);
    EXPECT_EQ(Live()->m_effectsManager.GetEffects().size(), effects + 12) << "eleven pictures and one burst";
    EXPECT_LE(CoinCollect::m_coinSounds.GetCount(), 3u) << "the coin voice group cuts its oldest";
    // The last one created carries the 0.9 s delay, so it is still waiting after the single frame
    // below. The pointer must not be used after the long run, by which time the effect has gone.
    auto const* last = dynamic_cast<CoinCollect const*>(Live()->m_effectsManager.GetEffects().back());
    ASSERT_NE(last, nullptr);
    Frame();
    EXPECT_EQ(last->m_sprite->GetOpacity(), 0) << "invisible while delayed";
    EXPECT_FLOAT_EQ(last->m_startScale, 0.52f * 1.2f);
    Frames(2 * 60); // 0.9 s delay + 0.5 s flight: all done
    // Looks for the type instead of counting, so other effects still running don't matter.
    for (Engine::Effects::Effect_i const* e : Live()->m_effectsManager.GetEffects())
    {
        EXPECT_EQ(dynamic_cast<CoinCollect const*>(e), nullptr);
    }
}

TEST_F(ScreenEffectsTest, PlansTurnFrom35To308AndATheftSpinsOneTurnASecond)
{
    SecretPlansCollect collect(b2Vec2(400.0f, 600.0f), b2Vec2(40.0f, 1200.0f), 35.0f, 0.0f, true);
    EXPECT_FLOAT_EQ(collect.m_startScale, 0.52f);
    bool done = false;
    // One tick more than the sixty of a second, as adding up sixty rounded steps may fall just
    // short of the end.
    for (int i = 0; i < 61 && !done; ++i)
    {
        done = collect.Tick(kFrame);
    }
    EXPECT_TRUE(done);
    EXPECT_NEAR(collect.m_sprite->getRotation(), 308.0f, 0.01f);
    EXPECT_NEAR(collect.m_sprite->getScale(),
                MainGame::secretPlansScale * Engine::Game_c::m_deviceScaleNarrowest, 1e-4f);

    SecretPlansCollect theft(b2Vec2(40.0f, 1200.0f), b2Vec2(400.0f, 600.0f), MainGame::secretPlansAngle,
                             360.0f, false);
    EXPECT_FLOAT_EQ(theft.m_startScale, MainGame::secretPlansScale);
    // A quarter of a second at 360 degrees a second is 90 degrees. Steps of 0.25 are exact in
    // binary, so the fourth one lands exactly on the end of the flight.
    theft.Tick(0.25f);
    EXPECT_NEAR(theft.m_sprite->getRotation(), MainGame::secretPlansAngle + 90.0f, 0.01f);
    theft.Tick(0.25f);
    float const halfway = theft.m_sprite->getScale() / Engine::Game_c::m_deviceScaleNarrowest;
    // The mean of the two end scales, 0.435, plus a swell of 0.25 gives 0.685. The device scale
    // has been divided out of the sprite's scale first.
    EXPECT_NEAR(halfway, 0.5f * (0.35f + 0.52f) + 0.25f, 1e-3f) << "the swell peaks halfway";
    EXPECT_FALSE(theft.Tick(0.25f));
    EXPECT_TRUE(theft.Tick(0.25f));
    // The angle is not wrapped: after a whole turn it reads 360 more than at the start.
    EXPECT_NEAR(theft.m_sprite->getRotation(), MainGame::secretPlansAngle + 360.0f, 0.01f);
}

TEST_F(ScreenEffectsTest, TheStaticFormsHandTheirEffectsToTheScene)
{
    std::size_t const effects = Live()->m_effectsManager.GetEffects().size();
    SecretPlansCollect::CreateSecretPlansCollect(b2Vec2(0.0f, 0.0f), 35.0f);
    SecretPlansCollect::CreateSecretPlansRururSteals(b2Vec2(0.0f, 0.0f), MainGame::secretPlansAngle);
    CoinCollect::CreateCoinCollect(CoinCollect::COIN_TYPE::SILVER, b2Vec2(0.0f, 0.0f), 0.0f);
    EXPECT_EQ(Live()->m_effectsManager.GetEffects().size(), effects + 4) << "two plans, a coin and its burst";
    // Seventy frames outlast the plans' one second and the coin's shorter flight.
    Frames(70);
    for (Engine::Effects::Effect_i const* e : Live()->m_effectsManager.GetEffects())
    {
        EXPECT_EQ(dynamic_cast<SecretPlansCollect const*>(e), nullptr);
        EXPECT_EQ(dynamic_cast<CoinCollect const*>(e), nullptr);
    }
}
} // namespace
