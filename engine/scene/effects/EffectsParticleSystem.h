#pragma once
// The game's particle effects: advanced-sprite particle systems configured from property lists that
// run as effects of the scene's effects manager and live in their drawing layer's node (the node owns
// them; the manager never deletes one). Also the process-wide property-list cache, filled by the
// loading thread while a scene loads and sealed afterwards, and the per-frame particle counters.
#include <box2d/box2d.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/core/NotadPointer.h"
#include "engine/scene/effects/Effect.h"
#include "engine/scene/effects/ParticleSystemAdvancedSprite.h"

namespace Stage
{
class PlistValue;
}

namespace Engine::Entity
{
class Entity_c;
}

namespace Engine::Effects
{

class EffectsParticleSystem : public Effect_i,
                              public ParticleSystemAdvancedSprite,
                              public Templates::NotadPointerTarget
{
public:
    static constexpr float kDefaultCullRadius = 500.0f;

    // Added to the layer's node, which owns the system from then on (a layer without a node keeps the
    // creator's reference, logged). vertexZ: the largest float means the layer's depth.
    EffectsParticleSystem(LayerDesc* layer, int zOrder, float vertexZ);

    // Reads the named property list (see GetParticleSystem) into the system; in gravity mode speed,
    // speed variance, position variance and gravity are scaled by the interface scale over the
    // content scale. False (logged) when the list does not initialise a system.
    bool LoadFromPlist(std::string const& name);
    // The cached dictionary of a property list, loaded on first use from the full path; a list first
    // asked for after the scene's lists were loaded (the cache sealed) is loaded too, with one log
    // line naming it. A missing file caches the empty value.
    static Stage::PlistValue const* GetParticleSystem(std::string const& name);
    static std::size_t CachedCount();
    // Empties the property-list caches and lifts the seal.
    static void ReleaseCache();

    // A third of n on devices with less than 512 units of base memory; the particle sprite name comes
    // from the property list's "textureFileName" without a trailing ".png".
    bool initWithTotalParticles(unsigned numberOfParticles) override;
    // Layer-space pixels.
    virtual void SetPosition(b2Vec2 const& position);
    // World pixels, through the current scene camera at its default depth.
    void SetPositionInWorldSpace(b2Vec2 const& position);
    void SetTexture(std::string const& name);
    // Mirrors left to right: angle and spins become 180 - value in -90..270; gravity x is negated.
    void FlipX();
    void SetOverallScale(float scale);
    // Paused game, start delay, persistence and culling, then the particle pass.
    void update(float dt) override;

    // Removes the system from its layer once it has finished (the node then frees it: nothing of the
    // system is touched after that), counts the delay down and culls on world-space layers.
    bool Tick(float dt) override;
    // Unless persistent, resets and stops the emitter; always false: the system finishes by itself.
    bool OnForcedRelease() override;

    void SetStartDelay(float seconds) { m_startDelay = seconds; }
    float GetStartDelay() const { return m_startDelay; }
    void SetPersistent(bool persistent) { m_persistent = persistent ? 1 : 0; }
    bool IsPersistent() const { return m_persistent != 0; }
    bool IsCulled() const { return m_culled != 0; }
    void SetCullRadius(float radius) { m_cullRadius = radius; }
    float GetCullRadius() const { return m_cullRadius; }
    std::string const& GetPlistName() const { return m_plistName; }

    static std::atomic<bool> m_cacheIsSealed;
    static std::unordered_map<std::string, std::string> m_plistToTextureObjectName;
    // Per-frame counters, reset by the effects manager every frame.
    static int m_totalTickedParticleSystems;
    static int m_totalTickedParticles;
    static int m_totalCulledParticleSystems;
    static int m_numSpritesCreatedThisFrame;
    static int m_numSpritesUpdatedThisFrame;

protected:
    // The pointers to the system read null from here on.
    ~EffectsParticleSystem() override;

private:
    void Construct(LayerDesc* layer, int zOrder, float vertexZ);
    // Leaves the layer's node with clean-up; the system is usually freed by it.
    void RemoveFromLayer();

    float m_startDelay = 0.0f;
    std::string m_plistName;
    std::uint8_t m_persistent = 0;
    std::uint8_t m_culled = 0;
    std::uint8_t m_lookSet = 0; // the sprite name's texture and size were taken
    float m_cullRadius = kDefaultCullRadius;
};

// A particle system that follows an entity for its life (or for a number of seconds).
class EffectsParticleSystemAttachedToEntity : public EffectsParticleSystem
{
public:
    EffectsParticleSystemAttachedToEntity(Entity::Entity_c& entity, LayerDesc* layer, int zOrder,
                                          float vertexZ);

    // Follows the entity while it lives and the life lasts; otherwise stops emitting.
    void update(float dt) override;

    b2Vec2 m_offset{0.0f, 0.0f}; // scaled by the entity's base scale
    float m_angleOffset = 0.0f;  // degrees
    float m_life = -1.0f;        // seconds; -1: as long as the entity lives

protected:
    ~EffectsParticleSystemAttachedToEntity() override = default;

private:
    Templates::NotadPointer<Entity::Entity_c> m_entity;
};

} // namespace Engine::Effects
