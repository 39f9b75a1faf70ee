// The main game's hints in the booted game on the null backend: a hint shows for its lifetime,
// then fades out and reports that it has finished; a paused scene freezes it; its lines keep inside
// the margins; the main-game state owns what it is handed, ticks in order and deletes the finished
// ones, and a hint handed over while no main game is live is dropped; a tracked hint follows its
// entity (the arrows' drawing is in RunHintsTest.cpp).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/GameBase.h"
#include "engine/core/Singleton.h"
#include "engine/core/Translator.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/entities/Entity.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "game/screens/HintText.h"
#include "tests/game/core/BootedGame.h"

namespace
{
using Gravlin::GravlinRulesStateMainGame_c;
using Hint = GravlinRulesStateMainGame_c::HintText;

// A plain entity with one visible sprite layer, for a hint to track.
class Tracked : public Engine::Entity::Entity_c
{
public:
    Tracked() : Entity_c("Tracked", "Tracked")
    {
        Engine::AdvancedSprite::CompoundSpriteLayerDescription description;
        description.SetLayer("PlayLayer2");
        description.m_animationName = "GOGS_FREEFALL_BODY_00";
        description.m_layerName = "body";
        GetOrCreateCompoundSprite().AddLayer(description);
    }
};

class HintTextTest : public GameTest::BootedGame
{
protected:
    void TearDown() override
    {
        if (Live() != nullptr)
        {
            Live()->m_paused = false;
        }
    }
    static float Width() { return Stage::SceneRunner::Instance().GetWinSize().width; }
};
} // namespace

TEST_F(HintTextTest, AHintShowsForItsLifetimeThenFadesOutAndAPauseFreezesIt)
{
    Hint hint;
    EXPECT_EQ(hint.AddText(b2Vec2(0.0f, 0.0f), "MainGame.Hint.Guns.Aim", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f),
              &hint);
    EXPECT_EQ(hint.AddArrow(b2Vec2(10.0f, -5.0f), 180.0f, true, true), &hint);
    ASSERT_EQ(hint.m_lines.size(), 1u);
    EXPECT_EQ(hint.m_lines[0].m_text,
              Engine::Templates::Singleton_c<Engine::Localisation::Translator>::Instance().LookUp(
                  "MainGame.Hint.Guns.Aim"));
    EXPECT_FLOAT_EQ(hint.m_lifetime, 5.0f);
    EXPECT_FLOAT_EQ(hint.m_fade.GetCurrent(), 0.0f);

    Live()->m_paused = true;
    EXPECT_TRUE(hint.Tick(1.0f));
    EXPECT_FLOAT_EQ(hint.m_lifetime, 5.0f);
    EXPECT_FLOAT_EQ(hint.m_fade.GetCurrent(), 0.0f);
    Live()->m_paused = false;

    int frames = 0;
    while (hint.Tick(kFrame) && frames < 60 * 20)
    {
        ++frames;
        if (frames == 60 * 4)
        {
            EXPECT_GT(hint.m_fade.GetCurrent(), 0.9f); // faded in
        }
    }
    EXPECT_GE(frames, 5 * 60 - 1); // the whole lifetime
    EXPECT_LT(frames, 60 * 20);    // then it ends
    EXPECT_FLOAT_EQ(hint.m_lifetime, 0.0f);
    EXPECT_NEAR(hint.m_fade.GetCurrent(), 0.0f, 0.001f);
    ASSERT_EQ(hint.m_arrows.size(), 1u);
    EXPECT_TRUE(hint.m_arrows[0]->m_swayReversed);
}

