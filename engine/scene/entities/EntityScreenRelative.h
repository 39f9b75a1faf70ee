#pragma once
// An entity that keeps its place relative to a tracked entity on screen: each movement pass it moves
// by the tracked entity's movement (vertical only, horizontal only, or both). Pixels. GL thread only.
#include <box2d/box2d.h>

#include <cstdint>
#include <string>

#include "engine/core/NotadPointer.h"
#include "engine/scene/entities/Entity.h"
#include "engine/scene/entities/EntityState.h"

namespace Engine::Entity
{

struct TrackingModes
{
    enum Enum
    {
        VerticalOnly = 0,
        HorizontalOnly = 1,
        Both = 2, // and any other value
    };
};

class EntityScreenRelative_c : public Entity_c
{
public:
    // Enters its state at once; the tracked entity may be deleted first (the entity then stays put).
    EntityScreenRelative_c(Entity_c& tracked, std::string type);

    // Own position = the tracked entity's position + offset.
    virtual void SetScreenRelativePosition(b2Vec2 const& offset);
    // Own position - the tracked entity's position ((0, 0) once the tracked entity is gone).
    virtual b2Vec2 GetScreenRelativePosition() const;
    // Also skips the tracked movement of the next two passes, so a jump of either does not carry over.
    void SnapPosition(b2Vec2 const& position) override;
    // A TrackingModes value; any value other than the first two tracks both axes.
    void SetTrackingMode(std::int32_t mode) { m_trackingMode = mode; }
    std::int32_t GetTrackingMode() const { return m_trackingMode; }
    Entity_c* GetTracked() const { return m_tracked.Get(); }

    std::int32_t m_resyncFrames = 0;

private:
    std::int32_t m_trackingMode = TrackingModes::VerticalOnly; // stored whole: callers may pass any value
    Templates::NotadPointer<Entity_c> m_tracked;
};

class EntityStateScreenRelativeBaseState_c : public EntityState_c
{
public:
    EntityStateScreenRelativeBaseState_c() : EntityState_c("ScreenRelative") {}
    void OnEnter(Entity_c& entity) override;
    void ProcessMovement(Entity_c& entity, float dt) override;

private:
    b2Vec2 m_remembered{0.0f, 0.0f}; // the tracked position at the last pass
};

} // namespace Engine::Entity
