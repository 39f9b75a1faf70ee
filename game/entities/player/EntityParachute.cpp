// The released canopy: its skin from the shop and its flight up and away.
#include "game/entities/player/EntityParachute.h"

#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "game/audio/SoundList.h"
#include "game/core/StoreCatalogue.h"
#include "game/entities/player/DriftingPiece.h"
#include "game/entities/player/HeroShopItems.h"

namespace Gravlin::Entity
{
// The rotation spring runs from the given angle to 0, and the size springs start at the drawn
// scale, so the piece takes over from the hero's canopy without a visible jump.
EntityParachute_c::EntityParachute_c(b2Vec2 position, float rotation, float scaleX, float scaleY)
    : Entity_c("Parachute", "Parachute"), m_rotation(rotation), m_rotationSpring(rotation, 0.0f, 4.0f),
      m_widthSpring(scaleX, 8.0f), m_heightSpring(scaleY, 4.0f)
{
    StoreExtendedParachuteInfo const* canopy = EquippedCanopy(m_itemId);
    // Without an equipped canopy no sprite layer is added, but the entity still gets its state and
    // flies off like any other.
    if (canopy != nullptr)
    {
        Engine::AdvancedSprite::CompoundSpriteLayerDescription description;
        description.SetLayer("PlayLayer");
        description.m_zOrder = -1;
        description.m_animationName = canopy->m_hangFrame;
        description.m_motionType =
            Engine::AdvancedSprite::CompoundSpriteLayerMotion::UpdateCallbackTypes::AttachToRoot;
        Engine::AdvancedSprite::CompoundSpriteLayer* layer =
            GetOrCreateCompoundSprite().AddLayer(description);
        if (layer != nullptr)
        {
            if (Engine::AdvancedSprite::AdvancedSprite_c* sprite = layer->GetSprite())
            {
                sprite->SetPlayType(Engine::AdvancedSprite::PlayType::Once);
            }
            layer->SetColour(Stage::Color3B{canopy->m_tint.r, canopy->m_tint.g, canopy->m_tint.b});
        }
    }
    SetScale(scaleX, scaleY);
    SetPosition(position);
    SetRotation(rotation);
    // Done in the body because the drivers are declared after the size springs and so don't exist
    // yet when those are constructed. The first targets are the drivers' starting values, 1 for
    // width and 3 for height.
    m_widthSpring.SetTarget(m_widthDriver.GetCurrent());
    m_heightSpring.SetTarget(m_heightDriver.GetCurrent());
    // The state has to be added first, since ChangeState looks for it by its name, "Chute".
    AddState(*new EntityStateParachute_c());
    ChangeState("Chute");
    AD::SoundList_c::SFX_PARACHUTE_STRAIN.Play(-96.0f);
}

int EntityParachute_c::ShouldCollide(Engine::Entity::Entity_c& other)
{
    (void)other;
    return Engine::Entity::CollideAnswer::Never;
}

bool EntityParachute_c::ResolveContact(Engine::Entity::Entity_c& other, b2WorldManifold& manifold)
{
    (void)other;
    (void)manifold;
    return true;
}

void EntityStateParachute_c::ProcessMovement(Engine::Entity::Entity_c& entity, float dt)
{
    auto& chute = static_cast<EntityParachute_c&>(entity);
    // The order matters: drivers move first, their new values become the targets, and only then do
    // the size springs move, so they chase this step's values and not the last one's. Rotation and
    // fade have fixed targets and need no driver.
    chute.m_widthDriver.Process(dt);
    chute.m_heightDriver.Process(dt);
    chute.m_widthSpring.SetTarget(chute.m_widthDriver.GetCurrent());
    chute.m_heightSpring.SetTarget(chute.m_heightDriver.GetCurrent());
    chute.m_rotationSpring.Process(dt);
    chute.m_widthSpring.Process(dt);
    chute.m_heightSpring.Process(dt);
    chute.m_fade.Process(dt);

    // Hands the four spring values to the shared drift code. The speed is kept in m_velocity,
    // which starts at zero, so it can build up from step to step.
    DriftPiece(chute, chute.m_widthSpring.GetCurrent(), chute.m_heightSpring.GetCurrent(),
               chute.m_rotationSpring.GetCurrent(), chute.m_fade.GetCurrent(), chute.m_velocity, 50000.0f,
               dt);
}
} // namespace Gravlin::Entity
