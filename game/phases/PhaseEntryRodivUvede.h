#pragma once
// The baron's boss entry (RODIV_UVEDE): spawning it starts the fight against his zeppelin. The
// zeppelin gets one of six scripts, each a table of waypoint rows and command rows that one builder
// turns into the navigation manager's lists: it drops in from above the screen behind the boss
// warning and the entrance speech, opens its hatch, steals a plan, swings its propellers, sweeps the
// middle of the screen, suffers an engine failure and leaves upwards. While the entry runs the phase
// sends decorative zeppelins across the far sky. The entry finishes when the zeppelin is gone: the
// hero has escaped it. GL thread only.
#include <box2d/box2d.h>

#include <string>
#include <vector>

#include "engine/core/Autolist.h"
#include "game/phases/PhaseEntry.h"

namespace Gravlin
{
namespace Navigation
{
class NavigationManager_c;
}
namespace Entity
{
class EntityRodivUvede_c;
}

class PhaseEntryRodivUvede_c : public Engine::Templates::Autolist<PhaseEntryRodivUvede_c>, public PhaseEntry_c
{
public:
    struct RodivUvedePattern
    {
        enum Enum : int
        {
            Pattern0 = 0,
            Pattern1 = 1,
            Pattern2 = 2,
            Pattern3 = 3,
            Pattern4 = 4,
            Pattern5 = 5,
        };
        static constexpr int kCount = 6;
    };

    // Filed as RODIV_UVEDE with the pattern number as its count index; the pattern flown is chosen
    // by Spawn, not by it.
    PhaseEntryRodivUvede_c(std::string name, DIFFICULTY::Enum difficulty, RodivUvedePattern::Enum pattern);

    // Pattern 0 in a training run, else the pattern list's element at the pattern index; the
    // relative-speed spring's target becomes 1.
    void Spawn() override;
    // One scenery zeppelin far behind the play area, owned by the entity registry: scale 3 to 5, speed
    // 500 to 750, heading 5 degrees, depth -100 x (10 - scale) truncated (-700 to -500), propeller
    // sound on; it starts at (-4000, -1500..1500) and only flies along its heading (no share of the
    // fall). The random numbers are drawn scale, speed, height. Without the "BackgroundLayer" nothing
    // is made or drawn, with one log line.
    void SpawnBackground() override;
    void Process(float dt) override { (void)dt; }
    // The hero alive: the escape's points and one escape from the baron counted. Always: the boss
    // fight ends and the pursuit director is reset.
    void OnFinished() override;

    // The zeppelin with the pattern's script, snapped to its first waypoint. A pattern outside 0..5:
    // no script, at (0, 0).
    static Entity::EntityRodivUvede_c* SpawnRodivUvede(RodivUvedePattern::Enum pattern);
    // Three warning markers on "UI" (half size at 0.75 x and 1.25 x of the point, full size at it)
    // and the baron's warning sound.
    static void DisplayWarning(b2Vec2 const& screenPoint);
    // The builder: the pattern's waypoints (h the craft's half size on the screen, pixels), then its
    // commands, appended to the manager; nothing for a pattern outside the table (false).
    static bool AddScript(Navigation::NavigationManager_c& manager, RodivUvedePattern::Enum pattern, float h);
    // Called by the scripts as they leave; the pattern index stays where it is.
    static void BumpPatternIndex() {}

    static RodivUvedePattern::Enum const m_rururPatterns[RodivUvedePattern::kCount];
    // Shuffled from its second element on by the phase manager at the start of every run.
    static std::vector<RodivUvedePattern::Enum> m_rururPatternsVec;
    static int m_patternIndex;
};

// The baron's boss warning, handed to his entrance as the start functor.
class DisplayRodivUvedeWarningFunctor_c : public DisplayWarningFunctor_c
{
public:
    explicit DisplayRodivUvedeWarningFunctor_c(b2Vec2 const& screenPoint)
        : DisplayWarningFunctor_c(screenPoint)
    {
    }
    void operator()() override { PhaseEntryRodivUvede_c::DisplayWarning(m_position); }
};
} // namespace Gravlin
