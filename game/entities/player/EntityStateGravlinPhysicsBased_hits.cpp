// The falling hero thrown about: the stun (and the super jump), the bounce off balloons, the fling
// after the gunship's guns, barrel rolls, the dive's particle effects, the hit trails, the chilly
// remarks, and the death check that sends a dying hero to the state of his death type (auto-avoid
// is in EntityStateGravlinPhysicsBased_avoid.cpp). Times in seconds, scales as multiples of the sprite's
// size, angles in degrees.
#include <algorithm>
#include <cmath>

#include "engine/audio/Source.h"
#include "engine/core/Maths.h"
#include "engine/main/Game.h"
#include "game/audio/AudioDive.h"
#include "game/audio/SoundList.h"
#include "game/audio/Speak.h"
#include "game/core/EffectSprites.h"
#include "game/core/GameStatistics.h"
#include "game/core/GravlinGame.h"
#include "game/core/RodivUvede.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/entities/player/ScalePulse.h"
#include "game/entities/player/EntityStateGravlinPhysicsBased.h"
#include "game/screens/RulesStates.h"

namespace Gravlin::Entity
{
using State = EntityStateGravlinPhysicsBased_c;

// ApplyStun uses these two times when its caller passes -1.
float const State::m_defaultStunnedTime = 0.5f;
float const State::m_defaultStunnedInvulnerabilityTime = 1.5f;
// A multiple of the hero's base scale, like the bounce scale below, so changing the base scale
// moves both peaks with it.
float const State::m_stunnedScale = 3.0f;
float const State::m_stunnedSpringAcceleration = 6.0f;
// Added to the rotation spring's target for each second of a tumbling stun.
float const State::m_defaultStunnedRotationSpeed = 20.0f;
float const State::m_stunnedRotationSpringAcceleration = 6.0f;
float const State::m_defaultBounceTime = 2.0f;
float const State::m_bounceScale = 2.0f;
float const State::m_bounceSpringAcceleration = 6.0f;

namespace
{
char const* const kEffectsLayer = "PlayLayer2SS";
char const* const kShockwave = "Gravlin/Particles/BOMB_SHOCKWAVE.plist";

// A particle system at a world point on a drawing layer; null without a scene, layer or list.
Engine::Effects::EffectsParticleSystem* StartAt(char const* layer, char const* list, b2Vec2 const& world)
{
    return EffectSprites::StartParticles(layer, list, EffectSprites::WorldToScreen(world), 0.0f);
}

// A source may still be held after its sound has ended, so holding one is not enough to count as
// playing.
bool FlipSoundPlays(EntityGravlin_c const& hero)
{
    return hero.m_loopedFlipSource && !hero.m_loopedFlipSource->IsStopped();
}

// The held looping flip sound starts again at -2 dB, its volume spring falling to -12 dB. A flip
// still playing is stopped first, so no loop is ever left without a holder.
void StartFlipSound(EntityGravlin_c& hero, float flipSoundTime)
{
    if (hero.m_loopedFlipSource)
    {
        hero.m_loopedFlipSource->StopSound(false);
        hero.m_loopedFlipSource.reset();
    }
    AD::SoundList_c::SFX_BEXO_LOOPED_FLIP.Play(-2.0f, hero.m_loopedFlipSource);
    hero.m_loopedFlipVolume.Snap(-2.0f);
    hero.m_loopedFlipVolume.SetTarget(-12.0f);
    hero.m_loopedFlipTime = flipSoundTime;
}

// Unless a timed flip still runs, the looping flip sound stops and is let go.
void StopFlipSoundUnlessTimed(EntityGravlin_c& hero)
{
    // A time above zero means the caller of StartFlipSound asked for the sound to outlast the
    // move, so the end of a bounce, roll or stun leaves it alone. A time of 0 ties the sound to
    // the move.
    if (hero.m_loopedFlipTime > 0.0f)
    {
        return;
    }
    if (hero.m_loopedFlipSource)
    {
        hero.m_loopedFlipSource->StopSound(true);
    }
    hero.m_loopedFlipSource.reset();
}

// Gives the hero his default hit box again at the end of a stun, bounce or barrel roll. Without a
// physics body there is nothing to resize.
void RestoreHitBox(EntityGravlin_c& hero)
{
    if (hero.GetPhysicsBody() != nullptr)
    {
        b2Vec2 const size = EntityGravlin_c::m_hitSizeDefault;
        hero.ResizeBoxHits(size.x, size.y, 10.0f, b2Vec2(0.0f, 0.0f));
    }
}
} // namespace

// Puts every stun, bounce, roll and trail value into its idle state. The scale springs start at
// the hero's present scale, so no leftover pulse pulls at his size.
void EntityStateGravlinPhysicsBased_c::ResetHitsAndTricks(EntityGravlin_c& hero)
{
    float const base = EntityGravlin_c::m_baseScale;
    m_stunTime = m_stunScaleTime = 0.0f;
    m_stunScaleDuration = 0.25f;
    m_stunStartScale = m_stunPeakScale = m_stunEndScale = base;
    m_stunScaleSpring.Snap(hero.GetBaseScaleX());
    m_stunRotationSpeed = m_defaultStunnedRotationSpeed;
    m_stunTumble = m_superJumping = m_bouncing = m_barrelRolling = false;
    m_bounceDuration = 1.0f;
    m_bounceTime = 0.0f;
    m_bounceStartScale = m_bouncePeakScale = m_bounceEndScale = base;
    m_bounceScaleSpring.Snap(hero.GetBaseScaleX());
    m_barrelRollDuration = m_barrelRollScaleDuration = 0.5f;
    m_barrelRollTime = m_barrelRollScaleTime = m_barrelRollStartAngle = 0.0f;
    m_barrelRollsLeft = 0;
    m_barrelRollAngle = 360.0f;
    m_barrelRollDirection = m_barrelRollStartScale = m_barrelRollPeakScale = m_barrelRollEndScale = 1.0f;
    StopDiveEffects();
    m_hitTrailLower.Release();
    m_hitTrailUpper.Release();
    // With the chilly time at zero, the first remark comes as soon as the hero is found chilly.
    m_hitTrailTime = m_chillyTime = 0.0f;
}

// Starts a stun and returns true, or returns false and changes nothing if one is already running.
// ProcessStunned then carries it to its end and hands control back. A super jump is the same
// mechanism with its own time, pose and speech.
bool EntityStateGravlinPhysicsBased_c::ApplyStun(EntityGravlin_c& hero, bool resetFallSpeed, bool tumble,
                                                 float stunTime, float invulnerableTime, bool superJump,
                                                 float flipSoundTime)
{
    // This comes before all else so that a second hit during a stun cannot restart the sound,
    // lengthen the stun or count twice in the statistics.
    if (IsStunned())
    {
        return false;
    }
    StartFlipSound(hero, flipSoundTime);
    if (resetFallSpeed)
    {
        ResetFallSpeed();
    }
    float const base = EntityGravlin_c::m_baseScale;
    m_stunScaleTime = 0.0f;
    // The pulse starts from the size the hero has now, so a hit in the middle of a bounce or roll
    // does not make him jump in size.
    m_stunStartScale = hero.GetBaseScaleX();
    m_stunScaleSpring.Snap(m_stunStartScale);
    m_stunScaleSpring.SetAccel(m_stunnedSpringAcceleration);
    m_stunEndScale = base;
    m_stunPeakScale = base * m_stunnedScale;
    m_stunRotationSpeed = m_defaultStunnedRotationSpeed;

    hero.m_inControl = false;
    m_stunTumble = tumble;
    if (tumble)
    {
        if (superJump)
        {
            hero.SetAnimationReverseTumble();
            hero.SetAnimationFrame(9);
            // A super jump holds its heading instead of turning, and swells less: 3 times 0.75
            // gives a peak of 2.25 times the base scale.
            m_stunRotationSpeed = 0.0f;
            m_stunPeakScale *= 0.75f;
        }
        else
        {
            hero.SetAnimationTumble();
        }
    }
    // Exactly -1 asks for the default; any other value, 0 included, is taken as given.
    hero.m_invulnerableTime =
        invulnerableTime == -1.0f ? m_defaultStunnedInvulnerabilityTime : invulnerableTime;
    ResetFastFall();
    m_stunTime = stunTime == -1.0f ? m_defaultStunnedTime : stunTime;

    AD::Speak_c& speak = AD::Speak_c::Instance();
    if (superJump)
    {
        // ProcessStunned reads this flag when the stun ends, to go on into a forced fast fall.
        m_superJumping = true;
        TriggerPreFastfallEffect(hero);
        TriggerFastfallTrail(hero);
        // The scale pulse of a super jump lasts as long as the stun itself, and the time is the
        // caller's own value.
        m_stunTime = m_stunScaleDuration = stunTime;
        speak.PushCriticalConversation(AD::Speak_c::WHO::BEXO, AD::SoundList_c::SPEECH_BEXO_SUPER_BEXO);
        StartAt(kEffectsLayer, kShockwave, hero.GetPositionWithOffset());
    }
    else
    {
        m_superJumping = false;
        // An ordinary hit swells and shrinks in the first quarter of the stun: 0.125 seconds of
        // the default 0.5. The spring then has the rest of the time to settle.
        m_stunScaleDuration = m_stunTime * 0.25f;
        speak.PushCriticalConversation(AD::Speak_c::WHO::BEXO, AD::SoundList_c::SPEECH_BEXO_DAMAGE);
    }
    RodivUvede_c::Instance().PostCatchUpEvent(RodivUvede_c::CATCH_EVENTS::BEXO_STUNNED);

    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    if (game != nullptr && game->m_statistics != nullptr)
    {
        GravlinGamePerGameStatisticsData& run = game->m_statistics->m_perGame;
        // Zero stands for no stun recorded yet, so later stuns of the run leave the first distance
        // as it is. A first stun at less than one foot is stored as zero, and the next one is then
        // recorded instead.
        if (run.Get(PerGameWord::FirstStunDistance) == 0)
        {
            float const feet = game->m_distance * GravlinGame_c::kFeetPerMetre;
            // Converting a negative float to an unsigned integer is undefined, so anything not
            // above zero is stored as 0. Fractions of a foot are dropped.
            run.Set(PerGameWord::FirstStunDistance, feet > 0.0f ? static_cast<std::uint32_t>(feet) : 0u);
        }
    }
    CountInCurrentRun(PerGameWord::Stuns);
    return true;
}

// Only ends the time. If the scale is still away from its target, ProcessStunned goes on until it
// has settled and does the closing steps then.
void EntityStateGravlinPhysicsBased_c::CancelStunned(EntityGravlin_c& hero)
{
    m_stunTime = 0.0f;
    StopFlipSoundUnlessTimed(hero);
}

// Runs one step of the stun. The stun is over only when its time is spent and the scale spring has
// come to rest, so the hero may stay out of control slightly longer than the stun time.
void EntityStateGravlinPhysicsBased_c::ProcessStunned(EntityGravlin_c& hero, float dt)
{
    auto settled = [this]
    { return std::fabs(m_stunScaleSpring.GetCurrent() - m_stunScaleSpring.GetTarget()) <= 0.001f; };
    if (!IsStunned() && settled())
    {
        return;
    }
    m_stunTime = std::max(0.0f, m_stunTime - dt);
    m_stunScaleTime = std::min(m_stunScaleDuration, m_stunScaleTime + dt);
    // Without a tumble neither scale nor rotation is touched. The spring still rests where
    // ApplyStun snapped it, so such a stun ends as soon as its time is spent.
    if (m_stunTumble)
    {
        m_stunScaleSpring.SetTarget(ScalePulse(m_stunStartScale, m_stunPeakScale, m_stunEndScale,
                                               m_stunScaleDuration, m_stunScaleTime));
        m_stunScaleSpring.Process(dt);
        hero.SetScale(m_stunScaleSpring.GetCurrent());
        if (m_parachuteState == 0)
        {
            m_rotationSpring.SetAccel(m_stunnedRotationSpringAcceleration);
            // The target moves, not the angle itself, so the turn eases in. At 20 degrees a second
            // the default half second turns it by about 10 degrees, plus a little while the scale
            // settles. With the canopy out of its zero state the rotation is left alone.
            m_rotationSpring.SetTarget(m_rotationSpring.GetTarget() + dt * m_stunRotationSpeed);
        }
    }
    if (IsStunned() || !settled())
    {
        return;
    }
    // The closing steps run once: after this snap the spring counts as settled, so the next call
    // returns at the first test.
    m_stunScaleSpring.Snap();
    hero.SetScale(m_stunScaleSpring.GetCurrent());
    hero.CancelStunned();
    hero.m_inControl = true;
    // The tumble may have put its own acceleration on the rotation spring; normal steering needs
    // the usual one back.
    m_rotationSpring.SetAccel(m_rotationSpringAcceleration);
    if (m_stunTumble)
    {
        hero.SetAnimationFreefall(false);
    }
    if (m_superJumping)
    {
        // The canopy's six-second cool-down after a super jump is set where the canopy lives.
        m_superJumping = false;
        m_forceFastFall = true;
    }
    RestoreHitBox(hero);
}

// Replaces any trail the hero already has and starts the four seconds afresh. Only smoke has an
// upper trail besides the lower one.
void EntityStateGravlinPhysicsBased_c::ApplyHitTrail(EntityGravlin_c& hero, int type)
{
    static char const* const kLower[3] = {"Gravlin/Particles/RADIATION_TRAIL.plist",
                                          "Gravlin/Particles/MINE_GUNK.plist",
                                          "Gravlin/Particles/SMOKE_TRAIL_LOWER.plist"};
    m_hitTrailTime = 4.0f;
    m_hitTrailLower.Release();
    m_hitTrailUpper.Release();
    // The old trails are released before this test, so a type outside 0 to 2 simply clears them.
    // The test also keeps the index inside the table of three.
    if (type < 0 || type > 2)
    {
        return;
    }
    b2Vec2 const at = hero.GetPosition();
    m_hitTrailLower.Hold(StartAt("PlayLayerSS", kLower[type], at));
    if (type == EntityGravlin_c::HitTrailType::Smoke)
    {
        m_hitTrailUpper.Hold(StartAt("PlayLayerSS", "Gravlin/Particles/SMOKE_TRAIL_TOP.plist", at));
    }
}

void EntityStateGravlinPhysicsBased_c::ProcessHitTrails(EntityGravlin_c& hero, float dt)
{
    if (m_hitTrailTime <= 0.0f)
    {
        return;
    }
    m_hitTrailTime = std::max(0.0f, m_hitTrailTime - dt);
    // In the step where the time runs out the trails are released instead of moved, and later
    // calls stop at the first test.
    if (m_hitTrailTime > 0.0f)
    {
        m_hitTrailLower.MoveTo(hero.GetPosition());
        m_hitTrailUpper.MoveTo(hero.GetPosition());
        return;
    }
    m_hitTrailLower.Release();
    m_hitTrailUpper.Release();
}

// Changes the bouncing flag and the flip sound together. The sound is touched only when the flag
// really changes, and a bounce starts none while the hero is being moved to a target or a flip is
// already heard.
void EntityStateGravlinPhysicsBased_c::SetBouncing(EntityGravlin_c& hero, bool on, float flipSoundTime)
{
    if (on && !m_bouncing && !m_movingToTarget && !FlipSoundPlays(hero))
    {
        StartFlipSound(hero, flipSoundTime);
    }
    else if (!on && m_bouncing)
    {
        StopFlipSoundUnlessTimed(hero);
    }
    m_bouncing = on;
}

// The bounce swells the hero from his present size to twice the base scale and back over two
// seconds. One already running is left to finish, so touching several balloons in a row does not
// start it again.
void EntityStateGravlinPhysicsBased_c::ApplyBounce(EntityGravlin_c& hero, float flipSoundTime)
{
    if (m_bouncing)
    {
        return;
    }
    SetBouncing(hero, true, flipSoundTime);
    m_bounceTime = 0.0f;
    m_bounceStartScale = hero.GetBaseScaleX();
    m_bounceScaleSpring.Snap(m_bounceStartScale);
    m_bounceScaleSpring.SetAccel(m_bounceSpringAcceleration);
    m_bounceDuration = m_defaultBounceTime;
    m_bounceEndScale = EntityGravlin_c::m_baseScale;
    m_bouncePeakScale = EntityGravlin_c::m_baseScale * m_bounceScale;
    hero.m_inControl = false;
    hero.m_invulnerableTime = 1.0f;
    hero.SetAnimationTumble();
    ResetFastFall();
}

// Unlike ApplyBounce, this takes over a bounce already running and restarts its pulse. The scales
// are fixed, from 3.5 through 5.0 to 2.6, whatever the hero's size was, and the rotation jumps
// straight to the given angle.
void EntityStateGravlinPhysicsBased_c::ApplyGunRelease(EntityGravlin_c& hero, float angle)
{
    // A sound time of 0 lets the flip sound stop with the bounce, unless a timed one is still
    // running.
    SetBouncing(hero, true, 0.0f);
    m_bounceTime = 0.0f;
    m_bounceStartScale = 3.5f;
    m_bounceScaleSpring.Snap(3.5f);
    m_bounceScaleSpring.SetAccel(m_bounceSpringAcceleration);
    m_bouncePeakScale = 5.0f;
    m_bounceEndScale = 2.6f;
    m_bounceDuration = 1.0f;
    hero.m_invulnerableTime = 1.0f;
    hero.m_inControl = false;
    m_rotationSpring.Snap(angle);
    ResetFastFall();
}

void EntityStateGravlinPhysicsBased_c::ProcessBounce(EntityGravlin_c& hero, float dt)
{
    if (!m_bouncing)
    {
        return;
    }
    m_bounceTime = std::min(m_bounceDuration, m_bounceTime + dt);
    m_bounceScaleSpring.SetTarget(
        ScalePulse(m_bounceStartScale, m_bouncePeakScale, m_bounceEndScale, m_bounceDuration, m_bounceTime));
    // With the canopy in any other state the bounce's time still runs, but the spring waits and
    // the hero's scale is left alone.
    if (m_parachuteState == 0)
    {
        m_bounceScaleSpring.Process(dt);
        hero.SetScale(m_bounceScaleSpring.GetCurrent());
    }
    // Both the time and the spring must be done. The tolerance of 0.05 is wider than the stun's
    // 0.001, so the snap below takes up the last small difference before the final scale is set.
    if (m_bounceTime < m_bounceDuration ||
        std::fabs(m_bounceScaleSpring.GetCurrent() - m_bounceScaleSpring.GetTarget()) > 0.05f)
    {
        return;
    }
    m_bounceScaleSpring.Snap();
    hero.SetScale(m_bounceScaleSpring.GetCurrent());
    SetBouncing(hero, false, 0.0f);
    hero.m_inControl = true;
    hero.SetAnimationFreefall(false);
    RestoreHitBox(hero);
}

// Starts count full turns one after another. ProcessBarrelRoll calls this again for each further
// turn, passing -1 as the peak factor. Stun, bounce, fast fall and canopy all rule a roll out,
// since they steer the same rotation or scale.
void EntityStateGravlinPhysicsBased_c::DoBarrelRoll(EntityGravlin_c& hero, bool positive, int count,
                                                    float peakScaleFactor)
{
    if (IsStunned() || m_bouncing || m_fastFall || m_parachuteState != 0)
    {
        return;
    }
    SetBarrelRoll(hero, true);
    m_barrelRollTime = 0.0f;
    m_barrelRollsLeft = count;
    m_barrelRollAngle = positive ? 360.0f : -360.0f;
    m_barrelRollDirection = positive ? 1.0f : -1.0f;
    // Each turn is measured from the angle the hero has at its start, so a full 360 degrees brings
    // him back to that heading.
    m_barrelRollStartAngle = m_rotationSpring.GetCurrentSigned();
    if (peakScaleFactor == -1.0f)
    {
        return; // the next turn of a running roll keeps its scale pulse
    }
    m_barrelRollStartScale = hero.GetBaseScaleX();
    m_barrelRollPeakScale = peakScaleFactor * hero.GetBaseScaleX();
    m_barrelRollEndScale = EntityGravlin_c::m_baseScale;
    m_barrelRollScaleTime = 0.0f;
    // One scale pulse spans all the turns: at the 0.5 seconds a turn set in ResetHitsAndTricks,
    // three turns give a pulse of 1.5 seconds.
    m_barrelRollScaleDuration = m_barrelRollDuration * static_cast<float>(count);
}

// Turning the roll off when none is running does nothing, so ProcessBarrelRoll may ask for it
// freely. Ending a real one also sets the end scale at once, which matters when a stun or bounce
// cuts the pulse short.
void EntityStateGravlinPhysicsBased_c::SetBarrelRoll(EntityGravlin_c& hero, bool on)
{
    if (on && !m_barrelRolling && !FlipSoundPlays(hero))
    {
        StartFlipSound(hero, 0.0f);
    }
    else if (!on && m_barrelRolling)
    {
        StopFlipSoundUnlessTimed(hero);
        hero.SetScale(m_barrelRollEndScale);
        RestoreHitBox(hero);
    }
    m_barrelRolling = on;
}

// Moves the roll on by one step. It does not look at the rolling flag, so it must be called only
// during a roll; otherwise it would still write the rotation and the scale.
void EntityStateGravlinPhysicsBased_c::ProcessBarrelRoll(EntityGravlin_c& hero, float dt)
{
    if (IsStunned() || m_bouncing || m_parachuteState != 0)
    {
        SetBarrelRoll(hero, false);
        return;
    }
    m_barrelRollTime = std::min(m_barrelRollDuration, m_barrelRollTime + dt);
    m_barrelRollScaleTime = std::min(m_barrelRollScaleDuration, m_barrelRollScaleTime + dt);
    float const f = m_barrelRollDuration > 0.0f ? m_barrelRollTime / m_barrelRollDuration : 1.0f;
    // The angle is computed from the elapsed fraction and snapped, so the spring adds no lag.
    // Starting at 10 degrees, a positive roll halfway through stands at 10 + 0.5 * 360 = 190.
    m_rotationSpring.Snap(m_barrelRollStartAngle + f * m_barrelRollAngle);
    hero.SetScale(ScalePulse(m_barrelRollStartScale, m_barrelRollPeakScale, m_barrelRollEndScale,
                             m_barrelRollScaleDuration, m_barrelRollScaleTime));
    if (f < 1.0f)
    {
        return;
    }
    --m_barrelRollsLeft;
    if (m_barrelRollsLeft > 0)
    {
        // The remaining count goes in as the new count, and -1 keeps the running scale pulse. The
        // roll is still on, so the flip sound is not started again.
        DoBarrelRoll(hero, m_barrelRollDirection > 0.0f, m_barrelRollsLeft, -1.0f);
        return;
    }
    m_barrelRollsLeft = 0;
    SetBarrelRoll(hero, false);
}

void EntityStateGravlinPhysicsBased_c::TriggerPreFastfallEffect(EntityGravlin_c& hero)
{
    m_preFastFallEffect.Release();
    b2Vec2 const at = hero.GetPosition();
    // The shockwave stays where it was set off, as its pointer is not kept. Only the second effect
    // is held, to follow the hero for one second.
    StartAt(kEffectsLayer, kShockwave, at);
    m_preFastFallEffect.Hold(StartAt(kEffectsLayer, "Gravlin/Particles/MACH_SPEED.plist", at));
    m_preFastFallEffectTime = 1.0f;
}

void EntityStateGravlinPhysicsBased_c::TriggerFastfallTrail(EntityGravlin_c& hero)
{
    m_fastFallTrail.Release();
    m_fastFallTrail.Hold(StartAt(kEffectsLayer, "Gravlin/Particles/WIND_TRAIL.plist", hero.GetPosition()));
    m_fastFallTrailTime = Engine::Maths::RandomFloatRange(5.0f, 8.0f);
}

void EntityStateGravlinPhysicsBased_c::ProcessDiveEffects(EntityGravlin_c& hero, float dt)
{
    if (m_preFastFallEffectTime > 0.0f)
    {
        m_preFastFallEffectTime = std::max(0.0f, m_preFastFallEffectTime - dt);
        m_preFastFallEffect.MoveTo(hero.GetPosition());
        // The exact comparison is sound because std::max above returns precisely zero once the
        // time is used up.
        if (m_preFastFallEffectTime == 0.0f)
        {
            m_preFastFallEffect.Release();
        }
    }
    if (m_fastFallTrailTime > 0.0f)
    {
        m_fastFallTrailTime = std::max(0.0f, m_fastFallTrailTime - dt);
        m_fastFallTrail.MoveTo(hero.GetPosition());
        // The trail can be null, as StartAt gives null without a scene, layer or list.
        if (Engine::Effects::EffectsParticleSystem* trail = m_fastFallTrail.Get())
        {
            float const rotation = hero.GetRotation();
            // The trail turns with the hero. A rotation of 0 gives an angle of 90, and a rotation
            // of 30 gives 60 with both spins at -30, so the particles tilt with him but do not
            // spin during their life.
            trail->setAngle(90.0f - rotation);
            trail->setStartSpin(-rotation);
            trail->setEndSpin(-rotation);
        }
        if (m_fastFallTrailTime == 0.0f)
        {
            m_fastFallTrail.Release();
        }
    }
}

void EntityStateGravlinPhysicsBased_c::StopDiveEffects()
{
    m_preFastFallEffect.Release();
    m_fastFallTrail.Release();
    m_preFastFallEffectTime = m_fastFallTrailTime = 0.0f;
}

// The hero is chilly while his energy is at 1 or below. The wait between remarks runs down only
// then, and what is left of it is kept if he warms up in between.
void EntityStateGravlinPhysicsBased_c::CheckIfChilly(EntityGravlin_c& hero, float dt)
{
    if (hero.GetEnergy() > 1.0f)
    {
        hero.m_isChilly = false;
        return;
    }
    m_chillyTime -= dt;
    hero.m_isChilly = true;
    if (m_chillyTime > 0.0f)
    {
        return;
    }
    AD::Speak_c& speak = AD::Speak_c::Instance();
    if (Engine::Maths::RandomBool())
    {
        speak.PushConversation(AD::Speak_c::WHO::BEXO, AD::SoundList_c::SFX_BEXO_TEETH_CHATTER);
    }
    // The remark follows in either case; about half the time the teeth chatter is pushed ahead of
    // it. The next one is 8 to 15 seconds away.
    speak.PushConversation(AD::Speak_c::WHO::BEXO, AD::SoundList_c::SPEECH_BEXO_CHILLY);
    m_chillyTime = Engine::Maths::RandomFloatRange(8.0f, 15.0f);
}

// Returns true once the hero has been sent to his death state, which tells the caller that he has
// left this one.
bool EntityStateGravlinPhysicsBased_c::CheckForDead(EntityGravlin_c& hero)
{
    if (hero.GetLifeState() != Engine::Entity::LifeState::Died)
    {
        return false;
    }
    hero.EndPowerUp(); // a dying hero holds no power-up
    // These three counts are independent, so one death may add to several of them or to none. They
    // are taken before the state changes, while the fall is still the current state.
    if (hero.m_isChilly)
    {
        CountInCurrentRun(PerGameWord::DeathsInPants);
    }
    if (hero.IsParachuteOpen())
    {
        CountInCurrentRun(PerGameWord::DeathsWithChuteDeployed);
    }
    if (AD::AudioDive_c::Instance().m_atTerminalVelocity)
    {
        CountInCurrentRun(PerGameWord::DeathsInTV);
    }
    GravlinRulesStateGameOver_c::PreStateSwitchTriggerDeathGameplayAndUpdateStats();
    static PerGameWord::Enum const kByType[5] = {PerGameWord::DeathsByFalling, PerGameWord::DeathsByExplosion,
                                                 PerGameWord::DeathsByFaceSplat, PerGameWord::DeathsByFire,
                                                 PerGameWord::DeathsByEviscerate};
    // A death type outside 0 to 4 counts as falling. The corrected value also picks the state
    // below, so the statistics and the state agree.
    int const type = hero.m_deathType >= 0 && hero.m_deathType <= 4 ? hero.m_deathType : 0;
    CountInCurrentRun(kByType[type]);
    AD::Speak_c::Instance().PushCriticalConversation(AD::Speak_c::WHO::BEXO,
                                                     AD::SoundList_c::SPEECH_BEXO_FALLING);
    hero.ChangeState(EntityGravlin_c::DeathStateName(type));
    return true;
}
} // namespace Gravlin::Entity
