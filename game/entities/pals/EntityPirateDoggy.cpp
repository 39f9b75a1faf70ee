// The pirate pal: the spin's aim, what the spin touches, and the bullion its kills leave.
#include "game/entities/pals/EntityPirateDoggy.h"

#include <cmath>

#include "engine/core/Maths.h"
#include "engine/scene/sprites/CompoundSpriteLayer.h"
#include "game/audio/SoundList.h"
#include "game/entities/craft/EntityAircraft.h"
#include "game/entities/hazards/EntityBomb.h"
#include "game/entities/hazards/EntityMine.h"
#include "game/entities/hazards/EntityMissile.h"
#include "game/entities/pals/DoggyTeam.h"
#include "game/entities/pals/EntityStateDoggy.h"
#include "game/phases/PhaseEntryBullion.h"

namespace Gravlin::Entity
{
namespace
{
using Engine::General::Variant_c;
constexpr int kAttachToPreviousLayerWithRelativeOffset = 2;

// nearest and best are carried from call to call, so running this for several hazard types finds
// the nearest of them all. Hazards off the screen are passed over, and on equal distance the one
// found earlier stays.
template <typename Hazard>
void ConsiderNearest(b2Vec2 const& from, Engine::Entity::Entity_c*& nearest, float& best)
{
    Hazard::Registry::ForEach(
        [&](Hazard& hazard)
        {
            if (hazard.IsOffScreen())
            {
                return;
            }
            float const distance = (hazard.GetPosition() - from).Length();
            if (distance < best)
            {
                best = distance;
                nearest = &hazard;
            }
        });
}
} // namespace

EntityPirateDoggy_c::EntityPirateDoggy_c(b2Vec2 const& position, float scale)
    : EntityDoggy_c(Type::DoggyPirate, position, scale, std::string())
{
    m_spinBlurLayer =
        DoggyTeam::AddLayer(*this, "PIRATE_SPIN_BLUR", 2, 0, kAttachToPreviousLayerWithRelativeOffset,
                            b2Vec2(0.0f, -70.0f), false);
    AnnounceArrival(AD::SoundList_c::SPEECH_BEXO_YARP);
}

// This query has a side effect: during a spin, asking about anything outside the four exempt names
// marks the spin state as having hit something. NoOpinion then leaves the decision to the other
// party or the default.
int EntityPirateDoggy_c::ShouldCollide(Engine::Entity::Entity_c& other)
{
    if (!m_isSpinning)
    {
        return Engine::Entity::CollideAnswer::Never;
    }
    Variant_c const& name = other.GetName();
    if (name == Variant_c("Gravlin") || name == Variant_c("BarrageBalloon") ||
        name == Variant_c("Collectable") || name == Variant_c("Bullet"))
    {
        return Engine::Entity::CollideAnswer::Never;
    }
    if (auto* spin = dynamic_cast<EntityStateDoggySpinAttack_c*>(GetStateManager().GetCurrentState()))
    {
        spin->m_hitSomething = true;
    }
    return Engine::Entity::CollideAnswer::NoOpinion;
}

// The kill is only noted here and ProcessDoggy makes the bullion. There is one slot, so a second
// lucky kill before that step replaces the first position. No random number is drawn without a
// wizard.
void EntityPirateDoggy_c::OnDoggyKill(Engine::Entity::Entity_c& victim)
{
    if (DoggyTeam::HeroHas(Type::DoggyWizard) && Engine::Maths::RandomFloatNormalised() < kBullionChance)
    {
        m_bullionPending = true;
        m_bullionPosition = victim.GetPosition();
    }
}

void EntityPirateDoggy_c::ProcessDoggy(float dt)
{
    EntityDoggy_c::ProcessDoggy(dt);
    if (m_bullionPending)
    {
        m_bullionPending = false;
        PhaseEntryBullion_c::SpawnBullion(m_bullionPosition, 1.0f, 0.0f);
    }
}

// A drag of (3, 4) has length 5, so the end lies (3000, 4000) from the pal before it is clamped to
// the play box, which is centred on the origin. Without box extents the full 5000 reach is the
// target.
bool EntityPirateDoggy_c::AimSpin(b2Vec2 drag, b2Vec2& target) const
{
    b2Vec2 const from = GetPosition();
    b2Vec2 v = drag;
    if (v.Length() == 0.0f)
    {
        Engine::Entity::Entity_c* nearest = nullptr;
        // Starts at the largest float so that the first hazard on screen is always nearer.
        float best = 3.4028235e38f;
        ConsiderNearest<EntityAircraft_c>(from, nearest, best);
        ConsiderNearest<EntityMine_c>(from, nearest, best);
        ConsiderNearest<EntityMissile_c>(from, nearest, best);
        ConsiderNearest<EntityBomb_c>(from, nearest, best);
        v = nearest != nullptr ? nearest->GetPosition() - from : b2Vec2(0.0f, -1.0f);
    }
    float const length = v.Length();
    // Still zero when the nearest hazard sits exactly on the pal; this also keeps the division
    // below from dividing by zero.
    if (!(length > 0.0f))
    {
        return false;
    }
    b2Vec2 const end = from + (kSpinReach / length) * v;
    b2Vec2 half(0.0f, 0.0f);
    target =
        PlayBoxHalfExtents(half) ? Engine::Maths::ClampLineToBox(from, end, b2Vec2(0.0f, 0.0f), half) : end;
    return true;
}

// Every check comes before the first change, so a failed tap leaves the pal as it was.
bool EntityPirateDoggy_c::OnSingleTap()
{
    b2Vec2 target(0.0f, 0.0f);
    if (!AimSpin(DoggyTeam::TapDrag(*this), target))
    {
        return false;
    }
    // Requiring the following state also keeps a tap during a spin from aiming it anew.
    if (GetStateManager().GetCurrentStateName() != "Doggy")
    {
        return false;
    }
    auto* spin = dynamic_cast<EntityStateDoggySpinAttack_c*>(GetStateManager().GetState("SpinAttack"));
    if (spin == nullptr)
    {
        return false;
    }
    // Set before the state change, so the target is already in the spring when the spin state is
    // entered.
    spin->m_spring.Snap(target);
    ChangeState("SpinAttack");
    return true;
}

void EntityPirateDoggy_c::SetSpinBlurVisible(bool visible)
{
    if (m_spinBlurLayer != nullptr && m_spinBlurLayer->IsVisible() != visible)
    {
        m_spinBlurLayer->SetVisible(visible);
    }
}
} // namespace Gravlin::Entity
