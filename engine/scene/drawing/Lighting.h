#pragma once
// Vertex lighting: point lights in the world, the choice of the closest lights for each drawing
// layer, and the shader uniforms uploaded as each layer is drawn; plus a lens-dust overlay with its
// own shader. Lighting works only after Initialise built its program; until then every layer draws
// unlit. Positions and radii in pixels. GL thread only.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "engine/core/NotadPointer.h"
#include "engine/core/Singleton.h"
#include "platform/stage/Matrix.h"

namespace Stage
{
class ShaderProgram;
}

namespace Engine
{
class LayerDesc;
}

namespace Engine::Lighting
{

class Light_c : public Engine::Templates::NotadPointerTarget
{
public:
    void SetPosition(b2Vec2 const& position, float z);
    void SetPosition(b2Vec3 const& position);
    b2Vec3 const& GetPosition() const { return m_position; }
    b2Vec3 const& GetProjectedPosition() const { return m_projectedPosition; }

    // The distance from the light (x, y) to centre when the light reaches into the circle
    // (m_radius > distance - radius), else -1; also -1 when a required flag is off.
    float IsOverlappingCircle(b2Vec2 const& centre, float radius, bool needEnabled,
                              bool needSecondFlag) const;

    b2Vec3 m_position{0.0f, 0.0f, 0.0f};
    b2Vec3 m_projectedPosition{0.0f, 0.0f, 0.0f};
    float m_radius = 1000.0f;
    float m_falloff = 1.0f;
    float m_intensity = 1.0f;
    Stage::Vec4 m_lightColour{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_enabled = true;
    bool m_secondEnabled = true; // read only by IsOverlappingCircle
    std::int32_t m_mask = 1;
};

class LightManager_c : public Engine::Templates::Singleton_c<LightManager_c>
{
public:
    // Uniform locations per four-light group and per light, and the per-slot values to upload.
    struct UniformData
    {
        void Initialise(Stage::ShaderProgram& program, int maxLights, int groups);

        std::vector<int> m_positionXLocation;
        std::vector<int> m_positionYLocation;
        std::vector<int> m_radiusSqLocation;
        std::vector<int> m_innerRadiusSqLocation;
        std::vector<int> m_falloffTermLocation; // (inner r^2 - r^2) / (intensity x falloff)
        std::vector<int> m_colourLocation;      // one per light slot
        std::vector<float> m_positionX;         // one per light slot, as the rest below
        std::vector<float> m_positionY;
        std::vector<float> m_radiusSq;
        std::vector<float> m_innerRadiusSq;
        std::vector<float> m_falloffTerm;
        std::vector<Stage::Vec4> m_colour;
    };

    LightManager_c();
    ~LightManager_c();
    LightManager_c(LightManager_c const&) = delete;
    LightManager_c& operator=(LightManager_c const&) = delete;

    // Builds the vertex-lighting program ("VertexLightingShaderProgram") with maxLights slots and
    // looks up its uniforms. False (and lighting stays off) when the program cannot be built.
    bool Initialise(int maxLights, std::string const& vertexShaderFile,
                    std::string const& fragmentShaderFile);
    // Builds the lens-dust program ("LensDustShaderProgram").
    bool InitialiseLensDust(std::string const& vertexShaderFile, std::string const& fragmentShaderFile);

    // A new light, owned by the manager.
    Light_c* AddLight();
    // Removes the light from both lists, clears every pointer bound to it and deletes it.
    void RemoveLight(Light_c* light);

    bool IsLightingEnabled() const;
    void Tick(float dt);
    // Before a layer draws: with a lighting program and a non-zero light mask, picks the closest
    // lights of the mask and uploads them for the layer.
    void OnLayerEnter(LayerDesc const& layer);
    // Calls callback(light, distance) for every light reaching into the circle.
    void ForEachOverlappingCircle(std::function<void(Light_c const&, float)> const& callback,
                                  b2Vec2 const& centre, float radius, bool needEnabled,
                                  bool needSecondFlag) const;
    // Covers the layer "LensDust" with 20 x 40 sprites of spriteName, each showing its own part of
    // the texture, scaled so that the texture covers the window.
    void CreateLensDust(std::string const& spriteName);

    // The enabled lights with falloff and intensity above 0 sharing a bit with mask, nearest to the
    // reference point first, at most m_maxLights of them, into m_closestLights.
    void CalculateClosestLights(std::int32_t mask);
    void UpdateLightVertexShaderUniforms(LayerDesc const& layer);

    std::vector<Light_c*> const& GetLights() const { return m_lights; }
    std::vector<Light_c*> const& GetClosestLights() const { return m_closestLights; }
    UniformData const& GetUniforms() const { return m_uniforms; }
    int GetMaxLights() const { return m_maxLights; }
    int GetLightGroups() const { return m_lightGroups; }
    Stage::ShaderProgram* GetVertexLightingProgram() const { return m_vertexLightingProgram; }

    Stage::ShaderProgram* m_vertexLightingProgram = nullptr; // borrowed from the shader cache
    Stage::ShaderProgram* m_lensDustProgram = nullptr;       // borrowed from the shader cache
    int m_ambientLocation = -1;
    Stage::Vec4 m_ambient{0.3f, 0.3f, 0.3f, 1.0f};
    int m_maxLights = 12;
    int m_lightGroups = 0;
    std::vector<Light_c*> m_lights;        // owned
    std::vector<Light_c*> m_closestLights; // borrowed from m_lights
    UniformData m_uniforms;
    b2Vec3 m_referencePoint{0.0f, 0.0f, 0.0f};
    bool m_enabled = true;
    bool m_convertThroughCamera = true;
    std::function<bool()> m_enabledTest;

private:
    // Position and radius through the current scene's camera: screen values for the lens-dust layer,
    // world values at the layer's vertex z for the others; unchanged without a camera.
    void ConvertLightForLayer(Light_c const& light, LayerDesc const& layer, bool lensDust, float& x, float& y,
                              float& radius) const;
};

} // namespace Engine::Lighting
