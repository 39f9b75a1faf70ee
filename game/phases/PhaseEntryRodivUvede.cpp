// The baron's boss entry: its six scripts as tables, the builder that flies them, the warning, the
// background zeppelins and the escape.
#include "game/phases/PhaseEntryRodivUvede.h"

#include <iterator>

#include "engine/core/DebugPrintf.h"
#include "engine/core/Maths.h"
#include "engine/main/Game.h"
#include "engine/scene/drawing/LayerManager.h"
#include "game/audio/SoundList.h"
#include "game/core/GravlinGame.h"
#include "game/core/RodivUvede.h"
#include "game/entities/craft/EntityRodivUvede.h"
#include "game/entities/craft/EntitySceneryCraft.h"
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
    // AddCommands turns each kind into commands through a switch with no default, so a new kind
    // needs its own case there: without one its rows compile and run but add nothing to the
    // script.
    enum Kind
    {
        Angles,      // first engine's angle, second's, time (0 snaps)
        Offsets,     // first engine's offset, second's, time
        WaitProps,   // until both engines have ended their moves
        Spin,        // rotation multiplier
        Hatch,       // open (a != 0) or shut
        Steal,       // a plan, when the hero carries one
        Fighters,    // escort mode
        EngineFail,  // time left, interval
        Approach,    // to the current waypoint at 1000 px/s
        Intro,       // the entrance: drops to the next waypoint behind the warning and the speech
        Sweep,       // to the next waypoint in a time, eased
        SweepLinear, // the same, linear
        ArcSweep,    // the same, eased, bulged by 5 % of the window width
        Say,         // speaker, line, delay
        Wait,        // time
        Flak,        // flak, waiting for its target
        Marker,      // the end of the living-hero script
        Wobble,      // the dead-hero weave to the last waypoint
        Leave,       // approach to the last waypoint, bump, marker, then the dead-hero tail
    };
    // Decides how the shared fields below are read: a is a time for Sweep and Wait, a multiplier
    // for Spin and a delay for Say, while speaker also carries the escort mode of Fighters and the
    // easing of Intro. The helper functions fill the fields by position, so the order of the
    // members must stay as it is or every helper must follow.
    Kind kind;
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    int speaker = 0;
    SoundBase_c* line1 = nullptr;
    SoundBase_c* line2 = nullptr;
    SoundBase_c* line3 = nullptr;
};

// For kinds whose case in AddCommands reads no fields. A kind that needs values must use its own
// helper: Do(Row_s::Sweep) would give a sweep of time 0, and Do(Row_s::Say) a null line.
constexpr Row_s Do(Row_s::Kind kind)
{
    return Row_s{kind};
}
constexpr Row_s Angles(float first, float second, float time)
{
    return Row_s{Row_s::Angles, first, second, time};
}
constexpr Row_s Offsets(float first, float second, float time)
{
    return Row_s{Row_s::Offsets, first, second, time};
}
constexpr Row_s Spin(float multiplier)
{
    return Row_s{Row_s::Spin, multiplier};
}
// The flag travels as a float because the row has no bool: true is stored as 1 and AddCommands
// turns it back with a test against 0.
constexpr Row_s Hatch(bool open)
{
    return Row_s{Row_s::Hatch, open ? 1.0f : 0.0f};
}
// The mode goes into the speaker field, the row's only integer besides the kind, which is why
// three zeros stand before it.
constexpr Row_s Fighters(int mode)
{
    return Row_s{Row_s::Fighters, 0.0f, 0.0f, 0.0f, mode};
}
constexpr Row_s EngineFail(float time, float interval)
{
    return Row_s{Row_s::EngineFail, time, interval};
}
// The easing takes the speaker field, since the entrance has no speaker number of its own. The
// lines come in as references, so a row cannot be written without one of them, but only their
// addresses are stored.
constexpr Row_s Intro(int easing, SoundBase_c& first, SoundBase_c& second, SoundBase_c& third)
{
    return Row_s{Row_s::Intro, 0.0f, 0.0f, 0.0f, easing, &first, &second, &third};
}
constexpr Row_s Sweep(float time)
{
    return Row_s{Row_s::Sweep, time};
}
constexpr Row_s SweepLinear(float time)
{
    return Row_s{Row_s::SweepLinear, time};
}
constexpr Row_s ArcSweep(float time)
{
    return Row_s{Row_s::ArcSweep, time};
}
// The delay lands in a and the line in line1; line2 and line3 stay null because AddCommands reads
// them for Intro alone.
constexpr Row_s Say(int speaker, SoundBase_c& line, float delay = 0.0f)
{
    return Row_s{Row_s::Say, delay, 0.0f, 0.0f, speaker, &line};
}
constexpr Row_s Wait(float time)
{
    return Row_s{Row_s::Wait, time};
}

