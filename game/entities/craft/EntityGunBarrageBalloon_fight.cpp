// The gunship's fight: the plans flight, the girl pal's charm, the hero's way in, the gun taken, the
// escape, and the plans secured.
#include <algorithm>
#include <cmath>

#include "engine/audio/Source.h"
#include "engine/core/GameBase.h"
#include "engine/core/Maths.h"
#include "engine/main/Game.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/physics/Zone.h"
#include "engine/scene/physics/ZoneShape.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "engine/scene/sprites/CompoundSpriteLayer.h"
#include "engine/services/Analytics.h"
#include "game/audio/SoundList.h"
#include "game/audio/Speak.h"
#include "game/core/EffectSprites.h"
#include "game/core/GameStatistics.h"
#include "game/core/GravlinGame.h"
#include "game/core/RodivUvede.h"
#include "game/entities/craft/EntityGunBarrageBalloon.h"
#include "game/entities/hazards/HazardEffects.h"
#include "game/entities/pals/EntityDoggy.h"
#include "game/entities/pickups/EntitySecretPlans.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/phases/PhaseEntryGunship.h"
#include "game/phases/PhaseManager.h"
#include "game/screens/HintText.h"
#include "game/screens/RulesStates.h"

namespace Gravlin::Entity
{
namespace
{
using Engine::Entity::LifeState;
using Sounds = AD::SoundList_c;
using Speak = AD::Speak_c;
using Hint = GravlinRulesStateMainGame_c::HintText;

// Null both when no game is running and when the game has no hero, so callers test one pointer.
// The hero may be returned in any life state; TryGetIn asks for a living one itself.
EntityGravlin_c* Hero()
{
    GravlinGame_c const* const game = Engine::Game_c::GetGravlinGame();
    return game != nullptr ? game->GetGravlin() : nullptr;
}

bool InTraining()
{
    GravlinGame_c const* const game = Engine::Game_c::GetGravlinGame();
    return game != nullptr && game->IsTrainingEnabled();
}

void StealPlansHint()
{
    // Every length below is a fraction of the window's width, heights included, so the hint keeps
    // its proportions on tall and wide screens. At a width of 1000 the text sits 300 from the left
    // and 150 below the top.
    b2Vec2 const window = EffectSprites::WindowSize();
    float const w = window.x;
    auto* hint = new Hint();
    hint->m_scale = 0.8f;
    hint->m_marginX = 0.2f;
    hint->m_position = b2Vec2(0.3f * w, window.y - 0.15f * w);
    hint->AddArrow(b2Vec2(-0.2f * w, 0.08f * w), 0.0f, true, true);
    hint->AddArrow(b2Vec2(-0.28f * w, 0.0f), -90.0f, false, false);
    hint->AddText(b2Vec2(0.0f, 0.0f), "MainGame.Hint.Gunship.StealPlans1", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    hint->AddText(b2Vec2(0.0f, -0.05f * w), "MainGame.Hint.Gunship.StealPlans2", 0.0f, 0.0f, 0.0f, 0.0f,
                  0.0f);
    GravlinRulesStateMainGame_c::AddHintText(hint);
}

void GetInHint(Engine::Entity::Entity_c& gunship)
{
    float const w = EffectSprites::WindowSize().x;
    auto* hint = new Hint();
    hint->m_scale = 0.8f;
    hint->m_marginX = 0.2f;
    // This hint is tied to the gunship, which is still moving while the player reads it, unlike
    // the steal hint, which is laid out against the window.
    hint->SetEntityToTrack(gunship);
    hint->m_position = b2Vec2(-0.1f * w, 0.45f * w);
    hint->AddArrow(b2Vec2(0.25f * w, -0.1f * w), 180.0f, false, false);
    hint->AddArrow(b2Vec2(-0.25f * w, -0.1f * w), 180.0f, true, true);
    hint->AddText(b2Vec2(0.0f, 0.0f), "MainGame.Hint.Gunship.GetIn1", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    hint->AddText(b2Vec2(0.0f, -0.05f * w), "MainGame.Hint.Gunship.GetIn2", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    GravlinRulesStateMainGame_c::AddHintText(hint);
}
} // namespace

// Steps up by one for every two gunships taken and stops at six: 0 or 1 gives 3, 2 or 3 gives 4, 4
// or 5 gives 5, and 6 or more gives 6. Zero is a real input: SecurePlans passes it when there are
// no statistics to read.
int EntityGunBarrageBalloon_c::BonusFor(unsigned gunshipsTaken)
{
    if (gunshipsTaken <= 1)
    {
        return 3;
    }
    if (gunshipsTaken <= 3)
    {
        return 4;
    }
    return gunshipsTaken <= 5 ? 5 : 6;
}

// Prepares three hidden plan sprites at the on-screen plans counter and hands over to FlyPlans by
// changing the phase. The start is a screen position, not a world one, because the counter does
// not scroll with the world.
void EntityGunBarrageBalloon_c::SetUpPlansFlight()
{
    using Engine::Maths::RandomFloatRange;
    b2Vec2 const window = EffectSprites::WindowSize();
    m_plansStart = b2Vec2(window.x * (GravlinRulesStateMainGame_c::secretPlansCountXPercent + 0.002f),
                          window.y - window.x * GravlinRulesStateMainGame_c::secretPlansCountYPercent);
    for (FlyingPlan_s& plan : m_plans)
    {
        // The array may still hold sprites from an earlier flight; they are let go before their
        // pointers are overwritten.
        if (plan.sprite != nullptr)
        {
            plan.sprite->ScheduleForDeletion();
        }
        plan.sprite = EffectSprites::Make("JustBehindPlayLayerSS", "SECRET_PLANS_00", m_plansStart, 0,
                                          Stage::Color3B{255, 255, 255}, 255);
        plan.sprite->setScale(
            (GravlinRulesStateMainGame_c::secretPlansScale + RandomFloatRange(-0.05f, 0.05f)) *
            Engine::GameBase_c::m_deviceScaleNarrowest);
        plan.sprite->setVisible(false);
        plan.sprite->SetPlayType(Engine::AdvancedSprite::PlayType::PingPong);
        plan.sprite->setRotation(-30.0f);
        plan.elapsed = 0.0f;
        plan.duration = 1.0f + RandomFloatRange(-0.1f, 0.1f);
        plan.spin = 360.0f + RandomFloatRange(-90.0f, 90.0f);
        plan.soundPlayed = false;
    }
    // The plans leave in the order 2, 1, 0: the first almost at once, the next after 0.25 to 0.5
    // seconds, the last 0.25 to 0.5 after that, so 1 second at the latest. Even the first delay
    // must be above zero, because FlyPlans takes a plan off the player only when a positive delay
    // runs out.
    m_plans[2].delay = 0.001f;
    m_plans[1].delay = 0.25f + RandomFloatRange(0.0f, 0.25f);
    m_plans[0].delay = m_plans[1].delay + 0.25f + RandomFloatRange(0.0f, 0.25f);
    m_fightPhase = Phase::PlansInFlight;
    if (InTraining() && !GravlinRulesStateMainGame_c::m_gunshipTrainingDisplayedThisGame)
    {
        StealPlansHint();
    }
}

// Runs the three plans from the counter into the hatch, each through waiting, flying and landed.
// The phase ends only when all three have landed, and then either the pal's charm or the Open
// phase follows.
void EntityGunBarrageBalloon_c::FlyPlans(float dt)
{
    m_palWindowOpen = true;
    int arrived = 0;
    // Worked out anew each step, since the hatch is a point in the world and the sprites live in
    // screen space; a plan in flight bends towards wherever the hatch is now.
    b2Vec2 const end = EffectSprites::WorldToScreen(m_insidePoint);
    for (FlyingPlan_s& plan : m_plans)
    {
        if (plan.delay > 0.0f)
        {
            plan.delay -= dt;
            if (plan.delay <= 0.0f)
            {
                // The plan is lost at take-off, not on landing, and only once, because the delay
                // is no longer positive afterwards. With a delay of 0.001 and a step of 0.016 the
                // loss comes on the first step and the sprite starts moving on the second.
                if (GravlinGame_c* game = Engine::Game_c::GetGravlinGame())
                {
                    game->LoseSecretPlans(1);
                }
            }
            continue;
        }
        if (!plan.soundPlayed)
        {
            plan.soundPlayed = true;
            Engine::AD::SourceHandle later;
            Sounds::SFX_GLIM_MAP_IN_HATCH.Play(0.0f, 0.75f, later);
        }
        // A landed plan stays in this branch on later steps, so the count, which restarts at zero
        // each step, reaches three once the last one is in.
        if (plan.elapsed >= plan.duration)
        {
            if (plan.sprite != nullptr)
            {
                plan.sprite->setVisible(false);
            }
            ++arrived;
            continue;
        }
        // Held at the duration so that the curve's input never passes 1 and the sprite cannot
        // overshoot the hatch.
        plan.elapsed = std::min(plan.elapsed + dt, plan.duration);
        if (plan.sprite != nullptr)
        {
            float const t = Engine::Maths::AccelerationSine2Curve(plan.elapsed / plan.duration);
            plan.sprite->setVisible(true);
            EffectSprites::MoveIfChanged(*plan.sprite, m_plansStart + t * (end - m_plansStart));
            plan.sprite->setRotation(plan.sprite->getRotation() + dt * plan.spin);
        }
    }
    if (arrived < 3)
    {
        return;
    }
    // The lid shuts on the stolen plans, so the Open phase starts with no way in; TryGetIn turns
    // the hero away until m_lidOpen is set again.
    if (m_lidOpen)
    {
        Sounds::SFX_GLIM_HATCH_CLOSE.Play();
        m_lidOpen = false;
    }
    // PalCheck has already moved the phase to Charmed when it answers true, and setting Open then
    // would undo that.
    if (!PalCheck())
    {
        m_fightPhase = Phase::Open;
    }
}

// Starts the charm if the hero owns the girl doggy, the flag is up and the window is open, which
// FlyPlans sees to. On success it changes the phase and starts the two-second wait that the
// Charmed case counts down; on failure it changes nothing.
bool EntityGunBarrageBalloon_c::PalCheck()
{
    EntityGravlin_c* const hero = Hero();
    if (!m_palWindowOpen || hero == nullptr || !m_palFlagRaised ||
        hero->m_petSlots[EntityDoggy_c::Type::DoggyGirl].Get() == nullptr)
    {
        return false;
    }
    Speak::Instance().ResetForBoss();
    Speak::Instance().PushCriticalConversation(Speak::WHO::GLIMZERS,
                                               Sounds::SPEECH_GLIMZERS_LET_HER_HAVE_THEM);
    m_waitTimer = 2.0f;
    m_fightPhase = Phase::Charmed;
    return true;
}

// Moves the listed parts to another drawing layer at one depth. The rising index keeps their order
// among themselves, so the list must run in drawing order.
void EntityGunBarrageBalloon_c::Relayer(char const* drawingLayer, int z)
{
    Engine::LayerDesc* const layer = Engine::LayerManager::Instance().GetLayer(drawingLayer);
    int index = 0;
    for (Engine::AdvancedSprite::CompoundSpriteLayer* part : m_relayering)
    {
        part->SetZOrder(layer, z, index++);
    }
}

// Offers the hatch to the hero while he can use it and starts the pull once he is in the zone
// above it. A hero who is missing, not alive, stunned or already carrying guns gets no offer, and
// neither does anyone while the lid is shut.
void EntityGunBarrageBalloon_c::TryGetIn(EntityGravlin_c* hero)
{
    bool const mayGetIn = hero != nullptr && hero->GetLifeState() == LifeState::Alive &&
                          !hero->GetIsStunned() &&
                          !hero->HasActivePowerUp(EntityGravlin_c::PowerUpTypes::Guns) && m_lidOpen;
    if (!mayGetIn)
    {
        // Besides hiding the arrow this puts out the gunship's lights, because FightTail shows
        // them only while the marker is held.
        m_enterMarker.Release();
        return;
    }
    if (m_enterMarker.Get() == nullptr)
    {
        m_enterMarker.Hold(HazardEffects::Start("UI", "Gravlin/Particles/ENTER_BLIMP.plist", m_insidePoint));
        if (InTraining() && !GravlinRulesStateMainGame_c::m_gunshipTrainingDisplayedThisGame)
        {
            // Set with the second hint, not the first: from here on neither the steal hint nor
            // this one appears again while the flag stands.
            GravlinRulesStateMainGame_c::m_gunshipTrainingDisplayedThisGame = true;
            GetInHint(*this);
        }
    }
    if (Engine::Effects::EffectsParticleSystem* marker = m_enterMarker.Get())
    {
        HazardEffects::MoveTo(*marker, "UI", m_insidePoint + b2Vec2(0.0f, 300.0f));
    }
    if (m_hatchZone == nullptr ||
        !m_hatchZone->GetShape().IsEntityInZone(*hero, hero->GetPositionWithOffset()))
    {
        return;
    }
    Speak::Instance().ResetForBoss();
    Speak::Instance().PushCriticalConversation(Speak::WHO::GLIMZERS, Sounds::SPEECH_GLIMZERS_OUTSIDE_HIT);
    m_fightPhase = Phase::PulledIn;
    m_phaseTimer = 0.0f;
    // The route is inside the hatch, then the seat, then the gun. FollowPath relies on these three
    // sitting in slots 1 to 3, after the slot for the start.
    hero->StartMoveToTarget(m_insidePoint);
    hero->m_moveToTargetPath.push_back(m_seatPoint);
    hero->m_moveToTargetPath.push_back(GunPosition());
    // The parts stay raised while he is aboard; TakeGun puts them back on the play layer.
    Relayer("PlayLayer2", 5);
    m_enterMarker.Release();
}

// Rewrites the hero's route from the gunship's present points, since those are recomputed each
// step and the stored ones would lag behind a moving hull. A path that is too short is first grown
// to four points, so the writes below stay in range; slot 0 is left alone if it exists.
void EntityGunBarrageBalloon_c::FollowPath(EntityGravlin_c& hero)
{
    std::vector<b2Vec2>& path = hero.m_moveToTargetPath;
    if (path.size() < 4)
    {
        path.resize(4, m_insidePoint);
    }
    path[1] = m_insidePoint;
    path[2] = m_seatPoint;
    path[3] = GunPosition();
}

// Ends the ride: finishes the hero's move, arms him, and sends the gunship into its escape. The
// progress of 1 is set only here, because the pull stops short at 0.99.
void EntityGunBarrageBalloon_c::TakeGun(EntityGravlin_c& hero)
{
    hero.m_moveToTargetProgress = 1.0f;
    hero.ApplyPowerUp(EntityGravlin_c::PowerUpTypes::Guns);
    m_fightPhase = Phase::Escape;
    Speak::Instance().ResetForBoss();
    Speak::Instance().PushCriticalConversation(Speak::WHO::GLIMZERS,
                                               Sounds::SPEECH_GLIMZERS_OUTSIDE_PINCHED_MI_SHOOTAS);
    // The gun's angle is passed on before its layer is hidden, so he takes over the weapon the way
    // it was pointing; with no layer the angle is 0.
    hero.ApplyGunRelease(m_gunLayer != nullptr ? m_gunLayer->GetRotation() : 0.0f);
    if (m_gunLayer != nullptr)
    {
        m_gunLayer->SetVisible(false);
    }
    Relayer("PlayLayer", 0);
    GunExplosionEffect(GunPosition());
    m_sparkTrail.Hold(
        HazardEffects::Start("PlayLayerSS", "Gravlin/Particles/SPARK_TRAIL.plist", GunPosition()));
    Sounds::SFX_EXPLOSION_SHORT.Play();
    PhaseEntryGunship_c::BumpPatternIndex();
}

// Pays out the plans, whether the girl charmed them loose or the hero climbed in. Both ways shut
// the lid, burst the side hatch and drop a bundle, but only the hero's own entry is counted as a
// takeover.
void EntityGunBarrageBalloon_c::SecurePlans(bool byPal)
{
    if (m_lidOpen)
    {
        Sounds::SFX_GLIM_HATCH_CLOSE.Play();
        m_lidOpen = false;
    }
    // The TakingGun phase later counts up from this zero; without the reset it would begin with
    // the time already spent on the pull.
    m_phaseTimer = 0.0f;
    b2Vec2 const at = m_sideHatchLayer != nullptr ? m_sideHatchLayer->GetPosition() : GetPosition();
    if (m_sideHatchLayer != nullptr)
    {
        Engine::AdvancedSprite::SpriteDescription_c once("BARRAGE_GUNSHIP_HATCH_00");
        once.m_fps = 15;
        once.m_playType = Engine::AdvancedSprite::PlayType::Once;
        m_sideHatchLayer->SetAnimationOld(once, Engine::AdvancedSprite::AnimStartPlayMode::StartNow);
    }
    for (char const* list :
         {"Gravlin/Particles/DEAD_GLIMZ.plist",
          byPal ? "Gravlin/Particles/LOVE_EXPLOSION.plist" : "Gravlin/Particles/COLLECT_SMOKE.plist"})
    {
        if (Engine::Effects::EffectsParticleSystem* system = HazardEffects::Start("PlayLayer2SS", list, at))
        {
            system->SetStartDelay(0.25f);
        }
    }
    // Its 0.25 matches the start delay of the bursts above, so the bundle and the smoke belong to
    // the same moment.
    new EntitySecretPlansBundle_c(at, 0.25f);
    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    // The takeover is counted before the same counter is read below, so that a first capture is
    // meant to be priced as number 1 and not 0.
    if (!byPal)
    {
        CountInCurrentRun(PerGameWord::TakeControlOfGunship);
        Engine::Analytics::LogEvent("StoleGuns");
    }
    unsigned const taken = game != nullptr && game->m_statistics != nullptr
                               ? game->m_statistics->m_perGame.Get(PerGameWord::TakeControlOfGunship)
                               : 0u;
    int const bonus = BonusFor(taken);
    if (game != nullptr)
    {
        game->SecureSecretPlans(bonus);
        if (game->m_statistics != nullptr && game->m_rankManager.GetRawRank() < 1)
        {
            game->m_statistics->m_data.FlightTrained = true;
            game->m_statistics->m_changed = true;
        }
    }
    // The Charmed case sets m_plansGiven before calling, which keeps this line for captures by the
    // hero.
    if (!m_plansGiven)
    {
        Speak::Instance().PushCriticalConversation(
            Speak::WHO::BEXO,
            bonus == 3 ? static_cast<Engine::AD::SoundBase_c&>(Sounds::SPEECH_BEXO_PLANS_IN_THE_BAG)
                       : Sounds::SPEECH_BEXO_BONUS_PLANS);
    }
}

// The part of the step shared by all phases: it moves the hull towards the target the phase has
// set, then lets lid, hatch, guns and particles follow. It must run after the switch in FightStep,
// or the springs would chase last step's targets.
void EntityGunBarrageBalloon_c::FightTail(float dt)
{
    b2Vec2 const old = GetPosition();
    m_positionSpring.Process(dt);
    Entity_c::SetPosition(m_positionSpring.GetCurrent());
    m_velocity = CraftParts::MeasuredVelocity(old, GetPosition(), dt, m_velocity);
    if (m_lightsLayer != nullptr)
    {
        m_lightsLayer->SetVisible(m_enterMarker.Get() != nullptr);
    }
    // A mirrored hull opens its lid the other way round: an opening of 120 degrees becomes 240.
    float const open = m_flipped ? 360.0f - m_lidOpenAngle : m_lidOpenAngle;
    m_lidSpring.SetTarget(m_lidOpen ? open : 0.0f);
    m_lidSpring.Process(dt);
    float const lid = m_lidSpring.GetCurrent();
    if (m_lidLayer != nullptr)
    {
        m_lidLayer->SetRotationOffset(lid);
    }
    int const whole = static_cast<int>(lid);
    // Compares whole degrees so the slam fires once per closing: going from 3.2 to 0.7 reads as 3
    // then 0 and triggers it, while the next step reads 0 and 0 and does not.
    if (m_lastLidRotation >= 1 && whole == 0)
    {
        HazardEffects::Start("PlayLayer2SS", "Gravlin/Particles/LID_SLAM.plist", m_insidePoint);
    }
    m_lastLidRotation = whole;
    if (m_lidMode == 1)
    {
        m_pilotHatchSpring.SetTarget(m_lidOpen && m_fightPhase == Phase::Open ? 170.0f : 100.0f);
        m_pilotHatchSpring.Process(dt);
        if (m_pilotHatchLayer != nullptr)
        {
            b2Vec2 offset = m_pilotHatchLayer->GetOffset();
            offset.y = m_pilotHatchSpring.GetCurrent();
            m_pilotHatchLayer->SetOffset(offset);
        }
    }
    if (m_hatchZone != nullptr)
    {
        ProcessGuns(dt);
    }
    if (Engine::Effects::EffectsParticleSystem* trail = m_sparkTrail.Get())
    {
        HazardEffects::MoveTo(*trail, "PlayLayerSS", GunPosition());
    }
    b2Vec2 const exhausts[3] = {b2Vec2(-90.0f, 40.0f), b2Vec2(-90.0f, -50.0f), b2Vec2(-95.0f, -120.0f)};
    for (int i = 0; i < 3; ++i)
    {
        if (Engine::Effects::EffectsParticleSystem* exhaust = m_exhaust[i].Get())
        {
            b2Vec2 point = exhausts[i];
            // Mirrored by hand, because these points are not sprite layers: (-90, 40) becomes (90,
            // 40) before scaling and rotation.
            point.x = m_flipped ? -point.x : point.x;
            HazardEffects::MoveTo(
                *exhaust, "InFrontOfPlayLayerSS",
                GetPosition() + Engine::Maths::RotateInDegrees(GetBaseScaleX() * point, -GetRotation()));
        }
    }
    // A gunship whose script has run out leaves here once it stops firing. Escape is exempt
    // because it has its own exit, which also ends the boss fight.
    if (m_fightPhase != Phase::Escape && m_scriptFinished && !m_firing)
    {
        SetLifeState(LifeState::ToRemove);
    }
}

// One step of the fight: advance the script, derive the hatch points, run the current phase, then
// FightTail. The phases use points taken before the hull moves, so all of them agree within a
// step.
void EntityGunBarrageBalloon_c::FightStep(float dt)
{
    dt = std::max(dt, 0.0f);
    if (m_droneSource)
    {
        m_droneVolumeSpring.Process(dt);
        m_droneSource->SetVolumedB(m_droneVolumeSpring.GetCurrent());
    }
    m_scriptFinished = m_navigationManager.Process(dt);
    float const s = GetBaseScaleX();
    float const sy = GetBaseScaleY();
    bool const lidMirrored = m_flipped;
    float const m = lidMirrored ? 70.0f : -70.0f;
    b2Vec2 const position = GetPosition();
    // At scale 1, unmirrored and at (500, 1000), the seat is (430, 1030) and the inside point
    // (430, 1130). The zone's centre is then 300 higher, at 1430, plus 80 for a hero of scale 1.
    m_insidePoint = position + b2Vec2(m * s, 30.0f * s + 100.0f * sy);
    m_seatPoint = position + b2Vec2(m * s, 30.0f * s);
    EntityGravlin_c* const hero = Hero();
    m_hatchZoneCentre = b2Vec2(m_insidePoint.x, m_insidePoint.y + 300.0f +
                                                    (hero != nullptr ? 80.0f * hero->GetBaseScaleY() : 0.0f));
    // Only Approach and Open call this. In the phases between, the switch leaves the spring's
    // target alone, so the hull settles where it was last sent even though the script is still
    // processed.
    auto placeHatch = [this]
    {
        m_positionSpring.SetTarget(m_navigationManager.GetPosition());
        if (m_hatchZone != nullptr)
        {
            m_hatchZone->GetShape().SetPosition(m_hatchZoneCentre);
            m_hatchZone->DisableSensor();
        }
    };
    switch (m_fightPhase)
    {
    case Phase::Approach:
        placeHatch();
        if (m_lidOpen)
        {
            SetUpPlansFlight();
        }
        PalCheck();
        break;
    case Phase::PlansInFlight:
        FlyPlans(dt);
        break;
    case Phase::Charmed:
        m_waitTimer -= dt;
        if (m_waitTimer <= 0.0f)
        {
            // The script is dropped because the escape steers the position spring by itself.
            m_navigationManager.AbortCurrentList();
            m_fightPhase = Phase::Escape;
            m_plansGiven = true;
            SecurePlans(true);
            // The hero or the pal may be gone by now: the gunship flees with the plans all the same.
            EntityGravlin_c* const owner = Hero();
            EntityDoggy_c* const girl =
                owner != nullptr ? owner->m_petSlots[EntityDoggy_c::Type::DoggyGirl].Get() : nullptr;
            if (girl != nullptr)
            {
                girl->m_leaveOwner = true;
            }
        }
        break;
    case Phase::Open:
        placeHatch();
        TryGetIn(hero);
        if (m_palWindowOpen && hero != nullptr)
        {
            PalCheck();
        }
        break;
    case Phase::PulledIn:
        if (hero != nullptr)
        {
            m_phaseTimer = std::min(m_phaseTimer + dt, m_pullInTime);
            FollowPath(*hero);
            // Capped below 1 so the move stays unfinished until TakeGun completes it. Halfway
            // through m_pullInTime the progress is 0.5. That time must be above zero, as it is the
            // divisor.
            hero->m_moveToTargetProgress = std::min(m_phaseTimer / m_pullInTime, 0.99f);
            if (hero->m_moveToTargetProgress >= 0.99f)
            {
                SecurePlans(false);
                m_waitTimer = 2.0f;
                m_fightPhase = Phase::Inside;
                m_inside = true;
                Sounds::SFX_GLIMZER_IMPACT.Play(0.0f);
            }
        }
        break;
    case Phase::Inside:
        m_waitTimer -= dt;
        if (m_waitTimer <= 0.0f)
        {
            m_fightPhase = Phase::TakingGun;
        }
        break;
    case Phase::TakingGun:
        if (hero != nullptr)
        {
            m_phaseTimer = std::min(m_phaseTimer + dt, m_takeGunTime);
            FollowPath(*hero);
            if (m_phaseTimer >= m_takeGunTime)
            {
                TakeGun(*hero);
            }
        }
        break;
    case Phase::Escape:
        // Shrinks by half a unit per second, so from full size the floor of 0.5 is reached after
        // one second.
        m_scale = std::max(m_scale - 0.5f * dt, 0.5f);
        // The target climbs from its own last value, not from the hull's position, which gives a
        // steady 600 units a second however far the spring trails.
        m_positionSpring.SetTarget(m_positionSpring.GetTarget() + b2Vec2(0.0f, 600.0f * dt));
        m_rollOffset += 5.0f * dt;
        // The life state is tested so that the boss fight is ended once, even if another step runs
        // before the removal.
        if (IsOffScreen() && GetLifeState() == LifeState::Alive)
        {
            PhaseManager_c::Instance().EndBossFight();
            SetLifeState(LifeState::ToRemove);
            RodivUvede_c::Instance().DisableAndReset();
            Speak::Instance().PushCriticalConversation(Speak::WHO::BEXO, Sounds::SPEECH_BEXO_POSITIVE);
        }
        break;
    default:
        break;
    }
    FightTail(dt);
}
} // namespace Gravlin::Entity
