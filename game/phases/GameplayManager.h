#pragma once
// The run as the phase system drives it, called by the rules states. What exists now: the two
// operations with nothing behind them (the phase system is not built), so a run has no content yet.
namespace Gravlin
{
class GameplayManager
{
public:
    void Initialise() {}
    void Tick(float dt) { (void)dt; }
};
} // namespace Gravlin
