#pragma once
// The gunship balloon, as far as its guns' shared bullet stream: every gun in the game (the
// biplanes, the gunship's two guns, the hero's guns) fires through BulletStream, which adds the
// spread and the speed variation and creates the bullet. The balloon itself (its body, guns, fight
// and states) is not built yet: the class holds only this static service. GL thread only.
#include <box2d/box2d.h>

#include <string>

namespace Gravlin::Entity
{
class EntityGunBarrageBalloon_c
{
public:
    // One bullet from origin + the muzzle offset turned by -angle, flying at spread - 90 - angle
    // degrees (spread drawn in -2..2 before the speed, 4000 to 10000 pixels per second). The bullet
    // belongs to the entity registry from then on; the shooter keeps nothing. The last argument is
    // not read.
    static void BulletStream(b2Vec2 origin, float angle, b2Vec2 muzzleOffset, float drift,
                             std::string const& type, float stretchRate, bool unused);
};
} // namespace Gravlin::Entity
