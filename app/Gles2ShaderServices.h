#pragma once
// The engine's shader services on the stage's GL ES 2 backend: named programs live in the backend's
// shader cache. A host that runs that backend makes one, installs it after the backend initialised
// and uninstalls it before the backend goes. GL thread only.
#include "engine/scene/drawing/ShaderServices.h"

namespace Stage
{
class ShaderCache;
}

namespace App
{
class Gles2ShaderServices_c : public Engine::ShaderServices_i
{
public:
    explicit Gles2ShaderServices_c(Stage::ShaderCache& cache) : m_cache(cache) {}

    // Reads both files below the asset root; null (with a log line) when one cannot be read or the
    // program does not build. A program already kept under key is replaced.
    Stage::ShaderProgram* BuildProgramFromFiles(std::string const& vertexShaderFile,
                                                std::string const& fragmentShaderFile,
                                                std::string const& key) override;
    Stage::ShaderProgram* GetProgram(std::string const& key) override;
    int GetUniformLocation(Stage::ShaderProgram& program, std::string const& name) override;
    void UseProgram(Stage::ShaderProgram& program) override;
    // Act on the program of the last UseProgram; nothing before the first.
    void SetUniformVec4(int location, Stage::Vec4 const& value) override;
    void SetUniformVec4Array(int location, std::span<Stage::Vec4 const> values) override;

private:
    Stage::ShaderCache& m_cache;               // borrowed: the backend's cache outlives the installation
    Stage::ShaderProgram* m_current = nullptr; // borrowed from the cache
};
} // namespace App
