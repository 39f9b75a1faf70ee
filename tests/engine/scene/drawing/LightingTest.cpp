// Lighting: the uniforms uploaded per layer through recording shader services, the choice of the
// closest lights, light overlap tests and the untouched shader state while lighting is off.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/drawing/Lighting.h"
#include "engine/scene/drawing/ShaderServices.h"
#include "tests/engine/scene/camera/SceneCameraSupport.h"
#include "platform/stage/Ref.h"

namespace
{

using Engine::LayerDesc;
using Engine::Lighting::Light_c;
using Engine::Lighting::LightManager_c;

// Shader services that hand out opaque program handles and record every uniform write by name.
class RecordingShaders : public Engine::ShaderServices_i
{
public:
    // Installs itself for as long as it lives. The tests declare it ahead of their LightManager_c,
    // so the manager is destroyed first and the services outlast it.
    RecordingShaders() { Install(this); }
    // Takes the services away again, so a later test that creates no recorder, such as
    // InitialiseWithoutShaderServicesFails, does not find a dangling pointer.
    ~RecordingShaders() override { Install(nullptr); }

    Stage::ShaderProgram* BuildProgramFromFiles(std::string const&, std::string const&,
                                                std::string const& key) override
    {
        m_built.push_back(key);
        return Handle(key);
    }
    Stage::ShaderProgram* GetProgram(std::string const& key) override { return Handle(key); }
    int GetUniformLocation(Stage::ShaderProgram&, std::string const& name) override
    {
        // The next free location is the current count of names: the first name gets 0, the second
        // 1, and a name asked for again gets its old number back. m_names must grow in step with
        // m_locations, because SetUniformVec4 uses the location as an index into it.
        auto const [it, inserted] = m_locations.try_emplace(name, static_cast<int>(m_names.size()));
        if (inserted)
        {
            m_names.push_back(name);
        }
        return it->second;
    }
    void UseProgram(Stage::ShaderProgram& program) override
    {
        m_used.push_back(&program);
        ++m_calls;
    }
    void SetUniformVec4(int location, Stage::Vec4 const& value) override
    {
        // Counted before the range check, so a write to an unknown location still shows up in
        // m_calls although no value is stored for it.
        ++m_calls;
        if (location >= 0 && location < static_cast<int>(m_names.size()))
        {
            m_values[m_names[static_cast<std::size_t>(location)]] = value;
        }
    }
    // Array writes are only counted; Value() cannot see what they carried.
    void SetUniformVec4Array(int, std::span<Stage::Vec4 const>) override { ++m_calls; }

    Stage::ShaderProgram* Handle(std::string const& key)
    {
        // The address of the map's char serves as the handle. Elements of a std::map do not move
        // when others are inserted, so a key keeps the same handle for the recorder's whole life
        // and tests can compare handles by pointer.
        char& slot = m_handles[key];
        return reinterpret_cast<Stage::ShaderProgram*>(&slot); // never dereferenced
    }
    Stage::Vec4 Value(std::string const& name) const
    {
        auto const it = m_values.find(name);
        // A name that was never written yields -9 in every component, a value no test here
        // expects, so a missing upload cannot pass for an upload of zeros.
        return it != m_values.end() ? it->second : Stage::Vec4{-9.0f, -9.0f, -9.0f, -9.0f};
    }

