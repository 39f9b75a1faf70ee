// The barrage balloons' jobs: the health wardrobe, the billboard, the wrecking balls, the nuclear
// balloon and its bomb, the pal cages and the coffin's revive.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/DebugPrintf.h"
#include "engine/core/GameBase.h"
#include "engine/core/Maths.h"
#include "engine/input/Controller.h"
#include "engine/main/Game.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/entities/EntitySimplePhysics.h"
#include "engine/scene/physics/Zone.h"
#include "engine/scene/physics/ZoneShape.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "engine/scene/sprites/CompoundSpriteLayer.h"
#include "engine/services/Analytics.h"
#include "game/audio/AudioControllers.h"
#include "game/audio/AudioMix.h"
#include "game/audio/AudioTune.h"
#include "game/audio/SoundList.h"
#include "game/audio/Speak.h"
#include "game/core/GameAssets.h"
#include "game/core/GameStatistics.h"
#include "game/core/GravlinGame.h"
#include "game/core/RodivUvede.h"
#include "game/entities/hazards/EntityBarrageBalloon.h"
#include "game/entities/hazards/EntityBomb.h"
#include "game/entities/hazards/EntityNuclearBomb.h"
#include "game/entities/hazards/EntitySidewinder.h"
#include "game/entities/hazards/HazardEffects.h"
#include "game/entities/hazards/HazardKills.h"
#include "game/entities/pals/DoggyCage.h"
#include "game/entities/pals/EntityPirateDoggy.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/phases/PhaseManager.h"
#include "game/screens/RulesStates.h"
#include "platform/stage/SceneRunner.h"

