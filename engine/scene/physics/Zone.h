#pragma once
// Zones: areas of effect in the world, each a shape backed by a physics sensor. While an entity's
// body touches the sensor the contact routing calls ResolveContact every frame; the zone measures
// the entity's penetration (0..1) and applies its effect with that strength. Zones can be ticked
// every frame and ask to be deleted. GL thread only.
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "engine/core/Autolist.h"
#include "engine/scene/physics/ZoneShape.h"

namespace Engine::Entity
{
class Entity_c;
}

namespace Engine::Zones
{

class Zone : public Engine::Templates::Autolist<Zone>
{
public:
    // Takes ownership of shape, joins the registry, takes the next unique id and makes the sensor.
    // The sensor body is created active; the zone counts as disabled until EnableSensor().
    Zone(std::string name, ZoneShape& shape);
    Zone(Zone const&) = delete;
    Zone& operator=(Zone const&) = delete;
    // Deletes the shape (and its sensor) and drops every entry of the zone from the tick list.
    ~Zone() override;

    // Draws the shape on "DebugGraphics" in green, stronger while the sensor is disabled.
    virtual void Draw();
    // Called by TickAll for zones in the tick list; true asks TickAll to delete the zone.
    virtual bool Tick(float dt);
    // Called by the contact routing every frame of a contact; false keeps the contact.
    virtual bool ResolveContact(Entity::Entity_c& entity, b2WorldManifold& manifold);
    virtual void ApplyZoneEffect(Entity::Entity_c& entity, float penetration);

    // Switch the sensor body on (it touches again) and off (it touches nothing).
    void EnableSensor();
    void DisableSensor();
    bool IsSensorDisabled() const { return m_sensorDisabled; }

    // Deletes the old shape with its sensor, takes ownership of shape and makes its sensor, switched
    // off while the zone's sensor is disabled.
    void ReplaceShape(ZoneShape& shape);
    // A sensor made anew (new shape, new size) takes the zone's disabled state.
    void ApplySensorStateToShape();
    // Makes the shape's sensor anew for this zone with the zone's disabled state (a new shape, a new
    // size). Inside the physics step (a contact callback) it is made when the step ends, unless the
    // zone is gone or its sensor was asked for again meanwhile.
    void MakeSensor();
    // Appends the zone to the tick list (a zone added twice is ticked twice).
    void AddToTickList();

    ZoneShape& GetShape() const { return *m_shape; }
    std::string const& GetName() const { return m_name; }
    std::uint32_t GetUniqueId() const { return m_uniqueId; }
    // The tag the sensor carries: kind 1 (zone) with the low 28 bits of the unique id.
    std::uint32_t GetContactTag() const;
    // The depth the zone's outline and its sensor's physics debug shapes are drawn at.
    void SetDebugVertexZ(float z) { m_debugVertexZ = z; }
    float GetDebugVertexZ() const { return m_debugVertexZ; }

    // Ticks the tick list in order, deletes after the walk the zones that asked for it, then draws
    // every zone while the map editor is active. Once per frame, before the physics step.
    static void TickAll(float dt);
    // Deletes every registered zone (scene release).
    static void ReleaseAll();
    // The live zone of that id, or null. Safe inside a walk of the zone registry.
    static Zone* FindByUniqueId(unsigned id);

    static std::vector<Zone*> const& GetTickList() { return m_zonesToTick; }

private:
    static bool FindRegistered(Zone const* candidate);
    static bool IsMapEditorActive();

protected:
    // Draws the shape with alpha 0.3 while disabled, 0.1 while enabled, on "DebugGraphics".
    void DrawShapeInColour(float r, float g, float b);

    ZoneShape* m_shape = nullptr; // owned
    std::string m_name;
    bool m_sensorDisabled = true;
    std::uint32_t m_uniqueId = 0;
    float m_debugVertexZ = 0.0f;
    std::uint32_t m_sensorRequest = 0; // counts the sensors asked for inside a step

    static std::vector<Zone*> m_zonesToTick; // borrowed; in order of adding
    static std::uint32_t m_uniqueIDGenerator;
};

// Pushes touching dynamic bodies away from the centre (circle, sector) or along the box's axis
// (square) with a force of penetration x strength.
class ZonePhysicsRepulsor : public Zone, public Engine::Templates::Autolist<ZonePhysicsRepulsor>
{
public:
    ZonePhysicsRepulsor(std::string name, ZoneShape& shape, float strength);
    void ApplyZoneEffect(Entity::Entity_c& entity, float penetration) override;

    float m_strength = 0.0f;
    std::list<Entity::Entity_c*> m_excludedEntities; // borrowed; filled by the zone's owner
};

// Tints touching entities towards its light colour, fully from half penetration on.
class ZoneLight : public Zone, public Engine::Templates::Autolist<ZoneLight>
{
public:
    ZoneLight(std::string name, ZoneShape& shape);
    void Draw() override;
    void ApplyZoneEffect(Entity::Entity_c& entity, float penetration) override;

    // Each channel of colour += (light - colour) x t, truncated.
    static void BlendInColourContribution(Stage::Color3B& colour, Stage::Color3B const& light, float t);
    // The colour an entity gets at penetration: each channel 255 + (light - 255) x t, truncated,
    // with t = 0 at or below 0 and min(1, 2 x penetration) above.
    static Stage::Color3B TintForPenetration(Stage::Color3B const& light, float penetration);

    Stage::Color3B m_lightColour{255, 255, 255};
};

} // namespace Engine::Zones