// Speakers: 0 the hero, 1 the baron, 2 the pilots. In patterns 3 to 5 the hero's "anticipate" after
// the baron's "keep it steady" is queued on the baron's voice.

// No leave: while the hero lives the script ends at the marker with the hatch open at 0.9 H.
Row_s const kPattern0[] = {
    Angles(0.0f, -179.0f, 0.0f),
    Offsets(0.15f, 0.18f, 0.0f),
    Do(Row_s::Approach),
    Intro(0, Sounds::SPEECH_RUZOV_IM_HOT_ON_YOUR_TAIL_BOY, Sounds::SPEECH_BEXO_DONT_LIKE_THE_SOUND_OF_THIS,
          Sounds::SPEECH_RUZOV_ARRIVES),
    Hatch(true),
    Do(Row_s::Marker),
    Do(Row_s::WaitProps),
    Hatch(false),
    Do(Row_s::Wobble),
};

// The movement rows have to match the waypoints one for one. Here Approach uses point 0 (above the
// screen), Intro point 1 (0.9 H), Sweep point 2 (0.2 H), ArcSweep point 3 (0.9 H) and Leave point
// 4 (above the screen again), which is all five of kPoints012. Adding or removing a sweep means
// changing the points as well.
Row_s const kPattern1[] = {
    Angles(89.0f, 91.0f, 0.0f),
    Offsets(0.35f, 0.38f, 0.0f),
    Do(Row_s::Approach),
    Intro(1, Sounds::SPEECH_RUZOV_IM_HOT_ON_YOUR_TAIL_BOY, Sounds::SPEECH_BEXO_HES_FIXED_IT,
          Sounds::SPEECH_RUZOV_FIGHT_2),
    Hatch(true),
    Do(Row_s::Steal),
    Say(0, Sounds::SPEECH_BEXO_LOSE_PLANS, 2.0f),
    Spin(1.5f),
    Sweep(6.0f),
    Spin(1.0f),
    Say(1, Sounds::SPEECH_RUZOV_KEEP_IT_STEADY_SHORT),
    Say(0, Sounds::SPEECH_BEXO_ANTICIPATE, 1.0f),
    Angles(-89.0f, -91.0f, 1.0f),
    Do(Row_s::WaitProps),
    Spin(2.5f),
    ArcSweep(6.0f),
    Spin(1.5f),
    Offsets(0.5f, 0.53f, 1.0f),
    EngineFail(1.5f, 0.15f),
    Say(1, Sounds::SPEECH_RUZOV_MALFUNCTION_SHORT),
    Spin(0.5f),
    Wait(2.0f),
    Hatch(false),
    Say(1, Sounds::SPEECH_RUZOV_MALFUNCTION),
    Do(Row_s::Leave),
};

