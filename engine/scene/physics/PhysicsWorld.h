#pragma once
// The one physics world: zero gravity, 32 pixels per physics unit, stepped once per frame in
// sub-steps of 1/90 s. Bodies carry a 32-bit contact tag in their user data; the contact filter and
// listener below turn tags back into entities, zones and compound-sprite layers and route each
// contact to their handlers. Contact handlers run between sub-steps, with the world unlocked, so
// they may create, destroy, enable and disable bodies. GL thread only (the shape cache excepted).
#include <atomic>

#include <box2d/box2d.h>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/Singleton.h"

namespace Stage
{
class PlistValue;
}
namespace Engine::Entity
{
class Entity_c;
}
namespace Engine::Zones
{
class Zone;
}
namespace Engine::AdvancedSprite
{
class CompoundSpriteLayer;
}

namespace Engine::Physics
{

class ContactListener;
class ContactFilter;
class DebugDraw_c;

inline constexpr float PixelsPerUnit = 32.0f;

// The kind held in the top four bits of a contact tag; 3..15 name nothing.
struct ContactKind
{
    enum Enum
    {
        Entity = 0,
        Zone = 1,
        CompoundSpriteLayer = 2
    };
};

// A contact tag: bits 31..28 the kind, bits 27..0 the low 28 bits of the object's unique id.
// Entities resolve through Entity_c::FindByUniqueId, zones through Zone::FindByUniqueId, layers
// through the lookup that compound-sprite layers install with SetCompoundSpriteLayerLookup.
class ContactUserData
{
public:
    static constexpr std::uint32_t IdMask = 0x0FFFFFFFu;
    // Kind 15: what a body carries while its destruction waits for the end of a step.
    static constexpr std::uint32_t DeadTag = 0xF0000000u;

    ContactUserData() = default;
    explicit ContactUserData(std::uint32_t tag) : m_tag(tag) {}
    ContactUserData(ContactKind::Enum kind, std::uint32_t uniqueId)
        : m_tag((static_cast<std::uint32_t>(kind) << 28) | (uniqueId & IdMask))
    {
    }

    std::uint32_t GetTag() const { return m_tag; }
    std::uint32_t GetKind() const { return m_tag >> 28; }
    std::uint32_t GetId() const { return m_tag & IdMask; }
    bool operator==(ContactUserData const& other) const { return m_tag == other.m_tag; }

    // Each gives the live object of this tag, or null (wrong kind, or no live object of that id).
    Entity::Entity_c* GetEntity() const;
    Zones::Zone* GetZone() const;
    AdvancedSprite::CompoundSpriteLayer* GetCompoundSpriteLayer() const;

