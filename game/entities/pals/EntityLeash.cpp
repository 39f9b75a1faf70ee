// The leash between the hero and a pal: following both ends, snapping back to the survivor, the
// electric leash's sparks, and the release of the pal when the leash goes.
#include "game/entities/pals/EntityLeash.h"

#include <cmath>

#include "engine/core/Maths.h"
#include "engine/main/Game.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/effects/EffectsParticleSystem.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "game/audio/SoundList.h"
#include "game/entities/pals/EntityDoggy.h"

namespace Gravlin::Entity
{
namespace
{
using Engine::AdvancedSprite::CompoundSpriteLayerDescription;
using Motion = Engine::AdvancedSprite::CompoundSpriteLayerMotion::UpdateCallbackTypes;
using Engine::Entity::Entity_c;
using Engine::Entity::LifeState;

// Lengths below this count as zero, so no direction is taken from a vector too short to have one.
constexpr float kTiny = 1.1920929e-7f;

// The static_cast relies on the name alone, so any entity that answers to "Doggy" must derive from
// EntityDoggy_c. A null end, or one with another name such as the hero, gives null.
EntityDoggy_c* AsPal(Entity_c* end)
{
    return end != nullptr && end->GetName().GetName() == "Doggy" ? static_cast<EntityDoggy_c*>(end) : nullptr;
}

// Horizontal scale unchanged, vertical scale by length.
void Stretch(EntityLeash_c& leash, float length)
{
    // With the default factor of 0.004, a 250 pixel leash gets vertical scale 1.0 and a 500 pixel
    // one 2.0.
    leash.SetScale(leash.GetBaseScaleX(), length * leash.m_stretch);
}
} // namespace

// Indexed by Types::Enum, so the order here must match the enum.
char const* const EntityLeash_c::kSpriteNames[kNumTypes] = {
    "DOG_LEASH_ROPE_00", "BIKE_LEASH_00",  "SPYDOG_LEASH_00",    "WIZARD_LEASH_00",
    "PIRATE_LEASH_00",   "PILOT_LEASH_00", "ZOZIDURAD_LEASH_00", "PLINKY_LEASH_00",
};

char const* EntityLeash_c::GetSpriteName(int type)
{
    return type >= 0 && type < kNumTypes ? kSpriteNames[type] : kSpriteNames[0];
}

EntityLeash_c* EntityLeash_c::CreateLeash(Types::Enum type, Entity_c& first, Entity_c& second)
{
    if (type == Types::Scientist)
    {
        return new EntityScientistLeash_c(first, second);
    }
    return new EntityLeash_c(type, first, second);
}

// The uniform scale has to come before CalculatePosition: it sets the width that Stretch reads
// back, while the height is replaced by the leash length. If either end is not valid yet, the
// placement is skipped.
EntityLeash_c::EntityLeash_c(Types::Enum type, Entity_c& first, Entity_c& second)
    : Entity_c("Leash", "Leash"), m_first(&first), m_second(&second), m_leashType(type)
{
    CreateLayers();
    Entity_c::SetScale(3.0f);
    CalculatePosition();
    AddState(*new EntityStateLeash_c());
    AddState(*new EntityStateLeashSnapBack_c());
    ChangeState("Leash");
}

// Ends that were deleted earlier read null and are skipped. The loop covers both ends, so the pal
// is released even when it was the hero that went.
EntityLeash_c::~EntityLeash_c()
{
    // The pal at either end leaves its owner: its slot is emptied and stamped, and it flies off.
    for (Engine::Templates::NotadPointer<Entity_c>* end : {&m_first, &m_second})
    {
        if (EntityDoggy_c* pal = AsPal(end->Get()))
        {
            pal->LeaveOwner();
            pal->m_leaveOwner = true;
        }
        *end = nullptr;
    }
}

int EntityLeash_c::ShouldCollide(Entity_c& other)
{
    (void)other;
    return Engine::Entity::CollideAnswer::Never;
}

bool EntityLeash_c::IsValid(Engine::Templates::NotadPointer<Entity_c> const& end)
{
    Entity_c* entity = end.Get();
    if (entity == nullptr || entity->GetLifeState() != LifeState::Alive)
    {
        return false;
    }
    // A parachuting pal is still alive but counts as gone, which is what starts the snap back
    // while the entity still exists.
    EntityDoggy_c* pal = AsPal(entity);
    return pal == nullptr || !pal->m_isParachuting;
}

// Rotation 0 is a leash along +y: (0, 1) has atan2 90 and gives 0, (1, 0) gives 90, and (0, -1)
// has atan2 -90, becomes 270 and gives -180. The negated comparison also sends a NaN length to the
// 90 degree answer.
float EntityLeash_c::AngleOf(b2Vec2 const& d)
{
    float const length = d.Length();
    if (!(length >= kTiny))
    {
        return 90.0f;
    }
    float a = std::atan2(d.y, d.x) * (180.0f / 3.14159265f);
    if (a < 0.0f)
    {
        a += 360.0f;
    }
    return 90.0f - a;
}

void EntityLeash_c::CreateLayers()
{
    CompoundSpriteLayerDescription description;
    description.SetLayer("PlayLayer2");
    description.m_zOrder = -2;
    description.m_localZ = 0;
    description.m_animationName = GetSpriteName(m_leashType);
    description.m_motionType = Motion::AttachToRoot;
    GetOrCreateCompoundSprite().AddLayer(description);
}

// With ends at (0, 0) and (0, 200) the sprite sits at (0, 100) with rotation 0 and vertical scale
// 0.8. If an end is not valid, the last placement stays, and the snap back starts from it.
void EntityLeash_c::CalculatePosition()
{
    if (!IsValid(m_first) || !IsValid(m_second))
    {
        return;
    }
    b2Vec2 const p1 = m_first->GetPosition();
    b2Vec2 const p2 = m_second->GetPosition();
    b2Vec2 const d = p2 - p1;
    SetPosition(0.5f * (p1 + p2));
    SetRotation(AngleOf(d));
    // The floor of 1 pixel keeps the vertical scale above zero when both ends coincide.
    Stretch(*this, b2Max(d.Length(), 1.0f));
}

EntityScientistLeash_c::EntityScientistLeash_c(Entity_c& first, Entity_c& second)
    : EntityLeash_c(Types::Scientist, first, second)
{
}

void EntityScientistLeash_c::PostPhysicsStepTick(float dt)
{
    EntityLeash_c::PostPhysicsStepTick(dt);
    if (!IsValid(m_first) || !IsValid(m_second))
    {
        return;
    }
    // The timer runs only while both ends are valid. It is set afresh rather than carrying over
    // the overshoot, so one call makes at most one group of bursts.
    m_sparkTime -= dt;
    if (m_sparkTime > 0.0f)
    {
        return;
    }
    m_sparkTime = Engine::Maths::RandomFloatRange(0.1f, 0.5f);
    int const bursts = Engine::Maths::RandomIntegerRangeInclusive(1, 5, -1);
    b2Vec2 const p1 = m_first->GetPosition();
    b2Vec2 const p2 = m_second->GetPosition();
    Engine::Game_c* scene = Engine::Game_c::GetCurrentScene();
    Engine::LayerDesc* layer = Engine::LayerManager::Instance().GetLayer("JustBehindPlayLayerSS");
    for (int i = 0; i < bursts; ++i)
    {
        float const t = Engine::Maths::RandomFloatNormalised();
        // Counted before the scene and layer check, so the count advances even when no particles
        // can be shown.
        ++m_sparksMade;
        if (scene == nullptr || layer == nullptr)
        {
            continue;
        }
        auto* sparks = new Engine::Effects::EffectsParticleSystem(layer, 0, 3.4028235e38f);
        sparks->LoadFromPlist("Gravlin/Particles/BULLET_SPARKS.plist");
        // t picks the point along the line: 0 is the first end, 0.5 the middle.
        sparks->SetPositionInWorldSpace(p1 + t * (p2 - p1));
        scene->m_effectsManager.AddEffect(sparks);
    }
}

void EntityStateLeash_c::ProcessMovement(Entity_c& entity, float dt)
{
    (void)dt;
    auto& leash = static_cast<EntityLeash_c&>(entity);
    bool const first = EntityLeash_c::IsValid(leash.m_first);
    bool const second = EntityLeash_c::IsValid(leash.m_second);
    // With no end left there is nothing to shrink toward, so the snap back is skipped and the
    // leash goes at once.
    if (!first && !second)
    {
        leash.SetLifeState(LifeState::ToRemove);
    }
    else if (first && second)
    {
        leash.CalculatePosition();
    }
    else
    {
        leash.ChangeState("SnapBack");
    }
}

EntityStateLeashSnapBack_c::EntityStateLeashSnapBack_c() : EntityState_c("SnapBack")
{
    AD::SoundList_c::SFX_ROPE_SNAP.PlayWithDelay(0.0f, Engine::Maths::RandomFloatRange(0.05f, 0.2f));
}

// The leash position is the midpoint, so the spring starts at half the leash length: for a 400
// pixel leash it runs from 200 down to 0. The first end is preferred; if neither is valid, the
// next ProcessMovement removes the leash.
void EntityStateLeashSnapBack_c::OnEnter(Entity_c& entity)
{
    auto& leash = static_cast<EntityLeash_c&>(entity);
    m_end = EntityLeash_c::IsValid(leash.m_first) ? leash.m_first.Get() : leash.m_second.Get();
    float const length = m_end != nullptr ? (m_end->GetPosition() - leash.GetPosition()).Length() : 0.0f;
    m_length.Snap(length);
    m_length.SetTarget(0.0f);
}

void EntityStateLeashSnapBack_c::ProcessMovement(Entity_c& entity, float dt)
{
    auto& leash = static_cast<EntityLeash_c&>(entity);
    // The survivor can go as well during the snap back, so it is checked again on each step before
    // it is used.
    if (!EntityLeash_c::IsValid(m_end))
    {
        leash.SetLifeState(LifeState::ToRemove);
        return;
    }
    m_length.Process(dt);
    b2Vec2 const e = m_end->GetPosition();
    b2Vec2 const v = leash.GetPosition() - e;
    float const length = v.Length();
    // A vector too short to normalise is used as it is, which avoids dividing by zero and leaves
    // the leash practically at the end.
    b2Vec2 const unit = length < kTiny ? v : (1.0f / length) * v;
    leash.SetPosition(e + m_length.GetCurrent() * unit);
    leash.SetRotation(EntityLeash_c::AngleOf(v));
    // The distance from the end to the centre is half the leash, hence the doubling.
    Stretch(leash, 2.0f * length);
    if (std::fabs(m_length.GetCurrent() - m_length.GetTarget()) <= 1.0f)
    {
        leash.SetLifeState(LifeState::ToRemove);
    }
}
} // namespace Gravlin::Entity
