// Shader programs and their cache. Compile and link failures are reported once each, with the driver's
// message, and leave the program invalid; drawing with an invalid program draws nothing.
#include "platform/stage/gles2/ShaderCache.h"

#include <GLES2/gl2.h>

#include "platform/stage/Log.h"

namespace Stage
{
namespace
{
// The #version line directly follows the opening parenthesis because GLSL ES lets nothing but
// white space and comments come before it. The attribute names have to match those Build binds,
// and the matrix name has to match MvpUniform.
char const* const TexturedVertexSource = R"(#version 100
attribute vec4 a_position;
attribute vec4 a_colour;
attribute vec2 a_texCoord;
uniform mat4 u_MVPMatrix;
varying lowp vec4 v_colour;
varying mediump vec2 v_texCoord;
void main()
{
    gl_Position = u_MVPMatrix * a_position;
    v_colour = a_colour;
    v_texCoord = a_texCoord;
}
)";

// The multiply works per component, so a vertex colour of (1, 1, 1, 1) returns the texel
// unchanged; this is why PositionTexture can stand in for opaque white quads.
char const* const TexturedFragmentSource = R"(#version 100
precision mediump float;
varying lowp vec4 v_colour;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main()
{
    gl_FragColor = v_colour * texture2D(u_texture, v_texCoord);
}
)";

// There is no a_colour here, yet Build still binds its location: binding a name the shader does
// not use is no error in GL.
char const* const TextureOnlyVertexSource = R"(#version 100
attribute vec4 a_position;
attribute vec2 a_texCoord;
uniform mat4 u_MVPMatrix;
varying mediump vec2 v_texCoord;
void main()
{
    gl_Position = u_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

char const* const TextureOnlyFragmentSource = R"(#version 100
precision mediump float;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main()
{
    gl_FragColor = texture2D(u_texture, v_texCoord);
}
)";

// gl_PointSize is written because GLES2 leaves the size of a point undefined otherwise; triangles
// and lines ignore it.
char const* const ColourVertexSource = R"(#version 100
attribute vec4 a_position;
attribute vec4 a_colour;
uniform mat4 u_MVPMatrix;
varying lowp vec4 v_colour;
void main()
{
    gl_Position = u_MVPMatrix * a_position;
    gl_PointSize = 1.0;
    v_colour = a_colour;
}
)";

char const* const ColourFragmentSource = R"(#version 100
precision mediump float;
varying lowp vec4 v_colour;
void main()
{
    gl_FragColor = v_colour;
}
)";

