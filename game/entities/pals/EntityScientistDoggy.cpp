// The scientist pal: the glow, the crackle and the shield it keeps up.
#include "game/entities/pals/EntityScientistDoggy.h"

#include "engine/scene/effects/EffectsParticleSystem.h"
#include "game/audio/SoundList.h"
#include "game/entities/hazards/HazardEffects.h"
#include "game/entities/player/EntityGravlin.h"

namespace Gravlin::Entity
{
namespace
{
using AD::SoundList_c;
char const* const kGlowLayer = "JustBehindPlayLayerSS";
} // namespace

EntityScientistDoggy_c::EntityScientistDoggy_c(b2Vec2 const& position, float scale)
    : EntityDoggy_c(Type::DoggyScientist, position, scale, std::string())
{
    m_shieldEffect = HazardEffects::Start(kGlowLayer, "Gravlin/Particles/GUN_SHIELD.plist", position);
    if (Engine::Effects::EffectsParticleSystem* glow = m_shieldEffect.Get())
    {
        Stage::Color4F start = glow->getStartColour();
        Stage::Color4F end = glow->getEndColour();
        start.r = end.r = 130.0f / 255.0f;
        start.g = end.g = 220.0f / 255.0f;
        start.b = end.b = 1.0f;
        glow->setStartColour(start);
        glow->setEndColour(end);
    }
    SoundList_c::SFX_ELECTRIC_SHIELD.Play(-12.0f, 0.0f, 1.0f, m_shieldSound);
    AnnounceArrival(SoundList_c::SPEECH_BEXO_ZOZIDURAD);
}

EntityScientistDoggy_c::~EntityScientistDoggy_c()
{
    if (m_shieldSound != nullptr)
    {
        m_shieldSound->StopSound(false);
    }
    HazardEffects::Stop(m_shieldEffect.Get());
}

void EntityScientistDoggy_c::ProcessDoggy(float dt)
{
    EntityDoggy_c::ProcessDoggy(dt);
    if (m_shieldEffect != nullptr)
    {
        HazardEffects::MoveTo(*m_shieldEffect, kGlowLayer, GetPosition());
        if (m_isParachuting)
        {
            HazardEffects::Stop(m_shieldEffect.Get());
            m_shieldEffect = nullptr;
        }
    }
    // The shield renews itself while the scientist follows: a hero with no power-up, or one that
    // is powering down or finished, gets the shield; guns that are on are left alone.
    EntityGravlin_c* const hero = GetHero();
    if (!m_isParachuting && hero != nullptr && !hero->HasActivePowerUp())
    {
        hero->ApplyPowerUp(EntityGravlin_c::PowerUpTypes::Shield);
    }
}
} // namespace Gravlin::Entity
