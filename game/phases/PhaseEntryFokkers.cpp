// The fighter formation entries and the spawner of their planes and scripts.
#include "game/phases/PhaseEntryFokkers.h"

#include <algorithm>

#include "engine/audio/Source.h"
#include "engine/core/GameBase.h"
#include "engine/core/Maths.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "game/audio/SoundList.h"
#include "game/core/EffectSprites.h"
#include "game/entities/craft/EntityAircraft.h"
#include "game/phases/NavigationCommands.h"
#include "game/phases/Phase.h"
#include "game/phases/PhaseManager.h"

namespace Gravlin
{
namespace
{
// Used only to turn a loop's radius into its circumference: radius 1000 gives about 6283.
constexpr float kPi = 3.14159265358979f;
constexpr float kWayPointRadius = 20.0f;
// While the phase manager's boosted threshold is set, the default 2250 becomes 3375, for the plane
// and for every move in its script.
constexpr float kBoostFactor = 1.5f;
// How far beyond its culling half width a plane starts and ends outside the window.
constexpr float kMarginFactor = 1.1f;
// Already a world distance, so it goes to the loop command unconverted, unlike the corner
// patterns' radius, which is worked out from the window.
constexpr float kLoopRadius = 1000.0f;
constexpr float kWeave = 7.0f;
// The hard planes' burst on the vertical patterns (seconds).
constexpr float kBurstDelay = 0.25f;
constexpr float kBurstTime = 0.25f;

// Without a current camera the four converters hand their input back unchanged, so window and
// world units then count as the same.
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

// Pulls a start point that lies outside the window back to the nearest edge, so the marker can be
// seen: in a window 800 wide, x = 866 becomes 800 and x = -66 becomes 0.
b2Vec2 ClampToWindow(b2Vec2 const& point)
{
    b2Vec2 const size = EffectSprites::WindowSize();
    return b2Vec2(std::clamp(point.x, 0.0f, size.x), std::clamp(point.y, 0.0f, size.y));
}

void SpringToOne()
{
    PhaseManager_c::Instance().m_relativeSpeedSpring.SetTarget(1.0f);
}

void SpawnRecords(std::vector<PhaseEntryFokkers_c::FokkerData> const& records, bool hard,
                  PhaseEntryFokkers_c::SpawnedList* list)
{
    for (PhaseEntryFokkers_c::FokkerData const& record : records)
    {
        PhaseEntryFokkers_c::SpawnFokkers(record, hard, list);
    }
}
} // namespace

// A plain static that is read at each spawn, so a change reaches only planes made afterwards.
float PhaseEntryFokkers_c::m_scale = 3.0f;
float PhaseEntryFokkers_c::m_velocity = 2250.0f;
float PhaseEntryFokkers_c::m_warningTime = 1.0f;

PhaseEntryFokkers_c::PhaseEntryFokkers_c(std::string name, DIFFICULTY::Enum difficulty,
                                         FokkerData const& record)
    : PhaseEntry_c(std::move(name), difficulty, TYPE::FOKKER, 0, 1.0f), m_records{record}
{
}

// Leaves m_records empty, so Spawn loops over nothing until a record is appended.
PhaseEntryFokkers_c::PhaseEntryFokkers_c(std::string name, DIFFICULTY::Enum difficulty, TYPE::Enum type,
                                         unsigned countIndex, float relativeSpeed)
    : PhaseEntry_c(std::move(name), difficulty, type, countIndex, relativeSpeed)
{
}

PhaseEntryFokkersHARD_c::PhaseEntryFokkersHARD_c(std::string name, DIFFICULTY::Enum difficulty,
                                                 FokkerData const& record)
    : PhaseEntry_c(std::move(name), difficulty, TYPE::FOKKER, 0, 1.0f), m_records{record}
{
}

void PhaseEntryFokkers_c::Spawn()
{
    SpringToOne();
    SpawnRecords(m_records, false, &m_spawnedEntities);
}

void PhaseEntryFokkersHARD_c::Spawn()
{
    SpringToOne();
    SpawnRecords(m_records, true, &m_spawnedEntities);
}

// Works out each plane's place and delay from its index. With count 3, position 0.25, positionStep
// 0.25, delay 0 and delayStep 0.5, the planes get places 0.25, 0.5 and 0.75 and delays 0, 0.5 and
// 1.0. A count of zero or less spawns nothing.
void PhaseEntryFokkers_c::SpawnFokkers(FokkerData const& record, bool hard, SpawnedList* list)
{
    for (int i = 0; i < record.count; ++i)
    {
        float const position = record.position + static_cast<float>(i) * record.positionStep;
        float const delay = record.delay + static_cast<float>(i) * record.delayStep;
        Entity::EntityAircraft_c* const plane =
            SpawnFokker(record.pattern, position, delay, hard, record.scale);
        if (list != nullptr)
        {
            list->push_back(std::make_unique<SpawnedPointer>(plane));
        }
        // With no position step the whole group enters at the same point, so one marker is enough;
        // otherwise each plane has its own point and needs its own.
        if (i == 0 || record.positionStep != 0.0f)
        {
            // The start point is read back from the finished script. The marker is given only the
            // plane's own delay, while the plane waits m_warningTime as well, so the marker leads
            // the plane by that time.
            DisplayWarning(delay, ClampToWindow(ToScreen(plane->m_navigationManager.GetPosition())));
        }
    }
}

// Builds the plane and its whole flight in one go: waypoints in window points, turned into world
// points as they are added, and then the commands that fly them. The point, go, loop and weave
// helpers append to the script at once, so the order of the calls below is the order of the
// flight.
Entity::EntityAircraft_c* PhaseEntryFokkers_c::SpawnFokker(FokkerPattern::Enum pattern, float position,
                                                           float delay, bool hard, float scale)
{
    using namespace Navigation;
    // Exactly 1.0 stands for "use the default", so a plane of true scale 1.0 is possible only by
    // setting m_scale to 1.0.
    if (scale == 1.0f)
    {
        scale = m_scale;
    }
    float const v = PhaseManager_c::Instance().m_boostedThreshold ? m_velocity * kBoostFactor : m_velocity;
    auto* const plane = new Entity::EntityAircraft_c(scale, v);
    NavigationManager_c& script = plane->m_navigationManager;
    // The margin in window points that hides the whole plane beyond an edge. A half width of 20 at
    // scale 3 gives 60, and the factor 1.1 makes it 66 world units before the conversion.
    float const m = ToScreenDistance(scale * plane->GetCullingHalfWidth() * kMarginFactor);
    b2Vec2 const window = EffectSprites::WindowSize();
    float const w = window.x;
    float const h = window.y;
    // The line of flight; the vertical patterns take their column from the height as well.
    float const y = h * position;
    // In an 800 x 600 window, position 0.5 gives column 300, not the middle at 400; the middle
    // needs about 0.67.
    float const x = h * position;

    auto point = [&script](float px, float py)
    { script.AddWayPoint(new WayPoint_Normal(ToWorld(b2Vec2(px, py)), kWayPointRadius)); };
    auto go = [&script, v] { script.AddCommand(new Command_GoToPoint(v, 0.0f, 0)); };
    // The last argument is always the full circumference, even for the corner patterns, which turn
    // only 90 degrees.
    auto loop = [&script, v](float radius, int orientation, bool counterClockwise, float total)
    {
        script.AddCommand(new Command_LoopTheLoop(v, radius, orientation, counterClockwise ? 1 : 0, total,
                                                  2.0f * kPi * radius));
    };
    // The last argument is drawn anew for every plane, so planes of one group do not share it.
    auto weave = [&script, v](float wobbleX, float wobbleY)
    {
        script.AddCommand(new Command_GoToEndWithWobble(v, wobbleX, wobbleY,
                                                        Engine::Maths::RandomFloatRange(0.0f, 359.0f)));
    };

    // Queued before the switch, so every plane gets it, even one whose pattern matches no case.
    // The pattern's own delay comes on top.
    script.AddCommand(new Command_Wait(m_warningTime));
    bool facesLeft = false;
    switch (pattern)
    {
    case FokkerPattern::LoopUpFromRight:
    case FokkerPattern::LoopDownFromRight:
        point(w + m, y);
        point(w / 2.0f, y);
        // The middle point is listed twice, so the four points make three legs, one for each go
        // call, and the loop sits between the second and the third at the middle of the window.
        point(w / 2.0f, y);
        point(-m, y);
        script.AddCommand(new Command_Wait(delay));
        go();
        go();
        // Window y grows upwards. A plane heading left turns clockwise to loop up and
        // counter-clockwise to loop down; for planes heading right the flag is the other way
        // round.
        loop(kLoopRadius, pattern == FokkerPattern::LoopUpFromRight ? 0 : 1,
             pattern == FokkerPattern::LoopDownFromRight, 360.0f);
        go();
        facesLeft = true;
        break;
    case FokkerPattern::LoopUpFromLeft:
    case FokkerPattern::LoopDownFromLeft:
        point(-m, y);
        point(w / 2.0f, y);
        point(w / 2.0f, y);
        point(w + m, y);
        script.AddCommand(new Command_Wait(delay));
        go();
        go();
        loop(kLoopRadius, pattern == FokkerPattern::LoopUpFromLeft ? 0 : 1,
             pattern == FokkerPattern::LoopUpFromLeft, 360.0f);
        go();
        break;
    case FokkerPattern::WeaveRightToLeft:
        point(w + m, y);
        point(-m, y);
        script.AddCommand(new Command_Wait(delay));
        // Only the y amount is set, across the line of flight; the vertical patterns set only x.
        weave(0.0f, kWeave);
        facesLeft = true;
        break;
    case FokkerPattern::WeaveLeftToRight:
        point(-m, y);
        point(w + m, y);
        script.AddCommand(new Command_Wait(delay));
        weave(0.0f, kWeave);
        break;
    case FokkerPattern::DiveDown:
    case FokkerPattern::ClimbUp:
        if (pattern == FokkerPattern::DiveDown)
        {
            point(x, h + m);
            point(x, -m);
        }
        else
        {
            point(x, -m);
            point(x, h + m);
        }
        script.AddCommand(new Command_Wait(delay));
        // Queued ahead of the weave, which is the last command, so the burst belongs to the start
        // of the run and not to its end.
        if (hard)
        {
            script.AddCommand(new Command_SetFokkerFiringPattern(kBurstDelay, kBurstTime));
        }
        weave(kWeave, 0.0f);
        facesLeft = true;
        break;
    case FokkerPattern::CornerUpFromRight:
    case FokkerPattern::CornerUpFromLeft:
    {
        bool const fromRight = pattern == FokkerPattern::CornerUpFromRight;
        float const edge = fromRight ? w : 0.0f;
        point(fromRight ? w + m : -m, y);
        point(edge, y);
        point(edge, y);
        point(w / 2.0f, h + m);
        script.AddCommand(new Command_Wait(delay));
        go();
        go();
        // The radius of half the window makes the quarter turn end on the middle column. In an 800
        // x 600 window with y = 150, a plane from the right turns from (800, 150) to (400, 550),
        // straight below the last waypoint.
        loop(ToWorldDistance(w / 2.0f), 0, !fromRight, 90.0f);
        go();
        facesLeft = fromRight;
        break;
    }
    default:
        // No path: the plane waits out its warning time at (0, 0) and its script is over.
        break;
    }
    if (facesLeft && !plane->IsMirrored())
    {
        plane->SetFlipX(true);
    }
    // Must follow the waypoints: the start position comes from the script, and the plane was built
    // without one.
    plane->SnapPosition(script.GetPosition());
    return plane;
}

void PhaseEntryFokkers_c::DisplayWarning(float delay, b2Vec2 const& screenPoint)
{
    // The marker can be null, in which case only the alert is left to do. Zero position variance
    // stops its particles from scattering around the point.
    if (Engine::Effects::EffectsParticleSystem* const marker = EffectSprites::StartParticles(
            "UI", "Gravlin/Particles/WARNING_FOCKERS.plist", screenPoint, delay))
    {
        marker->setPosVar(Stage::Vec2(0.0f, 0.0f));
    }
    // A reference to the shared slot, not a copy: Play fills the slot itself, so the next call
    // sees the running alert. That is how a group with several markers sounds one alert while it
    // lasts.
    std::shared_ptr<Engine::AD::Source_c>& voice = Phase_c::m_sharedWarningSoundPtr;
    if (voice == nullptr || !voice->IsPlaying())
    {
        voice.reset();
        AD::SoundList_c::SFX_BI_PLANE_ALERT.Play(-96.0f, voice);
    }
}
} // namespace Gravlin
