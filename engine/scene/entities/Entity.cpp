// Entities: construction and destruction, transforms, scale, colour, culling box and off-screen
// tests, energy and the state-machine wrappers. Positions in pixels, angles in degrees clockwise on screen;
// the body takes -angle in radians. Hit shapes live in Entity_physics.cpp, the per-frame passes in
// Entity_passes.cpp.
#include "engine/scene/entities/Entity.h"

#include <cmath>

#include "engine/audio/Sounds.h"
#include "engine/core/GameBase.h"
#include "engine/scene/sprites/AdvancedSprite.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/sprites/CompoundSprite.h"
#include "engine/scene/drawing/DebugDraw.h"
#include "engine/scene/physics/PhysicsWorld.h"
#include "platform/stage/SceneRunner.h"

namespace Engine::Entity
{

namespace
{
constexpr float kDegToRad = 0.017453292f;
// Box2D lengths are pixels divided by this, so a body at 320 pixels sits at 10 units; every
// crossing in this file divides on the way in and multiplies on the way out.
constexpr float kPixelsPerUnit = 32.0f;
} // namespace

std::uint32_t Entity_c::m_uniqueIdGenerator = 1;
std::unordered_map<std::uint32_t, Entity_c*> Entity_c::m_uniqueIdEntityMap;

Entity_c::Entity_c(std::string const& name, std::string const& type)
    : m_name(name), m_type(type), m_uniqueId(++m_uniqueIdGenerator)
{
    // From here FindByUniqueId can find the entity. The map holds plain pointers, so the
    // destructor has to take the entry out again.
    m_uniqueIdEntityMap[m_uniqueId] = this;
    m_stateManager.SetOwner(this);
}

Entity_c::~Entity_c()
{
    // Normally done already; a direct delete still exits while body, sprite and id exist.
    m_stateManager.ExitForDestruction();
    auto const found = m_uniqueIdEntityMap.find(m_uniqueId);
    // The entry goes only if it still points here: should the 32-bit ids ever wrap round, a newer
    // entity could hold the same id, and its entry must survive.
    if (found != m_uniqueIdEntityMap.end() && found->second == this)
    {
        m_uniqueIdEntityMap.erase(found);
    }
    RemoveHits();
    // Sounds that follow this entity keep its last position.
    Engine::AD::Sounds_c::DetachEntity(*this);
    delete m_compoundSprite;
    m_compoundSprite = nullptr;
    // The states go with m_stateManager; NotadPointers and the registry with the bases.
}

void Entity_c::PrepareForDeletion()
{
    m_stateManager.ExitForDestruction();
}

// Code that may outlive an entity keeps the id and asks here at the time of use, as the animation
// chain's end event does; null means the entity is gone.
Entity_c* Entity_c::FindByUniqueId(unsigned id)
{
    auto const found = m_uniqueIdEntityMap.find(id);
    return found == m_uniqueIdEntityMap.end() ? nullptr : found->second;
}

Engine::AdvancedSprite::CompoundSprite& Entity_c::GetOrCreateCompoundSprite()
{
    if (m_compoundSprite == nullptr)
    {
        // The entity's stored position, angle, scale and colour are not copied to the new sprite
        // here; the setters forward them when they are called.
        m_compoundSprite = new Engine::AdvancedSprite::CompoundSprite();
    }
    return *m_compoundSprite;
}

b2Vec2 Entity_c::GetPosition() const
{
    return m_position + m_positionOffset;
}

b2Vec2 Entity_c::GetPositionWithOffset() const
{
    return GetPosition();
}

void Entity_c::SnapPosition(b2Vec2 const& position)
{
    SetPosition(position);
    // With previous and current position equal, GetLinearVelocity reports no movement for an
    // entity without a body, as long as the position offset is zero.
    m_previousPosition = position;
}

void Entity_c::SetPosition(b2Vec2 const& position)
{
    // The position must be stored first, because UpdatePhysicsPosition reads it back through
    // GetPosition to place the body.
    SetPositionNoPhysics(position);
    UpdatePhysicsPosition();
}

void Entity_c::SetPositionNoPhysics(b2Vec2 const& position)
{
    m_position = position;
    if (m_compoundSprite != nullptr)
    {
        m_compoundSprite->SetPosition(position + m_positionOffset);
    }
}

void Entity_c::SetRotation(float degrees)
{
    // Sprite, up vector and m_rotation take the wrapped angle, while the body below gets the angle
    // as passed: 370 degrees is stored as 10 but reaches the body as about -6.46 radians.
    SetRotationNoPhysics(degrees);
    if (m_physicsBody == nullptr)
    {
        return;
    }
    // Inside the physics step the world applies it when the step ends, in order with the others.
    Engine::Physics::World_c::Instance().SetBodyAngle(m_physicsBody, -degrees * kDegToRad);
}

void Entity_c::SetRotationNoPhysics(float degrees)
{
    // Shifting by 180 turns the wrap into removing whole turns from r. For 270: r is 450, k is 1,
    // and the result is 450 - 360 - 180 = -90.
    float const r = degrees + 180.0f;
    float const turns = r / 360.0f;
    float k = std::trunc(turns);
    if (turns < 0.0f)
    {
        // Truncation rounds toward zero, so negative turns need one more step down. For -190: r is
        // -10, k goes from 0 to -1, and the result is 170. Both ends of the range can occur: 180
        // gives -180, and -540 gives 180.
        k -= 1.0f;
    }
    float const angle = r - 360.0f * k - 180.0f;
    if (m_compoundSprite != nullptr)
    {
        m_compoundSprite->SetRotation(angle);
    }
    CalculateUpVector(angle);
    m_rotation = angle;
}

float Entity_c::GetRotation() const
{
    return m_compoundSprite != nullptr ? m_compoundSprite->GetRotation() : m_rotation;
}

void Entity_c::CalculateUpVector(float degrees)
{
    // Clockwise with y up: 0 degrees gives up (0, 1), 90 degrees gives up (1, 0), pointing right.
    float const a = degrees * kDegToRad;
    m_upVector = b2Vec2(std::sin(a), std::cos(a));
    m_downVector = b2Vec2(-std::sin(a), -std::cos(a));
}

void Entity_c::UpdatePhysicsPosition()
{
    if (m_physicsBody != nullptr)
    {
        b2Vec2 const position = GetPosition();
        // Position and angle go to the body in one call. The angle comes from GetRotation, so here
        // it is the wrapped one, unlike in SetRotation.
        Engine::Physics::World_c::Instance().SetBodyTransform(
            m_physicsBody, b2Vec2(position.x / kPixelsPerUnit, position.y / kPixelsPerUnit),
            -GetRotation() * kDegToRad);
    }
    if (m_compoundSprite != nullptr && !m_isCulled)
    {
        // A tick of zero seconds brings the sprite up to date without any time passing for it.
        m_compoundSprite->Tick(0.0f);
    }
}

void Entity_c::SetVertexZ(float z)
{
    // Kept on the entity as well, so that GetVertexZ has an answer while there is no sprite or no
    // layer.
    m_vertexZ = z;
    if (m_compoundSprite != nullptr)
    {
        m_compoundSprite->ForEachLayer([z](Engine::AdvancedSprite::CompoundSpriteLayer& layer)
                                       { layer.GetSprite()->SetVertexZ(z); });
    }
}

float Entity_c::GetVertexZ() const
{
    if (m_compoundSprite == nullptr || m_compoundSprite->GetLayers().empty())
    {
        return m_vertexZ;
    }
    return m_compoundSprite->GetLayers().front()->GetSprite()->getVertexZ();
}

b2Vec2 Entity_c::GetLinearVelocity() const
{
    if (m_physicsBody != nullptr)
    {
        b2Vec2 const v = m_physicsBody->GetLinearVelocity();
        return b2Vec2(v.x * kPixelsPerUnit, v.y * kPixelsPerUnit);
    }
    return m_previousPosition - GetPosition();
}

void Entity_c::SetScale(float x, float y)
{
    if (m_compoundSprite != nullptr)
    {
        m_compoundSprite->SetScale(x, y);
    }
    SetBaseScale(x, y);
}

void Entity_c::SetScale(float s)
{
    SetScale(s, s);
    // The two-argument SetScale is virtual and an override may treat the base scale differently;
    // writing it again makes it s in either case.
    SetBaseScale(s, s);
    m_scaleDirty = true;
}

void Entity_c::SetBaseScale(float x, float y)
{
    m_baseScaleX = x;
    m_baseScaleY = y;
}

void Entity_c::SetBaseColour(Stage::Color3B colour)
{
    m_baseColour = colour;
    if (m_compoundSprite != nullptr)
    {
        // This replaces any modulated tint on the sprite until ModulateColourOnToBaseColour is
        // called again.
        m_compoundSprite->SetColour(colour);
    }
}

void Entity_c::ModulateColourOnToBaseColour(Stage::Color3B colour)
{
    // t is how far the colour is lifted toward white: at m_colourModulation 1 it applies in full,
    // at 0 it becomes white and the base colour shows unchanged. At 0.5 a channel of 100 becomes
    // 177, and over a base of 200 the sprite gets 200 * 177 / 255 = 138.
    float const t = 1.0f - m_colourModulation;
    Stage::Color3B m = colour;
    if (t >= 1.0f)
    {
        m = Stage::Color3B{255, 255, 255};
    }
    else if (t > 0.0f)
    {
        auto lift = [t](std::uint8_t c)
        { return static_cast<std::uint8_t>(static_cast<float>(c) + t * (255.0f - static_cast<float>(c))); };
        m = Stage::Color3B{lift(colour.r), lift(colour.g), lift(colour.b)};
    }
    if (m_compoundSprite == nullptr)
    {
        return;
    }
    auto mix = [](std::uint8_t base, std::uint8_t mod)
    { return static_cast<std::uint8_t>(static_cast<unsigned>(base) * mod / 255u); };
    // m_baseColour itself is not changed, so repeated calls start from the same base and do not
    // darken step by step.
    m_compoundSprite->SetColour(
        Stage::Color3B{mix(m_baseColour.r, m.r), mix(m_baseColour.g, m.g), mix(m_baseColour.b, m.b)});
}

Stage::Color3B Entity_c::GetModulatedColour() const
{
    return m_compoundSprite != nullptr ? m_compoundSprite->GetColour() : Stage::Color3B{0, 0, 0};
}

void Entity_c::SetVisible(bool visible)
{
    // No flag is kept on the entity: without a sprite the request is lost, and IsVisible answers
    // false.
    if (m_compoundSprite != nullptr)
    {
        m_compoundSprite->SetVisible(visible);
    }
}

bool Entity_c::IsVisible() const
{
    return m_compoundSprite != nullptr && m_compoundSprite->IsVisible();
}

void Entity_c::SetAnimationFrame(int frame)
{
    if (m_compoundSprite != nullptr)
    {
        m_compoundSprite->SetAnimationFrame(frame);
    }
}

void Entity_c::SetIsCulled(bool culled)
{
    // The entity keeps its own copy because UpdatePhysicsPosition checks it before refreshing the
    // sprite.
    m_isCulled = culled;
    if (m_compoundSprite != nullptr)
    {
        m_compoundSprite->SetIsCulled(culled);
    }
}

void Entity_c::SetCullingSize(float halfWidth, float halfHeight)
{
    m_cullingHalfWidth = halfWidth;
    m_cullingHalfHeight = halfHeight;
}

void Entity_c::DrawCullingShape() const
{
    if (m_cullingHalfWidth == 0.0f)
    {
        return;
    }
    // The angle is always 0: the box stays axis-aligned however the entity turns, as the
    // off-screen tests also assume.
    Debug::DebugDraw_c::DrawSolidRectangle(GetPosition(), m_cullingHalfWidth * m_baseScaleX,
                                           m_cullingHalfHeight * m_baseScaleY, 0.0f,
                                           Stage::Color4F{0.0f, 1.0f, 0.0f, 0.3f});
}

b2Vec2 Entity_c::GetScreenCullingHalfSize(Camera::Camera_c const& camera) const
{
    return b2Vec2(camera.ConvertWorldDistanceToScreenDistance(m_cullingHalfWidth * m_baseScaleX),
                  camera.ConvertWorldDistanceToScreenDistance(m_cullingHalfHeight * m_baseScaleY));
}

bool Entity_c::IsOffScreen() const
{
    Camera::Camera_c const* camera = GameBase_c::GetCurrentCamera();
    if (camera == nullptr)
    {
        return false;
    }
    b2Vec2 const s = camera->ConvertWorldToScreen(GetPosition(), GetVertexZ());
    b2Vec2 const half = GetScreenCullingHalfSize(*camera);
    Stage::Size const window = Stage::SceneRunner::Instance().GetWinSize();
    // The comparisons are strict, so a box just touching the edge still counts as on screen. With
    // a window 800 wide and a half width of 20, the entity is off to the right only beyond x =
    // 820.
    return s.x + half.x < 0.0f || s.x - half.x > window.width || s.y + half.y < 0.0f ||
           s.y - half.y > window.height;
}

bool Entity_c::IsOffTopOfScreen() const
{
    Camera::Camera_c const* camera = GameBase_c::GetCurrentCamera();
    if (camera == nullptr)
    {
        return false;
    }
    // Only the height of the culling box matters here: its width is not worked out.
    b2Vec2 const s = camera->ConvertWorldToScreen(GetPosition());
    float const halfHeight = camera->ConvertWorldDistanceToScreenDistance(m_cullingHalfHeight * m_baseScaleY);
    return s.y - halfHeight > Stage::SceneRunner::Instance().GetWinSize().height;
}

bool Entity_c::IsOffBottomOfScreen() const
{
    Camera::Camera_c const* camera = GameBase_c::GetCurrentCamera();
    if (camera == nullptr)
    {
        return false;
    }
    b2Vec2 const s = camera->ConvertWorldToScreen(GetPosition());
    return s.y + camera->ConvertWorldDistanceToScreenDistance(m_cullingHalfHeight * m_baseScaleY) < 0.0f;
}

int Entity_c::ShouldCollide(Entity_c&)
{
    return CollideAnswer::NoOpinion;
}

bool Entity_c::ResolveContact(Entity_c&, b2WorldManifold&)
{
    return false;
}

void Entity_c::OnEnergyChanged(float) {}

bool Entity_c::ModifyEnergy(float delta)
{
    using namespace Engine::AdvancedSprite::CompoundSpriteMotion;
    float const now = Engine::GameBase_c::m_totalGameTime;
    float const old = m_energy;
    float const last = m_lastEnergyChangeTime;
    // Because refused calls also restart the wait, calls that keep coming faster than the minimum
    // interval are all refused until a long enough gap occurs.
    m_lastEnergyChangeTime = now; // recorded on refused calls too
    // Immunity is an exact match with -1. Losses are clamped at 0 below, so damage cannot make an
    // entity immune by accident.
    if (old == -1.0f || now - last < m_minEnergyChangeInterval)
    {
        return false;
    }
    float const energy = old + delta;
    m_energy = energy;
    // Messages follow whole points of energy: 2.5 to 2.2 keeps the ceiling at 3 and sends none,
    // 2.2 to 1.9 drops it to 2 and does. Gains call OnEnergyChanged only on such a change, losses
    // on every accepted call.
    bool const ceilingChanged = std::ceil(old) != std::ceil(energy);
    if (delta > 0.0f)
    {
        if (ceilingChanged)
        {
            GetOrCreateCompoundSprite().SendMessage(std::make_unique<Message_EnergyAdded>(energy));
            OnEnergyChanged(old);
        }
        return true;
    }
    // A zero change is accepted and restarts the interval, but returns before the death test and
    // notifies nobody.
    if (delta == 0.0f)
    {
        return true;
    }
    if (energy < 0.0f)
    {
        m_energy = 0.0f;
    }
    if (energy <= 0.0f)
    {
        // Set before the message and the hook, so both find the entity already in the Died state.
        // A fatal loss sends Message_Died in place of Message_EnergyRemoved.
        m_lifeState = LifeState::Died;
        GetOrCreateCompoundSprite().SendMessage(std::make_unique<Message_Died>());
    }
    else if (ceilingChanged)
    {
        GetOrCreateCompoundSprite().SendMessage(std::make_unique<Message_EnergyRemoved>(energy));
    }
    // m_energy already holds the clamped new value here; the argument supplies the old one for
    // comparison.
    OnEnergyChanged(old);
    return true;
}

void Entity_c::AddState(EntityState_c& state)
{
    m_stateManager.AddState(state);
}

void Entity_c::ChangeState(std::string const& name)
{
    m_stateManager.ChangeState(name);
}

void Entity_c::LazyChangeState(std::string const& name)
{
    m_stateManager.LazyChangeState(name);
}

void Entity_c::AddOnDestroyFunctor(OnDestroyFunctor* functor)
{
    // Null is ignored, but duplicates are not filtered: a functor added twice is stored twice.
    if (functor != nullptr)
    {
        m_onDestroyFunctors.push_back(functor);
    }
}

} // namespace Engine::Entity
