// Secret plans: the sheet's look and flutter, drift, grow-in, collection and flight to the hero.
#include "game/entities/pickups/EntitySecretPlans.h"

#include <algorithm>

#include "engine/audio/Source.h"
#include "engine/core/Maths.h"
#include "engine/main/Game.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "engine/scene/sprites/CompoundSpriteLayer.h"
#include "game/audio/SoundList.h"
#include "game/audio/Speak.h"
#include "game/core/CollectEffects.h"
#include "game/core/GravlinGame.h"
#include "game/entities/pickups/PickupRules.h"
#include "game/entities/player/EntityGravlin.h"

namespace Gravlin::Entity
{
namespace
{
using AD::SoundList_c;
using Speak = AD::Speak_c;
// A sheet has two phases, and m_isCollected switches it once from the first to the second. While
// loose, Move lets the spring m_x set its column and the fall speed controller its drift;
// ResolveContact then records where it was touched, and Move carries it from there to the hero and
// marks it for removal. m_collectTime times both the grow-in and the flight, so each start has to
// reset it. PostPhysicsSetup installs the state that calls Move, and without that state the sheet
// would hang still.
constexpr float kHitRadius = 190.0f;
constexpr float kCullingSize = 150.0f;
constexpr float kXStrength = 4.0f;
constexpr float kSpinRate = 200.0f; // degrees per second
} // namespace

EntitySecretPlans_c::EntitySecretPlans_c(EntityFallSpeedController_c::SetupData const& setup,
                                         b2Vec2 const& position)
    : Entity_c("Collectable", "SecretPlans"), m_fallSpeedController(setup),
      m_x(position.x, position.x, kXStrength)
{
    CreateLayers();
    Entity_c::SetPosition(position);
    SetScale(kScale);
    SetupSphereHits(kHitRadius, 1.0f);
    Pickups::KeepAwake(*this);
    SetCullingSize(kCullingSize);
    GetOrCreateCompoundSprite().SetFrameRate(Engine::Maths::RandomIntegerRangeInclusive(25, 40, -1));
    SoundList_c::SFX_SECRET_PLAN_FLIP.Play(-14.0f, 0.0f, 1.0f, m_flipSound, *this);
}

EntitySecretPlans_c::~EntitySecretPlans_c()
{
    if (m_flipSound)
    {
        m_flipSound->StopSound(true);
    }
}

void EntitySecretPlans_c::CreateLayers()
{
    Engine::AdvancedSprite::CompoundSpriteLayer* const layer = Pickups::AddLayer(
        *this, "SECRET_PLANS_00", "PlayLayer2", -10, Pickups::Motion::AttachToRootWithRelativeOffset);
    if (layer != nullptr && layer->GetSprite() != nullptr)
    {
        layer->GetSprite()->SetPlayType(Engine::AdvancedSprite::PlayType::PingPong);
    }
}

void EntitySecretPlans_c::PostPhysicsSetup()
{
    // ChangeState picks the state by the name it gave its base constructor, so the two strings
    // must stay equal.
    AddState(*new EntityStateSecretPlans_c());
    ChangeState("Plans");
}

void EntitySecretPlans_c::SnapPosition(b2Vec2 const& position)
{
    // A collected sheet is on its way to the hero: moving it would restart its flight.
    if (m_isCollected)
    {
        return;
    }
    Entity_c::SetPosition(position);
    // Move takes x from this spring, so without the snap the next frame would put the sheet back
    // in its old column.
    m_x.Snap(position.x);
    m_isGrowingIn = true;
    m_collectTime = 0.0f;
}

int EntitySecretPlans_c::ShouldCollide(Engine::Entity::Entity_c& other)
{
    return Pickups::IsHero(other) || Pickups::IsSpyPal(other) ? Engine::Entity::CollideAnswer::NoOpinion
                                                              : Engine::Entity::CollideAnswer::Never;
}

bool EntitySecretPlans_c::ResolveContact(Engine::Entity::Entity_c& other, b2WorldManifold& /*manifold*/)
{
    bool const byHero = Pickups::IsHero(other);
    // Touches can go on during the flight, and this test keeps them from paying the points and
    // counting the plans twice.
    if (m_isCollected || (!byHero && !Pickups::IsSpyPal(other)))
    {
        return true;
    }
    if (byHero)
    {
        // The cast relies on IsHero, which compares the name alone, so no other class may use the
        // name Gravlin.
        Pickups::MaybeBarrelRoll(static_cast<EntityGravlin_c&>(other));
    }
    b2Vec2 const position = GetPosition();
    Effects::SecretPlansCollect::CreateSecretPlansCollect(position, GetRotation());
    // Died is not yet removal: the sheet still has to fly, and Move sets ToRemove when the flight
    // ends.
    SetLifeState(Engine::Entity::LifeState::Died);
    m_isCollected = true;
    m_collectStart = position;
    // After a finished grow-in the timer stands at 0.5; without this reset the first Move would
    // compute f = 1 and end the flight at once.
    m_collectTime = 0.0f;
    Pickups::Burst("UI", "Gravlin/Particles/PLANS_COLLECT.plist", position);
    Pickups::Burst("InFrontOfPlayLayerSS", "Gravlin/Particles/COLLECT_SMOKE.plist", position);
    if (GravlinGame_c* const game = Engine::Game_c::GetGravlinGame())
    {
        game->m_points += GravlinGame_c::PointsPerSecretPlans;
        game->CollectSecretPlans();
    }
    return true;
}

void EntitySecretPlans_c::Move(float dt)
{
    SetRotationNoPhysics(GetRotation() + kSpinRate * dt); // the body turns with the next SetPosition
    if (m_isCollected)
    {
        m_collectTime = std::min(m_collectTime + dt, m_collectDuration);
        float const f = m_collectTime / m_collectDuration;
        SetScale((1.0f - f) * kScale + f * kShrunkScale);
        // To the hero, whoever collected the sheet; without him it shrinks where it is.
        b2Vec2 position = GetPosition();
        if (EntityGravlin_c const* const hero = Pickups::Hero())
        {
            b2Vec2 const target = hero->GetPositionWithOffset();
            // The path runs at twice the pace of the shrinking: at 0.125 s f is 0.25 and the sheet
            // is halfway, at 0.25 s it is on the hero, and for the rest it stays on him while it
            // shrinks. The target is read anew each frame, so a moving hero is still met.
            position = m_collectStart + std::min(1.0f, 2.0f * f) * (target - m_collectStart);
        }
        SetPosition(position);
        if (f >= 1.0f)
        {
            SetLifeState(Engine::Entity::LifeState::ToRemove);
            Speak::Instance().PushCriticalConversation(Speak::WHO::BEXO, SoundList_c::SPEECH_BEXO_PLANS);
        }
    }
    else
    {
        if (m_isGrowingIn)
        {
            m_collectTime = std::min(m_collectTime + dt, m_collectDuration);
            // After 0.1 s the scale is 2.4 * 0.1 / 0.5 = 0.48. m_isGrowingIn is not cleared
            // afterwards; the clamped timer then just keeps the scale at 2.4.
            SetScale(kScale * m_collectTime / m_collectDuration);
        }
        m_x.Process(dt);
        b2Vec2 position(m_x.GetCurrent(), GetPosition().y);
        m_fallSpeedController.Process(dt, position);
        SetPosition(position);
    }
    if (IsOffTopOfScreen())
    {
        SetLifeState(Engine::Entity::LifeState::ToRemove);
        EntityGravlin_c const* const hero = Pickups::Hero();
        if (hero != nullptr && hero->GetLifeState() == Engine::Entity::LifeState::Alive)
        {
            // He missed the plans: every time.
            Speak::Instance().PushConversation(Speak::WHO::BEXO, Engine::Maths::RandomBool()
                                                                     ? SoundList_c::SPEECH_BEXO_AH_PHOOEY
                                                                     : SoundList_c::SPEECH_BEXO_COBBLERS);
        }
    }
}

void EntityStateSecretPlans_c::ProcessMovement(Engine::Entity::Entity_c& entity, float dt)
{
    static_cast<EntitySecretPlans_c&>(entity).Move(dt);
}
} // namespace Gravlin::Entity
