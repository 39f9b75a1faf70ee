// The bomber and sidewinder entries and the spawner of their bombers and scripts.
#include "game/phases/PhaseEntryBombers.h"

#include <algorithm>

#include "engine/audio/Source.h"
#include "engine/core/GameBase.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "game/audio/SoundList.h"
#include "game/core/EffectSprites.h"
#include "game/phases/NavigationCommands.h"
#include "game/phases/Phase.h"
#include "game/phases/PhaseManager.h"

namespace Gravlin
{
namespace
{
using Pattern = PhaseEntryBombers_c::BomberPattern;
using Payload = Entity::EntityBomber_c::Types;

// Used only to get a full circle's length, 2 x pi x radius, for the turn commands.
constexpr float kPi = 3.14159265358979f;
// Handed to the waypoints as it stands, while their positions go through ToWorld first.
constexpr float kWayPointRadius = 20.0f;
// The bombers' speed (world pixels a second) and the approach speed a speed factor multiplies.
constexpr float kFlightSpeed = 2000.0f;
// With the factors below, the outer bombers approach at 1000 and the middle one at 1500.
constexpr float kApproachSpeed = 1000.0f;
// The three bombers' approach factors, left to right: the middle one comes in faster.
constexpr float kSpeedFactors[3] = {1.0f, 1.5f, 1.0f};
// How far beyond its culling half height a bomber starts outside the window.
constexpr float kMarginFactor = 2.5f;
// Bomb carriers only: the rocket script shoots straight after opening, with no wait between.
constexpr float kBayToBombs = 0.1f;  // seconds from the bay opening to the drop
constexpr float kAfterShot = 0.5f;   // seconds after the drop or launch before the turn away
constexpr float kRocketPace = 1.25f; // rocket carriers leave faster
constexpr float kBank = 5.0f;        // degrees of the turn towards the exit

// The six slot flags of each pattern: left, middle, right bomber, first and second slot each.
constexpr bool kLoadOuts[Pattern::Count][6] = {
    {1, 1, 1, 1, 1, 1}, {1, 0, 1, 0, 1, 0}, {1, 1, 0, 0, 1, 1}, {0, 0, 0, 1, 1, 1},
    {1, 1, 1, 0, 0, 0}, {1, 1, 0, 0, 0, 0}, {0, 0, 1, 1, 0, 0}, {0, 0, 0, 0, 1, 1},
    {1, 0, 0, 0, 0, 1}, {0, 1, 0, 0, 1, 0}, {1, 1, 0, 0, 1, 0}, {0, 1, 0, 0, 1, 1},
    {1, 0, 1, 1, 0, 1}, {1, 1, 1, 1, 0, 0}, {0, 0, 1, 1, 1, 1}, {0, 1, 1, 1, 1, 0},
};

// With no current camera the point passes through unchanged, so window pixels then serve as world
// units. The three helpers below fall back the same way.
b2Vec2 ToWorld(b2Vec2 const& screen)
{
    Engine::Camera::Camera_c const* const camera = Engine::GameBase_c::GetCurrentCamera();
    return camera != nullptr ? camera->ConvertScreenToWorld(screen) : screen;
}

b2Vec2 ToScreen(b2Vec2 const& world)
{
    Engine::Camera::Camera_c const* const camera = Engine::GameBase_c::GetCurrentCamera();
    return camera != nullptr ? camera->ConvertWorldToScreen(world) : world;
}

float ToScreenDistance(float distance)
{
    Engine::Camera::Camera_c const* const camera = Engine::GameBase_c::GetCurrentCamera();
    return camera != nullptr ? camera->ConvertWorldDistanceToScreenDistance(distance) : distance;
}

float ToWorldDistance(float distance)
{
    Engine::Camera::Camera_c const* const camera = Engine::GameBase_c::GetCurrentCamera();
    return camera != nullptr ? camera->ConvertScreenDistanceToWorldDistance(distance) : distance;
}
} // namespace

float PhaseEntryBombers_c::m_scale = 4.0f;
// These patterns fly one bomber with both slots or, for LeftFirstRightSecond, the two outer ones
// with one slot each. The index starts at 0, so an entry's first spawn is RightFull: a single
// bomber at 5/6 of the width.
PhaseEntryBombers_c::PatternTable PhaseEntryBombers_c::m_patternTable = {
    Pattern::RightFull, Pattern::MiddleFull, Pattern::LeftFull,   Pattern::LeftFirstRightSecond,
    Pattern::LeftFull,  Pattern::RightFull,  Pattern::MiddleFull, Pattern::LeftFirstRightSecond,
    Pattern::RightFull, Pattern::MiddleFull,
};
// The same order as the bomb table, but SpawnBombers swaps the flags for rockets: in
// LeftFirstRightSecond the left carrier gets its second slot and the right one its first.
PhaseEntryBombers_c::PatternTable PhaseEntrySidewinders_c::m_patternTable = {
    Pattern::RightFull, Pattern::MiddleFull, Pattern::LeftFull,   Pattern::LeftFirstRightSecond,
    Pattern::LeftFull,  Pattern::RightFull,  Pattern::MiddleFull, Pattern::LeftFirstRightSecond,
    Pattern::RightFull, Pattern::MiddleFull,
};
// Each pattern here flies two full bombers, except MiddleFullOuterHalves, which flies all three.
// The list ends with OuterFull twice and starts with it, so wrapping gives three of them in a row.
PhaseEntryBombers_c::PatternTable PhaseEntryBombersHARD_c::m_patternTable = {
    Pattern::OuterFull,          Pattern::LeftAndMiddleFull,
    Pattern::MiddleAndRightFull, Pattern::MiddleFullOuterHalves,
    Pattern::LeftAndMiddleFull,  Pattern::OuterFull,
    Pattern::MiddleAndRightFull, Pattern::LeftAndMiddleFull,
    Pattern::OuterFull,          Pattern::OuterFull,
};
PhaseEntryBombers_c::PatternTable PhaseEntrySidewindersHARD_c::m_patternTable = {
    Pattern::OuterFull,          Pattern::LeftAndMiddleFull,
    Pattern::MiddleAndRightFull, Pattern::MiddleFullOuterHalves,
    Pattern::LeftAndMiddleFull,  Pattern::OuterFull,
    Pattern::MiddleAndRightFull, Pattern::LeftAndMiddleFull,
    Pattern::OuterFull,          Pattern::OuterFull,
};

PhaseEntryBombers_c::PhaseEntryBombers_c(std::string name, DIFFICULTY::Enum difficulty, TYPE::Enum type,
                                         unsigned countIndex, float relativeSpeed)
    : PhaseEntry_c(std::move(name), difficulty, type, countIndex, relativeSpeed)
{
}

// Index belongs to the calling entry and is written back here, so each entry steps through its
// table independently of the others.
void PhaseEntryBombers_c::SpawnNext(Payload::Enum payload, PatternTable const& table, int& index,
                                    SpawnedList* list)
{
    PhaseManager_c::Instance().m_relativeSpeedSpring.SetTarget(1.0f);
    // An index out of range is pulled to the nearest end before the table is read: -3 reads slot 0
    // and 12 reads slot 9.
    int const at = std::clamp(index, 0, kPatternTableSize - 1);
    BomberPattern::Enum const pattern = table[at];
    std::vector<bool> loadOut;
    CreateLoadOut(pattern, loadOut);
    // The count of three matches the six flags CreateLoadOut yields, two per bomber.
    SpawnBombers(payload, pattern, 3, loadOut, list);
    // Counted from the clamped value, so the stored index is back in 0 to 9 after any spawn: 4
    // becomes 5, and 9 wraps to 0.
    index = (at + 1) % kPatternTableSize;
}

void PhaseEntryBombers_c::Spawn()
{
    SpawnNext(Payload::Bombs, m_patternTable, m_patternIndex, &m_spawnedEntities);
}

// This class derives from PhaseEntry_c, not from the plain bomber entry, so the call is qualified;
// the table, index and list passed are its own.
void PhaseEntryBombersHARD_c::Spawn()
{
    PhaseEntryBombers_c::SpawnNext(Payload::Bombs, m_patternTable, m_patternIndex, &m_spawnedEntities);
}

void PhaseEntrySidewinders_c::Spawn()
{
    PhaseEntryBombers_c::SpawnNext(Payload::Sidewinders, m_patternTable, m_patternIndex, &m_spawnedEntities);
}

void PhaseEntrySidewindersHARD_c::Spawn()
{
    PhaseEntryBombers_c::SpawnNext(Payload::Sidewinders, m_patternTable, m_patternIndex, &m_spawnedEntities);
}

void PhaseEntryBombers_c::CreateLoadOut(BomberPattern::Enum pattern, std::vector<bool>& loadOut)
{
    // Cleared first so that a reused vector keeps no flags from an earlier pattern when the check
    // below returns early.
    loadOut.clear();
    // The pattern indexes kLoadOuts directly, so it must be checked here. The empty result makes
    // SpawnBombers fly nobody.
    if (pattern < 0 || pattern >= BomberPattern::Count)
    {
        return;
    }
    loadOut.assign(std::begin(kLoadOuts[pattern]), std::end(kLoadOuts[pattern]));
}

void PhaseEntryBombers_c::SpawnBombers(Payload::Enum payload, BomberPattern::Enum pattern, int count,
                                       std::vector<bool> const& loadOut, SpawnedList* list)
{
    b2Vec2 const window = EffectSprites::WindowSize();
    for (int i = 0; i < count; ++i)
    {
        std::size_t const slot = 2 * static_cast<std::size_t>(i);
        // Flags beyond the end of the load-out count as clear, so a short or empty one leaves
        // bombers out instead of reading past the vector.
        bool const a = slot < loadOut.size() && loadOut[slot];
        bool const b = slot + 1 < loadOut.size() && loadOut[slot + 1];
        if (!a && !b)
        {
            continue;
        }
        // Rocket carriers take their two flags the other way round.
        bool const first = payload == Payload::Sidewinders ? b : a;
        // For the flags 1, 0 a bomb carrier gets first set and second clear; a rocket carrier gets
        // first clear and second set.
        bool const second = payload == Payload::Sidewinders ? a : b;
        // The centre of the i-th of count equal columns. For three bombers this gives 1/6, 3/6 and
        // 5/6.
        float const across = static_cast<float>(2 * i + 1) / static_cast<float>(2 * count);
        // The factor table has three places; a fourth bomber or later approaches at the plain
        // speed.
        float const factor = i < 3 ? kSpeedFactors[i] : 1.0f;
        Entity::EntityBomber_c* const bomber = SpawnBomber(payload, pattern, across, first, second, factor);
        if (list != nullptr)
        {
            // The list owns the watcher, not the bomber. Without a list the bomber still flies and
            // is announced, but no entry waits for it.
            list->push_back(std::make_unique<SpawnedPointer>(bomber));
        }
        b2Vec2 const start = ToScreen(bomber->m_navigationManager.GetPosition());
        // The start lies outside the window, so clamping brings the marker to the edge the bomber
        // will cross: h + m becomes h for bombs, and -m becomes 0 for rockets.
        DisplayWarning(b2Vec2(std::clamp(start.x, 0.0f, window.x), std::clamp(start.y, 0.0f, window.y)));
    }
}

Entity::EntityBomber_c* PhaseEntryBombers_c::SpawnBomber(Payload::Enum payload, BomberPattern::Enum pattern,
                                                         float across, bool first, bool second,
                                                         float speedFactor)
{
    using namespace Navigation;
    (void)pattern;
    auto* const bomber = new Entity::EntityBomber_c(payload, m_scale, first, second);
    NavigationManager_c& script = bomber->m_navigationManager;
    b2Vec2 const window = EffectSprites::WindowSize();
    float const w = window.x;
    float const h = window.y;
    // The size is in world units, but the route is laid out in window pixels, hence the
    // conversion. A scaled half height worth 80 pixels gives a margin of 200.
    float const m =
        ToScreenDistance(bomber->GetCullingHalfHeight() * bomber->GetBaseScaleY() * kMarginFactor);
    float const x = across * w;
    // The middle bomber sits at exactly 0.5, which is not greater, so it leaves to the left. Only
    // those right of centre leave to the right.
    bool const exitRight = across > 0.5f;
    float const xExit = exitRight ? w + m : -m;
    // The orientation and the turning direction must change together with the exit side: 3 and 1
    // for the right, 2 and 0 for the left.
    int const orientation = exitRight ? 3 : 2;
    int const counterClockwise = exitRight ? 1 : 0;
    float const approach = speedFactor * kApproachSpeed;

    // Takes window pixels with y counted up from the bottom edge. The points are fixed in world
    // space when the script is built.
    auto point = [&script](float px, float py)
    { script.AddWayPoint(new WayPoint_Normal(ToWorld(b2Vec2(px, py)), kWayPointRadius)); };
    if (payload == Payload::Sidewinders)
    {
        // A tight turn, a tenth of the bomb carriers' radius: for a window 1000 high, 50 pixels
        // against 500.
        float const radius = ToWorldDistance(0.05f * h);
        // Start, stop (entered twice) and exit. Stop and exit heights are offset by shares of the
        // width, not the height: in an 800 by 1200 window the carrier stops at y 80 and leaves at
        // y 960.
        point(x, -m);
        point(x, 0.1f * w);
        point(x, 0.1f * w);
        point(xExit, h - 0.3f * w);
        script.AddCommand(new Command_GoToPoint(approach, 0.0f, 0));
        script.AddCommand(new Command_GoToPoint(approach, 0.0f, 0));
        script.AddCommand(new Command_BomberOpenArmature());
        script.AddCommand(new Command_BomberShoot());
        script.AddCommand(new Command_Wait(kAfterShot));
        // The turn and the exit both run at 1.25 x 2000 = 2500. The last argument is the full
        // circumference of the turn's circle.
        script.AddCommand(new Command_LoopTheLoop(kRocketPace * kFlightSpeed, radius, orientation,
                                                  counterClockwise, kBank, 2.0f * kPi * radius));
        script.AddCommand(new Command_GoToPoint(kRocketPace * kFlightSpeed, 0.0f, 0));
    }
    else
    {
        float const radius = ToWorldDistance(0.5f * h);
        // The rocket route mirrored top to bottom: in an 800 by 1200 window the stop is at y 1120
        // and the exit at y 240.
        point(x, h + m);
        point(x, h - 0.1f * w);
        point(x, h - 0.1f * w);
        point(xExit, 0.3f * w);
        script.AddCommand(new Command_GoToPoint(approach, 0.0f, 0));
        script.AddCommand(new Command_GoToPoint(approach, 0.0f, 0));
        script.AddCommand(new Command_BomberOpenArmature());
        // With the wait after the drop, the script holds the bomber for 0.1 + 0.5 = 0.6 seconds
        // around the release.
        script.AddCommand(new Command_Wait(kBayToBombs));
        script.AddCommand(new Command_BomberShoot());
        script.AddCommand(new Command_Wait(kAfterShot));
        script.AddCommand(new Command_LoopTheLoop(kFlightSpeed, radius, orientation, counterClockwise, kBank,
                                                  2.0f * kPi * radius));
        script.AddCommand(new Command_GoToPoint(kFlightSpeed, 0.0f, 0));
    }
    // Done after the points are added, so that the craft is put where its script begins.
    bomber->SnapPosition(script.GetPosition());
    return bomber;
}

void PhaseEntryBombers_c::DisplayWarning(b2Vec2 const& screenPoint)
{
    // The marker may fail to start; the alert below does not depend on it.
    if (Engine::Effects::EffectsParticleSystem* const marker =
            EffectSprites::StartParticles("UI", "Gravlin/Particles/WARNING_BOMBER.plist", screenPoint, 0.0f))
    {
        // No position variance, so the particles come out at the marker's point instead of around
        // it.
        marker->setPosVar(Stage::Vec2(0.0f, 0.0f));
    }
    // Taken by reference because Play stores the new voice in it. The next bombers of the same
    // spawn then find it playing and start no second alert.
    std::shared_ptr<Engine::AD::Source_c>& voice = Phase_c::m_sharedWarningSoundPtr;
    if (voice == nullptr || !voice->IsPlaying())
    {
        voice.reset();
        AD::SoundList_c::SFX_BOMBER_ALERT.Play(-96.0f, voice);
    }
}
} // namespace Gravlin