// The same path and sweep times as pattern 1, but with higher rotation multipliers and three Flak
// rows: before the first sweep, after it, and before the propellers swing over. Each Flak row
// holds the script until it has its target, so the length of this fight is not fixed by the times
// in the table.
Row_s const kPattern2[] = {
    Angles(89.0f, 91.0f, 0.0f),
    Offsets(0.4f, 0.43f, 0.0f),
    Do(Row_s::Approach),
    Intro(1, Sounds::SPEECH_RUZOV_IM_HOT_ON_YOUR_TAIL_BOY, Sounds::SPEECH_BEXO_HES_FIXED_IT,
          Sounds::SPEECH_RUZOV_FIGHT_2),
    Hatch(true),
    Do(Row_s::Steal),
    Say(0, Sounds::SPEECH_BEXO_LOSE_PLANS),
    Do(Row_s::Flak),
    Spin(2.0f),
    Sweep(6.0f),
    Do(Row_s::Flak),
    Spin(1.5f),
    Say(1, Sounds::SPEECH_RUZOV_KEEP_IT_STEADY_SHORT),
    Say(0, Sounds::SPEECH_BEXO_ANTICIPATE, 1.0f),
    Do(Row_s::Flak),
    Angles(-89.0f, -91.0f, 1.0f),
    Do(Row_s::WaitProps),
    Spin(3.0f),
    ArcSweep(6.0f),
    Spin(2.5f),
    Offsets(0.5f, 0.53f, 1.0f),
    EngineFail(2.0f, 0.2f),
    Say(1, Sounds::SPEECH_RUZOV_MALFUNCTION_SHORT),
    Wait(2.0f),
    Spin(1.5f),
    Hatch(false),
    Say(1, Sounds::SPEECH_RUZOV_MALFUNCTION),
    Do(Row_s::Leave),
};

// Seven points for seven moves: after the entrance the sweeps go to 0.2, 0.6, 0.4 and 0.9 H.
// Before each of the three arc sweeps the engines swing to the other side in a time of 2, and
// WaitProps keeps the sweep from starting while they are still turning. There is no Spin row, so
// the rotation multiplier stays as the zeppelin came with it.
Row_s const kPattern3[] = {
    Angles(89.0f, 91.0f, 0.0f),
    Offsets(0.5f, 0.53f, 0.0f),
    Do(Row_s::Approach),
    Intro(1, Sounds::SPEECH_RUZOV_FIGHT_2, Sounds::SPEECH_BEXO_HERE_HE_IS_AGAIN,
          Sounds::SPEECH_RUZOV_FIGHT_2),
    Hatch(true),
    Do(Row_s::Steal),
    Say(0, Sounds::SPEECH_BEXO_LOSE_PLANS),
    Say(1, Sounds::SPEECH_RUZOV_KEEP_IT_STEADY_SHORT),
    Say(0, Sounds::SPEECH_BEXO_ANTICIPATE),
    SweepLinear(3.0f),
    Say(1, Sounds::SPEECH_RUZOV_KEEP_IT_STEADY_SHORT),
    Angles(-89.0f, -91.0f, 2.0f),
    Say(0, Sounds::SPEECH_BEXO_ANTICIPATE, 1.0f),
    Do(Row_s::WaitProps),
    ArcSweep(3.0f),
    Say(1, Sounds::SPEECH_RUZOV_HOLD_IT_RIGHT_THERE),
    Angles(89.0f, 91.0f, 2.0f),
    Say(0, Sounds::SPEECH_BEXO_MISC, 1.0f),
    Do(Row_s::WaitProps),
    Say(1, Sounds::SPEECH_RUZOV_GENERAL_FIGHT_BANTER),
    ArcSweep(3.0f),
    Say(1, Sounds::SPEECH_RUZOV_KEEP_IT_STEADY_SHORT),
    Say(1, Sounds::SPEECH_BEXO_ANTICIPATE, 1.0f),
    Angles(-89.0f, -91.0f, 2.0f),
    Do(Row_s::WaitProps),
    ArcSweep(3.0f),
    Say(1, Sounds::SPEECH_RUZOV_MALFUNCTION_SHORT),
    Offsets(0.5f, 0.53f, 1.0f),
    EngineFail(1.5f, 0.15f),
    Hatch(false),
    Say(1, Sounds::SPEECH_RUZOV_MALFUNCTION),
    Do(Row_s::Leave),
};