    // The tag stored in a body's user data (0 for a body without one, or a null body).
    static ContactUserData FromBody(b2Body const* body);
    void WriteTo(b2Body& body) const { body.GetUserData().pointer = m_tag; }
    void WriteTo(b2BodyDef& def) const { def.userData.pointer = m_tag; }

private:
    std::uint32_t m_tag = 0;
};

class ContactUserDataEntity : public ContactUserData
{
public:
    explicit ContactUserDataEntity(Entity::Entity_c const& entity);
};
class ContactUserDataZone : public ContactUserData
{
public:
    explicit ContactUserDataZone(Zones::Zone const& zone);
};
class ContactUserDataCompoundSpriteLayer : public ContactUserData
{
public:
    // The layer's unique id is passed in: layers carry it themselves.
    explicit ContactUserDataCompoundSpriteLayer(std::uint32_t layerUniqueId)
        : ContactUserData(ContactKind::CompoundSpriteLayer, layerUniqueId)
    {
    }
};

// How compound-sprite layers are found from a tag, the entity each layer belongs to and the vertex z
// of its sprite. The layers install it; until they do, kind 2 resolves to nothing.
struct CompoundSpriteLayerLookup_s
{
    AdvancedSprite::CompoundSpriteLayer* (*m_find)(std::uint32_t id) = nullptr;
    Entity::Entity_c* (*m_entityOf)(AdvancedSprite::CompoundSpriteLayer const& layer) = nullptr;
    float (*m_vertexZOf)(AdvancedSprite::CompoundSpriteLayer const& layer) = nullptr;
};
void SetCompoundSpriteLayerLookup(CompoundSpriteLayerLookup_s const& lookup);
CompoundSpriteLayerLookup_s const& GetCompoundSpriteLayerLookup();

// One tag resolved: at most one of the three is set.
struct ContactType
{
    Entity::Entity_c* m_entity = nullptr;                   // borrowed
    Zones::Zone* m_zone = nullptr;                          // borrowed
    AdvancedSprite::CompoundSpriteLayer* m_layer = nullptr; // borrowed
    // The side's entity for the routing rules: the entity, or the entity recorded in the layer.
    Entity::Entity_c* GetEntity() const;
};
struct ContactTypes
{
    ContactType m_a;
    ContactType m_b;
};

// A contact that began, was not disabled and has not ended. The manifold is the one handed to the
// handlers at its beginning (points in pixels, unit normal).
struct ContactRecord_s
{
    ContactUserData m_tagA;
    ContactUserData m_tagB;
    b2WorldManifold m_manifold;
    b2Contact const* m_contact = nullptr; // borrowed key: records are kept per contact, not per tag pair
    bool m_ended = false;                 // ended during a walk; dropped when the walk is over
};

class World_c : public Templates::Singleton_c<World_c>
{
public:
    static constexpr float SubStep = 1.0f / 90.0f;
    static constexpr int VelocityIterations = 6;
    static constexpr int PositionIterations = 2;

    World_c();
    ~World_c();
    World_c(World_c const&) = delete;
    World_c& operator=(World_c const&) = delete;

    // Nothing when dt <= 0. Otherwise sub-steps of 1/90 s; the step that overshoots what is left is
    // followed by one more of that remainder (1/60 s runs 1/90, 1/90, 1/180: 1/36 s in all). After each
    // sub-step the changes asked for inside it are applied and the contacts that began in it are routed.
    void Tick(float dt);
    // Calls fn(step) for every sub-step Tick(dt) takes, in order (single-precision arithmetic).
    template <typename Fn>
    static void ForEachSubStep(float dt, Fn&& fn);

    // Null while the physics library is inside a step (it cannot add bodies then), with a log line.
    b2Body* CreateBody(b2BodyDef const& def);
    // Inside a step the body's tag becomes ContactUserData::DeadTag at once (its contacts route to
    // nothing and give no response) and it is destroyed when the step ends. Null does nothing.
    void DestroyBody(b2Body* body);
    // Inside a step the change is applied when the step ends. Null does nothing.
    void SetBodyEnabled(b2Body* body, bool enabled);
    // Inside a step the change is applied when the step ends. Position in physics units, angle radians.
    void SetBodyTransform(b2Body* body, b2Vec2 const& position, float angle);
    // Turns the body where it stands when the change is applied (at once, or at the step's end in
    // order with the other changes). Radians. Null does nothing.
    void SetBodyAngle(b2Body* body, float angle);
    // Inside a step the job runs when the step ends, in order with the changes above and outside the
    // step, so it may make bodies (a hit shape or sensor replaced from a contact callback); outside a
    // step at once. The job finds what it works on again by id: its owner may be gone by then.
    void RunAfterStep(std::function<void()> job);
    // True for the whole of the physics library's step, including its search for new contacts
    // (where the contact filter is asked before the library locks itself).
    bool IsInStep() const { return m_inStep || m_world.IsLocked(); }
    void SetGravity(b2Vec2 const& gravity) { m_world.SetGravity(gravity); }

    // Static sensor boxes and circles for zone shapes: position and sizes in pixels (width and height
    // full sizes), rotation in degrees clockwise. Null (logged) inside a step.
    b2Body* AddSensorAsBox(b2Vec2 position, float width, float height, float rotation,
                           ContactUserData const& tag);
    b2Body* AddSensorAsCircle(b2Vec2 position, float radius, ContactUserData const& tag);
    // A static body at the origin with a box of half extents (window width x 32, window height x 32).
    b2Body* CreateHitFrame();

