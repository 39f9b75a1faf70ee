#pragma once
// The gunship boss entry (ZEP_GUNSHIP): spawning it starts the fight against the pilots' gunship. The
// gunship gets one of five scripts, each a table of waypoint rows and command rows that one builder
// turns into the navigation manager's lists: it rises from below the screen behind the boss warning
// and the entrance speech, opens its lid, fires while it travels up and down the middle of the
// screen and leaves sideways (the fight itself is the gunship's own). The entry finishes when the
// gunship is gone: the hero has escaped it. GL thread only.
#include <box2d/box2d.h>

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
class EntityGunBarrageBalloon_c;
}

class PhaseEntryGunship_c : public Engine::Templates::Autolist<PhaseEntryGunship_c>, public PhaseEntry_c
{
public:
    struct GunshipPattern
    {
        enum Enum : int
        {
            Pattern0 = 0,
            Pattern1 = 1,
            Pattern2 = 2,
            Pattern3 = 3,
            Pattern4 = 4,
        };
        static constexpr int kCount = 5;
    };

    // The count index is not used by this kind.
    using PhaseEntry_c::PhaseEntry_c;

    // Pattern 0 in a training run, else the pattern list's element at the pattern index; the
    // relative-speed spring's target becomes 1.
    void Spawn() override;
    void SpawnBackground() override {}
    void Process(float dt) override { (void)dt; }
    // The hero alive: the escape's points. Always: the entry is reset, the phase manager hears of the
    // failed fight (the run's plans go) and the run counts one escape from the pilots.
    void OnFinished() override;

    // A solid gunship on "PlayLayer", scale 4, mirrored for pattern 4, with the pattern's script,
    // snapped to its first waypoint. A pattern outside 0..4: no script, at (0, 0). Null without
    // the layer (one log line).
    static Entity::EntityGunBarrageBalloon_c* SpawnGunBarrageBalloon(GunshipPattern::Enum pattern);
    // Three warning markers on "UI" (half size at 0.75 x and 1.25 x of the point, full size at it)
    // and the pilots' warning sound.
    static void DisplayWarning(b2Vec2 const& screenPoint);
    // The builder: the pattern's waypoints (h the craft's half size on the screen, pixels), then its
    // commands, appended to the manager; nothing for a pattern outside the table (false).
    static bool AddScript(Navigation::NavigationManager_c& manager, GunshipPattern::Enum pattern, float h);
    // Called when the hero has taken a gunship's gun; the pattern index stays where it is.
    static void BumpPatternIndex() {}

    static GunshipPattern::Enum const m_gunshipPatterns[GunshipPattern::kCount];
    // Shuffled from its second element on by the phase manager at the start of every run.
    static std::vector<GunshipPattern::Enum> m_gunshipPatternsVec;
    static int m_patternIndex;
};

// The gunship's boss warning, handed to its entrance as the start functor.
class DisplayGunshipWarningFunctor_c : public DisplayWarningFunctor_c
{
public:
    explicit DisplayGunshipWarningFunctor_c(b2Vec2 const& screenPoint) : DisplayWarningFunctor_c(screenPoint)
    {
    }
    void operator()() override { PhaseEntryGunship_c::DisplayWarning(m_position); }
};
} // namespace Gravlin
