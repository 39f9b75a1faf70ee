// The front end's biplanes and the background zeppelins.
#include "game/entities/craft/EntitySceneryCraft.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Source.h"
#include "engine/core/Maths.h"
#include "engine/main/Game.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "engine/scene/sprites/CompoundSpriteLayer.h"
#include "game/audio/SoundList.h"
#include "game/core/GravlinGame.h"

namespace Gravlin::Entity
{
namespace
{
using Motion = Engine::AdvancedSprite::CompoundSpriteLayerMotion::UpdateCallbackTypes;
using Sounds = AD::SoundList_c;
// One full turn in radians. A biplane's sway starts at a random point of it, so two planes made
// together need not bank in step.
constexpr float kTwoPi = 6.2831853f;

// Ties a part to the craft's root at a fixed offset, so the parts follow when Fly moves the craft.
// One scale serves both axes.
Engine::AdvancedSprite::CompoundSpriteLayer* AddLayer(Engine::Entity::Entity_c& craft,
                                                      Engine::LayerDesc& layer, int z, char const* frame,
                                                      int localZ, b2Vec2 offset, float scale)
{
    Engine::AdvancedSprite::CompoundSpriteLayerDescription description;
    description.m_layer = &layer;
    description.m_zOrder = z;
    description.m_localZ = localZ;
    description.m_animationName = frame;
    description.m_offset = offset;
    description.m_scaleX = scale;
    description.m_scaleY = scale;
    description.m_motionType = Motion::AttachToRootWithRelativeOffset;
    return craft.GetOrCreateCompoundSprite().AddLayer(description);
}

b2Vec2 FrameFallOffset()
{
    GravlinGame_c const* const game = Engine::Game_c::GetGravlinGame();
    return game != nullptr ? game->m_frameFallOffset : b2Vec2(0.0f, 0.0f);
}

// An empty handle is passed over, since the sound may not have been started. After the reset a
// second call does nothing.
void FadeOut(Engine::AD::SourceHandle& source)
{
    if (source)
    {
        source->StopSound(true);
        source.reset();
    }
}
} // namespace

// ---- the front end's biplane ----

EntityFrontendFokker_c::EntityFrontendFokker_c(Engine::LayerDesc& layer, float speed, float rotation,
                                               float scale, int z)
    : Entity_c("FrontendFokker", "FrontendFokker"), m_speed(speed), m_startScale(scale),
      m_swayT(Engine::Maths::RandomFloatRange(0.0f, kTwoPi))
{
    CreateLayers(layer, z);
    SetScale(scale);
    SetCullingSize(400.0f, 150.0f);
    SetRotation(rotation);
    // The state is what calls Fly. It has to be added before ChangeState asks for it, under the
    // name its own constructor gives, "Fokker".
    AddState(*new EntityStateFrontendFokker_c());
    ChangeState("Fokker");
    // With no room in the shared buffer the plane flies silent and m_engineSource stays empty. A
    // sound that did start is filed, so that it counts when the next plane asks for room.
    if (Sounds::m_engineSoundBuffer.MakeRoom())
    {
        Sounds::SFX_BI_PLANE_TITLE_SINGLE.Play(-10.0f, m_engineSource, *this);
        if (m_engineSource)
        {
            Sounds::m_engineSoundBuffer.File(m_engineSource);
        }
    }
}

EntityFrontendFokker_c::~EntityFrontendFokker_c()
{
    FadeOut(m_engineSource);
    PrepareForDeletion();
}

void EntityFrontendFokker_c::CreateLayers(Engine::LayerDesc& layer, int z)
{
    m_planeLayer = AddLayer(*this, layer, z, "FOCKER_PLANE_00", 0, b2Vec2(0.0f, 0.0f), 1.0f);
    AddLayer(*this, layer, z, "ZEPPELIN_PROP_01", 1, b2Vec2(250.0f, -30.0f), 0.5f);
    if (m_planeLayer != nullptr)
    {
        m_planeLayer->SetFrameRate(0); // the bank chooses the frame
    }
}

void EntityFrontendFokker_c::SetPosition(b2Vec2 const& position)
{
    // Both copies must change together: Fly adds its next step to m_ownPosition, while the base
    // class is told of the same place.
    m_ownPosition = position;
    Entity_c::SetPosition(position);
}

int EntityFrontendFokker_c::BankFrame() const
{
    // An m_animationT of -1 gives frame 0, 0 gives 9 and 1 gives 18; 0.5 gives 13.5, cut to 13.
    int frame = static_cast<int>(9.0f + 9.0f * m_animationT);
    Engine::AdvancedSprite::AdvancedSprite_c const* const plane =
        m_planeLayer != nullptr ? m_planeLayer->GetSprite() : nullptr;
    // Without a sprite or a frame count the last frame is taken as 18. With a sheet of 10 frames
    // it is 9, and a full bank is held there.
    int const last = plane != nullptr && plane->GetFrameCount() > 0 ? plane->GetFrameCount() - 1 : 18;
    return std::clamp(frame, 0, std::min(last, 18)); // a shorter sheet: nothing read past its end
}

void EntityFrontendFokker_c::Fly(float dt)
{
    b2Vec2 const velocity = Engine::Maths::RotateInDegrees(b2Vec2(m_speed, 0.0f), -GetRotation());
    // The fall offset is already a movement per frame, so unlike the velocity it is not multiplied
    // by dt.
    SetPosition(m_ownPosition + dt * velocity + m_fallSpeedMultiplier * FrameFallOffset());
    m_swayT += 4.0f * dt;
    // The phase runs at 4 radians a second, so the cosine changes sign about every 0.79 s. In that
    // time m_animationT moves by at most 1.57, so the bank ramps to and fro instead of jumping.
    if (std::cos(m_swayT) < 0.0f)
    {
        m_animationT = std::min(1.0f, m_animationT + 2.0f * dt);
    }
    else
    {
        m_animationT = std::max(-1.0f, m_animationT - 2.0f * dt);
    }
    if (m_planeLayer != nullptr && m_planeLayer->GetSprite() != nullptr)
    {
        m_planeLayer->GetSprite()->snapToFrame(BankFrame());
    }
    if (m_ownPosition.x > 0.0f && IsOffScreen())
    {
        SetLifeState(Engine::Entity::LifeState::ToRemove);
    }
}

// ---- the background zeppelin ----

EntityZeppelin_c::EntityZeppelin_c(Engine::LayerDesc& layer, float speed, float angle, float scale, int z,
                                   bool withSound)
    : Entity_c("Zeppelin", "Zeppelin"), m_speed(speed)
{
    CreateLayers(layer, z);
    SetScale(scale);
    SetCullingSize(400.0f, 150.0f);
    SetRotation(angle);
    AddState(*new EntityStateZeppelin_c());
    ChangeState("Zep");
    if (withSound)
    {
        // Started at the spring's current level, which Fly then raises. Without sound the handle
        // stays empty and Fly leaves the spring alone.
        Sounds::SFX_RUZOV_ZEPPELIN_PROPS.Play(m_volume.GetCurrent(), m_propellerSource, *this);
    }
}

EntityZeppelin_c::~EntityZeppelin_c()
{
    FadeOut(m_propellerSource);
    PrepareForDeletion();
}

// The hull has local order 0, two propellers have 1 and two have -1, which puts the pairs on
// opposite sides of it in the drawing order.
void EntityZeppelin_c::CreateLayers(Engine::LayerDesc& layer, int z)
{
    AddLayer(*this, layer, z, "ZEPP_WHOLE_00", 0, b2Vec2(0.0f, 0.0f), 1.0f);
    AddLayer(*this, layer, z, "ZEPPELIN_PROP_01", 1, b2Vec2(100.0f, -35.0f), 0.5f);
    AddLayer(*this, layer, z, "ZEPPELIN_PROP_01", 1, b2Vec2(-250.0f, -20.0f), 0.5f);
    AddLayer(*this, layer, z, "ZEPPELIN_PROP_01", -1, b2Vec2(160.0f, 125.0f), 0.5f);
    AddLayer(*this, layer, z, "ZEPPELIN_PROP_01", -1, b2Vec2(-190.0f, 140.0f), 0.5f);
}

void EntityZeppelin_c::SetPosition(b2Vec2 const& position)
{
    m_ownPosition = position;
    Entity_c::SetPosition(position);
}

void EntityZeppelin_c::Fly(float dt)
{
    if (m_propellerSource)
    {
        m_volume.Process(dt);
        m_propellerSource->SetVolumedB(m_volume.GetCurrent());
    }
    b2Vec2 const velocity = Engine::Maths::RotateInDegrees(b2Vec2(m_speed, 0.0f), -GetRotation());
    // At speed 120, rotation 0 and a dt of 1/60 the velocity adds 2 pixels along x; with
    // m_fallFactor at 0 that is the whole move.
    SetPosition(m_ownPosition + m_fallFactor * FrameFallOffset() + dt * velocity);
    if (m_ownPosition.x > 0.0f && IsOffScreen())
    {
        SetLifeState(Engine::Entity::LifeState::ToRemove);
    }
}
} // namespace Gravlin::Entity