// Reads the driver's message for a shader or program. The object must still exist, so callers
// fetch the text before they delete it.
std::string InfoLog(GLuint object, bool isProgram)
{
    GLint length = 0;
    if (isProgram)
    {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    else
    {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // The reported length counts the terminating NUL, so 1 means an empty message, just as 0 means
    // none.
    if (length <= 1)
    {
        return "(no message)";
    }
    std::string text(static_cast<std::size_t>(length), '\0');
    GLsizei written = 0;
    if (isProgram)
    {
        glGetProgramInfoLog(object, length, &written, text.data());
    }
    else
    {
        glGetShaderInfoLog(object, length, &written, text.data());
    }
    // written leaves out the NUL: a length of 12 gives 11 characters. Trailing line breaks go too,
    // since the log formats add their own.
    text.resize(static_cast<std::size_t>(written));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
    {
        text.pop_back();
    }
    return text;
}

// Zero on failure (logged).
GLuint CompileShader(GLenum kind, std::string_view source, std::string const& name)
{
    GLuint const shader = glCreateShader(kind);
    if (shader == 0)
    {
        Log("GLES2: cannot create a shader for program \"%s\" (no current context?)\n", name.c_str());
        return 0;
    }
    // The length is passed explicitly because a string_view need not end in a NUL, which
    // glShaderSource would otherwise search for.
    char const* text = source.data();
    GLint const length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE)
    {
        Log("GLES2: %s shader of program \"%s\" does not compile: %s\n",
            kind == GL_VERTEX_SHADER ? "vertex" : "fragment", name.c_str(), InfoLog(shader, false).c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
} // namespace

ShaderProgram::~ShaderProgram()
{
    if (m_program != 0)
    {
        glDeleteProgram(m_program);
    }
}

bool ShaderProgram::Build(std::string_view vertexSource, std::string_view fragmentSource, std::string name)
{
    // The old program goes before anything can fail, so a failed build leaves m_program at zero
    // and never an outdated program that still looks valid.
    if (m_program != 0)
    {
        glDeleteProgram(m_program);
        m_program = 0;
    }
    // The sources are kept for Rebuild. Rebuild passes temporary copies of them, so the views
    // never point into the strings being assigned here.
    m_vertexSource.assign(vertexSource);
    m_fragmentSource.assign(fragmentSource);
    m_name = std::move(name);
    // Locations belong to one linked program; those of the previous one could name other uniforms
    // in the new one.
    m_uniforms.clear();
    m_mvpLocation = -1;

    GLuint const vertex = CompileShader(GL_VERTEX_SHADER, m_vertexSource, m_name);
    if (vertex == 0)
    {
        return false;
    }
    GLuint const fragment = CompileShader(GL_FRAGMENT_SHADER, m_fragmentSource, m_name);
    if (fragment == 0)
    {
        // The vertex shader is not attached to a program yet, so nothing else would free it.
        glDeleteShader(vertex);
        return false;
    }
    GLuint const program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Bindings take effect only at the next link, so they have to stay above glLinkProgram. Fixed
    // locations let one vertex layout serve every program.
    glBindAttribLocation(program, VertexAttrib::Position, "a_position");
    glBindAttribLocation(program, VertexAttrib::Colour, "a_colour");
    glBindAttribLocation(program, VertexAttrib::TexCoord, "a_texCoord");
    glLinkProgram(program);
    // The program keeps what it needs; the shader objects go once it is linked.
    glDetachShader(program, vertex);
    glDetachShader(program, fragment);
    glDeleteShader(vertex);
    glDeleteShader(fragment);

    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE)
    {
        Log("GLES2: program \"%s\" does not link: %s\n", m_name.c_str(), InfoLog(program, true).c_str());
        glDeleteProgram(program);
        return false;
    }
    // Stored only after a successful link, so a non-zero m_program means a usable program, which
    // is what IsValid reports.
    m_program = program;
    m_mvpLocation = glGetUniformLocation(program, MvpUniform);
    GLint const sampler = glGetUniformLocation(program, TextureUniform);
    if (sampler >= 0)
    {
        // Every stage draw samples texture unit 0. The program in use is put back, so a renderer's
        // cache of the bound program stays true.
        GLint previous = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
        // glUniform1i writes to the program in use, so this one has to be made current for a
        // moment. A program without u_texture, such as PositionColour, gets -1 above and skips
        // this.
        glUseProgram(program);
        glUniform1i(sampler, 0);
        glUseProgram(static_cast<GLuint>(previous));
    }
    return true;
}

// Deleting the old name would be wrong in a new context, where the same number may already belong
// to another program. The sources and the name stay, so Rebuild can work from them.
void ShaderProgram::Forget()
{
    m_program = 0;
    m_mvpLocation = -1;
    m_uniforms.clear();
}

int ShaderProgram::UniformLocation(std::string const& name)
{
    // Nothing is stored while the program is invalid, so a name asked for too early is looked up
    // properly after a later build.
    if (m_program == 0)
    {
        return -1;
    }
    for (auto const& [known, location] : m_uniforms)
    {
        if (known == name)
        {
            return location;
        }
    }
    // A result of -1 is stored as well, so a uniform the program lacks costs one driver query and
    // not one per call.
    int const location = glGetUniformLocation(m_program, name.c_str());
    m_uniforms.emplace_back(name, location);
    return location;
}

void ShaderProgram::Use() const
{
    glUseProgram(m_program);
}

void ShaderProgram::SetUniformInt(int location, int value) const
{
    // The setters skip negative locations, so the result of UniformLocation can be passed on
    // unchecked.
    if (location >= 0)
    {
        glUniform1i(location, value);
    }
}

void ShaderProgram::SetUniformVec4(int location, Vec4 const& value) const
{
    if (location >= 0)
    {
        glUniform4f(location, value.x, value.y, value.z, value.w);
    }
}

void ShaderProgram::SetUniformVec4Array(int location, std::span<Vec4 const> values) const
{
    static_assert(sizeof(Vec4) == 4 * sizeof(float), "Vec4 must be four packed floats");
    // front() on an empty span is undefined, hence the second test. The count passed to GL is in
    // vectors: three values mean 3, and GL reads 12 floats.
    if (location >= 0 && !values.empty())
    {
        glUniform4fv(location, static_cast<GLsizei>(values.size()), &values.front().x);
    }
}

void ShaderProgram::SetUniformMat4(int location, Mat4 const& value) const
{
    if (location >= 0)
    {
        // GLES2 accepts only GL_FALSE for the transpose argument, so value.m must already be in
        // column order.
        glUniformMatrix4fv(location, 1, GL_FALSE, value.m);
    }
}

bool ShaderCache::LoadDefaults()
{
    struct Stock
    {
        char const* key;
        char const* vertex;
        char const* fragment;
    };
    Stock const stock[] = {
        {PositionTextureColour, TexturedVertexSource, TexturedFragmentSource},
        {PositionColour, ColourVertexSource, ColourFragmentSource},
        {PositionTexture, TextureOnlyVertexSource, TextureOnlyFragmentSource},
    };
    bool allBuilt = true;
    for (Stock const& entry : stock)
    {
        auto program = std::make_unique<ShaderProgram>();
        // Build stands left of the && so that it runs even after an earlier failure; swapped, one
        // broken program would keep the later ones from being built.
        allBuilt = program->Build(entry.vertex, entry.fragment, entry.key) && allBuilt;
        // A program that failed is stored too, so Get returns a non-null pointer whose IsValid()
        // is false. Assigning destroys the program previously under the key.
        m_programs[entry.key] = std::move(program);
    }
    ++m_generation;
    return allBuilt;
}

bool ShaderCache::ReloadDefaults()
{
    // This has to come before LoadDefaults, which destroys the old stock objects: their
    // destructors would otherwise delete names in the new context.
    for (auto& [key, program] : m_programs)
    {
        program->Forget();
    }
    bool allBuilt = LoadDefaults();
    for (auto& [key, program] : m_programs)
    {
        // LoadDefaults has just tried the stock programs, and trying a failed one again would log
        // the same error twice. The added programs are rebuilt in place, so their objects keep
        // their addresses.
        if (!program->IsValid() && key != PositionTextureColour && key != PositionColour &&
            key != PositionTexture)
        {
            allBuilt = program->Rebuild() && allBuilt;
        }
    }
    return allBuilt;
}

void ShaderCache::Add(std::string const& key, std::unique_ptr<ShaderProgram> program)
{
    if (program != nullptr)
    {
        // Replacing an entry destroys the program that was there, so pointers obtained from Get
        // may dangle; the new generation tells their holders.
        m_programs[key] = std::move(program);
        ++m_generation;
    }
}

ShaderProgram* ShaderCache::Get(std::string_view key) const
{
    auto const found = m_programs.find(key);
    return found != m_programs.end() ? found->second.get() : nullptr;
}
} // namespace Stage
