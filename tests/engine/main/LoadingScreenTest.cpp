// The logo loading screen on the null backend with the generated asset pack: clamped time, the fade
// levels and the finish time, the layout for both orientations, on-demand frame loading, one-shot
// plays, the blink order and the release of every sprite and texture.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "engine/main/LoadingScreen.h"
#include "engine/scene/drawing/LayerManager.h"
#include "platform/stage/FileUtils.h"
#include "platform/stage/Layer.h"
#include "platform/stage/Ref.h"
#include "platform/stage/SceneRunner.h"
#include "platform/stage/Sprite.h"
#include "platform/stage/TextureCache.h"
#include "platform/stage/View.h"
#include "platform/stage/null/NullBackend.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace
{
using Anim = Engine::LoadingScreen_c::Anim;

// Shorter than the 1/30 s that a single tick may add to the clock, so Run advances the clock by
// the full time it is asked for.
constexpr float kFrame = 1.0f / 60.0f;

// Each test gets a new null backend, a landscape window and a root layer carrying the drawing
// layers, whose "UI" node takes the loading screen's sprites. The runner, view, layer manager and
// texture cache are singletons that outlive a test, so TearDown has to clear what was left in
// them.
class LoadingScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Stage::SceneRunner& runner = Stage::SceneRunner::Instance();
        // The runner is shared by the whole test program, so a run still open from before is ended
        // before its backend is replaced.
        runner.End();
        runner.SetBackend(std::make_unique<Stage::NullBackend>());
        SetWindow(1280.0f, 720.0f);
        runner.SetView(&Stage::View::Instance());
        Stage::FileUtils::Instance().SetAssetRoot(GRAVLIN_TEST_PACK_DIR);

        // The drawing layers' nodes, made the way a scene makes them.
        UiLayer();
        m_root = Stage::Layer::create();
        // The fixture's own reference, given back by Release in TearDown, so that draining the
        // autorelease pool cannot take the root away.
        m_root->Retain();
        // Makes nodes for the descriptions already in the manager, which is why UiLayer() is
        // called first: in the first test that call adds "UI", and without it there would be no
        // node to find below.
        Engine::LayerManager::Instance().CreateLayers(*m_root);
        m_uiNode = UiLayer().m_node;
        ASSERT_NE(m_uiNode, nullptr);
    }

    void TearDown() override
    {
        // The descriptions stay in the manager after the test, and without this loop they would
        // keep pointers to nodes that are gone.
        for (Engine::LayerDesc& desc : Engine::LayerManager::Instance().GetLayers())
        {
            desc.m_node = nullptr; // the nodes go with the root
        }
        m_root->removeAllChildren();
        m_root->Release();
        // The release test expects the cache to count down to 0, which one texture left over from
        // an earlier test would spoil.
        Stage::TextureCache::Instance().RemoveAll();
        Stage::AutoreleasePool::Instance().Drain();
        Stage::SceneRunner::Instance().End();
    }

    static void SetWindow(float w, float h)
    {
        // Frame and design size are equal, so the view's scale is 1 and the tests can state
        // positions in window pixels.
        Stage::View::Instance().SetFrameSize(Stage::Size{w, h});
        Stage::View::Instance().SetDesignResolutionSize(w, h, Stage::ResolutionPolicy::NoBorder);
    }

    // The description of the "UI" drawing layer; added once for the whole test program.
    static Engine::LayerDesc& UiLayer()
    {
        for (Engine::LayerDesc& desc : Engine::LayerManager::Instance().GetLayers())
        {
            if (desc.m_name == "UI")
            {
                return desc;
            }
        }
        return Engine::LayerManager::Instance().AddLayer(Engine::LayerDesc("UI"));
    }

    static void Run(Engine::LoadingScreen_c& screen, float seconds, float dt = kFrame)
    {
        // Rounded, because the float division can fall just short of a whole number: 0.25 s at
        // 1/60 s must give 15 ticks, not 14.
        int const ticks = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < ticks; ++i)
        {
            screen.Tick(dt, 0.0f);
        }
    }

    Stage::Layer* m_root = nullptr;   // owned (one reference): stands in for the scene's main layer
    Stage::Layer* m_uiNode = nullptr; // borrowed: a child of m_root
};