    // Borrowed: the main game layer owns them and clears them (null) before deleting them.
    void SetContactListener(ContactListener* listener);
    void SetContactFilter(ContactFilter* filter);
    void SetDebugDraw(DebugDraw_c* draw);
    DebugDraw_c* GetDebugDraw() const { return m_debugDraw; }
    // Draws every body through the installed debug drawer by its flags; each call names the body.
    void DrawDebugData();
    void ClearForces() { m_world.ClearForces(); }
    b2World& GetWorld() { return m_world; }

    // Casts rays through the world; hits on sensors are skipped. Derive and override AcceptHit to
    // choose among the hits, nearest first.
    class RayCastCallback : public b2RayCastCallback
    {
    public:
        struct Hit_s
        {
            b2Fixture* m_fixture = nullptr; // borrowed
            b2Vec2 m_point{0.0f, 0.0f};     // pixels
            b2Vec2 m_normal{0.0f, 0.0f};
            float m_fraction = 1.0f;
        };
        static Hit_s const m_noHitResult;

        virtual ~RayCastCallback() = default;
        // From and to in pixels. The first hit, nearest first, that AcceptHit takes; else m_noHitResult.
        Hit_s RayCast(b2Vec2 const& from, b2Vec2 const& to);
        // Base: takes every hit.
        virtual bool AcceptHit(b2Fixture* fixture, b2Vec2 const& point, b2Vec2 const& normal, float fraction);

    private:
        float ReportFixture(b2Fixture* fixture, b2Vec2 const& point, b2Vec2 const& normal,
                            float fraction) override;
        std::vector<Hit_s> m_hits;
    };

    // The shape cache: convex polygons of named bodies, read from physics property-list files.
    struct CacheEntry
    {
        struct OnePolygon
        {
            b2PolygonShape m_shape;
            std::vector<b2Vec2> m_vertices; // physics units
            b2FixtureDef m_fixtureDef;      // points at m_shape
        };
        struct FloatFloatPairHasher
        {
            std::size_t operator()(std::pair<float, float> const& p) const;
        };
        ~CacheEntry();
        float m_radius = 0.0f; // pixels, unscaled
        std::unordered_map<std::pair<float, float>, std::vector<OnePolygon*>, FloatFloatPairHasher>
            m_polygons{10};
    };

    // Reads a physics file and caches every body in it (loading thread; no lock).
    static void CachePhysics(std::string const& fileName);
    // The same from a loaded property list; fileName names it in log lines.
    static void CachePhysicsFromDictionary(Stage::PlistValue const& root, std::string const& fileName);
    // Adds the cached polygons of name to body at a scale, optionally mirrored; returns the hit
    // radius in pixels (0 and nothing added when the name is not cached or body is null).
    static float AddFixtureFromPropertyList(b2Body* body, std::string const& name, float scaleX, float scaleY,
                                            bool flipX, bool flipY);
    static bool IsObjectInPhysicsCache(std::string const& name);
    static void ReleaseCache();
    // Reads "{x, y}" from the first 31 characters; false when it does not hold two numbers.
    static bool ParseVertex(std::string const& text, b2Vec2& out);
    // Builds a polygon of 3..b2_maxPolygonVertices vertices that are not all on a line; false (the
    // shape untouched) otherwise. Keeps the library from aborting on bad level data.
    static bool SetPolygonChecked(b2PolygonShape& shape, b2Vec2 const* vertices, int count);
    // The vertices mirrored in x and/or y; the order is reversed when exactly one mirror applies, so a
    // counter-clockwise polygon stays counter-clockwise.
    static std::vector<b2Vec2> FlipVertices(std::vector<b2Vec2> const& vertices, bool flipX, bool flipY);

    static std::unordered_map<std::string, CacheEntry*> m_dictionaryCache; // owned entries
    // Set by the scene loader once every physics file of the scene is cached.
    static inline std::atomic<bool> m_physicsCacheIsSealed{false};

private:
    void ApplyDeferred();
    void DrawBody(b2Body* body);

