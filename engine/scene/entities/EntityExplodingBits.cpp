// Exploding bits: the piece entity and its "Explode" state, and the radial and directed breaks that
// fling pieces from an entity's position. Trails live on "PlayLayerSS" in screen space and are handed
// to the current scene's effects manager.
#include "engine/scene/entities/EntityExplodingBits.h"

#include <algorithm>
#include <utility>

#include "engine/core/DebugPrintf.h"
#include "engine/core/GameBase.h"
#include "engine/scene/effects/EffectsManager.h"
#include "engine/core/Maths.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "engine/scene/drawing/LayerManager.h"

namespace Engine::Entity
{

namespace
{

constexpr char const* kName = "ExplodingBit";
// Shared by the state's constructor and by ChangeState in the piece, so that the name registered
// and the name looked up stay the same.
constexpr char const* kStateName = "Explode";
constexpr char const* kTrailLayer = "PlayLayerSS";

// Without a current camera the world position is returned unchanged, so callers get a usable point
// in either case.
b2Vec2 ToScreen(b2Vec2 const& world)
{
    Camera::Camera_c const* camera = GameBase_c::GetCurrentCamera();
    return camera != nullptr ? camera->ConvertWorldToScreen(world) : world;
}

// Builds one particle system, places it at the screen point of worldPosition and registers it with
// the scene. Returns null when there is no current scene, which the piece's state accepts as
// having no trail.
Effects::EffectsParticleSystem* MakeTrail(std::string const& name, int z, b2Vec2 const& worldPosition)
{
    // Loaded once into a local, so the null test and AddEffect below work on the same scene even
    // if the current scene changes meanwhile. The test comes before the allocation, so an early
    // return leaves nothing behind.
    GameBase_c* scene = GameBase_c::m_currentScene.load(std::memory_order_acquire);
    if (scene == nullptr)
    {
        DebugPrintf("ENTITY: no current scene; trail '%s' not made\n", name.c_str());
        return nullptr;
    }
    LayerDesc* layer = LayerManager::Instance().GetLayer(kTrailLayer);
    auto* system = new Effects::EffectsParticleSystem(layer, z, AdvancedSprite::kUseLayerVertexZ);
    system->LoadFromPlist(name);
    system->SetPosition(ToScreen(worldPosition));
    scene->GetEffectsManager().AddEffect(system);
    return system;
}

} // namespace

EntityExplodingBit_c::EntityExplodingBit_c(LayerDesc& layer, std::string spriteName, std::string trail,
                                           std::string trail2, b2Vec2 position, float rotation,
                                           b2Vec2 velocity, float spin)
    : Entity_c(kName, kName), m_layer(&layer)
{
    AdvancedSprite::CompoundSpriteLayerDescription description;
    description.m_layer = &layer;
    description.m_animationName = std::move(spriteName);
    description.m_motionType = AdvancedSprite::CompoundSpriteLayerMotion::UpdateCallbackTypes::AttachToRoot;
    GetOrCreateCompoundSprite().AddLayer(description);
    SetPosition(position);
    SetRotation(rotation);

    // The state has to be added before ChangeState can find it by name. The local pointer stays in
    // use below to hand over the trails.
    auto* state = new EntityStateExplodingBit_c(velocity, spin);
    AddState(*state);
    ChangeState(kStateName);
    // Trails are made only after ChangeState, because OnEnter sets both trail pointers to null.
    // Stored earlier, they would be forgotten and would neither follow the piece nor be stopped
    // with it.
    if (!trail.empty())
    {
        state->m_trail = MakeTrail(trail, 0, GetPosition());
    }
    if (!trail2.empty())
    {
        state->m_trail2 = MakeTrail(trail2, 1, GetPosition()); // z 1: over the first trail
    }
}

// The flag is set even when there is no compound sprite, so GetFlipPolygonX gives the new value
// either way.
void EntityExplodingBit_c::SetFlipX(bool flip)
{
    m_flipPolygonX = flip;
    if (m_compoundSprite != nullptr)
    {
        m_compoundSprite->SetFlipX(flip);
    }
}

EntityStateExplodingBit_c::EntityStateExplodingBit_c(b2Vec2 velocity, float spin)
    : EntityState_c(kStateName), m_velocity(velocity), m_spin(spin)
{
}

EntityStateExplodingBit_c::~EntityStateExplodingBit_c()
{
    StopTrails();
}

// Stops the systems rather than deleting them, since the layer nodes own them. Clearing the
// pointers makes a second call harmless, which matters because OnExit and then the destructor may
// both get here.
void EntityStateExplodingBit_c::StopTrails()
{
    if (m_trail.Get() != nullptr)
    {
        m_trail->stopSystem();
    }
    if (m_trail2.Get() != nullptr)
    {
        m_trail2->stopSystem();
    }
    m_trail = nullptr;
    m_trail2 = nullptr;
}

void EntityStateExplodingBit_c::OnEnter(Entity_c& entity)
{
    (void)entity;
    m_trail = nullptr;
    m_trail2 = nullptr;
}

void EntityStateExplodingBit_c::OnExit(Entity_c& entity)
{
    (void)entity;
    StopTrails();
}

// Moves in a straight line at constant velocity: at (100, 0) pixels per second, a dt of 0.02 adds
// 2 pixels in x. The entity moves first, so the trails take the new position and not that of the
// previous pass.
void EntityStateExplodingBit_c::ProcessMovement(Entity_c& entity, float dt)
{
    entity.SetPosition(entity.GetPosition() + dt * m_velocity);
    entity.SetRotation(entity.GetRotation() + dt * m_spin);
    b2Vec2 const screen = ToScreen(entity.GetPosition());
    // Tested on every pass, as a trail can finish and free itself while the piece is still flying.
    if (m_trail.Get() != nullptr)
    {
        m_trail->SetPosition(screen);
    }
    if (m_trail2.Get() != nullptr)
    {
        m_trail2->SetPosition(screen);
    }
    // Only marks the piece; nothing is deleted here while its own state is still running.
    if (entity.IsOffScreen())
    {
        entity.SetLifeState(LifeState::ToRemove);
    }
}

void EntityExplodingBits_c::MatchPiece(EntityExplodingBit_c& piece, Entity_c const& entity)
{
    piece.SetScale(entity.GetBaseScaleX(), entity.GetBaseScaleY());
    piece.SetCullingSize(entity.GetCullingHalfHeight(), entity.GetCullingHalfWidth());
    bool const flip = entity.GetFlipPolygonX();
    // SetFlipX is called only on a difference, so a piece that already matches is left untouched.
    if (flip != piece.GetFlipPolygonX())
    {
        piece.SetFlipX(flip);
    }
}

void EntityExplodingBits_c::ExplodeEntityRadial(LayerDesc& layer, Entity_c& entity,
                                                std::vector<std::string>& spriteNames, std::string trail,
                                                std::string trail2, float angleOffset, float minSpeed,
                                                float maxSpeed, float minSpin, float maxSpin)
{
    // Guards the division by the number of names below.
    if (spriteNames.empty())
    {
        return;
    }
    float const r = entity.GetRotation();
    bool const f = entity.GetFlipPolygonX();
    float const step = 360.0f / static_cast<float>(spriteNames.size());
    // Keeps neighbouring directions at least 20 degrees apart while step is 20 or more. With 4
    // names step is 90 and jitter 35, so two neighbours can close in to 90 - 70 = 20 degrees. From
    // 18 names on, jitter is 0 and the spacing is exactly even.
    float const jitter = std::max(0.0f, step / 2.0f - 10.0f);
    for (std::size_t i = 0; i < spriteNames.size(); ++i)
    {
        float const speed = Maths::RandomFloatRange(minSpeed, maxSpeed);
        float spin = Maths::RandomFloatRange(minSpin, maxSpin);
        // A mirrored entity counts the angles the other way round, so the pieces fan out as a
        // mirror image. With 4 names and no offset or rotation, the angles passed on are 0, -90,
        // -180, -270, or 0, 90, 180, 270 when mirrored.
        float const k = f ? -static_cast<float>(i) : static_cast<float>(i);
        b2Vec2 v = Maths::RotateInDegrees(b2Vec2(speed, 0.0f), -(angleOffset + r + k * step));
        // The spin range gives a size and this picks the sense: 90 to 180 can also come out as
        // -180 to -90.
        if (Maths::RandomBool())
        {
            spin = -spin;
        }
        v = Maths::RotateInDegrees(v, Maths::RandomFloatRange(-jitter, jitter));
        // Both trail names go to each piece, which makes systems of its own: 8 names with two
        // trails give 16 particle systems.
        auto* piece =
            new EntityExplodingBit_c(layer, spriteNames[i], trail, trail2, entity.GetPosition(), r, v, spin);
        MatchPiece(*piece, entity);
    }
}

void EntityExplodingBits_c::ExplodeEntityDirected(LayerDesc& layer, Entity_c& entity,
                                                  std::vector<std::string>& spriteNames, std::string trail,
                                                  std::string trail2, float direction, float rotation,
                                                  float coneAngle, float minSpeed, float maxSpeed,
                                                  float minSpin, float maxSpin)
{
    for (std::string const& name : spriteNames)
    {
        float const speed = Maths::RandomFloatRange(minSpeed, maxSpeed);
        float spin = Maths::RandomFloatRange(minSpin, maxSpin);
        // Spreads evenly over half the cone to either side of the negated direction: a direction
        // of 90 with a cone of 60 gives angles from -120 to -60. An empty name list simply runs no
        // pass of this loop.
        float const angle = Maths::RandomFloatRange(-1.0f, 1.0f) * coneAngle / 2.0f - direction;
        b2Vec2 const v = Maths::RotateInDegrees(b2Vec2(speed, 0.0f), angle);
        if (Maths::RandomBool())
        {
            spin = -spin;
        }
        // The caller's rotation sets only how the piece is turned at the start; the flight angle
        // comes from direction alone.
        auto* piece =
            new EntityExplodingBit_c(layer, name, trail, trail2, entity.GetPosition(), rotation, v, spin);
        MatchPiece(*piece, entity);
    }
}

} // namespace Engine::Entity
