// A loose clothing piece: its frozen frame and its tumble up and away.
#include "game/entities/player/EntityClothing.h"

#include "engine/core/Maths.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "game/entities/player/DriftingPiece.h"

namespace Gravlin::Entity
{
// A piece is set up once and then driven by springs. The constructor uses the type to pick an
// animation and the one frame of it to freeze on, and enters the state. Each frame ProcessMovement
// first moves the springs and then hands their values to DriftPiece, which applies the look, the
// flight and the removal. A type without a case of its own falls back to the hat.
char const* EntityClothing_c::FrameName(int type)
{
    switch (type)
    {
    case ClothingType::Boots:
        return "BEXO_DEPLOY_CHUTE_BOOTS_00";
    case ClothingType::Jumper:
        return "BEXO_DEPLOY_CHUTE_JUMPER_00";
    default:
        return "BEXO_DEPLOY_CHUTE_HAT_00";
    }
}

// Each index belongs to the animation that FrameName gives for the same type, so a case added to
// one needs its twin in the other.
int EntityClothing_c::FrameIndex(int type)
{
    switch (type)
    {
    case ClothingType::Boots:
        return 18;
    case ClothingType::Jumper:
        return 11;
    default:
        return 0;
    }
}

EntityClothing_c::EntityClothing_c(ClothingType::Enum type, b2Vec2 position, float rotation, float scaleX,
                                   float scaleY)
    : Entity_c("Clothing", "Clothing"), m_rotation(rotation),
      m_velocity(Engine::Maths::RandomFloatRange(-500.0f, 500.0f), 375.0f), m_spinSpring(rotation, 4.0f),
      m_widthSpring(scaleX, 1.5f * scaleX, 1.0f), m_heightSpring(scaleY, 1.5f * scaleX, 1.0f),
      m_sizeDriver(1.5f * scaleX, 8.0f)
{
    Engine::AdvancedSprite::CompoundSpriteLayerDescription description;
    description.SetLayer("PlayLayer");
    description.m_zOrder = 1;
    description.m_animationName = FrameName(type);
    description.m_motionType =
        Engine::AdvancedSprite::CompoundSpriteLayerMotion::UpdateCallbackTypes::AttachToRoot;
    Engine::AdvancedSprite::CompoundSpriteLayer* layer = GetOrCreateCompoundSprite().AddLayer(description);
    if (layer != nullptr && layer->GetSprite() != nullptr)
    {
        Engine::AdvancedSprite::AdvancedSprite_c* sprite = layer->GetSprite();
        sprite->SetPlayType(Engine::AdvancedSprite::PlayType::Once);
        // A rate of zero stops the animation from moving on, so the frame chosen next, 11 for the
        // jumper, stays on screen.
        sprite->SetFps(0.0f);
        sprite->snapToFrame(FrameIndex(type));
    }
    SetScale(scaleX, scaleY);
    SetPosition(position);
    SetRotation(rotation);
    AddState(*new EntityStateClothing_c());
    ChangeState("Clothing");
}

int EntityClothing_c::ShouldCollide(Engine::Entity::Entity_c& other)
{
    (void)other;
    return Engine::Entity::CollideAnswer::Never;
}

bool EntityClothing_c::ResolveContact(Engine::Entity::Entity_c& other, b2WorldManifold& manifold)
{
    (void)other;
    (void)manifold;
    return true;
}

void EntityStateClothing_c::ProcessMovement(Engine::Entity::Entity_c& entity, float dt)
{
    auto& piece = static_cast<EntityClothing_c&>(entity);
    piece.m_sizeDriver.Process(dt);
    piece.m_widthSpring.SetTarget(piece.m_sizeDriver.GetCurrent());
    piece.m_heightSpring.SetTarget(piece.m_sizeDriver.GetCurrent());
    // The step is added to the target, not to the current angle: the spring trails behind, and its
    // lag would otherwise slow the spin. A frame of 0.02 s adds 7.2 degrees.
    piece.m_spinSpring.SetTarget(piece.m_spinSpring.GetTarget() + 360.0f * dt);
    piece.m_spinSpring.Process(dt);
    piece.m_widthSpring.Process(dt);
    piece.m_heightSpring.Process(dt);
    piece.m_fade.Process(dt);

    // m_velocity goes in by reference and keeps the gain: from 375 upwards it reaches 750 after
    // one second, while its x part stays as drawn.
    DriftPiece(piece, piece.m_widthSpring.GetCurrent(), piece.m_heightSpring.GetCurrent(),
               piece.m_spinSpring.GetCurrent(), piece.m_fade.GetCurrent(), piece.m_velocity, 375.0f, dt);
}
} // namespace Gravlin::Entity