    std::map<std::string, char> m_handles;
    std::map<std::string, int> m_locations;
    std::vector<std::string> m_names;
    std::map<std::string, Stage::Vec4> m_values;
    std::vector<std::string> m_built;
    std::vector<Stage::ShaderProgram*> m_used;
    // Counts program switches and uniform writes, but neither program builds nor location lookups.
    int m_calls = 0;
};

// Failures are reported at the lines of this helper, so the text in what is needed to tell which
// upload was wrong.
void ExpectVec4(Stage::Vec4 const& v, float x, float y, float z, float w, char const* what)
{
    EXPECT_FLOAT_EQ(v.x, x) << what;
    EXPECT_FLOAT_EQ(v.y, y) << what;
    EXPECT_FLOAT_EQ(v.z, z) << what;
    EXPECT_FLOAT_EQ(v.w, w) << what;
}

TEST(LightingTest, WithoutInitialiseDrawingALayerTouchesNoShaderState)
{
    // The recorder is installed although nothing should reach it: without it, a count of zero
    // calls would prove nothing.
    RecordingShaders shaders;
    Engine::CustomLayer_c* node = Engine::CustomLayer_c::create();
    ASSERT_NE(node, nullptr);
    LayerDesc desc("PlayLayer");
    node->m_layerDesc = &desc;
    node->visit();
    EXPECT_EQ(shaders.m_calls, 0);
    // Looks at the shared singleton, whereas the other tests build a LightManager_c of their own.
    EXPECT_EQ(Engine::Templates::Singleton_c<LightManager_c>::Instance().m_vertexLightingProgram, nullptr);
    // Drained while desc is still in scope, because the node holds a plain pointer to it.
    Stage::AutoreleasePool::Instance().Drain();
}

TEST(LightingTest, InitialiseWithoutShaderServicesFails)
{
    LightManager_c manager;
    EXPECT_FALSE(manager.Initialise(12, "v.vsh", "f.fsh"));
    EXPECT_EQ(manager.m_vertexLightingProgram, nullptr);
}

TEST(LightingTest, NoLightsUploadsWhiteAmbientAndEmptySlots)
{
    RecordingShaders shaders;
    LightManager_c manager;
    ASSERT_TRUE(manager.Initialise(8, "v.vsh", "f.fsh"));
    // Four lights share one vec4 group, one per component, so 8 lights make 2 groups. Colours are
    // not packed this way: each light has its own vec4, hence the indices 0 to 7 further down.
    EXPECT_EQ(manager.GetLightGroups(), 2);
    EXPECT_EQ(shaders.m_built, (std::vector<std::string>{"VertexLightingShaderProgram"}));
    LayerDesc layer("PlayLayer");
    manager.OnLayerEnter(layer);
    ASSERT_EQ(shaders.m_used.size(), 1u);
    EXPECT_EQ(shaders.m_used[0], shaders.Handle("VertexLightingShaderProgram"));
    ExpectVec4(shaders.Value("u_ambient"), 1, 1, 1, 1, "ambient");
    for (char const* group : {"[0]", "[1]"})
    {
        ExpectVec4(shaders.Value(std::string("u_lightPositionX") + group), 0, 0, 0, 0, group);
        ExpectVec4(shaders.Value(std::string("u_lightRadiusSq") + group), 0, 0, 0, 0, group);
        // An empty slot holds 1 in this term, unlike the 0 used for position and radius.
        ExpectVec4(
            shaders.Value(std::string("u_lightInnerRadiusSqToRadiusSqDiffTimesOneOverIntensity") + group), 1,
            1, 1, 1, group);
    }
    for (int i = 0; i < 8; ++i)
    {
        ExpectVec4(shaders.Value("u_lightColour[" + std::to_string(i) + "]"), 1, 1, 1, 1, "colour");
    }
}

TEST(LightingTest, ALightFillsTheFirstSlot)
{
    RecordingShaders shaders;
    LightManager_c manager;
    // Without the conversion the position and radius are uploaded as set, so the expected numbers
    // can be plain world values and no scene is needed.
    manager.m_convertThroughCamera = false;
    ASSERT_TRUE(manager.Initialise(4, "v.vsh", "f.fsh"));
    Light_c* light = manager.AddLight();
    light->SetPosition(b2Vec2(10.0f, 20.0f), 0.0f);
    light->m_radius = 100.0f;
    light->m_intensity = 2.0f;
    light->m_falloff = 0.5f;
    light->m_lightColour = Stage::Vec4{1.0f, 0.5f, 0.25f, 1.0f};
    manager.OnLayerEnter(LayerDesc("PlayLayer"));
    ExpectVec4(shaders.Value("u_ambient"), 0.3f, 0.3f, 0.3f, 1.0f, "ambient");
    ExpectVec4(shaders.Value("u_lightPositionX[0]"), 10, 0, 0, 0, "x");
    ExpectVec4(shaders.Value("u_lightPositionY[0]"), 20, 0, 0, 0, "y");
    // The radius is uploaded squared: 100 * 100 = 10000. The one light takes component x, and the
    // other three components keep their empty values.
    ExpectVec4(shaders.Value("u_lightRadiusSq[0]"), 10000, 0, 0, 0, "r2");
    ExpectVec4(shaders.Value("u_lightInnerRadiusSq[0]"), 4900, 0, 0, 0, "inner");
    // 4900 - 10000 = -5100, the squared inner radius less the squared outer one; the unused
    // components stay at 1.
    ExpectVec4(shaders.Value("u_lightInnerRadiusSqToRadiusSqDiffTimesOneOverIntensity[0]"), -5100, 1, 1, 1,
               "term");
    ExpectVec4(shaders.Value("u_lightColour[0]"), 1.0f, 0.5f, 0.25f, 1.0f, "colour");

    manager.m_enabled = false; // switched off: ambient white and no lights
    // Switching off still uploads, unlike a layer mask of 0. The neutral values have to replace
    // those of the previous call, here 10000 by 0 in the first radius slot.
    manager.OnLayerEnter(LayerDesc("PlayLayer"));
    ExpectVec4(shaders.Value("u_ambient"), 1, 1, 1, 1, "ambient off");
    ExpectVec4(shaders.Value("u_lightRadiusSq[0]"), 0, 0, 0, 0, "r2 off");
}

TEST(LightingTest, LayerWithMaskZeroSkipsTheLights)
{
    RecordingShaders shaders;
    LightManager_c manager;
    ASSERT_TRUE(manager.Initialise(12, "v.vsh", "f.fsh"));
    manager.AddLight();
    // Taken after Initialise and AddLight, so only calls made by OnLayerEnter could change the
    // count. Equality also rules out a program switch.
    int const before = shaders.m_calls;
    LayerDesc layer("UI");
    layer.m_lightMask = 0;
    manager.OnLayerEnter(layer);
    EXPECT_EQ(shaders.m_calls, before);
    EXPECT_TRUE(manager.GetClosestLights().empty());
}

TEST(LightingTest, ThirteenEligibleLightsLeaveTheFarthestOut)
{
    LightManager_c manager;
    std::vector<Light_c*> lights;
    // Added out of distance order; the one at 130 is the farthest.
    for (int i : {5, 13, 1, 7, 3, 9, 11, 2, 4, 6, 8, 10, 12})
    {
        Light_c* light = manager.AddLight();
        light->SetPosition(b2Vec3(0.0f, 0.0f, 10.0f * static_cast<float>(i)));
        lights.push_back(light);
    }
    // Each of these fails one condition alone: switched off, no intensity, or a mask of 2 that
    // shares no bit with the requested 1.
    Light_c* ineligible[3] = {manager.AddLight(), manager.AddLight(), manager.AddLight()};
    ineligible[0]->m_enabled = false;
    ineligible[1]->m_intensity = 0.0f;
    ineligible[2]->m_mask = 2;
    manager.CalculateClosestLights(1);
    std::vector<Light_c*> const& closest = manager.GetClosestLights();
    ASSERT_EQ(closest.size(), 12u);
    for (std::size_t i = 0; i < closest.size(); ++i)
    {
        // The result is sorted nearest first, whatever the order of adding: index 0 is the light
        // at 10 and index 11 the one at 120.
        EXPECT_FLOAT_EQ(closest[i]->GetPosition().z, 10.0f * static_cast<float>(i + 1));
    }
    // lights[1] is the second one added, i = 13, at a depth of 130.
    EXPECT_EQ(std::find(closest.begin(), closest.end(), lights[1]), closest.end());
}

TEST(LightingTest, RemoveLightClearsItsPointers)
{
    LightManager_c manager;
    Light_c* light = manager.AddLight();
    // Fills the closest list first, so that the test can show RemoveLight clearing it along with
    // the owning list and the outside handle.
    manager.CalculateClosestLights(1);
    ASSERT_EQ(manager.GetClosestLights().size(), 1u);
    Engine::Templates::NotadPointer<Light_c> handle(light);
    manager.RemoveLight(light);
    EXPECT_TRUE(handle.IsNull());
    EXPECT_TRUE(manager.GetLights().empty());
    EXPECT_TRUE(manager.GetClosestLights().empty());
}

TEST(LightingTest, OverlappingCircle)
{
    LightManager_c manager;
    Light_c* near = manager.AddLight();
    near->SetPosition(b2Vec2(0.0f, 0.0f), 0.0f);
    near->m_radius = 50.0f;
    Light_c* far = manager.AddLight();
    far->SetPosition(b2Vec2(300.0f, 0.0f), 0.0f);
    far->m_radius = 50.0f;
    // The radii add up to 50 + 20 = 70. Centres 60 apart overlap and the distance between them is
    // returned; at 80 they do not, and the result is -1.
    EXPECT_FLOAT_EQ(near->IsOverlappingCircle(b2Vec2(60.0f, 0.0f), 20.0f, true, true), 60.0f);
    EXPECT_FLOAT_EQ(near->IsOverlappingCircle(b2Vec2(80.0f, 0.0f), 20.0f, true, true), -1.0f);
    // This flag counts only when the last argument is true: the same circle now gives -1 with true
    // and 60 with false.
    near->m_secondEnabled = false;
    EXPECT_FLOAT_EQ(near->IsOverlappingCircle(b2Vec2(60.0f, 0.0f), 20.0f, true, true), -1.0f);
    EXPECT_FLOAT_EQ(near->IsOverlappingCircle(b2Vec2(60.0f, 0.0f), 20.0f, true, false), 60.0f);
    std::vector<float> distances;
    // The last argument is false because near still has its second flag off. The circle is 10 from
    // near, within 50 + 5, but 290 from far, so the callback runs once.
    manager.ForEachOverlappingCircle([&](Light_c const&, float d) { distances.push_back(d); },
                                     b2Vec2(10.0f, 0.0f), 5.0f, true, false);
    EXPECT_EQ(distances, (std::vector<float>{10.0f}));
}

} // namespace

