#pragma once
// A particle system that one holder moves about and lets go of. The scene's effects manager runs the
// system and its drawing layer owns it; the holder keeps an auto-nulling reference. Letting go stops
// the emitter (the particles already out fade on their own), and so does the holder's destruction,
// so a dropped holder never leaves an endless emitter behind. GL thread only.
#include <box2d/box2d.h>

#include "engine/core/NotadPointer.h"
#include "engine/scene/effects/EffectsParticleSystem.h"

namespace Gravlin::Entity
{
class HeldParticles_c
{
public:
    HeldParticles_c() = default;
    HeldParticles_c(HeldParticles_c const&) = delete;
    HeldParticles_c& operator=(HeldParticles_c const&) = delete;
    ~HeldParticles_c() { Release(); }

    // Lets go of the held system, then holds this one (null allowed).
    void Hold(Engine::Effects::EffectsParticleSystem* system)
    {
        Release();
        m_system = system;
    }
    // Stops the held system's emitter and lets go of it.
    void Release()
    {
        if (Engine::Effects::EffectsParticleSystem* system = m_system.Get())
        {
            system->stopSystem();
        }
        m_system = nullptr;
    }
    // Places the held system at a world point (through the scene camera); nothing when none is held.
    void MoveTo(b2Vec2 const& world)
    {
        if (Engine::Effects::EffectsParticleSystem* system = m_system.Get())
        {
            system->SetPositionInWorldSpace(world);
        }
    }
    Engine::Effects::EffectsParticleSystem* Get() const { return m_system.Get(); }

private:
    Engine::Templates::NotadPointer<Engine::Effects::EffectsParticleSystem> m_system;
};
} // namespace Gravlin::Entity
