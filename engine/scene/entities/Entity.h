#pragma once
// Entities: the base of every object in the game world, with a name and type, life state, energy,
// its own state machine, an optional compound sprite (owned) and rigid body (owned, made through
// the physics world). Units: pixels, degrees clockwise on screen, seconds; 32 pixels per physics
// unit. Three static passes a frame walk every live entity. GL thread only.
#include <box2d/box2d.h>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Autolist.h"
#include "engine/core/Noncopyable.h"
#include "engine/core/NotadPointer.h"
#include "engine/core/Variant.h"
#include "engine/scene/entities/AnimChainEntry.h"
#include "engine/scene/entities/EntityState.h"
#include "platform/stage/Types.h"

namespace Engine::AdvancedSprite
{
class CompoundSprite;
}

namespace Engine::Camera
{
class Camera_c;
}

namespace Engine::Entity
{

// Life states of an entity.
struct LifeState
{
    enum Enum
    {
        Alive = 0,
        Died = 1,     // energy reached 0; the entity stays in every pass
        ToRemove = 2, // skipped by the passes, deleted at the end of this frame's post-physics pass
    };
};

// Answers of ShouldCollide.
struct CollideAnswer
{
    enum Enum
    {
        NoOpinion = 0,
        Always = 1,
        Never = 2,
    };
};

class Entity_c : public Engine::Templates::Autolist<Entity_c>,
                 public Engine::Templates::noncopyable,
                 public Engine::Templates::NotadPointerTarget
{
public:
    // Called once, in order of adding, when the entity is removed by the post-physics pass.
    class OnDestroyFunctor
    {
    public:
        virtual ~OnDestroyFunctor() = default;
        virtual void operator()(Entity_c& entity) = 0;
    };

    Entity_c(std::string const& name, std::string const& type);
    // Frees body and sprite. Only the post-physics pass (or code outside every pass) deletes
    // entities; whoever deletes one calls PrepareForDeletion first (the destructor does it as a last
    // resort, when the derived part is already gone).
    virtual ~Entity_c();
    // Runs the current state's OnExit while the whole entity (its derived part, body and sprite)
    // still exists, and detaches the state machine so nothing exits twice.
    void PrepareForDeletion();

    virtual void Load() {}
    virtual void Save() {}
    // Called for every live entity at the start of its pre-physics pass, every frame.
    virtual void Edit() {}
    // Position plus the per-frame offset.
    virtual b2Vec2 GetPosition() const;
    virtual b2Vec2 GetPositionWithOffset() const;
    // Moves without showing movement this frame.
    virtual void SnapPosition(b2Vec2 const& position);
    virtual void SetPosition(b2Vec2 const& position);
    // Degrees; the body (if any) takes -deg in radians, unnormalised.
    virtual void SetRotation(float degrees);
    virtual void PrePhysicsStepTick(float dt);
    virtual void ProcessMovement(float dt);
    virtual void PostPhysicsStepTick(float dt);
    virtual void SetScale(float x, float y);
    // 0 no opinion, 1 always collide, 2 never (CollideAnswer). Called by the contact filter.
    virtual int ShouldCollide(Entity_c& other);
    // True disables the contact. Called by the contact routing, inside the physics step or before
    // it: mark entities (life state 2), never delete them or create/destroy bodies here.
    virtual bool ResolveContact(Entity_c& other, b2WorldManifold& manifold);
    virtual void SetPositionNoPhysics(b2Vec2 const& position);
    // Wraps the angle into -180..180 and stores it (sprite, up vector, m_rotation).
    virtual void SetRotationNoPhysics(float degrees);
    // Called at the end of every hit-shape set-up.
    virtual void PostPhysicsSetup() {}
    // Called by ModifyEnergy after an accepted change (see there).
    virtual void OnEnergyChanged(float oldEnergy);

    void SetPosition(float x, float y) { SetPosition(b2Vec2(x, y)); }
    // Pushes GetPosition()/GetRotation() to the body, then refreshes an unculled sprite at once.
    void UpdatePhysicsPosition();
    float GetRotation() const;
    void CalculateUpVector(float degrees);
    bool HasMoved() const { return m_hasMoved; }
    // m_vertexZ and every layer sprite of the compound sprite take z.
    void SetVertexZ(float z);
    // The first layer sprite's vertex z; m_vertexZ without a compound sprite or without layers.
    float GetVertexZ() const;
    // Pixels per second with a body; without, the previous position minus the current one.
    b2Vec2 GetLinearVelocity() const;
    // Turns the body toward an angle in degrees; nothing without a body.
    void SeekRotation(float degrees);
    void SetScale(float s);
    void SetBaseScale(float x, float y);
    float GetBaseScaleX() const { return m_baseScaleX; }
    float GetBaseScaleY() const { return m_baseScaleY; }
    void SetBaseColour(Stage::Color3B colour);
    Stage::Color3B GetBaseColour() const { return m_baseColour; }
    void ModulateColourOnToBaseColour(Stage::Color3B colour);
    // The compound sprite's colour; black without a sprite.
    Stage::Color3B GetModulatedColour() const;
    void SetVisible(bool visible);
    bool IsVisible() const;
    void SetAnimationFrame(int frame);
    void SetIsCulled(bool culled);
    void SetHitReactPeriod(float seconds) { m_hitReactPeriod = seconds; }
    float GetHitReactPeriod() const { return m_hitReactPeriod; }

    // Hit shapes: each destroys the current body, makes a new one and ends with PostPhysicsSetup().
    // Density 0 makes a static body. Inside the physics step (a contact callback) the old body goes
    // at once (it touches nothing from then on) and the new one is made when the step ends, in order
    // with the other hit-shape calls; a later RemoveHits, SetPhysicsBody or set-up drops it.
    void SetupSphereHits(float radius, float density);
    void SetupBoxHits(float halfWidth, float halfHeight, float density, b2Vec2 offset);
    // Replaces the hit fixture of the existing body with a box; nothing without a body. Inside the
    // physics step it is done when the step ends.
    void ResizeBoxHits(float halfWidth, float halfHeight, float density, b2Vec2 offset);
    // Adds the cached polygon fixtures of a named shape; the hit radius is what the cache returns.
    void SetupPolygonHits(std::string const& bodyName, float density);
    void RemoveHits();
    // Adopts a body made elsewhere and writes this entity's contact tag into its user data; a
    // different current body is destroyed first.
    void SetPhysicsBody(b2Body* body);
    b2Body* GetPhysicsBody() const { return m_physicsBody; }
    b2Fixture* GetPhysicsFixture() const { return m_physicsFixture; }
    float GetHitRadius() const { return m_hitRadius; }
    // Mirroring of the polygon hit shape (SetupPolygonHits), also read by the exploding bits.
    bool GetFlipPolygonX() const { return m_flipPolygonX; }
    bool GetFlipPolygonY() const { return m_flipPolygonY; }
    // The 32-bit contact tag of this entity: kind 0, low 28 bits of the unique id.
    std::uint32_t GetContactTag() const { return m_uniqueId & 0x0FFFFFFFu; }

    void SetCullingSize(float halfSize) { SetCullingSize(halfSize, halfSize); }
    void SetCullingSize(float halfWidth, float halfHeight);
    float GetCullingHalfWidth() const { return m_cullingHalfWidth; }
    float GetCullingHalfHeight() const { return m_cullingHalfHeight; }
    // A solid green rectangle (alpha 0.3) of the culling half sizes times the base scale on the
    // current debug draw layer; nothing while the culling half width is 0.
    void DrawCullingShape() const;
    // Seen through the current scene's camera, in window pixels with y up: the culling box (times the
    // base scale, converted at the camera's default depth) lies wholly off one side of the window.
    // IsOffScreen places the entity at its own vertex z, the two others at the default depth. All
    // false without a camera.
    bool IsOffScreen() const;
    bool IsOffTopOfScreen() const;
    bool IsOffBottomOfScreen() const;

    // False when refused (immune entity, or too soon after the last call). See Entity.cpp.
    bool ModifyEnergy(float delta);
    float GetEnergy() const { return m_energy; }
    int GetLifeState() const { return m_lifeState; }
    // 2 (LifeState::ToRemove) marks the entity for deletion at the end of the post-physics pass.
    void SetLifeState(int lifeState) { m_lifeState = lifeState; }

    // The state machine takes ownership of the heap state; a second state of a taken name is
    // deleted at once.
    void AddState(EntityState_c& state);
    // Applied at once outside the pre-physics state loop, by the loop inside it. "" only exits.
    void ChangeState(std::string const& name);
    // As ChangeState, but a request for the current state's name does nothing.
    void LazyChangeState(std::string const& name);
    EntityStateManager_c const& GetStateManager() const { return m_stateManager; }

    // Not owned: the caller keeps the functor alive until the entity is removed.
    void AddOnDestroyFunctor(OnDestroyFunctor* functor);

    Engine::General::Variant_c const& GetName() const { return m_name; }
    Engine::General::Variant_c const& GetType() const { return m_type; }
    std::uint32_t GetUniqueId() const { return m_uniqueId; }
    float GetAge() const { return m_age; }
    b2Vec2 GetPreviousPosition() const { return m_previousPosition; }
    b2Vec2 GetUpVector() const { return m_upVector; }
    b2Vec2 GetDownVector() const { return m_downVector; }
    // The sprite that draws the entity, or null; owned by the entity.
    Engine::AdvancedSprite::CompoundSprite* GetCompoundSprite() const { return m_compoundSprite; }
    // The entity's sprite, created empty on first need.
    Engine::AdvancedSprite::CompoundSprite& GetOrCreateCompoundSprite();

    // Animation chain (built with AnimManager_c): drops everything queued up to the newest sequence,
    // running the steps marked to run even when interrupted.
    void ResetChain();
    // Applies the chain's next steps up to the next animation, callback change or abort; then waits
    // for the end of the driving layer's animation, or, with the chain empty, stops listening.
    void ProcessNextAnimChainEntry();
    std::vector<AnimChainEntry_c> const& GetAnimChain() const { return m_animChain; }
    bool IsAnimChainChanged() const { return m_animChainChanged; }

    // The live entity with that id, or null.
    static Entity_c* FindByUniqueId(unsigned id);
    // The per-frame passes, called by the frame tick. They survive creation and removal of
    // entities; entities created during a pass are first visited by the next pass.
    static void PrePhysicsStepTickAll(float dt);
    static void ProcessMovementAll(float dt);
    // Also deletes, at its end, every entity in life state 2 after calling its on-destroy functors.
    static void PostPhysicsStepTickAll(float dt);
    // Scene release: removes every entity as the post-physics pass does, again for the entities the
    // on-destroy functors create, until the registry is empty.
    static void DestroyAll();

    static std::uint32_t m_uniqueIdGenerator; // pre-incremented by each constructor: first id is 2
    static std::unordered_map<std::uint32_t, Entity_c*> m_uniqueIdEntityMap; // borrowed entries

protected:
    int m_lifeState = LifeState::Alive;
    float m_energy = 1.0f; // -1 makes the entity immune
    float m_lastEnergyChangeTime = 0.0f;
    float m_minEnergyChangeInterval = 1.0f / 60.0f;
    EntityStateManager_c m_stateManager;
    Engine::General::Variant_c m_name;
    Engine::General::Variant_c m_type;
    Engine::AdvancedSprite::CompoundSprite* m_compoundSprite = nullptr; // owned
    bool m_hasMoved = false;
    b2Vec2 m_position{0.0f, 0.0f};
    b2Vec2 m_previousPosition{0.0f, 0.0f};
    b2Vec2 m_upVector{0.0f, 1.0f};
    b2Vec2 m_downVector{0.0f, -1.0f};
    Stage::Color3B m_baseColour{255, 255, 255};
    float m_colourModulation = 1.0f;
    b2Body* m_physicsBody = nullptr;       // owned; destroyed through the physics world
    b2Fixture* m_physicsFixture = nullptr; // borrowed from m_physicsBody (sphere and box set-ups)
    std::uint32_t m_hitsRequest = 0;       // counts the calls inside a step that replace or drop the body
    float m_hitRadius = 0.0f;
    std::vector<OnDestroyFunctor*> m_onDestroyFunctors; // borrowed
    std::int32_t m_spare = 0;                           // set to 0 and otherwise unused
    std::uint32_t m_uniqueId = 0;
    float m_hitReactPeriod = 0.0f;
    bool m_rotateWithBody = true;
    float m_cullingHalfHeight = 0.0f;
    float m_cullingHalfWidth = 0.0f; // 0: no culling box is drawn
    bool m_flipPolygonX = false;
    bool m_flipPolygonY = false;
    float m_age = 0.0f;
    bool m_scaleDirty = true;
    float m_baseScaleX = 1.0f;
    float m_baseScaleY = 1.0f;
    b2Vec2 m_pendingScaleDelta{0.0f, 0.0f};
    b2Vec2 m_positionOffset{0.0f, 0.0f}; // cleared at the end of every post-physics step
    float m_rotation = 0.0f;             // used when there is no compound sprite
    float m_vertexZ = 0.0f;              // used when there is no compound sprite
    bool m_isCulled = false;
    std::vector<AnimChainEntry_c> m_animChain; // front first
    std::int32_t m_animChainDepth = 0;
    bool m_inAnimChainCallback = false;
    bool m_animChainChanged = false;
    std::string m_animChainLayerName;
    std::uint32_t m_animChainRuns = 0; // counts ProcessNextAnimChainEntry calls: tells a nested run

private:
    friend class AnimManager_c;
    friend class AnimChainEntry_c;
    bool HasBodyWithMass() const;
    // The culling half extents (times the base scale) in screen pixels at the camera's default depth.
    b2Vec2 GetScreenCullingHalfSize(Engine::Camera::Camera_c const& camera) const;
    void TakeTransformFromBody();
    b2Body* CreateHitBody(float density, float angularDamping, bool fixedRotation);
    // Outside the physics step false. Inside it, true: change runs on this entity when the step ends,
    // if the entity still lives and no hit-shape call came after; replacing drops the body at once.
    bool DeferHitsPastStep(std::function<void(Entity_c&)> change, bool replacing);
    void RunStateLoop(float dt);
};

} // namespace Engine::Entity
