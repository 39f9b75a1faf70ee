// Vertex lighting: the lights, the choice of the closest ones per layer, the per-slot uniform values
// and their upload through the installed shader services, and the lens-dust grid. Without a
// lighting program (Initialise not called or failed) nothing here touches shader state.
#include "engine/scene/drawing/Lighting.h"

#include <algorithm>
#include <cmath>

#include "engine/core/DebugPrintf.h"
#include "engine/core/GameBase.h"
#include "engine/scene/camera/Camera.h"
#include "engine/scene/drawing/LayerManager.h"
#include "engine/scene/drawing/ShaderServices.h"
#include "platform/stage/Sprite.h"
#include "platform/stage/SpriteFrame.h"
#include "platform/stage/SpriteFrameCache.h"

namespace Engine::Lighting
{

namespace
{

// Keeps an owned list of point lights and, when a layer is about to draw, turns those that concern
// it into shader uniforms. OnLayerEnter filters the lights by mask and sorts them by distance into
// m_closestLights; the upload step then takes each one through the camera, fills the slot arrays
// in m_uniforms and sends them. Both are scratch state rewritten for each lit layer, so they
// describe only the last one. Initialise must succeed first, because it sizes the slots and finds
// the uniform locations. The lens-dust grid is separate: it is built once from sprites that carry
// the program InitialiseLensDust stored.
constexpr char const* kVertexLightingKey = "VertexLightingShaderProgram";
constexpr char const* kLensDustKey = "LensDustShaderProgram";
constexpr char const* kLensDustLayer = "LensDust";
constexpr int kLensDustColumns = 20;
constexpr int kLensDustRows = 40;

// The root is left out because only the order of distances matters: offsets 3, 4, 0 give 25, which
// ranks the same as 5 would.
float DistanceSquared(b2Vec3 const& a, b2Vec3 const& b)
{
    float const dx = a.x - b.x;
    float const dy = a.y - b.y;
    float const dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

} // namespace

// ---- Light_c ----

void Light_c::SetPosition(b2Vec2 const& position, float z)
{
    SetPosition(b2Vec3(position.x, position.y, z));
}

// Writes both positions so that the two getters agree; assigning m_position directly leaves the
// projected one at its old value.
void Light_c::SetPosition(b2Vec3 const& position)
{
    m_position = position;
    m_projectedPosition = position;
}

// Works in the x, y plane only; the light's depth plays no part. A light of radius 100 at the
// origin and a circle of radius 40 centred at (130, 0) give 100 > 90, so 130 is returned. With
// circle radius 30 the test is 100 > 100, so circles that merely touch do not count.
float Light_c::IsOverlappingCircle(b2Vec2 const& centre, float radius, bool needEnabled,
                                   bool needSecondFlag) const
{
    if ((needEnabled && !m_enabled) || (needSecondFlag && !m_secondEnabled))
    {
        // A real distance is 0 or more, so -1 cannot be mistaken for one; 0 is a valid hit with
        // the light exactly at the centre.
        return -1.0f;
    }
    float const dx = m_position.x - centre.x;
    float const dy = m_position.y - centre.y;
    float const distance = std::sqrt(dx * dx + dy * dy);
    return m_radius > distance - radius ? distance : -1.0f;
}

// ---- UniformData ----

void LightManager_c::UniformData::Initialise(Stage::ShaderProgram& program, int maxLights, int groups)
{
    // The arrays below are sized before this pointer is tested, so later loops over slots and
    // groups stay in range even when no location could be looked up.
    ShaderServices_i* services = ShaderServices_i::Get();
    std::size_t const groupCount = static_cast<std::size_t>(std::max(0, groups));
    std::size_t const slotCount = static_cast<std::size_t>(std::max(0, maxLights));
    // Five scalar values per light are packed four lights to a vec4, hence one location per group;
    // a colour fills a vec4 by itself and needs one location per slot.
    m_positionXLocation.assign(groupCount, -1);
    m_positionYLocation.assign(groupCount, -1);
    m_radiusSqLocation.assign(groupCount, -1);
    m_innerRadiusSqLocation.assign(groupCount, -1);
    m_falloffTermLocation.assign(groupCount, -1);
    m_colourLocation.assign(slotCount, -1);
    m_positionX.assign(slotCount, 0.0f);
    m_positionY.assign(slotCount, 0.0f);
    m_radiusSq.assign(slotCount, 0.0f);
    m_innerRadiusSq.assign(slotCount, 0.0f);
    m_falloffTerm.assign(slotCount, 0.0f);
    m_colour.assign(slotCount, Stage::Vec4{1.0f, 1.0f, 1.0f, 1.0f});
    if (services == nullptr)
    {
        return;
    }
    // Builds the name of one array element: stem "u_lightPositionX[" with index 2 asks for
    // "u_lightPositionX[2]".
    auto location = [&](char const* stem, std::size_t index)
    { return services->GetUniformLocation(program, std::string(stem) + std::to_string(index) + "]"); };
    for (std::size_t g = 0; g < groupCount; ++g)
    {
        m_positionXLocation[g] = location("u_lightPositionX[", g);
        m_positionYLocation[g] = location("u_lightPositionY[", g);
        m_radiusSqLocation[g] = location("u_lightRadiusSq[", g);
        m_innerRadiusSqLocation[g] = location("u_lightInnerRadiusSq[", g);
        m_falloffTermLocation[g] = location("u_lightInnerRadiusSqToRadiusSqDiffTimesOneOverIntensity[", g);
    }
    for (std::size_t i = 0; i < slotCount; ++i)
    {
        m_colourLocation[i] = location("u_lightColour[", i);
    }
}

// ---- LightManager_c ----

LightManager_c::LightManager_c() = default;

LightManager_c::~LightManager_c()
{
    // These pointers are borrowed from m_lights, so they are dropped before the lights they point
    // to are deleted.
    m_closestLights.clear();
    for (Light_c* light : m_lights)
    {
        delete light;
    }
    m_lights.clear();
}

bool LightManager_c::Initialise(int maxLights, std::string const& vertexShaderFile,
                                std::string const& fragmentShaderFile)
{
    // Zero is accepted and gives no slots and no groups; only a negative count is refused, before
    // any state changes.
    if (maxLights < 0)
    {
        DebugPrintf("LIGHTING: %d light slots refused\n", maxLights);
        return false;
    }
    m_maxLights = maxLights;
    // Rounds up so that a partly filled group still gets its vec4: 12 lights make 3 groups, 5 make
    // 2, 0 make none.
    m_lightGroups = (maxLights + 3) / 4;
    ShaderServices_i* services = ShaderServices_i::Get();
    Stage::ShaderProgram* program =
        services != nullptr
            ? services->BuildProgramFromFiles(vertexShaderFile, fragmentShaderFile, kVertexLightingKey)
            : nullptr;
    if (program == nullptr)
    {
        DebugPrintf("LIGHTING: vertex-lighting program not built from %s and %s\n", vertexShaderFile.c_str(),
                    fragmentShaderFile.c_str());
        return false;
    }
    // Storing the program is what switches lighting on: OnLayerEnter does nothing while this
    // pointer is null.
    m_vertexLightingProgram = program;
    m_ambientLocation = services->GetUniformLocation(*program, "u_ambient");
    m_lights.reserve(12);
    // Refilled for each lit layer; clear keeps the capacity, so the usual refill does not
    // allocate.
    m_closestLights.reserve(12);
    m_uniforms.Initialise(*program, m_maxLights, m_lightGroups);
    return true;
}

bool LightManager_c::InitialiseLensDust(std::string const& vertexShaderFile,
                                        std::string const& fragmentShaderFile)
{
    ShaderServices_i* services = ShaderServices_i::Get();
    Stage::ShaderProgram* program =
        services != nullptr
            ? services->BuildProgramFromFiles(vertexShaderFile, fragmentShaderFile, kLensDustKey)
            : nullptr;
    if (program == nullptr)
    {
        DebugPrintf("LIGHTING: lens-dust program not built from %s and %s\n", vertexShaderFile.c_str(),
                    fragmentShaderFile.c_str());
        return false;
    }
    m_lensDustProgram = program;
    return true;
}

// The new light is eligible at once with its default values (enabled, radius 1000, mask 1). The
// manager deletes it, so callers give it up through RemoveLight and never delete it themselves.
Light_c* LightManager_c::AddLight()
{
    Light_c* light = new Light_c();
    m_lights.push_back(light);
    return light;
}

void LightManager_c::RemoveLight(Light_c* light)
{
    auto const it = std::find(m_lights.begin(), m_lights.end(), light);
    if (light == nullptr || it == m_lights.end())
    {
        DebugPrintf("LIGHTING: removal of a light the manager does not hold ignored\n");
        return;
    }
    m_lights.erase(it);
    // The last layer's selection may still name this light, so it is taken out there too before
    // the delete; otherwise GetClosestLights would hand out a dangling pointer.
    m_closestLights.erase(std::remove(m_closestLights.begin(), m_closestLights.end(), light),
                          m_closestLights.end());
    delete light; // its destructor clears every pointer bound to it
}

// An unset m_enabledTest counts as a pass, and the test is not called when m_enabled is off. A
// false result does not skip the upload: neutral values are sent in place of the lights.
bool LightManager_c::IsLightingEnabled() const
{
    return m_enabled && (!m_enabledTest || m_enabledTest());
}

void LightManager_c::Tick(float dt)
{
    (void)dt;
}

void LightManager_c::OnLayerEnter(LayerDesc const& layer)
{
    if (m_vertexLightingProgram == nullptr || layer.m_lightMask == 0)
    {
        return;
    }
    // The selection must come first, since the upload reads m_closestLights and would otherwise
    // use the previous layer's lights.
    CalculateClosestLights(layer.m_lightMask);
    UpdateLightVertexShaderUniforms(layer);
}

// The callback runs while m_lights is being walked, so it must not add or remove lights: either
// can invalidate the iteration.
void LightManager_c::ForEachOverlappingCircle(std::function<void(Light_c const&, float)> const& callback,
                                              b2Vec2 const& centre, float radius, bool needEnabled,
                                              bool needSecondFlag) const
{
    if (!callback)
    {
        return;
    }
    for (Light_c const* light : m_lights)
    {
        float const distance = light->IsOverlappingCircle(centre, radius, needEnabled, needSecondFlag);
        // The exact comparison is sound because a miss returns the literal -1 and no computed
        // distance is negative.
        if (distance != -1.0f)
        {
            callback(*light, distance);
        }
    }
}

void LightManager_c::CalculateClosestLights(std::int32_t mask)
{
    m_closestLights.clear();
    for (Light_c* light : m_lights)
    {
        // Requiring falloff and intensity above 0 also keeps the later division by their product
        // away from zero. One shared bit is enough for the mask: light mask 2 and layer mask 3
        // match, 2 and 4 do not. A layer mask of -1 accepts any light whose own mask is not 0.
        if (light->m_enabled && light->m_falloff > 0.0f && light->m_intensity > 0.0f &&
            (light->m_mask & mask) != 0)
        {
            m_closestLights.push_back(light);
        }
    }
    // Distance is measured from this one point in world space, z included, not from the layer, so
    // layers with the same mask get the same lights.
    b2Vec3 const reference = m_referencePoint;
    // Stable, so lights at equal distance keep the order they were added in.
    std::stable_sort(
        m_closestLights.begin(), m_closestLights.end(),
        [&reference](Light_c* a, Light_c* b)
        { return DistanceSquared(a->m_position, reference) < DistanceSquared(b->m_position, reference); });
    std::size_t const slots = static_cast<std::size_t>(std::max(0, m_maxLights));
    // Cut only after sorting, so the lights dropped are the farthest; with 12 slots and 15
    // eligible lights the last 3 go.
    if (m_closestLights.size() > slots)
    {
        m_closestLights.resize(slots);
    }
}

void LightManager_c::ConvertLightForLayer(Light_c const& light, LayerDesc const& layer, bool lensDust,
                                          float& x, float& y, float& radius) const
{
    // The light is projected to the screen from its own depth. The lens-dust overlay is drawn in
    // window pixels and takes the screen values; a layer in the world takes them back at its own
    // vertex z, so a light lights what appears under it whatever depth the layer is drawn at.
    x = light.m_position.x;
    y = light.m_position.y;
    // The world values are written first so that the return without a camera leaves usable
    // outputs.
    radius = light.m_radius;
    Camera::Camera_c const* camera = GameBase_c::GetCurrentCamera();
    if (camera == nullptr)
    {
        // This runs for every chosen light of every lit layer, so the message is printed once per
        // run instead of flooding the log.
        static bool s_reported = false;
        if (!s_reported)
        {
            s_reported = true;
            DebugPrintf("LIGHTING: no scene camera; lights keep their world position and radius\n");
        }
        return;
    }
    float const lightZ = light.m_position.z;
    b2Vec2 const screen =
        camera->ConvertWorldToScreen(b2Vec2(light.m_position.x, light.m_position.y), lightZ);
    // The radius makes the same trip as the position, at the same two depths; converting only one
    // would make the lit area the wrong size for where it lands.
    float const screenRadius = camera->ConvertWorldDistanceToScreenDistance(light.m_radius, lightZ);
    if (lensDust)
    {
        x = screen.x;
        y = screen.y;
        radius = screenRadius;
        return;
    }
    b2Vec2 const world = camera->ConvertScreenToWorld(screen, layer.m_vertexZ);
    x = world.x;
    y = world.y;
    radius = camera->ConvertScreenDistanceToWorldDistance(screenRadius, layer.m_vertexZ);
}

void LightManager_c::UpdateLightVertexShaderUniforms(LayerDesc const& layer)
{
    ShaderServices_i* services = ShaderServices_i::Get();
    bool const lensDust = layer.m_name == kLensDustLayer;
    Stage::ShaderProgram* program = lensDust ? m_lensDustProgram : m_vertexLightingProgram;
    if (services == nullptr || program == nullptr)
    {
        return;
    }
    // SetUniformVec4 takes a location and a value but no program, so the program must be in use
    // before the first upload.
    services->UseProgram(*program);

    bool const lit = IsLightingEnabled();
    Stage::Vec4 const white{1.0f, 1.0f, 1.0f, 1.0f};
    // The test is on m_lights, not the chosen ones: a manager without lights draws at full white,
    // while a layer that merely has no matching light falls back to m_ambient.
    services->SetUniformVec4(m_ambientLocation, lit && !m_lights.empty() ? m_ambient : white);

    // Taken from the arrays and not from m_maxLights, so the indices below always fit what
    // UniformData::Initialise allocated.
    std::size_t const slots = m_uniforms.m_colour.size();
    for (std::size_t i = 0; i < slots; ++i)
    {
        // Every slot is rewritten, used or not, because m_uniforms still holds the previous
        // layer's values; a skipped slot would carry an old light into this layer.
        if (lit && i < m_closestLights.size())
        {
            Light_c const& light = *m_closestLights[i];
            float x = light.m_position.x;
            float y = light.m_position.y;
            float radius = light.m_radius;
            if (m_convertThroughCamera)
            {
                ConvertLightForLayer(light, layer, lensDust, x, y, radius);
            }
            float const radiusSq = radius * radius;
            // 0.49 is 0.7 squared, so the inner radius is 70% of the full one. Radius 100 gives
            // 10000 and 4900; with intensity 2 and falloff 1 the term below is (4900 - 10000) / 2
            // = -2550.
            float const innerRadiusSq = 0.49f * radiusSq;
            m_uniforms.m_positionX[i] = x;
            m_uniforms.m_positionY[i] = y;
            m_uniforms.m_radiusSq[i] = radiusSq;
            m_uniforms.m_innerRadiusSq[i] = innerRadiusSq;
            // Eligible lights have intensity and falloff above 0.
            m_uniforms.m_falloffTerm[i] = (innerRadiusSq - radiusSq) / (light.m_intensity * light.m_falloff);
            m_uniforms.m_colour[i] = light.m_lightColour;
        }
        else
        {
            m_uniforms.m_positionX[i] = 0.0f;
            m_uniforms.m_positionY[i] = 0.0f;
            m_uniforms.m_radiusSq[i] = 0.0f;
            m_uniforms.m_innerRadiusSq[i] = 0.0f;
            m_uniforms.m_falloffTerm[i] = 1.0f;
            m_uniforms.m_colour[i] = white;
        }
    }

    // Packs slots g * 4 to g * 4 + 3 into one vec4 and pads past the last slot with 0. With 6
    // slots, group 1 carries slots 4 and 5 followed by two zeros.
    auto group = [slots](std::vector<float> const& values, std::size_t g)
    {
        float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        for (std::size_t k = 0; k < 4; ++k)
        {
            std::size_t const i = g * 4 + k;
            if (i < slots)
            {
                v[k] = values[i];
            }
        }
        return Stage::Vec4{v[0], v[1], v[2], v[3]};
    };
    for (std::size_t g = 0; g < m_uniforms.m_positionXLocation.size(); ++g)
    {
        services->SetUniformVec4(m_uniforms.m_positionXLocation[g], group(m_uniforms.m_positionX, g));
        services->SetUniformVec4(m_uniforms.m_positionYLocation[g], group(m_uniforms.m_positionY, g));
        services->SetUniformVec4(m_uniforms.m_radiusSqLocation[g], group(m_uniforms.m_radiusSq, g));
        services->SetUniformVec4(m_uniforms.m_innerRadiusSqLocation[g], group(m_uniforms.m_innerRadiusSq, g));
        services->SetUniformVec4(m_uniforms.m_falloffTermLocation[g], group(m_uniforms.m_falloffTerm, g));
    }
    for (std::size_t i = 0; i < slots; ++i)
    {
        services->SetUniformVec4(m_uniforms.m_colourLocation[i], m_uniforms.m_colour[i]);
    }
}

// Needs the layer's node, so LayerManager::CreateLayers has to run first. The sprites take the
// lens-dust program as it is at this moment, so InitialiseLensDust belongs before this call as
// well.
void LightManager_c::CreateLensDust(std::string const& spriteName)
{
    LayerDesc* layer = Templates::Singleton_c<LayerManager>::Instance().GetLayer(kLensDustLayer);
    Stage::SpriteFrame* frame = Stage::SpriteFrameCache::Instance().FrameByName(spriteName);
    if (layer == nullptr || layer->m_node == nullptr || frame == nullptr)
    {
        DebugPrintf("LIGHTING: no lens dust (layer \"%s\" or sprite %s missing)\n", kLensDustLayer,
                    spriteName.c_str());
        return;
    }
    Stage::Rect const& rect = frame->GetRect();
    // A drawing layer node fills the window.
    Stage::Size const window = layer->m_node->getContentSize();
    // Width and height are divisors just below, so an empty frame has to be turned away here.
    if (rect.size.width <= 0.0f || rect.size.height <= 0.0f)
    {
        DebugPrintf("LIGHTING: lens-dust sprite %s is empty\n", spriteName.c_str());
        return;
    }
    // The two axes scale independently, so the texture is stretched to the window and its
    // proportions may change.
    float const scaleX = window.width / rect.size.width;
    float const scaleY = window.height / rect.size.height;
    float const cellWidth = rect.size.width / kLensDustColumns;
    float const cellHeight = rect.size.height / kLensDustRows;
    for (int row = 0; row < kLensDustRows; ++row)
    {
        for (int column = 0; column < kLensDustColumns; ++column)
        {
            // Texture rows run top-down, screen rows bottom-up: row 0 of the texture is the top cell.
            Stage::Rect const cell{{rect.origin.x + column * cellWidth, rect.origin.y + row * cellHeight},
                                   {cellWidth, cellHeight}};
            Stage::Sprite* sprite = Stage::Sprite::FromTexture(frame->GetTexture(), cell, false);
            if (sprite == nullptr)
            {
                // Cells added before the failure stay on the layer, leaving a partial grid.
                return; // logged by the sprite
            }
            sprite->setScaleX(scaleX);
            sprite->setScaleY(scaleY);
            // The half steps place each sprite by its cell's centre. With a 500 x 400 texture in a
            // 1000 x 800 window, both scales are 2 and a cell is 25 x 10, so column 0, row 0 lands
            // at (25, 790) and column 19, row 39 at (975, 10).
            sprite->setPosition((column + 0.5f) * cellWidth * scaleX,
                                window.height - (row + 0.5f) * cellHeight * scaleY);
            // Puts each sprite at the depth configured for the layer.
            sprite->setVertexZ(layer->m_vertexZ);
            sprite->SetProgram(m_lensDustProgram);
            layer->m_node->addChild(sprite);
        }
    }
}

} // namespace Engine::Lighting
