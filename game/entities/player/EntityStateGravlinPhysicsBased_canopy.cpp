// The falling hero's canopy: a press of the canopy control (or, with tilt steering and no pad, a
// touch) asks for it, the next frame it opens over 2.0 s of opening time (0.4 to 2.4 on the maps),
// it caps the fall speed at 800 once spread and it is cut loose by letting go, leaving a drifting
// copy behind. Letting go while the opening time is between 1 and 1.1 turns the drop into a super
// jump. A cool-down of 3 s, held while the canopy is out, keeps it closed after any drop.
#include <algorithm>
#include <cmath>

#include "engine/core/Maths.h"
#include "engine/input/Controller.h"
#include "engine/main/Game.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "game/audio/AudioDive.h"
#include "game/audio/AudioTune.h"
#include "game/audio/SoundList.h"
#include "game/audio/Speak.h"
#include "game/core/GameControlEvents.h"
#include "game/core/GravlinGame.h"
#include "game/core/RodivUvede.h"
#include "game/core/StoreCatalogue.h"
#include "game/entities/pals/EntityDoggy.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/entities/player/EntityParachute.h"
#include "game/entities/player/EntityStateGravlinPhysicsBased.h"
#include "game/entities/player/HeroShopItems.h"
#include "game/phases/PhaseManager.h"

