// The rotating emitter: its body, sprite and three repulsor sectors, the drift of its "Waiting"
// state, the repeating timetable that switches the sectors' sensors, and the death smoke.
#include "engine/scene/entities/EntityRotatingEmitter.h"

#include <utility>

#include "engine/core/DebugPrintf.h"
#include "engine/core/Maths.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "engine/scene/effects/EffectsSprite.h"
#include "engine/scene/physics/Zone.h"
#include "engine/scene/physics/ZoneShape.h"

namespace Snoodle::Entity
{

namespace
{
constexpr char const* kName = "RotatingEmitter";
constexpr char const* kStateName = "Waiting";
constexpr char const* kLayerName = "BackgroundLayer";
// Divides the drift speed, given in pixels per second, into the physics body's units.
constexpr float kPixelsPerUnit = 32.0f;
constexpr float kBodyDensity = 1.0f;
} // namespace

using Engine::Entity::Entity_c;
using Engine::Entity::LifeState;
using Engine::Zones::Zone;
using Engine::Zones::ZonePhysicsRepulsor;
using Engine::Zones::ZoneShapeSector;

EntityRotatingEmitter_c::EntityRotatingEmitter_c(std::string const& spriteName, b2Vec2 position,
                                                 std::vector<EmitterTiming_s> timings,
                                                 RotatingEmitterSettings_s const& settings)
    : Entity_c(kName, kName), m_timings(std::move(timings)), m_settings(settings)
{
    Engine::AdvancedSprite::CompoundSpriteLayerDescription description;
    description.SetLayer(kLayerName);
    description.m_animationName = spriteName;
    description.m_motionType =
        Engine::AdvancedSprite::CompoundSpriteLayerMotion::UpdateCallbackTypes::AttachToRoot;
    GetOrCreateCompoundSprite().AddLayer(description);
    SetPosition(position);
    SetupSphereHits(m_settings.m_hitRadius, kBodyDensity);
    for (int i = 0; i < kRotatingEmitterCount; ++i)
    {
        // The sector starts at its bare angle; PlaceEmitters, called from OnEnter, adds the
        // entity's rotation.
        auto* shape = new ZoneShapeSector(position, kEmitterAngles[static_cast<std::size_t>(i)],
                                          m_settings.m_sectorAngle, m_settings.m_emitterRadius);
        auto* emitter = new ZonePhysicsRepulsor(std::string(kName) + "Emitter" + std::to_string(i), *shape,
                                                m_settings.m_strength);
        emitter->m_excludedEntities.push_back(this); // it never blows itself away
        emitter->EnableSensor(); // the zone counts as off until then, whatever its body does
        m_emitters[static_cast<std::size_t>(i)] = emitter;
        // The id is kept beside the pointer so that the destructor can ask whether the zone still
        // exists without touching its memory.
        m_emitterIds[static_cast<std::size_t>(i)] = emitter->GetUniqueId();
    }
    // Tests the member, because the parameter has been moved from by now.
    if (m_timings.empty())
    {
        DebugPrintf("ENTITY: rotating emitter without a timetable; its emitters stay off\n");
    }
    // The state starts from the entity's present rotation, so the first movement pass turns on
    // from there without a jump. ChangeState comes last because OnEnter uses the emitters and the
    // timetable.
    AddState(*new EntityStateRotatingEmitterWaiting_c(GetRotation()));
    ChangeState(kStateName);
}

EntityRotatingEmitter_c::~EntityRotatingEmitter_c()
{
    // A pointer is deleted only if its id still leads to the same zone. The id lookup comes first
    // because the pointer by itself does not show that the zone was deleted elsewhere.
    for (std::size_t i = 0; i < m_emitters.size(); ++i)
    {
        // A scene release that deleted every zone first leaves nothing to delete here.
        if (m_emitters[i] != nullptr && Zone::FindByUniqueId(m_emitterIds[i]) == m_emitters[i])
        {
            delete m_emitters[i];
        }
        m_emitters[i] = nullptr;
    }
}

// Valid indices are 0 to 2; any other is logged and gives null, so callers must check the result.
ZonePhysicsRepulsor* EntityRotatingEmitter_c::GetEmitter(int index) const
{
    if (index < 0 || index >= kRotatingEmitterCount)
    {
        DebugPrintf("ENTITY: rotating emitter has no emitter %d\n", index);
        return nullptr;
    }
    return m_emitters[static_cast<std::size_t>(index)];
}

// Works from the entity's current position and rotation, not from increments, so repeated calls do
// not add up. At a rotation of 90 the sectors are set to 120, 240 and 360 degrees.
void EntityRotatingEmitter_c::PlaceEmitters()
{
    b2Vec2 const position = GetPosition();
    float const rotation = GetRotation();
    for (std::size_t i = 0; i < m_emitters.size(); ++i)
    {
        if (m_emitters[i] != nullptr)
        {
            m_emitters[i]->GetShape().SetPosition(position);
            m_emitters[i]->GetShape().SetRotation(rotation + kEmitterAngles[i]);
        }
    }
}

// A row describes all three emitters in full, so the result does not depend on which row was
// applied before.
void EntityRotatingEmitter_c::ApplyTiming(EmitterTiming_s const& timing)
{
    for (std::size_t i = 0; i < m_emitters.size(); ++i)
    {
        if (m_emitters[i] == nullptr)
        {
            continue;
        }
        if (timing.m_on[i])
        {
            m_emitters[i]->EnableSensor();
        }
        else
        {
            m_emitters[i]->DisableSensor();
        }
    }
}

void EntityStateRotatingEmitterWaiting_c::OnEnter(Entity_c& entity)
{
    auto& emitter = static_cast<EntityRotatingEmitter_c&>(entity);
    // Entering again restarts the timetable at its first row, whatever point it had reached.
    m_timingIndex = 0;
    m_timeInRow = 0.0f;
    if (!emitter.GetTimings().empty())
    {
        emitter.ApplyTiming(emitter.GetTimings().front());
    }
    emitter.PlaceEmitters();
}

// Turns the drift direction, then steers the body along it. The velocity is set afresh on each
// pass, so a push from a collision does not build up into lasting motion.
void EntityStateRotatingEmitterWaiting_c::ProcessMovement(Entity_c& entity, float dt)
{
    auto& emitter = static_cast<EntityRotatingEmitter_c&>(entity);
    RotatingEmitterSettings_s const& settings = emitter.GetSettings();
    m_direction += settings.m_turnRate * dt;
    emitter.SetRotation(m_direction);
    // Reading the wrapped value back keeps the angle from growing without limit. For example, 175
    // plus a turn of 10 gives 185, which is carried on as -175.
    m_direction = emitter.GetRotation(); // wrapped into -180..180
    if (b2Body* body = emitter.GetPhysicsBody())
    {
        b2Vec2 const heading = Engine::Maths::CreateAngleVec2(m_direction);
        // With a heading of length one, the default 20 pixels per second become 20 / 32 = 0.625
        // units per second.
        body->SetLinearVelocity(b2Vec2(heading.x * settings.m_driftSpeed / kPixelsPerUnit,
                                       heading.y * settings.m_driftSpeed / kPixelsPerUnit));
        // The rotation comes from m_direction alone, so spin picked up from contacts is cancelled.
        body->SetAngularVelocity(0.0f);
    }
}

void EntityStateRotatingEmitterWaiting_c::PostPhysicsStepTick(Entity_c& entity, float dt)
{
    auto& emitter = static_cast<EntityRotatingEmitter_c&>(entity);
    // Moving the life state on from Died makes this branch run once, so a single puff is placed.
    // The return leaves the sectors and the timetable as they are.
    if (emitter.GetLifeState() == LifeState::Died)
    {
        emitter.SetLifeState(LifeState::ToRemove);
        Engine::Effects::EffectsSprite_c::PlaceDeathSmoke(EntityRotatingEmitter_c::kDeathSmoke,
                                                          emitter.GetPosition());
        return;
    }
    // Done after the physics step, so the sectors sit where the body has ended up and not where it
    // was before the step.
    emitter.PlaceEmitters();
    std::vector<EmitterTiming_s> const& timings = emitter.GetTimings();
    if (timings.empty())
    {
        return;
    }
    m_timeInRow += dt;
    // Bounded: rows of no length would otherwise spin here for ever.
    for (std::size_t steps = 0; steps < timings.size() && m_timeInRow >= timings[m_timingIndex].m_duration;
         ++steps)
    {
        // The surplus is carried into the next row, so the timetable does not lag behind. With
        // rows of 1.0 and 0.5 seconds, a time of 1.25 leaves 0.25 in the second row. A long dt can
        // pass several rows; the last one applied stands, and time beyond one full round waits for
        // the next pass.
        m_timeInRow -= timings[m_timingIndex].m_duration;
        m_timingIndex = (m_timingIndex + 1) % timings.size();
        emitter.ApplyTiming(timings[m_timingIndex]);
    }
}

} // namespace Snoodle::Entity
