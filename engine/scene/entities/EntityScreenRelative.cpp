// Screen-relative entities: positions relative to the tracked entity, and the state that carries
// the tracked entity's movement over, pass by pass, along the chosen axes.
#include "engine/scene/entities/EntityScreenRelative.h"

#include <utility>

namespace Engine::Entity
{

EntityScreenRelative_c::EntityScreenRelative_c(Entity_c& tracked, std::string type)
    : Entity_c("ScreenRelative", type), m_tracked(&tracked)
{
    // m_tracked is already set here, which OnEnter needs in order to remember the tracked
    // position.
    AddState(*new EntityStateScreenRelativeBaseState_c());
    ChangeState("ScreenRelative");
}

void EntityScreenRelative_c::SetScreenRelativePosition(b2Vec2 const& offset)
{
    Entity_c const* tracked = m_tracked.Get();
    // Without a tracked entity the offset itself becomes the position.
    SetPosition(tracked != nullptr ? tracked->GetPosition() + offset : offset);
}

b2Vec2 EntityScreenRelative_c::GetScreenRelativePosition() const
{
    Entity_c const* tracked = m_tracked.Get();
    return tracked != nullptr ? GetPosition() - tracked->GetPosition() : b2Vec2(0.0f, 0.0f);
}

void EntityScreenRelative_c::SnapPosition(b2Vec2 const& position)
{
    Entity_c::SnapPosition(position);
    m_resyncFrames = 2;
}

// Starting from the present position makes the first delta cover only movement made after entry.
void EntityStateScreenRelativeBaseState_c::OnEnter(Entity_c& entity)
{
    Entity_c const* tracked = static_cast<EntityScreenRelative_c&>(entity).GetTracked();
    m_remembered = tracked != nullptr ? tracked->GetPosition() : b2Vec2(0.0f, 0.0f);
}

void EntityStateScreenRelativeBaseState_c::ProcessMovement(Entity_c& entity, float dt)
{
    (void)dt;
    auto& self = static_cast<EntityScreenRelative_c&>(entity);
    Entity_c const* tracked = self.GetTracked();
    if (tracked == nullptr)
    {
        return;
    }
    b2Vec2 const q = tracked->GetPosition();
    // Remembering q before the delta is taken makes the delta zero, so the pass moves nothing and
    // the next one starts from here.
    if (self.m_resyncFrames > 0)
    {
        --self.m_resyncFrames;
        m_remembered = q;
    }
    // With (100, 50) remembered and the tracked entity now at (103, 58), the delta is (3, 8);
    // VerticalOnly reduces it to (0, 8).
    b2Vec2 delta = q - m_remembered;
    if (self.GetTrackingMode() == TrackingModes::VerticalOnly)
    {
        delta.x = 0.0f;
    }
    else if (self.GetTrackingMode() == TrackingModes::HorizontalOnly)
    {
        delta.y = 0.0f;
    }
    self.SetPosition(self.GetPosition() + delta);
    // Both axes are remembered, even one that was masked out, so a later change of mode does not
    // release the skipped movement in one jump.
    m_remembered = q;
}

} // namespace Engine::Entity
