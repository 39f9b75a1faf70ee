// The engine's shader services over the GL ES 2 backend's shader cache: programs built from shader
// files of the asset pack, kept by key, and uniform uploads to the program in use.
#include "app/Gles2ShaderServices.h"

#include <memory>
#include <vector>

#include "engine/core/DebugPrintf.h"
#include "platform/stage/FileUtils.h"
#include "platform/stage/gles2/ShaderCache.h"

namespace App
{
namespace
{
bool ReadSource(std::string const& name, std::string& out)
{
    Stage::FileUtils& files = Stage::FileUtils::Instance();
    std::vector<unsigned char> bytes;
    if (!files.ReadWholeFile(files.FullPathForName(name), bytes))
    {
        return false;
    }
    out.assign(bytes.begin(), bytes.end());
    return true;
}
} // namespace

Stage::ShaderProgram* Gles2ShaderServices_c::BuildProgramFromFiles(std::string const& vertexShaderFile,
                                                                   std::string const& fragmentShaderFile,
                                                                   std::string const& key)
{
    std::string vertexSource;
    std::string fragmentSource;
    if (!ReadSource(vertexShaderFile, vertexSource) || !ReadSource(fragmentShaderFile, fragmentSource))
    {
        DebugPrintf("SHADERS: \"%s\" or \"%s\" cannot be read; no program \"%s\"\n", vertexShaderFile.c_str(),
                    fragmentShaderFile.c_str(), key.c_str());
        return nullptr;
    }
    auto program = std::make_unique<Stage::ShaderProgram>();
    if (!program->Build(vertexSource, fragmentSource, key))
    {
        return nullptr; // the build logged its message
    }
    Stage::ShaderProgram* const built = program.get();
    if (m_current == m_cache.Get(key))
    {
        m_current = nullptr; // the replaced program goes with the Add below
    }
    m_cache.Add(key, std::move(program));
    return built;
}

Stage::ShaderProgram* Gles2ShaderServices_c::GetProgram(std::string const& key)
{
    return m_cache.Get(key);
}

int Gles2ShaderServices_c::GetUniformLocation(Stage::ShaderProgram& program, std::string const& name)
{
    return program.UniformLocation(name);
}

void Gles2ShaderServices_c::UseProgram(Stage::ShaderProgram& program)
{
    program.Use();
    m_current = &program;
}

void Gles2ShaderServices_c::SetUniformVec4(int location, Stage::Vec4 const& value)
{
    if (m_current != nullptr)
    {
        m_current->SetUniformVec4(location, value);
    }
}

void Gles2ShaderServices_c::SetUniformVec4Array(int location, std::span<Stage::Vec4 const> values)
{
    if (m_current != nullptr)
    {
        m_current->SetUniformVec4Array(location, values);
    }
}
} // namespace App