TEST_F(LoadingScreenTest, ALongFrameAdvancesByAThirtiethOnly)
{
    Engine::LoadingScreen_c screen;
    screen.Init();
    screen.Tick(0.2f, 0.5f);
    // The 0.2 s is cut to 1/30 s. The drip plays 20 frames a second, so it moves by 20 / 30 of a
    // frame, which shows that the animations get the cut time too.
    EXPECT_FLOAT_EQ(screen.GetClock(), 1.0f / 30.0f);
    EXPECT_FLOAT_EQ(screen.GetAnimation(Anim::DRIP).GetFramePosition(), 20.0f / 30.0f);
    screen.Tick(-1.0f, 0.5f); // a negative frame time counts as none
    EXPECT_FLOAT_EQ(screen.GetClock(), 1.0f / 30.0f);
}

TEST_F(LoadingScreenTest, FadesInHoldsAndFadesOutThenFinishes)
{
    Engine::LoadingScreen_c screen;
    struct Case_s
    {
        float clock;
        int level;
    };
    // The level rises over the first 0.5 s, holds at 255 until 5.5 s and is back at 0 at 6 s.
    // Halfway through a fade it is 127.5, cut to 127.
    Case_s const cases[] = {{0.0f, 0},   {0.25f, 127}, {0.5f, 255}, {3.0f, 255},
                            {5.5f, 255}, {5.75f, 127}, {6.0f, 0},   {9.0f, 0}};
    for (Case_s const& c : cases)
    {
        // Asked before Init: the level follows from the clock value passed in, not from the
        // screen's own clock.
        EXPECT_EQ(screen.LevelForClock(c.clock), c.level) << "clock " << c.clock;
    }

    screen.Init();
    Run(screen, 0.25f);
    ASSERT_FALSE(screen.GetSprites().empty());
    // One level of slack, since the clock is by now a sum of 15 float steps.
    EXPECT_NEAR(screen.GetSprites()[0]->GetColour().r, 127, 1);
    Run(screen, 2.75f);
    for (Stage::Sprite* sprite : screen.GetSprites())
    {
        EXPECT_EQ(sprite->GetColour().r, 255);
        EXPECT_EQ(sprite->GetColour().b, 255);
    }
    Run(screen, 2.9f); // 5.9 s
    // This check and the next stand 0.1 s before and 0.05 s after the 6 s mark, too far from it
    // for rounding in the summed clock to flip either.
    EXPECT_FALSE(screen.HasFinished());
    Run(screen, 0.15f); // 6.05 s
    EXPECT_TRUE(screen.HasFinished());
    for (Stage::Sprite* sprite : screen.GetSprites())
    {
        EXPECT_EQ(sprite->GetColour().g, 0);
    }
}

