// The biker pal: the boss attack and the foam.
#include "game/entities/pals/EntityBikerDoggy.h"

#include "engine/core/Maths.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "game/audio/SoundList.h"
#include "game/audio/Speak.h"
#include "game/core/GameStatisticsData.h"
#include "game/entities/hazards/HazardEffects.h"
#include "game/entities/pals/EntityStateDoggy.h"

namespace Gravlin::Entity
{
namespace
{
using AD::SoundList_c;
// Runs the biker pal's single attack on the boss and keeps the foam at its mouth. OnSingleTap only
// starts a delay; ProcessDoggy counts it down, strikes the boss and changes the pal's state.
char const* const kFoamLayer = "PlayLayer2SS";
} // namespace

EntityBikerDoggy_c::EntityBikerDoggy_c(b2Vec2 const& position, float scale)
    : EntityDoggy_c(Type::DoggyBiker, position, scale, std::string())
{
    // Start can return null, and the pal then simply runs without foam.
    m_foamEffect = HazardEffects::Start(kFoamLayer, "Gravlin/Particles/FOAMING.plist", position);
    AnnounceArrival(SoundList_c::SPEECH_BEXO_BIKER);
}

EntityBikerDoggy_c::~EntityBikerDoggy_c()
{
    StopFoam();
}

void EntityBikerDoggy_c::StopFoam()
{
    HazardEffects::Stop(m_foamEffect.Get());
    m_foamEffect = nullptr;
}

void EntityBikerDoggy_c::MakeIncidentalSound()
{
    if (m_sound == nullptr || m_sound->IsStopped())
    {
        SoundList_c::SFX_DOG_GROWL.Play(-10.0f, 0.0f, 1.0f, m_sound, *this);
    }
}

bool EntityBikerDoggy_c::IsButtonActive()
{
    return !m_boss.IsNull() && m_boss->IsHatchOpen() && !m_attackStarted;
}

bool EntityBikerDoggy_c::OnSingleTap()
{
    // The hatch is tested again because the button was checked when the press began, and the hatch
    // may have closed since.
    if (m_attackStarted || m_boss.IsNull() || !m_boss->IsHatchOpen())
    {
        return false;
    }
    m_attackStarted = true;
    m_attackDelay = m_attackRururDelayTime;
    AD::Speak_c::Instance().PushConversation(AD::Speak_c::WHO::BEXO, SoundList_c::SPEECH_BEXO_GO_GET_HIM);
    return true;
}

void EntityBikerDoggy_c::ProcessDoggy(float dt)
{
    // The base may call OnSingleTap in here, so a new delay can lose its first dt in this same
    // frame.
    EntityDoggy_c::ProcessDoggy(dt);
    if (m_isParachuting)
    {
        m_foamOffset = b2Vec2(-40.0f, -100.0f); // the mouth sits elsewhere under the canopy
    }
    // Looked up on each call while there is none, so a boss that appears after the pal is still
    // found.
    if (m_boss.IsNull())
    {
        m_boss = EntityRodivUvede_c::Registry::First();
    }
    // Above zero only while an attack is pending; once it reaches zero or less this test fails, so
    // the strike comes once.
    if (m_attackDelay > 0.0f)
    {
        m_attackDelay -= dt;
        if (m_attackDelay <= 0.0f && !m_boss.IsNull())
        {
            m_boss->AttackedByDoggyBiker();
            CountForRun(PerGameWord::RururKilledByDog);
            auto* attack =
                dynamic_cast<EntityStateDoggyAttackingRurur_c*>(GetStateManager().GetState("AttackingRurur"));
            if (attack != nullptr)
            {
                // The state is given its boss before the change, so it has a target when it is
                // entered.
                attack->m_boss = m_boss.Get();
            }
            ChangeState("AttackingRurur");
        }
    }
    UpdateFoamParticlePosition();
}

void EntityBikerDoggy_c::UpdateFoamParticlePosition()
{
    if (m_foamEffect.IsNull())
    {
        return;
    }
    // The offset is turned first and scaled after: unrotated at scale 0.5, (0, -100) adds (0, -50)
    // to the pal's position.
    b2Vec2 const turned = Engine::Maths::RotateInDegrees(m_foamOffset, -GetRotation());
    b2Vec2 const at = GetPosition() + b2Vec2(turned.x * GetBaseScaleX(), turned.y * GetBaseScaleY());
    HazardEffects::MoveTo(*m_foamEffect, kFoamLayer, at);
}
} // namespace Gravlin::Entity
