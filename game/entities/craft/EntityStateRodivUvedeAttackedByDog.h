#pragma once
// The boss zeppelin attacked by the biker pal ("Attack", entered once and never left): with m the
// biker's attack delay (0.5 s), the body shakes and a set of plans goes to the hero at m + 1, the
// hatch shuts at m + 2, and from m + 4 the craft climbs 2500 pixels a second and is removed once off
// the screen. The engines, the script and the sound fades stop in this state.
#include "engine/scene/entities/EntityState.h"

namespace Gravlin::Entity
{
class EntityStateRodivUvedeAttackedByDog_c : public Engine::Entity::EntityState_c
{
public:
    EntityStateRodivUvedeAttackedByDog_c() : EntityState_c("Attack") {}
    void OnEnter(Engine::Entity::Entity_c& entity) override;
    void ProcessMovement(Engine::Entity::Entity_c& entity, float dt) override;

    float m_shakeDelay = 0.0f;
    float m_plansDelay = 0.0f;
    float m_hatchShutDelay = 0.0f;
    float m_leaveDelay = 0.0f;
    float m_shakePhase = 0.0f;
    float m_rotationAtEntry = 0.0f;
    bool m_plansGiven = false;
};
} // namespace Gravlin::Entity