TEST_F(LoadingScreenTest, LaysTheLogoOutForEachOrientation)
{
    struct Case_s
    {
        float w, h;
        float faceX, faceY;
        float factor;
    };
    // The face sits off the window's centre by a share of the shorter side, 720 in both cases:
    // 0.04 and 0.1725 of it in landscape (28.8 and 124.2), 0.03 and 0.23 in portrait (21.6 and
    // 165.6).
    Case_s const cases[] = {
        {1280.0f, 720.0f, 640.0f + 28.8f, 360.0f + 124.2f, 0.6f},
        {720.0f, 1280.0f, 360.0f + 21.6f, 640.0f + 165.6f, 0.8f},
    };
    for (Case_s const& c : cases)
    {
        // Has to come before Init, which picks the factor for the orientation; until then the
        // factor is 1.
        SetWindow(c.w, c.h);
        Engine::LoadingScreen_c screen;
        EXPECT_FLOAT_EQ(screen.GetFaceScaleFactor(), 1.0f);
        screen.Init();
        EXPECT_NEAR(screen.GetFacePosition().x, c.faceX, 1e-3f);
        EXPECT_NEAR(screen.GetFacePosition().y, c.faceY, 1e-3f);
        EXPECT_FLOAT_EQ(screen.GetFaceScaleFactor(), c.factor);

        float const narrow = std::min(c.w, c.h);
        float const faceScale = narrow / 512.0f * c.factor; // the face image is 512 high
        Stage::Sprite const* backdrop = screen.GetAnimation(Anim::BACKDROP).GetFrame(0);
        ASSERT_NE(backdrop, nullptr);
        // The backdrop goes by the longer side and ignores the face factor: 1280 / 512 = 2.5 in
        // both orientations.
        EXPECT_FLOAT_EQ(backdrop->getScale(), std::max(c.w, c.h) / 512.0f);
        EXPECT_FLOAT_EQ(backdrop->getPosition().x, c.w / 2.0f);
        EXPECT_FLOAT_EQ(backdrop->getPosition().y, c.h / 2.0f);

        // The parts' offsets are fractions of this length, about 360.6 px in landscape and 480.8
        // px in portrait, so the logo keeps its proportions. In landscape the first name word
        // lands at x = 668.8 - 0.44 x 360.6, about 510.1.
        float const kf = narrow * 0.8347826f * c.factor;
        struct Part_s
        {
            Anim::Enum anim;
            float x, y;
        };
        Part_s const parts[] = {{Anim::FACE, 0.0f, 0.0f},
                                {Anim::FIRST_NAME_WORD, -0.44f, -0.6f},
                                {Anim::SECOND_NAME_WORD, 0.18f, -0.6f},
                                {Anim::DRIP, -0.158f, -0.75f},
                                {Anim::LEFT_BLINK, -0.16f, 0.24f},
                                {Anim::RIGHT_BLINK, 0.14f, 0.28f},
                                {Anim::TONGUE, 0.045f, -0.095f}};
        for (Part_s const& part : parts)
        {
            Stage::Sprite const* sprite = screen.GetAnimation(part.anim).GetFrame(0);
            ASSERT_NE(sprite, nullptr) << part.anim;
            EXPECT_FLOAT_EQ(sprite->getScale(), faceScale) << part.anim;
            EXPECT_NEAR(sprite->getPosition().x, c.faceX + part.x * kf, 1e-3f) << part.anim;
            EXPECT_NEAR(sprite->getPosition().y, c.faceY + part.y * kf, 1e-3f) << part.anim;
        }
    }
}

TEST_F(LoadingScreenTest, LoadsOnDemandFramesAtMostOneExtraPerTick)
{
    Engine::LoadingScreen_c screen;
    TestSupport::LogCapture log;
    screen.Init();
    // Four single images and the first frame of each of the four on-demand animations.
    EXPECT_EQ(screen.GetSprites().size(), 8u);
    EXPECT_EQ(screen.GetTextures().size(), 8u);
    EXPECT_EQ(log.Count("LOADING SCREEN TEXTURE LOAD: Shared/LoadingScreen/"), 8);
    EXPECT_EQ(m_uiNode->getChildrenCount(), 8u);
    EXPECT_EQ(screen.GetAnimation(Anim::DRIP).GetFrameCount(), 60);
    EXPECT_EQ(screen.GetAnimation(Anim::DRIP).GetLoadedFrameCount(), 1);

    Anim::Enum const onDemand[] = {Anim::DRIP, Anim::LEFT_BLINK, Anim::RIGHT_BLINK, Anim::TONGUE};
    // Init has already loaded frame 0 of each, so the first tick may bring a count to 2 at most.
    int previous[4] = {1, 1, 1, 1};
    // 120 ticks are 2 s, in which the drip plays only about 40 of its 60 frames. That all are
    // loaded afterwards shows that loading runs ahead of playing; at one frame a tick the drip
    // needs at least 59 ticks.
    for (int tick = 0; tick < 120; ++tick)
    {
        screen.Tick(kFrame, 0.0f);
        for (int i = 0; i < 4; ++i)
        {
            int const loaded = screen.GetAnimation(onDemand[i]).GetLoadedFrameCount();
            EXPECT_LE(loaded - previous[i], 1) << "animation " << onDemand[i] << " tick " << tick;
            previous[i] = loaded;
        }
    }
    for (Anim::Enum anim : onDemand)
    {
        EXPECT_TRUE(screen.GetAnimation(anim).IsAllLoaded()) << anim;
    }
    // The four single images plus 85 animation frames, 60 of them the drip's.
    EXPECT_EQ(screen.GetSprites().size(), 89u);
    EXPECT_EQ(screen.GetTextures().size(), 89u);
    // A frame loaded during play takes frame 0's place and scale.
    Engine::LoadingScreen_c::AnimatedSprite const& drip = screen.GetAnimation(Anim::DRIP);
    EXPECT_EQ(drip.GetFrame(37)->getPosition().x, drip.GetFrame(0)->getPosition().x);
    EXPECT_EQ(drip.GetFrame(37)->getScale(), drip.GetFrame(0)->getScale());
    // The looping drip shows exactly its current frame.
    int shown = 0;
    for (int i = 0; i < drip.GetFrameCount(); ++i)
    {
        shown += drip.GetFrame(i)->isVisible() ? 1 : 0;
    }
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(drip.GetFrame(drip.GetFrameIndex())->isVisible());
}

