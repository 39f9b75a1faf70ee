// "FallOnFire" (thrown up smoking and bleeding, he falls away in an arc) and "Eviscerate" (he is
// torn into three gore pieces that fly off bleeding while the clothes he still wore burst away).
#include <algorithm>
#include <cmath>

#include "engine/core/Maths.h"
#include "engine/main/Game.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "game/core/EffectSprites.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/entities/player/ScalePulse.h"
#include "game/entities/player/EntityStateGravlinDeath.h"

namespace Gravlin::Entity
{
namespace
{
using Engine::Maths::RandomFloatRange;
// Used both for the trail of each gore piece and for the one attached to the burning hero.
char const* const kBloodTrail = "Gravlin/Particles/BLOOD_TRAIL.plist";

// A bleeding gore piece thrown from the hero at the angle (degrees); null without the layer.
Engine::Entity::EntitySimplePhysics_c* ThrowPiece(EntityGravlin_c& hero, char const* frame, char const* extra,
                                                  float angle)
{
    Engine::LayerDesc* const layer = Engine::LayerManager::Instance().GetLayer("PlayLayer2");
    if (layer == nullptr)
    {
        // A null result doesn't hold up the death: Eviscerate's ProcessMovement counts a null
        // piece as one that has already gone.
        return nullptr;
    }
    auto* piece = new Engine::Entity::EntitySimplePhysics_c(*layer, frame, 0);
    if (extra != nullptr)
    {
        piece->AddSpriteLayer(extra, 1);
    }
    b2Vec2 const at = hero.GetPositionWithOffset();
    piece->SetPosition(at);
    piece->SetRotation(hero.GetRotation());
    piece->SetScale(hero.GetBaseScaleX());
    piece->SetCullingSize(70.0f);
    // The throw starts as a vector pointing straight up, 600 to 750 long, and is then turned. An
    // angle of 0 sends the piece up and 180 sends it down; the minus sign only matters for throws
    // to the side.
    piece->m_velocity =
        Engine::Maths::RotateInDegrees(b2Vec2(0.0f, RandomFloatRange(600.0f, 750.0f)), -angle);
    piece->m_angularVelocity = RandomFloatRange(20.0f, 60.0f) * Engine::Maths::RandomSgn();
    piece->m_scaleVelocity = 1.0f;
    // The trail lives on a screen-space layer, so the world position is converted first. Listing
    // the system in the piece ties it to that piece; if none could be started, the piece flies
    // without blood.
    if (Engine::Effects::EffectsParticleSystem* blood =
            EffectSprites::StartParticles("PlayLayerSS", kBloodTrail, EffectSprites::WorldToScreen(at), 0.0f))
    {
        piece->m_particleSystems.emplace_back(blood);
    }
    return piece;
}
} // namespace

// Starts the effects and resets the throw and the scale pulse that ProcessMovement then advances.
// The two smoke systems are held by this state, moved by hand each frame and released in OnExit,
// while the blood trail is attached to the hero and handed to the effects manager.
void EntityStateGravlinFallOnFire_c::OnEnter(Engine::Entity::Entity_c& entity)
{
    auto& hero = static_cast<EntityGravlin_c&>(entity);
    hero.LockRotation();
    hero.SetAnimationTumble();
    b2Vec2 const p = EffectSprites::WorldToScreen(hero.GetPositionWithOffset());
    m_smokeLower.Hold(
        EffectSprites::StartParticles("PlayLayerSS", "Gravlin/Particles/SMOKE_TRAIL_LOWER.plist", p, 0.0f));
    m_smokeUpper.Hold(
        EffectSprites::StartParticles("PlayLayerSS", "Gravlin/Particles/SMOKE_TRAIL_TOP.plist", p, 0.0f));
    if (Engine::Effects::EffectsParticleSystem* top = m_smokeUpper.Get())
    {
        top->setPositionType(Stage::ParticlePositionType::Grouped);
    }
    Engine::Game_c* const scene = Engine::Game_c::GetCurrentScene();
    Engine::LayerDesc* const layer = Engine::LayerManager::Instance().GetLayer("PlayLayerSS");
    // The blood system is created only when there are both a layer to draw it on and a scene to
    // take it over; otherwise he falls without a trail.
    if (scene != nullptr && layer != nullptr)
    {
        auto* blood = new Engine::Effects::EffectsParticleSystemAttachedToEntity(
            hero, layer, 0, Engine::AdvancedSprite::kUseLayerVertexZ);
        blood->LoadFromPlist(kBloodTrail);
        // The stage knows free and grouped particles only: the trail's particles go with the hero.
        blood->setPositionType(Stage::ParticlePositionType::Grouped);
        scene->m_effectsManager.AddEffect(blood);
    }
    // He is thrown towards the farther side, so that he crosses the window: at x = 500 in a window
    // 640 wide he goes left. From the exact middle he goes right.
    m_sideSpeed = p.x > EffectSprites::WindowSize().x * 0.5f ? -500.0f : 500.0f;
    m_verticalSpeed = 2000.0f;
    m_scaleTime = 0.0f;
    m_scaleDuration = 2.0f;
    m_startScale = hero.GetBaseScaleX();
    m_peakScale = 4.0f;
    m_endScale = EntityGravlin_c::m_baseScale;
    // The spring starts at the scale he has now, so the first frames grow from it without a jump.
    m_scaleSpring.Snap(m_startScale);
    m_scaleSpring.SetAccel(8.0f);
}

void EntityStateGravlinFallOnFire_c::ProcessMovement(Engine::Entity::Entity_c& entity, float dt)
{
    auto& hero = static_cast<EntityGravlin_c&>(entity);
    hero.SetRotation(hero.GetRotation() + 360.0f * dt);
    // This works as gravity: starting at 2000 and losing 2000 per second, he peaks after about 1
    // second, some 1000 units up, and is back at his starting height after about 2 seconds, just
    // as the scale pulse ends.
    m_verticalSpeed -= 2000.0f * dt;
    hero.SetPosition(hero.GetPosition() + b2Vec2(m_sideSpeed * dt, m_verticalSpeed * dt));
    // Held at the duration, so ScalePulse isn't asked for a time past its end however long the
    // fall goes on.
    m_scaleTime = std::min(m_scaleDuration, m_scaleTime + dt);
    // The pulse only sets the spring's target; the scale he is given is the spring's own value,
    // which follows the pulse smoothly.
    m_scaleSpring.SetTarget(ScalePulse(m_startScale, m_peakScale, m_endScale, m_scaleDuration, m_scaleTime));
    m_scaleSpring.Process(dt);
    hero.SetScale(m_scaleSpring.GetCurrent());
    hero.ProcessScarf(dt);
    hero.ProcessRipCord(dt, 0.0f);
    m_smokeLower.MoveTo(hero.GetPosition());
    m_smokeUpper.MoveTo(hero.GetPosition());
    bool const splatsDone = m_bloodSplats.Tick(dt);
    // Only the bottom edge counts, because the throw may carry him over the top first, and he
    // still has to fall back through the view.
    if (hero.IsOffBottomOfScreen() && splatsDone && DeathSpeechFinished())
    {
        hero.SetLifeState(Engine::Entity::LifeState::ToRemove);
    }
}

void EntityStateGravlinFallOnFire_c::OnExit(Engine::Entity::Entity_c& entity)
{
    (void)entity;
    // Only the two smoke systems are let go here; the blood trail isn't kept in a member, so there
    // is nothing to release for it.
    m_smokeLower.Release();
    m_smokeUpper.Release();
}

void EntityStateGravlinEviscerate_c::OnEnter(Engine::Entity::Entity_c& entity)
{
    auto& hero = static_cast<EntityGravlin_c&>(entity);
    hero.SetVisible(false);
    hero.RandomBloodSplat(0.0f);
    hero.RandomBloodSplat(0.2f);
    hero.RandomBloodSplat(0.4f);
    float const energy = hero.m_energyBeforeEviscerate;
    b2Vec2 const p = EffectSprites::WorldToScreen(hero.GetPositionWithOffset());
    // The returned systems are ignored on purpose: the bits burst once and nothing here needs to
    // move or stop them.
    auto bit = [&p](char const* list)
    { EffectSprites::StartParticles("InFrontOfPlayLayerSS", list, p, 0.0f); };
    if (energy >= EntityGravlin_c::m_initialEnergy)
    {
        bit("Gravlin/Particles/SHOE_BIT.plist");
        bit("Gravlin/Particles/SHOE_BIT.plist");
        bit("Gravlin/Particles/JUMPER_BIT.plist");
    }
    // Tested separately from the block above and not as its else, so an energy that passes both
    // tests throws off the shoes, jumper, goggles and hat. Below 2.0 the goggles and hat aren't
    // thrown.
    if (energy >= 2.0f)
    {
        bit("Gravlin/Particles/GOGGLE_BIT.plist");
        bit("Gravlin/Particles/HAT_BIT.plist");
    }
    float const rotation = hero.GetRotation();
    // The top half leaves within 10 degrees of the hero's own up direction, the bottom half
    // opposite to it, and the third piece anywhere. With a rotation of 30, the top gets an angle
    // of 20 to 40 and the bottom one of 200 to 220.
    m_gore[0] = ThrowPiece(hero, "BEXO_GORE_BODY_TOP_00", "BEXO_GORE_HAIR_00",
                           rotation + RandomFloatRange(-10.0f, 10.0f));
    m_gore[1] = ThrowPiece(hero, "BEXO_GORE_BODY_BOT_00", nullptr,
                           rotation + 180.0f + RandomFloatRange(-10.0f, 10.0f));
    m_gore[2] = ThrowPiece(hero, "BEXO_GORE_A_00", nullptr, RandomFloatRange(0.0f, 360.0f));
}

void EntityStateGravlinEviscerate_c::ProcessMovement(Engine::Entity::Entity_c& entity, float dt)
{
    // The result isn't used: this death ends with the pieces and the speech, whether or not the
    // splats have faded.
    m_bloodSplats.Tick(dt);
    // The pointers are looked at afresh each frame, and a slot counts as finished when it reads
    // null, either because the piece has been deleted or because it could not be made.
    bool const piecesGone = m_gore[0].IsNull() && m_gore[1].IsNull() && m_gore[2].IsNull();
    if (DeathSpeechFinished() && piecesGone)
    {
        entity.SetLifeState(Engine::Entity::LifeState::ToRemove);
    }
}

void EntityStateGravlinEviscerate_c::OnExit(Engine::Entity::Entity_c& entity)
{
    (void)entity;
    for (Engine::Templates::NotadPointer<Engine::Entity::EntitySimplePhysics_c>& piece : m_gore)
    {
        // Drops the references only; a piece that is still flying stays with the scene.
        piece = nullptr;
    }
}
} // namespace Gravlin::Entity