// Six points for six moves, with sweeps to 0.4, 0.6 and 0.9 H. The fighters come in two waves of
// mode 0, one while the zeppelin stands at 0.4 H and one at 0.6 H, each with a wait before and
// after it so that the launch does not overlap a sweep.
Row_s const kPattern4[] = {
    Angles(89.0f, 91.0f, 0.0f),
    Offsets(0.55f, 0.58f, 0.0f),
    Do(Row_s::Approach),
    Intro(1, Sounds::SPEECH_RUZOV_FIGHT_2, Sounds::SPEECH_BEXO_HES_FIXED_IT, Sounds::SPEECH_RUZOV_FIGHT_2),
    Hatch(true),
    Do(Row_s::Steal),
    Say(0, Sounds::SPEECH_BEXO_LOSE_PLANS),
    Say(1, Sounds::SPEECH_RUZOV_FIGHT_2),
    Say(1, Sounds::SPEECH_RUZOV_ARRIVES),
    Say(0, Sounds::SPEECH_BEXO_ANTICIPATE),
    SweepLinear(3.0f),
    Say(1, Sounds::SPEECH_RUZOV_CALLING_ALL_GLIMZERS),
    Angles(0.0f, -179.0f, 2.0f),
    Say(0, Sounds::SPEECH_BEXO_ANTICIPATE, 1.0f),
    Do(Row_s::WaitProps),
    Wait(2.0f),
    Fighters(0),
    Wait(2.0f),
    ArcSweep(2.0f),
    Say(1, Sounds::SPEECH_RUZOV_YOUR_TIME_HAS_COME),
    Say(0, Sounds::SPEECH_BEXO_ANTICIPATE, 1.0f),
    Do(Row_s::WaitProps),
    Wait(2.0f),
    Fighters(0),
    Wait(2.0f),
    Say(1, Sounds::SPEECH_RUZOV_KEEP_IT_STEADY_SHORT),
    Say(1, Sounds::SPEECH_BEXO_ANTICIPATE, 1.0f),
    Angles(-89.0f, -91.0f, 2.0f),
    Do(Row_s::WaitProps),
    ArcSweep(3.0f),
    Offsets(0.5f, 0.53f, 1.0f),
    EngineFail(1.5f, 0.15f),
    Say(1, Sounds::SPEECH_RUZOV_MALFUNCTION_SHORT),
    Wait(2.0f),
    Hatch(false),
    Say(1, Sounds::SPEECH_RUZOV_MALFUNCTION),
    Do(Row_s::Leave),
};

