// The blood splats the death states share, and the two plainest deaths: "Dying" (he tumbles off the
// bottom of the screen) and "Explode" (he is gone in the blast; only the splats show).
#include "game/entities/player/EntityStateGravlinDeath.h"

#include <algorithm>

#include "engine/core/GameBase.h"
#include "engine/core/Maths.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "game/audio/SoundList.h"
#include "game/audio/Speak.h"
#include "game/core/Announce.h"
#include "game/core/EffectSprites.h"
#include "game/entities/player/EntityGravlin.h"

namespace Gravlin::Entity
{
using Engine::Maths::RandomFloatRange;

// Every death state polls this once per frame and sets ToRemove only when it holds together with
// the state's own end condition, so a long last speech keeps the hero in the scene after the
// visuals are over.
bool DeathSpeechFinished()
{
    return AD::Speak_c::Instance().IsDeathSpeechFinished();
}

void StopAnimationAtStart(Engine::AdvancedSprite::AdvancedSprite_c& sprite)
{
    // A rate of zero keeps the animation from running on while the splat is still transparent, so
    // its spreading isn't lost before anyone can see it.
    sprite.SetFps(0.0f);
    sprite.snapToFrame(0);
}

void PlayAnimationOnce(Engine::AdvancedSprite::AdvancedSprite_c& sprite)
{
    sprite.SetFps(15.0f);
    sprite.SetMaxNumberOfLoops(1);
    sprite.RestartAnimation();
}

BloodSplats::BloodSplats()
{
    b2Vec2 const window = EffectSprites::WindowSize();
    for (Engine::AdvancedSprite::AdvancedSprite_c*& sprite : m_sprites)
    {
        sprite = new Engine::AdvancedSprite::AdvancedSprite_c(
            std::string("UI"), "BLOOD_SPLAT_00", 0, 0,
            Engine::AdvancedSprite::AdvancedSprite_c::blendFunc_Normal, -15.0f);
        StopAnimationAtStart(*sprite);
        // The centre falls in the middle half of the window on both axes: in a window 640 wide, x
        // lies between 160 and 480.
        float const x = RandomFloatRange(0.25f, 0.75f) * window.x;
        float const y = RandomFloatRange(0.25f, 0.75f) * window.y;
        sprite->setPosition(x, y);
        sprite->setRotation(RandomFloatRange(0.0f, 360.0f));
        float const width = sprite->getContentSize().width;
        float const size = RandomFloatRange(0.25f, 0.4f);
        // Guards the division: a sprite that reports no width keeps the scale it was made with.
        if (width > 0.0f)
        {
            // The ratio window.x / width would make the splat as wide as the window, and size cuts
            // that to between 25 and 40 percent. For a window of 640, a sprite of 320 and a size
            // of 0.3 this gives 2 * 0.3 = 0.6, before the device factor.
            sprite->setScale(window.x / width * size * Engine::GameBase_c::m_deviceScaleNarrowest);
        }
        // Tick depends on this zero: it takes a sprite whose opacity still reads 0 as one whose
        // animation hasn't been started.
        sprite->setOpacity(0);
    }
}

// The sprites are scheduled for deletion rather than deleted on the spot. Copying is disabled in
// the class, so two objects can't schedule the same three sprites.
BloodSplats::~BloodSplats()
{
    for (Engine::AdvancedSprite::AdvancedSprite_c* sprite : m_sprites)
    {
        sprite->ScheduleForDeletion();
    }
    m_lastSound.reset();
}

// Handles one phase per call, so a phase change takes effect in the next call and the time left
// over is dropped. The last splat comes first, since its delay of 1.0 is the shortest. The whole
// run takes about 1.2 + 0.3 + 1.5 + 1.0 = 4 seconds, and further calls keep returning true.
bool BloodSplats::Tick(float dt)
{
    if (m_phase == 0)
    {
        bool allShown = true;
        for (int i = 0; i < 3; ++i)
        {
            if (m_delays[i] > 0.0f)
            {
                m_delays[i] -= dt;
                allShown = false;
                continue;
            }
            // A time of exactly zero marks the first frame of appearing; the addition below moves
            // it on, which is what keeps the sound to one per splat.
            if (m_appearTimes[i] == 0.0f)
            {
                // The splat's sound, once, as it starts to appear; the blood pool may refuse it.
                Engine::AD::SoundBuffer_c& pool = AD::SoundList_c::m_bloodSoundBuffer;
                if (pool.MakeRoom())
                {
                    m_lastSound.reset();
                    AD::SoundList_c::SFX_BEXO_BLOOD_SPLAT.Play(-96.0f, m_lastSound);
                    pool.File(m_lastSound);
                }
            }
            // The clamp makes the time end exactly on kAppearDuration, so the opacity ends at 1
            // and the test for allShown can pass.
            m_appearTimes[i] = std::min(kAppearDuration, m_appearTimes[i] + dt);
            m_opacities[i] = m_appearTimes[i] / kAppearDuration;
            allShown = allShown && m_appearTimes[i] >= kAppearDuration;
        }
        if (allShown)
        {
            m_phase = 1;
            m_phaseTime = 0.0f;
        }
    }
    else if (m_phase == 1)
    {
        m_phaseTime = std::min(kHoldDuration, m_phaseTime + dt);
        if (m_phaseTime >= kHoldDuration)
        {
            m_phase = 2;
            m_phaseTime = 0.0f;
        }
    }
    else if (m_phase == 2)
    {
        m_phaseTime = std::min(kFadeDuration, m_phaseTime + dt);
        for (float& opacity : m_opacities)
        {
            opacity = 1.0f - m_phaseTime / kFadeDuration;
        }
        if (m_phaseTime >= kFadeDuration)
        {
            m_phase = 3;
        }
    }
    for (int i = 0; i < 3; ++i)
    {
        Engine::AdvancedSprite::AdvancedSprite_c* const sprite = m_sprites[i];
        // The sprite still has last frame's opacity here, so 0 against a wanted value above 0
        // means that the splat is just becoming visible. Setting the opacity before this test
        // would keep the animation from starting.
        if (m_opacities[i] > 0.0f && sprite->GetOpacity() == 0)
        {
            PlayAnimationOnce(*sprite);
        }
        // The peak is 229 of 255, as 255 * 0.9 is 229.5 and the cast drops the fraction.
        sprite->setOpacity(static_cast<std::uint8_t>(m_opacities[i] * 255.0f * 0.9f));
    }
    return m_phase == 3;
}

void EntityStateGravlinDying_c::OnEnter(Engine::Entity::Entity_c& entity)
{
    auto& hero = static_cast<EntityGravlin_c&>(entity);
    hero.LockRotation();
    hero.SetAnimationTumble();
}

void EntityStateGravlinDying_c::ProcessMovement(Engine::Entity::Entity_c& entity, float dt)
{
    auto& hero = static_cast<EntityGravlin_c&>(entity);
    hero.SetRotation(hero.GetRotation() + 360.0f * dt);
    // He drops straight down at a constant speed, about 33 units in a frame of 1/60 second, while
    // he makes one full turn per second.
    hero.SetPosition(hero.GetPosition() - b2Vec2(0.0f, 2000.0f * dt));
    hero.ProcessScarf(dt);
    hero.ProcessRipCord(dt, 0.0f);
    // Ticked outside the condition below, whose && would otherwise skip the call, and so freeze
    // the splats, while he is still on screen.
    bool const splatsDone = m_bloodSplats.Tick(dt);
    if (hero.IsOffScreen() && splatsDone && DeathSpeechFinished() &&
        !Effects::Announce::AnyOutstandingAnnouncements())
    {
        hero.SetLifeState(Engine::Entity::LifeState::ToRemove);
    }
}

void EntityStateGravlinExplode_c::OnEnter(Engine::Entity::Entity_c& entity)
{
    auto& hero = static_cast<EntityGravlin_c&>(entity);
    // He is hidden but not removed, because this state must go on running to show the splats and
    // wait for the speech.
    hero.SetVisible(false);
    hero.LockRotation();
}

void EntityStateGravlinExplode_c::ProcessMovement(Engine::Entity::Entity_c& entity, float dt)
{
    // Tick has to stand first: behind the speech test it would not run until the speech was over.
    if (m_bloodSplats.Tick(dt) && DeathSpeechFinished())
    {
        entity.SetLifeState(Engine::Entity::LifeState::ToRemove);
    }
}
} // namespace Gravlin::Entity
