#pragma once
// One frame of a loose piece that drifts up and away from the hero (the released canopy, a clothing
// piece): its look from its springs, then its flight, speeding up by lift (pixels per second
// squared); it marks itself for removal once it is wholly above the screen.
#include <box2d/box2d.h>

#include "engine/scene/entities/Entity.h"
#include "engine/scene/sprites/CompoundSprite.h"

namespace Gravlin::Entity
{
inline void DriftPiece(Engine::Entity::Entity_c& piece, float width, float height, float rotation,
                       float opacity, b2Vec2& velocity, float lift, float dt)
{
    piece.SetScale(width, height);
    piece.SetRotation(rotation);
    if (Engine::AdvancedSprite::CompoundSprite* sprite = piece.GetCompoundSprite())
    {
        sprite->SetOpacityF(opacity); // truncated to a byte
    }
    velocity.y += lift * dt;
    piece.SetPosition(piece.GetPosition() + dt * velocity);
    if (piece.IsOffTopOfScreen())
    {
        piece.SetLifeState(Engine::Entity::LifeState::ToRemove);
    }
}
} // namespace Gravlin::Entity
