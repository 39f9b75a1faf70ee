#pragma once
// The interface of every short-lived visual effect the scene's effects manager runs: ticked once per
// frame until it reports done, asked at scene release whether it may be deleted. GL thread only.
#include <box2d/box2d.h>

#include <cstdint>

namespace Engine::Effects
{

class Effect_i
{
public:
    virtual ~Effect_i() = default;
    // One frame; true when the effect is done (the manager then drops it, and deletes it when owned).
    // An effect may free itself inside Tick only when it is not owned (the manager reads the flag
    // before the call and touches nothing of a done, not-owned effect after it).
    virtual bool Tick(float dt) = 0;
    // True: the effect agrees to be deleted at scene release. False: it stays and finishes by itself.
    virtual bool OnForcedRelease() { return true; }
    // Moves the effect by a world offset (pixels).
    virtual void ApplyOffset(b2Vec2 const& offset) { (void)offset; }

    // Set: the manager never deletes this effect; it only drops it from its lists.
    std::uint8_t m_notOwned = 0;
};

} // namespace Engine::Effects
