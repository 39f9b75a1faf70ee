// The gunship's and the zeppelin's script commands.
#include "game/phases/NavigationCraftCommands.h"

#include <string>

#include <algorithm>
#include <cmath>

#include "engine/core/GameBase.h"
#include "engine/core/Maths.h"
#include "engine/main/Game.h"
#include "engine/scene/camera/Camera.h"
#include "game/audio/SoundList.h"
#include "game/core/CollectEffects.h"
#include "game/core/GravlinGame.h"
#include "game/entities/craft/EntityGunBarrageBalloon.h"
#include "game/entities/craft/EntityRodivUvede.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/phases/PhaseEntryFokkers.h"
#include "game/phases/PhaseEntryRodivUvede.h"
#include "game/phases/PhaseManager.h"
#include "game/screens/RulesStates.h"
#include "platform/stage/SceneRunner.h"

namespace Gravlin::Navigation
{
namespace
{
using Entity::EntityGunBarrageBalloon_c;
using Entity::EntityRodivUvede_c;
using Sounds = AD::SoundList_c;

// The commands here steer a craft by writing targets and flags into it, and those that take time
// count down or watch a spring in Tick. Both casts to a craft type are unchecked and the result is
// used without a null test, so a command must run on the kind of craft it is written for. For
// aiming, GunAngleAlong turns a direction into degrees and SteerGun passes it to the gun spring.
// Two commands join a move with gun work by calling the steps of both parents themselves.
EntityGunBarrageBalloon_c& Gunship(Engine::Entity::Entity_c* entity)
{
    return *static_cast<EntityGunBarrageBalloon_c*>(entity);
}

EntityRodivUvede_c& Zeppelin(Engine::Entity::Entity_c* entity)
{
    return *static_cast<EntityRodivUvede_c*>(entity);
}

// The gun-angle target, unless the guns are spinning by themselves.
void SteerGun(EntityGunBarrageBalloon_c& gunship, float angle)
{
    if (gunship.m_gunKnockedOutTimer == 0.0f)
    {
        gunship.m_gunAngleSpring.SetTarget(angle);
    }
}

b2Vec2 ToScreen(b2Vec2 const& world)
{
    Engine::Camera::Camera_c const* const camera = Engine::GameBase_c::GetCurrentCamera();
    // Without a camera the point comes back unconverted, so callers get a usable value but not a
    // screen position.
    return camera != nullptr ? camera->ConvertWorldToScreen(world) : world;
}

b2Vec2 WindowSizeInPixels()
{
    Stage::Size const size = Stage::SceneRunner::Instance().GetWinSizeInPixels();
    return b2Vec2(size.width, size.height);
}

Entity::EntityGravlin_c* Hero()
{
    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    return game != nullptr ? game->GetGravlin() : nullptr;
}
} // namespace

// Turns the counter-clockwise angle from +x into a clockwise one from +y, in the range 0 to 360.
// So (0, 1) gives 0, (1, 0) gives 90, (0, -1) gives 180, and (-1, 0) gives 90 - 180 = -90, wrapped
// to 270. A vector of almost no length has no direction and gives 90.
float GunAngleAlong(b2Vec2 const& v)
{
    if (Engine::Maths::Length(v) < 1.1920929e-7f)
    {
        return 90.0f;
    }
    float e = std::atan2(v.y, v.x) * 57.29578f;
    if (e < 0.0f)
    {
        e += 360.0f;
    }
    float const angle = 90.0f - e;
    return angle - std::floor(angle / 360.0f) * 360.0f;
}

// ---- the gunship balloon ----
void Command_GunBarrageOpenLid::OnStart()
{
    EntityGunBarrageBalloon_c& gunship = Gunship(m_entity);
    // A lid that is already open keeps its mode and makes no sound, yet Tick still closes it when
    // this command's time is up.
    if (gunship.m_lidOpen)
    {
        return;
    }
    Sounds::SFX_GLIM_HATCH_OPEN.Play();
    gunship.m_lidMode = m_lidMode;
    gunship.m_lidOpen = true;
}

bool Command_GunBarrageOpenLid::Tick(float dt)
{
    m_openTime -= dt;
    if (m_openTime > 0.0f)
    {
        return false;
    }
    m_openTime = 0.0f;
    EntityGunBarrageBalloon_c& gunship = Gunship(m_entity);
    // If the lid has been shut in the meantime, the closing sound is not played.
    if (gunship.m_lidOpen)
    {
        Sounds::SFX_GLIM_HATCH_CLOSE.Play();
        gunship.m_lidOpen = false;
    }
    return true;
}

void Command_GunBarrageSetGunAngle::OnStart()
{
    SteerGun(Gunship(m_entity), m_targetAngle);
}

bool Command_GunBarrageSetGunAngle::Tick(float dt)
{
    (void)dt;
    EntityGunBarrageBalloon_c& gunship = Gunship(m_entity);
    // The target is sent again on each tick because SteerGun drops it while the guns are knocked
    // out; a single order at the start could be lost.
    SteerGun(gunship, m_targetAngle);
    if (!gunship.m_gunAngleSpring.IsNearTarget(1.0f))
    {
        return false;
    }
    // Removes the last fraction within the tolerance of 1, so the next command starts from the
    // exact angle.
    gunship.m_gunAngleSpring.Snap();
    return true;
}

void Command_GunBarrageShoot::OnStart()
{
    EntityGunBarrageBalloon_c& gunship = Gunship(m_entity);
    // Kept as the middle of the sweep and as the angle OnExit steers back to.
    m_baseAngle = gunship.m_gunAngleSpring.GetCurrent();
    gunship.m_fireOrder = true;
}

bool Command_GunBarrageShoot::Tick(float dt)
{
    EntityGunBarrageBalloon_c& gunship = Gunship(m_entity);
    if (m_sweepAmplitude != 0.0f)
    {
        // Resting on the target flips the sweep to the other side: starting from rest, an
        // amplitude of 20 heads for -20 first, then for 20. The turn depends on the spring
        // settling exactly on its target, since the comparison has no tolerance.
        if (m_sweepSpring.GetCurrent() == m_sweepSpring.GetTarget())
        {
            m_sweepAmplitude = -m_sweepAmplitude;
            m_sweepSpring.SetTarget(m_sweepAmplitude);
        }
        m_sweepSpring.Process(dt);
        float const angle = m_baseAngle + m_sweepSpring.GetCurrent();
        // Sweeping across the top wraps round: 350 + 20 becomes 10, and 10 - 20 becomes 350.
        float const wrapped = angle - std::floor(angle / 360.0f) * 360.0f;
        if (gunship.m_gunKnockedOutTimer == 0.0f)
        {
            gunship.m_gunAngleSpring.SetTarget(wrapped);
            // Snapping puts the gun on the sweep angle at once; otherwise its own spring would
            // trail behind the sweep spring.
            gunship.m_gunAngleSpring.Snap();
        }
    }
    m_timeLeft -= dt;
    if (m_timeLeft > 0.0f)
    {
        return false;
    }
    m_timeLeft = 0.0f;
    gunship.m_fireOrder = false;
    return true;
}

void Command_GunBarrageShoot::OnExit()
{
    SteerGun(Gunship(m_entity), m_baseAngle);
}

bool Command_GunBarrageClosePlinkyActivationWindow::Tick(float dt)
{
    m_timeLeft -= dt;
    if (m_timeLeft > 0.0f)
    {
        return false;
    }
    m_timeLeft = 0.0f;
    Gunship(m_entity).m_palWindowOpen = false;
    return true;
}

// The 90 degrees are a placeholder that Aim replaces in OnStart. The window size is read once,
// here, so a later resize does not reach this command.
Command_GoToPointAndSetGunAngle_c::Command_GoToPointAndSetGunAngle_c(float speed, float arcAmplitude,
                                                                     int easing, bool reAim)
    : Command_GoToPoint(speed, arcAmplitude, easing), Command_GunBarrageSetGunAngle(90.0f), m_reAim(reAim),
      m_windowSize(WindowSizeInPixels())
{
}

void Command_GoToPointAndSetGunAngle_c::Aim()
{
    // Points from the middle of the window to the craft: at (600, 400) in a window of 800 by 800
    // the vector is (200, 0) and the angle 90.
    m_targetAngle = GunAngleAlong(ToScreen(m_entity->GetPosition()) - 0.5f * m_windowSize);
}

void Command_GoToPointAndSetGunAngle_c::OnStart()
{
    // Aim must come first, because the gun command's OnStart sends whatever target angle is stored
    // by then.
    Aim();
    Command_GoToPoint::OnStart();
    Command_GunBarrageSetGunAngle::OnStart();
}

bool Command_GoToPointAndSetGunAngle_c::Tick(float dt)
{
    if (m_reAim)
    {
        Aim();
    }
    // Both results are fetched before they are combined; calling the two inside the && would leave
    // the gun unsteered until the move had finished.
    bool const moved = Command_GoToPoint::Tick(dt);
    bool const turned = Command_GunBarrageSetGunAngle::Tick(dt);
    return moved && turned;
}

void Command_GoToPointAndSetGunAngle_c::OnExit()
{
    Command_GoToPoint::OnExit();
    Command_GunBarrageSetGunAngle::OnExit();
}

// The shot's time and sweep are 0 because Tick below never runs the shooting Tick: the length of
// the move decides how long the gun fires.
Command_GoToPointWhileFiringAtBexo_c::Command_GoToPointWhileFiringAtBexo_c(float time, float arcAmplitude,
                                                                           int easing)
    : Command_GoToPointInTime(time, arcAmplitude, easing), Command_GunBarrageShoot(0.0f, 0.0f),
      m_windowSize(WindowSizeInPixels())
{
}

void Command_GoToPointWhileFiringAtBexo_c::Aim()
{
    b2Vec2 const craft = ToScreen(m_entity->GetPosition());
    Entity::EntityGravlin_c const* const hero = Hero();
    // Runs from the hero to the craft, so a craft straight above the hero on screen gives 0. With
    // no hero, the middle of the window takes his place.
    b2Vec2 const v = hero != nullptr ? craft - ToScreen(hero->GetPosition()) : craft - 0.5f * m_windowSize;
    SteerGun(Gunship(m_entity), GunAngleAlong(v));
}

void Command_GoToPointWhileFiringAtBexo_c::OnStart()
{
    Aim();
    Command_GoToPointInTime::OnStart();
    // This stores the gun spring's current value, not the target Aim has just set, and OnExit
    // steers back to it.
    Command_GunBarrageShoot::OnStart();
}

bool Command_GoToPointWhileFiringAtBexo_c::Tick(float dt)
{
    Aim();
    return Command_GoToPoint::Tick(dt);
}

void Command_GoToPointWhileFiringAtBexo_c::OnExit()
{
    // The fire order has to be withdrawn here, since the countdown that normally clears it is not
    // run by this command.
    Gunship(m_entity).m_fireOrder = false;
    Command_GoToPoint::OnExit();
    Command_GunBarrageShoot::OnExit();
}

// ---- the zeppelin ----
void Command_RodivUvedeSetRotationMultiplier::OnStart()
{
    Zeppelin(m_entity).m_rotationMultiplier = m_multiplier;
}

void Command_RodivUvedeSetPropellorAngle::OnStart()
{
    // An engine number other than 0 selects the second engine, so an odd value cannot index past
    // the pair.
    Zeppelin(m_entity).m_engines[m_engine == 0 ? 0 : 1].SetTargetAngle(m_angle, m_time, true);
}

void Command_RodivUvedeSetPropellorAngles::OnStart()
{
    EntityRodivUvede_c& zeppelin = Zeppelin(m_entity);
    zeppelin.m_engines[0].SetTargetAngle(m_first, m_time, true);
    zeppelin.m_engines[1].SetTargetAngle(m_second, m_time, true);
}

void Command_RodivUvedeSetPropellorOffset::OnStart()
{
    Zeppelin(m_entity).m_engines[m_engine == 0 ? 0 : 1].SetTargetOffset(m_offset, m_time);
}

void Command_RodivUvedeSetPropellorOffsets::OnStart()
{
    EntityRodivUvede_c& zeppelin = Zeppelin(m_entity);
    zeppelin.m_engines[0].SetTargetOffset(m_first, m_time);
    zeppelin.m_engines[1].SetTargetOffset(m_second, m_time);
}

bool Command_RodivUvedeWaitForPropellors::Tick(float dt)
{
    (void)dt;
    // The angle and offset commands above only hand over targets; this is the step that holds the
    // script until the zeppelin reports them reached.
    return Zeppelin(m_entity).ArePropellorsAtTarget();
}

void Command_RodivUvedeSetIsHatchOpen::OnStart()
{
    Zeppelin(m_entity).SetHatchOpen(m_open);
}

void Command_RodivUvedeStealPlan::OnStart()
{
    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    // With no plan to take, neither the loss nor its effect happens.
    if (game == nullptr || game->m_plansCarried < 1)
    {
        return;
    }
    game->LoseSecretPlans(1);
    Effects::SecretPlansCollect::CreateSecretPlansRururSteals(Zeppelin(m_entity).GetRururPosition(),
                                                              GravlinRulesStateMainGame_c::secretPlansAngle);
}

namespace
{
// An entry that is not found is passed over. Reset comes before Spawn so that an entry launched
// earlier can be launched again under the same name.
void LaunchFighters(std::string const& name)
{
    if (PhaseEntry_c* const entry = PhaseManager_c::GetPhaseEntry<PhaseEntryFokkers_c>(name))
    {
        entry->Reset();
        entry->Spawn();
    }
}
} // namespace

void Command_RodivUvedeSpawnHugeFokker::OnStart()
{
    // Mode 0 picks one entry by the hero's height, mode 1 launches two, and another value launches
    // none.
    if (m_mode == 0)
    {
        b2Vec2 const edge(0.0f, 0.5f * WindowSizeInPixels().y);
        Engine::Camera::Camera_c const* const camera = Engine::GameBase_c::GetCurrentCamera();
        b2Vec2 const middle = camera != nullptr ? camera->ConvertScreenToWorld(edge) : edge;
        Entity::EntityGravlin_c const* const hero = Hero();
        // The hero must be more than 30 above the middle of the view: with the middle at 500, a
        // height of 525 still selects the bottom right entry and 531 the top left. A missing hero
        // also selects the bottom right.
        bool const high = hero != nullptr && hero->GetPosition().y > middle.y + 30.0f;
        LaunchFighters(high ? "RURUR_FOKKER_TOP_LEFT" : "RURUR_FOKKER_BOTTOM_RIGHT");
    }
    else if (m_mode == 1)
    {
        LaunchFighters("RURUR_FOKKER_BOTTOM_RIGHT");
        LaunchFighters("RURUR_FOKKER_MIDDLE");
    }
}

void Command_RodivUvedeStartEngineFail::OnStart()
{
    Zeppelin(m_entity).EngineFail();
}

bool Command_RodivUvedeStartEngineFail::Tick(float dt)
{
    using Engine::Maths::RandomBool;
    using Engine::Maths::RandomFloatRange;
    EntityRodivUvede_c& zeppelin = Zeppelin(m_entity);
    m_timeLeft = std::max(m_timeLeft - dt, 0.0f);
    m_intervalLeft -= dt;
    if (m_intervalLeft <= 0.0f)
    {
        // The interval restarts in full, so a long frame brings one puff at most and its excess is
        // not carried over.
        m_intervalLeft = m_interval;
        // Drawn in this order: the side and size of the puff, then the engine and its angle.
        bool const first = RandomBool();
        float const size = RandomFloatRange(0.85f, 3.0f);
        zeppelin.EngineFailEffect(first, size);
        int const engine = RandomBool() ? 0 : 1;
        // The drawn angle lies between -5 - 89 = -94 and 45 - 89 = -44 degrees, so the engine is
        // thrown mostly to one side of -89.
        zeppelin.m_engines[engine].SetTargetAngle(RandomFloatRange(-5.0f, 45.0f) - 89.0f, 0.25f, false);
    }
    if (m_timeLeft > 0.0f)
    {
        return false;
    }
    int const engine = RandomBool() ? 0 : 1;
    // The closing draw is narrower, -94 to -84, which leaves the chosen engine within 5 degrees of
    // -89 before the restart.
    zeppelin.m_engines[engine].SetTargetAngle(RandomFloatRange(-5.0f, 5.0f) - 89.0f, 0.25f, false);
    zeppelin.RestartEngine();
    return true;
}

void Command_Rurur_BumpPatternIndex::OnStart()
{
    // The index belongs to the phase entry class and not to this craft, so the change outlasts the
    // zeppelin running the script.
    PhaseEntryRodivUvede_c::BumpPatternIndex();
}
} // namespace Gravlin::Navigation
