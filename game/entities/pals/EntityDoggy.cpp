// The pal base: construction (layers, states, leash), the sounds every pal shares, the tap machine
// that turns a press on the pal or its button into its kind's ability, and the distance tests that
// decide which of the hero's pals a press belongs to.
#include "game/entities/pals/EntityDoggy.h"

#include "engine/core/DebugPrintf.h"
#include "engine/core/GameBase.h"
#include "engine/core/Maths.h"
#include "engine/input/Controller.h"
#include "engine/main/Game.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "engine/services/Analytics.h"
#include "game/audio/SoundList.h"
#include "game/core/GravlinGame.h"
#include "game/entities/player/EntityGravlin.h"
#include "game/entities/pals/EntityLeash.h"
#include "game/entities/pals/EntityStateDoggy.h"
#include "game/entities/player/EntityStateGravlinPhysicsBased.h"
#include "platform/stage/SceneRunner.h"

namespace Gravlin::Entity
{
namespace
{
using Engine::AdvancedSprite::CompoundSpriteLayerDescription;
using Motion = Engine::AdvancedSprite::CompoundSpriteLayerMotion::UpdateCallbackTypes;
using AD::SoundList_c;

// Builds what the pal kinds have in common and turns touches into their abilities. The constructor
// makes the layers, the states and the leash to the hero; ProcessDoggy then counts the cool-down,
// keeps the ready effect and follows one touch from press to release. A press is taken only when
// IsNearestOfTheHerosPals finds no nearer pal, and is then claimed in the shared controller. The
// shared sounds use the one handle m_sound, so a pal has one voice at a time.
Engine::Camera::Camera_c* SceneCamera()
{
    return Engine::GameBase_c::GetCurrentCamera();
}

// A screen point in world pixels; the point itself without a camera.
b2Vec2 ToWorld(b2Vec2 const& screen)
{
    Engine::Camera::Camera_c* camera = SceneCamera();
    return camera != nullptr ? camera->ConvertScreenToWorld(screen) : screen;
}

float ToWorldDistance(float distance)
{
    Engine::Camera::Camera_c* camera = SceneCamera();
    return camera != nullptr ? camera->ConvertScreenDistanceToWorldDistance(distance) : distance;
}

float Pitch(EntityDoggy_c const& pal)
{
    return pal.IsMale() ? 1.0f : 1.5f;
}

bool IsFree(Engine::AD::SourceHandle const& sound)
{
    return sound == nullptr || sound->IsStopped();
}
} // namespace

EntityDoggy_c::EntityDoggy_c(Type::Enum type, b2Vec2 const& position, float scale,
                             std::string readyEffectName)
    : Entity_c("Doggy", GetDogTypeEnumString(type)), m_readyEffectName(std::move(readyEffectName)),
      m_type(type)
{
    // Corrected before CreateLayers, because the layers, the leash and later the slot index are
    // taken from m_type and not from the argument.
    if (!IsValidType(type))
    {
        DebugPrintf("DOGGY: a pal of kind %d is no kind; it is made as a plain pal\n",
                    static_cast<int>(type));
        m_type = Type::Normal;
    }
    CreateLayers();
    SetPosition(position);
    SetScale(scale);
    SetCullingSize(140.0f);
    AddState(*new EntityStateDoggy_c());
    AddState(*new EntityStateDoggyParachuting_c());
    AddState(*new EntityStateDoggyCollectPlans_c());
    AddState(*new EntityStateDoggyAttackingRurur_c());
    AddState(*new EntityStateDoggySpinAttack_c());
    // States are picked by name, so this has to come after they have been added.
    ChangeState("Doggy");

    EntityGravlin_c* hero = GetHero();
    if (hero == nullptr)
    {
        DebugPrintf("DOGGY: a pal made without a hero has no leash\n");
        return;
    }
    EntityLeash_c* leash = EntityLeash_c::CreateLeash(
        static_cast<EntityLeash_c::Types::Enum>(GetLeashType(m_type)), *hero, *this);
    Stage::Color3B tint;
    // GetLeashTint both fills the tint and tells whether the kind has one; without one the leash
    // keeps its own colour.
    if (leash != nullptr && GetLeashTint(m_type, tint))
    {
        leash->GetOrCreateCompoundSprite().SetColour(tint);
    }
}

EntityDoggy_c::~EntityDoggy_c()
{
    if (m_sound != nullptr)
    {
        m_sound->StopSound(false);
    }
    // The scene's effects manager holds the effect, so it is stopped and let go here, not deleted.
    if (m_readyEffect != nullptr)
    {
        m_readyEffect->stopSystem();
        m_readyEffect = nullptr;
    }
    m_sound.reset();
}

EntityGravlin_c* EntityDoggy_c::GetHero()
{
    GravlinGame_c* game = Engine::Game_c::GetGravlinGame();
    return game != nullptr ? game->GetGravlin() : nullptr;
}

void EntityDoggy_c::CreateLayers()
{
    Engine::AdvancedSprite::CompoundSprite& sprite = GetOrCreateCompoundSprite();
    auto add = [&sprite](char const* layerName, int z, int subZ, char const* first, Motion::Enum motion)
    {
        CompoundSpriteLayerDescription description;
        description.SetLayer("PlayLayer2");
        description.m_zOrder = z;
        description.m_localZ = subZ;
        description.m_animationName = first;
        description.m_layerName = layerName;
        description.m_motionType = motion;
        return sprite.AddLayer(description);
    };
    m_bodyLayer = add("doggy", -1, 0, kFreefallBodyName, Motion::AttachToRoot);
    if (m_bodyLayer != nullptr)
    {
        m_bodyLayer->SetColour(GetSkinColour(m_type));
    }
    m_outfitLayer =
        add("doggyClothes", 0, 1, GetFreefallOutfitName(m_type), Motion::AttachToRootWithRelativeOffset);
    // The canopy's motion attaches it to the previous layer, so it must be added directly after
    // the outfit.
    m_parachuteLayer = add("", -2, 2, GetCanopyName(m_type), Motion::AttachToPreviousLayerWithRelativeOffset);
    if (m_parachuteLayer != nullptr)
    {
        // This visibility is also a flag: ProcessDoggy takes no new press while the canopy shows.
        m_parachuteLayer->SetVisible(false);
    }
    m_deployAnimation = GetDeployAnimation(m_type);
    m_hangAnimation = GetHangAnimation(m_type);
}

// The base pal touches nothing; a kind that collects or attacks by contact has to override this,
// as the coin-magnet pal does.
int EntityDoggy_c::ShouldCollide(Engine::Entity::Entity_c& other)
{
    (void)other;
    return Engine::Entity::CollideAnswer::Never;
}

bool EntityDoggy_c::ResolveContact(Engine::Entity::Entity_c& other, b2WorldManifold& manifold)
{
    (void)other;
    (void)manifold;
    return true;
}

void EntityDoggy_c::LeaveOwner()
{
    EntityGravlin_c* hero = GetHero();
    if (hero == nullptr)
    {
        return;
    }
    // A second pal of this kind may hold the slot by now (it sent this one away): its slot and stamp
    // stay.
    int const slot = static_cast<int>(m_type);
    if (hero->m_petSlots[slot].Get() != this)
    {
        return;
    }
    hero->m_petSlots[slot] = nullptr;
    // Leaving uses up a stamp too, so the emptied slot reads as newer than the slots stamped
    // before it.
    hero->m_petStamps[slot] = hero->m_nextPetStamp++;
}

// The touch and attack sounds cut off whatever is playing, but this one gives way: it is dropped
// while m_sound is busy.
void EntityDoggy_c::MakeIncidentalSound()
{
    if (!IsFree(m_sound))
    {
        return;
    }
    // Both entries are cast to their common base so that the two arms of the conditional have one
    // type.
    Engine::AD::SoundBase_c& line = Engine::Maths::RandomBool()
                                        ? static_cast<Engine::AD::SoundBase_c&>(SoundList_c::SFX_DOG_WHINE)
                                        : static_cast<Engine::AD::SoundBase_c&>(SoundList_c::SFX_DOG_BARK);
    line.Play(-96.0f, 0.0f, Pitch(*this), m_sound);
}

void EntityDoggy_c::MakeTouchSound()
{
    if (m_sound != nullptr)
    {
        m_sound->StopSound(false);
    }
    SoundList_c::SFX_DOG_GROWL.Play(-3.0f, 0.0f, Pitch(*this), m_sound);
}

void EntityDoggy_c::MakeAttackSound()
{
    if (m_sound != nullptr)
    {
        m_sound->StopSound(false);
    }
    SoundList_c::SFX_DOG_ATTACK.Play(-96.0f, 0.0f, Pitch(*this), m_sound);
}

bool EntityDoggy_c::IsButtonActive()
{
    return HasButton(m_type);
}

bool EntityDoggy_c::IsMale() const
{
    return true;
}

// False means that no ability was used, so ProcessDoggy starts no cool-down and plays no attack
// sound.
bool EntityDoggy_c::OnSingleTap()
{
    return false;
}

float EntityDoggy_c::GetCoolDown()
{
    return 5.0f;
}

// Turns the screen margins into half sizes of a box centred on the world origin. If the left
// margin falls at world x -400, the half width is 400, hence the changed sign. Without a camera it
// answers false and leaves halfExtents unwritten.
bool EntityDoggy_c::PlayBoxHalfExtents(b2Vec2& halfExtents)
{
    Stage::Size const window = Stage::SceneRunner::Instance().GetWinSize();
    if (SceneCamera() == nullptr)
    {
        return false;
    }
    b2Vec2 const side =
        ToWorld(b2Vec2(window.width * EntityStateGravlinPhysicsBased_c::m_freefallPlaySpaceSideSS, 0.0f));
    // The top margin is a fraction of the window's width, not its height: for a window of 1000 by
    // 2000 and a fraction of 0.1, the edge lies at screen y 1900.
    b2Vec2 const top = ToWorld(b2Vec2(
        0.0f, window.height - window.width * EntityStateGravlinPhysicsBased_c::m_freefallPlaySpaceTopSS));
    halfExtents = b2Vec2(-side.x, top.y);
    return true;
}

b2Vec2 EntityDoggy_c::ClampToPlayBox(b2Vec2 const& p)
{
    b2Vec2 half;
    if (!PlayBoxHalfExtents(half))
    {
        return p;
    }
    return Engine::Maths::ClampPointToBox(p, b2Vec2(0.0f, 0.0f), half);
}

int EntityDoggy_c::FindNewPress()
{
    Engine::Controller::Controller_c& input = Engine::Controller::Controller_c::Instance();
    for (int slot = 0; slot < Engine::Controller::Controller_c::kSlotCount; ++slot)
    {
        // Claimed presses are passed over, so a press taken by one pal is not taken again by the
        // next one processed.
        if (input.m_touchStarted[slot] && !input.m_touchClaimed[slot])
        {
            return slot;
        }
    }
    return -1;
}

void EntityDoggy_c::ProcessDoggy(float dt)
{
    // The old value shows the frame in which the cool-down runs out: with 0.01 left and a dt of
    // 0.016, old is 0.01 and the new value 0. The ready effect starts in that frame only, so a pal
    // that is parachuting just then gets none for this cool-down.
    float const old = m_coolDown;
    m_coolDown = b2Max(m_coolDown - dt, 0.0f);

    if (m_readyEffect != nullptr)
    {
        m_readyEffect->SetPositionInWorldSpace(GetPosition());
        if (m_isParachuting || m_coolDown > 0.0f)
        {
            m_readyEffect->stopSystem();
            m_readyEffect = nullptr;
        }
    }
    else if (!m_isParachuting && !m_readyEffectName.empty() && m_coolDown == 0.0f && old > 0.0f)
    {
        Engine::Game_c* scene = Engine::Game_c::GetCurrentScene();
        Engine::LayerDesc* layer = Engine::LayerManager::Instance().GetLayer("UI");
        if (scene != nullptr && layer != nullptr)
        {
            auto* effect = new Engine::Effects::EffectsParticleSystem(layer, 0, 3.4028235e38f);
            effect->LoadFromPlist(m_readyEffectName);
            effect->SetPositionInWorldSpace(GetPosition());
            scene->m_effectsManager.AddEffect(effect);
            m_readyEffect = effect;
        }
    }

    Engine::Controller::Controller_c& input = Engine::Controller::Controller_c::Instance();
    // An index of -1 means that no touch is held. One touch is followed at a time, and further
    // presses wait until it has ended.
    if (m_touchIndex == -1)
    {
        int const slot = FindNewPress();
        if (slot == -1 || (m_parachuteLayer != nullptr && m_parachuteLayer->IsVisible()) || !IsButtonActive())
        {
            return;
        }
        b2Vec2 const position = input.GetTouchWorldPosition(slot, 3.4028235e38f);
        if (!IsPositionOverDogOrButton(position))
        {
            return;
        }
        m_touchIndex = slot;
        // The hit tests use the raw point; only the stored aim is clamped to the play box.
        m_tapTarget = ClampToPlayBox(position);
        // FindNewPress skips claimed slots, so without this another pal could react to the same
        // press.
        input.m_touchClaimed[slot] = true;
        if (IsPositionOverDog(position))
        {
            MakeTouchSound();
        }
        return;
    }

    // Keeps waiting while the finger is down and still over the pal or its button. Lifting it and
    // sliding off both end the wait, and both go on to try the ability.
    if (!input.m_touchEnded[m_touchIndex] && input.m_touchDown[m_touchIndex] &&
        IsPositionOverDogOrButton(input.GetTouchWorldPosition(m_touchIndex, 3.4028235e38f)))
    {
        return;
    }
    // The cool-down counts at the end of the touch, not at its start: a press begun with 0.3 left
    // works if held for 0.5. The order also keeps OnSingleTap from running during the cool-down.
    if (m_coolDown == 0.0f && OnSingleTap())
    {
        Engine::Analytics::LogEvent(std::string("UsePet:") + GetDogTypeEnumString(m_type));
        MakeAttackSound();
        m_coolDownLength = m_coolDown = GetCoolDown();
    }
    // Cleared whether or not the tap worked, but only after OnSingleTap, because TapDrag needs the
    // index to read the touch.
    m_touchIndex = -1;
}

// Results are compared with a plain less-than, so kNotOver has to be larger than any distance
// within reach.
float EntityDoggy_c::DistanceFromDog(EntityDoggy_c& pal, b2Vec2 p)
{
    float const d = (p - pal.GetPosition()).Length();
    return d < kTouchRadius ? d : kNotOver;
}

float EntityDoggy_c::DistanceFromExactButton(EntityDoggy_c& pal, b2Vec2 p)
{
    // A radius of -1 marks a pal that has no button.
    if (pal.m_buttonRadius == -1.0f)
    {
        return kNotOver;
    }
    float const d = (p - ToWorld(pal.m_buttonCentre)).Length();
    return d < ToWorldDistance(pal.m_buttonRadius) ? d : kNotOver;
}

float EntityDoggy_c::DistanceFromDogOrButton(EntityDoggy_c& pal, b2Vec2 p)
{
    float best = DistanceFromDog(pal, p);
    if (pal.m_buttonRadius == -1.0f)
    {
        return best;
    }
    float const radius = ToWorldDistance(pal.m_buttonRadius);
    // The touch area is three circles of the button's radius, raised by these multiples of it.
    // With a radius of 40 the centres lie 0, 20 and 60 up, covering from 40 below the button's
    // centre to 100 above it.
    static float const kRaise[3] = {0.0f, 0.5f, 1.5f};
    for (float raise : kRaise)
    {
        b2Vec2 const centre = ToWorld(pal.m_buttonCentre + b2Vec2(0.0f, raise * pal.m_buttonRadius));
        float const d = (p - centre).Length();
        if (d < radius && d < best)
        {
            best = d;
        }
    }
    return best;
}

// The distance function is a parameter so that one contest serves the pal, the button and both
// together. Only pals in the hero's slots compete, and without a hero being within reach is
// enough. On equal distances both pals get true, and the one that claims the press first keeps it.
bool EntityDoggy_c::IsNearestOfTheHerosPals(float (*distance)(EntityDoggy_c&, b2Vec2), b2Vec2 p)
{
    float const mine = distance(*this, p);
    if (mine == kNotOver)
    {
        return false;
    }
    EntityGravlin_c* hero = GetHero();
    if (hero == nullptr)
    {
        return true;
    }
    for (int slot = 0; slot < kNumTypes; ++slot)
    {
        EntityDoggy_c* other = hero->m_petSlots[slot].Get();
        if (other != nullptr && other != this && distance(*other, p) < mine)
        {
            return false;
        }
    }
    return true;
}

bool EntityDoggy_c::IsPositionOverDog(b2Vec2 p)
{
    return IsNearestOfTheHerosPals(&DistanceFromDog, p);
}

bool EntityDoggy_c::IsPositionExactlyOverButton(b2Vec2 p)
{
    return IsNearestOfTheHerosPals(&DistanceFromExactButton, p);
}

bool EntityDoggy_c::IsPositionOverDogOrButton(b2Vec2 p)
{
    return IsNearestOfTheHerosPals(&DistanceFromDogOrButton, p);
}
} // namespace Gravlin::Entity