TEST_F(LoadingScreenTest, OneShotsHoldTheLastFrameAndLoopsWrap)
{
    struct Case_s
    {
        bool oneShot;
        bool hide;
        int index;
        bool visible;
    };
    // Five frames at 30 frames per second, played for 10 frames' time.
    Case_s const cases[] = {{true, false, 4, true}, {true, true, 4, false}, {false, false, 0, true}};
    for (Case_s const& c : cases)
    {
        Engine::LoadingScreen_c::AnimatedSprite animation;
        animation.Configure(30.0f, false, c.oneShot, true);
        for (int i = 0; i < 5; ++i)
        {
            animation.AddFrame("none"); // no owner: frames stay empty, the stepping is the same
        }
        if (c.oneShot)
        {
            c.hide ? animation.PlayOneShotThenHide(0.0f) : animation.PlayOneShot(0.0f);
        }
        for (int i = 0; i < 10; ++i)
        {
            // Each tick is worth 30 x 0.03343 = 1.003 frames. The extra 1e-4 puts ten ticks at
            // 10.03 and not a hair below 10, so the five-frame loop has wrapped twice and stands
            // on index 0 instead of 4.
            animation.Tick(0.01f * 10.0f / 3.0f + 1e-4f);
        }
        EXPECT_EQ(animation.GetFrameIndex(), c.index) << c.oneShot << c.hide;
        EXPECT_EQ(animation.IsVisible(), c.visible) << c.oneShot << c.hide;
        if (c.oneShot)
        {
            // A one-shot stops at 4.00001, the frame count less 0.99999, which still truncates to
            // the last index, 4.
            EXPECT_NEAR(animation.GetFramePosition(), 5.0f - 0.99999f, 1e-5f);
        }
    }
}

TEST_F(LoadingScreenTest, ABlinkPlaysTheRightEyeFirstAndHidesBoth)
{
    Engine::LoadingScreen_c screen;
    screen.Init();
    Engine::LoadingScreen_c::AnimatedSprite const& left = screen.GetAnimation(Anim::LEFT_BLINK);
    Engine::LoadingScreen_c::AnimatedSprite const& right = screen.GetAnimation(Anim::RIGHT_BLINK);
    // Fine enough to measure the 0.05 s between the eyes, which is ten of these ticks. The wait
    // below lasts up to 1000 x 0.005 = 5 s.
    float const dt = 0.005f;
    int tick = 0;
    while (!right.IsVisible() && tick < 1000) // the first blink comes within 3 s
    {
        screen.Tick(dt, 0.0f);
        ++tick;
    }
    ASSERT_TRUE(right.IsVisible());
    EXPECT_TRUE(left.IsVisible());
    EXPECT_GT(right.GetFramePosition(), 0.0f);
    EXPECT_EQ(left.GetFramePosition(), 0.0f); // still waiting for its delay

    // A negative value means "not hidden yet"; testing for it below keeps the first time from
    // being overwritten.
    float rightHidden = -1.0f;
    float leftHidden = -1.0f;
    float const start = screen.GetClock();
    for (int i = 0; i < 100 && (rightHidden < 0.0f || leftHidden < 0.0f); ++i)
    {
        screen.Tick(dt, 0.0f);
        float const elapsed = screen.GetClock() - start;
        if (rightHidden < 0.0f && !right.IsVisible())
        {
            rightHidden = elapsed;
        }
        if (leftHidden < 0.0f && !left.IsVisible())
        {
            leftHidden = elapsed;
        }
    }
    ASSERT_GT(rightHidden, 0.0f);
    ASSERT_GT(leftHidden, 0.0f);
    // The left eye starts 0.05 s after the right one. All times are read at tick ends, hence the
    // slack of two ticks, 0.01 s.
    EXPECT_NEAR(leftHidden - rightHidden, 0.05f, 2.0f * dt);
    EXPECT_NEAR(rightHidden, 5.0f / 30.0f, 2.0f * dt);
    // Hiding does not rewind: the finished one-shot still stands on its last frame.
    EXPECT_EQ(right.GetFrameIndex(), 4);
    EXPECT_FALSE(right.GetFrame(4)->isVisible());
}

