// The pal states "Doggy" (following the hero) and "Parachuting" (leaving for good under its own canopy).
#include "game/entities/pals/EntityStateDoggy.h"

#include <cmath>

#include "engine/core/Maths.h"
#include "engine/main/Game.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "engine/scene/sprites/CompoundSpriteLayer.h"
#include "game/audio/SoundList.h"
#include "game/core/GravlinGame.h"
#include "game/entities/pals/EntityDoggy.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/screens/HintText.h"
#include "platform/stage/SceneRunner.h"

namespace Gravlin::Entity
{
namespace
{
using AD::SoundList_c;
using Engine::Maths::MapPair;

// Float epsilon; a shorter vector counts as having no direction.
constexpr float kTiny = 1.1920929e-7f;

// The opening curves of a canopy by opening time (the hero's canopy opens by the same curves).
MapPair const kOpeningXScale[8] = {{0.0f, 0.1f},  {0.1f, 0.1f}, {0.4f, 1.5f}, {0.8f, 0.8f},
                                   {1.2f, 1.35f}, {1.6f, 0.9f}, {2.0f, 1.0f}, {2.4f, 1.0f}};
MapPair const kOpeningYScale[9] = {{0.0f, 0.0f}, {0.2f, 1.0f}, {0.4f, 1.0f}, {0.6f, 0.9f}, {1.0f, 1.1f},
                                   {1.4f, 1.0f}, {1.8f, 1.0f}, {2.2f, 1.0f}, {2.4f, 1.0f}};
MapPair const kOpeningTranslate[2] = {{0.0f, 0.5f}, {0.2f, 1.0f}};
constexpr float kOpenSpeed = 1.0f;
// Equals the last time in both scale tables, so the clock stops where the curves end.
constexpr float kOpenEndT = 2.4f;

// Unit vector of d, or d itself when it is too short to have a direction.
b2Vec2 UnitOr(b2Vec2 const& d)
{
    float const length = d.Length();
    // For example (3, 4) has length 5 and gives (0.6, 0.8). Returning a tiny d unchanged avoids
    // dividing by zero.
    return length < kTiny ? d : (1.0f / length) * d;
}

bool IsFree(Engine::AD::SourceHandle const& sound)
{
    // The null test comes first, as a handle that has not played anything has no source to ask.
    return sound == nullptr || sound->IsStopped();
}
} // namespace

float EntityStateDoggyParachuting_c::OpeningXScale(float t)
{
    // The count passed must match the table's length, here and in the two functions below.
    return Engine::Maths::Map(t, kOpeningXScale, 8);
}
float EntityStateDoggyParachuting_c::OpeningYScale(float t)
{
    return Engine::Maths::Map(t, kOpeningYScale, 9);
}
float EntityStateDoggyParachuting_c::OpeningDrop(float t)
{
    return Engine::Maths::Map(t, kOpeningTranslate, 2);
}
float EntityStateDoggyParachuting_c::OpenEndT()
{
    return kOpenEndT;
}

// "CollectPlans" and "SpinAttack" move the pal with springs of their own, which leaves the pal's
// springs at old values. Snapping them to the present place and angle keeps the pal from darting
// back when it starts to follow again.
void EntityStateDoggy_c::OnEnter(Engine::Entity::Entity_c& entity)
{
    auto& pal = static_cast<EntityDoggy_c&>(entity);
    pal.m_positionSpring.Snap(pal.GetPosition());
    pal.m_angleSpring.Snap(pal.GetRotation());
    pal.m_swayPhase = 0.0f;
    m_graceSteps = 3;
}

void EntityStateDoggy_c::ProcessMovement(Engine::Entity::Entity_c& entity, float dt)
{
    auto& pal = static_cast<EntityDoggy_c&>(entity);
    // Counted down before the test: the first two steps leave 2 and 1, and the third reaches 0 and
    // is the first on which an open hero canopy sends the pal away.
    m_graceSteps = b2Max(m_graceSteps - 1, 0);

    EntityGravlin_c* hero = EntityDoggy_c::GetHero();
    // Only the canopy test waits for the grace steps; the leave flag and a missing or dead hero
    // act at once. The null test must stay ahead of the calls on hero.
    if (pal.m_leaveOwner || hero == nullptr || hero->GetLifeState() != Engine::Entity::LifeState::Alive ||
        (m_graceSteps == 0 && !hero->IsParachuteAwayOrClosing()))
    {
        pal.ChangeState("Parachuting");
        return;
    }

    // 800 pixels out from the hero on the pal's side, pushed apart from every other pal.
    b2Vec2 const h = hero->GetPosition();
    // Keeps the pal's present bearing: with the hero at (0, 0) and the pal at (300, 400) the
    // target is (480, 640).
    b2Vec2 target = h + kFollowDistance * UnitOr(pal.GetPosition() - h);
    EntityDoggy_c::Registry::ForEach(
        [&](EntityDoggy_c& other)
        {
            // Without this the pal would be pushed away from its own position.
            if (&other == &pal)
            {
                return;
            }
            b2Vec2 const q = other.GetPosition();
            if ((target - q).Length() < kFollowDistance)
            {
                // The first line pushes the target away from the other pal, the second pulls it
                // back onto the 800-pixel ring. With the hero at (0, 0), target (480, 640) and
                // another pal at (480, 0), the gap is 640, so the target goes to (480, 1440) and
                // then to about (253, 759).
                target += kFollowDistance * UnitOr(target - q);
                target = h + kFollowDistance * UnitOr(target - h);
            }
        });

    pal.m_incidentalSoundTime -= dt;
    if (pal.m_incidentalSoundTime <= 0.0f)
    {
        pal.m_incidentalSoundTime = Engine::Maths::RandomFloatRange(4.0f, 8.0f);
        pal.MakeIncidentalSound();
    }

    // Kept from before the move, because the lean below is worked out from the distance covered in
    // this step.
    float const x0 = pal.GetPosition().x;
    pal.m_positionSpring.SetTarget(EntityDoggy_c::ClampToPlayBox(target));
    pal.m_positionSpring.Process(dt);
    pal.SetPosition(pal.m_positionSpring.GetCurrent());

    // Leaning into the sideways speed; a frame without time has none.
    float vx = 0.0f;
    if (dt > 0.0f)
    {
        // In thousands of pixels per second, limited to 1 either way: 500 pixels per second gives
        // 0.5 and so a lean of 22.5.
        vx = b2Clamp((pal.GetPosition().x - x0) / dt / 1000.0f, -1.0f, 1.0f);
    }
    // The sway swings by 20 about once every 2.1 s. Added to the full lean of 45, it asks for 65
    // at most.
    pal.m_swayPhase += 3.0f * dt;
    pal.m_angleSpring.SetTarget(45.0f * vx + 20.0f * std::sin(pal.m_swayPhase));
    pal.m_angleSpring.Process(dt);
    pal.SetRotation(pal.m_angleSpring.GetCurrent());

    // Called after the move, so a kind that reads its position here, as the spy does for its plan
    // zone, gets the new one.
    pal.ProcessDoggy(dt);
}

// Prepares a closed canopy and leaves the pal's position spring alone, so the pal drifts off from
// its follow target without a jolt.
void EntityStateDoggyParachuting_c::OnEnter(Engine::Entity::Entity_c& entity)
{
    auto& pal = static_cast<EntityDoggy_c&>(entity);
    m_canopyScaleX.Snap(1e-5f);
    m_canopyScaleY.Snap(1e-5f);
    m_canopyDrop.Snap(0.0f);
    if (pal.m_deployAnimation != nullptr && pal.m_hangAnimation != nullptr)
    {
        pal.GetOrCreateCompoundSprite().SetAnimationOld(pal.m_deployAnimation, pal.m_hangAnimation,
                                                        Engine::AdvancedSprite::AnimStartPlayMode::Enum(0));
    }
    pal.m_isParachuting = true;
    if (pal.m_parachuteLayer != nullptr)
    {
        pal.m_parachuteLayer->SetVisible(true);
        // Tiny but above zero. ProcessMovement ignores scales that are not positive, so this
        // height stays until the spring, which starts at 0, has risen.
        pal.m_parachuteLayer->SetScale(1e-4f, 1e-4f);
    }
    m_canopyScaleX.Snap(OpeningXScale(0.0f));
    m_canopyScaleY.Snap(OpeningYScale(0.0f));
    m_canopyDrop.Snap(0.0f);
    // The springs begin at the curve values for time 0 (width 0.1, height 0) while the clock
    // begins at 0.4, where the tables ask for width 1.5 and height 1.0. The canopy therefore
    // bursts open on its springs, and the curves have 2 s left to run.
    m_openTime = 0.4f;
    m_canopyDropLength = 140.0f;
    m_canopyScaleFactor = 1.0f;

    bool const flip = Engine::Maths::RandomBool();
    // The sprite is touched only when the random side differs from the one last applied.
    if (flip != m_flippedX)
    {
        m_flippedX = flip;
        pal.GetOrCreateCompoundSprite().SetFlipX(flip);
    }

    // The lost-pal hint, once a game, with training on and a living hero: two lines above the pal
    // as it drifts away, with an arrow either side pointing down at it.
    GravlinGame_c* game = Engine::Game_c::GetGravlinGame();
    EntityGravlin_c* hero = EntityDoggy_c::GetHero();
    if (game != nullptr && game->IsTrainingEnabled() &&
        !GravlinRulesStateMainGame_c::m_lostDogHintDisplayedThisGame && hero != nullptr &&
        hero->GetLifeState() == Engine::Entity::LifeState::Alive)
    {
        // The flag is shared by all pals, so raising it here stops the next lost pal from showing
        // the hint again.
        GravlinRulesStateMainGame_c::m_lostDogHintDisplayedThisGame = true;
        // Vertical offsets use the window's width too, which keeps the layout's proportions on any
        // screen shape.
        float const w = Stage::SceneRunner::Instance().GetWinSize().width;
        auto* hint = new GravlinRulesStateMainGame_c::HintText();
        hint->SetEntityToTrack(pal);
        hint->m_scale = 0.8f;
        hint->m_marginX = 0.2f;
        hint->m_position = b2Vec2(0.0f, 0.3f * w);
        hint->AddArrow(b2Vec2(0.25f * w, -0.1f * w), 180.0f, false, false)
            ->AddArrow(b2Vec2(-0.25f * w, -0.1f * w), 180.0f, true, true)
            ->AddText(b2Vec2(0.0f, 0.0f), "MainGame.Hint.LostDog1", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f)
            ->AddText(b2Vec2(0.0f, -0.05f * w), "MainGame.Hint.LostDog2", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        GravlinRulesStateMainGame_c::AddHintText(hint);
    }
}

void EntityStateDoggyParachuting_c::ProcessMovement(Engine::Entity::Entity_c& entity, float dt)
{
    auto& pal = static_cast<EntityDoggy_c&>(entity);
    // Moves the target, not the pal, so the spring follows at its own pace; a step of 1/60 s
    // raises the target by about 11.7 pixels.
    pal.m_positionSpring.SetTarget(pal.m_positionSpring.GetTarget() + b2Vec2(0.0f, kRiseSpeed * dt));
    pal.m_positionSpring.Process(dt);
    pal.SetPosition(pal.m_positionSpring.GetCurrent());

    m_openTime = b2Min(m_openTime + dt * kOpenSpeed, kOpenEndT);
    m_canopyScaleX.SetTarget(OpeningXScale(m_openTime) * m_canopyScaleFactor);
    m_canopyScaleY.SetTarget(OpeningYScale(m_openTime) * m_canopyScaleFactor);
    m_canopyDrop.SetTarget(OpeningDrop(m_openTime) * m_canopyDropLength);
    m_canopyScaleX.Process(dt);
    m_canopyScaleY.Process(dt);
    m_canopyDrop.Process(dt);

    if (Engine::AdvancedSprite::CompoundSpriteLayer* canopy = pal.m_parachuteLayer)
    {
        // Uses the scale set on the previous step, since the new one is applied further down. A
        // nearly closed canopy thus sits at its anchor, and at height 1 the full drop is 140.
        b2Vec2 const offset(0.0f, m_canopyDrop.GetCurrent() * canopy->GetScaleY());
        if (offset.x != canopy->GetOffset().x || offset.y != canopy->GetOffset().y)
        {
            canopy->SetOffset(offset);
        }
        float sx = canopy->GetScaleX();
        float sy = canopy->GetScaleY();
        float const x = m_canopyScaleX.GetCurrent();
        float const y = m_canopyScaleY.GetCurrent();
        // Each axis takes its spring value only between 0 and 20, both excluded, and otherwise
        // keeps its present scale.
        sx = (x != sx && x > 0.0f && x < 20.0f) ? x : sx;
        sy = (y != sy && y > 0.0f && y < 20.0f) ? y : sy;
        if (sx != canopy->GetScaleX() || sy != canopy->GetScaleY())
        {
            canopy->SetScale(sx, sy);
        }
    }

    pal.m_angleSpring.SetTarget(0.0f);
    pal.m_angleSpring.Process(dt);
    pal.SetRotation(pal.m_angleSpring.GetCurrent());

    pal.ProcessDoggy(dt);

    if (pal.IsOffTopOfScreen())
    {
        pal.SetLifeState(Engine::Entity::LifeState::ToRemove);
    }
    // The howl repeats for as long as the pal drifts. It shares one handle with the barks, so it
    // waits for a bark to finish.
    if (IsFree(pal.m_sound))
    {
        SoundList_c::SFX_DOG_HOWL.Play(-3.0f, 0.0f, pal.IsMale() ? 1.0f : 1.5f, pal.m_sound, pal);
    }
}
} // namespace Gravlin::Entity