namespace
{

TEST(LightingTest, LightsGoThroughTheSceneCameraToEachLayersDepth)
{
    SceneCameraSupport::LiveScene scene; // camera at (0, 0): world (0, 0) is the window's centre
    RecordingShaders shaders;
    LightManager_c manager;
    ASSERT_TRUE(manager.Initialise(4, "v.vsh", "f.fsh"));
    ASSERT_TRUE(manager.InitialiseLensDust("v.vsh", "f.fsh"));
    Light_c* light = manager.AddLight();
    light->m_radius = 4.0f;
    // Measured at depth 0, where the light is placed, to turn its radius of 4 into the pixels
    // expected on the overlay.
    float const pixelsPerUnit = scene.Camera().ConvertWorldDistanceToScreenDistance(1.0f, 0.0f);
    struct Case_s
    {
        char const* layer;
        b2Vec2 position;
        float vertexZ;
        float x, y, radius; // expected slot 0
    } const cases[] = {
        // At the light's own depth the round trip gives the world values back.
        {"PlayLayer", {2.0f, 3.0f}, 0.0f, 2.0f, 3.0f, 4.0f},
        // The overlay takes window pixels.
        {"LensDust", {0.0f, 0.0f}, 0.0f, 384.0f, 512.0f, 4.0f * pixelsPerUnit},
    };
    for (Case_s const& c : cases)
    {
        light->SetPosition(c.position, 0.0f);
        LayerDesc layer(c.layer);
        layer.m_vertexZ = c.vertexZ;
        manager.OnLayerEnter(layer);
        EXPECT_NEAR(shaders.Value("u_lightPositionX[0]").x, c.x, 1e-2f) << c.layer;
        EXPECT_NEAR(shaders.Value("u_lightPositionY[0]").x, c.y, 1e-2f) << c.layer;
        // Squares are compared, which magnifies any error in the radius, hence the wider tolerance
        // than for the positions.
        EXPECT_NEAR(shaders.Value("u_lightRadiusSq[0]").x, c.radius * c.radius, 1e-1f) << c.layer;
    }
    // A layer farther from the eye than the light: the same screen circle spans more world there.
    light->SetPosition(b2Vec2(0.0f, 0.0f), 0.0f);
    LayerDesc far("FarLayer");
    far.m_vertexZ = 200.0f; // the eye sits at negative z and looks toward positive z
    manager.OnLayerEnter(far);
    // A light in the middle of the view stays there at any depth, so only the radius may change.
    EXPECT_NEAR(shaders.Value("u_lightPositionX[0]").x, 0.0f, 1e-3f);
    // 16 is the radius of 4 squared, the value uploaded when layer and light share a depth.
    EXPECT_GT(shaders.Value("u_lightRadiusSq[0]").x, 16.0f);
}

} // namespace
