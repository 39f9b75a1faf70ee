// Coins: their look, their rocking, sway and drift, and their collection.
#include "game/entities/pickups/EntityCoin.h"

#include <cmath>
#include <cstdint>

#include "engine/core/Maths.h"
#include "engine/main/Game.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "game/core/CollectEffects.h"
#include "game/core/GameStatistics.h"
#include "game/core/GravlinGame.h"
#include "game/entities/pickups/PickupRules.h"
#include "game/entities/player/EntityGravlin.h"

namespace Gravlin::Entity
{
namespace
{
constexpr float kScale = 1.6f;
constexpr float kHitRadius = 60.0f;
constexpr float kCullingSize = 70.0f;
constexpr float kDegrees = 3.14159265358979f / 180.0f;

// Game metres as whole feet, truncated; a distance below 0 (or not a number) gives 0.
std::uint32_t Feet(float metres)
{
    float const feet = metres * GravlinGame_c::kFeetPerMetre;
    if (!(feet > 0.0f))
    {
        return 0;
    }
    return feet < 4294967040.0f ? static_cast<std::uint32_t>(feet) : 4294967295u;
}

// The angle advanced by rate x 10 degrees a second, kept in [0, 360).
float Advance(float angle, float rate, float dt)
{
    angle += rate * 10.0f * dt;
    return angle - 360.0f * std::floor(angle / 360.0f);
}
} // namespace

EntityCoin_c::EntityCoin_c(EntityFallSpeedController_c::SetupData const& setup, b2Vec2 const& position,
                           float direction, float swaySpeed, float swayAmplitude, bool gold)
    : Entity_c("Collectable", "Coin"), m_fallSpeedController(setup), m_baseRotation(direction * 90.0f),
      m_basePosition(position), m_isGold(gold), m_rockSpeed(Engine::Maths::RandomFloatRange(5.0f, 10.0f)),
      m_rockAngle(m_rockSpeed), m_rockAmplitude(Engine::Maths::RandomFloatRange(15.0f, 35.0f)),
      m_direction(direction), m_swaySpeed(swaySpeed),
      m_swayAngle(Engine::Maths::RandomFloatRange(0.0f, swaySpeed)), m_swayAmplitude(swayAmplitude)
{
    Pickups::AddLayer(*this, gold ? "KRUGERAND_00" : "SILVER_DOLLAR_00", "PlayLayer2", -10,
                      Pickups::Motion::AttachToRoot);
    SetPosition(position);
    SetScale(kScale);
    SetupSphereHits(kHitRadius, 1.0f);
    Pickups::KeepAwake(*this);
    GetOrCreateCompoundSprite().SetFrameRate(Engine::Maths::RandomIntegerRangeInclusive(25, 40, -1));
    SetRotation(m_baseRotation);
    SetCullingSize(kCullingSize);
}

void EntityCoin_c::PostPhysicsSetup()
{
    AddState(*new EntityStateCoin_c());
    ChangeState("Coin");
}

int EntityCoin_c::ShouldCollide(Engine::Entity::Entity_c& other)
{
    return Pickups::IsHero(other) || Pickups::IsCoinMagnetPal(other)
               ? Engine::Entity::CollideAnswer::NoOpinion
               : Engine::Entity::CollideAnswer::Never;
}

bool EntityCoin_c::ResolveContact(Engine::Entity::Entity_c& other, b2WorldManifold& /*manifold*/)
{
    bool const byHero = Pickups::IsHero(other);
    // Two contacts that begin in one step (the hero and the pal, or two fixtures) collect it once.
    if (m_lifeState != Engine::Entity::LifeState::Alive || (!byHero && !Pickups::IsCoinMagnetPal(other)))
    {
        return true;
    }
    EntityGravlin_c* const hero = Pickups::Hero();
    if (byHero)
    {
        Pickups::MaybeBarrelRoll(static_cast<EntityGravlin_c&>(other));
    }
    SetLifeState(Engine::Entity::LifeState::ToRemove);
    using Kind = Effects::CoinCollect::COIN_TYPE;
    int value = m_isGold ? 2 : 1;
    if (hero == nullptr)
    {
        // The coin-magnet pal collected it with no hero about: no wizard to ask, the flight starts at the
        // pal.
        Effects::CoinCollect::CreateCoinCollect(m_isGold ? Kind::GOLD : Kind::SILVER,
                                                other.GetPositionWithOffset(), 0.0f);
    }
    else if (EntityDoggy_c* const wizard = hero->m_petSlots[EntityDoggy_c::Type::DoggyWizard].Get())
    {
        // The picture flies from the collector by way of the wizard, who turns silver gold.
        Effects::CoinCollect::CreateCoinCollect(m_isGold ? Kind::GOLD : Kind::SILVER_TO_GOLD, other, *wizard,
                                                0.0f);
        value *= 2;
    }
    else
    {
        Effects::CoinCollect::CreateCoinCollect(m_isGold ? Kind::GOLD : Kind::SILVER,
                                                hero->GetPositionWithOffset(), 0.0f);
    }
    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    if (game == nullptr)
    {
        return true;
    }
    game->m_points += value * GravlinGame_c::PointsPerDollar;
    game->m_coins += value;
    if (GravlinGameStatistics_c* statistics = game->m_statistics;
        statistics != nullptr && statistics->m_perGame.Get(PerGameWord::FirstCoinDistance) == 0)
    {
        statistics->m_perGame.Set(PerGameWord::FirstCoinDistance, Feet(game->m_distance));
        statistics->m_perGame.MarkChanged();
    }
    return true;
}

void EntityCoin_c::Move(float dt)
{
    m_rockAngle = Advance(m_rockAngle, m_rockSpeed, dt);
    // The body takes the turn with the position below: one move of the body a frame.
    SetRotationNoPhysics(m_baseRotation + std::sin(m_rockAngle * kDegrees) * m_rockAmplitude);
    b2Vec2 position = GetPosition();
    m_basePosition.y = position.y;
    m_swayAngle = Advance(m_swayAngle, m_swaySpeed, dt);
    position.x = m_basePosition.x + m_direction * m_swayAmplitude * std::sin(m_swayAngle * kDegrees);
    m_fallSpeedController.Process(dt, position);
    SetPosition(position);
    if (IsOffTopOfScreen())
    {
        SetLifeState(Engine::Entity::LifeState::ToRemove);
    }
}

void EntityStateCoin_c::ProcessMovement(Engine::Entity::Entity_c& entity, float dt)
{
    static_cast<EntityCoin_c&>(entity).Move(dt);
}
} // namespace Gravlin::Entity