TEST_F(LoadingScreenTest, ReleaseRemovesEverySpriteAndTexture)
{
    Engine::LoadingScreen_c screen;
    screen.Init();
    Run(screen, 0.5f);
    std::size_t const created = screen.GetSprites().size();
    // More than Init's eight, so the release also has to cover the frames that Tick loaded.
    ASSERT_GT(created, 8u);
    ASSERT_EQ(m_uiNode->getChildrenCount(), created);

    screen.Release();
    EXPECT_EQ(m_uiNode->getChildrenCount(), 0u);
    EXPECT_TRUE(screen.GetSprites().empty());
    EXPECT_TRUE(screen.GetTextures().empty());
    for (int anim = 0; anim < Anim::COUNT; ++anim)
    {
        // The frame entries go as well as their sprites, so the Init further down starts from
        // empty animations.
        EXPECT_EQ(screen.GetAnimation(static_cast<Anim::Enum>(anim)).GetFrameCount(), 0);
    }
    Stage::TextureCache const& cache = Stage::TextureCache::Instance();
    EXPECT_EQ(cache.TextureForName("Shared/LoadingScreen/BACKDROP_00000.png"), nullptr);
    EXPECT_EQ(cache.TextureForName("Shared/LoadingScreen/DRIPPY/DRIPPY_00000.png"), nullptr);
    EXPECT_EQ(cache.CachedCount(), 0u);

    // A later phase keeps the clock, builds the logo again and loads its frames on demand again.
    float const clock = screen.GetClock();
    screen.Init();
    EXPECT_EQ(screen.GetClock(), clock);
    EXPECT_EQ(screen.GetSprites().size(), 8u);
    Run(screen, 2.0f);
    EXPECT_TRUE(screen.GetAnimation(Anim::DRIP).IsAllLoaded());
}

TEST_F(LoadingScreenTest, MissingImagesAndLayerAreLoggedNotFatal)
{
    TestSupport::TempDir empty;
    Stage::FileUtils::Instance().SetAssetRoot(empty.Path());
    Engine::LoadingScreen_c screen;
    TestSupport::LogCapture log;
    screen.Init();
    // The ticks run without a single sprite, so stepping and fading must cope with frames that did
    // not load.
    Run(screen, 0.5f);
    EXPECT_TRUE(screen.GetSprites().empty());
    EXPECT_TRUE(log.Contains("LOADING SCREEN: image Shared/LoadingScreen/BACKDROP_00000.png did not load"));
    EXPECT_TRUE(log.Contains("LOADING SCREEN: no face image"));

    Stage::FileUtils::Instance().SetAssetRoot(GRAVLIN_TEST_PACK_DIR);
    // Stands for a scene without the layer: the description stays registered but has no node.
    UiLayer().m_node = nullptr;
    Engine::LoadingScreen_c unplaced;
    log.Clear();
    unplaced.Init();
    EXPECT_EQ(unplaced.GetSprites().size(), 8u);
    EXPECT_TRUE(log.Contains("LOADING SCREEN: no \"UI\" layer"));
    // Released while the node is still missing, so the release must manage sprites that were never
    // placed; only then is the shared description restored.
    unplaced.Release();
    UiLayer().m_node = m_uiNode;
}
} // namespace
