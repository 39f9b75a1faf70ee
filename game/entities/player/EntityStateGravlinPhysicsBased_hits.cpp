// The falling hero's stun, as far as the canopy's super jump uses it: a stun takes the controls
// away for its time and, for a super jump, ends in a forced dive. The stun's flip sound, scale
// pulse and spin are not built.
#include <algorithm>

#include "engine/main/Game.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "game/audio/SoundList.h"
#include "game/audio/Speak.h"
#include "game/core/GravlinGame.h"
#include "game/core/RodivUvede.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/entities/player/EntityStateGravlinPhysicsBased.h"

namespace Gravlin::Entity
{
bool EntityStateGravlinPhysicsBased_c::ApplyStun(EntityGravlin_c& hero, bool resetFallSpeed, bool tumble,
                                                 float stunTime, float invulnerableTime, bool superJump,
                                                 float flipSoundTime)
{
    (void)flipSoundTime;
    if (m_stunTime > 0.0f)
    {
        return false;
    }
    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    if (resetFallSpeed)
    {
        ResetFallSpeed();
    }
    m_stunTumble = tumble;
    hero.m_inControl = false;
    if (tumble && superJump)
    {
        hero.SetAnimationReverseTumble();
        hero.GetOrCreateCompoundSprite().SetAnimationFrame(9);
    }
    else if (tumble)
    {
        hero.SetAnimationTumble();
    }
    hero.m_invulnerableTime = invulnerableTime == -1.0f ? 1.5f : invulnerableTime;
    ResetFastFall();
    m_stunTime = stunTime == -1.0f ? 0.5f : stunTime;
    AD::Speak_c& speech = AD::Speak_c::Instance();
    if (superJump)
    {
        m_superJumping = true;
        m_stunTime = stunTime;
        TriggerFastfallTrail();
        speech.PushCriticalConversation(AD::Speak_c::WHO::BEXO, AD::SoundList_c::SPEECH_BEXO_SUPER_BEXO);
        Engine::Game_c* const scene = Engine::Game_c::GetCurrentScene();
        Engine::LayerDesc* const layer = Engine::LayerManager::Instance().GetLayer("PlayLayer2SS");
        if (scene != nullptr && layer != nullptr)
        {
            auto* shockwave = new Engine::Effects::EffectsParticleSystem(layer, 0, 3.4028235e38f);
            shockwave->LoadFromPlist("Gravlin/Particles/BOMB_SHOCKWAVE.plist");
            shockwave->SetPositionInWorldSpace(hero.GetPositionWithOffset());
            scene->m_effectsManager.AddEffect(shockwave);
        }
    }
    else
    {
        m_superJumping = false;
        speech.PushCriticalConversation(AD::Speak_c::WHO::BEXO, AD::SoundList_c::SPEECH_BEXO_DAMAGE);
    }
    RodivUvede_c::Instance().PostCatchUpEvent(RodivUvede_c::CATCH_EVENTS::BEXO_STUNNED);
    if (game != nullptr && game->m_statistics != nullptr)
    {
        GravlinGamePerGameStatisticsData& run = game->m_statistics->m_perGame;
        run.Add(PerGameWord::Stuns);
        if (run.Get(PerGameWord::FirstStunDistance) == 0)
        {
            run.Set(PerGameWord::FirstStunDistance,
                    static_cast<std::uint32_t>(game->m_distance * GravlinGame_c::kFeetPerMetre));
        }
        run.MarkChanged();
    }
    return true;
}

void EntityStateGravlinPhysicsBased_c::ProcessStunned(EntityGravlin_c& hero, float dt)
{
    if (m_stunTime <= 0.0f)
    {
        return;
    }
    m_stunTime = std::max(0.0f, m_stunTime - dt);
    if (m_stunTime > 0.0f)
    {
        return;
    }
    hero.m_inControl = true;
    if (m_stunTumble)
    {
        hero.SetAnimationFreefall(false);
    }
    if (m_superJumping)
    {
        // The canopy's longer cool-down after a super jump is set where the canopy lives.
        m_superJumping = false;
        m_forceFastFall = true;
    }
    hero.ResizeBoxHits(EntityGravlin_c::m_hitSizeDefault.x, EntityGravlin_c::m_hitSizeDefault.y, 10.0f,
                       b2Vec2(0.0f, 0.0f));
}
} // namespace Gravlin::Entity
