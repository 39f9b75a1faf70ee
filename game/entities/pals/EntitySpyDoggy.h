#pragma once
// The spy pal (kind 3): its button lights while a homing missile is on screen, and a tap sends out
// three jammer pulses 0.1 s apart that set off missiles. Outside boss fights it fetches loose plans
// that come within its plan zone (1000 pixels, 3000 once a coin-magnet pal has followed the hero),
// and when the hero carries more than two sets it secures three of them (the carried count becomes
// 0 even when more were carried) and parachutes away with the bundle. Owned by the entity list like
// every pal. GL thread only.
#include <box2d/box2d.h>

#include "engine/core/Autolist.h"
#include "game/entities/hazards/GameZones.h"
#include "game/entities/pals/EntityDoggy.h"
#include "game/entities/pals/ExpandingExplosion.h"

namespace Gravlin::Entity
{
class EntitySpyDoggy_c : public EntityDoggy_c, public Engine::Templates::Autolist<EntitySpyDoggy_c>
{
public:
    using Registry = Engine::Templates::Autolist<EntitySpyDoggy_c>;
    static constexpr float kPlanZoneRadius = 1000.0f;
    static constexpr float kPlanZoneRadiusWithCoinMagnet = 3000.0f;
    static constexpr int kPlansSecured = 3;

    EntitySpyDoggy_c(b2Vec2 const& position, float scale);
    ~EntitySpyDoggy_c() override;

    // No opinion for secret plans (they collect themselves), never for anything else.
    int ShouldCollide(Engine::Entity::Entity_c& other) override;
    void MakeAttackSound() override {}
    bool IsButtonActive() override;
    void ProcessDoggy(float dt) override;
    bool OnSingleTap() override;

    ExpandingExplosion m_jammerBlasts[3];
    Zones::ZonePlanMagnet* m_planZone = nullptr; // owned
    bool m_isCollectingPlans = false;
};
} // namespace Gravlin::Entity
