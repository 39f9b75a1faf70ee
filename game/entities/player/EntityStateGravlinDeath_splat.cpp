// "FaceSplat": the hero flies into the camera, hits the screen glass, which cracks and bleeds, holds
// still for half a second and slides down it, while the game's other sounds die away.
#include <algorithm>

#include "engine/audio/Source.h"
#include "engine/core/GameBase.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "game/audio/AudioMix.h"
#include "game/audio/SoundList.h"
#include "game/audio/Speak.h"
#include "game/core/EffectSprites.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/entities/player/EntityStateGravlinDeath.h"
#include "platform/stage/SceneRunner.h"

namespace Gravlin::Entity
{
namespace
{
// A sprite centred on the window on the "UI" layer, transparent, scaled by what fit gives it from
// the window and sprite sizes, over the content scale, halved without high-definition textures.
Engine::AdvancedSprite::AdvancedSprite_c* MakeScreenSprite(char const* frame, float vertexZ, bool cover)
{
    b2Vec2 const window = EffectSprites::WindowSize();
    auto* sprite = new Engine::AdvancedSprite::AdvancedSprite_c(
        std::string("UI"), frame, 0, 0, Engine::AdvancedSprite::AdvancedSprite_c::blendFunc_Normal, vertexZ);
    sprite->setPosition(window.x * 0.5f, window.y * 0.5f);
    Stage::Size const size = sprite->getContentSize();
    float const content = Stage::SceneRunner::Instance().GetContentScaleFactor();
    float const definition = Engine::GameBase_c::m_useHiDefTextures ? 1.0f : 0.5f;
    // Guards the divisions: with an empty sprite size or content scale the sprite keeps its own
    // scale.
    if (size.width > 0.0f && size.height > 0.0f && content > 0.0f)
    {
        // Covering takes the larger ratio, so the sprite fills the window both ways and may
        // overhang one of them. For a window of 640 by 960 and a sprite of 320 by 320, the ratios
        // are 2 and 3: cover gives 3, otherwise the width alone gives 2.
        float const fit =
            cover ? std::max(window.x / size.width, window.y / size.height) : window.x / size.width;
        sprite->setScale(definition * fit / content);
    }
    sprite->setOpacity(0);
    return sprite;
}

void SlideDown(EntityGravlin_c& hero, float& slide, float dt)
{
    // The slide is the distance moved per call, not a speed, and it keeps growing, so he creeps at
    // first and then goes faster. After one second of sliding he moves about 20 units a call.
    slide += EntityStateGravlinFaceSplat_c::kSlideSpeed * dt;
    hero.SetPosition(hero.GetPosition() - b2Vec2(0.0f, slide));
}
} // namespace

EntityStateGravlinFaceSplat_c::~EntityStateGravlinFaceSplat_c()
{
    // The sprites are made in OnEnter, so both pointers are still null if the state was never
    // entered.
    if (m_glassSprite != nullptr)
    {
        m_glassSprite->ScheduleForDeletion();
    }
    if (m_bloodSprite != nullptr)
    {
        m_bloodSprite->ScheduleForDeletion();
    }
}

void EntityStateGravlinFaceSplat_c::OnEnter(Engine::Entity::Entity_c& entity)
{
    auto& hero = static_cast<EntityGravlin_c&>(entity);
    m_soundDelay = 0.5f;
    m_soundPlayed = false;
    // A flip sound whose time has run out is stopped and let go; while time remains on it, the
    // source is left alone.
    if (hero.m_loopedFlipTime <= 0.0f)
    {
        if (hero.m_loopedFlipSource)
        {
            hero.m_loopedFlipSource->StopSound(true);
        }
        hero.m_loopedFlipSource.reset();
    }
    hero.LockRotation();
    hero.SetAnimationFaceSplat();
    // Made only when missing, so entering the state again reuses the sprites and doesn't lose
    // track of the old pair.
    if (m_glassSprite == nullptr)
    {
        m_glassSprite = MakeScreenSprite("GLASS_CRACKED_00", -10.0f, true);
    }
    if (m_bloodSprite == nullptr)
    {
        m_bloodSprite = MakeScreenSprite("BLOOD_SPLAT_00", -15.0f, false);
        StopAnimationAtStart(*m_bloodSprite);
    }
    m_holdTime = 0.5f;
    m_slideDistance = m_approachTime = m_glassOpacity = m_busOffset = 0.0f;
    m_bloodStarted = false;
    m_approachDuration = 0.53333336f;
    // The approach blends from this scale and position, which are taken once, as he enters,
    // because ProcessMovement overwrites the hero's own.
    m_startScale = hero.GetBaseScaleX();
    m_startPosition = hero.GetPosition();
    AD::SoundList_c::SFX_BEXO_FACE_SPLAT.Play(-3.0f);
    for (int i = 1; i <= 4; ++i)
    {
        // The handle goes out of scope at once, so this state has no means of stopping the cracks
        // later.
        Engine::AD::SourceHandle crack;
        AD::SoundList_c::SFX_GLASS_CRACK_SWEETNER.Play(-96.0f, static_cast<float>(i), crack);
    }
}

void EntityStateGravlinFaceSplat_c::ProcessMovement(Engine::Entity::Entity_c& entity, float dt)
{
    auto& hero = static_cast<EntityGravlin_c&>(entity);
    if (!m_soundPlayed)
    {
        // The impact sound started in OnEnter is played a second time, louder, after half a
        // second, just before he reaches the glass at about 0.53 seconds.
        m_soundDelay -= dt;
        if (m_soundDelay <= 0.0f)
        {
            m_soundDelay = 0.0f;
            m_soundPlayed = true;
            AD::SoundList_c::SFX_BEXO_FACE_SPLAT.Play(0.0f);
        }
    }
    // The drop is per call and doesn't depend on dt: -22, -44, -66, -88, and then the floor in the
    // fifth call.
    m_busOffset = std::max(AD::kSilencedB, m_busOffset - 22.0f);
    for (int bus : kSilencedBuses)
    {
        AD::AddBusOffsetClamped(bus, m_busOffset);
    }
    m_approachTime = std::min(m_approachDuration, m_approachTime + dt);
    // Progress runs from 0 to 1; a duration of zero counts as having arrived and avoids the
    // division.
    float const u = m_approachDuration > 0.0f ? m_approachTime / m_approachDuration : 1.0f;
    // Tested before the approach, so leaving the screen always leads to the fade-out, which takes
    // one second from full opacity. He goes on sliding meanwhile, so he stays out of view until he
    // is removed.
    if (hero.IsOffScreen())
    {
        m_glassOpacity = std::max(0.0f, m_glassOpacity - dt);
        if (m_glassOpacity == 0.0f && DeathSpeechFinished())
        {
            hero.SetLifeState(Engine::Entity::LifeState::ToRemove);
        }
        SlideDown(hero, m_slideDistance, dt);
    }
    else if (u < 1.0f)
    {
        // A straight blend: from a scale of 1, half way gives 1 + 0.5 * 7 = 4.5. The position
        // moves in the same way towards the world's origin.
        hero.SetScale(m_startScale + u * (kArrivalScale - m_startScale));
        hero.SetPosition(m_startPosition + u * (b2Vec2(0.0f, 0.0f) - m_startPosition));
    }
    else
    {
        // The cracked glass comes up within an eighth of a second of the impact.
        m_glassOpacity = std::min(1.0f, m_glassOpacity + 8.0f * dt);
        if (!m_bloodStarted && m_bloodSprite != nullptr)
        {
            m_bloodStarted = true;
            PlayAnimationOnce(*m_bloodSprite);
            // The impact cuts his speech off; the flag set above keeps this from being repeated in
            // later frames.
            AD::Speak_c::Instance().StopSpeech(AD::Speak_c::WHO::BEXO);
        }
        m_holdTime = std::max(0.0f, m_holdTime - dt);
        // Comparing with exactly zero works because the max above ends on it.
        if (m_holdTime == 0.0f)
        {
            SlideDown(hero, m_slideDistance, dt);
        }
    }
    hero.ProcessScarf(dt);
    hero.ProcessRipCord(dt, 0.0f);
    if (m_glassSprite != nullptr)
    {
        m_glassSprite->setOpacity(static_cast<std::uint8_t>(m_glassOpacity * 255.0f));
    }
    if (m_bloodSprite != nullptr)
    {
        // The blood shares the opacity of the glass at nine tenths, so both appear and fade
        // together.
        m_bloodSprite->setOpacity(static_cast<std::uint8_t>(m_glassOpacity * 255.0f * 0.9f));
    }
}
} // namespace Gravlin::Entity
