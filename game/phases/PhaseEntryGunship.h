#pragma once
// The gunship boss entry, as far as the gunship calls it. GL thread only.

namespace Gravlin
{
class PhaseEntryGunship_c
{
public:
    // Called when the hero has taken a gunship's gun; advancing the entry's pattern means nothing
    // yet, so it does nothing.
    static void BumpPatternIndex() {}
};
} // namespace Gravlin