// The shortest path of the later scripts: down to 0.75 H only, one launch in mode 1, then a single
// arc sweep back to 0.9 H. No Offsets row comes before the engine failure, so the engines keep the
// 0.55 and 0.58 set at the start.
Row_s const kPattern5[] = {
    Angles(89.0f, 91.0f, 0.0f),
    Offsets(0.55f, 0.58f, 0.0f),
    Do(Row_s::Approach),
    Intro(1, Sounds::SPEECH_RUZOV_FIGHT_2, Sounds::SPEECH_BEXO_DONT_LIKE_THE_SOUND_OF_THIS,
          Sounds::SPEECH_RUZOV_FIGHT_2),
    Hatch(true),
    Do(Row_s::Steal),
    Say(0, Sounds::SPEECH_BEXO_LOSE_PLANS),
    Say(1, Sounds::SPEECH_RUZOV_FIGHT_2),
    Say(1, Sounds::SPEECH_RUZOV_ARRIVES),
    Say(0, Sounds::SPEECH_BEXO_ANTICIPATE),
    SweepLinear(3.0f),
    Say(1, Sounds::SPEECH_RUZOV_CALLING_ALL_GLIMZERS),
    Angles(0.0f, -179.0f, 2.0f),
    Say(0, Sounds::SPEECH_BEXO_ANTICIPATE, 1.0f),
    Do(Row_s::WaitProps),
    Wait(2.0f),
    Fighters(1),
    Wait(4.0f),
    Say(1, Sounds::SPEECH_RUZOV_KEEP_IT_STEADY_SHORT),
    Say(1, Sounds::SPEECH_BEXO_ANTICIPATE, 1.0f),
    Angles(-89.0f, -91.0f, 2.0f),
    Do(Row_s::WaitProps),
    ArcSweep(3.0f),
    EngineFail(1.5f, 0.15f),
    Say(1, Sounds::SPEECH_RUZOV_MALFUNCTION_SHORT),
    Wait(2.0f),
    Hatch(false),
    Say(1, Sounds::SPEECH_RUZOV_MALFUNCTION),
    Do(Row_s::Leave),
};

// Above the top edge, down to 0.9 H, down and up the middle, out by the top edge.
PointRow_s const kPoints012[] = {
    {0.5f, 0, 1, 1}, {0.5f, 0, 0.9f, 0}, {0.5f, 0, 0.2f, 0}, {0.5f, 0, 0.9f, 0}, {0.5f, 0, 1, 1}};
// One point more than two per end of the path would need: the zeppelin turns back twice inside the
// screen, at 0.6 H and 0.4 H, before it climbs to 0.9 H and leaves.
PointRow_s const kPoints3[] = {{0.5f, 0, 1, 1},    {0.5f, 0, 0.9f, 0}, {0.5f, 0, 0.2f, 0}, {0.5f, 0, 0.6f, 0},
                               {0.5f, 0, 0.4f, 0}, {0.5f, 0, 0.9f, 0}, {0.5f, 0, 1, 1}};
PointRow_s const kPoints4[] = {{0.5f, 0, 1, 1},    {0.5f, 0, 0.9f, 0}, {0.5f, 0, 0.4f, 0},
                               {0.5f, 0, 0.6f, 0}, {0.5f, 0, 0.9f, 0}, {0.5f, 0, 1, 1}};
PointRow_s const kPoints5[] = {
    {0.5f, 0, 1, 1}, {0.5f, 0, 0.9f, 0}, {0.5f, 0, 0.75f, 0}, {0.5f, 0, 0.9f, 0}, {0.5f, 0, 1, 1}};

// A view of two of the static tables above; it owns nothing, and the counts must be the true
// lengths because AddWayPoints and AddCommands rely on them.
struct Script_s
{
    PointRow_s const* points;
    std::size_t pointCount;
    Row_s const* rows;
    std::size_t rowCount;
};

// Takes the tables as array references so that the compiler supplies both lengths, and a row added
// to a table is counted without further edits. Script(kPoints012, kPattern0) gives 5 points and 9
// rows.
template <std::size_t P, std::size_t R>
constexpr Script_s Script(PointRow_s const (&points)[P], Row_s const (&rows)[R])
{
    return Script_s{points, P, rows, R};
}

// Indexed directly by the pattern number, so the order must follow the enum. Too many entries fail
// to compile, but a missing one would be filled with null tables and zero counts, and AddScript
// would then report success for an empty script.
Script_s const kScripts[PhaseEntryRodivUvede_c::RodivUvedePattern::kCount] = {
    Script(kPoints012, kPattern0), Script(kPoints012, kPattern1), Script(kPoints012, kPattern2),
    Script(kPoints3, kPattern3),   Script(kPoints4, kPattern4),   Script(kPoints5, kPattern5),
};

// ---- the builder ----

