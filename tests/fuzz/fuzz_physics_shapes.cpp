// Fuzz target: any bytes read as a physics shape list, its bodies cached and every cached body added
// to a dynamic body at several scales, mirrored and not. Box2D aborts on a polygon it cannot take, so
// this proves the cache hands it none.
#include <box2d/box2d.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/scene/physics/PhysicsWorld.h"
#include "platform/stage/Log.h"
#include "platform/stage/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static b2World* const world = []
    {
        Stage::SetLogSink([](std::string_view) {});
        return new b2World(b2Vec2(0.0f, 0.0f)); // kept for the whole run
    }();
    using Engine::Physics::World_c;
    Stage::PlistValue const root =
        Stage::PropertyList::LoadDictionaryFromMemory(reinterpret_cast<char const*>(data), size, "fuzz");
    World_c::CachePhysicsFromDictionary(root, "fuzz");
    b2BodyDef def;
    def.type = b2_dynamicBody;
    b2Body* body = world->CreateBody(&def);
    Stage::PlistValue const& bodies = root.DictionaryForKey("bodies");
    float radius = 0.0f;
    for (std::string const& name : bodies.Keys())
    {
        radius += World_c::AddFixtureFromPropertyList(body, name, 1.0f, 1.0f, false, false);
        radius += World_c::AddFixtureFromPropertyList(body, name, 0.5f, 2.0f, true, false);
        radius += World_c::AddFixtureFromPropertyList(body, name, 1e-4f, 1e4f, false, true);
    }
    world->Step(1.0f / 60.0f, 6, 2);
    world->DestroyBody(body);
    World_c::ReleaseCache();
    return radius < 0.0f ? 0 : 0;
}
