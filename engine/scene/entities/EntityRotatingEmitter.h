#pragma once
// The rotating emitter: a drifting body with one sprite on "BackgroundLayer" and three repulsor
// sectors at 30, 150 and 270 degrees from its rotation that blow by a repeating timetable. It turns
// with its drift direction; once it has died it removes itself and leaves a red "SMOKE_00" puff.
// Pixels, degrees clockwise on screen, seconds. GL thread only.
#include <box2d/box2d.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/entities/Entity.h"
#include "engine/scene/entities/EntityState.h"

namespace Engine::Zones
{
class ZonePhysicsRepulsor;
}

namespace Snoodle::Entity
{

inline constexpr int kRotatingEmitterCount = 3;

// One row of the timetable: for m_duration seconds the emitters marked on blow, the others rest.
struct EmitterTiming_s
{
    float m_duration = 1.0f;
    std::array<bool, kRotatingEmitterCount> m_on{};
};

// The shape and strength of the three sectors and the drift of the body.
struct RotatingEmitterSettings_s
{
    float m_hitRadius = 32.0f; // the body's circle
    float m_emitterRadius = 256.0f;
    float m_sectorAngle = 60.0f; // full opening of each sector
    float m_strength = 10.0f;    // repulsor force per unit of penetration
    float m_driftSpeed = 20.0f;  // pixels per second
    float m_turnRate = 10.0f;    // degrees per second the drift direction turns
};

class EntityRotatingEmitter_c : public Engine::Entity::Entity_c
{
public:
    static constexpr std::array<float, kRotatingEmitterCount> kEmitterAngles{30.0f, 150.0f, 270.0f};
    static constexpr char const* kDeathSmoke = "SMOKE_00";

    // Body, sprite and sectors at position; the timetable repeats from its first row. An empty
    // timetable leaves every emitter off. Enters "Waiting" at once.
    EntityRotatingEmitter_c(std::string const& spriteName, b2Vec2 position,
                            std::vector<EmitterTiming_s> timings,
                            RotatingEmitterSettings_s const& settings = RotatingEmitterSettings_s());
    // Deletes the sectors that still exist.
    ~EntityRotatingEmitter_c() override;

    // Places each sector at the entity, turned by the entity's rotation plus its own angle.
    void PlaceEmitters();
    // Sensors on for the emitters the row marks, off for the others.
    void ApplyTiming(EmitterTiming_s const& timing);

    Engine::Zones::ZonePhysicsRepulsor* GetEmitter(int index) const;
    std::vector<EmitterTiming_s> const& GetTimings() const { return m_timings; }
    RotatingEmitterSettings_s const& GetSettings() const { return m_settings; }

private:
    std::array<Engine::Zones::ZonePhysicsRepulsor*, kRotatingEmitterCount> m_emitters{}; // owned
    std::array<std::uint32_t, kRotatingEmitterCount> m_emitterIds{};
    std::vector<EmitterTiming_s> m_timings;
    RotatingEmitterSettings_s m_settings;
};

// Drifts the body along a slowly turning direction, runs the timetable and watches for death.
class EntityStateRotatingEmitterWaiting_c : public Engine::Entity::EntityState_c
{
public:
    explicit EntityStateRotatingEmitterWaiting_c(float direction)
        : EntityState_c("Waiting"), m_direction(direction)
    {
    }
    void OnEnter(Engine::Entity::Entity_c& entity) override;
    void ProcessMovement(Engine::Entity::Entity_c& entity, float dt) override;
    void PostPhysicsStepTick(Engine::Entity::Entity_c& entity, float dt) override;

    float m_direction = 0.0f; // degrees, the drift direction and the entity's rotation
    std::size_t m_timingIndex = 0;
    float m_timeInRow = 0.0f;
};

} // namespace Snoodle::Entity