Navigation::Command_i* Wobble()
{
    // The last argument is drawn when the script is built, not when the weave starts. Every script
    // holds exactly one wobble, so building any of them takes one random number here, even if the
    // hero lives and the weave is never flown.
    return new Navigation::Command_GoToEndWithWobble(750.0f, 0.0f, 0.0f,
                                                     Engine::Maths::RandomFloatRange(0.0f, 359.0f));
}

// Appends the commands in row order, one per row except Leave, which expands to seven. The
// commands go straight to the manager and no pointer to them is kept here.
void AddCommands(Navigation::NavigationManager_c& manager, Row_s const* rows, std::size_t count)
{
    using namespace Navigation;
    // Read once while building: the warning point and the bulge of the arc sweeps are fixed from
    // this size and do not follow a later change of the window.
    b2Vec2 const window = BossScript::WindowSize();
    for (std::size_t i = 0; i < count; ++i)
    {
        Row_s const& row = rows[i];
        switch (row.kind)
        {
        case Row_s::Angles:
            manager.AddCommand(new Command_RodivUvedeSetPropellorAngles(row.a, row.b, row.c));
            break;
        case Row_s::Offsets:
            manager.AddCommand(new Command_RodivUvedeSetPropellorOffsets(row.a, row.b, row.c));
            break;
        case Row_s::WaitProps:
            manager.AddCommand(new Command_RodivUvedeWaitForPropellors());
            break;
        case Row_s::Spin:
            manager.AddCommand(new Command_RodivUvedeSetRotationMultiplier(row.a));
            break;
        case Row_s::Hatch:
            manager.AddCommand(new Command_RodivUvedeSetIsHatchOpen(row.a != 0.0f));
            break;
        case Row_s::Steal:
            manager.AddCommand(new Command_RodivUvedeStealPlan());
            break;
        case Row_s::Fighters:
            manager.AddCommand(new Command_RodivUvedeSpawnHugeFokker(row.speaker));
            break;
        case Row_s::EngineFail:
            manager.AddCommand(new Command_RodivUvedeStartEngineFail(row.a, row.b));
            break;
        case Row_s::Approach:
            manager.AddCommand(new Command_GoToPoint(1000.0f, 0.0f, 1));
            break;
        case Row_s::Intro:
            // The warning functor is made now but called by the entrance command later. Its point
            // is the middle of the top edge: in a window of 1080 by 1920 that is (540, 1920),
            // which puts the two side markers at x 405 and 675.
            manager.AddCommand(new Command_DoBossIntro(
                4.0f, 0.0f, row.speaker, row.line1,
                std::make_shared<DisplayRodivUvedeWarningFunctor_c>(b2Vec2(0.5f * window.x, window.y)),
                row.line2, row.line3, 0.0f, AD::AudioTune_c::TUNES::RUZOV, 6.0f));
            break;
        case Row_s::Sweep:
            // The last argument selects the easing, and it is the only difference from
            // SweepLinear, which passes 0.
            manager.AddCommand(new Command_GoToPointInTime(row.a, 0.0f, 1));
            break;
        case Row_s::SweepLinear:
            manager.AddCommand(new Command_GoToPointInTime(row.a, 0.0f, 0));
            break;
        case Row_s::ArcSweep:
            // The bulge is worked out in pixels and converted, as the command takes a world
            // distance: a window 1080 pixels wide gives 54 pixels before the conversion.
            manager.AddCommand(
                new Command_GoToPointInTime(row.a, BossScript::ScreenToWorldDistance(0.05f * window.x), 1));
            break;
        case Row_s::Say:
            manager.AddCommand(new Command_PushConversationNoWait(
                static_cast<AD::Speak_c::WHO::Enum>(row.speaker), row.line1, nullptr, row.a));
            break;
        case Row_s::Wait:
            manager.AddCommand(new Command_Wait(row.a));
            break;
        case Row_s::Flak:
            manager.AddCommand(new Command_CreateFlak(false));
            break;
        case Row_s::Marker:
            manager.AddCommand(new Command_Bexo_Dead());
            break;
        case Row_s::Wobble:
            manager.AddCommand(Wobble());
            break;
        case Row_s::Leave:
            // Everything up to the marker belongs to the living hero's script, so the bump has to
            // stay before it. The four commands after the marker are the dead hero's tail: swing
            // the engines, wait for them, shut the hatch, weave away.
            manager.AddCommand(new Command_GoToPoint(1000.0f, 0.0f, 1));
            manager.AddCommand(new Command_Rurur_BumpPatternIndex());
            manager.AddCommand(new Command_Bexo_Dead());
            manager.AddCommand(new Command_RodivUvedeSetPropellorAngles(-89.0f, -91.0f, 1.0f));
            manager.AddCommand(new Command_RodivUvedeWaitForPropellors());
            manager.AddCommand(new Command_RodivUvedeSetIsHatchOpen(false));
            manager.AddCommand(Wobble());
            break;
        }
    }
}
} // namespace