TEST_F(HintTextTest, LinesKeepInsideTheMarginsOnlyUpwardsFromTheBottom)
{
    float const w = Width();
    struct Row
    {
        b2Vec2 position;
        float marginX, marginBottom;
        b2Vec2 drawn;
    };
    Row const rows[] = {
        {b2Vec2(0.0f, 0.0f), 0.2f, 0.1f, b2Vec2(0.2f * w, 0.1f * w)},
        {b2Vec2(w, 0.5f * w), 0.2f, 0.1f, b2Vec2(0.8f * w, 0.5f * w)},
        {b2Vec2(0.5f * w, 5.0f * w), 0.0f, 0.0f, b2Vec2(0.5f * w, 5.0f * w)},
        {b2Vec2(-w, -w), 0.0f, 0.0f, b2Vec2(0.0f, 0.0f)},
    };
    for (Row const& row : rows)
    {
        Hint hint;
        hint.m_position = row.position;
        hint.m_marginX = row.marginX;
        hint.m_marginBottom = row.marginBottom;
        EXPECT_FLOAT_EQ(hint.GetDrawPoint().x, row.drawn.x);
        EXPECT_FLOAT_EQ(hint.GetDrawPoint().y, row.drawn.y);
    }
}

TEST_F(HintTextTest, TheLiveMainGameOwnsItsHintsAndDropsThemWithoutOne)
{
    GravlinRulesStateMainGame_c::m_thisPtr = nullptr;
    GravlinRulesStateMainGame_c::AddHintText(new Hint()); // dropped (deleted) at once
    GravlinRulesStateMainGame_c::AddHintText(nullptr);

    // Out of training and without a hero the state builds no hints of its own.
    bool const training = Game()->m_options.m_data.TrainingEnabled;
    Game()->m_options.m_data.TrainingEnabled = false;
    {
        GravlinRulesStateMainGame_c state;
        GravlinRulesStateMainGame_c::m_thisPtr = &state;
        auto* shortLived = new Hint();
        shortLived->m_lifetime = 0.0f;
        auto* first = new Hint();
        auto* last = new Hint();
        GravlinRulesStateMainGame_c::AddHintText(first);
        GravlinRulesStateMainGame_c::AddHintText(shortLived);
        GravlinRulesStateMainGame_c::AddHintText(last);
        ASSERT_EQ(state.m_hintTexts.size(), 3u);
        state.ProcessHintText(kFrame); // the short-lived hint has not faded in: it ends now
        ASSERT_EQ(state.m_hintTexts.size(), 2u);
        EXPECT_EQ(state.m_hintTexts[0], first);
        EXPECT_EQ(state.m_hintTexts[1], last);
        for (int i = 0; i < 60 * 20; ++i)
        {
            state.ProcessHintText(kFrame);
        }
        EXPECT_TRUE(state.m_hintTexts.empty());
        GravlinRulesStateMainGame_c::AddHintText(new Hint()); // deleted with the state
    }
    Game()->m_options.m_data.TrainingEnabled = training;
    EXPECT_EQ(GravlinRulesStateMainGame_c::m_thisPtr, nullptr);
}

