#pragma once
// The gunship balloon, as far as the pals reach it: its registry, the fight phase (0..8; 8 for a
// gunship that takes no part in a fight), the lid over its hatch, the hatch zone's centre, and the
// girl pal's flag with the window in which it counts. The fight and the navigation script that
// move these are not built yet: callers set the fields. Pixels. Owned by the entity list.
#include <box2d/box2d.h>

#include "engine/core/Autolist.h"
#include "engine/scene/entities/Entity.h"

namespace Gravlin::Entity
{
class EntityGunBarrageBalloon_c : public Engine::Entity::Entity_c,
                                  public Engine::Templates::Autolist<EntityGunBarrageBalloon_c>
{
public:
    using Registry = Engine::Templates::Autolist<EntityGunBarrageBalloon_c>;
    explicit EntityGunBarrageBalloon_c(b2Vec2 const& position)
        : Entity_c("GunBarrageBalloon", "GunBarrageBalloon")
    {
        Entity_c::SetPosition(position);
        m_hatchZoneCentre = position;
    }
    ~EntityGunBarrageBalloon_c() override = default;

    // Where the hero gets in: the hatch zone's centre plus (0, 200).
    b2Vec2 GetHatchEntrancePosition() const { return m_hatchZoneCentre + b2Vec2(0.0f, 200.0f); }
    // The fight's phase in which the hero may get in.
    bool IsHatchEnterable() const { return m_fightPhase == 3 && m_lidOpen; }

    int m_fightPhase = 8;
    bool m_lidOpen = false;
    b2Vec2 m_hatchZoneCentre{0.0f, 0.0f};
    bool m_palFlagRaised = false;
    bool m_palWindowOpen = false;
};
} // namespace Gravlin::Entity
