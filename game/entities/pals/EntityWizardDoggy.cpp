// The wizard pal: the teleport that swaps it with the hero.
#include "game/entities/pals/EntityWizardDoggy.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/sprites/CompoundSprite.h"
#include "game/audio/SoundList.h"
#include "game/audio/Speak.h"
#include "game/entities/pickups/EntityBullion.h"
#include "game/entities/craft/EntityGunBarrageBalloon.h"
#include "game/entities/pickups/EntitySecretPlans.h"
#include "game/entities/hazards/HazardEffects.h"
#include "game/entities/pals/DoggyTeam.h"
#include "game/entities/player/EntityGravlin.h"

namespace Gravlin::Entity
{
namespace
{
using AD::SoundList_c;
// Swaps the pal and the hero in timed steps. OnSingleTap only arms the swap: it resets the clock,
// keeps the pal's scale and raises m_isTeleporting; ProcessDoggy then calls TeleportStep until
// progress reaches 1 and the flag drops. Deeds done once hang on the progress marks 0.25, 0.5 and
// 0.75, while both scales are worked out afresh from progress at each step. The hero is fetched
// again each step and may be null, so the pal's half can finish without him.
constexpr float kPi = 3.14159265f;
char const* const kTeleportLayer = "PlayLayer2SS";

float Clamp01(float v)
{
    return std::min(1.0f, std::max(0.0f, v));
}

void SetOpacity(Engine::Entity::Entity_c& entity, std::uint8_t opacity)
{
    if (Engine::AdvancedSprite::CompoundSprite* sprite = entity.GetCompoundSprite())
    {
        sprite->SetOpacity(opacity);
    }
}
} // namespace

EntityWizardDoggy_c::EntityWizardDoggy_c(b2Vec2 const& position, float scale)
    : EntityDoggy_c(Type::DoggyWizard, position, scale, std::string())
{
    AnnounceArrival(SoundList_c::SPEECH_BEXO_MR_DEE);
}

EntityWizardDoggy_c::~EntityWizardDoggy_c()
{
    // After a finished teleport the hero is left alone; one cut short may have left him at opacity
    // 0 and a fifth of his scale.
    if (!m_isTeleporting)
    {
        return;
    }
    if (EntityGravlin_c* hero = GetHero())
    {
        SetOpacity(*hero, 255);
        ScaleHero(*hero, 1.0f);
    }
}

void EntityWizardDoggy_c::ScaleHero(EntityGravlin_c& hero, float h)
{
    // The guns make the hero larger while they power up or are on.
    float const base = hero.GunsActive() ? 2.6f : EntityGravlin_c::m_baseScale;
    // The base is chosen again on each call, so guns switching mid-teleport count from the next
    // step. With them on, h = 0.2 gives 0.52.
    hero.SetScale(Clamp01(h) * base);
}

float EntityWizardDoggy_c::GetCoolDown()
{
    return DoggyTeam::HeroHas(Type::DoggyPilot) ? 2.5f : 5.0f;
}

void EntityWizardDoggy_c::MakeAttackSound()
{
    if (m_sound != nullptr)
    {
        m_sound->StopSound(false);
    }
    SoundList_c::SFX_DOG_BARK_SHORT.Play(-96.0f, 0.0f, 1.0f, m_sound);
}

bool EntityWizardDoggy_c::OnSingleTap()
{
    EntityGravlin_c* hero = GetHero();
    if (hero == nullptr || hero->GetLifeState() != Engine::Entity::LifeState::Alive)
    {
        return true;
    }
    m_teleportTime = 0.0f;
    m_isTeleporting = true;
    m_teleportBaseScale = GetBaseScaleX();
    // 0.75 + 2 = 2.75 s, so he stays covered for two seconds after the teleport ends.
    hero->m_invulnerableTime = m_teleportDuration + 2.0f;
    AD::Speak_c::Instance().PushConversation(AD::Speak_c::WHO::BEXO, SoundList_c::SPEECH_BEXO_SHAZAM);
    SoundList_c::SFX_WIZARD_DISAPPEAR.Play(-96.0f);
    // Half a second in is progress 0.67, while the pal grows at the hero's old place.
    SoundList_c::SFX_WIZARD_REAPPEAR.PlayWithDelay(-96.0f, 0.5f);
    return true;
}

void EntityWizardDoggy_c::ProcessDoggy(float dt)
{
    // The common pal step goes first, so the position, scale and opacity set by the teleport are
    // written last.
    EntityDoggy_c::ProcessDoggy(dt);
    if (m_isTeleporting)
    {
        TeleportStep(dt);
    }
}

int EntityWizardDoggy_c::TeleportPhase(float p)
{
    // A mark belongs to the phase it opens (0.25 gives 1), which agrees with the p >= mark test in
    // TeleportStep.
    return p < 0.25f ? 0 : p < 0.5f ? 1 : p < 0.75f ? 2 : 3;
}

// Each match overwrites the one before, so the last visited wins, not the nearest: of bars 200 and
// 1400 away, the one later in the registry is taken.
b2Vec2 EntityWizardDoggy_c::TeleportDestination(b2Vec2 const& palAt, b2Vec2 const& heroAt)
{
    b2Vec2 destination = palAt;
    auto within = [&heroAt](b2Vec2 const& p) { return (p - heroAt).Length() <= kPickupReach; };
    EntitySecretPlans_c::Registry::ForEach(
        [&](EntitySecretPlans_c& plans)
        {
            if (within(plans.GetPosition()))
            {
                destination = plans.GetPosition();
            }
        });
    EntityBullion_c::Registry::ForEach(
        [&](EntityBullion_c& bar)
        {
            if (within(bar.GetPosition()))
            {
                destination = bar.GetPosition();
            }
        });
    // No reach is tested here: an enterable hatch counts at whatever distance.
    EntityGunBarrageBalloon_c::Registry::ForEach(
        [&](EntityGunBarrageBalloon_c& gunship)
        {
            if (gunship.IsHatchEnterable())
            {
                destination = gunship.GetHatchEntrancePosition();
            }
        });
    return destination;
}

void EntityWizardDoggy_c::TeleportStep(float dt)
{
    float const d = m_teleportDuration;
    float const t0 = m_teleportTime;
    // Capped at the duration so that the last step lands on progress 1 exactly.
    m_teleportTime = std::min(t0 + dt, d);
    float const p0 = t0 / d;
    float const p = m_teleportTime / d;
    EntityGravlin_c* hero = GetHero();
    // True in just the one step that passes the mark. A first step of 0.4 s goes from 0 to 0.53
    // and so passes both 0.25 and 0.5.
    auto crossed = [p0, p](float mark) { return p0 < mark && p >= mark; };

    // What happens on entering each phase, in order, so one long step runs every entry it passes.
    if (p0 == 0.0f)
    {
        HazardEffects::Start(kTeleportLayer, "Gravlin/Particles/TELEPORT_IN.plist", GetPosition());
    }
    if (crossed(0.25f) && hero != nullptr)
    {
        HazardEffects::Start(kTeleportLayer, "Gravlin/Particles/TELEPORT_IN.plist", hero->GetPosition());
    }
    if (crossed(0.5f))
    {
        // Phase 1 hid the pal; it is shown again even without a hero, when it simply regrows where
        // it stands.
        SetOpacity(*this, 255);
        if (hero != nullptr)
        {
            // Both places are read before either one moves; after SetPosition the pal's own place
            // would be lost as the hero's landing point.
            b2Vec2 const start = GetPosition();
            b2Vec2 const heroAt = hero->GetPositionWithOffset();
            HazardEffects::Start(kTeleportLayer, "Gravlin/Particles/TELEPORT_OUT.plist", hero->GetPosition());
            SetPosition(heroAt);
            m_positionSpring.Snap(heroAt);
            hero->SnapPosition(TeleportDestination(start, heroAt));
        }
    }
    if (crossed(0.75f) && hero != nullptr)
    {
        SetOpacity(*hero, 255);
        HazardEffects::Start(kTeleportLayer, "Gravlin/Particles/TELEPORT_OUT.plist", hero->GetPosition());
    }

    float a = 1.0f;
    float h = 1.0f;
    switch (TeleportPhase(p))
    {
    case 0:
        // The sine falls from 1 at p = 0 to 0 at p = 0.25, taking the factor from 1 to 0.2; the
        // growing phases run a quarter wave back up.
        a = Clamp01(0.2f + 0.8f * std::sin((2.0f * p + 0.5f) * kPi));
        break;
    case 1:
        a = 0.2f;
        SetOpacity(*this, 0);
        h = 0.2f + 0.8f * std::sin((2.0f * (p - 0.25f) + 0.5f) * kPi);
        break;
    case 2:
        a = Clamp01(0.2f + 0.8f * std::sin(2.0f * kPi * (p - 0.5f)));
        h = 0.2f;
        if (hero != nullptr)
        {
            SetOpacity(*hero, 0);
        }
        break;
    default:
        h = 0.2f + 0.8f * std::sin(2.0f * kPi * (p - 0.75f));
        break;
    }
    SetScale(a * m_teleportBaseScale);
    if (hero != nullptr)
    {
        ScaleHero(*hero, h);
    }
    if (p >= 1.0f)
    {
        m_isTeleporting = false;
    }
}
} // namespace Gravlin::Entity