PhaseEntryRodivUvede_c::RodivUvedePattern::Enum const
    PhaseEntryRodivUvede_c::m_rururPatterns[RodivUvedePattern::kCount] = {
        RodivUvedePattern::Pattern0, RodivUvedePattern::Pattern1, RodivUvedePattern::Pattern2,
        RodivUvedePattern::Pattern3, RodivUvedePattern::Pattern4, RodivUvedePattern::Pattern5,
};
// Starts as a copy of the array in plain order. Being defined after it in the same source file, it
// is also initialised after it.
std::vector<PhaseEntryRodivUvede_c::RodivUvedePattern::Enum>
    PhaseEntryRodivUvede_c::m_rururPatternsVec(std::begin(m_rururPatterns), std::end(m_rururPatterns));
// A position in m_rururPatternsVec, not a pattern number: once the list is shuffled, index 2 may
// well name Pattern4.
int PhaseEntryRodivUvede_c::m_patternIndex = 0;

PhaseEntryRodivUvede_c::PhaseEntryRodivUvede_c(std::string name, DIFFICULTY::Enum difficulty,
                                               RodivUvedePattern::Enum pattern)
    : PhaseEntry_c(std::move(name), difficulty, TYPE::RODIV_UVEDE, static_cast<unsigned>(pattern), 1.0f)
{
}

void PhaseEntryRodivUvede_c::Spawn()
{
    PhaseManager_c& phases = PhaseManager_c::Instance();
    phases.m_relativeSpeedSpring.SetTarget(1.0f);
    RodivUvedePattern::Enum pattern = RodivUvedePattern::Pattern0;
    // Both ends of the index are checked because any int may be stored in it. With six patterns
    // listed, index 5 takes the last one, while -1 or 6 falls back to Pattern0, as a training run
    // does.
    if (!phases.m_trainingRun && m_patternIndex >= 0 &&
        static_cast<std::size_t>(m_patternIndex) < m_rururPatternsVec.size())
    {
        pattern = m_rururPatternsVec[static_cast<std::size_t>(m_patternIndex)];
    }
    // Joining the spawned list ties the entry's end to this zeppelin; the scenery zeppelins of
    // SpawnBackground are left out of that list so that they cannot hold the entry open.
    AddSpawned(SpawnRodivUvede(pattern));
}