namespace Gravlin::Entity
{
using State = EntityStateGravlinPhysicsBased_c;
using AD::SoundList_c;
using AD::Speak_c;
using Engine::Maths::MapPair;

// Opening time gained per second; the maps below are keyed by opening time, so a change here
// stretches or squeezes the whole animation.
float const State::m_parachuteOpenSpeed = 1.0f;
float const State::m_parachuteCooldownDuration = 3.0f;
float const State::m_parachuteEndT = 2.4f;
float const State::m_parachuteOpenMaxOffset = 390.0f;
MapPair const State::m_parachuteOpeningTranslateMap[2] = {{0.0f, 0.5f}, {0.2f, 1.0f}};
// Each pair is an opening time and a share of the full stretch of 1.8. The width target therefore
// swings from 2.7 at 0.4 to 1.44 at 0.8 and 2.43 at 1.2 before it settles at 1.8 from 2.0 on.
MapPair const State::m_parachuteOpeningXScaleMap[8] = {{0.0f, 0.1f}, {0.1f, 0.1f},  {0.4f, 1.5f},
                                                       {0.8f, 0.8f}, {1.2f, 1.35f}, {1.6f, 0.9f},
                                                       {2.0f, 1.0f}, {2.4f, 1.0f}};
MapPair const State::m_parachuteOpeningYScaleMap[9] = {{0.0f, 0.0f}, {0.2f, 1.0f}, {0.4f, 1.0f},
                                                       {0.6f, 0.9f}, {1.0f, 1.1f}, {1.4f, 1.0f},
                                                       {1.8f, 1.0f}, {2.2f, 1.0f}, {2.4f, 1.0f}};
// Map is handed a bare table and its count, so these three numbers must change together with the
// tables above.
int const State::m_parachuteOpeningTranslateMapArraySize = 2;
int const State::m_parachuteOpeningXScaleMapArraySize = 8;
int const State::m_parachuteOpeningYScaleMapArraySize = 9;

namespace
{
// The least stretch a canopy layer is given, so that it never draws inside out.
constexpr float kLeastStretch = 0.00001f;
// Full width and height of the spread canopy, as a stretch of its layer.
constexpr float kSpreadStretch = 1.8f;
// The opening times between which a drop becomes a super jump (both ends included).
constexpr float kSuperJumpFrom = 1.0f;
// The opening time starts at 0.4, so at speed 1 this window lies 0.6 to 0.7 s after the canopy
// began to open.
constexpr float kSuperJumpTo = 1.1f;

// Without a current phase this answers false, and the canopy then changes the tune as usual.
bool BossFight()
{
    Phase_c const* const phase = PhaseManager_c::Instance().GetCurrentPhase();
    return phase != nullptr && phase->DoingBossFight();
}

bool Chance(float chance)
{
    return Engine::Maths::RandomFloatRange(0.0f, 1.0f) < chance;
}

// A slot of -1, meaning that no touch opened the canopy, never counts as ended, so the range check
// must come before the array is read.
bool TouchEnded(int slot)
{
    return slot >= 0 && slot < Engine::Controller::Controller_c::kSlotCount &&
           Engine::Controller::Controller_c::Instance().m_touchEnded[slot];
}

// A one-shot particle effect at a world point, owned by the scene's effects manager; nothing
// without a scene or the drawing layer.
Engine::Effects::EffectsParticleSystem* Effect(char const* layerName, std::string const& file,
                                               b2Vec2 const& at)
{
    Engine::Game_c* const scene = Engine::Game_c::GetCurrentScene();
    Engine::LayerDesc* const layer = Engine::LayerManager::Instance().GetLayer(layerName);
    if (scene == nullptr || layer == nullptr)
    {
        return nullptr;
    }
    auto* system = new Engine::Effects::EffectsParticleSystem(layer, 0, 3.4028235e38f);
    system->LoadFromPlist(file);
    system->SetPositionInWorldSpace(at);
    scene->m_effectsManager.AddEffect(system);
    return system;
}

// A stretch as the canopy layer takes it: never below the least, and a value outside 0..20 keeps
// the current one.
float Stretch(float value, float current)
{
    if (value < kLeastStretch)
    {
        return kLeastStretch;
    }
    return value > 20.0f ? current : value;
}
} // namespace

// Sets the fields directly instead of going through ReleaseParachute, so entering the state plays
// no drop sound and leaves no drifting canopy behind.
void EntityStateGravlinPhysicsBased_c::EnterCanopy(EntityGravlin_c& hero)
{
    (void)hero;
    StoreExtendedParachuteInfo const* canopy = EquippedCanopy(m_parachuteItemId);
    // An empty file name makes SpreadCanopy skip the trail.
    m_parachuteParticleFile = canopy != nullptr ? canopy->m_particleFile : "";
    m_parachuteCooldown = 0.0f;
    m_parachuteCooldownTotal = m_parachuteCooldownDuration;
    m_parachuteState = 0;
    m_parachuteTouchIndex = -1;
    m_parachuteTrailOffset = b2Vec2(0.0f, -180.0f);
    m_deployRequestTime = m_parachuteOpeningT = m_deployFailTime = m_parachuteTrailTime = 0.0f;
    m_parachuteReleasePending = m_canopySpread = m_tiltEffectActive = m_canopySuperJump = false;
    m_canopyXScaleSpring.Snap(0.0f);
    m_canopyYScaleSpring.Snap(0.0f);
    m_canopyOffsetSpring.Snap(0.0f);
    m_tiltEffectTime = m_tiltEffectDuration = 0.0f;
    m_tiltEffectStartScale = m_tiltEffectPeakScale = m_tiltEffectEndScale = m_tiltEffectCanopyPeakScale =
        0.0f;
    m_strapRattleSound.reset();
    StopParachuteTrail();
}

// Any state but closed goes through ReleaseParachute, which also restores the body offset, the hit
// box and the tune that the canopy had changed.
void EntityStateGravlinPhysicsBased_c::OnExit(Engine::Entity::Entity_c& entity)
{
    auto& hero = static_cast<EntityGravlin_c&>(entity);
    if (m_parachuteState != 0)
    {
        ReleaseParachute(hero);
    }
    DestroyVirtualJoystick();
}

// The system is only told to stop, because the effects manager owns it; the handle is then
// dropped. Without a trail the call does no more than clear the handle.
void EntityStateGravlinPhysicsBased_c::StopParachuteTrail()
{
    if (m_parachuteTrail.Get() != nullptr)
    {
        m_parachuteTrail->stopSystem();
    }
    m_parachuteTrail = nullptr;
}

// Runs one frame of the canopy's states: closed (0) looks for a press or touch, requested (1)
// opens or gives up on the next frame, opening (2) steps the springs and spreads the canopy, open
// (3) waits for a drop. The timers run first in every state, and each state but the last returns
// by itself, so at most one state is handled per frame.
void EntityStateGravlinPhysicsBased_c::ProcessParachute(EntityGravlin_c& hero, float dt)
{
    Engine::Controller::Controller_c& controller = Engine::Controller::Controller_c::Instance();
    // The stun runs first in the step: a super jump that ended this frame holds the canopy closed
    // for twice the cool-down, from now.
    if (m_canopySuperJump && !m_superJumping)
    {
        m_canopySuperJump = false;
        // This makes 6 s. The total is set along with the time left so that the two start out
        // equal.
        m_parachuteCooldown = m_parachuteCooldownTotal = m_parachuteCooldownDuration + 3.0f;
    }
    // Clamping at exactly 0 matters: the tests below compare both timers with 0.0f.
    m_parachuteCooldown = std::max(0.0f, m_parachuteCooldown - dt);
    m_deployFailTime = std::max(0.0f, m_deployFailTime - dt);
    bool const chute = ControlEvents::ReadBool("CHUTE");
    bool const released = ControlEvents::ReadBool("CHUTE_RELEASED");

    if (m_parachuteState == 0)
    {
        m_strapRattleSound.reset(); // let go, not stopped: the rattle plays out
        // A drop asked for while the canopy is closed is forgotten here; otherwise it would cut
        // the next canopy loose as soon as it spread.
        hero.m_dropCanopyRequest = false;
        if (m_gunsActive || m_movingToTarget || m_superJumping)
        {
            return;
        }
        // Touches open the canopy only while no pad is on the screen.
        int started = -1;
        int held = -1;
        // With a pad both slots stay -1, which leaves the canopy button as the only way to open.
        if (m_padMode == 0)
        {
            for (int slot = 0; slot < Engine::Controller::Controller_c::kSlotCount; ++slot)
            {
                bool const free = !controller.m_touchClaimed[slot];
                // The first unclaimed slot wins in each search. Touches that are merely held are
                // noted too, so a finger resting on the screen opens the canopy once the cool-down
                // ends.
                if (started < 0 && free && controller.m_touchStarted[slot])
                {
                    started = slot;
                }
                if (held < 0 && free && controller.m_touchDown[slot])
                {
                    held = slot;
                }
            }
        }
        if (m_parachuteCooldown > 0.0f)
        {
            // Only a fresh touch or a press fails, not a held finger, and the 0.5 s timer keeps
            // repeated tries from restarting the animation and speech.
            if ((chute || started >= 0) && m_deployFailTime == 0.0f)
            {
                hero.SetAnimationDeployParachuteFail();
                ResetFastFall();
                m_deployFailTime = 0.5f;
                if (Chance(SoundList_c::SPEECH_BEXO_AH_PHOOEY_CHANCE))
                {
                    bool const phooey = Engine::Maths::RandomIntegerRangeExclusive(0, 2, -1) == 0;
                    Speak_c::Instance().PushCriticalConversation(Speak_c::WHO::BEXO,
                                                                 phooey ? SoundList_c::SPEECH_BEXO_AH_PHOOEY
                                                                        : SoundList_c::SPEECH_BEXO_COBBLERS);
                }
            }
        }
        else if (chute)
        {
            m_deployRequestTime = 0.0f;
            m_parachuteState = 1;
            m_parachuteReleasePending = false;
        }
        else if (int const slot = started >= 0 ? started : held; slot >= 0)
        {
            // A touch over one of the hero's pals or its button is the pal's, not the canopy's.
            b2Vec2 const world =
                controller.GetTouchWorldPosition(slot, Engine::Camera::Camera_c::kUseDefaultDepth);
            bool overPal = false;
            for (EntityDoggy_c* const pal : hero.GetPets())
            {
                overPal = overPal || pal->IsPositionOverDogOrButton(world);
            }
            GravlinGame_c const* const game = Engine::Game_c::GetGravlinGame();
            // The pals are tested with the world point, but the game's ignore regions take the raw
            // screen position of the touch.
            bool const ignored = overPal || (game != nullptr && game->IsPositionOverParachuteIgnoreRegion(
                                                                    controller.m_screenPosition[slot]));
            if (!ignored)
            {
                m_parachuteReleasePending = false;
                m_parachuteTouchIndex = slot;
                m_parachuteState = 1;
                m_deployRequestTime = 0.0f;
                // Claiming the slot takes it out of the search for free touches above. Its index
                // is kept because the end of this same touch later drops the canopy.
                controller.m_touchClaimed[slot] = true;
            }
        }
        return;
    }

    if (m_parachuteState == 1)
    {
        // The request lives for one frame: it either becomes an opening or falls through to
        // closed. One that meets a stun, guns or lost control is discarded, not kept waiting.
        if (!released)
        {
            if (TouchEnded(m_parachuteTouchIndex))
            {
                m_parachuteState = 0;
                m_parachuteReleasePending = false;
                return;
            }
            m_deployRequestTime += dt;
            // Control, cool-down, stun and guns are tested again because they can have changed
            // since the request was made.
            if (hero.m_inControl && m_parachuteCooldown == 0.0f && m_stunTime <= 0.0f && !m_gunsActive)
            {
                StartOpening(hero);
                return;
            }
        }
        m_parachuteState = 0;
        m_parachuteReleasePending = false;
        return;
    }

    // Read once for both the opening and the open state; it is false for a canopy opened without a
    // touch.
    bool const touchLetGo = TouchEnded(m_parachuteTouchIndex);
    if (m_parachuteState == 2)
    {
        // The new opening time is kept: the opening runs from 0.4 to 2.4, 2.0 s at speed 1.
        float const t = std::min(m_parachuteOpeningT + dt * m_parachuteOpenSpeed, m_parachuteEndT);
        m_parachuteOpeningT = t;
        // The maps set only the targets, and the springs chase them, so the drawn canopy lags
        // behind these values and can overshoot them.
        m_canopyXScaleSpring.SetTarget(
            Engine::Maths::Map(t, m_parachuteOpeningXScaleMap, m_parachuteOpeningXScaleMapArraySize) *
            kSpreadStretch);
        m_canopyYScaleSpring.SetTarget(
            Engine::Maths::Map(t, m_parachuteOpeningYScaleMap, m_parachuteOpeningYScaleMapArraySize) *
            kSpreadStretch);
        m_canopyOffsetSpring.SetTarget(
            Engine::Maths::Map(t, m_parachuteOpeningTranslateMap, m_parachuteOpeningTranslateMapArraySize) *
            m_parachuteOpenMaxOffset);
        m_canopyXScaleSpring.Process(dt);
        m_canopyYScaleSpring.Process(dt);
        m_canopyOffsetSpring.Process(dt);
        // Refilled on every frame with the canopy out, so the count down really begins only at the
        // drop.
        m_parachuteCooldown = m_parachuteCooldownTotal = m_parachuteCooldownDuration;

        // The hero hangs below the canopy and rises by as much, so the canopy stays where it opened.
        float const offset = m_canopyOffsetSpring.GetCurrent();
        float const canopyScaleY =
            hero.m_parachuteLayer != nullptr ? hero.m_parachuteLayer->GetScaleY() : 1.0f;
        if (hero.m_bodyLayer != nullptr)
        {
            // The layer offset leaves out the hero's base scale, while the lift includes it. With
            // an offset of 390, a canopy scale of 1 and a base scale of 2, the layer moves by -390
            // and the lift is 780.
            hero.m_bodyLayer->SetOffset(b2Vec2(0.0f, -(offset * canopyScaleY)));
        }
        m_canopyLift = offset * hero.GetBaseScaleY() * canopyScaleY;

        if (released || !hero.m_inControl || hero.m_dropCanopyRequest || touchLetGo)
        {
            hero.m_dropCanopyRequest = false;
            // A drop is only remembered here. Before the canopy has spread it has to wait;
            // afterwards it is carried out further down in this same frame.
            m_parachuteReleasePending = true;
        }
        // True from the first opening frame, as the time starts at 0.4. StartOpening has shrunk
        // the layer by then, so it does not appear at the stretch of an earlier canopy.
        if (t >= 0.3f && hero.m_parachuteLayer != nullptr)
        {
            hero.m_parachuteLayer->SetIsEnabled(true);
        }
        // Spread from the frame the width first reaches full stretch on, although its spring swings
        // below it again: a drop is then handled in the frame it comes, so the super-jump window is
        // the opening time of the drop itself.
        if (m_canopySpread || m_canopyXScaleSpring.GetCurrent() >= kSpreadStretch)
        {
            // The flag limits the shock wave, points and trail to once per opening, however often
            // the width spring crosses the full stretch.
            if (!m_canopySpread)
            {
                SpreadCanopy(hero);
            }
            m_canopySpread = true;
            if (m_fallSpeedSpring.GetTarget() >= m_parachuteTerminalVelocity)
            {
                // The cap only ever lowers the target; a hero already falling more slowly keeps
                // his speed.
                m_fallSpeedSpring.SetTarget(m_parachuteTerminalVelocity);
            }
            if (m_parachuteReleasePending)
            {
                // Tested on the local copy of the opening time, before ReleaseParachute sets the
                // member back to 0. A drop asked for early is judged by the time at which the
                // canopy spreads, not by the time of the request.
                bool const superJump = t >= kSuperJumpFrom && t <= kSuperJumpTo;
                ReleaseParachute(hero);
                if (superJump)
                {
                    // The release comes first because it returns him to free fall, which would
                    // otherwise overwrite the jump's start. ApplyStun answers false when he is
                    // already stunned; storing its answer keeps the longer cool-down from
                    // following a jump that never began.
                    m_canopySuperJump = ApplyStun(hero, true, true, 2.0f, 2.0f, true, 0.0f);
                }
                // Leaving here matters: the code below would write the canopy's stretch and its
                // larger, lifted hit box over what the release has just restored.
                return;
            }
        }
        if (t >= m_parachuteEndT)
        {
            // State 3 no longer steps these springs, so the stretch written just below is the one
            // the open canopy keeps.
            m_parachuteState = 3;
            m_canopyXScaleSpring.Snap();
            m_canopyYScaleSpring.Snap();
            m_canopyOffsetSpring.Snap();
        }
        if (Engine::AdvancedSprite::CompoundSpriteLayer* layer = hero.m_parachuteLayer)
        {
            layer->SetSecondScale(Stretch(m_canopyXScaleSpring.GetCurrent(), layer->GetSecondScaleX()),
                                  Stretch(m_canopyYScaleSpring.GetCurrent(), layer->GetSecondScaleY()));
        }
        // The hit box grows from the free-fall size to the canopy size as the canopy opens.
        float const f = t / m_parachuteEndT;
        b2Vec2 const size = EntityGravlin_c::m_hitSizeDefault +
                            f * (EntityGravlin_c::m_hitSizeWithParachute - EntityGravlin_c::m_hitSizeDefault);
        hero.ResizeBoxHits(size.x, size.y, 10.0f, b2Vec2(0.0f, -m_canopyLift));
        return;
    }

    // State 3: open.
    m_parachuteCooldown = m_parachuteCooldownTotal = m_parachuteCooldownDuration;
    // A pending drop can still arrive here if the opening time ran out before the width reached
    // full stretch.
    if (released || !hero.m_inControl || m_parachuteReleasePending || hero.m_dropCanopyRequest || touchLetGo)
    {
        hero.m_dropCanopyRequest = false;
        ReleaseParachute(hero);
        return;
    }
    if (m_fallSpeedSpring.GetTarget() > m_parachuteTerminalVelocity)
    {
        m_fallSpeedSpring.SetTarget(m_parachuteTerminalVelocity);
    }
    // The handle tells whether the rattle is still playing, so it is started again only after it
    // has ended.
    if (!m_strapRattleSound || m_strapRattleSound->IsStopped())
    {
        SoundList_c::SFX_ZEPPELIN_STRAP_RATTLES.Play(-20.0f, m_strapRattleSound);
    }
    if (Chance(SoundList_c::SPEECH_BEXO_PULL_CHUTE_CHANCE))
    {
        Speak_c::Instance().PushConversation(Speak_c::WHO::BEXO, SoundList_c::SPEECH_BEXO_PULL_CHUTE, 1.0f);
    }
}

// Puts the layer, springs and opening time in their starting places, then reports the opening to
// statistics, animation, speech, music and the boss.
void EntityStateGravlinPhysicsBased_c::StartOpening(EntityGravlin_c& hero)
{
    m_parachuteState = 2;
    if (hero.m_parachuteLayer != nullptr)
    {
        hero.m_parachuteLayer->SetSecondScale(kLeastStretch, kLeastStretch);
    }
    // The springs start from the maps' values near time zero, about 0.1 wide and almost 0 high,
    // while the opening time starts at 0.4. The first targets are thus far away, which makes the
    // canopy burst open.
    m_canopyXScaleSpring.Snap(
        Engine::Maths::Map(kLeastStretch, m_parachuteOpeningXScaleMap, m_parachuteOpeningXScaleMapArraySize));
    m_canopyYScaleSpring.Snap(
        Engine::Maths::Map(kLeastStretch, m_parachuteOpeningYScaleMap, m_parachuteOpeningYScaleMapArraySize));
    m_canopyOffsetSpring.Snap(0.0f);
    m_canopySpread = false;
    m_parachuteOpeningT = 0.4f;
    // This second also switches auto-avoid off, since that does nothing while he is invulnerable.
    hero.m_invulnerableTime = 1.0f;

    // Taken before the dive audio is reset further down, because both the statistics and the
    // choice of speech need the state of the dive that is ending.
    bool const atTerminalVelocity = AD::AudioDive_c::Instance().m_atTerminalVelocity;
    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    if (game != nullptr && game->m_statistics != nullptr)
    {
        GravlinGamePerGameStatisticsData& run = game->m_statistics->m_perGame;
        run.Add(PerGameWord::ParachuteOpened);
        if (atTerminalVelocity)
        {
            run.Add(PerGameWord::ChutesAtTV);
        }
        // Zero stands for no distance recorded yet, so later openings in the run leave the first
        // one alone.
        if (run.Get(PerGameWord::FirstChuteDistance) == 0)
        {
            run.Set(PerGameWord::FirstChuteDistance,
                    static_cast<std::uint32_t>(game->m_distance * GravlinGame_c::kFeetPerMetre));
        }
        run.MarkChanged();
    }
    hero.SetAnimationDeployParachute();
    ResetFastFall();
    if (hero.GetPets().size() > 0)
    {
        // The pals let go of him under the canopy: he says so before anything else.
        Speak_c::Instance().PushCriticalConversation(Speak_c::WHO::BEXO, SoundList_c::SPEECH_BEXO_LOSE_DOG);
    }
    Speak_c::Instance().PushConversation(
        Speak_c::WHO::BEXO,
        atTerminalVelocity ? SoundList_c::SPEECH_BEXO_DEPLOY : SoundList_c::SPEECH_BEXO_POSITIVE, 0.5f);
    SoundList_c::SFX_PARACHUTE_OPEN.PlayWithDelay(-96.0f, 0.16f);
    // During a boss fight the music is left alone, here and again at the release.
    if (!BossFight())
    {
        AD::AudioTune_c::Instance().SetTune(AD::AudioTune_c::TUNES::CANOPY, 1.0f);
    }
    SoundList_c::SFX_PARA_SHOCKWAVE.PlayWithDelay(0.0f, 0.3f);
    AD::AudioDive_c::Instance().Reset();
    RodivUvede_c::Instance().PostCatchUpEvent(RodivUvede_c::CATCH_EVENTS::DEPLOY_CHUTE);
    if (m_parachuteItemId == "BexoParachute.Pig")
    {
        SoundList_c::SFX_PIG.Play(0.0f);
    }
    else if (m_parachuteItemId == "BexoParachute.Banana")
    {
        SoundList_c::SFX_MONKEY.Play(0.0f);
    }
}

// Called once per opening, from the frame in which the width first reaches full stretch; an
// opening dropped before that earns its points only when it gets there.
void EntityStateGravlinPhysicsBased_c::SpreadCanopy(EntityGravlin_c& hero)
{
    Effect("InFrontOfPlayLayerSS", "Gravlin/Particles/CHUTE_SHOCKWAVE.plist",
           hero.GetPosition() + b2Vec2(0.0f, 80.0f));
    hero.SetAnimationParachuteTilt();
    StartTiltEffect(hero);
    if (GravlinGame_c* const game = Engine::Game_c::GetGravlinGame())
    {
        game->m_points += GravlinGame_c::PointsPerChuteDeploy;
    }
    // The earlier trail is stopped before the handle is reused; otherwise it would run on with
    // nothing here able to stop it.
    StopParachuteTrail();
    if (!m_parachuteParticleFile.empty())
    {
        // The offset is turned with the hero, so the trail starts at the same spot on him whatever
        // his bank angle.
        b2Vec2 const at = hero.GetPositionWithOffset() +
                          Engine::Maths::RotateInDegrees(m_parachuteTrailOffset, -hero.GetRotation());
        m_parachuteTrail =
            Effect("JustBehindPlayLayerSS", "Gravlin/Particles/" + m_parachuteParticleFile, at);
    }
    m_parachuteTrailTime = 5.0f;
}

// Used for every drop, including leaving the state. The order matters: the canopy's drawn place
// and the body's offset position are read before the layers, offset and lift are reset.
void EntityStateGravlinPhysicsBased_c::ReleaseParachute(EntityGravlin_c& hero)
{
    m_parachuteState = 0;
    if (Chance(SoundList_c::SPEECH_BEXO_RELEASE_CHANCE))
    {
        Speak_c::Instance().PushConversation(Speak_c::WHO::BEXO, SoundList_c::SPEECH_BEXO_RELEASE);
    }
    SoundList_c::SFX_PARACHUTE_RELEASE.Play(-96.0f);
    if (!BossFight())
    {
        AD::AudioTune_c::Instance().SetTune(AD::AudioTune_c::TUNES::FREEFALL, 1.0f);
    }

    // The canopy flies on as its own entity, from where and as large as it was drawn.
    Engine::AdvancedSprite::CompoundSpriteLayer* const canopy = hero.m_parachuteLayer;
    // Without a layer or sprite there is nothing to copy, and the hero is released without a
    // drifting canopy.
    if (canopy != nullptr && canopy->GetSprite() != nullptr)
    {
        Engine::AdvancedSprite::AdvancedSprite_c const& sprite = *canopy->GetSprite();
        new EntityParachute_c(canopy->GetPosition(), canopy->GetRotation(), sprite.getScaleX(),
                              sprite.getScaleY());
    }

    // The hero drops to where his body was drawn under the canopy.
    b2Vec2 const body = hero.GetPositionWithOffset();
    // Moving the hero and clearing the layer offset belong together; either one alone would make
    // the body jump by the height of the lift.
    hero.SetPosition(body);
    if (hero.m_bodyLayer != nullptr)
    {
        hero.m_bodyLayer->SetOffset(b2Vec2(0.0f, 0.0f));
    }
    b2Vec2 const size = EntityGravlin_c::m_hitSizeDefault;
    hero.ResizeBoxHits(size.x, size.y, 10.0f, b2Vec2(0.0f, 0.0f));
    if (canopy != nullptr)
    {
        canopy->SetIsEnabled(false);
    }
    m_canopySpread = false;

    m_parachuteCooldown = m_parachuteCooldownTotal = m_parachuteCooldownDuration;
    // Both position springs restart at the body's place; left at the old one, they would pull him
    // back to where he hung.
    m_positionXSpring.Snap(body.x);
    m_positionYSpring.Snap(body.y);
    m_parachuteOpeningT = 0.0f;
    m_canopyLift = 0.0f;
    m_parachuteReleasePending = false;

    hero.SetAnimationFreefall(true);
    ResetFastFall();
    m_releaseBoostTime = m_speedIncreaseJustAfterReleaseDuration;
    RodivUvede_c::Instance().PostEscapeEvent(RodivUvede_c::ESCAPE_EVENTS::RELEASE_CHUTE);
    StopParachuteTrail();
}

// Starts from the current scale, so an effect already changing his size blends in without a jump.
// Over 0.6 s the hero peaks at twice the base scale, the canopy at only 1.3 times.
void EntityStateGravlinPhysicsBased_c::StartTiltEffect(EntityGravlin_c& hero)
{
    float const base = EntityGravlin_c::m_baseScale;
    m_tiltEffectActive = true;
    m_tiltEffectTime = 0.0f;
    m_tiltEffectDuration = 0.6f;
    m_tiltEffectStartScale = hero.GetBaseScaleX();
    m_tiltEffectPeakScale = base * 2.0f;
    m_tiltEffectEndScale = base;
    m_tiltEffectCanopyPeakScale = base * 1.3f;
}

// Half a sine wave carries the scale up to the peak and back. Starting from base scale, a quarter
// of the way through the sine is about 0.71, so the hero is at about 1.71 times base.
void EntityStateGravlinPhysicsBased_c::ProcessTiltEffect(EntityGravlin_c& hero, float dt)
{
    if (!m_tiltEffectActive)
    {
        return;
    }
    m_tiltEffectTime = std::min(m_tiltEffectTime + dt, m_tiltEffectDuration);
    // A duration of zero counts as finished, which avoids dividing by it.
    float const u = m_tiltEffectDuration > 0.0f ? m_tiltEffectTime / m_tiltEffectDuration : 1.0f;
    float const s = std::sin(u * 3.14159265f);
    bool const firstHalf = u < 0.5f;
    // The starting point changes from the start scale to the end scale at the middle, where the
    // sine is 1 and both give exactly the peak, so the switch cannot be seen.
    float const from = firstHalf ? m_tiltEffectStartScale : m_tiltEffectEndScale;
    float scale = from + s * (m_tiltEffectPeakScale - from);
    if (m_tiltEffectTime >= m_tiltEffectDuration)
    {
        // Sets the end scale exactly, as the sine of the rounded pi is not quite 0.
        scale = m_tiltEffectEndScale;
        m_tiltEffectActive = false;
    }
    // The canopy's scale below is divided by this value, so zero or less is skipped.
    if (scale > 0.0f)
    {
        hero.SetScale(scale);
        if (hero.m_parachuteLayer != nullptr)
        {
            // The hero's scale already enlarges the canopy layer, so it is divided out. At the
            // peak the canopy should be 1.3 times base and the hero is 2 times, which gives the
            // layer 0.65.
            float const canopy = (from + (m_tiltEffectCanopyPeakScale - from) * s) / scale;
            hero.m_parachuteLayer->SetScale(canopy, canopy);
        }
    }
}
} // namespace Gravlin::Entity
