// The script runner, its waypoints, the marker, and the biplane's firing-pattern and the bomber's bay
// and release commands.
#include "game/phases/NavigationManager.h"

#include <algorithm>
#include <cstdlib>
#include <typeinfo>
#include <utility>

#include "engine/core/DebugPrintf.h"
#include "engine/core/Maths.h"
#include "engine/main/Game.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "engine/scene/entities/Entity.h"
#include "game/core/GravlinGame.h"
#include "game/entities/craft/EntityAircraft.h"
#include "game/entities/craft/EntityBomber.h"
#include "game/entities/player/EntityGravlin.h"

namespace Gravlin::Navigation
{
namespace
{
Entity::EntityGravlin_c* Hero()
{
    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    return game != nullptr ? game->GetGravlin() : nullptr;
}

// A missing game or hero counts as dead here, so a script without a hero takes the part behind its
// marker.
bool HeroDeadOrGone()
{
    Entity::EntityGravlin_c const* const hero = Hero();
    return hero == nullptr || hero->GetLifeState() != Engine::Entity::LifeState::Alive;
}
} // namespace

// ---- waypoints ----
b2Vec2 WayPoint_OffsetFromPoint::GetPosition() const
{
    // The offset is turned about the base point on each call, so a moved base needs no other
    // update. Base (100, 50), offset (10, 0) and angle 90 give (100, 60).
    return m_position + Engine::Maths::RotateInDegrees(m_offset, m_angle);
}

// The angle is fixed at 0, so the offset stays along the world axes. The base taken here is soon
// replaced: AddWayPoint ticks the waypoint before reading its position.
WayPoint_OffsetFromPlayer::WayPoint_OffsetFromPlayer(b2Vec2 offset, float radius, std::string name)
    : WayPoint_OffsetFromPoint(Hero() != nullptr ? Hero()->GetPosition() : b2Vec2(0.0f, 0.0f), offset, 0.0f,
                               radius, std::move(name))
{
}

void WayPoint_OffsetFromPlayer::Tick(float dt)
{
    (void)dt;
    if (Entity::EntityGravlin_c const* const hero = Hero())
    {
        m_position = hero->GetPositionWithOffset();
    }
}

WayPoint_OffsetFromEntity::WayPoint_OffsetFromEntity(Engine::Entity::Entity_c* entity, b2Vec2 offset,
                                                     float radius, std::string name)
    : WayPoint_OffsetFromPoint(entity != nullptr ? entity->GetPosition() : b2Vec2(0.0f, 0.0f), offset, 0.0f,
                               radius, std::move(name)),
      m_entity(entity)
{
}

void WayPoint_OffsetFromEntity::Tick(float dt)
{
    (void)dt;
    // The pointer is read again on each tick because the entity may go away between frames; a null
    // result leaves the base untouched.
    if (Engine::Entity::Entity_c const* const entity = m_entity.Get())
    {
        m_position = entity->GetPosition();
    }
}

// ---- the manager ----
void NavigationManager_c::AddWayPoint(WayPoint_i* waypoint)
{
    if (waypoint == nullptr)
    {
        DebugPrintf("NAVIGATION: a null waypoint refused\n");
        return;
    }
    // Ticked before its position is read, so a waypoint that follows something starts from the
    // current base, not the one from its construction.
    waypoint->Tick(1.0f / 60.0f);
    m_waypoints.emplace_back(waypoint);
    if (m_waypoints.size() == 1)
    {
        m_position = waypoint->GetPosition();
    }
}

void NavigationManager_c::AddCommand(Command_i* command)
{
    if (command == nullptr)
    {
        DebugPrintf("NAVIGATION: a null command refused\n");
        return;
    }
    // Both links are copied now, so Setup must come before the commands are added; a later Setup
    // does not reach commands already in the list.
    command->m_manager = this;
    command->m_entity = m_owner;
    m_commands.emplace_back(command);
}

WayPoint_i* NavigationManager_c::GetCurrentWayPoint() const
{
    if (m_currentWayPoint < 0 || static_cast<std::size_t>(m_currentWayPoint) >= m_waypoints.size())
    {
        return nullptr;
    }
    return m_waypoints[static_cast<std::size_t>(m_currentWayPoint)].get();
}

WayPoint_i* NavigationManager_c::GetFinalWayPoint() const
{
    return m_waypoints.empty() ? nullptr : m_waypoints.back().get();
}

bool NavigationManager_c::MoveToNextWayPoint()
{
    // The index rises even when no waypoint is left. With two waypoints, the first call gives
    // index 1 and true, the second gives 2 and false, after which GetCurrentWayPoint returns null.
    ++m_currentWayPoint;
    return static_cast<std::size_t>(m_currentWayPoint) < m_waypoints.size();
}

void NavigationManager_c::AbortCurrentList()
{
    // The flag makes later Process calls return before any waypoint is ticked; the index at the
    // end makes Over() true for the call that is still running.
    m_aborted = true;
    m_currentCommand = static_cast<unsigned int>(m_commands.size());
}

bool NavigationManager_c::GotoCommand_Bexo_Dead(unsigned int& index) const
{
    for (std::size_t i = m_currentCommand; i < m_commands.size(); ++i)
    {
        // The exact class is compared, so a class derived from the marker would not count as one.
        if (typeid(*m_commands[i]) == typeid(Command_Bexo_Dead))
        {
            index = static_cast<unsigned int>(i);
            return true;
        }
    }
    index = m_currentCommand;
    return false;
}

void NavigationManager_c::RandomisePoints(unsigned int first, unsigned int last)
{
    std::size_t const end = std::min<std::size_t>(last, m_waypoints.size());
    for (std::size_t i = static_cast<std::size_t>(first) + 1; i < end; ++i)
    {
        // The range includes i itself, so an element may stay where it is, as an even shuffle
        // needs. With first 2 and i 4, the remainder is 0 to 2 and j is 2 to 4.
        std::size_t const j = first + static_cast<std::size_t>(lrand48()) % (i - first + 1);
        std::swap(m_waypoints[i], m_waypoints[j]);
    }
}

void NavigationManager_c::DrawDebug() const
{
    using Engine::Debug::DebugDraw_c;
    Stage::Color4F const point{1.0f, 1.0f, 0.0f, 0.3f};
    Stage::Color4F const line{0.0f, 1.0f, 1.0f, 0.3f};
    for (std::size_t i = 0; i < m_waypoints.size(); ++i)
    {
        DebugDraw_c::DrawSolidCircle(m_waypoints[i]->GetPosition(), m_waypoints[i]->m_radius, point);
        if (i > 0)
        {
            DebugDraw_c::DrawLine(m_waypoints[i - 1]->GetPosition(), m_waypoints[i]->GetPosition(), line);
        }
    }
    DebugDraw_c::DrawSolidCircle(m_position, 50.0f, Stage::Color4F{1.0f, 1.0f, 1.0f, 0.3f});
}

bool NavigationManager_c::Process(float dt)
{
    if (m_aborted)
    {
        return true;
    }
    // Waypoints move before any command runs, and once per frame however many commands run in it,
    // so the commands all aim at this frame's places.
    for (std::unique_ptr<WayPoint_i>& waypoint : m_waypoints)
    {
        waypoint->Tick(dt);
    }
    if (m_debugDraw)
    {
        DrawDebug();
    }
    // Commands may abort the script from any of their calls; the index then sits at the end. The
    // command is held by the list, which never shrinks while the manager lives.
    while (!Over())
    {
        Command_i& command = *m_commands[m_currentCommand];
        if (m_startPending)
        {
            m_startPending = false;
            command.OnStart();
            // After an abort in OnStart the command must get neither Tick nor OnExit; Over() is
            // true by then, so the caller sees the script end.
            if (m_aborted)
            {
                return Over();
            }
        }
        bool const finished = command.Tick(dt);
        if (m_aborted)
        {
            return Over();
        }
        unsigned int marker = 0;
        // Tested after the tick, whether or not the command finished. With the marker at 3 and
        // command 1 running, the index becomes 3, command 1 still gets its OnExit through the
        // reference, and command 4 starts in this frame. Behind the last marker the search fails,
        // so those commands run to their normal ends; a script with no marker also just carries
        // on.
        if (HeroDeadOrGone() && GotoCommand_Bexo_Dead(marker))
        {
            m_currentCommand = marker; // the marker itself is stepped over below
        }
        else if (!finished)
        {
            return false;
        }
        command.OnExit();
        if (m_aborted)
        {
            return Over();
        }
        m_loopStage = 0;
        m_startPending = true;
        ++m_currentCommand;
        // The rest of the list is skipped by moving the index to the end, so a death after this
        // point no longer starts the part behind the marker.
        if (!Over() && typeid(*m_commands[m_currentCommand]) == typeid(Command_Bexo_Dead))
        {
            m_currentCommand = static_cast<unsigned int>(m_commands.size()); // the normal script ends here
        }
    }
    return true;
}

// ---- the craft commands that landed with their craft ----
void Command_SetFokkerFiringPattern::OnStart()
{
    Engine::Entity::Entity_c* const owner = m_entity;
    // The cast below checks nothing at run time, so both the name and the type must match before
    // the owner is written to as a biplane.
    if (owner == nullptr || owner->GetName().GetName() != "Aircraft" ||
        owner->GetType().GetName() != "Fokker")
    {
        return;
    }
    auto* fokker = static_cast<Entity::EntityAircraft_c*>(owner);
    fokker->m_firingDelay = m_delay;
    fokker->m_firingDuration = m_duration;
}

namespace
{
// Gives null for an owner that is not a bomber, which turns the bay and release commands into
// no-ops that still finish normally.
Entity::EntityBomber_c* OwningBomber(Engine::Entity::Entity_c* owner)
{
    if (owner == nullptr || owner->GetName().GetName() != "Aircraft" ||
        owner->GetType().GetName() != "Bomber")
    {
        return nullptr;
    }
    return static_cast<Entity::EntityBomber_c*>(owner);
}
} // namespace

void Command_BomberOpenArmature::OnStart()
{
    if (Entity::EntityBomber_c* const bomber = OwningBomber(m_entity))
    {
        bomber->OpenArmature();
    }
}

// Does not wait for the bay: placed right after the opening command it starts in the same frame,
// so a script that wants a gap needs a waiting command between them.
void Command_BomberShoot::OnStart()
{
    if (Entity::EntityBomber_c* const bomber = OwningBomber(m_entity))
    {
        bomber->Shoot();
    }
}
} // namespace Gravlin::Navigation
