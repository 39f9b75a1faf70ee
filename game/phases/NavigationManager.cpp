// The script runner, the biplane's firing-pattern command and the bomber's bay and release commands.
#include "game/phases/NavigationManager.h"

#include "engine/scene/entities/Entity.h"
#include "game/entities/craft/EntityAircraft.h"
#include "game/entities/craft/EntityBomber.h"

namespace Gravlin::Navigation
{
void NavigationManager_c::AddCommandList(CommandList list)
{
    m_lists.push_back(std::move(list));
}

bool NavigationManager_c::Process(float dt)
{
    m_firstStep = false;
    if (m_listEnded && m_list + 1 < m_lists.size())
    {
        ++m_list;
        m_command = 0;
        m_started = false;
        m_listEnded = false;
    }
    if (m_list >= m_lists.size())
    {
        return true;
    }
    CommandList& list = m_lists[m_list];
    float step = dt;
    // Each command of the list is visited at most once a frame: a list of instant commands ends here.
    while (!m_listEnded && m_command < list.size())
    {
        Command_i& command = *list[m_command];
        if (!m_started)
        {
            m_started = true;
            m_loopSignal = 0;
            command.Start(*this);
        }
        if (m_listEnded)
        {
            break; // aborted by its own start
        }
        bool const done = command.Step(*this, step);
        if (m_listEnded || !done)
        {
            break;
        }
        ++m_command;
        m_started = false;
        step = 0.0f;
    }
    if (m_command >= list.size())
    {
        m_listEnded = true;
    }
    return m_listEnded;
}

void NavigationManager_c::AbortCurrentList()
{
    if (m_list < m_lists.size())
    {
        m_command = m_lists[m_list].size();
    }
    m_started = false;
    m_listEnded = true;
}

void Command_SetFokkerFiringPattern::Start(NavigationManager_c& manager)
{
    Engine::Entity::Entity_c* const owner = manager.GetOwner();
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
Entity::EntityBomber_c* OwningBomber(NavigationManager_c& manager)
{
    Engine::Entity::Entity_c* const owner = manager.GetOwner();
    if (owner == nullptr || owner->GetName().GetName() != "Aircraft" ||
        owner->GetType().GetName() != "Bomber")
    {
        return nullptr;
    }
    return static_cast<Entity::EntityBomber_c*>(owner);
}
} // namespace

void Command_BomberOpenArmature::Start(NavigationManager_c& manager)
{
    if (Entity::EntityBomber_c* const bomber = OwningBomber(manager))
    {
        bomber->OpenArmature();
    }
}

void Command_BomberShoot::Start(NavigationManager_c& manager)
{
    if (Entity::EntityBomber_c* const bomber = OwningBomber(manager))
    {
        bomber->Shoot();
    }
}
} // namespace Gravlin::Navigation
