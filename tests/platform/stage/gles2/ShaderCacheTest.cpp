// Shader programs and the shader cache on a real GL: stock programs build, bad sources fail with one
// log line naming the program, uniforms are found by name, a reload gives working programs again.
#include <memory>

#include "platform/stage/gles2/ShaderCache.h"
#include "tests/platform/stage/gles2/GlFixture.h"
#include "tests/support/LogCapture.h"

namespace GlTest
{
namespace
{
// Compiles as it stands, so the BadFragment case, which pairs it with a broken fragment shader,
// can only fail in the fragment stage.
char const* const PlainVertex = "#version 100\nattribute vec4 a_position;\nuniform mat4 u_MVPMatrix;\n"
                                "void main() { gl_Position = u_MVPMatrix * a_position; }\n";
// Reads only the last palette element, so the drawn colour comes out right only when the whole
// array has been uploaded.
char const* const TintFragment = "#version 100\nprecision mediump float;\nuniform vec4 u_tint;\n"
                                 "uniform vec4 u_palette[3];\n"
                                 "void main() { gl_FragColor = u_tint + u_palette[2]; }\n";
} // namespace

TEST_F(GlFixture, StockProgramsAreBuiltAndFoundByKey)
{
    Stage::ShaderCache& cache = m_backend->Shaders();
    for (char const* key : {Stage::ShaderCache::PositionTextureColour, Stage::ShaderCache::PositionColour,
                            Stage::ShaderCache::PositionTexture})
    {
        Stage::ShaderProgram* program = cache.Get(key);
        ASSERT_NE(program, nullptr) << key;
        EXPECT_TRUE(program->IsValid()) << key;
        // GL gives -1 for a uniform it cannot find, so any value from 0 up means the matrix
        // uniform was located.
        EXPECT_GE(program->MvpLocation(), 0) << key;
    }
    EXPECT_EQ(cache.Get("NoSuchProgram"), nullptr);
}

TEST_F(GlFixture, BrokenShaderGivesFalseAndOneLogLine)
{
    // Each row breaks one stage: an undeclared name in the vertex shader, then an int assigned to
    // a vec4 and a missing brace in the fragment shader. In the last row both shaders compile
    // alone, but v_only is a float on one side and a vec3 on the other, which only linking can
    // notice.
    struct Case
    {
        char const* name;
        char const* vertex;
        char const* fragment;
        char const* logText;
    } const cases[] = {
        {"BadVertex", "#version 100\nvoid main() { gl_Position = undefinedThing; }\n", TintFragment,
         "vertex shader"},
        {"BadFragment", PlainVertex, "#version 100\nvoid main() { gl_FragColor = 1; ", "fragment shader"},
        {"BadLink", "#version 100\nvarying float v_only;\nvoid main() { gl_Position = vec4(0.0); }\n",
         "#version 100\nprecision mediump float;\nvarying vec3 v_only;\nvoid main() { gl_FragColor = "
         "vec4(v_only, 1.0); }\n",
         "does not link"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new capture for each case starts the counts at zero, so lines from an earlier case
        // cannot add to them.
        TestSupport::LogCapture log;
        Stage::ShaderProgram program;
        EXPECT_FALSE(program.Build(c.vertex, c.fragment, c.name));
        EXPECT_FALSE(program.IsValid());
        // Count gives the number of lines, not of occurrences, so a name repeated within one line
        // still counts as 1.
        EXPECT_EQ(log.Count("GLES2:"), 1);
        EXPECT_EQ(log.Count(c.name), 1);
        EXPECT_EQ(log.Count(c.logText), 1);
    }
}

// A program of our own, added to the cache, drawn with its uniforms set through the program API.
TEST_F(GlFixture, AddedProgramSetsItsUniformsAndSurvivesAReload)
{
    auto program = std::make_unique<Stage::ShaderProgram>();
    ASSERT_TRUE(program->Build(PlainVertex, TintFragment, "Tint"));
    // Taken before the move, which leaves program empty. The cache owns the object from then on,
    // and this pointer stays in use after the reload below.
    Stage::ShaderProgram* tint = program.get();
    m_backend->Shaders().Add("Tint", std::move(program));
    ASSERT_EQ(m_backend->Shaders().Get("Tint"), tint);
    EXPECT_EQ(tint->UniformLocation("u_missing"), -1);

    auto drawWithTint = [&]
    {
        Begin();
        tint->Use();
        tint->SetUniformMat4(tint->MvpLocation(), m_projection);
        // Locations are looked up by name on every call, so the second draw does not rely on
        // numbers from before the reload.
        tint->SetUniformVec4(tint->UniformLocation("u_tint"), Stage::Vec4{0.0f, 0.0f, 1.0f, 1.0f});
        // The shader adds u_tint (0,0,1,1) to element 2 (1,0,0,0), giving (1,0,1,1), read back as
        // 255,0,255,255. Had it used element 0 or 1, the sum would clamp to white.
        Stage::Vec4 const palette[3] = {{1, 1, 1, 0}, {1, 1, 1, 0}, {1.0f, 0.0f, 0.0f, 0.0f}};
        tint->SetUniformVec4Array(tint->UniformLocation("u_palette"), palette);
        float const corners[] = {8, 8, 0, 56, 8, 0, 8, 56, 0, 56, 56, 0};
        // With no buffer bound, GL takes corners as a client memory address; with one bound it
        // would take it as an offset into that buffer.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glEnableVertexAttribArray(Stage::VertexAttrib::Position);
        glVertexAttribPointer(Stage::VertexAttrib::Position, 3, GL_FLOAT, GL_FALSE, 0, corners);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        // glDrawArrays is called directly here, so the draw is added by hand for the DrawCallCount
        // check below.
        m_backend->AddDrawCalls(1);
        m_backend->InvalidateStateCache(); // we changed GL state behind the backend's back
        m_backend->EndFrame();
    };
    drawWithTint();
    EXPECT_PIXEL(32, 32, (Stage::Color4B{255, 0, 255, 255}));
    EXPECT_EQ(m_backend->DrawCallCount(), 1u);

    m_backend->ReloadDefaultShaders();
    EXPECT_TRUE(tint->IsValid());
    EXPECT_NE(m_backend->Shaders().Get(Stage::ShaderCache::PositionColour)->Handle(), 0u);
    drawWithTint();
    EXPECT_PIXEL(32, 32, (Stage::Color4B{255, 0, 255, 255}));

    // The backend's own drawing still works after our direct GL.
    Begin();
    // The quad spans 0 to 64 both ways and so covers the pixel read at 32,32.
    m_backend->DrawColourQuad(Stage::Mat4{}, Stage::Rect{{0, 0}, {64, 64}}, 0.0f, Green, Stage::BlendFunc{});
    m_backend->EndFrame();
    EXPECT_PIXEL(32, 32, Green);
}
} // namespace GlTest
