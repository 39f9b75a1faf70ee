// Gold bars: their look and clink, their drift, their collection and their flight to the collector.
#include "game/entities/pickups/EntityBullion.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Source.h"
#include "engine/core/Maths.h"
#include "engine/main/Game.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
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
// Carries a gold bar from spawn to removal in two stages split by m_isCollected. Until a collector
// touches it, Move lets it drift; ResolveContact then pays out at once, notes the collector and
// the starting point, and raises the flag. From then on Move flies the bar from that point to the
// collector and finally marks it for removal. This sound buffer is shared by all bars, and each
// new bar asks it for room before it clinks.
Engine::AD::SoundBuffer_c EntityBullion_c::m_bullionSounds(2, true, false);

namespace
{
using AD::SoundList_c;
using Speak = AD::Speak_c;
constexpr float kHitRadius = 100.0f;
constexpr float kCullingSize = 100.0f;
constexpr float kXStrength = 2.0f;
constexpr float kMissLineChance = 0.1f;
constexpr float kTrailSeconds = 3.0f;
constexpr int kExtraCoinPictures = 10;

// The hero's gold trail, following him for a few seconds.
void StartTrail(EntityGravlin_c& hero)
{
    // Without a current scene or the layer there is no trail, and the collection goes on
    // regardless.
    Engine::Game_c* const scene = Engine::Game_c::GetCurrentScene();
    Engine::LayerDesc* const layer = Engine::LayerManager::Instance().GetLayer("PlayLayerSS");
    if (scene == nullptr || layer == nullptr)
    {
        return;
    }
    auto* trail = new Engine::Effects::EffectsParticleSystemAttachedToEntity(
        hero, layer, 0, Engine::AdvancedSprite::kUseLayerVertexZ);
    if (!trail->LoadFromPlist("Gravlin/Particles/BULLION_COLLECT_TRAIL.plist"))
    {
        // A system whose plist fails to load is stopped but still given its life and handed to the
        // effects manager, so it is not left without a holder.
        trail->stopSystem();
    }
    trail->m_life = kTrailSeconds;
    scene->m_effectsManager.AddEffect(trail);
}
} // namespace

EntityBullion_c::EntityBullion_c(EntityFallSpeedController_c::SetupData const& setup, b2Vec2 const& position)
    : Entity_c("Collectable", "Bullion"), m_fallSpeedController(setup),
      m_x(position.x, position.x, kXStrength)
{
    CreateLayers();
    SetPosition(position);
    SetScale(kScale);
    SetupSphereHits(kHitRadius, 1.0f);
    Pickups::KeepAwake(*this);
    SetCullingSize(kCullingSize);
    Engine::AdvancedSprite::CompoundSprite& sprite = GetOrCreateCompoundSprite();
    sprite.SetFrameRate(30);
    // Bars spawned together do not all start on the same picture.
    sprite.SetToRandomFrame();
    // When no room is made the bar stays silent and m_barsSound stays empty, which is why the
    // destructor tests it.
    if (m_bullionSounds.MakeRoom())
    {
        SoundList_c::SFX_BULLION_BARS.Play(-15.0f, m_barsSound, *this);
        m_bullionSounds.File(m_barsSound);
    }
}

EntityBullion_c::~EntityBullion_c()
{
    if (m_barsSound)
    {
        m_barsSound->StopSound(true);
    }
    m_collector = nullptr;
}

void EntityBullion_c::CreateLayers()
{
    Engine::AdvancedSprite::CompoundSpriteLayer* const layer = Pickups::AddLayer(
        *this, "BULLION_00", "PlayLayer2", -10, Pickups::Motion::AttachToRootWithRelativeOffset);
    if (layer != nullptr && layer->GetSprite() != nullptr)
    {
        layer->GetSprite()->SetPlayType(Engine::AdvancedSprite::PlayType::PingPong);
    }
}

void EntityBullion_c::PostPhysicsSetup()
{
    // The name given to ChangeState must match the one EntityStateBullion_c passes to its base;
    // this state is what calls Move.
    AddState(*new EntityStateBullion_c());
    ChangeState("Bullion");
}

// ResolveContact repeats these two tests, so a new kind of collector has to be added in both
// places.
int EntityBullion_c::ShouldCollide(Engine::Entity::Entity_c& other)
{
    return Pickups::IsHero(other) || Pickups::IsCoinMagnetPal(other)
               ? Engine::Entity::CollideAnswer::NoOpinion
               : Engine::Entity::CollideAnswer::Never;
}

