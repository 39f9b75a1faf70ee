// The least barrage balloon: identity, kind, foreground flag, placement and the kind tests.
#include "game/entities/hazards/EntityBarrageBalloon.h"

#include "game/core/GravlinGame.h"
#include "game/screens/RulesStates.h"

namespace Gravlin::Entity
{
char const* const EntityBarrageBalloon_c::m_typeNames[Type::Count] = {
    "Bouncy",    "BouncyHARD",   "Health",           "Billboard",   "DoggyNormal", "DoggyCoinMagnet",
    "DoggySpy",  "DoggyBiker",   "DoggyWizard",      "DoggyPirate", "DoggyPilot",  "DoggyScientist",
    "DoggyGirl", "WreckingBall", "WreckingBallHARD", "Nuclear",     "Coffin",
};

EntityBarrageBalloon_c::EntityBarrageBalloon_c(bool foreground, Type::Enum type, b2Vec2 const& position,
                                               float scale)
    : Entity_c("BarrageBalloon", "BarrageBalloon"), m_type(type), m_isBackground(!foreground),
      m_startingScale(scale)
{
    SetPosition(position);
    SetScale(scale);
}

bool EntityBarrageBalloon_c::IsAPalsBalloon(Type::Enum type)
{
    return type >= Type::DoggyNormal && type <= Type::DoggyGirl;
}
void EntityBarrageBalloon_c::PostPhysicsStepTick(float dt)
{
    Entity_c::PostPhysicsStepTick(dt);
    if (m_type == Type::Coffin)
    {
        ProcessCoffin();
    }
}

void EntityBarrageBalloon_c::ProcessCoffin()
{
    if (GetLifeState() == Engine::Entity::LifeState::ToRemove)
    {
        return;
    }
    if (!m_coffinAsked)
    {
        m_coffinAsked = true;
        GravlinGame_c::ShowUseCoffinConfirmMenu(true);
        return;
    }
    int const answer = GravlinGame_c::GetUseCoffinConfirmMenuState();
    if (answer == 0)
    {
        return;
    }
    GravlinGame_c::ShowUseCoffinConfirmMenu(false);
    SetLifeState(Engine::Entity::LifeState::ToRemove);
    if (answer == 2)
    {
        RequestRulesState("GameOver");
    }
}
} // namespace Gravlin::Entity
