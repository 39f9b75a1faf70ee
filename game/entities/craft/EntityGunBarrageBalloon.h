#pragma once
// The gunship balloon, as far as the pals and the guns reach it: its registry, the fight phase (0..8;
// 8 for a gunship that takes no part in a fight), the lid over its hatch, the hatch zone's centre, the
// girl pal's flag with the window in which it counts, and the guns' shared bullet stream: every gun in
// the game (the biplanes, the gunship's two guns, the hero's guns) fires through BulletStream, which
// adds the spread and the speed variation and creates the bullet. The fight, its guns and the
// navigation script that move these fields are not built yet: callers set the fields. Pixels. Owned by
// the entity list. GL thread only.
#include <box2d/box2d.h>

#include <string>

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

    // One bullet from origin + the muzzle offset turned by -angle, flying at spread - 90 - angle
    // degrees (spread drawn in -2..2 before the speed, 4000 to 10000 pixels per second). The bullet
    // belongs to the entity registry from then on; the shooter keeps nothing. The last argument is
    // not read.
    static void BulletStream(b2Vec2 origin, float angle, b2Vec2 muzzleOffset, float drift,
                             std::string const& type, float stretchRate, bool unused);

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