    struct Deferred_s
    {
        struct Kind
        {
            enum Enum
            {
                Destroy,
                Enable,
                Transform,
                Angle,
                Run
            };
        };
        int m_kind = Kind::Destroy;
        b2Body* m_body = nullptr; // borrowed; alive until applied (null for a job)
        bool m_enabled = false;
        b2Vec2 m_position{0.0f, 0.0f};
        float m_angle = 0.0f;
        std::function<void()> m_job;
    };

    b2World m_world;
    bool m_inStep = false;
    std::vector<Deferred_s> m_deferred;
    // While the changes of a step are applied: every body destroyed so far, jobs' included.
    bool m_applying = false;
    std::vector<b2Body*> m_destroyedWhileApplying;
    DebugDraw_c* m_debugDraw = nullptr; // borrowed
};

// Routes contacts to handlers. Has no state of its own: the records are static, like the list
// the frame walks before each step.
class ContactListener : public b2ContactListener
{
public:
    // Builds the manifold (points x 32; zeros for a sensor contact) and holds the contact until the
    // sub-step ends; the contact gives no response until its handlers have run.
    void BeginContact(b2Contact* contact) override;
    // Drops the records of this contact only.
    void EndContact(b2Contact* contact) override;
    // Keeps contacts disabled by a handler disabled until they end.
    void PreSolve(b2Contact* contact, b2Manifold const* oldManifold) override;

    // Before each physics step: every record, in order of addition, resolved again with its stored
    // manifold. Records of contacts that end meanwhile are skipped and dropped after the walk.
    static void TickContacts();
    // Runs the handlers of the contacts that began in the last sub-step (called by the world).
    static void DispatchBegunContacts();
    static void ResolveContactType(ContactUserData tag, ContactType& out);
    static void ResolveContactTypes(ContactUserData tagA, ContactUserData tagB, ContactTypes& out);
    // True when a handler asks for the contact to be disabled.
    static bool StandardResolve(ContactUserData tagA, ContactUserData tagB, b2WorldManifold& manifold);
    // Drops every record and held contact (scene release, tests).
    static void Reset();

    static std::vector<ContactRecord_s> m_contacts;

private:
    struct Begun_s
    {
        b2Contact* m_contact = nullptr; // borrowed; not touched once m_ended is set
        ContactUserData m_tagA;
        ContactUserData m_tagB;
        b2WorldManifold m_manifold;
        bool m_ended = false;
    };
    static void RemoveRecordsOf(b2Contact const* contact);
    static void DropEndedRecords();

    static std::vector<Begun_s> s_begun;
    static std::unordered_set<b2Contact const*> s_held;     // begun, handlers not run yet
    static std::unordered_set<b2Contact const*> s_disabled; // disabled by a handler until it ends
    static int s_walkDepth;
};

class ContactFilter : public b2ContactFilter
{
public:
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override
    {
        return ShouldCollideTest(fixtureA, fixtureB);
    }
    // A zone on either side collides; two entities ask ShouldCollideEntityTest; one entity collides;
    // neither does not.
    static bool ShouldCollideTest(b2Fixture* fixtureA, b2Fixture* fixtureB);
    // Both are asked, A first; A's 2 or 1 decides, otherwise they collide unless B answers 2.
    static bool ShouldCollideEntityTest(Entity::Entity_c* a, Entity::Entity_c* b);
};

template <typename Fn>
void World_c::ForEachSubStep(float dt, Fn&& fn)
{
    if (!(dt > 0.0f))
    {
        return;
    }
    float step = SubStep;
    float left = dt;
    do
    {
        fn(step);
        // The step is taken before the test, so the one that overshoots runs in full and is followed
        // by one step of the remainder as it was before it.
        float n = left - step;
        if (n < 0.0f)
        {
            step = left;
            n = left;
        }
        left = n;
    } while (left > 0.0f);
}

} // namespace Engine::Physics