// A hint tracking an entity sits at its offset from the entity's screen point, waits (no count-down)
// while the entity is below the screen, and ends once the entity leaves the alive state or is gone.
TEST_F(HintTextTest, ATrackedHintFollowsItsEntityWaitsBelowTheScreenAndEndsWithIt)
{
    Engine::Camera::Camera_c* camera = Engine::GameBase_c::GetCurrentCamera();
    ASSERT_NE(camera, nullptr);
    float const w = Width();
    auto* entity = new Tracked();
    ASSERT_TRUE(entity->IsVisible());
    entity->SetPosition(camera->ConvertScreenToWorld(b2Vec2(0.5f * w, 300.0f)));

    Hint hint;
    EXPECT_EQ(hint.SetEntityToTrack(*entity), &hint);
    hint.m_position = b2Vec2(0.0f, 0.3f * w);
    EXPECT_TRUE(hint.Tick(kFrame));
    EXPECT_NEAR(hint.GetDrawPoint().x, 0.5f * w, 0.01f);
    EXPECT_NEAR(hint.GetDrawPoint().y, 300.0f + 0.3f * w, 0.01f);
    float const left = hint.m_lifetime;
    EXPECT_LT(left, 5.0f);

    entity->SetPosition(camera->ConvertScreenToWorld(b2Vec2(0.5f * w, -5000.0f)));
    ASSERT_TRUE(entity->IsOffBottomOfScreen());
    EXPECT_TRUE(hint.Tick(1.0f));
    EXPECT_FLOAT_EQ(hint.m_lifetime, left) << "waits while its entity is below the screen";

    entity->SetPosition(camera->ConvertScreenToWorld(b2Vec2(0.5f * w, 300.0f)));
    entity->SetLifeState(Engine::Entity::LifeState::Died);
    EXPECT_FALSE(hint.Tick(kFrame)) << "ends when its entity is no longer alive";

    Hint orphan;
    orphan.SetEntityToTrack(*entity);
    entity->PrepareForDeletion();
    delete entity;
    EXPECT_EQ(orphan.m_trackedEntity.Get(), nullptr);
    EXPECT_FALSE(orphan.Tick(kFrame)) << "ends when its entity is gone";
}

// The booted game reads its texts in English from the pack's language file: a hint's key shows its
// English words, never the missing-key marker.
TEST_F(HintTextTest, TheBootedGameShowsTheEnglishTexts)
{
    auto const& translator = Engine::Templates::Singleton_c<Engine::Localisation::Translator>::Instance();
    EXPECT_EQ(translator.LookUp("MainGame.Hint.LostDog1"), "Your pal has flown off!");
    EXPECT_EQ(translator.LookUp("MainGame.Hint.LostDog2"), "Open a cage to free another");
    Hint hint;
    hint.AddText(b2Vec2(0.0f, 0.0f), "MainGame.Hint.LostDog1", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    ASSERT_EQ(hint.m_lines.size(), 1u);
    EXPECT_EQ(hint.m_lines[0].m_text, "Your pal has flown off!");
}

TEST_F(HintTextTest, LinesWithFormatCharactersUnknownIconsOrTwoThousandCharactersAreShownAsTheyStand)
{
    struct Row
    {
        char const* name;
        std::string text;
        float dt; // the frame time of every tick
    };
    Row const rows[] = {
        {"format characters", "100% off %s %n %d%%", kFrame},
        {"an unknown icon", "#FFFFFF{NO.SUCH.ICON} and {", kFrame},
        {"two thousand characters", std::string(2000, 'W'), kFrame},
        {"half-second frames", "50% more", 0.5f},
    };
    for (Row const& row : rows)
    {
        Hint hint;
        hint.m_position = b2Vec2(0.5f * Width(), 0.5f * Width());
        hint.AddRawText(b2Vec2(0.0f, 0.0f), row.text, 0.0f, 3.0f, 15.0f, 2.0f, 4.0f)
            ->AddText(b2Vec2(0.0f, -40.0f), "MainGame.Hint.NoSuchKey", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        ASSERT_EQ(hint.m_lines.size(), 2u) << row.name;
        EXPECT_EQ(hint.m_lines[0].m_text, row.text) << row.name;
        EXPECT_TRUE(hint.Tick(0.0f)) << row.name << ": a frame of no time changes nothing";
        EXPECT_FLOAT_EQ(hint.m_lifetime, 5.0f) << row.name;
        int frames = 0;
        while (hint.Tick(row.dt) && frames < 60 * 20)
        {
            ++frames;
            Frame(); // the frame draws what the tick handed over
        }
        EXPECT_LT(frames, 60 * 20) << row.name << ": it ends after its lifetime and fade";
        EXPECT_EQ(hint.m_lines[0].m_text, row.text) << row.name;
        EXPECT_TRUE(std::isfinite(hint.GetDrawPoint().x) && std::isfinite(hint.GetDrawPoint().y)) << row.name;
    }
}
