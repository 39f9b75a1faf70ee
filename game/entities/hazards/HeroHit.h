#pragma once
// The hero hit protocol, the one road by which every hazard's contact hurts the hero: protections
// first, then the falling state's stun, the lost energy and the hit trail, and on the blow that
// takes his last energy the death type and the run's death count. The hazard recognises the hero
// (name "Gravlin") in its own contact code and calls one of these. GL thread only.
#include "game/core/GameStatisticsData.h"
#include "game/entities/player/EntityGravlin.h"

namespace Gravlin::Entity
{
struct HeroHitResult
{
    enum Enum
    {
        Protected = 0, // invulnerable or already stunned: the hero took nothing
        Refused = 1,   // the stun did not take (not falling): nothing more happened
        Hurt = 2,      // stunned, one energy lost, the trail shown
        Killed = 3,    // stunned, the last energy lost, the death type written and counted
        Absorbed = 4,  // the active shield or guns took the blow; the energy is untouched
    };
};

// A blow from a hazard: an active shield or guns take it first (sparks: a spark burst, else a
// shock wave; destroysShield: missiles, bombs and rockets end an active shield at once instead);
// otherwise, with the hero at terminal velocity the stun keeps his fall speed and does not tumble
// him. The death type and counter are the hazard's own (bullets give type 0).
HeroHitResult::Enum HitHero(EntityGravlin_c& hero, EntityGravlin_c::HitTrailType::Enum trail, int deathType,
                            PerGameWord::Enum deathCounter, bool sparks = true, bool destroysShield = false);

// The propellers' and rotors' blow, after their own protection test: never a stun, all energy at
// once, death type "Eviscerate"; the energy he had is kept for the clothes that fly off. True when
// it killed him (a hero already dying or without energy is left alone).
bool EviscerateHero(EntityGravlin_c& hero, PerGameWord::Enum deathCounter);
} // namespace Gravlin::Entity
