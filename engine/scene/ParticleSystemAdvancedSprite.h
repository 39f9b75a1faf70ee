#pragma once
// Particle systems drawn with advanced sprites and their shared sprite cache. What it does now: only
// the per-frame cache tick of the frame, which has no cached particle sprites to advance yet.
namespace Engine::Effects
{
class ParticleSystemAdvancedSprite
{
public:
    // Advances the particle sprite cache once per frame; does nothing yet.
    static void TickCache(float dt);
};
} // namespace Engine::Effects
