// The hero's construction, states, contact answers, timers, automatic move and the forwarding face
// of his falling state.
#include "game/entities/player/EntityGravlin.h"

#include <cmath>

#include "engine/audio/Source.h"
#include "engine/core/DebugPrintf.h"
#include "engine/main/Game.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "game/core/GravlinGame.h"
#include "game/core/Store.h"
#include "game/entities/player/EntityStateGravlinDeath.h"
#include "game/entities/player/EntityStateGravlinPhysicsBased.h"
#include "game/entities/player/EntityStateGravlinWaiting.h"

namespace Gravlin::Entity
{
namespace
{
// Shared by SetStateFalling and nothing else here; IsFalling compares pointers instead of this
// name.
char const* const kPhysicsBased = "PhysicsBased";
// Indexed by DeathType, so the order must follow that enum: 3 gives "FallOnFire".
char const* const kDeathStates[5] = {"Dying", "Explode", "FaceSplat", "FallOnFire", "Eviscerate"};
} // namespace

float EntityGravlin_c::m_baseScale = 2.5f;
float const EntityGravlin_c::m_initialEnergy = 3.0f;
float const EntityGravlin_c::m_scarfOffsetFreefall = 60.0f;
b2Vec2 const EntityGravlin_c::m_hitSizeDefault(50.0f, 50.0f);
b2Vec2 const EntityGravlin_c::m_hitSizeWithParachute(50.0f, 100.0f);

char const* EntityGravlin_c::DeathStateName(int deathType)
{
    // The type arrives as a plain int, so both ends are tested before it indexes the table. The 4
    // is the last index of kDeathStates; a further death type needs the table and this bound
    // changed together.
    if (deathType < 0 || deathType > 4)
    {
        return kDeathStates[0];
    }
    return kDeathStates[deathType];
}

// The layers come before the physics set-up, because that set-up ends by entering "Waiting" and a
// state may ask for the hero's look. Hit boxes start at 50 by 100 and shrink to the default 50 by
// 50 at the end.
EntityGravlin_c::EntityGravlin_c(b2Vec2 position)
    : Entity_c("Gravlin", "PLAYER"), CameraSubject_c(Engine::General::Variant_c("Gravlin"), 1.0f)
{
    SetPosition(position);
    CreateLayers();
    SetScale(m_baseScale);
    SetupBoxHits(50.0f, 100.0f, 10.0f, b2Vec2(0.0f, 0.0f));
    // PostPhysicsSetup fills m_physicsBased, so a null here shows that it has not run yet.
    if (m_physicsBased == nullptr)
    {
        // No body was made, so the physics set-up did not run: the hero still gets his states.
        DebugPrintf("GRAVLIN: no physics body; states set up without one\n");
        PostPhysicsSetup();
    }
    SetCullingSize(100.0f);
    // Written straight to the field, so OnEnergyChanged does not run. None is needed: CreateLayers
    // has already put on the full-energy look, clothes enabled and hair disabled.
    m_energy = m_initialEnergy;
    if (m_physicsBody != nullptr)
    {
        ResizeBoxHits(m_hitSizeDefault.x, m_hitSizeDefault.y, 10.0f, b2Vec2(0.0f, 0.0f));
    }
    SetRotation(0.0f);
}

EntityGravlin_c::~EntityGravlin_c()
{
    // The state's exit runs while the hero is whole.
    PrepareForDeletion();
    // m_powerUp is a raw owned pointer, so the hero has to end and delete it himself.
    EndPowerUp();
    m_loopedFlipSource.reset();
}

// Runs from the physics set-up, or from the constructor when no body was made. A non-null
// m_physicsBased marks the work as done, so a second call adds no second set of states.
void EntityGravlin_c::PostPhysicsSetup()
{
    if (m_physicsBased != nullptr)
    {
        return; // a later hit-shape set-up keeps the states
    }
    AddState(*new EntityStateGravlinWaiting_c());
    // The typed pointer is kept beside the state machine's own, because the forwarding methods
    // need members the general state type lacks. The machine owns the object; never delete it
    // through this pointer.
    m_physicsBased = new EntityStateGravlinPhysicsBased_c();
    AddState(*m_physicsBased);
    AddState(*new EntityStateGravlinDying_c());
    AddState(*new EntityStateGravlinFaceSplat_c());
    AddState(*new EntityStateGravlinEviscerate_c());
    AddState(*new EntityStateGravlinExplode_c());
    AddState(*new EntityStateGravlinFallOnFire_c());
    // Comes last, since a state can be entered by name only once it has been added.
    ChangeState("Waiting");
}

b2Vec2 EntityGravlin_c::GetPositionWithOffset() const
{
    // m_bodyLayer stays null when CreateLayers gives up for lack of an outfit or canopy, so both
    // the layer and its sprite are tested.
    if (m_bodyLayer != nullptr && m_bodyLayer->GetSprite() != nullptr)
    {
        return m_bodyLayer->GetPosition();
    }
    return GetPosition();
}

void EntityGravlin_c::SnapPosition(b2Vec2 const& position)
{
    Entity_c::SnapPosition(position);
    // The falling state has position springs of its own, so it has to hear of the jump as well as
    // the entity base.
    if (IsFalling())
    {
        m_physicsBased->SnapPosition(position);
    }
}

int EntityGravlin_c::ShouldCollide(Engine::Entity::Entity_c& other)
{
    // Tested first: once he is not alive, no later rule can let a contact through.
    if (m_lifeState != Engine::Entity::LifeState::Alive)
    {
        return Engine::Entity::CollideAnswer::Never;
    }
    if (other.GetName().GetName() == "BarrageBalloon")
    {
        // He passes through a balloon while stunned. With 0.2 seconds of stun left the answer is
        // Never, at 0 it is NoOpinion.
        return GetIsStunned() ? Engine::Entity::CollideAnswer::Never
                              : Engine::Entity::CollideAnswer::NoOpinion;
    }
    // A spinning pirate pal never collides with the hero.
    if (IsSpinningPiratePal(other))
    {
        return Engine::Entity::CollideAnswer::Never;
    }
    return Engine::Entity::CollideAnswer::NoOpinion;
}

bool EntityGravlin_c::ResolveContact(Engine::Entity::Entity_c& other, b2WorldManifold& manifold)
{
    (void)manifold;
    return other.GetName().GetName() == "BarrageBalloon";
}

void EntityGravlin_c::SetStateWaiting()
{
    ChangeState("Waiting");
}

void EntityGravlin_c::SetStateFalling()
{
    ChangeState(kPhysicsBased);
}

// The forwarding methods rest on this test: true also proves m_physicsBased non-null, so they use
// it without a check of their own.
bool EntityGravlin_c::IsFalling() const
{
    // The state machine keeps its current state and that state's name in step: a pointer test answers
    // as the name would, without comparing strings on every drifting object's frame.
    return m_physicsBased != nullptr &&
           m_stateManager.GetCurrentState() ==
               static_cast<Engine::FSMState_i<Engine::Entity::Entity_c> const*>(m_physicsBased);
}

bool EntityGravlin_c::GetIsStunned() const
{
    return IsFalling() && m_physicsBased->m_stunTime > 0.0f;
}

void EntityGravlin_c::ResetFallSpeed()
{
    if (IsFalling())
    {
        m_physicsBased->ResetFallSpeed();
    }
}

void EntityGravlin_c::SetFallSpeedPercentage(float percentage)
{
    if (IsFalling())
    {
        m_physicsBased->SetFallSpeedPercentage(percentage);
    }
}

void EntityGravlin_c::ResetFastFall()
{
    if (IsFalling())
    {
        m_physicsBased->ResetFastFall();
    }
}

void EntityGravlin_c::TriggerFastfallTrail()
{
    if (IsFalling())
    {
        m_physicsBased->TriggerFastfallTrail(*this);
    }
}

// The value goes straight into the state's field; outside the falling state it is dropped, not
// kept for the next fall.
void EntityGravlin_c::SetFastfallCooldown(float seconds)
{
    if (IsFalling())
    {
        m_physicsBased->m_fastFallCooldown = seconds;
    }
}

bool EntityGravlin_c::IsInFastfall() const
{
    return IsFalling() && m_physicsBased->m_fastFall;
}

void EntityGravlin_c::GetMovementValues(float& x, float& y, float& fallSpeed) const
{
    // Cleared first, so the caller gets defined values in every state.
    x = y = fallSpeed = 0.0f;
    if (IsFalling())
    {
        x = m_physicsBased->m_positionXSpring.GetCurrent();
        y = m_physicsBased->m_positionYSpring.GetCurrent();
        fallSpeed = m_physicsBased->m_fallSpeedSpring.GetCurrent();
    }
}

bool EntityGravlin_c::IsParachuteOpen() const
{
    // A pending drop request outranks the falling state: the canopy counts as gone at once, and
    // IsParachuteAwayOrClosing answers true for the same request, even when he is not falling.
    if (m_dropCanopyRequest || !IsFalling())
    {
        return false;
    }
    return m_physicsBased->IsParachuteOpen();
}

bool EntityGravlin_c::IsParachuteAwayOrClosing() const
{
    if (m_dropCanopyRequest)
    {
        return true;
    }
    return IsFalling() && m_physicsBased->IsParachuteAwayOrClosing();
}

bool EntityGravlin_c::IsAtTerminalVelocity() const
{
    GravlinGame_c* const game = Engine::Game_c::GetGravlinGame();
    // An exact comparison: a fraction of 0.999 is not yet terminal velocity.
    return game != nullptr && game->GetFallSpeedT() == 1.0f;
}

void EntityGravlin_c::StartMoveToTarget(b2Vec2 const& target)
{
    // The path is replaced and its progress reset before the falling state is told, so that state
    // finds the new path on the hero. In other states the path is stored all the same.
    m_moveToTargetPath.clear();
    m_moveToTargetPath.push_back(GetPositionWithOffset());
    m_moveToTargetPath.push_back(target);
    m_moveToTargetProgress = 0.0f;
    if (IsFalling())
    {
        m_physicsBased->StartMoveToTarget(*this);
    }
}

// The ends of the path answer first; a path without length (every point the same) is its first
// point, where a division by the zero length would send the hero to the origin.
b2Vec2 EntityGravlin_c::GetCurrentMoveToTargetPosition() const
{
    std::vector<b2Vec2> const& path = m_moveToTargetPath;
    float const progress = m_moveToTargetProgress;
    if (path.empty())
    {
        return b2Vec2(0.0f, 0.0f);
    }
    if (progress <= 0.0f)
    {
        return path.front();
    }
    if (progress >= 1.0f)
    {
        return path.back();
    }
    if (path.size() < 2)
    {
        return b2Vec2(0.0f, 0.0f);
    }
    float total = 0.0f;
    for (std::size_t i = 1; i < path.size(); ++i)
    {
        total += (path[i] - path[i - 1]).Length();
    }
    // Written as a negation so that a NaN length ends here too.
    if (!(total > 0.0f))
    {
        return path.front();
    }
    float covered = 0.0f;
    for (std::size_t i = 1; i < path.size(); ++i)
    {
        b2Vec2 const start = path[i - 1];
        b2Vec2 const end = path[i];
        float const length = (end - start).Length();
        float const s0 = covered / total;
        float const s1 = (covered + length) / total;
        // Takes the first stretch whose end share reaches the progress. For (0,0), (30,0), (30,10)
        // the total is 40; progress 0.5 lies in shares 0 to 0.75, two thirds along, giving (20,0).
        // Requiring s1 > s0 skips repeated points, which would divide by zero.
        if (progress <= s1 && s1 > s0)
        {
            return start + ((progress - s0) / (s1 - s0)) * (end - start);
        }
        covered += length;
    }
    return b2Vec2(0.0f, 0.0f);
}

void EntityGravlin_c::UpdateTimers(float dt)
{
    m_loopedFlipVolume.Process(dt);
    if (m_loopedFlipSource)
    {
        m_loopedFlipSource->SetVolumedB(m_loopedFlipVolume.GetCurrent());
    }
    // Zero means no timed sound. Clamping an overrun to exactly 0 makes the stop run once;
    // dropping the handle also lets PlayFlip sound again.
    if (m_loopedFlipTime != 0.0f)
    {
        m_loopedFlipTime -= dt;
        if (m_loopedFlipTime <= 0.0f)
        {
            m_loopedFlipTime = 0.0f;
            if (m_loopedFlipSource)
            {
                m_loopedFlipSource->StopSound(true);
            }
            m_loopedFlipSource.reset();
        }
    }
    // Both protections run down side by side and stop at 0: 0.01 left and a step of 0.016 gives 0,
    // not -0.006.
    m_invulnerableTime = std::fmax(0.0f, m_invulnerableTime - dt);
    m_extraInvulnerableTime = std::fmax(0.0f, m_extraInvulnerableTime - dt);
    DrawDebugTimers();
}

void EntityGravlin_c::DrawDebugTimers()
{
    int const mode = Engine::Debug::DEBUG_DISPLAY_MODE;
    if (mode == kColouredStatesMode)
    {
        // Yellow while the second protection runs, red while invulnerable, green while stunned.
        Stage::Color3B colour{255, 255, 255};
        if (m_extraInvulnerableTime > 0.0f)
        {
            colour = Stage::Color3B{255, 255, 0};
        }
        else if (m_invulnerableTime > 0.0f)
        {
            colour = Stage::Color3B{255, 0, 0};
        }
        else if (GetIsStunned())
        {
            colour = Stage::Color3B{0, 255, 0};
        }
        GetOrCreateCompoundSprite().SetColour(colour);
    }
    else if (mode == kPlayerInfoMode)
    {
        b2Vec2 const world = GetPosition();
        Engine::Camera::Camera_c const* const camera = Engine::Game_c::GetCurrentCamera();
        // Without a camera the world position is printed in both places.
        b2Vec2 const screen = camera != nullptr ? camera->ConvertWorldToScreen(world) : world;
        Engine::Debug::DebugDraw_c::DrawText(50.0f, 150.0f, "Bexo: %.0f, %.0f  :  %.0f, %.0f", world.x,
                                             world.y, screen.x, screen.y);
    }
}

int EntityGravlin_c::GetNumPetSlots() const
{
    Engine::InAppPurchases::Store const& store =
        Engine::Templates::Singleton_c<Engine::InAppPurchases::Store>::Instance();
    // The third slot is asked first and counts alone: owning it gives 3 even without the second.
    if (store.HaveIPurchasedStoreItem("DogSlots.ThirdSlot"))
    {
        return 3;
    }
    return store.HaveIPurchasedStoreItem("DogSlots.SecondSlot") ? 2 : 1;
}

std::vector<std::string> EntityGravlin_c::GetPetsInPetDeck()
{
    return {"Dog.Normal", "Dog.CoinMagnet", "Dog.Girl"};
}
} // namespace Gravlin::Entity