namespace Gravlin::Entity
{
namespace
{
using Engine::AdvancedSprite::AnimStartPlayMode;
using Engine::Entity::LifeState;
using SoundList = AD::SoundList_c;
using Speak = AD::Speak_c;

// Added to an angle, this turns sine into cosine: the balloon's sway runs a quarter swing apart
// from the ball's own rotation.
constexpr float kHalfPi = 1.5707963f;

// Null when there is no game or the game holds no hero, which happens after a death, so callers
// test the result before using it.
EntityGravlin_c* Hero()
{
    GravlinGame_c const* const game = Engine::Game_c::GetGravlinGame();
    return game != nullptr ? game->GetGravlin() : nullptr;
}

bool AliveHero(EntityGravlin_c const* hero)
{
    return hero != nullptr && hero->GetLifeState() == LifeState::Alive;
}

// Either timer is enough on its own. The wrecking ball and the nuclear balloon ask this before
// hurting the hero; the cages and the wardrobe do not, so a protected hero can still use those.
bool HeroProtected(EntityGravlin_c const& hero)
{
    return hero.m_invulnerableTime > 0.0f || hero.m_extraInvulnerableTime > 0.0f;
}

void Smoke(b2Vec2 const& at)
{
    HazardEffects::Start("InFrontOfPlayLayerSS", "Gravlin/Particles/COLLECT_SMOKE.plist", at);
}

float WindowWidth()
{
    return Stage::SceneRunner::Instance().GetWinSize().width;
}

// Overwrites the current phase's start delay instead of adding to it, and does nothing when no
// phase is running.
void PhaseWaits(float seconds)
{
    if (Phase_c* const phase = PhaseManager_c::Instance().GetCurrentPhase())
    {
        phase->m_startDelay = seconds;
    }
}

// The pal kind freed by each cage, in cage order (the spy cage comes before the biker's).
EntityDoggy_c::Type::Enum const kCagePals[9] = {
    EntityDoggy_c::Type::Normal,     EntityDoggy_c::Type::DoggyCoinMagnet, EntityDoggy_c::Type::DoggySpy,
    EntityDoggy_c::Type::DoggyBiker, EntityDoggy_c::Type::DoggyWizard,     EntityDoggy_c::Type::DoggyPirate,
    EntityDoggy_c::Type::DoggyPilot, EntityDoggy_c::Type::DoggyScientist,  EntityDoggy_c::Type::DoggyGirl};
} // namespace

// Cage kinds start at 4, so DoggyBiker (7) gives index 3 and frees the biker. A kind outside 4 to
// 12, such as Coffin (index 12), falls back to Normal. The table must stay in the same order as
// the cage values of Type::Enum.
int EntityBarrageBalloon_c::CagePalKind(Type::Enum cage)
{
    int const index = static_cast<int>(cage) - Type::DoggyNormal;
    return index >= 0 && index < 9 ? kCagePals[index] : EntityDoggy_c::Type::Normal;
}

// ---- health wardrobe ----

void EntityBarrageBalloon_c::ProcessHealthWardrobe(float dt)
{
    if (m_wardrobeLayer != nullptr)
    {
        // The rock angle comes from the previous frame's state 2 step further down. Half the
        // balloon's rotation is added, so the wardrobe tilts less than the bag it hangs from.
        m_wardrobeLayer->SetRotationOffset(m_wardrobeRock + GetRotation() * 0.5f);
    }
    // Each Process method here sets its layer offsets first, then ticks the sprite by zero time,
    // and only then reads layer positions. Keep that order when adding a layer.
    GetOrCreateCompoundSprite().Tick(0.0f);
    b2Vec2 const wardrobe = LayerPosition(m_wardrobeLayer);
    if (m_zone != nullptr)
    {
        m_zone->GetShape().SetPosition(wardrobe);
    }
    // The changing sound has finished. Dropping its handle makes this run once per sound, and the
    // rattle returns to -9 dB after being turned down to -96 dB when the doors closed.
    if (m_wardrobeChangeSound != nullptr && m_wardrobeChangeSound->IsStopped())
    {
        m_wardrobeChangeSound.reset();
        if (m_rattleSound != nullptr)
        {
            m_rattleSound->SetVolumedB(-9.0f);
        }
    }
    EntityGravlin_c* const hero = Hero();
    // m_useState drives the wardrobe: 0 waits for a hero, 1 pulls him in, 2 changes him behind
    // closed doors and 3 is spent. Nothing here leaves state 3, so each wardrobe works once.
    if (m_useState == 0)
    {
        if (!AliveHero(hero) || hero->HasActivePowerUp(EntityGravlin_c::PowerUpTypes::Guns) ||
            m_zone == nullptr)
        {
            return;
        }
        // Holding the fall speed controller starts here and ends when the change is complete, so
        // the hold spans states 1 and 2.
        if (m_zone->GetShape().IsEntityInZone(*hero, hero->GetPositionWithOffset()))
        {
            m_useTimer = 0.0f;
            m_useState = 1;
            hero->StartMoveToTarget(wardrobe);
            m_fallSpeedController.m_hold = true;
        }
        return;
    }
    if (hero == nullptr)
    {
        return;
    }
    if (m_useState == 1)
    {
        // Both timers are topped up on each frame of the pull and the change, so protection cannot
        // run out while the hero has no control.
        hero->m_invulnerableTime = 1.0f;
        hero->m_extraInvulnerableTime = 1.0f;
        m_useTimer = std::min(kWardrobePullTime, m_useTimer + dt);
        // The balloon keeps moving during the pull, so the end of the path is moved to where the
        // wardrobe is now.
        if (!hero->m_moveToTargetPath.empty())
        {
            hero->m_moveToTargetPath.back() = wardrobe;
        }
        // The pull runs from 0 to 1, and b is the shrink, with -1 meaning no scaling yet. At g =
        // 0.75, b is 0.5, so a hero of scale 1.0 is drawn at 0.75, halfway to 0.5.
        float const g = m_useTimer / kWardrobePullTime;
        float b = -1.0f;
        if (g > 0.99f)
        {
            // Progress stops at 0.99 so that the move is not finished yet; the end of the change
            // sets it to 1.
            hero->m_moveToTargetProgress = 0.99f;
            b = 0.98f;
        }
        else
        {
            hero->m_moveToTargetProgress = g;
            if (g > 0.5f)
            {
                b = (g - 0.5f) * 2.0f;
            }
        }
        hero->ResetFallSpeed();
        if (b >= 0.0f)
        {
            // Zero means the scale has not been captured yet. It is read once, because the next
            // line changes the hero's scale and a later read would start the shrink from an
            // already smaller size.
            if (m_heroStartScale == 0.0f)
            {
                m_heroStartScale = hero->GetBaseScaleX();
            }
            hero->SetScale(m_heroStartScale + (0.5f - m_heroStartScale) * b);
        }
        if (g >= 0.99f)
        {
            m_useState = 2;
            m_useTimer = 0.0f;
            GetOrCreateCompoundSprite().SetAnimationOld(m_animWardrobeClosing, AnimStartPlayMode::StartNow);
            if (m_wardrobeClothesLayer != nullptr)
            {
                m_wardrobeClothesLayer->SetVisible(false);
            }
            // The hero stays hidden for the whole of state 2 and is shown again when the doors
            // open.
            hero->SetVisible(false);
            if (m_rattleSound != nullptr)
            {
                m_rattleSound->SetVolumedB(-96.0f);
            }
            SoundList::SFX_WARDROBE_GET_CHANGED.Play(-9.0f, m_wardrobeChangeSound);
        }
        return;
    }
    if (m_useState != 2)
    {
        return;
    }
    hero->m_invulnerableTime = 1.0f;
    hero->m_extraInvulnerableTime = 1.0f;
    // These three offsets are added anew on each frame of the change, for as long as state 2
    // lasts.
    for (int bus : {2, 3, 9})
    {
        AD::AddBusOffsetClamped(bus, -10.0f);
    }
    float const before = m_useTimer;
    m_useTimer = std::min(kWardrobeChangeTime, m_useTimer + dt);
    if (!hero->m_moveToTargetPath.empty())
    {
        hero->m_moveToTargetPath.back() = wardrobe;
    }
    // Comparing the timer before and after the step makes the puff fire exactly once, on the frame
    // that crosses 0.1 s, whatever the frame length.
    if (before < 0.1f && m_useTimer >= 0.1f)
    {
        Smoke(wardrobe);
    }
    // The angle grows by 15 radians a second, so the wardrobe rocks between -5 and 5 about every
    // 0.42 s (2 pi / 15).
    m_wardrobeRockAngle += dt * 15.0f;
    m_wardrobeRock = std::sin(m_wardrobeRockAngle) * 5.0f;
    if (m_useTimer < kWardrobeChangeTime)
    {
        return;
    }
    if (!PhaseManager_c::Instance().DoingBossFight())
    {
        Speak::Instance().ClearConversation();
        Speak::Instance().PushCriticalConversation(Speak::WHO::BEXO, SoundList::SPEECH_BEXO_TA_DAH);
    }
    // Completes the move that state 1 held at 0.99.
    hero->m_moveToTargetProgress = 1.0f;
    // ModifyEnergy takes a change, not a level, so the difference from the initial energy is
    // passed. With an initial 3 and 1 left it would be 2, and it is negative for a hero who had
    // more.
    hero->ModifyEnergy(EntityGravlin_c::m_initialEnergy - hero->GetEnergy());
    hero->ApplyBounce(4.0f);
    hero->SetVisible(true);
    // A longer grace than the 1.0 s refreshed above, covering the moment he is thrown back into
    // play.
    hero->m_extraInvulnerableTime = 2.0f;
    hero->ResetFallSpeed();
    GetOrCreateCompoundSprite().SetAnimationOld(m_animWardrobeOpening, m_animWardrobeOpen,
                                                AnimStartPlayMode::StartNow);
    m_fallSpeedController.m_hold = false;
    m_useState = 3;
    Smoke(wardrobe);
    CountInCurrentRun(PerGameWord::ClosetsUsed);
    Engine::Analytics::LogEvent("UsedHealthWardrobe");
    PhaseWaits(5.0f);
}

// ---- billboard ----

std::string EntityBarrageBalloon_c::EscapeBillboardText(std::string const& text)
{
    // Puts a backslash before each of the four markup characters and before the backslash itself,
    // so a{b becomes a\{b. The extra 8 bytes only save a reallocation; a text with more escapes
    // still grows as needed.
    std::string escaped;
    escaped.reserve(text.size() + 8);
    for (char const c : text)
    {
        if (c == '#' || c == '^' || c == '{' || c == '\\')
        {
            escaped.push_back('\\');
        }
        escaped.push_back(c);
    }
    return escaped;
}

void EntityBarrageBalloon_c::ProcessBillboard(float dt)
{
    if (m_billboardScreenLayer != nullptr)
    {
        m_billboardScreenLayer->SetRotationOffset(GetRotation() * 0.5f);
    }
    GetOrCreateCompoundSprite().Tick(0.0f);
    float const w = WindowWidth();
    // Units per second, scaled with the window: a width of 1000 at scale 1 gives 38. The same
    // number is used below as the visible half-width, so the text crosses the whole visible width
    // in two seconds on any screen size.
    float const speed = w * 0.038f * m_startingScale;
    m_billboardScroll -= speed * dt;
    m_billboardFlickerTimer -= dt;
    // Each new brightness, from 0.7 to 1.0, is held for a random time of up to 0.2 s, which gives
    // an uneven flicker.
    if (m_billboardFlickerTimer <= 0.0f)
    {
        m_billboardFlickerTimer = Engine::Maths::RandomFloatRange(0.0f, 0.2f);
        m_billboardAlpha = Engine::Maths::RandomFloatRange(0.7f, 1.0f);
    }
    Engine::Camera::Camera_c const* const camera = Engine::GameBase_c::GetCurrentCamera();
    if (camera == nullptr)
    {
        // Scroll and flicker have already advanced, so a frame without a camera skips the drawing
        // but not the animation.
        return;
    }
    float const rotation = LayerRotation(m_billboardScreenLayer);
    // Worked out in screen space: the screen layer's position plus a small offset turned with the
    // layer. At a window width of 1000 and scale 1 the offset is -16 before it is turned.
    b2Vec2 const at =
        camera->ConvertWorldToScreen(LayerPosition(m_billboardScreenLayer)) +
        Engine::Maths::RotateInDegrees(b2Vec2(0.0f, w * 1.3333334f * -0.012f * m_startingScale), -rotation);
    // One style for every billboard, its font copied once: a frame's draw copies no strings.
    static Engine::Debug::DebugDraw_c::TextStyle style = []
    {
        Engine::Debug::DebugDraw_c::TextStyle made;
        made.m_font = GameFonts::SynchroLet;
        return made;
    }();
    static std::string const kLayerName = "BillboardBarrageBalloonSS";
    // The style is shared by the billboards, so each field that differs between balloons or frames
    // must be set again here before drawing. A field left out would keep the value of the
    // billboard drawn before.
    style.m_size = 20.0f * m_startingScale;
    style.m_colour = Stage::Color4F{0.0f, 1.0f, 0.0f, m_billboardAlpha};
    style.m_alignment = 4;
    style.m_rotation = rotation;
    style.m_visibleHalfWidth = speed;
    style.m_visibleHalfHeight = w * 1.3333334f * 0.02f * m_startingScale;
    style.m_scrollMode = 2;
    style.m_scrollOffset = m_billboardScroll;
    style.m_layer = Engine::LayerManager::Instance().GetLayer(kLayerName);
    style.m_zOrder = 0;
    // Grey mode is a global switch. It is turned off so the text keeps its green, then restored
    // after the draw; a return added between the two would leave it off for everything else.
    bool const grey = Engine::GameBase_c::m_isGreyModeOn;
    Engine::GameBase_c::m_isGreyModeOn = false;
    // The text is data, never a format nor markup: "%" and the markup characters are drawn as they
    // stand.
    if (m_billboardSource != m_billboardText)
    {
        // Keeps the raw text next to its escaped form, so escaping runs again only when the
        // billboard's text changes.
        m_billboardSource = m_billboardText;
        m_billboardEscaped = EscapeBillboardText(m_billboardText);
    }
    Engine::Debug::DebugDraw_c::DrawText(at, style, "%s", m_billboardEscaped.c_str());
    Engine::GameBase_c::m_isGreyModeOn = grey;
}

// ---- wrecking balls ----

void EntityBarrageBalloon_c::ProcessWreckingBall(float dt, float swingSpeed)
{
    // The angle is in radians. Its sine gives the ball's rotation, up to 45 either way, and its
    // cosine gives the frame and the sound cues. At angle 0 the ball hangs straight with cosine 1;
    // a quarter turn later it is at 45 with cosine 0.
    m_swingAngle += swingSpeed * dt;
    float const c = std::cos(m_swingAngle);
    float const ballRotation = std::sin(m_swingAngle) * 45.0f;
    if (m_wreckingBallLayer != nullptr)
    {
        m_wreckingBallLayer->SetRotationOffset(ballRotation);
        if (Engine::AdvancedSprite::AdvancedSprite_c* const sprite = m_wreckingBallLayer->GetSprite())
        {
            // Maps the cosine from -1..1 onto the frames: with 10 frames, -1 shows frame 0, 0
            // shows frame 5 and 1 shows frame 9. A sprite without frames is skipped, as the clamp
            // needs an upper bound of at least 0.
            int const count = sprite->GetFrameCount();
            if (count > 0)
            {
                // At cos = 1 the plain product is one past the last frame.
                m_ballFrame =
                    std::clamp(static_cast<int>((c + 1.0f) * 0.5f * static_cast<float>(count)), 0, count - 1);
                sprite->snapToFrame(m_ballFrame);
            }
        }
    }
    // The bag sways up to 10, furthest when the ball passes its lowest point, and the sign swaps
    // when the balloon is flipped. It is set before the tick below.
    m_rotationOffset = std::sin(m_swingAngle + kHalfPi) * 10.0f * (IsFlipped() ? 1.0f : -1.0f);
    GetOrCreateCompoundSprite().Tick(0.0f);
    if (m_soundOn)
    {
        // A cosine beyond 0.95 either way means the ball is within about 14 degrees of hanging
        // straight. The flag makes the two sounds alternate, so each plays once per pass and not
        // on each frame spent near the middle.
        if (!m_swingSoundLeft && c > 0.95f)
        {
            SoundList::SFX_WRECKING_BALL_SWING_RIGHT.Play(-96.0f, m_swingSound, *this);
            m_swingSoundLeft = true;
        }
        else if (m_swingSoundLeft && c < -0.95f)
        {
            SoundList::SFX_WRECKING_BALL_SWING_LEFT.Play(-96.0f, m_swingSound, *this);
            m_swingSoundLeft = false;
        }
    }
    if (m_zone == nullptr)
    {
        return;
    }
    // The hit zone sits 120 units, times the scale, below the layer's position and turns with the
    // ball. Rotation runs the other way on a flipped balloon, hence the sign; with the ball
    // hanging straight the point is directly below.
    float const turn = IsFlipped() ? ballRotation : -ballRotation;
    b2Vec2 const centre = LayerPosition(m_wreckingBallLayer) +
                          Engine::Maths::RotateInDegrees(b2Vec2(0.0f, -120.0f * GetBaseScaleY()), turn);
    Engine::Zones::ZoneShape& shape = m_zone->GetShape();
    shape.SetPosition(centre);
    EntityGravlin_c* const hero = Hero();
    // The alive test must come first, since the protection and zone tests dereference the hero.
    // The zone has already been moved, so it follows the ball even when nobody can be hit.
    if (!AliveHero(hero) || HeroProtected(*hero) || m_isBackground || IsBeingBlownOutOfTheWay() ||
        !shape.IsEntityInZone(*hero, hero->GetPositionWithOffset()))
    {
        return;
    }
    bool hit = true;
    if (hero->HasActivePowerUp(EntityGravlin_c::PowerUpTypes::Guns))
    {
        // With guns active, the shield stun decides whether the blow still counts as a hit.
        hit = hero->ApplyStunWithAShield(false);
    }
    if (hit)
    {
        // The pirate and the scientist pal together act as armour: the blow costs 1 energy instead
        // of 100. Having just one of them gives no protection here.
        bool const armoured = hero->m_petSlots[EntityDoggy_c::Type::DoggyPirate].Get() != nullptr &&
                              hero->m_petSlots[EntityDoggy_c::Type::DoggyScientist].Get() != nullptr;
        if (armoured)
        {
            // When the stun is refused, the armoured hero loses nothing. When it lands, a survivor
            // has his fall speed percentage set to 1, and a hero with no energy left is counted as
            // a wrecking ball death.
            if (hero->ApplyStun(true, true, -1.0f, -1.0f))
            {
                hero->ModifyEnergy(-1.0f);
                if (hero->GetEnergy() > 0.0f)
                {
                    hero->SetFallSpeedPercentage(1.0f);
                }
                else
                {
                    HazardKills::CountDeath(PerGameWord::DeathsByWreckingBall);
                }
            }
        }
        else
        {
            hero->ModifyEnergy(-100.0f);
            hero->m_deathType = EntityGravlin_c::DeathType::FaceSplat;
            HazardKills::CountDeath(PerGameWord::DeathsByWreckingBall);
            hero->RandomBloodSplat(0.0f);
            Smoke(0.5f * (centre + hero->GetPosition()));
        }
    }
    // Played on contact even when the guns' stun call cancelled the hit.
    SoundList::SFX_BALL_HIT_CRUNCH.Play(0.0f);
}

// ---- nuclear balloon ----

bool EntityBarrageBalloon_c::NuclearDetonatorInZone() const
{
    // The zone is used without a null test; ProcessNuclear returns early when there is none, and
    // other callers must do the same.
    Engine::Zones::ZoneShape const& shape = m_zone->GetShape();
    bool found = false;
    // Three things set the bomb off: a spinning pirate pal, a live missile of the pilot pal and a
    // live bomb already released. The loops do not stop early, but once found is true the
    // remaining zone tests are skipped.
    EntityPirateDoggy_c::Registry::ForEach(
        [&](EntityPirateDoggy_c& pal) { found = found || (pal.m_isSpinning && shape.IsEntityInZone(pal)); });
    EntitySidewinder_c::Registry::ForEach(
        [&](EntitySidewinder_c& missile)
        {
            found = found || (missile.GetKind() == EntitySidewinder_c::Type::PilotPal &&
                              missile.GetLifeState() == LifeState::Alive && shape.IsEntityInZone(missile));
        });
    EntityBomb_c::Registry::ForEach(
        [&](EntityBomb_c& bomb)
        {
            found = found || (bomb.IsReleased() && bomb.GetLifeState() == LifeState::Alive &&
                              shape.IsEntityInZone(bomb));
        });
    return found;
}

void EntityBarrageBalloon_c::ReleaseNuclearBomb()
{
    // Swaps the hanging picture for a real bomb entity at the same place, angle and scale, so the
    // change is not seen. The scale falls back to the balloon's own when the layer has no sprite.
    // Needs a zone.
    b2Vec2 const at = LayerPosition(m_nuclearBombLayer);
    float const rotation = LayerRotation(m_nuclearBombLayer);
    float scale = GetBaseScaleX();
    if (m_nuclearBombLayer != nullptr)
    {
        m_nuclearBombLayer->SetVisible(false);
        if (m_nuclearBombLayer->GetSprite() != nullptr)
        {
            scale = m_nuclearBombLayer->GetSprite()->getScaleX();
        }
    }
    if (m_geigerSound != nullptr)
    {
        m_geigerSound->StopSound(false);
    }
    // Makes the bomb a one-time event: ProcessNuclear stops at this flag, so the balloon cannot
    // drop or set off a second one.
    m_used = true;
    auto* const bomb = new EntityNuclearBomb_c(scale, rotation, 4000.0f);
    bomb->SetPosition(at);
    bomb->IsMoving();
    if (m_flipX && bomb->GetCompoundSprite() != nullptr)
    {
        bomb->GetCompoundSprite()->SetFlipX(true);
    }
    SoundList::SFX_ATOMIC_BOMB_RELEASE.Play(-96.0f);
    b2Vec2 const centre = m_zone->GetShape().GetPosition();
    float const clamp = LayerRotation(m_nuclearClampLayer);
    // Five sparks in a row across the clamp, at -40, -20, 0, 20 and 40 units times the scale and
    // 150 above the zone's centre, turned with the clamp.
    for (int i = -2; i <= 2; ++i)
    {
        b2Vec2 const along(static_cast<float>(i) * GetBaseScaleX() * 20.0f, 150.0f * GetBaseScaleY());
        HazardEffects::Start("InFrontOfPlayLayerSS", "Gravlin/Particles/SPARK_EXPLOSION.plist",
                             centre + Engine::Maths::RotateInDegrees(along, -clamp));
    }
}

void EntityBarrageBalloon_c::GoOffNuclearBomb()
{
    // The same swap as in ReleaseNuclearBomb, but the new bomb explodes at once instead of falling
    // away from the balloon.
    b2Vec2 const at = LayerPosition(m_nuclearBombLayer);
    float const rotation = LayerRotation(m_nuclearBombLayer);
    float scale = GetBaseScaleX();
    if (m_nuclearBombLayer != nullptr)
    {
        m_nuclearBombLayer->SetVisible(false);
        if (m_nuclearBombLayer->GetSprite() != nullptr)
        {
            scale = m_nuclearBombLayer->GetSprite()->getScaleX();
        }
    }
    AD::AudioNuclearBomb_c::Instance().Trigger();
    m_used = true;
    auto* const bomb = new EntityNuclearBomb_c(scale, rotation, 0.0f);
    bomb->SetPosition(at);
    bomb->IsMoving();
    if (m_flipX && bomb->GetCompoundSprite() != nullptr)
    {
        bomb->GetCompoundSprite()->SetFlipX(true);
    }
    bomb->ExplodeNuclearBomb(true);
}

void EntityBarrageBalloon_c::ProcessNuclear(float /*dt*/)
{
    if (m_nuclearClampLayer != nullptr)
    {
        m_nuclearClampLayer->SetRotationOffset(GetRotation() * 0.5f);
    }
    GetOrCreateCompoundSprite().Tick(0.0f);
    if (m_isBackground || m_zone == nullptr)
    {
        return;
    }
    Engine::Zones::ZoneShape& shape = m_zone->GetShape();
    // The zone follows the hanging bomb, not the bag. This comes before the early return below,
    // and both the touch test and the release test read the position set here.
    shape.SetPosition(LayerPosition(m_nuclearBombLayer));
    EntityGravlin_c* const hero = Hero();
    if (!AliveHero(hero) || IsBeingBlownOutOfTheWay() || m_used)
    {
        return;
    }
    if (!HeroProtected(*hero) && shape.IsEntityInZone(*hero, hero->GetPositionWithOffset()))
    {
        bool dies = false;
        bool goesOff = false;
        // Under a shield or guns only the shield stun's answer matters. If it is false, the hero
        // is unharmed and the bomb stays, and the release and detonator checks below still run in
        // this frame.
        if (hero->HasActivePowerUp(EntityGravlin_c::PowerUpTypes::Shield) ||
            hero->HasActivePowerUp(EntityGravlin_c::PowerUpTypes::Guns))
        {
            dies = hero->ApplyStunWithAShield(false);
        }
        else
        {
            // Read before the stun, so both arguments reflect the hero's speed at the moment of
            // contact.
            bool const terminal = hero->IsAtTerminalVelocity();
            // Here a refused stun kills, unlike the wrecking ball, where an armoured hero then
            // escapes unharmed. An accepted stun costs 1 energy, and the bomb goes off whether he
            // survives or not.
            if (hero->ApplyStun(!terminal, !terminal, -1.0f, -1.0f))
            {
                hero->ModifyEnergy(-1.0f);
                if (hero->GetEnergy() > 0.0f)
                {
                    hero->ApplyHitTrail(static_cast<EntityGravlin_c::HitTrailType::Enum>(0));
                    goesOff = true;
                }
                else
                {
                    dies = true;
                }
            }
            else
            {
                dies = true;
            }
        }
        if (dies)
        {
            hero->ModifyEnergy(-100.0f);
            hero->m_deathType = EntityGravlin_c::DeathType::Explode;
            HazardKills::CountDeath(PerGameWord::DeathsByNuclearBomb);
            for (float delay : {0.0f, 0.2f, 0.4f})
            {
                hero->RandomBloodSplat(delay);
            }
            goesOff = true;
        }
        if (goesOff)
        {
            GoOffNuclearBomb();
            return;
        }
    }
    b2Vec2 const centre = shape.GetPosition();
    b2Vec2 const heroAt = hero->GetPosition();
    // The bomb drops when the hero is below it and nearly in line. At scale 1 with the bomb at
    // (300, 500), he must be under y = 410 and between x = 240 and 360.
    if (heroAt.y < centre.y - 90.0f * GetBaseScaleY() &&
        std::fabs(heroAt.x - centre.x) < 60.0f * GetBaseScaleX())
    {
        ReleaseNuclearBomb();
        return;
    }
    // Checked last, so when the hero passes beneath in the same frame as a detonator arrives, the
    // bomb is dropped and not set off.
    if (NuclearDetonatorInZone())
    {
        GoOffNuclearBomb();
    }
}

// ---- pal cages ----

void EntityBarrageBalloon_c::OpenCage(EntityGravlin_c& hero)
{
    // Set before anything else so the cage opens once, even when no pal comes out of it. Needs a
    // zone; ProcessDoggy checks that before calling.
    m_used = true;
    b2Vec2 const centre = m_zone->GetShape().GetPosition();
    Smoke(0.5f * (centre + hero.GetPosition()));
    for (Layer* layer : {m_cagedOutfitLayer, m_cagedBodyLayer, m_cageLockLayer})
    {
        if (layer != nullptr)
        {
            layer->SetVisible(false);
        }
    }
    GetOrCreateCompoundSprite().SetAnimationOld(m_animCageDoorsOpen, AnimStartPlayMode::StartNow);
    hero.m_dropCanopyRequest = true;
    // Taken before the new pal is freed, so the combo search below can tell which kinds the hero
    // already had.
    std::vector<EntityDoggy_c::Type::Enum> const before = hero.GetPetTypes();
    auto const kind = static_cast<EntityDoggy_c::Type::Enum>(CagePalKind(m_type));
    b2Vec2 const lock = LayerPosition(m_cageLockLayer);
    EntityDoggy_c* const pal = FreeDoggyFromCage(kind, LayerPosition(m_cagedBodyLayer), GetBaseScaleX());
    if (pal == nullptr)
    {
        // Without a pal the cage stays open and used, but the padlock effects and the combo search
        // are skipped.
        return;
    }
    Engine::Analytics::LogEvent(std::string("CollectPet:") + pal->GetType().GetName());
    // The draw gives 0 or 1, so about half of the freed pals face the other way.
    if (Engine::Maths::RandomIntegerRangeExclusive(0, 2, -1) == 1)
    {
        pal->GetOrCreateCompoundSprite().SetFlipX(true);
    }
    HazardEffects::Start("InFrontOfPlayLayerSS", "Gravlin/Particles/PADLOCK.plist", lock);
    HazardEffects::Start("InFrontOfPlayLayerSS", "Gravlin/Particles/SPARK_EXPLOSION.plist", lock);
    SoundList::SFX_PADLOCK.Play(-96.0f);
    m_foam.Release();
    bool any = false;
    for (EntityDoggy_c* other : hero.GetPets())
    {
        if (other == pal)
        {
            continue;
        }
        EntityDoggy_c::Type::Enum const otherKind = other->GetDoggyType();
        // Only pals whose kind was already with the hero before the cage opened can form a combo.
        if (std::find(before.begin(), before.end(), otherKind) == before.end())
        {
            continue;
        }
        // The new pal is tested against each other pal as a pair. The casts rely on the two enums
        // numbering the kinds alike, so a kind added to one must be added at the same place in the
        // other.
        if (GravlinGame_c::IsACombo(
                {static_cast<DoggyType::Enum>(kind), static_cast<DoggyType::Enum>(otherKind)}))
        {
            any = true;
            HazardEffects::Start("JustBehindPlayLayerSS", "Gravlin/Particles/COMBO_SLOT.plist",
                                 other->GetPosition());
            SoundList::SFX_DOG_COMBINE.Play(-3.0f);
        }
    }
    // The freed pal gets one burst however many partners matched: two matches give three bursts
    // and three sounds in total.
    if (any)
    {
        HazardEffects::Start("JustBehindPlayLayerSS", "Gravlin/Particles/COMBO_SLOT.plist",
                             pal->GetPosition());
        SoundList::SFX_DOG_COMBINE.Play(-3.0f);
    }
}

void EntityBarrageBalloon_c::ProcessDoggy(float /*dt*/)
{
    // Starts the panting again whenever it has ended, which makes a loop that follows the balloon.
    // It does not look at m_used, so it goes on after the cage is opened.
    if (m_pantSound == nullptr || m_pantSound->IsStopped())
    {
        SoundList::SFX_DOG_PANT.Play(-16.0f, m_pantSound, *this);
    }
    if (m_cageLayer != nullptr)
    {
        m_cageLayer->SetRotationOffset(GetRotation() * 0.5f);
    }
    GetOrCreateCompoundSprite().Tick(0.0f);
    float const cage = LayerRotation(m_cageLayer);
    if (m_zone != nullptr)
    {
        // The touch zone is centred 20 units, times the scale, below the cage layer's position and
        // swings with it, with the sign swapped on a flipped balloon.
        m_zone->GetShape().SetPosition(LayerPosition(m_cageLayer) +
                                       Engine::Maths::RotateInDegrees(b2Vec2(0.0f, -20.0f * GetBaseScaleY()),
                                                                      IsFlipped() ? cage : -cage));
    }
    // The foam is a separate effect, not a layer, so it is moved by hand each frame to an offset
    // that scales and turns with the caged body.
    if (Engine::Effects::EffectsParticleSystem* const foam = m_foam.Get())
    {
        b2Vec2 const offset =
            GetBaseScaleX() * Engine::Maths::RotateInDegrees(m_foamOffset, -LayerRotation(m_cagedBodyLayer));
        HazardEffects::MoveTo(*foam, "PlayLayer2SS", LayerPosition(m_cagedBodyLayer) + offset);
    }
    EntityGravlin_c* const hero = Hero();
    if (m_used || m_zone == nullptr || !AliveHero(hero) ||
        !m_zone->GetShape().IsEntityInZone(*hero, hero->GetPositionWithOffset()))
    {
        return;
    }
    OpenCage(*hero);
}

// ---- coffin ----

void EntityBarrageBalloon_c::ReviveFromCoffin()
{
    // Called from phase 3 of ProcessCoffin. It moves on to phase 4 itself, so the revive happens
    // once.
    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    b2Vec2 const box = LayerPosition(m_coffinBoxLayer);
    auto* const hero = new EntityGravlin_c(box);
    if (game != nullptr)
    {
        // Hero() finds the hero through the game, so the later speech and launch steps in
        // ProcessCoffin depend on this call.
        game->SetGravlin(hero);
    }
    hero->SetStateFalling();
    hero->SnapPosition(box);
    hero->ApplyBounce(4.0f);
    hero->SetVisible(true);
    hero->m_extraInvulnerableTime = 2.0f;
    PhaseManager_c& phases = PhaseManager_c::Instance();
    // Must be asked before EndBossFight below, because the fight decides which speech is cleared.
    if (phases.DoingBossFight())
    {
        Speak::Instance().ClearDeathSpeech();
    }
    else
    {
        Speak::Instance().Reset();
        Speak::Instance().ClearConversation();
    }
    PhaseWaits(5.0f);
    AD::AudioDucking_c::Instance().StartCoffinDuck(4.0f, -24.0f);
    phases.EndBossFight();
    RodivUvede_c::Instance().Reset();
    if (m_coffinLidLayer != nullptr)
    {
        m_coffinLidLayer->SetVisible(false);
    }
    m_useState = 3;
    m_fallSpeedController.m_hold = false;
    float const boxRotation = LayerRotation(m_coffinBoxLayer);
    // Five puffs along the box, from -40 to 40 units times the scale, turned with it.
    for (int i = -2; i <= 2; ++i)
    {
        Smoke(box + Engine::Maths::RotateInDegrees(
                        b2Vec2(static_cast<float>(i) * GetBaseScaleY() * 20.0f, 0.0f), -boxRotation));
    }
    // The lid layer was hidden above, and a loose copy flies off from the same place. Starting at
    // 1000 upwards against -4000 of acceleration, it peaks after 0.25 s, 125 units up, and then
    // falls.
    if (Engine::LayerDesc* const layer = Engine::LayerManager::Instance().GetLayer("PlayLayer2"))
    {
        auto* const lid = new Engine::Entity::EntitySimplePhysics_c(*layer, "COFFIN_LID_00", 100);
        lid->SetPosition(LayerPosition(m_coffinLidLayer));
        lid->SetScale(GetBaseScaleX(), GetBaseScaleY());
        lid->m_velocity = b2Vec2(1000.0f, 1000.0f);
        lid->m_acceleration = b2Vec2(0.0f, -4000.0f);
        lid->m_angularVelocity = 400.0f;
        lid->SetCullingSize(800.0f, 800.0f);
    }
    CountInCurrentRun(PerGameWord::CoffinsUsed);
    if (game != nullptr && game->m_statistics != nullptr)
    {
        GravlinGameStatisticsData& record = game->m_statistics->m_data;
        // Keeps the lifetime number used from passing the number earned: with 3 earned and 2 used
        // it becomes 3 and then stays. The record is marked as changed only when the count moves.
        if (record.m_totalEverCoffinsUsed != record.m_totalEverCoffinsEarned)
        {
            ++record.m_totalEverCoffinsUsed;
            game->m_statistics->m_changed = true;
        }
    }
    // These values feed the leaving phase: a spoken line after 1.2 s and the launch step after 2
    // s.
    m_coffinLaunchTimer = 2.0f;
    m_coffinSpeechDone = false;
    m_coffinSpeechDelay = 1.2f;
    m_coffinPhase = 4;
    if (game != nullptr)
    {
        game->SetPauseButtonVisible(true);
    }
    AD::AudioTune_c::Instance().SetTune(AD::AudioTune_c::TUNES::FREEFALL, 3.0f);
}

void EntityBarrageBalloon_c::ProcessCoffin(float dt)
{
    RodivUvede_c::Instance().DisableAndReset();
    if (m_coffinBoxLayer != nullptr)
    {
        m_coffinBoxLayer->SetRotationOffset(GetRotation() * 0.5f);
    }
    GetOrCreateCompoundSprite().Tick(0.0f);
    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    b2Vec2 position = GetPosition();
    // Phase 0 rises into view, 1 asks the question, 2 waits for the break-out, 3 revives the hero
    // and 4, handled by the default case, flies away. A decline goes from 1 straight to 4.
    switch (m_coffinPhase)
    {
    case 0:
        // Above y = 0 the coffin brakes. The question appears once the speed falls below 1, and
        // that test ignores height, so the rise must begin faster than that or the question comes
        // at once.
        if (position.y > 0.0f)
        {
            m_coffinSpeed.SetTarget(0.0f);
        }
        m_coffinSpeed.Process(dt);
        position.y += m_coffinSpeed.GetCurrent() * dt;
        SetPosition(position);
        if (m_coffinSpeed.GetCurrent() < 1.0f)
        {
            // Zero makes the voice from the coffin speak on the first frame of phase 1; after that
            // it repeats every 6 to 8 s.
            m_coffinSpeechTimer = 0.0f;
            m_coffinPhase = 1;
            m_coffinLaunchTimer = 5.0f;
            if (game != nullptr)
            {
                game->ShowUseCoffinConfirmMenu(true);
            }
        }
        break;
    case 1:
    {
        m_coffinSpeechTimer -= dt;
        if (m_coffinSpeechTimer <= 0.0f)
        {
            Speak::Instance().PushCriticalConversation(Speak::WHO::RUZOV, SoundList::SPEECH_BEXO_IN_COFFIN);
            m_coffinSpeechTimer = Engine::Maths::RandomFloatRange(6.0f, 8.0f);
        }
        // 1 accepts and 2 declines; other values mean no answer yet, which is also how a missing
        // game is read.
        int const answer = game != nullptr ? game->GetUseCoffinConfirmMenuState() : 0;
        bool take = answer == 1;
        if (!take && answer != 2)
        {
            // Tapping the coffin also accepts, but only while the menu has no answer. The first
            // slot whose touch has started and not ended decides alone: if it is out of reach,
            // later slots are not tried.
            Engine::Controller::Controller_c const& touches = Engine::Controller::Controller_c::Instance();
            for (int slot = 0; slot < Engine::Controller::Controller_c::kSlotCount; ++slot)
            {
                if (touches.m_touchStarted[slot] && !touches.m_touchEnded[slot])
                {
                    // The touch's world point against the box layer's.
                    take = b2Distance(touches.m_worldPosition[slot], LayerPosition(m_coffinBoxLayer)) <=
                           kCoffinTapReach;
                    break;
                }
            }
        }
        if (take)
        {
            m_coffinBreakTimer = 0.2f;
            SoundList::SFX_BREAK_OUT_OF_COFFIN.Play(-6.0f);
            SoundList::SFX_BACK_FROM_THE_DEAD.PlayWithDelay(0.0f, 1.5f);
            m_coffinPhase = 2;
            m_coffinSpeed.SetTarget(2000.0f);
            // Marked as handled so the leaving phase does not ask for "GameOver" after a revive.
            // The decline below clears it so that it does.
            m_gameOverHandled = true;
            if (game != nullptr)
            {
                game->ShowUseCoffinConfirmMenu(false);
                game->ShowSpeedo(true);
            }
        }
        else if (answer == 2)
        {
            m_coffinPhase = 4;
            m_coffinSpeed.SetTarget(2000.0f);
            m_gameOverHandled = false;
            if (game != nullptr)
            {
                game->ShowUseCoffinConfirmMenu(false);
            }
        }
        break;
    }
    case 2:
        // A 0.2 s pause, about 12 frames at 60 a second, between the break-out sound and the
        // revive.
        m_coffinBreakTimer -= dt;
        if (m_coffinBreakTimer <= 0.0f)
        {
            m_coffinPhase = 3;
        }
        break;
    case 3:
        ReviveFromCoffin();
        break;
    default:
    {
        EntityGravlin_c* const hero = Hero();
        // There may be no hero here after a decline; the speech and launch steps are then skipped,
        // while the coffin still leaves.
        if (hero != nullptr)
        {
            m_coffinSpeechDelay -= dt;
            if (m_coffinSpeechDelay <= 0.0f && !m_coffinSpeechDone)
            {
                m_coffinSpeechDone = true;
                Speak::Instance().PushCriticalConversation(Speak::WHO::BEXO,
                                                           SoundList::SPEECH_BEXO_OUT_OF_COFFIN);
            }
            // The outer test closes once the timer reaches zero, so the launch step runs a single
            // time.
            if (m_coffinLaunchTimer > 0.0f)
            {
                m_coffinLaunchTimer -= dt;
                if (m_coffinLaunchTimer <= 0.0f)
                {
                    Speak::Instance().PushCriticalConversation(Speak::WHO::BEXO,
                                                               SoundList::SPEECH_BEXO_OUT_OF_COFFIN);
                    hero->SetStateFalling();
                }
            }
        }
        // After a decline this waits until the menu is no longer visible, then asks once. With no
        // game there is no menu to wait for.
        if (!m_gameOverHandled && (game == nullptr || !game->IsCoffinConfirmMenuVisible()))
        {
            m_gameOverHandled = true;
            RequestRulesState("GameOver");
        }
        // The target stays at 2000, so the coffin speeds up and keeps climbing; nothing in this
        // method stops it.
        m_coffinSpeed.SetTarget(2000.0f);
        m_coffinSpeed.Process(dt);
        position = GetPosition();
        position.y += m_coffinSpeed.GetCurrent() * dt;
        SetPosition(position);
        break;
    }
    }
}
} // namespace Gravlin::Entity
