// The pilot pal and the girl pal: bombs and rockets held at the pal, the scarf, the love blast.
#include "game/entities/pals/EntityPilotDoggy.h"

#include <cmath>

#include "engine/core/Maths.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "engine/scene/sprites/CompoundSpriteLayer.h"
#include "game/audio/SoundList.h"
#include "game/audio/Speak.h"
#include "game/entities/craft/EntityAircraft.h"
#include "game/entities/craft/EntityGunBarrageBalloon.h"
#include "game/entities/hazards/HazardEffects.h"
#include "game/entities/pals/DoggyTeam.h"
#include "game/entities/pals/EntityGirlDoggy.h"

namespace Gravlin::Entity
{
namespace
{
using AD::SoundList_c;
constexpr int kIndependentPositionAndOrientation = 8;
constexpr float kScarfMaxLength = 350.0f;
// These three tables are read by the same rocket index: rocket 1 waits 50 pixels to the +x side,
// leaves after 0.2 s and is turned by 5 degrees; rocket 0 leaves first, straight along the
// heading.
constexpr float kRocketOffsetX[3] = {0.0f, 50.0f, -50.0f};
constexpr float kRocketDelays[3] = {0.0f, 0.2f, 0.4f};
constexpr float kRocketTurns[3] = {0.0f, 5.0f, -5.0f};
char const* const kLoveLayer = "PlayLayerSS";

// A bomb held at the pal until its time runs out, then released and let go.
void HoldBomb(Engine::Templates::NotadPointer<EntityBomb_c>& bomb, float& holdTime, b2Vec2 const& at,
              float dt)
{
    if (bomb.IsNull())
    {
        return;
    }
    // Clamping at zero is what makes the exact comparison with 0 below dependable.
    holdTime = std::max(holdTime - dt, 0.0f);
    bomb->SetPosition(at);
    if (holdTime == 0.0f)
    {
        bomb->IsMoving();
        // Only the pointer is dropped. From here the bomb is no longer moved along with the pal,
        // and the next call returns early. A hold time of 0 places and releases the bomb in the
        // same call.
        bomb = nullptr;
    }
}
} // namespace

// ---- pilot ----

EntityPilotDoggy_c::EntityPilotDoggy_c(b2Vec2 const& position, float scale)
    : EntityDoggy_c(Type::DoggyPilot, position, scale, std::string())
{
    m_scarfLayer = DoggyTeam::AddLayer(*this, "BEXO_SCARF_00", -2, 0, kIndependentPositionAndOrientation,
                                       b2Vec2(0, 0), true);
    // One step is run here so that the scarf is placed before the first ProcessDoggy. The layer
    // must already be stored, as ProcessScarf does nothing without it.
    ProcessScarf(1.0f / 60.0f);
    AnnounceArrival(SoundList_c::SPEECH_BEXO_DOG_GENERIC);
}

// A drag of (1, 0) gives -90, (0, 1) gives -180, and (0, -1) has angle -90, becomes 270 and gives
// -360.
float EntityPilotDoggy_c::RocketHeading(b2Vec2 const& drag)
{
    if (drag.Length() < 1.1920929e-7f)
    {
        return -90.0f;
    }
    float a = std::atan2(drag.y, drag.x) * 57.29578f;
    if (a < 0.0f)
    {
        a += 360.0f;
    }
    return -90.0f - a;
}

bool EntityPilotDoggy_c::OnSingleTap()
{
    // The scientist case is decided first and returns either way, so neither the pilot's bomb nor
    // the girl's is dropped while he follows.
    if (DoggyTeam::HeroHas(Type::DoggyScientist))
    {
        b2Vec2 const drag = DoggyTeam::TapDrag(*this);
        // Checked before any rocket is made, so a failed tap leaves nothing behind.
        if (!(drag.Length() > 0.0f))
        {
            return false;
        }
        float const heading = RocketHeading(drag);
        for (int i = 0; i < 3; ++i)
        {
            // For a drag of (1, 0) the three headings are -90, -85 and -95. ProcessDoggy places
            // the rockets and lets them go.
            m_rockets[i] = new EntitySidewinder_c(EntitySidewinder_c::Type::PilotPal, 3.0f, 1.0f,
                                                  heading + kRocketTurns[i], 6000.0f, true);
            m_rocketHoldTimes[i] = kRocketDelays[i];
        }
        return true;
    }
    if (auto* girl = dynamic_cast<EntityGirlDoggy_c*>(DoggyTeam::HeroPal(Type::DoggyGirl)))
    {
        // The result is ignored: the pilot's own bomb drops whether or not she could fire.
        girl->FireBomb();
    }
    // The bomb gets its place from HoldBomb in the next ProcessDoggy, which also releases it, as
    // the hold time is 0.
    m_bomb = new EntityBomb_c(4.0f, 1.0f, 0.0f, 5200.0f, true, false);
    m_bombHoldTime = 0.0f;
    return true;
}

void EntityPilotDoggy_c::ProcessDoggy(float dt)
{
    EntityDoggy_c::ProcessDoggy(dt);
    ProcessScarf(dt);
    HoldBomb(m_bomb, m_bombHoldTime, GetPosition(), dt);
    for (int i = 0; i < 3; ++i)
    {
        EntitySidewinder_c* rocket = m_rockets[i].Get();
        if (rocket == nullptr)
        {
            continue;
        }
        m_rocketHoldTimes[i] = std::max(m_rocketHoldTimes[i] - dt, 0.0f);
        // Rockets still waiting are carried along with the pal. At 60 steps a second, rocket 1
        // stays for about 12 steps and rocket 2 for about 24, while rocket 0 leaves on the first.
        rocket->SetPosition(GetPosition() + b2Vec2(kRocketOffsetX[i], 0.0f));
        if (m_rocketHoldTimes[i] == 0.0f)
        {
            rocket->IsMoving(0.05f);
            m_rockets[i] = nullptr;
        }
    }
}

// The scarf is a sprite stretched between an anchor on the pal and a tip on a spring. The spring
// pulls the tip toward a point 300 pixels above the anchor, so it lags behind when the pal moves.
void EntityPilotDoggy_c::ProcessScarf(float dt)
{
    Engine::AdvancedSprite::CompoundSprite* sprite = GetCompoundSprite();
    if (sprite == nullptr || m_scarfLayer == nullptr || sprite->GetLayers().empty())
    {
        return;
    }
    // The first layer's position and rotation are read only after this tick, which passes no time.
    sprite->Tick(0.0f);
    Engine::AdvancedSprite::CompoundSpriteLayer const* first = sprite->GetLayers().front();
    b2Vec2 const p = first->GetPosition();
    float const r = first->GetRotation();
    // The offset turns with the body: at rotation 0 and base scale 2 the anchor is 60 pixels above
    // the layer's position.
    b2Vec2 const anchor = p + Engine::Maths::RotateInDegrees(b2Vec2(0.0f, GetBaseScaleY() * 30.0f), -r);
    m_scarfSpring.SetTarget(anchor + b2Vec2(0.0f, 300.0f));
    m_scarfSpring.Process(dt);
    b2Vec2 v = m_scarfSpring.GetCurrent() - anchor;
    float length = v.Length();
    if (length > kScarfMaxLength)
    {
        v = (kScarfMaxLength / length) * v;
        // The spring is moved back too, or its own position would stay beyond the limit that the
        // drawn scarf keeps to. A tip 700 pixels away is pulled in to 350 along the same line.
        m_scarfSpring.Snap(anchor + v);
        length = kScarfMaxLength;
    }
    m_scarfLayer->SetPosition(anchor + 0.5f * v);
    float const rotation = Engine::Maths::AngleInDegreesFromVector(v) + 90.0f;
    if (m_scarfLayer->GetRotation() != rotation)
    {
        m_scarfLayer->SetRotation(rotation);
    }
    // At the rest length of 300 this gives about 0.94, and at the 350 limit about 1.09. A zero or
    // NaN length fails the range test and keeps the previous scale.
    float const stretch = length / 320.0f;
    m_scarfLayer->SetSecondScale(1.3f, stretch > 0.0f && stretch < 20.0f ? stretch
                                                                         : m_scarfLayer->GetSecondScaleY());
}

// ---- girl ----

EntityGirlDoggy_c::EntityGirlDoggy_c(b2Vec2 const& position, float scale)
    : EntityDoggy_c(Type::DoggyGirl, position, scale, std::string())
{
    m_loveEffect = HazardEffects::Start(kLoveLayer, "Gravlin/Particles/LOVE.plist", position);
    AnnounceArrival(SoundList_c::SPEECH_BEXO_PLINKS);
}

// Clearing m_bomb only lets go of a bomb still held and does not delete it. The blast was started
// with this pal as an argument, so it is ended before the pal is gone.
EntityGirlDoggy_c::~EntityGirlDoggy_c()
{
    HazardEffects::Stop(m_loveEffect.Get());
    m_bomb = nullptr;
    m_explosion.EndExplosion();
}

bool EntityGirlDoggy_c::IsButtonActive()
{
    // A plane on screen is enough by itself; the gunship's window is looked at only when there is
    // none.
    if (EntityAircraft_c::Registry::FindFirst([](EntityAircraft_c& plane) { return !plane.IsOffScreen(); }) !=
        nullptr)
    {
        return true;
    }
    EntityGunBarrageBalloon_c const* gunship = EntityGunBarrageBalloon_c::Registry::First();
    return gunship != nullptr && gunship->m_palWindowOpen;
}

bool EntityGirlDoggy_c::OnSingleTap()
{
    // The gunship branch returns before the blast and the speech, yet still counts as a successful
    // tap.
    if (EntityGunBarrageBalloon_c* gunship = EntityGunBarrageBalloon_c::Registry::First())
    {
        gunship->m_palFlagRaised = true;
        return true;
    }
    m_explosion.StartExplosion(0.0f, *this, GetPosition(), Zones::ZoneExplosion::HitType::Everything, 4500.0f,
                               1.0f, "FART_SHOCKWAVE", true);
    HazardEffects::Start("InFrontOfPlayLayerSS", "Gravlin/Particles/LOVE_EXPLOSION.plist", GetPosition(), 1);
    AD::Speak_c::Instance().PushConversation(AD::Speak_c::WHO::BEXO, SoundList_c::SPEECH_BEXO_PLINKS, 2.5f);
    return true;
}

void EntityGirlDoggy_c::MakeAttackSound()
{
    // The previous sound is stopped first because the plays below are given the same m_sound.
    if (m_sound != nullptr)
    {
        m_sound->StopSound(false);
    }
    SoundList_c::SFX_DOG_KISS.Play(-96.0f, 0.0f, 1.5f, m_sound);
    SoundList_c::SFX_LOVE_BOMB.Play(-8.0f, 0.0f, 1.0f, m_sound);
    AD::Speak_c::Instance().PushConversation(AD::Speak_c::WHO::BEXO, SoundList_c::SPEECH_BEXO_PLINKS, 2.0f);
}

bool EntityGirlDoggy_c::FireBomb()
{
    if (!m_withPilot)
    {
        return false;
    }
    // Called from the pilot's tap. The bomb is placed at once, and HoldBomb releases it in her
    // next step, as the hold time is 0.
    m_bomb = new EntityBomb_c(4.0f, 1.0f, 0.0f, 4000.0f, true, true);
    m_bomb->SetPosition(GetPosition());
    m_bombHoldTime = 0.0f;
    return true;
}

void EntityGirlDoggy_c::ProcessDoggy(float dt)
{
    EntityDoggy_c::ProcessDoggy(dt);
    // Without a hero the last answer is kept, and with it the cool-down and whether FireBomb
    // works.
    if (GetHero() != nullptr)
    {
        m_withPilot = DoggyTeam::HeroHas(Type::DoggyPilot);
    }
    if (m_loveEffect != nullptr)
    {
        HazardEffects::MoveTo(*m_loveEffect, kLoveLayer, GetPosition());
    }
    // The blast is a plain member, so its progress depends on this call.
    m_explosion.Tick(dt);
    HoldBomb(m_bomb, m_bombHoldTime, GetPosition(), dt);
}
} // namespace Gravlin::Entity