Entity::EntityRodivUvede_c* PhaseEntryRodivUvede_c::SpawnRodivUvede(RodivUvedePattern::Enum pattern)
{
    auto* const zeppelin =
        new Entity::EntityRodivUvede_c(true, b2Vec2(0.0f, 0.0f), 5.0f, 0, true, false, 0.0f);
    Navigation::NavigationManager_c& manager = zeppelin->m_navigationManager;
    // The zeppelin is drawn at a fixed offset from its script's position; snapping takes the drawn one.
    b2Vec2 const drawnOffset = zeppelin->GetPosition() - manager.GetPosition();
    // Waypoints are laid out in screen pixels, so the scaled half height is converted from world
    // units before it is passed on as h.
    float const h =
        BossScript::WorldToScreenDistance(zeppelin->GetCullingHalfHeight() * zeppelin->GetBaseScaleY());
    // A failure is only logged. The manager's position has not moved in that case, so the snap
    // below puts the zeppelin back where it already was.
    if (!AddScript(manager, pattern, h))
    {
        DebugPrintf("PHASES: no zeppelin pattern %d; the zeppelin has no script\n",
                    static_cast<int>(pattern));
    }
    // Uses the offset taken before the waypoints were added, when both positions still belonged
    // together. With an offset of (0, -2) and a first waypoint at (5, 20), the zeppelin is placed
    // at (5, 18).
    zeppelin->SnapPosition(manager.GetPosition() + drawnOffset);
    return zeppelin;
}

bool PhaseEntryRodivUvede_c::AddScript(Navigation::NavigationManager_c& manager,
                                       RodivUvedePattern::Enum pattern, float h)
{
    // An enum over int can hold any number through a cast, and kScripts is indexed without a
    // further check. Returning here, before anything is appended, leaves the manager untouched.
    if (pattern < 0 || pattern >= RodivUvedePattern::kCount)
    {
        return false;
    }
    Script_s const& script = kScripts[pattern];
    BossScript::AddWayPoints(manager, script.points, script.pointCount, h);
    AddCommands(manager, script.rows, script.rowCount);
    return true;
}

void PhaseEntryRodivUvede_c::DisplayWarning(b2Vec2 const& screenPoint)
{
    BossScript::DisplayWarning(screenPoint, Sounds::SFX_RUZOV_WARNING);
}

void PhaseEntryRodivUvede_c::SpawnBackground()
{
    Engine::LayerDesc* const layer = Engine::LayerManager::Instance().GetLayer("BackgroundLayer");
    if (layer == nullptr)
    {
        DebugPrintf("PHASES: no BackgroundLayer, no background zeppelin\n");
        return;
    }
    // All three drawn before the zeppelin is made, whose own draws come after.
    float const scale = Engine::Maths::RandomFloatRange(3.0f, 5.0f);
    float const speed = Engine::Maths::RandomFloatRange(500.0f, 750.0f);
    float const height = Engine::Maths::RandomFloatRange(-1500.0f, 1500.0f);
    // Ties depth to size so that a smaller zeppelin is also drawn further back: scale 3 gives
    // -700, 3.5 gives -650 and 5 gives -500.
    int const depth = static_cast<int>(-100.0f * (10.0f - scale));
    auto* const zeppelin = new Entity::EntityZeppelin_c(*layer, speed, 5.0f, scale, depth, true);
    zeppelin->SetPosition(b2Vec2(-4000.0f, height));
    zeppelin->m_fallFactor = 0.0f;
}

void PhaseEntryRodivUvede_c::OnFinished()
{
    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    Entity::EntityGravlin_c const* const hero = game != nullptr ? game->GetGravlin() : nullptr;
    // A hero that is not null implies a game that is not null, because the line above yields null
    // without a game; the block may therefore use game unchecked.
    if (hero != nullptr && hero->GetLifeState() == 0)
    {
        // Added before the statistics are looked at, so the points count even when there is no
        // statistics object.
        game->m_points += GravlinGame_c::PointsPerEscapedRurur;
        if (game->m_statistics != nullptr)
        {
            game->m_statistics->m_perGame.Add(PerGameWord::RururEscapes);
            game->m_statistics->m_perGame.MarkChanged();
        }
    }
    // Outside the condition on purpose: the fight must also be closed when the hero died or no
    // longer exists.
    PhaseManager_c::Instance().EndBossFight();
    RodivUvede_c::Instance().Reset();
}
} // namespace Gravlin
