#pragma once
// Barrage balloons: the tethered gas bags that drift up past the falling hero, in seventeen kinds
// (bouncy, health wardrobe, billboard, nine pal cages, wrecking balls, nuclear, coffin). Every live
// balloon is in the balloon registry, in creation order.
//
// Built so far: identity ("BarrageBalloon", "BarrageBalloon"), the kind and its name table, the
// foreground flag (a background balloon is scenery and can never hurt), position and scale, and
// IsAPalsBalloon, which the hero's auto-avoid reads, and the coffin's question. Not built yet: the drift,
// sway and wobble, the layers of each kind, the zones, physics hits, sounds and every per-kind operation.
//
// Owned by the entity registry. GL thread only.
#include <box2d/box2d.h>

#include "engine/core/Autolist.h"
#include "engine/scene/entities/Entity.h"

namespace Gravlin::Entity
{
class EntityBarrageBalloon_c : public Engine::Entity::Entity_c,
                               public Engine::Templates::Autolist<EntityBarrageBalloon_c>
{
public:
    // This class's registry (the entity base has one of its own, over every entity).
    using Registry = Engine::Templates::Autolist<EntityBarrageBalloon_c>;

    struct Type
    {
        enum Enum
        {
            Bouncy = 0,
            BouncyHARD = 1,
            Health = 2,
            Billboard = 3,
            DoggyNormal = 4,
            DoggyCoinMagnet = 5,
            DoggySpy = 6,
            DoggyBiker = 7,
            DoggyWizard = 8,
            DoggyPirate = 9,
            DoggyPilot = 10,
            DoggyScientist = 11,
            DoggyGirl = 12,
            WreckingBall = 13,
            WreckingBallHARD = 14,
            Nuclear = 15,
            Coffin = 16,
            Count = 17,
        };
    };
    // The kinds' names, indexed by Type::Enum.
    static char const* const m_typeNames[Type::Count];

    // foreground false: a background balloon on scenery that never touches the hero.
    EntityBarrageBalloon_c(bool foreground, Type::Enum type, b2Vec2 const& position, float scale);

    // The pal cages: kinds 4 to 12.
    static bool IsAPalsBalloon(Type::Enum type);

    Type::Enum m_type;
    bool m_isBackground;
    float m_startingScale;

    // ---- the coffin (kind 16), at its least ----
    // The coffin asks the run's revive question at once (no rise and no tap yet) and acts on the
    // answer: a decline hides the question, asks for "GameOver" and leaves. The revive is not built:
    // an acceptance hides the question and leaves, and the main game, finding neither hero nor
    // coffin, asks for "GameOver".
    void PostPhysicsStepTick(float dt) override;
    void ProcessCoffin();
    bool m_coffinAsked = false;
};
} // namespace Gravlin::Entity
