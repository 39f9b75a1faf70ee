// The plain pal and the coin-magnet pal, and the arrival steps every kind's constructor ends with.
#include "engine/main/Game.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "game/audio/SoundList.h"
#include "game/audio/Speak.h"
#include "game/core/GameStatistics.h"
#include "game/core/GravlinGame.h"
#include "game/core/RodivUvede.h"
#include "game/entities/pals/EntityCoinMagnetDoggy.h"
#include "game/entities/pals/EntityNormalDoggy.h"
// The blast, the pull zone and the mines the plain pal's button watches.
#include "engine/scene/physics/ZoneShape.h"
#include "game/entities/hazards/EntityMine.h"
#include "game/entities/pals/DoggyTeam.h"

namespace Gravlin::Entity
{
namespace
{
using AD::SoundList_c;

// A particle effect on "JustBehindPlayLayerSS" at a world point, handed to the scene's effects
// manager; null without a scene or the layer.
Engine::Effects::EffectsParticleSystem* BehindPlayEffect(char const* plist, b2Vec2 const& position)
{
    Engine::Game_c* scene = Engine::Game_c::GetCurrentScene();
    Engine::LayerDesc* layer = Engine::LayerManager::Instance().GetLayer("JustBehindPlayLayerSS");
    if (scene == nullptr || layer == nullptr)
    {
        return nullptr;
    }
    auto* effect = new Engine::Effects::EffectsParticleSystem(layer, 0, 3.4028235e38f);
    effect->LoadFromPlist(plist);
    effect->SetPositionInWorldSpace(position);
    scene->m_effectsManager.AddEffect(effect);
    return effect;
}

// The per-run counter of pals freed, by kind: coin magnet to girl are words 2 to 9, the plain pal 10.
PerGameWord::Enum FreedWord(EntityDoggy_c::Type::Enum type)
{
    // The arithmetic leans on the counters lying in kind order right after PowerUpsShield: coin
    // magnet (1) lands on word 2 and girl (8) on word 9. The plain pal is kind 0, which would land
    // on PowerUpsShield itself, so it is picked out first and given its own word.
    return type == EntityDoggy_c::Type::Normal
               ? PerGameWord::DoggyNormal
               : static_cast<PerGameWord::Enum>(static_cast<int>(PerGameWord::PowerUpsShield) +
                                                static_cast<int>(type));
}
} // namespace

void EntityDoggy_c::CountForRun(int perGameWord)
{
    GravlinGame_c* game = Engine::Game_c::GetGravlinGame();
    // Both bounds are exclusive: Changed is the marker set below, not a counter, and Count is the
    // end of the enum. A bad word or a missing game or statistics object drops the count silently.
    if (game == nullptr || game->m_statistics == nullptr || perGameWord <= PerGameWord::Changed ||
        perGameWord >= PerGameWord::Count)
    {
        return;
    }
    GravlinGameStatistics_c& statistics = *game->m_statistics;
    statistics.m_perGame.Add(static_cast<PerGameWord::Enum>(perGameWord));
    statistics.m_perGame.Set(PerGameWord::Changed, 1);
    statistics.m_changed = true;
}

// Reads m_type, which the base constructor has already set, so a kind may call this from its own
// constructor body.
void EntityDoggy_c::AnnounceArrival(Engine::AD::SoundBase_c& heroLine)
{
    CountForRun(FreedWord(m_type));
    AD::Speak_c::Instance().PushConversation(AD::Speak_c::WHO::BEXO, heroLine);
}

// ---- the plain pal ----
EntityNormalDoggy_c::EntityNormalDoggy_c(b2Vec2 const& position, float scale)
    : EntityDoggy_c(Type::Normal, position, scale, std::string())
{
    // The index stays 1 from here until the destructor puts it back to 0.
    RodivUvede_c::Instance().m_chunkIndex = 1;
    AnnounceArrival(SoundList_c::SPEECH_BEXO_GET_DOG);
}

EntityNormalDoggy_c::~EntityNormalDoggy_c()
{
    RodivUvede_c::Instance().m_chunkIndex = 0;
    if (m_trailEffect != nullptr)
    {
        // The effects manager owns the trail, so the pal stops it and lets go of the pointer but
        // never deletes it.
        m_trailEffect->stopSystem();
        m_trailEffect = nullptr;
    }
}

bool EntityNormalDoggy_c::IsButtonActive()
{
    // The button is active while at least one mine can still hurt and has not left by the top of
    // the screen; the search stops at the first such mine.
    return EntityMine_c::Registry::FindFirst(
               [](EntityMine_c& mine) { return mine.CanHurt() && !mine.IsOffTopOfScreen(); }) != nullptr;
}

// Returns true without looking for mines, so each call counts as fired and starts the cool-down.
bool EntityNormalDoggy_c::OnSingleTap()
{
    b2Vec2 const at = GetPosition();
    m_explosion.StartExplosion(0.0f, *this, at, Zones::ZoneExplosion::HitType::Mines, 4500.0f, 1.0f,
                               "FART_SHOCKWAVE", false);
    BehindPlayEffect("Gravlin/Particles/FART_FROMBUM.plist", at);
    BehindPlayEffect("Gravlin/Particles/FART_SMOKE.plist", at);
    ++m_puffsMade;
    // A second tap while the trail still runs keeps the running effect and only refills its time
    // below, so there is never more than one trail per pal.
    if (m_trailEffect == nullptr)
    {
        m_trailEffect = BehindPlayEffect("Gravlin/Particles/BOMB_TRAIL.plist", at);
    }
    m_trailTime = kTrailTime;
    return true;
}

void EntityNormalDoggy_c::MakeAttackSound()
{
    // The pal has one sound handle, so what it still plays is stopped before the same handle is
    // given to the new sound.
    if (m_sound != nullptr)
    {
        m_sound->StopSound(false);
    }
    SoundList_c::SFX_FART.Play(-96.0f, 0.0f, 1.0f, m_sound);
    AD::Speak_c::Instance().PushCriticalConversation(AD::Speak_c::WHO::BEXO,
                                                     SoundList_c::SPEECH_BEXO_FART_REACT);
    CountForRun(PerGameWord::Farts);
}

void EntityNormalDoggy_c::ProcessDoggy(float dt)
{
    EntityDoggy_c::ProcessDoggy(dt);
    // Ticked before the early return below, because the blast has to advance whether or not a
    // trail is running.
    m_explosion.Tick(dt);
    if (m_trailTime <= 0.0f)
    {
        return;
    }
    // The time can run without an effect, since BehindPlayEffect gives null when there is no scene
    // or layer.
    if (m_trailEffect != nullptr)
    {
        m_trailEffect->SetPositionInWorldSpace(GetPosition());
    }
    m_trailTime -= dt;
    // With 0.02 left and a step of 0.03 the time falls to -0.01, is set to 0 and the trail stops
    // in this same step. Clearing the pointer lets the next tap make a new trail.
    if (m_trailTime <= 0.0f)
    {
        m_trailTime = 0.0f;
        if (m_trailEffect != nullptr)
        {
            m_trailEffect->stopSystem();
            m_trailEffect = nullptr;
        }
    }
}

// ---- the coin-magnet pal ----
EntityCoinMagnetDoggy_c::EntityCoinMagnetDoggy_c(b2Vec2 const& position, float scale)
    : EntityDoggy_c(Type::DoggyCoinMagnet, position, scale, std::string())
{
    SetupSphereHits(kHitRadius, 1.0f);
    // The shape starts at the pal's position with the plain radius; ProcessDoggy moves and resizes
    // it from then on. The pal deletes only the zone, not the shape it allocates here.
    m_magnetZone = new Zones::ZoneCoinMagnet(
        "", *new Engine::Zones::ZoneShapeCircle(GetPosition(), 0.0f, kMagnetRadius, kMagnetRadius), *this);
    AnnounceArrival(SoundList_c::SPEECH_BEXO_CASH_PAW);
}

EntityCoinMagnetDoggy_c::~EntityCoinMagnetDoggy_c()
{
    // The zone may already be gone, deleted when the pal parachuted; deleting null does nothing.
    delete m_magnetZone;
    m_magnetZone = nullptr;
}

int EntityCoinMagnetDoggy_c::ShouldCollide(Engine::Entity::Entity_c& other)
{
    // Matches on the type name, so renaming either entity type would stop the pal from touching
    // it.
    std::string const& type = other.GetType().GetName();
    return type == "Coin" || type == "Bullion" ? Engine::Entity::CollideAnswer::Always
                                               : Engine::Entity::CollideAnswer::Never;
}

void EntityCoinMagnetDoggy_c::ProcessDoggy(float dt)
{
    EntityDoggy_c::ProcessDoggy(dt);
    if (m_magnetZone == nullptr)
    {
        return;
    }
    Engine::Zones::ZoneShape& shape = m_magnetZone->GetShape();
    // Asked again in every step, so the pull widens or shrinks as soon as the wizard joins or
    // leaves the hero. The test below resizes the shape only when the radius has changed.
    float const radius = DoggyTeam::HeroHas(Type::DoggyWizard) ? kMagnetRadiusWithWizard : kMagnetRadius;
    if (shape.GetHalfWidth() != radius)
    {
        shape.SetSize(radius, radius);
    }
    shape.SetPosition(GetPosition());
    if (m_isParachuting)
    {
        // Once the pal parachutes away its pull ends for good: nothing makes the zone again, and
        // later steps return at the null test above.
        delete m_magnetZone;
        m_magnetZone = nullptr;
    }
}
} // namespace Gravlin::Entity
