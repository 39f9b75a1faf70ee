#pragma once
// The engine's access to named shader programs and their uniforms. The programs themselves belong to
// the render backend the program links, which installs its services here at start-up; without
// installed services there are no programs: lookups give null and uploads do nothing. GL thread only.
#include <span>
#include <string>

#include "platform/stage/Matrix.h"

namespace Stage
{
class ShaderProgram;
}

namespace Engine
{

class ShaderServices_i
{
public:
    virtual ~ShaderServices_i() = default;

    // Builds a program from two shader files with the attributes position (0), colour (1) and
    // texture coordinate (2), links it and keeps it under key. Null when it cannot be built.
    virtual Stage::ShaderProgram* BuildProgramFromFiles(std::string const& vertexShaderFile,
                                                        std::string const& fragmentShaderFile,
                                                        std::string const& key) = 0;
    // The program kept under key, or null.
    virtual Stage::ShaderProgram* GetProgram(std::string const& key) = 0;
    // Location of a uniform of program, -1 when it has none of that name.
    virtual int GetUniformLocation(Stage::ShaderProgram& program, std::string const& name) = 0;
    // Makes program current; the setters act on the current program.
    virtual void UseProgram(Stage::ShaderProgram& program) = 0;
    virtual void SetUniformVec4(int location, Stage::Vec4 const& value) = 0;
    virtual void SetUniformVec4Array(int location, std::span<Stage::Vec4 const> values) = 0;

    // The installed services (borrowed), or null.
    static ShaderServices_i* Get() { return s_installed; }
    // Installs services (null uninstalls); the caller keeps ownership and uninstalls before freeing.
    static void Install(ShaderServices_i* services) { s_installed = services; }

private:
    static inline ShaderServices_i* s_installed = nullptr; // borrowed
};

} // namespace Engine
