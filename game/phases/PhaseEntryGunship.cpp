// The gunship boss entry: its five scripts as tables, the builder that flies them, the warning and
// the escape.
#include "game/phases/PhaseEntryGunship.h"

#include <iterator>

#include "engine/core/DebugPrintf.h"
#include "engine/core/Maths.h"
#include "engine/main/Game.h"
#include "engine/scene/drawing/LayerManager.h"
#include "game/audio/SoundList.h"
#include "game/core/GravlinGame.h"
#include "game/entities/craft/EntityGunBarrageBalloon.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/phases/BossScript.h"
#include "game/phases/NavigationCraftCommands.h"
#include "game/phases/PhaseManager.h"

namespace Gravlin
{
namespace
{
using Sounds = AD::SoundList_c;
using BossScript::PointRow_s;
using Engine::AD::SoundBase_c;

// ---- the rows ----

struct Row_s
{
    // Intro, FireMove and Exit each use up one waypoint, while the other kinds leave the craft
    // where it is. A script therefore needs one point more than it has rows of these three kinds:
    // pattern 0 has three such rows and four points, pattern 4 has five rows and six points.
    enum Kind
    {
        AimMove,     // turns the gun on the spot (its target is the waypoint it is at)
        Intro,       // the entrance: rises to the next waypoint behind the warning and the speech
        Say,         // speaker, line
        Lid,         // open time, lid mode
        CloseWindow, // the pal's activation window shuts
        FireMove,    // to the next waypoint in 6 s, firing
        Flak,        // do-not-wait flag
        Wait,        // time
        Exit,        // to the last waypoint; the marker; the dead-hero weave to the end
    };
    Kind kind;
    int speaker = 0;
    SoundBase_c* line = nullptr;
    // Seconds for Lid and Wait rows; the other kinds leave it at 0 and the builder does not read
    // it for them.
    float value = 0.0f;
    // Serves two kinds: the lid mode in a Lid row, and the do-not-wait flag as 0 or 1 in a Flak
    // row.
    int mode = 0;
};

constexpr Row_s Do(Row_s::Kind kind)
{
    return Row_s{kind};
}
// Keeps the address of the sound, not a copy, so the sound has to outlive the table.
constexpr Row_s Say(int speaker, SoundBase_c& line)
{
    return Row_s{Row_s::Say, speaker, &line};
}
constexpr Row_s Lid(float time, int mode)
{
    return Row_s{Row_s::Lid, 0, nullptr, time, mode};
}
constexpr Row_s Flak(bool doNotWait)
{
    return Row_s{Row_s::Flak, 0, nullptr, 0.0f, doNotWait ? 1 : 0};
}
constexpr Row_s Wait(float time)
{
    return Row_s{Row_s::Wait, 0, nullptr, time};
}

// Speakers: 0 the hero, 1 the baron, 2 the pilots, 3 outside the queue. The baron's "come back" is
// queued on the pilots' voice in every script.
Row_s const kPattern0[] = {
    Do(Row_s::AimMove),
    Do(Row_s::Intro),
    Say(1, Sounds::SPEECH_RUZOV_PLANS),
    Say(0, Sounds::SPEECH_BEXO_LOSE_PLANS),
    Lid(4.0f, 0),
    Say(2, Sounds::SPEECH_GLIMZERS_GO_GET_BEXO),
    Wait(1.0f),
    Do(Row_s::CloseWindow),
    Do(Row_s::FireMove),
    Say(2, Sounds::SPEECH_GLIMZERS_SHOOTING),
    Say(0, Sounds::SPEECH_BEXO_DODGE),
    Lid(6.0f, 1),
    Say(2, Sounds::SPEECH_GLIMZERS_THINK_HE_GOT_AWAY),
    Say(2, Sounds::SPEECH_RUZOV_COME_BACK_HERE),
    Do(Row_s::Exit),
};

// Pattern 0 with a second firing pass: the radio line and a two second wait separate the two, and
// the lid opens for the second time only after the last pass.
Row_s const kPattern1[] = {
    Do(Row_s::AimMove),
    Do(Row_s::Intro),
    Say(1, Sounds::SPEECH_RUZOV_PLANS),
    Say(0, Sounds::SPEECH_BEXO_LOSE_PLANS),
    Lid(4.0f, 0),
    Say(2, Sounds::SPEECH_GLIMZERS_GO_GET_BEXO),
    Wait(1.0f),
    Do(Row_s::CloseWindow),
    Do(Row_s::FireMove),
    Say(2, Sounds::SPEECH_GLIMZERS_SHOOTING),
    Say(0, Sounds::SPEECH_BEXO_DODGE),
    Say(3, Sounds::SPEECH_RUZOV_RADIO),
    Wait(2.0f),
    Say(2, Sounds::SPEECH_GLIMZERS_GOT_BEXO_TAKE_A_LOOK),
    Do(Row_s::FireMove),
    Lid(6.0f, 1),
    Say(2, Sounds::SPEECH_GLIMZERS_THINK_HE_GOT_AWAY),
    Say(2, Sounds::SPEECH_RUZOV_COME_BACK_HERE),
    Do(Row_s::Exit),
};

// Adds flak to the two passes: once without waiting, ahead of the hero's first answer, and once
// with waiting, between the passes. The pause before the window closes is 3 seconds here instead
// of 1.
Row_s const kPattern2[] = {
    Do(Row_s::AimMove),
    Do(Row_s::Intro),
    Say(1, Sounds::SPEECH_RUZOV_PLANS),
    Flak(true),
    Say(0, Sounds::SPEECH_BEXO_LOSE_PLANS),
    Lid(4.0f, 0),
    Say(2, Sounds::SPEECH_GLIMZERS_GO_GET_BEXO),
    Wait(3.0f),
    Say(3, Sounds::SPEECH_RUZOV_RADIO),
    Do(Row_s::CloseWindow),
    Do(Row_s::FireMove),
    Say(2, Sounds::SPEECH_GLIMZERS_SHOOTING),
    Say(0, Sounds::SPEECH_BEXO_DODGE),
    Flak(false),
    Say(2, Sounds::SPEECH_GLIMZERS_GOT_BEXO_TAKE_A_LOOK),
    Do(Row_s::FireMove),
    Lid(6.0f, 1),
    Say(2, Sounds::SPEECH_GLIMZERS_THINK_HE_GOT_AWAY),
    Say(2, Sounds::SPEECH_RUZOV_COME_BACK_HERE),
    Do(Row_s::Exit),
};

// Three firing passes and no flak; the second opening of the lid still waits for the last pass.
Row_s const kPattern3[] = {
    Do(Row_s::AimMove),
    Do(Row_s::Intro),
    Say(1, Sounds::SPEECH_RUZOV_PLANS),
    Say(0, Sounds::SPEECH_BEXO_LOSE_PLANS),
    Lid(4.0f, 0),
    Say(2, Sounds::SPEECH_GLIMZERS_GO_GET_BEXO),
    Say(3, Sounds::SPEECH_RUZOV_RADIO),
    Wait(1.0f),
    Do(Row_s::CloseWindow),
    Do(Row_s::FireMove),
    Say(2, Sounds::SPEECH_GLIMZERS_SHOOTING),
    Say(0, Sounds::SPEECH_BEXO_DODGE),
    Say(3, Sounds::SPEECH_RUZOV_RADIO),
    Do(Row_s::FireMove),
    Say(2, Sounds::SPEECH_GLIMZERS_SHOOTING),
    Say(0, Sounds::SPEECH_BEXO_DODGE),
    Say(2, Sounds::SPEECH_GLIMZERS_GOT_BEXO_TAKE_A_LOOK),
    Do(Row_s::FireMove),
    Lid(6.0f, 1),
    Say(2, Sounds::SPEECH_GLIMZERS_THINK_HE_GOT_AWAY),
    Say(2, Sounds::SPEECH_RUZOV_COME_BACK_HERE),
    Do(Row_s::Exit),
};

// The three passes of pattern 3 combined with flak before the first pass and after each of the
// first two. Only the first flak row does not wait.
Row_s const kPattern4[] = {
    Do(Row_s::AimMove),
    Do(Row_s::Intro),
    Say(1, Sounds::SPEECH_RUZOV_PLANS),
    Flak(true),
    Say(0, Sounds::SPEECH_BEXO_LOSE_PLANS),
    Lid(4.0f, 0),
    Say(2, Sounds::SPEECH_GLIMZERS_GO_GET_BEXO),
    Wait(3.0f),
    Say(3, Sounds::SPEECH_RUZOV_RADIO),
    Do(Row_s::CloseWindow),
    Do(Row_s::FireMove),
    Say(2, Sounds::SPEECH_GLIMZERS_SHOOTING),
    Say(0, Sounds::SPEECH_BEXO_DODGE),
    Flak(false),
    Say(3, Sounds::SPEECH_RUZOV_RADIO),
    Do(Row_s::FireMove),
    Say(2, Sounds::SPEECH_GLIMZERS_SHOOTING),
    Say(0, Sounds::SPEECH_BEXO_DODGE),
    Flak(false),
    Say(2, Sounds::SPEECH_GLIMZERS_GOT_BEXO_TAKE_A_LOOK),
    Do(Row_s::FireMove),
    Lid(6.0f, 1),
    Say(2, Sounds::SPEECH_GLIMZERS_THINK_HE_GOT_AWAY),
    Say(2, Sounds::SPEECH_RUZOV_COME_BACK_HERE),
    Do(Row_s::Exit),
};

// Below the bottom edge, up to 0.15 H, up and down the middle, mid-height, out by the left edge
// (pattern 4: the right).
PointRow_s const kPoints0[] = {{0.5f, 0, 0, -1}, {0.5f, 0, 0.15f, 0}, {0.5f, 0, 0.5f, 0}, {0, -2, 0.5f, 0}};
// A row reads as a share of the window width plus a number of craft half sizes, then the same for
// the height. In a 1000 x 600 window with a half size of 100, {0.5, 0, 0, -1} is (500, -100),
// hidden below the edge, and {0, -2, 0.5, 0} is (-200, 300), wholly outside on the left.
PointRow_s const kPoints1[] = {
    {0.5f, 0, 0, -1}, {0.5f, 0, 0.15f, 0}, {0.5f, 0, 0.7f, 0}, {0.5f, 0, 0.5f, 0}, {0, -2, 0.5f, 0}};
PointRow_s const kPoints2[] = {
    {0.5f, 0, 0, -1}, {0.5f, 0, 0.15f, 0}, {0.5f, 0, 0.85f, 0}, {0.5f, 0, 0.5f, 0}, {0, -2, 0.5f, 0}};
PointRow_s const kPoints3[] = {{0.5f, 0, 0, -1},    {0.5f, 0, 0.15f, 0}, {0.5f, 0, 0.85f, 0},
                               {0.5f, 0, 0.15f, 0}, {0.5f, 0, 0.5f, 0},  {0, -2, 0.5f, 0}};
// Differs from kPoints3 only in the last row, which ends two half sizes beyond the right edge;
// SpawnGunBarrageBalloon mirrors the craft for this pattern to match.
PointRow_s const kPoints4[] = {{0.5f, 0, 0, -1},    {0.5f, 0, 0.15f, 0}, {0.5f, 0, 0.85f, 0},
                               {0.5f, 0, 0.15f, 0}, {0.5f, 0, 0.5f, 0},  {1, 2, 0.5f, 0}};

// Borrows the static tables above and owns nothing; the counts travel along because the pointers
// have lost the array sizes.
struct Script_s
{
    PointRow_s const* points;
    std::size_t pointCount;
    Row_s const* rows;
    std::size_t rowCount;
};

// Takes both lengths from the array types, so rows or points can be added to a table without
// touching a count.
template <std::size_t P, std::size_t R>
constexpr Script_s Script(PointRow_s const (&points)[P], Row_s const (&rows)[R])
{
    return Script_s{points, P, rows, R};
}

// Indexed directly by the pattern's number, so the order here must follow the enum. An entry left
// out would still compile and leave null tables with zero counts at the end.
Script_s const kScripts[PhaseEntryGunship_c::GunshipPattern::kCount] = {
    Script(kPoints0, kPattern0), Script(kPoints1, kPattern1), Script(kPoints2, kPattern2),
    Script(kPoints3, kPattern3), Script(kPoints4, kPattern4),
};

// ---- the builder ----

void AddCommands(Navigation::NavigationManager_c& manager, Row_s const* rows, std::size_t count)
{
    using namespace Navigation;
    // Read once while the script is built, so the warning point is fixed from then on. A window
    // 1000 wide gives (500, 0), the middle of the bottom edge, right above where the gunship
    // waits.
    b2Vec2 const window = BossScript::WindowSize();
    for (std::size_t i = 0; i < count; ++i)
    {
        Row_s const& row = rows[i];
        // There is no default case: a new kind of row without a case here would be dropped without
        // a message.
        switch (row.kind)
        {
        case Row_s::AimMove:
            // The first row of every script, so the gun is turned while the craft is still hidden
            // below the window.
            manager.AddCommand(new Command_GoToPointAndSetGunAngle_c(6000.0f, 0.0f, 1, true));
            break;
        case Row_s::Intro:
            manager.AddCommand(new Command_DoBossIntro(
                3.0f, 0.0f, 1, &Sounds::SPEECH_RUZOV_SUPREME,
                std::make_shared<DisplayGunshipWarningFunctor_c>(b2Vec2(0.5f * window.x, 0.0f)),
                &Sounds::SPEECH_GLIMZERS_SUPREME, nullptr, 0.0f, AD::AudioTune_c::TUNES::GUNSHIP, 6.0f));
            break;
        case Row_s::Say:
            // The table's speaker number is cast straight to the voice enum, so 0 to 3 must keep
            // matching its values.
            manager.AddCommand(new Command_PushConversationNoWait(
                static_cast<AD::Speak_c::WHO::Enum>(row.speaker), row.line, nullptr, 0.0f));
            break;
        case Row_s::Lid:
            manager.AddCommand(new Command_GunBarrageOpenLid(row.value, row.mode));
            break;
        case Row_s::CloseWindow:
            manager.AddCommand(new Command_GunBarrageClosePlinkyActivationWindow(0.0f));
            break;
        case Row_s::FireMove:
        {
            // The time is fixed, not the speed. From 0.15 to 0.5 of the height the craft covers
            // 0.35 in 6 seconds; from 0.15 to 0.85 it covers 0.7 in the same time, so it travels
            // twice as fast.
            auto* const fire = new Command_GoToPointWhileFiringAtBexo_c(6.0f, 0.0f, 0);
            // The shoot time and sweep, kept as the script gives them (the gun fires from start to exit).
            fire->m_timeLeft = 6.0f;
            fire->m_sweepAmplitude = 0.0f;
            manager.AddCommand(fire);
            break;
        }
        case Row_s::Flak:
            manager.AddCommand(new Command_CreateFlak(row.mode != 0));
            break;
        case Row_s::Wait:
            manager.AddCommand(new Command_Wait(row.value));
            break;
        // One row becomes three commands, and their order matters: the craft first reaches the
        // point outside the window, and the closing flight comes last. Both wobble amounts are 0
        // here, unlike in the biplanes' weave.
        case Row_s::Exit:
            manager.AddCommand(new Command_GoToPoint(1000.0f, 0.0f, 1));
            manager.AddCommand(new Command_Bexo_Dead());
            manager.AddCommand(new Command_GoToEndWithWobble(750.0f, 0.0f, 0.0f,
                                                             Engine::Maths::RandomFloatRange(0.0f, 359.0f)));
            break;
        }
    }
}
} // namespace

PhaseEntryGunship_c::GunshipPattern::Enum const
    PhaseEntryGunship_c::m_gunshipPatterns[GunshipPattern::kCount] = {
        GunshipPattern::Pattern0, GunshipPattern::Pattern1, GunshipPattern::Pattern2,
        GunshipPattern::Pattern3, GunshipPattern::Pattern4,
};
// Copied from the array defined just above, which keeps the plain order while this list is
// shuffled. As the shuffle leaves the first element alone, index 0 means Pattern0 in every run.
std::vector<PhaseEntryGunship_c::GunshipPattern::Enum>
    PhaseEntryGunship_c::m_gunshipPatternsVec(std::begin(m_gunshipPatterns), std::end(m_gunshipPatterns));
// A place in the shuffled list, not a pattern number: with the list at 0, 3, 1, 4, 2, index 1
// picks Pattern3.
int PhaseEntryGunship_c::m_patternIndex = 0;

void PhaseEntryGunship_c::Spawn()
{
    PhaseManager_c& phases = PhaseManager_c::Instance();
    phases.m_relativeSpeedSpring.SetTarget(1.0f);
    // Stays in force for a training run and for an index outside the list, such as -1, or 5 with
    // five patterns, so a bad index still brings a fight.
    GunshipPattern::Enum pattern = GunshipPattern::Pattern0;
    if (!phases.m_trainingRun && m_patternIndex >= 0 &&
        static_cast<std::size_t>(m_patternIndex) < m_gunshipPatternsVec.size())
    {
        pattern = m_gunshipPatternsVec[static_cast<std::size_t>(m_patternIndex)];
    }
    AddSpawned(SpawnGunBarrageBalloon(pattern));
}

// Creates the craft at (0, 0) first, because its half size is needed to place the waypoints, then
// builds the script and moves the craft to the start of it.
Entity::EntityGunBarrageBalloon_c* PhaseEntryGunship_c::SpawnGunBarrageBalloon(GunshipPattern::Enum pattern)
{
    // Looked up before anything is created, since the craft's constructor takes the layer by
    // reference.
    Engine::LayerDesc* const layer = Engine::LayerManager::Instance().GetLayer("PlayLayer");
    if (layer == nullptr)
    {
        DebugPrintf("PHASES: no PlayLayer; no gunship\n");
        return nullptr;
    }
    constexpr float kScale = 4.0f;
    auto* const gunship = new Entity::EntityGunBarrageBalloon_c(
        *layer, true, b2Vec2(0.0f, 0.0f), kScale, 0, true, pattern == GunshipPattern::Pattern4, 0.0f);
    Navigation::NavigationManager_c& manager = gunship->m_navigationManager;
    // The culling half width does not include the scale, so it is multiplied in: 50 at scale 4
    // gives 200 world units. The result is converted to screen pixels because the point rows add
    // it to shares of the window.
    float const h = BossScript::WorldToScreenDistance(gunship->GetCullingHalfWidth() * kScale);
    // A failure is only logged: the gunship already exists and is still returned, with empty
    // lists.
    if (!AddScript(manager, pattern, h))
    {
        DebugPrintf("PHASES: no gunship pattern %d; the gunship has no script\n", static_cast<int>(pattern));
    }
    // Has to come after AddScript, because the manager's position comes from the first waypoint.
    gunship->SnapPosition(manager.GetPosition());
    return gunship;
}

bool PhaseEntryGunship_c::AddScript(Navigation::NavigationManager_c& manager, GunshipPattern::Enum pattern,
                                    float h)
{
    // The enum is backed by int and can hold any number, so the range is checked before it indexes
    // the table. On false nothing has been appended to the manager.
    if (pattern < 0 || pattern >= GunshipPattern::kCount)
    {
        return false;
    }
    Script_s const& script = kScripts[pattern];
    BossScript::AddWayPoints(manager, script.points, script.pointCount, h);
    AddCommands(manager, script.rows, script.rowCount);
    return true;
}

void PhaseEntryGunship_c::DisplayWarning(b2Vec2 const& screenPoint)
{
    BossScript::DisplayWarning(screenPoint, Sounds::SFX_GLIM_WARNING);
}

// Handles a missing game, hero or statistics object separately, so the entry is reset and the
// phase manager told in every case.
void PhaseEntryGunship_c::OnFinished()
{
    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    Entity::EntityGravlin_c const* const hero = game != nullptr ? game->GetGravlin() : nullptr;
    // Life state 0 is the living hero. A hero in any other state earns no points, yet the escape
    // is still counted below.
    if (hero != nullptr && hero->GetLifeState() == 0)
    {
        game->m_points += GravlinGame_c::PointsPerEscapedGunBarrage;
    }
    Reset();
    PhaseManager_c::Instance().SignalFailedToDefeatGunship();
    if (game != nullptr && game->m_statistics != nullptr)
    {
        game->m_statistics->m_perGame.Add(PerGameWord::GlimzerEscapes);
        // Follows the Add, so that the new count is already in place when the block is marked as
        // changed.
        game->m_statistics->m_perGame.MarkChanged();
    }
}
} // namespace Gravlin
