// The boss entries in the booted game on the null backend: every pattern's built script (waypoints
// on the screen, command kinds and parameters) against a compact expected list, the pattern choice
// (training forces pattern 0, the run's shuffle keeps the first), the warnings, the dead-hero tails,
// the escape's points, statistics and phase-manager calls, the background zeppelins, and the
// catalogue's boss, pirate and escort rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/core/GameBase.h"
#include "engine/main/Game.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/sprites/CompoundSpriteLayer.h"
#include "game/audio/SoundList.h"
#include "game/core/EffectSprites.h"
#include "game/core/GameStatistics.h"
#include "game/entities/craft/EntityGunBarrageBalloon.h"
#include "game/entities/craft/EntityRodivUvede.h"
#include "game/entities/craft/EntitySceneryCraft.h"
#include "game/phases/NavigationCommands.h"
#include "game/phases/NavigationCraftCommands.h"
#include "game/phases/PhaseEntryFokkers.h"
#include "game/phases/PhaseEntryGunship.h"
#include "game/phases/PhaseEntryPirate.h"
#include "game/phases/PhaseEntryRodivUvede.h"
#include "tests/game/phases/PhaseFixture.h"

namespace
{
using namespace Gravlin::Navigation;
using Engine::Entity::LifeState;
using Gravlin::DisplayGunshipWarningFunctor_c;
using Gravlin::DisplayRodivUvedeWarningFunctor_c;
using Gravlin::PhaseEntryGunship_c;
using Gravlin::PhaseEntryRodivUvede_c;
using Gravlin::Entity::EntityGunBarrageBalloon_c;
using Gravlin::Entity::EntityRodivUvede_c;
using GunshipPattern = PhaseEntryGunship_c::GunshipPattern;
using ZeppelinPattern = PhaseEntryRodivUvede_c::RodivUvedePattern;
using Word = Gravlin::PerGameWord::Enum;
using Strings = std::vector<std::string>;
// One frame at 60 per second. The hero-death tests and the ordinary-frame runs advance the scripts
// by this amount, so a time limit of 120 s there is about 7200 steps.
constexpr float kStep = 1.0f / 60.0f;
using Gravlin::PhaseManager_c;

// Formats a float for the compact script lines. %g keeps six significant digits and drops trailing
// zeros, so 6000.0f becomes "6000" and 0.15f, which is not exact in binary, still becomes "0.15".
// The expected lists therefore hold the short form, and differences past the sixth digit do not
// show.
std::string Num(float v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

// The bank member's name without its "SPEECH_" prefix; "-" for none.
std::string LineName(Engine::AD::SoundBase_c const* line)
{
    // A command may have no line in a slot. The gunship's entrance has no third line, so its
    // expected text carries "-" there and keeps the number of fields the same.
    if (line == nullptr)
    {
        return "-";
    }
    // The line is found by the address of its sound and not by its content, so a command must
    // point at the very object that the bank's table lists. A sound from elsewhere falls through
    // to "?", which matches no expected list.
    for (auto const& entry : Gravlin::AD::SoundList_c::kEntries)
    {
        if (entry.entry == line)
        {
            std::string name = entry.member;
            // rfind with a start of 0 can match at the front of the name and nowhere else, which
            // makes it a prefix test. The 7 is the length of "SPEECH_" and must change with it.
            return name.rfind("SPEECH_", 0) == 0 ? name.substr(7) : name;
        }
    }
    return "?";
}

// One command as a short line: its kind and the parameters it was built with. An arc of exactly
// `arc` prints as "arc" (the zeppelin's 5 % of the window width, in world units).
std::string Describe(Command_i* c, float arc)
{
    // The comparison is exact, so the caller has to compute the arc by the same conversion as the
    // script's builder. The test for zero keeps a flat move printing as "0" when the caller passes
    // an arc of 0, as the gunship test does.
    auto const arcText = [arc](float a) { return a == arc && a != 0.0f ? std::string("arc") : Num(a); };
    // A dynamic_cast also succeeds for a class derived from the one asked for. A command kind that
    // derives from another kind in this chain must therefore be tried before its base, or it would
    // print as the base and lose its own parameters. Keep that in mind when adding or moving a
    // branch.
    if (auto* x = dynamic_cast<Command_DoBossIntro*>(c))
    {
        // The start functor is told apart by its class, since the two warnings differ in type and
        // not in a stored parameter. Any other functor, or none, prints as "?" and fails the
        // comparison.
        std::string functor =
            dynamic_cast<DisplayGunshipWarningFunctor_c*>(x->m_startFunctor.get()) != nullptr      ? "gunship"
            : dynamic_cast<DisplayRodivUvedeWarningFunctor_c*>(x->m_startFunctor.get()) != nullptr ? "rurur"
                                                                                                   : "?";
        // The order is time, arc, easing, three spoken lines, delay, tune, time limit and functor.
        // In "intro 3 0 1 RUZOV_SUPREME GLIMZERS_SUPREME - d0 t4 l6 gunship" the move takes 3 with
        // no arc and easing 1, the third line is missing, the delay is 0, the tune is 4 and the
        // limit is 6.
        return "intro " + Num(x->m_time) + " " + Num(x->m_arcAmplitude) + " " + std::to_string(x->m_easing) +
               " " + LineName(x->m_firstLine) + " " + LineName(x->m_secondLine) + " " +
               LineName(x->m_thirdLine) + " d" + Num(x->m_delay) + " t" + std::to_string(x->m_tune) + " l" +
               Num(x->m_timeLimit) + " " + functor;
    }
    if (auto* x = dynamic_cast<Command_GoToPointWhileFiringAtBexo_c*>(c))
    {
        // Time and time left are both printed because the second is the running countdown. On a
        // script that has not been stepped they agree, hence the two sixes in "fire 6 0 0 6 0".
        return "fire " + Num(x->m_time) + " " + Num(x->m_arcAmplitude) + " " + std::to_string(x->m_easing) +
               " " + Num(x->m_timeLeft) + " " + Num(x->m_sweepAmplitude);
    }
    if (auto* x = dynamic_cast<Command_GoToPointAndSetGunAngle_c*>(c))
    {
        return "aim " + Num(x->m_speed) + " " + Num(x->m_arcAmplitude) + " " + std::to_string(x->m_easing) +
               " " + Num(x->m_targetAngle) + (x->m_reAim ? " reaim" : "");
    }
    if (auto* x = dynamic_cast<Command_GoToPointInTime*>(c))
    {
        return "intime " + Num(x->m_time) + " " + arcText(x->m_arcAmplitude) + " " +
               std::to_string(x->m_easing);
    }
    if (auto* x = dynamic_cast<Command_GoToPoint*>(c))
    {
        return "goto " + Num(x->m_speed) + " " + Num(x->m_arcAmplitude) + " " + std::to_string(x->m_easing);
    }
    if (auto* x = dynamic_cast<Command_PushConversationPRIVATE*>(c))
    {
        // Both kinds share the same base fields, so the more specific class decides the word. The
        // expected lists use "say" throughout, so a conversation that makes the script wait would
        // show up as "talk".
        std::string const kind =
            dynamic_cast<Command_PushConversationNoWait*>(c) != nullptr ? "say " : "talk ";
        // The suffix appears when a replacement line for a dead hero is set. No expected list has
        // it, so setting one in a script makes the comparison fail.
        return kind + std::to_string(x->m_speaker) + " " + LineName(x->m_line) + " " + Num(x->m_delay) +
               (x->m_deadHeroLine != nullptr ? " dead" : "");
    }
    if (auto* x = dynamic_cast<Command_GunBarrageOpenLid*>(c))
    {
        return "lid " + Num(x->m_openTime) + " " + std::to_string(x->m_lidMode);
    }
    if (auto* x = dynamic_cast<Command_GunBarrageClosePlinkyActivationWindow*>(c))
    {
        return "window " + Num(x->m_timeLeft);
    }
    if (auto* x = dynamic_cast<Command_CreateFlak*>(c))
    {
        return x->m_doNotWait ? "flak nowait" : "flak wait";
    }
    if (auto* x = dynamic_cast<Command_Wait*>(c))
    {
        return "wait " + Num(x->m_timeLeft);
    }
    if (dynamic_cast<Command_Bexo_Dead*>(c) != nullptr)
    {
        return "marker";
    }
    if (auto* x = dynamic_cast<Command_GoToEndWithWobble*>(c))
    {
        // The weave's angle is checked as a range and left out of the text, so one expected line
        // fits every angle from 0 to 359. Outside that range the suffix breaks the match.
        bool const angleOk = x->m_angle >= 0.0f && x->m_angle <= 359.0f;
        return "wobble " + Num(x->m_speed) + " " + Num(x->m_wobbleX) + " " + Num(x->m_wobbleY) +
               (angleOk ? "" : " bad-angle");
    }
    if (auto* x = dynamic_cast<Command_RodivUvedeSetPropellorAngles*>(c))
    {
        return "angles " + Num(x->m_first) + " " + Num(x->m_second) + " " + Num(x->m_time);
    }
    if (auto* x = dynamic_cast<Command_RodivUvedeSetPropellorOffsets*>(c))
    {
        return "offsets " + Num(x->m_first) + " " + Num(x->m_second) + " " + Num(x->m_time);
    }
    if (dynamic_cast<Command_RodivUvedeWaitForPropellors*>(c) != nullptr)
    {
        return "waitprops";
    }
    if (auto* x = dynamic_cast<Command_RodivUvedeSetRotationMultiplier*>(c))
    {
        return "spin " + Num(x->m_multiplier);
    }
    if (auto* x = dynamic_cast<Command_RodivUvedeSetIsHatchOpen*>(c))
    {
        return x->m_open ? "hatch open" : "hatch shut";
    }
    if (dynamic_cast<Command_RodivUvedeStealPlan*>(c) != nullptr)
    {
        return "steal";
    }
    if (auto* x = dynamic_cast<Command_RodivUvedeSpawnHugeFokker*>(c))
    {
        return "fighters " + std::to_string(x->m_mode);
    }
    if (auto* x = dynamic_cast<Command_RodivUvedeStartEngineFail*>(c))
    {
        // The last two numbers are the interval and what is left of it. They are equal in a fresh
        // script, as in "fail 1.5 0.15 0.15".
        return "fail " + Num(x->m_timeLeft) + " " + Num(x->m_interval) + " " + Num(x->m_intervalLeft);
    }
    if (dynamic_cast<Command_Rurur_BumpPatternIndex*>(c) != nullptr)
    {
        return "bump";
    }
    // A new command kind ends up here until it gets its own branch, and the script test then fails
    // with "unknown" in the place of that command.
    return "unknown";
}

// The manager's commands, in order, as short lines.
Strings Commands(NavigationManager_c const& manager, float arc)
{
    Strings out;
    for (std::size_t i = 0; i < manager.GetCommandCount(); ++i)
    {
        out.push_back(Describe(manager.GetCommand(i), arc));
    }
    return out;
}

// Flattens the pieces in the order given, so the patterns can share their common stretches. A
// shared piece that changes alters the expectation of each pattern that uses it.
Strings Join(std::initializer_list<Strings> parts)
{
    Strings out;
    for (Strings const& part : parts)
    {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// A screen point as the tables give it: fractions of the window plus multiples of h.
struct Point
{
    // The screen point is (xW * width + xh * h, yH * height + yh * h), where h is the craft's own
    // size in pixels. With y growing upwards, {0.5, 0, 0, -1} lies at half the width and one h
    // below the bottom edge, and {0, -2, 0.5, 0} lies two h left of the window at half its height.
    float xW, xh, yH, yh;
};

class BossEntriesTest : public PhaseTest::PhaseFixture
{
protected:
    // Removes the craft a test made and puts the boss classes' static state back. That state
    // outlives a test, so a list shortened to two patterns or an index of 7 would otherwise leak
    // into whichever test runs next.
    void TearDown() override
    {
        for (auto& made : m_made)
        {
            // The hero-death tests delete craft that they have already handed to Keep. This loop
            // relies on the handle reading null once its entity is gone, and so skips those
            // instead of deleting them twice.
            if (Engine::Entity::Entity_c* e = made.Get())
            {
                e->PrepareForDeletion();
                delete e;
            }
        }
        m_made.clear();
        PhaseEntryGunship_c::m_patternIndex = 0;
        PhaseEntryRodivUvede_c::m_patternIndex = 0;
        // The working lists are rebuilt from the constant tables, which undoes both a test's own
        // assignment and the shuffle made by StartGame.
        PhaseEntryGunship_c::m_gunshipPatternsVec.assign(std::begin(PhaseEntryGunship_c::m_gunshipPatterns),
                                                         std::end(PhaseEntryGunship_c::m_gunshipPatterns));
        PhaseEntryRodivUvede_c::m_rururPatternsVec.assign(std::begin(PhaseEntryRodivUvede_c::m_rururPatterns),
                                                          std::end(PhaseEntryRodivUvede_c::m_rururPatterns));
        // The base tears down last, so the craft above are deleted while the fixture's game is
        // still in place.
        PhaseFixture::TearDown();
    }
    // Registers an entity for deletion in TearDown and hands the same pointer back, so it can be
    // wrapped around a spawn call without changing its type.
    template <typename T>
    T* Keep(T* entity)
    {
        m_made.emplace_back(entity);
        return entity;
    }
    static Engine::Camera::Camera_c& Camera() { return *Engine::GameBase_c::GetCurrentCamera(); }
    static b2Vec2 Window() { return Gravlin::EffectSprites::WindowSize(); }
    // The waypoints match the screen points (h in pixels), in the world of the current camera.
    static void ExpectWayPoints(NavigationManager_c const& manager, std::vector<Point> const& points, float h,
                                std::string const& what)
    {
        // A failed ASSERT leaves this helper and not the calling test, which goes on with its
        // other checks. It has to stop here because the loop below would otherwise ask for
        // waypoints that do not exist.
        ASSERT_EQ(manager.GetWayPointCount(), points.size()) << what;
        b2Vec2 const w = Window();
        for (std::size_t i = 0; i < points.size(); ++i)
        {
            Point const& p = points[i];
            // The sum is built in pixels and converted once, through the camera as it stands now.
            // The camera must therefore not move between the spawn and this check, or the two
            // sides would be measured in different views.
            b2Vec2 const expected =
                Camera().ConvertScreenToWorld(b2Vec2(p.xW * w.x + p.xh * h, p.yH * w.y + p.yh * h));
            b2Vec2 const got = manager.GetWayPoint(i)->GetPosition();
            EXPECT_NEAR(got.x, expected.x, 0.01f) << what << " waypoint " << i;
            EXPECT_NEAR(got.y, expected.y, 0.01f) << what << " waypoint " << i;
            // The tables list no radius or name, so the common values are checked here: 20 for
            // each waypoint and an empty name.
            EXPECT_FLOAT_EQ(manager.GetWayPoint(i)->m_radius, 20.0f);
            EXPECT_TRUE(manager.GetWayPoint(i)->m_name.empty());
        }
    }
    // UI-layer particle systems added since `before` effects.
    static std::vector<Engine::Effects::EffectsParticleSystem*> NewWarnings(std::size_t before)
    {
        // The caller takes EffectCount first, triggers the warning, and passes that count in. This
        // works because new effects are appended; if one were removed in between, the indices
        // would shift and a marker could be missed.
        std::vector<Engine::Effects::EffectsParticleSystem*> found;
        Engine::LayerDesc const* const ui = Engine::LayerManager::Instance().GetLayer("UI");
        auto const& effects = Engine::Game_c::GetCurrentScene()->m_effectsManager.GetEffects();
        for (std::size_t i = before; i < effects.size(); ++i)
        {
            // The scene's list can hold other kinds of effect and particle systems on other
            // layers. Both the type and the layer must match, so that an effect of the craft
            // itself is not counted as a warning.
            auto* system = dynamic_cast<Engine::Effects::EffectsParticleSystem*>(effects[i]);
            if (system != nullptr && system->GetLayer() == ui)
            {
                found.push_back(system);
            }
        }
        return found;
    }
    static std::size_t EffectCount()
    {
        return Engine::Game_c::GetCurrentScene()->m_effectsManager.GetEffects().size();
    }

    // Handles and not raw pointers, because an entity may be deleted before TearDown comes to it.
    std::vector<Engine::Templates::NotadPointer<Engine::Entity::Entity_c>> m_made;
};

// ---- the gunship's scripts ----

Strings const kAim = {"aim 6000 0 1 90 reaim"};
Strings const kGunshipIntro = {"intro 3 0 1 RUZOV_SUPREME GLIMZERS_SUPREME - d0 t4 l6 gunship"};
Strings const kFire = {"fire 6 0 0 6 0"};
Strings const kGunshipExit = {"goto 1000 0 1", "marker", "wobble 750 0 0"};
// The six closing commands shared by the five patterns: the lid, two lines, the move out, the
// marker and the weave. What stands after the marker is the tail for a dead hero.
Strings const kGunshipEnd = {"lid 6 1",
                             "say 2 GLIMZERS_THINK_HE_GOT_AWAY 0",
                             "say 2 RUZOV_COME_BACK_HERE 0",
                             "goto 1000 0 1",
                             "marker",
                             "wobble 750 0 0"};

TEST_F(BossEntriesTest, EveryGunshipPatternBuildsItsWaypointsAndCommands)
{
    // Three commands that open each pattern. The aim comes first, which puts the entrance at index
    // 1; the check on the warning's position further down depends on that.
    Strings const opening = Join({kAim, kGunshipIntro, {"say 1 RUZOV_PLANS 0"}});
    Strings const lidOpen = {"lid 4 0", "say 2 GLIMZERS_GO_GET_BEXO 0"};
    Strings const dodge = {"say 2 GLIMZERS_SHOOTING 0", "say 0 BEXO_DODGE 0"};
    struct Case
    {
        GunshipPattern::Enum pattern;
        std::vector<Point> points;
        Strings commands;
    };
    std::vector<Case> const cases = {
        {GunshipPattern::Pattern0,
         {{0.5f, 0, 0, -1}, {0.5f, 0, 0.15f, 0}, {0.5f, 0, 0.5f, 0}, {0, -2, 0.5f, 0}},
         Join({opening,
               {"say 0 BEXO_LOSE_PLANS 0"},
               lidOpen,
               {"wait 1", "window 0"},
               kFire,
               dodge,
               kGunshipEnd})},
        {GunshipPattern::Pattern1,
         {{0.5f, 0, 0, -1}, {0.5f, 0, 0.15f, 0}, {0.5f, 0, 0.7f, 0}, {0.5f, 0, 0.5f, 0}, {0, -2, 0.5f, 0}},
         Join({opening,
               {"say 0 BEXO_LOSE_PLANS 0"},
               lidOpen,
               {"wait 1", "window 0"},
               kFire,
               dodge,
               {"say 3 RUZOV_RADIO 0", "wait 2", "say 2 GLIMZERS_GOT_BEXO_TAKE_A_LOOK 0"},
               kFire,
               kGunshipEnd})},
        {GunshipPattern::Pattern2,
         {{0.5f, 0, 0, -1}, {0.5f, 0, 0.15f, 0}, {0.5f, 0, 0.85f, 0}, {0.5f, 0, 0.5f, 0}, {0, -2, 0.5f, 0}},
         Join({opening,
               {"flak nowait", "say 0 BEXO_LOSE_PLANS 0"},
               lidOpen,
               {"wait 3", "say 3 RUZOV_RADIO 0", "window 0"},
               kFire,
               dodge,
               {"flak wait", "say 2 GLIMZERS_GOT_BEXO_TAKE_A_LOOK 0"},
               kFire,
               kGunshipEnd})},
        {GunshipPattern::Pattern3,
         {{0.5f, 0, 0, -1},
          {0.5f, 0, 0.15f, 0},
          {0.5f, 0, 0.85f, 0},
          {0.5f, 0, 0.15f, 0},
          {0.5f, 0, 0.5f, 0},
          {0, -2, 0.5f, 0}},
         Join({opening,
               {"say 0 BEXO_LOSE_PLANS 0"},
               lidOpen,
               {"say 3 RUZOV_RADIO 0", "wait 1", "window 0"},
               kFire,
               dodge,
               {"say 3 RUZOV_RADIO 0"},
               kFire,
               dodge,
               {"say 2 GLIMZERS_GOT_BEXO_TAKE_A_LOOK 0"},
               kFire,
               kGunshipEnd})},
        {GunshipPattern::Pattern4,
         {{0.5f, 0, 0, -1},
          {0.5f, 0, 0.15f, 0},
          {0.5f, 0, 0.85f, 0},
          {0.5f, 0, 0.15f, 0},
          {0.5f, 0, 0.5f, 0},
          {1, 2, 0.5f, 0}},
         Join({opening,
               {"flak nowait", "say 0 BEXO_LOSE_PLANS 0"},
               lidOpen,
               {"wait 3", "say 3 RUZOV_RADIO 0", "window 0"},
               kFire,
               dodge,
               {"flak wait", "say 3 RUZOV_RADIO 0"},
               kFire,
               dodge,
               {"flak wait", "say 2 GLIMZERS_GOT_BEXO_TAKE_A_LOOK 0"},
               kFire,
               kGunshipEnd})},
    };
    std::vector<std::size_t> const rows = {15, 19, 20, 22, 25}; // the scripts' rows, the exit as one
    for (std::size_t k = 0; k < cases.size(); ++k)
    {
        Case const& c = cases[k];
        // The spawn function is called with the pattern directly, so neither the training flag nor
        // the shuffled list plays a part here.
        EntityGunBarrageBalloon_c* gunship = Keep(PhaseEntryGunship_c::SpawnGunBarrageBalloon(c.pattern));
        ASSERT_NE(gunship, nullptr);
        std::string const what = "gunship pattern " + std::to_string(c.pattern);
        // h is four times the culling half-width, taken to pixels. The 4 is the gunship's scale,
        // checked below, so a change of scale has to be made in both places.
        float const h = Camera().ConvertWorldDistanceToScreenDistance(gunship->GetCullingHalfWidth() * 4.0f);
        ExpectWayPoints(gunship->m_navigationManager, c.points, h, what);
        // The gunship's scripts have no arced moves, and an arc of 0 turns the "arc" wording off.
        EXPECT_EQ(Commands(gunship->m_navigationManager, 0.0f), c.commands) << what;
        // The exit is one row in the count but three commands in the script, hence the 2. Pattern
        // 0 has 3 opening commands, 1 line, 2 for the lid, 2 for the wait and window, 1 for
        // firing, 2 for the dodge and 6 at the end: 17, which is 15 + 2.
        EXPECT_EQ(c.commands.size(), rows[k] + 2) << what;
        // Pattern 4 leaves at width + 2h, on the right, while the others leave at -2h on the left.
        // It is the one pattern whose craft is mirrored.
        EXPECT_EQ(gunship->m_flipped, c.pattern == GunshipPattern::Pattern4) << what;
        EXPECT_FLOAT_EQ(gunship->m_scale, 4.0f) << what;
        // The craft must already stand on its first waypoint when it is spawned, before any step
        // has been taken. A start at the origin would show it in the middle of its approach.
        b2Vec2 const first = gunship->m_navigationManager.GetWayPoint(0)->GetPosition();
        EXPECT_NEAR(gunship->m_navigationManager.GetPosition().x, first.x, 1e-3f) << what;
        EXPECT_NEAR(gunship->m_navigationManager.GetPosition().y, first.y, 1e-3f) << what;
        // The warning of the entrance stands on the bottom edge at half the width.
        auto* intro = dynamic_cast<Command_DoBossIntro*>(gunship->m_navigationManager.GetCommand(1));
        ASSERT_NE(intro, nullptr);
        // The functor's position is in screen pixels, unlike the waypoints, so it is compared with
        // the window's size without a conversion.
        EXPECT_FLOAT_EQ(intro->m_startFunctor->m_position.x, 0.5f * Window().x);
        EXPECT_FLOAT_EQ(intro->m_startFunctor->m_position.y, 0.0f);
    }
}

TEST_F(BossEntriesTest, AGunshipPatternOutsideTheTableHasNoScriptAndStandsAtTheOrigin)
{
    // The valid patterns are 0 to 4, so -1 and 5 are the nearest values on either side and 99 is
    // far out. A craft is still returned in each case; what it lacks is the script.
    for (int pattern : {-1, 5, 99})
    {
        EntityGunBarrageBalloon_c* gunship =
            Keep(PhaseEntryGunship_c::SpawnGunBarrageBalloon(static_cast<GunshipPattern::Enum>(pattern)));
        ASSERT_NE(gunship, nullptr);
        EXPECT_EQ(gunship->m_navigationManager.GetWayPointCount(), 0u) << pattern;
        EXPECT_EQ(gunship->m_navigationManager.GetCommandCount(), 0u) << pattern;
        EXPECT_FLOAT_EQ(gunship->m_navigationManager.GetPosition().x, 0.0f) << pattern;
        EXPECT_FLOAT_EQ(gunship->m_navigationManager.GetPosition().y, 0.0f) << pattern;
        EXPECT_FALSE(gunship->m_flipped) << pattern;
    }
    // The zeppelin has six patterns, so its first value past the end is 6.
    for (int pattern : {-1, 6, 99})
    {
        EntityRodivUvede_c* zeppelin =
            Keep(PhaseEntryRodivUvede_c::SpawnRodivUvede(static_cast<ZeppelinPattern::Enum>(pattern)));
        ASSERT_NE(zeppelin, nullptr);
        EXPECT_EQ(zeppelin->m_navigationManager.GetWayPointCount(), 0u) << pattern;
        EXPECT_EQ(zeppelin->m_navigationManager.GetCommandCount(), 0u) << pattern;
        EXPECT_FLOAT_EQ(zeppelin->m_navigationManager.GetPosition().x, 0.0f) << pattern;
        EXPECT_FLOAT_EQ(zeppelin->m_navigationManager.GetPosition().y, 0.0f) << pattern;
    }
}

// ---- the zeppelin's scripts ----

Strings ZeppelinIntro(int easing, char const* first, char const* second, char const* third)
{
    // The zeppelin's entrances share time 4, no arc, delay 0, tune 3 and limit 6. The easing and
    // the three lines are what varies between patterns, so these are the parameters.
    return {"intro 4 0 " + std::to_string(easing) + " " + first + " " + second + " " + third +
            " d0 t3 l6 rurur"};
}
// Seven commands that close patterns 1 to 5. The index is bumped before the marker. The tail after
// it turns the propellers to -89 and -91, waits for them, shuts the hatch and weaves out, so the
// craft leaves in the same state wherever the hero died.
Strings const kLeave = {"goto 1000 0 1", "bump",       "marker",        "angles -89 -91 1",
                        "waitprops",     "hatch shut", "wobble 750 0 0"};

TEST_F(BossEntriesTest, EveryZeppelinPatternBuildsItsWaypointsAndCommands)
{
    // Shared by patterns 0, 1 and 2. The zeppelin starts one h above the top edge, comes down to
    // 0.9 and then 0.2 of the height, and goes back the same way. Pattern 0 lists all five points
    // even though its script is much shorter.
    std::vector<Point> const p012 = {
        {0.5f, 0, 1, 1}, {0.5f, 0, 0.9f, 0}, {0.5f, 0, 0.2f, 0}, {0.5f, 0, 0.9f, 0}, {0.5f, 0, 1, 1}};
    Strings const fixedIt =
        ZeppelinIntro(1, "RUZOV_IM_HOT_ON_YOUR_TAIL_BOY", "BEXO_HES_FIXED_IT", "RUZOV_FIGHT_2");
    Strings const steal = {"hatch open", "steal"};
    // Ten commands common to patterns 4 and 5, which part ways after it in how they call for
    // fighters: mode 0 twice in pattern 4, mode 1 once in pattern 5.
    Strings const banter = {"say 0 BEXO_LOSE_PLANS 0",
                            "say 1 RUZOV_FIGHT_2 0",
                            "say 1 RUZOV_ARRIVES 0",
                            "say 0 BEXO_ANTICIPATE 0",
                            "intime 3 0 0",
                            "say 1 RUZOV_CALLING_ALL_GLIMZERS 0",
                            "angles 0 -179 2",
                            "say 0 BEXO_ANTICIPATE 1",
                            "waitprops",
                            "wait 2"};
    // Turns the propellers and waits for them before the arced move starts. Patterns 3, 4 and 5
    // use it as their last flown stretch before the engine failure.
    Strings const steadyTurn = {"say 1 RUZOV_KEEP_IT_STEADY_SHORT 0", "say 1 BEXO_ANTICIPATE 1",
                                "angles -89 -91 2", "waitprops", "intime 3 arc 1"};
    struct Case
    {
        ZeppelinPattern::Enum pattern;
        std::vector<Point> points;
        Strings commands;
        std::size_t rows;
    };
    std::vector<Case> const cases = {
        {ZeppelinPattern::Pattern0, p012,
         Join({{"angles 0 -179 0", "offsets 0.15 0.18 0", "goto 1000 0 1"},
               ZeppelinIntro(0, "RUZOV_IM_HOT_ON_YOUR_TAIL_BOY", "BEXO_DONT_LIKE_THE_SOUND_OF_THIS",
                             "RUZOV_ARRIVES"),
               {"hatch open", "marker", "waitprops", "hatch shut", "wobble 750 0 0"}}),
         9},
        {ZeppelinPattern::Pattern1, p012,
         Join({{"angles 89 91 0", "offsets 0.35 0.38 0", "goto 1000 0 1"},
               fixedIt,
               steal,
               {"say 0 BEXO_LOSE_PLANS 2", "spin 1.5", "intime 6 0 1", "spin 1",
                "say 1 RUZOV_KEEP_IT_STEADY_SHORT 0", "say 0 BEXO_ANTICIPATE 1", "angles -89 -91 1",
                "waitprops", "spin 2.5", "intime 6 arc 1", "spin 1.5", "offsets 0.5 0.53 1",
                "fail 1.5 0.15 0.15", "say 1 RUZOV_MALFUNCTION_SHORT 0", "spin 0.5", "wait 2", "hatch shut",
                "say 1 RUZOV_MALFUNCTION 0"},
               kLeave}),
         25},
        {ZeppelinPattern::Pattern2, p012,
         Join({{"angles 89 91 0", "offsets 0.4 0.43 0", "goto 1000 0 1"},
               fixedIt,
               steal,
               {"say 0 BEXO_LOSE_PLANS 0",
                "flak wait",
                "spin 2",
                "intime 6 0 1",
                "flak wait",
                "spin 1.5",
                "say 1 RUZOV_KEEP_IT_STEADY_SHORT 0",
                "say 0 BEXO_ANTICIPATE 1",
                "flak wait",
                "angles -89 -91 1",
                "waitprops",
                "spin 3",
                "intime 6 arc 1",
                "spin 2.5",
                "offsets 0.5 0.53 1",
                "fail 2 0.2 0.2",
                "say 1 RUZOV_MALFUNCTION_SHORT 0",
                "wait 2",
                "spin 1.5",
                "hatch shut",
                "say 1 RUZOV_MALFUNCTION 0"},
               kLeave}),
         28},
        {ZeppelinPattern::Pattern3,
         {{0.5f, 0, 1, 1},
          {0.5f, 0, 0.9f, 0},
          {0.5f, 0, 0.2f, 0},
          {0.5f, 0, 0.6f, 0},
          {0.5f, 0, 0.4f, 0},
          {0.5f, 0, 0.9f, 0},
          {0.5f, 0, 1, 1}},
         Join({{"angles 89 91 0", "offsets 0.5 0.53 0", "goto 1000 0 1"},
               ZeppelinIntro(1, "RUZOV_FIGHT_2", "BEXO_HERE_HE_IS_AGAIN", "RUZOV_FIGHT_2"),
               steal,
               {"say 0 BEXO_LOSE_PLANS 0", "say 1 RUZOV_KEEP_IT_STEADY_SHORT 0", "say 0 BEXO_ANTICIPATE 0",
                "intime 3 0 0", "say 1 RUZOV_KEEP_IT_STEADY_SHORT 0", "angles -89 -91 2",
                "say 0 BEXO_ANTICIPATE 1", "waitprops", "intime 3 arc 1", "say 1 RUZOV_HOLD_IT_RIGHT_THERE 0",
                "angles 89 91 2", "say 0 BEXO_MISC 1", "waitprops", "say 1 RUZOV_GENERAL_FIGHT_BANTER 0",
                "intime 3 arc 1"},
               steadyTurn,
               {"say 1 RUZOV_MALFUNCTION_SHORT 0", "offsets 0.5 0.53 1", "fail 1.5 0.15 0.15", "hatch shut",
                "say 1 RUZOV_MALFUNCTION 0"},
               kLeave}),
         32},
        {ZeppelinPattern::Pattern4,
         {{0.5f, 0, 1, 1},
          {0.5f, 0, 0.9f, 0},
          {0.5f, 0, 0.4f, 0},
          {0.5f, 0, 0.6f, 0},
          {0.5f, 0, 0.9f, 0},
          {0.5f, 0, 1, 1}},
         Join({{"angles 89 91 0", "offsets 0.55 0.58 0", "goto 1000 0 1"},
               ZeppelinIntro(1, "RUZOV_FIGHT_2", "BEXO_HES_FIXED_IT", "RUZOV_FIGHT_2"),
               steal,
               banter,
               {"fighters 0", "wait 2", "intime 2 arc 1", "say 1 RUZOV_YOUR_TIME_HAS_COME 0",
                "say 0 BEXO_ANTICIPATE 1", "waitprops", "wait 2", "fighters 0", "wait 2"},
               steadyTurn,
               {"offsets 0.5 0.53 1", "fail 1.5 0.15 0.15", "say 1 RUZOV_MALFUNCTION_SHORT 0", "wait 2",
                "hatch shut", "say 1 RUZOV_MALFUNCTION 0"},
               kLeave}),
         37},
        {ZeppelinPattern::Pattern5,
         {{0.5f, 0, 1, 1}, {0.5f, 0, 0.9f, 0}, {0.5f, 0, 0.75f, 0}, {0.5f, 0, 0.9f, 0}, {0.5f, 0, 1, 1}},
         Join({{"angles 89 91 0", "offsets 0.55 0.58 0", "goto 1000 0 1"},
               ZeppelinIntro(1, "RUZOV_FIGHT_2", "BEXO_DONT_LIKE_THE_SOUND_OF_THIS", "RUZOV_FIGHT_2"),
               steal,
               banter,
               {"fighters 1", "wait 4"},
               steadyTurn,
               {"fail 1.5 0.15 0.15", "say 1 RUZOV_MALFUNCTION_SHORT 0", "wait 2", "hatch shut",
                "say 1 RUZOV_MALFUNCTION 0"},
               kLeave}),
         29},
    };
    // 5 % of the window's width in world units. Describe compares with ==, so this must stay the
    // same conversion of the same product that the builder uses; a value that is merely close
    // would print as a number and fail.
    float const arc = Camera().ConvertScreenDistanceToWorldDistance(0.05f * Window().x);
    for (Case const& c : cases)
    {
        EntityRodivUvede_c* zeppelin = Keep(PhaseEntryRodivUvede_c::SpawnRodivUvede(c.pattern));
        ASSERT_NE(zeppelin, nullptr);
        std::string const what = "zeppelin pattern " + std::to_string(c.pattern);
        // Here h is the half-height times the base scale, because the zeppelin enters and leaves
        // vertically, where the gunship's h comes from its width.
        float const h = Camera().ConvertWorldDistanceToScreenDistance(zeppelin->GetCullingHalfHeight() *
                                                                      zeppelin->GetBaseScaleY());
        EXPECT_FLOAT_EQ(zeppelin->GetBaseScaleY(), 5.0f) << what;
        ExpectWayPoints(zeppelin->m_navigationManager, c.points, h, what);
        EXPECT_EQ(Commands(zeppelin->m_navigationManager, arc), c.commands) << what;
        // Rows as the tables count them: the leave is one row of seven commands.
        EXPECT_EQ(c.commands.size(), c.pattern == ZeppelinPattern::Pattern0 ? c.rows : c.rows + 6) << what;
        // The angles, the offsets and the first move stand before the entrance, which puts it at
        // index 3. In the gunship's script it is at 1.
        auto* intro = dynamic_cast<Command_DoBossIntro*>(zeppelin->m_navigationManager.GetCommand(3));
        ASSERT_NE(intro, nullptr);
        EXPECT_FLOAT_EQ(intro->m_startFunctor->m_position.x, 0.5f * Window().x);
        // The zeppelin comes from above, so its warning stands on the top edge, the opposite of
        // the gunship's.
        EXPECT_FLOAT_EQ(intro->m_startFunctor->m_position.y, Window().y);
    }
}

// ---- choosing the pattern ----

TEST_F(BossEntriesTest, TrainingForcesPatternZeroOtherwiseTheListAtTheIndexIsFlown)
{
    PhaseEntryGunship_c gunshipEntry("BOSS_TEST_GUNSHIP", PhaseTest::D(6), Gravlin::TYPE::ZEP_GUNSHIP, 3,
                                     1.0f);
    PhaseEntryRodivUvede_c zeppelinEntry("BOSS_TEST_ZEPPELIN", PhaseTest::D(6), ZeppelinPattern::Pattern4);
    // The count index is taken from the pattern given to the constructor, here 4. It does not
    // choose what is flown: the rounds below fly patterns 0 and 5.
    EXPECT_EQ(zeppelinEntry.m_countIndex, 4u);
    EXPECT_EQ(zeppelinEntry.GetType(), Gravlin::TYPE::RODIV_UVEDE);
    // Two-element lists with a different pattern at index 1 than pattern 0. Since each pattern's
    // script has its own length, the number of commands tells which one was chosen.
    PhaseEntryGunship_c::m_gunshipPatternsVec = {GunshipPattern::Pattern0, GunshipPattern::Pattern3};
    PhaseEntryRodivUvede_c::m_rururPatternsVec = {ZeppelinPattern::Pattern0, ZeppelinPattern::Pattern5};
    PhaseEntryGunship_c::m_patternIndex = 1;
    PhaseEntryRodivUvede_c::m_patternIndex = 1;
    struct Case
    {
        bool training;
        std::size_t gunshipCommands;  // 17 for pattern 0, 24 for pattern 3
        std::size_t zeppelinCommands; // 9 for pattern 0, 35 for pattern 5
    };
    // Both rounds keep the index at 1. The training round must ignore it and also leave it alone:
    // had it moved to 2, the second round would be outside the list and fly pattern 0, with 17
    // commands instead of 24.
    for (Case const c : {Case{true, 17, 9}, Case{false, 24, 35}})
    {
        Phases().m_trainingRun = c.training;
        // A target other than 1 is set first, so that finding 1 afterwards shows the spawn has set
        // it and not that it was there all along.
        Phases().m_relativeSpeedSpring.SetTarget(0.3f);
        // The same entry is spawned again in the next round. After the reset and the spawn its
        // list must hold one craft, not the old one and the new one.
        gunshipEntry.Reset();
        gunshipEntry.Spawn();
        ASSERT_EQ(gunshipEntry.m_spawnedEntities.size(), 1u);
        auto* gunship = dynamic_cast<EntityGunBarrageBalloon_c*>(gunshipEntry.m_spawnedEntities[0]->Get());
        ASSERT_NE(gunship, nullptr);
        Keep(gunship);
        EXPECT_EQ(gunship->m_navigationManager.GetCommandCount(), c.gunshipCommands) << c.training;
        EXPECT_FLOAT_EQ(Phases().m_relativeSpeedSpring.GetTarget(), 1.0f);

        // The gunship's spawn has just put the target to 1, so it is moved away again before the
        // zeppelin is tested.
        Phases().m_relativeSpeedSpring.SetTarget(0.3f);
        zeppelinEntry.Reset();
        zeppelinEntry.Spawn();
        ASSERT_EQ(zeppelinEntry.m_spawnedEntities.size(), 1u);
        auto* zeppelin = dynamic_cast<EntityRodivUvede_c*>(zeppelinEntry.m_spawnedEntities[0]->Get());
        ASSERT_NE(zeppelin, nullptr);
        Keep(zeppelin);
        EXPECT_EQ(zeppelin->m_navigationManager.GetCommandCount(), c.zeppelinCommands) << c.training;
        EXPECT_FLOAT_EQ(Phases().m_relativeSpeedSpring.GetTarget(), 1.0f);
    }
    // An index outside the list flies pattern 0 rather than reading past it.
    Phases().m_trainingRun = false;
    // The list has two elements at this point, so 7 is well past its end. The expected 17 commands
    // are those of pattern 0.
    PhaseEntryGunship_c::m_patternIndex = 7;
    gunshipEntry.Reset();
    gunshipEntry.Spawn();
    ASSERT_EQ(gunshipEntry.m_spawnedEntities.size(), 1u);
    auto* gunship = dynamic_cast<EntityGunBarrageBalloon_c*>(gunshipEntry.m_spawnedEntities[0]->Get());
    Keep(gunship);
    EXPECT_EQ(gunship->m_navigationManager.GetCommandCount(), 17u);
}

TEST_F(BossEntriesTest, EachRunStartsBothBossListsAtPatternZeroAndShufflesTheRest)
{
    bool gunshipMoved = false;
    bool zeppelinMoved = false;
    for (long seed = 1; seed <= 8; ++seed)
    {
        // Fixed seeds make the shuffles repeatable from one test run to the next, in so far as
        // they draw from the drand48 generator.
        srand48(seed);
        // Left at values other than 0, so the zeros below can only come from StartGame.
        PhaseEntryGunship_c::m_patternIndex = 3;
        PhaseEntryRodivUvede_c::m_patternIndex = 2;
        Phases().StartGame();
        EXPECT_EQ(PhaseEntryGunship_c::m_patternIndex, 0);
        EXPECT_EQ(PhaseEntryRodivUvede_c::m_patternIndex, 0);
        // These are copies. They are sorted further down, and sorting the lists themselves would
        // disturb the state that the run is using.
        auto gunship = PhaseEntryGunship_c::m_gunshipPatternsVec;
        auto zeppelin = PhaseEntryRodivUvede_c::m_rururPatternsVec;
        ASSERT_EQ(gunship.size(), 5u);
        ASSERT_EQ(zeppelin.size(), 6u);
        EXPECT_EQ(gunship[0], GunshipPattern::Pattern0) << seed;
        EXPECT_EQ(zeppelin[0], ZeppelinPattern::Pattern0) << seed;
        // A fair shuffle may leave the second element where it was, so one seed proves nothing and
        // the result is gathered over eight. With four free elements the chance of that is 1/4 for
        // each seed, about 1 in 65000 for all eight.
        gunshipMoved = gunshipMoved || gunship[1] != GunshipPattern::Pattern1;
        zeppelinMoved = zeppelinMoved || zeppelin[1] != ZeppelinPattern::Pattern1;
        // Once sorted, the lists must read 0, 1, 2 and so on. That shows the shuffle is a true
        // permutation, with no pattern lost and none doubled.
        std::sort(gunship.begin(), gunship.end());
        std::sort(zeppelin.begin(), zeppelin.end());
        for (int i = 0; i < 5; ++i)
        {
            EXPECT_EQ(gunship[static_cast<std::size_t>(i)], i);
        }
        for (int i = 0; i < 6; ++i)
        {
            EXPECT_EQ(zeppelin[static_cast<std::size_t>(i)], i);
        }
        // Each pass ends its game, so the next StartGame begins from an ended one and not from a
        // game in progress.
        Phases().EndGame();
    }
    EXPECT_TRUE(gunshipMoved) << "the gunship's list is shuffled after its first element";
    EXPECT_TRUE(zeppelinMoved) << "the zeppelin's list is shuffled after its first element";
}

// ---- the warnings ----

TEST_F(BossEntriesTest, TheWarningsStandThreeMarkersAtThreeEighthsHalfAndFiveEighthsOfTheWidth)
{
    b2Vec2 const w = Window();
    struct Case
    {
        std::shared_ptr<Gravlin::DisplayWarningFunctor_c> functor;
        float y;
    };
    for (Case const& c :
         {Case{std::make_shared<DisplayGunshipWarningFunctor_c>(b2Vec2(0.5f * w.x, 0.0f)), 0.0f},
          Case{std::make_shared<DisplayRodivUvedeWarningFunctor_c>(b2Vec2(0.5f * w.x, w.y)), w.y}})
    {
        // The count is taken right before the call, so the markers of the other functor, which may
        // still be in the scene, are not counted again.
        std::size_t const before = EffectCount();
        (*c.functor)();
        auto const markers = NewWarnings(before);
        ASSERT_EQ(markers.size(), 3u);
        // The functor was given the middle of the width. The outer markers stand an eighth of the
        // width to either side: 0.5 - 0.125 = 0.375 and 0.5 + 0.125 = 0.625. They are at half size
        // and are expected in order from left to right.
        float const xs[3] = {0.375f, 0.5f, 0.625f};
        float const scales[3] = {0.5f, 1.0f, 0.5f};
        for (std::size_t i = 0; i < 3; ++i)
        {
            EXPECT_NEAR(markers[i]->getPosition().x, xs[i] * w.x, 1e-3f) << i;
            EXPECT_NEAR(markers[i]->getPosition().y, c.y, 1e-3f) << i;
            EXPECT_FLOAT_EQ(markers[i]->getScale(), scales[i]) << i;
            // With no variance in position, each particle appears exactly on the marker and not
            // scattered around it.
            EXPECT_FLOAT_EQ(markers[i]->getPosVar().x, 0.0f);
            EXPECT_FLOAT_EQ(markers[i]->getPosVar().y, 0.0f);
            // The pack's marker pulses and is gone within 2 s.
            EXPECT_GT(markers[i]->getDuration(), 0.0f);
            // The last particle can be born when the emission ends and live for the life plus its
            // variance. The sum is therefore the latest moment at which anything of the marker is
            // still visible.
            EXPECT_LE(markers[i]->getDuration() + markers[i]->getLife() + markers[i]->getLifeVar(), 2.0f);
        }
    }
    // Called twice in one frame: six markers.
    std::size_t const before = EffectCount();
    DisplayGunshipWarningFunctor_c twice(b2Vec2(0.5f * w.x, 0.0f));
    twice();
    twice();
    EXPECT_EQ(NewWarnings(before).size(), 6u);
}

// ---- the fights with the hero dying ----

// Runs the craft's step until the script has reached the command (true; a chain of instant commands
// may pass it in one frame) or the time runs out (seconds of game time).
template <typename Craft, typename Step>
bool RunToCommand(Craft& craft, unsigned command, float seconds, Step step)
{
    for (float t = 0.0f; t < seconds; t += kStep)
    {
        // The index is looked at before stepping, so asking for command 0 succeeds at once without
        // a frame having run. The hero then dies before the script has started, which is one of
        // the cases wanted.
        if (craft.m_navigationManager.GetCurrentCommandIndex() >= command)
        {
            return true;
        }
        // The caller chooses the step: FightStep for the gunship and ScriptStep for the zeppelin,
        // since the two craft have no common name for it.
        step(craft);
    }
    return false;
}

// Finds the first marker. Without one it returns the largest unsigned value, which equals no
// expected index and which no command index exceeds, so the checks that use it fail and do not
// pass by accident.
unsigned MarkerIndex(NavigationManager_c const& manager)
{
    for (unsigned i = 0; i < manager.GetCommandCount(); ++i)
    {
        if (dynamic_cast<Command_Bexo_Dead*>(manager.GetCommand(i)) != nullptr)
        {
            return i;
        }
    }
    return ~0u;
}

TEST_F(BossEntriesTest, AGunshipWhoseHeroDiesAtAnyCommandWeavesToItsLastWaypoint)
{
    auto const step = [](EntityGunBarrageBalloon_c& g) { g.FightStep(kStep); };
    // Pattern 0: the exit's move is command 14, the marker 15. A death during that last move leaves
    // the weave nothing to do (the move's exit passes the last waypoint), so it is left out, with the
    // two lines before it that run into it in the same frame.
    unsigned const marker = 15;
    for (unsigned k = 0; k < 12; ++k)
    {
        // The previous pass left a dead hero, so each pass gets a new living one and registers it
        // with the game. With the old hero the script would take its dead-hero path from the first
        // frame and command k would not be tested.
        RemoveHero();
        m_hero = new Gravlin::Entity::EntityGravlin_c(b2Vec2(0.0f, 0.0f));
        Game()->SetGravlin(m_hero);
        m_hero->SetStateFalling();
        EntityGunBarrageBalloon_c* gunship =
            Keep(PhaseEntryGunship_c::SpawnGunBarrageBalloon(GunshipPattern::Pattern0));
        // A reference into the gunship, valid until the delete at the end of the pass. The checks
        // on the final position therefore come before it.
        NavigationManager_c& script = gunship->m_navigationManager;
        ASSERT_EQ(MarkerIndex(script), marker);
        ASSERT_TRUE(RunToCommand(*gunship, k, 120.0f, step)) << "command " << k << " not reached";
        // The script must notice the death by itself: one ordinary frame after it, the current
        // command has to lie past the marker, whichever command was running.
        m_hero->SetLifeState(LifeState::Died);
        step(*gunship);
        EXPECT_GT(script.GetCurrentCommandIndex(), marker) << "dead at command " << k;
        b2Vec2 const last = script.GetFinalWayPoint()->GetPosition();
        bool over = false;
        for (float t = 0.0f; t < 60.0f && !over; t += kStep)
        {
            // From here the script is driven directly, and its return value tells when it is over.
            // The 60 s limit keeps a tail that does not end from hanging the test.
            over = script.Process(kStep);
        }
        EXPECT_TRUE(over) << "dead at command " << k;
        // One world unit of slack, since the weave moves in steps and stops near its goal, not
        // exactly on it.
        EXPECT_NEAR(script.GetPosition().x, last.x, 1.0f) << "dead at command " << k;
        EXPECT_NEAR(script.GetPosition().y, last.y, 1.0f) << "dead at command " << k;
        // Deleted at once so that the craft of earlier passes are not in the scene for the next
        // one. The handle in m_made stays behind, and TearDown copes with it.
        gunship->PrepareForDeletion();
        delete gunship;
    }
}

TEST_F(BossEntriesTest, AZeppelinWhoseHeroDiesTurnsItsPropellersShutsItsHatchAndWeavesOut)
{
    auto const step = [](EntityRodivUvede_c& z) { z.ScriptStep(kStep); };
    // Pattern 0 with a living hero: over at its marker, the hatch open at 0.9 H.
    {
        EntityRodivUvede_c* zeppelin =
            Keep(PhaseEntryRodivUvede_c::SpawnRodivUvede(ZeppelinPattern::Pattern0));
        NavigationManager_c& script = zeppelin->m_navigationManager;
        bool over = false;
        for (float t = 0.0f; t < 60.0f && !over; t += kStep)
        {
            over = script.Process(kStep);
        }
        EXPECT_TRUE(over);
        // With a living hero the marker moves the index straight to the number of commands, so the
        // tail is not run. This is also why the hatch, opened at command 4, is still open:
        // shutting it belongs to the tail.
        EXPECT_EQ(script.GetCurrentCommandIndex(), script.GetCommandCount()) << "ended at the marker";
        EXPECT_EQ(MarkerIndex(script), 5u);
        EXPECT_TRUE(zeppelin->IsHatchOpen());
        // Down towards 0.9 H: the entrance ends with its lines (their length + 2 s) or on arrival.
        EXPECT_LT(script.GetPosition().y, script.GetWayPoint(0)->GetPosition().y);
        // Waypoint 1 is the stop at 0.9 of the height. The craft may be short of it when the
        // entrance is cut off by its lines, so a band is checked: below the start, and no more
        // than 1 unit under the stop.
        EXPECT_GE(script.GetPosition().y, script.GetWayPoint(1)->GetPosition().y - 1.0f);
    }
    // Pattern 1: dead at a few commands before its marker, the tail runs.
    EntityRodivUvede_c* probe = Keep(PhaseEntryRodivUvede_c::SpawnRodivUvede(ZeppelinPattern::Pattern1));
    // Read from a craft that is not stepped, then pinned to 26. The command numbers chosen below
    // belong to this layout, and inserting a command in the script would shift them.
    unsigned const marker = MarkerIndex(probe->m_navigationManager);
    ASSERT_EQ(marker, 26u);
    // Up to the wait before the leave (command 21): the hatch and the line after it run into the
    // leave's move (24) in the same frame.
    for (unsigned k : {0u, 3u, 5u, 8u, 9u, 12u, 14u, 16u, 18u, 19u, 21u})
    {
        RemoveHero();
        m_hero = new Gravlin::Entity::EntityGravlin_c(b2Vec2(0.0f, 0.0f));
        Game()->SetGravlin(m_hero);
        m_hero->SetStateFalling();
        EntityRodivUvede_c* zeppelin =
            Keep(PhaseEntryRodivUvede_c::SpawnRodivUvede(ZeppelinPattern::Pattern1));
        NavigationManager_c& script = zeppelin->m_navigationManager;
        // A k that names an instant command may already have been passed when the frame ends. The
        // hero then dies during the next command that takes time, still ahead of the marker.
        ASSERT_TRUE(RunToCommand(*zeppelin, k, 120.0f, step)) << "command " << k << " not reached";
        m_hero->SetLifeState(LifeState::Died);
        step(*zeppelin);
        EXPECT_GT(script.GetCurrentCommandIndex(), marker) << "dead at command " << k;
        b2Vec2 const last = script.GetFinalWayPoint()->GetPosition();
        bool over = false;
        for (float t = 0.0f; t < 60.0f && !over; t += kStep)
        {
            // Cleared before each step, so the value read afterwards was set by this step and is
            // not left over from an earlier one.
            zeppelin->m_scriptFinished = false;
            step(*zeppelin);
            over = zeppelin->m_scriptFinished;
        }
        EXPECT_TRUE(over) << "dead at command " << k;
        EXPECT_FALSE(zeppelin->IsHatchOpen()) << "dead at command " << k;
        // An angle may be stored as -89 or, turned once round, as 271. Adding 89 gives 0 or 360,
        // and std::remainder makes both 0, so either form passes. The second engine does the same
        // with 91.
        EXPECT_NEAR(std::remainder(zeppelin->m_engines[0].m_angleTarget + 89.0f, 360.0f), 0.0f, 1e-3f) << k;
        EXPECT_NEAR(std::remainder(zeppelin->m_engines[1].m_angleTarget + 91.0f, 360.0f), 0.0f, 1e-3f) << k;
        EXPECT_NEAR(script.GetPosition().x, last.x, 1.0f) << "dead at command " << k;
        EXPECT_NEAR(script.GetPosition().y, last.y, 1.0f) << "dead at command " << k;
        zeppelin->PrepareForDeletion();
        delete zeppelin;
    }
}

// The entrance with no hero, or frames of 0 and half a second, never stalls the script.
TEST_F(BossEntriesTest, TheEntranceEndsAtOnceWithoutAHeroAndSurvivesOddFrames)
{
    EntityGunBarrageBalloon_c* gunship =
        Keep(PhaseEntryGunship_c::SpawnGunBarrageBalloon(GunshipPattern::Pattern0));
    NavigationManager_c& script = gunship->m_navigationManager;
    // Removed after the spawn, so the script is complete and has to find out for itself that there
    // is no hero.
    RemoveHero();
    std::size_t const before = EffectCount();
    script.Process(0.0f);
    script.Process(0.5f);
    // Two frames, the first of no length, are enough to get past the marker. None of the waits or
    // moves before it may hold up a script without a hero.
    EXPECT_GT(script.GetCurrentCommandIndex(), MarkerIndex(script)) << "no hero: the tail runs";
    EXPECT_EQ(NewWarnings(before).size(), 0u) << "no hero: no warning";

    m_hero = new Gravlin::Entity::EntityGravlin_c(b2Vec2(0.0f, 0.0f));
    Game()->SetGravlin(m_hero);
    m_hero->SetStateFalling();
    EntityRodivUvede_c* zeppelin = Keep(PhaseEntryRodivUvede_c::SpawnRodivUvede(ZeppelinPattern::Pattern0));
    NavigationManager_c& zScript = zeppelin->m_navigationManager;
    std::size_t const effects = EffectCount();
    // Starts with a frame of 0, so the first three commands have to finish without any time
    // passing.
    zScript.Process(0.0f); // angles, offsets, the approach at once; the entrance's first stage
    EXPECT_EQ(zScript.GetCurrentCommandIndex(), 3u);
    EXPECT_EQ(NewWarnings(effects).size(), 3u) << "the warning at the entrance's start";
    // Forty frames of half a second are 20 s, well over the entrance's limit of 6, so the loop
    // ends by the limit and not by the count if the script behaves.
    for (int i = 0; i < 40 && zScript.GetCurrentCommandIndex() == 3u; ++i)
    {
        zScript.Process(0.5f);
    }
    EXPECT_GT(zScript.GetCurrentCommandIndex(), 3u) << "the time limit ends the entrance";
}

// ---- the escape ----

TEST_F(BossEntriesTest, AnEscapeCountsPointsOnlyForALivingHeroAndAlwaysTellsThePhaseManager)
{
    PhaseEntryGunship_c gunshipEntry("BOSS_TEST_GUNSHIP", PhaseTest::D(6), Gravlin::TYPE::ZEP_GUNSHIP, 3,
                                     1.0f);
    PhaseEntryRodivUvede_c zeppelinEntry("BOSS_TEST_ZEPPELIN", PhaseTest::D(6), ZeppelinPattern::Pattern0);
    enum Hero
    {
        Alive,
        Dead,
        Absent
    };
    // The order matters. The same hero is used alive, then killed, then removed, and each step
    // spoils it for the one before.
    for (Hero const hero : {Alive, Dead, Absent})
    {
        if (m_hero == nullptr)
        {
            m_hero = new Gravlin::Entity::EntityGravlin_c(b2Vec2(0.0f, 0.0f));
            Game()->SetGravlin(m_hero);
            m_hero->SetStateFalling();
        }
        if (hero == Dead)
        {
            m_hero->SetLifeState(LifeState::Died);
        }
        else if (hero == Absent)
        {
            RemoveHero();
        }
        bool const alive = hero == Alive;
        // Zeroes the counts and the changed flag, so what is read below was caused by this one
        // escape.
        Game()->m_statistics->ClearPerGame();

        // The gunship: points, the plans gone, one escape from the pilots, the entry reset.
        Game()->m_points = 1000;
        // All three plan counts start above zero, and the gunship's escape must empty each of them
        // whether or not the hero lives.
        Game()->m_plansCarried = Game()->m_plansCollected = Game()->m_plansSecured = 3;
        // The entry is made to look used, with a flag and a speed that differ from those after a
        // reset. Finding false and 1 below shows that finishing also resets it.
        gunshipEntry.m_isSpawned = true;
        gunshipEntry.m_relativeSpeed = 0.2f;
        gunshipEntry.OnFinished();
        // The gunship's escape is worth 50 points to a living hero; without one the score stays at
        // 1000.
        EXPECT_EQ(Game()->m_points, alive ? 1050 : 1000) << hero;
        EXPECT_EQ(Game()->m_plansCarried, 0) << hero;
        EXPECT_EQ(Game()->m_plansCollected, 0) << hero;
        EXPECT_EQ(Game()->m_plansSecured, 0) << hero;
        // This count goes up for a dead or absent hero too, unlike the zeppelin's below.
        EXPECT_EQ(Game()->m_statistics->m_perGame.Get(Word::GlimzerEscapes), 1u) << hero;
        EXPECT_TRUE(Game()->m_statistics->m_perGame.IsChanged()) << hero;
        EXPECT_FALSE(gunshipEntry.m_isSpawned);
        EXPECT_FLOAT_EQ(gunshipEntry.m_relativeSpeed, 1.0f);

        // The zeppelin: points and one escape from the baron only when alive; the boss fight ends.
        Game()->m_statistics->ClearPerGame();
        Game()->m_points = 1000;
        Phases().LoadPhase("RODIV_UVEDE");
        // The fight must really be on before the zeppelin finishes, or the check that it has ended
        // would hold for no reason.
        ASSERT_TRUE(Phases().DoingBossFight());
        zeppelinEntry.OnFinished();
        EXPECT_EQ(Game()->m_points, alive ? 1100 : 1000) << hero;
        EXPECT_EQ(Game()->m_statistics->m_perGame.Get(Word::RururEscapes), alive ? 1u : 0u) << hero;
        // For a dead or absent hero the zeppelin's escape may touch no statistic at all, so the
        // flag has to match the hero's state exactly.
        EXPECT_EQ(Game()->m_statistics->m_perGame.IsChanged(), alive) << hero;
        EXPECT_FALSE(Phases().DoingBossFight()) << "the boss fight ended, " << hero;
    }
}

// ---- the background zeppelins ----

TEST_F(BossEntriesTest, BackgroundZeppelinsDrawSizeSpeedHeightAndLieAtMinusSevenToMinusFiveHundred)
{
    PhaseEntryRodivUvede_c entry("BOSS_TEST_ZEPPELIN", PhaseTest::D(6), ZeppelinPattern::Pattern0);
    for (long seed : {1L, 2L, 3L, 77L, 4242L})
    {
        // The generator is seeded, the three draws are made here, and it is seeded again before
        // the spawn. The spawn then sees the same numbers, so scale, speed and height must be its
        // first draws and in this order; an extra draw ahead of them would shift every value.
        srand48(seed);
        float const scale = Engine::Maths::RandomFloatRange(3.0f, 5.0f);
        float const speed = Engine::Maths::RandomFloatRange(500.0f, 750.0f);
        float const height = Engine::Maths::RandomFloatRange(-1500.0f, 1500.0f);
        srand48(seed);
        std::size_t const before = Gravlin::Entity::EntityZeppelin_c::Registry::Size();
        entry.SpawnBackground();
        ASSERT_EQ(Gravlin::Entity::EntityZeppelin_c::Registry::Size(), before + 1);
        Gravlin::Entity::EntityZeppelin_c* made = nullptr;
        // The zeppelins of earlier seeds are still registered, since Keep holds them until
        // TearDown. The last one visited is taken as the new one, which relies on the registry
        // going through them in the order they were added.
        Gravlin::Entity::EntityZeppelin_c::Registry::ForEach([&](Gravlin::Entity::EntityZeppelin_c& z)
                                                             { made = &z; });
        ASSERT_NE(made, nullptr);
        Keep(made);
        EXPECT_FLOAT_EQ(made->GetBaseScaleX(), scale) << seed;
        EXPECT_FLOAT_EQ(made->m_speed, speed) << seed;
        EXPECT_FLOAT_EQ(made->GetPosition().y, height) << seed;
        int const depth = made->GetCompoundSprite()->GetLayers()[0]->GetSprite()->GetZOrderValue();
        // Size decides depth: scale 3 gives -700, scale 4 gives -600 and scale 5 gives -500, so a
        // larger zeppelin has a higher value. The cast drops the fraction towards zero, and a
        // scale of 3.456 gives -654.
        EXPECT_EQ(depth, static_cast<int>(-100.0f * (10.0f - scale))) << seed;
        EXPECT_GE(depth, -700) << seed;
        EXPECT_LE(depth, -500) << seed;
    }
}

// ---- the catalogue's rows ----

TEST_F(BossEntriesTest, TheCatalogueFilesTheBossPirateAndEscortRowsAndBuildsTheirPhases)
{
    using Gravlin::TYPE;
    struct Count
    {
        int type;
        int difficulty;
        std::size_t entries;
    };
    for (Count const c :
         {Count{TYPE::ZEP_GUNSHIP, 6, 2}, Count{TYPE::ZEP_PIRATE, 3, 1}, Count{TYPE::ZEP_PIRATE, 6, 1},
          Count{TYPE::RODIV_UVEDE, 6, 1}, Count{TYPE::FOKKER, 6, 3}})
    {
        // The counts are exact, so adding or removing a catalogue row of one of these types and
        // difficulties means changing this list as well.
        EXPECT_EQ(Phases().m_entryBags[c.type][c.difficulty].size(), c.entries)
            << c.type << "," << c.difficulty;
    }
    // The gunships by count index, the zeppelin's index its pattern, the escorts' one record each.
    auto* gunship1 = dynamic_cast<PhaseEntryGunship_c*>(Gravlin::PhaseEntry_c::Find("GUNSHIP1"));
    auto* gunship2 = dynamic_cast<PhaseEntryGunship_c*>(Gravlin::PhaseEntry_c::Find("GUNSHIP2"));
    ASSERT_NE(gunship1, nullptr);
    ASSERT_NE(gunship2, nullptr);
    EXPECT_EQ(gunship1->m_countIndex, 3u);
    EXPECT_EQ(gunship2->m_countIndex, 4u);
    auto* rurur = dynamic_cast<PhaseEntryRodivUvede_c*>(Gravlin::PhaseEntry_c::Find("RURUR_TEST_PHASE"));
    ASSERT_NE(rurur, nullptr);
    EXPECT_EQ(rurur->m_countIndex, 4u);
    EXPECT_EQ(rurur->GetDifficulty(), 6);
    for (char const* name : {"PIRATE", "PIRATE1"})
    {
        auto* pirate = dynamic_cast<Gravlin::PhaseEntryPirate_c*>(Gravlin::PhaseEntry_c::Find(name));
        ASSERT_NE(pirate, nullptr) << name;
        EXPECT_EQ(pirate->GetType(), TYPE::ZEP_PIRATE);
        EXPECT_EQ(pirate->m_heliMineEntry, nullptr);
        EXPECT_EQ(pirate->GetMinimumEntries(), 26u);
    }
    struct Escort
    {
        char const* name;
        int pattern;
        float position;
    };
    for (Escort const e :
         {Escort{"RURUR_FOKKER_BOTTOM_RIGHT", 4, 0.13f}, Escort{"RURUR_FOKKER_MIDDLE", 5, 0.45f},
          Escort{"RURUR_FOKKER_TOP_LEFT", 5, 0.87f}})
    {
        // Looked up through the phase manager, the way code that wants a particular class of entry
        // asks for it, and not through the general Find used above.
        auto* fighters = dynamic_cast<Gravlin::PhaseEntryFokkers_c*>(
            PhaseManager_c::GetPhaseEntry<Gravlin::PhaseEntryFokkers_c>(e.name));
        ASSERT_NE(fighters, nullptr) << e.name;
        EXPECT_EQ(fighters->GetDifficulty(), 6);
        // Asserted, because the line below reads the first record without a further check.
        ASSERT_EQ(fighters->m_records.size(), 1u);
        Gravlin::PhaseEntryFokkers_c::FokkerData const& d = fighters->m_records[0];
        EXPECT_FLOAT_EQ(d.scale, 5.5f);
        EXPECT_EQ(static_cast<int>(d.pattern), e.pattern);
        EXPECT_EQ(d.count, 1);
        EXPECT_FLOAT_EQ(d.position, e.position);
        EXPECT_FLOAT_EQ(d.positionStep + d.delayStep + d.delay, 0.0f);
    }
    // The fixed phases: difficulty, finalised (all but "PIRATE"), their entries in order at time 0.
    struct Fixed
    {
        char const* name;
        int difficulty;
        bool finalised;
        std::vector<std::string> entries;
    };
    for (Fixed const& f : {Fixed{"PIRATE", 1, false, {"PIRATE"}},
                           Fixed{"RODIV_UVEDE", 6, true, {"W_Rurur", "RURUR_TEST_PHASE"}},
                           Fixed{"GUNSHIP1", 6, true, {"W_Purple", "GUNSHIP1"}},
                           Fixed{"GUNSHIP2", 6, true, {"W_Purple", "GUNSHIP2"}},
                           Fixed{"PIRATE1", 6, true, {"W_PirateFog", "PIRATE1"}}})
    {
        Gravlin::Phase_c* phase = nullptr;
        // The search looks in the table of the expected difficulty and nowhere else, so a phase
        // filed under another difficulty is not found and fails there. If a name occurs twice, the
        // first one counts.
        for (Gravlin::Phase_c* p : Phases().m_phaseTables[f.difficulty])
        {
            if (p->m_name == f.name && phase == nullptr)
            {
                phase = p;
            }
        }
        ASSERT_NE(phase, nullptr) << f.name;
        EXPECT_EQ(phase->IsFinalised(), f.finalised) << f.name;
        ASSERT_EQ(phase->m_entries.size(), f.entries.size()) << f.name;
        for (std::size_t i = 0; i < f.entries.size(); ++i)
        {
            EXPECT_FLOAT_EQ(phase->m_entries[i].first, 0.0f) << f.name;
            EXPECT_EQ(phase->m_entries[i].second->GetName(), f.entries[i]) << f.name;
        }
    }
    // Loading each boss phase by name makes it current, a boss fight where its difficulty is 6.
    for (char const* name : {"RODIV_UVEDE", "GUNSHIP1", "GUNSHIP2", "PIRATE1", "PIRATE"})
    {
        // The phases are loaded one after another without unloading in between, so each load must
        // also replace the phase before it. "PIRATE" comes last, which shows that the boss-fight
        // state is dropped again after a boss phase.
        Phases().LoadPhase(name);
        ASSERT_NE(Phases().GetCurrentPhase(), nullptr) << name;
        EXPECT_EQ(Phases().GetCurrentPhase()->m_name, name);
        EXPECT_EQ(Phases().DoingBossFight(), std::string(name) != "PIRATE") << name;
    }
    // Leaves the manager without a current phase for the fixture's teardown.
    Phases().UnloadPhase();
}

// ---- frames of no time and of half a second ----

// Every script of both craft, stepped by the craft's own step with a living hero through 240 s of
// game time in frames that alternate between 0 and 0.5 s, keeps the craft at finite positions and
// reaches the command that ordinary frames reach in that time (the end, or the command that waits for
// the hero): a frame of no time never stalls a command, and half a second never loses one.
TEST_F(BossEntriesTest, EveryScriptReachesThroughFramesOfNoTimeAndOfHalfASecondWhatOrdinaryFramesReach)
{
    constexpr float kSeconds = 240.0f;
    // Written with auto parameters so that one body serves both craft. It stops when the index
    // reaches the number of commands or when the frames run out, and returns the index reached.
    auto const run = [](auto* craft, auto step, bool odd, std::string const& what)
    {
        NavigationManager_c const& script = craft->m_navigationManager;
        int const frames = odd ? static_cast<int>(2.0f * kSeconds) : static_cast<int>(kSeconds / kStep);
        for (int i = 0; i < frames && craft->m_navigationManager.GetCurrentCommandIndex() <
                                          craft->m_navigationManager.GetCommandCount();
             ++i)
        {
            // The odd run begins with a frame of 0, so the first command is also started without
            // any time passing.
            step(*craft, odd ? ((i % 2 == 0) ? 0.0f : 0.5f) : kStep);
            b2Vec2 const p = script.GetPosition();
            // A division by a frame time of 0 would give an infinity or a NaN, which then stays in
            // the position. Checking after each step names the frame in which it first appeared.
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << what << " at frame " << i;
        }
        return script.GetCurrentCommandIndex();
    };
    for (int pattern = 0; pattern < 5; ++pattern)
    {
        auto const step = [](EntityGunBarrageBalloon_c& g, float dt) { g.FightStep(dt); };
        std::string const what = "gunship pattern " + std::to_string(pattern);
        // Each run needs a craft of its own, since a script that has been flown cannot be started
        // again here.
        auto const spawn = [this, pattern] {
            return Keep(
                PhaseEntryGunship_c::SpawnGunBarrageBalloon(static_cast<GunshipPattern::Enum>(pattern)));
        };
        unsigned const ordinary = run(spawn(), step, false, what);
        unsigned const odd = run(spawn(), step, true, what);
        // Two runs that both stuck on command 0 would agree with each other, so the ordinary run
        // must first be shown to have moved.
        EXPECT_GT(ordinary, 0u) << what;
        EXPECT_EQ(odd, ordinary) << what;
    }
    for (int pattern = 0; pattern < 6; ++pattern)
    {
        // The same comparison for the six zeppelin patterns, with ScriptStep. Their scripts also
        // wait for the propellers, which must finish turning under both kinds of frame.
        auto const step = [](EntityRodivUvede_c& z, float dt) { z.ScriptStep(dt); };
        std::string const what = "zeppelin pattern " + std::to_string(pattern);
        auto const spawn = [this, pattern] {
            return Keep(PhaseEntryRodivUvede_c::SpawnRodivUvede(static_cast<ZeppelinPattern::Enum>(pattern)));
        };
        unsigned const ordinary = run(spawn(), step, false, what);
        unsigned const odd = run(spawn(), step, true, what);
        EXPECT_GT(ordinary, 0u) << what;
        EXPECT_EQ(odd, ordinary) << what;
    }
}
} // namespace
