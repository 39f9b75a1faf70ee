#pragma once
// The pirate airship entry (ZEP_PIRATE): each spawn sends up one pirate airship from below the
// screen (left, right or middle) or, at fixed steps of a repeating 13-step sequence, a heli-mine
// formation instead; while it runs it also sends small airships far behind the play area as scenery.
// The step counter belongs to the program, not to a run: a new run continues the sequence. GL thread
// only.
#include <box2d/box2d.h>

#include "engine/core/Autolist.h"
#include "game/phases/PhaseEntry.h"

namespace Gravlin
{
namespace Entity
{
class EntityPirateBarrageBalloon_c;
}

class PhaseEntryPirate_c : public Engine::Templates::Autolist<PhaseEntryPirate_c>, public PhaseEntry_c
{
public:
    static constexpr int kSteps = 13;
    // Per step: 0 left, 1 right, 2 middle, 5 "HMP_SLOPE_LEFT", 6 "HMP_SLOPE_RIGHT", 7 "HMP_DEAD_LEFT",
    // 8 "HMP_DEAD_RIGHT"; any other code an airship exactly in the middle.
    static int const sideArray[kSteps];
    static constexpr float m_defaultRelativeSpeed = 0.5f;

    using PhaseEntry_c::PhaseEntry_c;

    // The relative-speed spring's target becomes 0.5; an airship (or a formation) at the spring's
    // current value. Only an airship joins the spawned list.
    void Spawn() override;
    // One scenery airship at 0.9 x the entry's relative speed; the sequence is left alone.
    void SpawnBackground() override;
    void Process(float dt) override { (void)dt; }
    // After a formation: when the formation's objects have passed 0.1 of the height (0.2 boosted),
    // which clears the formation. After an airship: when it has passed 0.15 (0.2 boosted).
    bool IsFinished() override;
    unsigned GetMinimumEntries() const override { return 26; }

    // Scenery: an airship at a random offset, the sequence untouched. Otherwise the next step: an
    // airship on its side, or the step's heli-mine formation spawned at relativeSpeed and stored in
    // *heliMineEntry (null returned); a formation missing from the tables spawns nothing (one log
    // line). Either way the sequence moves on.
    static Engine::Entity::Entity_c* CreatePirateBarrageBalloon(bool scenery, float relativeSpeed,
                                                                PhaseEntry_c** heliMineEntry);
    // One airship below the bottom edge at x (a fraction of the width); a real one shows its warning
    // at 2 % of the width above the bottom edge, scenery is smaller, slower and drawn deeper.
    static Entity::EntityPirateBarrageBalloon_c* SpawnPirateBarrageBalloon(bool scenery, float scale, float x,
                                                                           float dropBelow, bool solidAndLoud,
                                                                           float relativeSpeed);
    // The barrage warning marker on "UI" at the screen point; no sound.
    static void DisplayWarning(b2Vec2 const& screenPoint);

    // The position in sideArray of the next step that is not scenery.
    static int m_step;

    PhaseEntry_c* m_heliMineEntry = nullptr; // borrowed: the last spawn's formation, if it was one
};
} // namespace Gravlin
