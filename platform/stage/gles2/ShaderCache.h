#pragma once
// GLSL ES 1.00 programs with the stage's fixed attribute locations (position 0, colour 1, texcoord 2)
// and the cache of named programs, including the stock ones every GL draw of the stage uses.
// GL thread only; a program lives in the GL context that was current when it was built.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/stage/Matrix.h"

namespace Stage
{
// Attribute locations bound before linking, shared by every program and every vertex layout.
struct VertexAttrib
{
    enum Enum
    {
        Position = 0,
        Colour = 1,
        TexCoord = 2,
    };
};

class ShaderProgram
{
public:
    // Uniform names of the stock programs: the model-view-projection matrix and the texture sampler.
    static constexpr char const* MvpUniform = "u_MVPMatrix";
    static constexpr char const* TextureUniform = "u_texture";

    ShaderProgram() = default;
    ~ShaderProgram(); // deletes the GL program when there is one
    ShaderProgram(ShaderProgram const&) = delete;
    ShaderProgram& operator=(ShaderProgram const&) = delete;

    // Compiles and links; the previous program, if any, is deleted first. False, with one "GLES2: ..."
    // log line carrying the compiler or linker message and the name, on failure (then !IsValid()).
    bool Build(std::string_view vertexSource, std::string_view fragmentSource, std::string name);
    // Builds again from the sources of the last Build, after the program was forgotten.
    bool Rebuild() { return Build(std::string(m_vertexSource), std::string(m_fragmentSource), m_name); }
    // Drops the GL name without deleting it: the context it lived in is gone.
    void Forget();

    bool IsValid() const { return m_program != 0; }
    std::uint32_t Handle() const { return m_program; }
    std::string const& Name() const { return m_name; }

    // Location of a uniform, -1 when the program has none of that name (looked up once per name).
    int UniformLocation(std::string const& name);
    int MvpLocation() const { return m_mvpLocation; }

    // glUseProgram; the setters below act on the program in use, which must be this one.
    void Use() const;
    void SetUniformInt(int location, int value) const;
    void SetUniformVec4(int location, Vec4 const& value) const;
    void SetUniformVec4Array(int location, std::span<Vec4 const> values) const;
    void SetUniformMat4(int location, Mat4 const& value) const;

private:
    std::uint32_t m_program = 0;
    int m_mvpLocation = -1;
    std::string m_name;
    std::string m_vertexSource;
    std::string m_fragmentSource;
    std::vector<std::pair<std::string, int>> m_uniforms; // looked-up locations, few per program
};

class ShaderCache
{
public:
    // Keys of the stock programs: textured with per-vertex colour, per-vertex colour alone, and textured
    // alone (for quads whose vertices are all opaque white: the same picture without the multiply).
    static constexpr char const* PositionTextureColour = "PositionTextureColour";
    static constexpr char const* PositionColour = "PositionColour";
    static constexpr char const* PositionTexture = "PositionTexture";

    // Builds the stock programs in the current context. False when one of them fails (logged).
    bool LoadDefaults();
    // After the GL context was re-created: forgets every program's old GL name, then builds the stock
    // programs and every added program again from their sources.
    bool ReloadDefaults();

    // Adds or replaces the program under key; the cache owns it. Null is ignored.
    void Add(std::string const& key, std::unique_ptr<ShaderProgram> program);
    // Borrowed; null when no program has that key. Valid until the generation changes.
    ShaderProgram* Get(std::string_view key) const;
    std::size_t Count() const { return m_programs.size(); }
    // Deletes every program (the context must still be current).
    void Clear()
    {
        m_programs.clear();
        ++m_generation;
    }
    // Changes whenever a program is added, replaced or deleted, so a holder of Get's pointers knows
    // when to look them up again.
    std::uint64_t Generation() const { return m_generation; }

private:
    std::map<std::string, std::unique_ptr<ShaderProgram>, std::less<>> m_programs;
    std::uint64_t m_generation = 0;
};
} // namespace Stage
