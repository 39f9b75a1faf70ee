// Simple-physics pieces: construction, the sub-stepped motion of the "Simple" state, the hand-over
// of opacity and transform to the sprites and followed particle systems.
#include "engine/scene/entities/EntitySimplePhysics.h"

#include <algorithm>

#include "engine/core/DebugPrintf.h"
#include "engine/core/GameBase.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "engine/scene/drawing/LayerManager.h"
#include "platform/stage/Layer.h"
#include "platform/stage/Sprite.h"

namespace Engine::Entity
{

namespace
{
constexpr char const* kName = "SimplePhysics";
} // namespace

EntitySimplePhysics_c::EntitySimplePhysics_c(LayerDesc& layer) : Entity_c(kName, kName), m_layer(&layer)
{
    // Sets the motion values before the state is entered.
    Initialise();
    AddState(*new EntityStateSimplePhysics_c());
    ChangeState("Simple");
}

EntitySimplePhysics_c::EntitySimplePhysics_c(LayerDesc& layer, std::string const& spriteName, int z)
    : Entity_c(kName, kName), m_layer(&layer)
{
    if (!spriteName.empty())
    {
        AddSpriteLayer(spriteName, z);
    }
    // Resets only motion, scale limit and opacity values, so the sprite layer added above is kept.
    Initialise();
    AddState(*new EntityStateSimplePhysics_c());
    ChangeState("Simple");
}

EntitySimplePhysics_c::~EntitySimplePhysics_c()
{
    for (Templates::NotadPointer<Effects::EffectsParticleSystem>& system : m_particleSystems)
    {
        if (system.Get() != nullptr)
        {
            system->stopSystem();
        }
    }
    if (m_sprite != nullptr)
    {
        // Detached while the reference taken in AddSprite still holds the sprite, and only then
        // released.
        m_sprite->removeFromParent(true);
        m_sprite->Release();
        m_sprite = nullptr;
    }
}

void EntitySimplePhysics_c::Initialise()
{
    m_velocity.SetZero();
    m_acceleration.SetZero();
    m_angularVelocity = 0.0f;
    m_scaleVelocity = 0.0f;
    m_minScale = 0.0f;
    // The largest finite float, which in effect means no upper limit until a caller sets one.
    m_maxScale = 3.4028235e38f;
    m_fadeDelay = 0.0f;
    m_opacity = 1.0f;
    // A rate of 0 leaves the opacity alone, and no fade-in time left skips the fade-in, so a new
    // piece stays fully opaque until a caller changes these values.
    m_fadeRate = 0.0f;
    m_opacityScale = 1.0f;
    m_fadeInDuration = 0.0f;
    m_fadeInLeft = 0.0f;
}

void EntitySimplePhysics_c::AddSpriteLayer(std::string const& spriteName, int z)
{
    AdvancedSprite::CompoundSpriteLayerDescription description;
    description.m_layer = m_layer;
    description.m_zOrder = z;
    description.m_animationName = spriteName;
    description.m_motionType = AdvancedSprite::CompoundSpriteLayerMotion::UpdateCallbackTypes::AttachToRoot;
    GetOrCreateCompoundSprite().AddLayer(description);
}

// Shows a sprite directly on the layer's node, replacing any earlier one. The piece holds its own
// reference, which the destructor or the next replacement gives back. A null sprite is logged and
// leaves the current one in place.
void EntitySimplePhysics_c::AddSprite(Stage::Sprite* sprite, int z, float vertexZ)
{
    if (sprite == nullptr)
    {
        DebugPrintf("ENTITY: SimplePhysics given no sprite\n");
        return;
    }
    if (m_sprite != nullptr)
    {
        m_sprite->removeFromParent(true);
        m_sprite->Release();
    }
    m_sprite = sprite;
    m_sprite->Retain();
    float const z3 =
        vertexZ == AdvancedSprite::kUseLayerVertexZ && m_layer != nullptr ? m_layer->m_vertexZ : vertexZ;
    m_sprite->setVertexZ(z3);
    // The entity takes the same depth as its sprite.
    SetVertexZ(z3);
    if (m_layer != nullptr && m_layer->m_node != nullptr)
    {
        m_layer->m_node->addChild(m_sprite, z);
    }
    else
    {
        DebugPrintf("ENTITY: SimplePhysics layer has no node; its sprite is not shown\n");
    }
}

// Keeps the directly added sprite in step with the entity's scale, which the base class handles.
void EntitySimplePhysics_c::SetScale(float x, float y)
{
    Entity_c::SetScale(x, y);
    if (m_sprite != nullptr)
    {
        m_sprite->setScaleX(x);
        m_sprite->setScaleY(y);
    }
}

int EntitySimplePhysics_c::ShouldCollide(Entity_c& other)
{
    (void)other;
    return CollideAnswer::Never;
}

// Works on local copies of position, rotation and scale through all the sub-steps and writes them
// back once. Fade, velocity and delay are updated in the piece itself.
void EntityStateSimplePhysics_c::ProcessMovement(Entity_c& entity, float dt)
{
    auto& piece = static_cast<EntitySimplePhysics_c&>(entity);
    b2Vec2 p = piece.GetPosition();
    float a = piece.GetRotation();
    // Only the x scale is read, and the result is written to both axes, so the state scales
    // evenly.
    float s = piece.GetBaseScaleX();
    float left = dt;
    while (left > 0.0f)
    {
        // No step is longer than kStep: a dt of 2.5 kStep runs as two full steps and a half one.
        // The last step takes exactly what is left, which ends the loop at 0.
        float const h = std::min(left, EntitySimplePhysics_c::kStep);
        left -= h;
        if (piece.m_fadeInLeft > 0.0f && piece.m_fadeInDuration > 0.0f)
        {
            piece.m_fadeInLeft = std::max(0.0f, piece.m_fadeInLeft - h);
            // Opacity follows from the time left: with a duration of 2 and 0.4 seconds left it is
            // 1 - 0.4 / 2 = 0.8. The duration test above protects this division.
            piece.m_opacity = 1.0f - piece.m_fadeInLeft / piece.m_fadeInDuration;
        }
        // The fade rate waits for the delay to run out; the step that uses up the delay already
        // fades for its whole length.
        if (piece.m_fadeDelay - h > 0.0f)
        {
            piece.m_fadeDelay -= h;
        }
        else
        {
            piece.m_fadeDelay = 0.0f;
            // A negative rate fades out: -0.5 takes a fully opaque piece to 0 in two seconds. The
            // clamp yields exactly 0, which the removal test at the end relies on.
            piece.m_opacity = std::clamp(piece.m_opacity + h * piece.m_fadeRate, 0.0f, 1.0f);
        }
        // Position uses the velocity from before this step's acceleration. From rest at 100 pixels
        // per second squared, two steps of 0.1 move 0 and then 1 pixel, so the path depends on the
        // step length; hence the cap by kStep.
        p += h * piece.m_velocity;
        piece.m_velocity += h * piece.m_acceleration;
        a += piece.m_angularVelocity * h;
        s += piece.m_scaleVelocity * h;
    }
    piece.SetPosition(p);
    piece.SetRotation(a);
    // Limited once, after all the steps; the next pass starts from the limited value. m_minScale
    // must not exceed m_maxScale, as std::clamp requires.
    s = std::clamp(s, piece.m_minScale, piece.m_maxScale);
    piece.SetScale(s, s);

    float const opacity = piece.m_opacity * 255.0f * piece.m_opacityScale;
    // The fraction is cut off: an opacity of 0.5 gives 127.5 and so 127. Clamping first keeps the
    // conversion within a byte whatever m_opacityScale holds.
    auto const opacityByte = static_cast<std::uint8_t>(std::clamp(opacity, 0.0f, 255.0f));
    if (piece.GetCompoundSprite() != nullptr)
    {
        piece.GetCompoundSprite()->SetOpacity(opacityByte);
    }
    if (piece.m_sprite != nullptr)
    {
        piece.m_sprite->setPosition(p.x, p.y);
        piece.m_sprite->setRotation(a);
        piece.m_sprite->setScale(s);
        piece.m_sprite->setOpacity(opacityByte);
    }
    Camera::Camera_c const* camera = GameBase_c::GetCurrentCamera();
    // The sprite above takes the world position, while the particle systems are placed in screen
    // space.
    b2Vec2 const screen = camera != nullptr ? camera->ConvertWorldToScreen(p) : p;
    for (Templates::NotadPointer<Effects::EffectsParticleSystem>& system : piece.m_particleSystems)
    {
        // Systems that no longer exist stay in the list as null entries and are passed over.
        if (system.Get() != nullptr)
        {
            system->SetPosition(screen);
        }
    }
    // Tests m_opacity without m_opacityScale, so a piece hidden only by a scale of 0 lives on.
    if (piece.IsOffScreen() || piece.m_opacity == 0.0f)
    {
        piece.SetLifeState(LifeState::ToRemove);
    }
}

} // namespace Engine::Entity