bool EntityBullion_c::ResolveContact(Engine::Entity::Entity_c& other, b2WorldManifold& /*manifold*/)
{
    bool const byHero = Pickups::IsHero(other);
    // The flag goes up at the first accepted contact, so a second one, in the same step or during
    // the flight, pays nothing more.
    if (m_isCollected || (!byHero && !Pickups::IsCoinMagnetPal(other)))
    {
        return true;
    }
    if (byHero)
    {
        auto& hero = static_cast<EntityGravlin_c&>(other);
        Pickups::MaybeBarrelRoll(hero);
        StartTrail(hero);
    }
    SoundList_c::SFX_COLLECT_GOLD.Play(-96.0f);
    m_collector = &other;
    m_isCollected = true;
    // Fixed here because the flight is measured from this point, while GetPosition changes with
    // every frame of it.
    m_collectStart = GetPosition();
    // Died rather than ToRemove: the bar still has its flight to make, and Move asks for the
    // removal at its end.
    SetLifeState(Engine::Entity::LifeState::Died);
    Pickups::Burst("UI", "Gravlin/Particles/BULLION_COLLECT.plist", m_collectStart);
    Pickups::Burst("InFrontOfPlayLayerSS", "Gravlin/Particles/COLLECT_SMOKE.plist", m_collectStart);
    // Paid at the touch, not on arrival; with no game the effects and the flight still run.
    if (GravlinGame_c* const game = Engine::Game_c::GetGravlinGame())
    {
        game->m_points += GravlinGame_c::PointsPerBullion;
        ++game->m_bullion;
        game->m_coins += kCoinsPerBar;
    }
    using Kind = Effects::CoinCollect::COIN_TYPE;
    Effects::CoinCollect::CreateCoinCollect(Kind::BULLION, other, 0.0f);
    // With the picture above this makes eleven, at delays 0, then 0 to 0.9 s. They are for show:
    // the coins were added above, whatever the count.
    for (int i = 0; i < kExtraCoinPictures; ++i)
    {
        Effects::CoinCollect::CreateCoinCollect(Kind::BULLION, other, 0.1f * static_cast<float>(i));
    }
    return true;
}

void EntityBullion_c::Move(float dt)
{
    // In radians: a full rock takes about 3.1 s and swings 25 degrees to either side.
    m_rockAngle += 2.0f * dt;
    SetRotationNoPhysics(std::sin(m_rockAngle) * 25.0f); // the body turns with the next SetPosition
    if (!m_isCollected)
    {
        // The spring supplies x and the present position y; the fall controller then works on that
        // pair before the body is moved once.
        m_x.Process(dt);
        b2Vec2 position(m_x.GetCurrent(), GetPosition().y);
        m_fallSpeedController.Process(dt, position);
        SetPosition(position);
    }
    else
    {
        // Capped so that f ends on exactly 1, the value that triggers the removal below.
        m_collectTime = std::min(m_collectTime + dt, m_collectDuration);
        float const f = m_collectTime / m_collectDuration;
        SetScale((1.0f - f) * kScale + f * kShrunkScale);
        b2Vec2 position = GetPosition(); // where a collector that died left it
        if (Engine::Entity::Entity_c const* const collector = m_collector.Get())
        {
            b2Vec2 const target =
                Pickups::IsHero(*collector) ? collector->GetPositionWithOffset() : collector->GetPosition();
            // The doubled f brings the bar to the collector at half time; for the rest it sticks
            // to him while shrinking. At f = 0.25 it is halfway there, at f = 0.5 it has arrived.
            // The target is read anew each frame, so a moving collector is still met.
            position = m_collectStart + std::min(1.0f, 2.0f * f) * (target - m_collectStart);
        }
        SetPosition(position);
        if (f >= 1.0f)
        {
            Speak::Instance().PushConversation(Speak::WHO::BEXO, SoundList_c::SPEECH_BEXO_POSITIVE, 1.0f);
            SetLifeState(Engine::Entity::LifeState::ToRemove);
        }
    }
    if (IsOffTopOfScreen())
    {
        SetLifeState(Engine::Entity::LifeState::ToRemove);
        EntityGravlin_c const* const hero = Pickups::Hero();
        // The hero is tested first, so a random number is drawn only when there is a living hero
        // to speak.
        if (hero != nullptr && hero->GetLifeState() == Engine::Entity::LifeState::Alive &&
            Engine::Maths::RandomFloatNormalised() < kMissLineChance)
        {
            // He missed a bar.
            Speak::Instance().PushConversation(Speak::WHO::BEXO,
                                               Engine::Maths::RandomBool()
                                                   ? SoundList_c::SPEECH_BEXO_AH_PHOOEY
                                                   : SoundList_c::SPEECH_BEXO_COBBLERS,
                                               1.0f);
        }
    }
}

void EntityStateBullion_c::ProcessMovement(Engine::Entity::Entity_c& entity, float dt)
{
    // The cast relies on this state being added to a bar, as PostPhysicsSetup does.
    static_cast<EntityBullion_c&>(entity).Move(dt);
}
} // namespace Gravlin::Entity
