// GL ES 2.0 drawing. Every draw streams its vertices (the stage's 24-byte Vertex, as laid out in memory)
// into one buffer and issues one glDrawArrays or glDrawElements; quads share a fixed index buffer of two
// triangles per quad. State goes through the cache below, which compares before it sends.
#include "platform/stage/gles2/Gles2Backend.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "platform/stage/Log.h"

namespace Stage
{
namespace
{
// Turns the stage's draw requests into GL ES 2 calls while leaving out state changes GL already
// has. A draw passes through PrepareDraw, which picks the program and sets matrix, texture and
// blending, then StreamVertices, which uploads the vertices, then one GL draw call per batch. The
// cached values are right only while state changes go through these methods, so
// InvalidateStateCache must follow any direct GL change. BeginFrame sets projection, viewport and
// clipping, and EndFrame closes the draw count. Initialisation happens on demand, and after a
// failure it is not retried on each draw.
static_assert(sizeof(Vertex) == 24, "Vertex must be 3 floats, 4 bytes of colour, 2 floats");
// StreamVertices hands these bytes to GL unchanged, so a moved field would be read as the wrong
// attribute.
static_assert(offsetof(Vertex, colour) == 12 && offsetof(Vertex, u) == 16, "Vertex layout changed");
static_assert(sizeof(Quad) == 4 * sizeof(Vertex), "Quad must be four packed vertices");

GLenum ToGl(Primitive::Enum primitive)
{
    switch (primitive)
    {
    case Primitive::Points:
        return GL_POINTS;
    case Primitive::Lines:
        return GL_LINES;
    case Primitive::LineStrip:
        return GL_LINE_STRIP;
    case Primitive::LineLoop:
        return GL_LINE_LOOP;
    case Primitive::Triangles:
        return GL_TRIANGLES;
    case Primitive::TriangleStrip:
        return GL_TRIANGLE_STRIP;
    case Primitive::TriangleFan:
        return GL_TRIANGLE_FAN;
    }
    // Reached only by a value outside the enum.
    return GL_TRIANGLES;
}

// Neither filter uses mipmaps, which matches BindTexture uploading level 0 alone.
GLint ToGl(TextureFilter::Enum filter)
{
    return filter == TextureFilter::Nearest ? GL_NEAREST : GL_LINEAR;
}
GLint ToGl(TextureWrap::Enum wrap)
{
    return wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
}
} // namespace

Gles2Backend::~Gles2Backend()
{
    for (auto const& [id, uploaded] : m_textures)
    {
        glDeleteTextures(1, &uploaded.name);
    }
    if (m_vertexBuffer != 0)
    {
        glDeleteBuffers(1, &m_vertexBuffer);
    }
    if (m_indexBuffer != 0)
    {
        glDeleteBuffers(1, &m_indexBuffer);
    }
}

bool Gles2Backend::Initialise()
{
    // Both steps run even if the first fails. CreateBuffers records its index buffer as bound, but
    // the invalidation after it forgets that too, so the defaults below are sent in full.
    m_initialised = false;
    bool const shadersBuilt = m_shaders.LoadDefaults();
    bool const buffersMade = CreateBuffers();
    InvalidateStateCache();
    m_initialised = shadersBuilt && buffersMade;
    // Remembers the failure so that BeginFrame and PrepareDraw do not rebuild and log again each
    // time; an explicit Initialise or a successful shader reload clears it.
    m_initFailed = !m_initialised;
    if (m_initialised)
    {
        RestoreDefaults();
        // Images larger than this context takes are refused before they are decoded.
        GLint largest = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
        Texture::SetMaxSide(largest);
    }
    return m_initialised;
}

bool Gles2Backend::CreateBuffers()
{
    // Buffers of this same context are replaced; dropped ones (a lost context) are zero already.
    if (m_vertexBuffer != 0)
    {
        glDeleteBuffers(1, &m_vertexBuffer);
    }
    if (m_indexBuffer != 0)
    {
        glDeleteBuffers(1, &m_indexBuffer);
    }
    // Cleared first so that the check below notices when glGenBuffers wrote no name.
    m_vertexBuffer = 0;
    m_indexBuffer = 0;
    glGenBuffers(1, &m_vertexBuffer);
    glGenBuffers(1, &m_indexBuffer);
    if (m_vertexBuffer == 0 || m_indexBuffer == 0)
    {
        Log("GLES2: cannot create vertex buffers (no current context?)\n");
        return false;
    }
    // Quad corners are top-left 0, bottom-left 1, top-right 2, bottom-right 3: triangles 0-1-2 and 3-2-1.
    std::vector<GLushort> indices(MaxQuadsPerDraw * 6);
    // Quad 1 starts at vertex 4 and gets the indices 4, 5, 6, 7, 6, 5.
    for (std::size_t quad = 0; quad < MaxQuadsPerDraw; ++quad)
    {
        // The last quad, 16383, starts at vertex 65532 and ends at 65535, the largest 16-bit
        // index. A larger MaxQuadsPerDraw would wrap around.
        auto const first = static_cast<GLushort>(quad * 4);
        GLushort* out = &indices[quad * 6];
        out[0] = first;
        out[1] = static_cast<GLushort>(first + 1);
        out[2] = static_cast<GLushort>(first + 2);
        out[3] = static_cast<GLushort>(first + 3);
        out[4] = static_cast<GLushort>(first + 2);
        out[5] = static_cast<GLushort>(first + 1);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)),
                 indices.data(), GL_STATIC_DRAW);
    m_boundIndexBuffer = m_indexBuffer;
    return true;
}

bool Gles2Backend::SetSurfaceScale(float scale)
{
    // Written as a negated range so that NaN is refused too.
    if (!(scale > 0.0f && scale <= 1.0f))
    {
        Log("GLES2: surface scale %g is not in (0, 1]; it stays %g\n", static_cast<double>(scale),
            static_cast<double>(m_surfaceScale));
        return false;
    }
    // The viewport follows at the next BeginFrame and the clip box at the next SetClipRect.
    m_surfaceScale = scale;
    m_scissorBoxKnown = false;
    return true;
}

void Gles2Backend::BeginFrame(Size windowSizeInPixels, Mat4 const& projection)
{
    if (!m_initialised && !m_initFailed)
    {
        Initialise();
    }
    m_inFrame = true;
    m_projection = projection;
    // Each program gets its matrix again on its first draw of the frame, even if it has not
    // changed.
    m_mvps.clear();
    if (windowSizeInPixels.width > 0.0f && windowSizeInPixels.height > 0.0f)
    {
        // Rounds to the nearest pixel: a width of 1081 at scale 0.5 gives 540.5, which becomes
        // 541.
        glViewport(0, 0, static_cast<GLsizei>(std::lround(windowSizeInPixels.width * m_surfaceScale)),
                   static_cast<GLsizei>(std::lround(windowSizeInPixels.height * m_surfaceScale)));
    }
    // An empty rectangle switches clipping off, so a clip left over from the last frame does not
    // carry over.
    SetClipRect(Rect{});
    if (m_depthOn == -1)
    {
        // Known from the frame's start (after code that changed GL state directly), so Clear can tell
        // whether depth is in use.
        SetDepthTest(m_depthTestWanted);
    }
}

void Gles2Backend::EndFrame()
{
    m_inFrame = false;
    m_depthClearPending = false; // the next frame's Clear decides again
    // The counter restarts here and not in BeginFrame, so draws issued between two frames count
    // towards the later one.
    m_lastDrawCalls = m_currentDrawCalls;
    m_currentDrawCalls = 0;
}

std::uint32_t Gles2Backend::DrawCallCount() const
{
    return m_inFrame ? m_currentDrawCalls : m_lastDrawCalls;
}

void Gles2Backend::Clear(Color4F colour)
{
    glClearColor(colour.r, colour.g, colour.b, colour.a);
    // With the depth test off nothing reads or writes depth, so its clear can wait until the test is
    // switched on in this frame (SetDepthTest); a frame that never uses depth never pays for it.
    bool const depthNow = m_depthOn != 0;
    // An unknown depth state (-1) counts as on, so depth is then cleared at once.
    m_depthClearPending = !depthNow;
    ClearWhole(GL_COLOR_BUFFER_BIT | (depthNow ? GL_DEPTH_BUFFER_BIT : 0u));
}

void Gles2Backend::ClearWhole(std::uint32_t buffers)
{
    // glClear obeys the scissor box, so the test is switched off for the clear and switched on
    // again below if it was known to be on.
    int const scissorWas = m_scissorOn;
    SetFlag(GL_SCISSOR_TEST, false, m_scissorOn);
    if ((buffers & GL_DEPTH_BUFFER_BIT) != 0)
    {
        // glClear leaves depth untouched while depth writes are masked off.
        glDepthMask(GL_TRUE);
    }
    glClear(buffers);
    if (scissorWas == 1)
    {
        SetFlag(GL_SCISSOR_TEST, true, m_scissorOn);
    }
}

// The cached argument must be the member that belongs to cap. Its unknown value -1 equals neither
// 0 nor 1, so the call is then sent.
void Gles2Backend::SetFlag(std::uint32_t cap, bool on, int& cached)
{
    int const wanted = on ? 1 : 0;
    if (cached == wanted)
    {
        return;
    }
    if (on)
    {
        glEnable(cap);
    }
    else
    {
        glDisable(cap);
    }
    cached = wanted;
    ++m_stateCalls;
}

void Gles2Backend::SetDepthTest(bool on)
{
    // The postponed clear has to happen before the first depth-tested draw, which would otherwise
    // compare against old depth. Dropping the flag makes it happen once.
    if (on && m_depthClearPending)
    {
        m_depthClearPending = false;
        ClearWhole(GL_DEPTH_BUFFER_BIT);
    }
    // Kept apart from m_depthOn so that the wish survives InvalidateStateCache, and BeginFrame or
    // RestoreDefaults can apply it again.
    m_depthTestWanted = on;
    if (on)
    {
        // With less-or-equal, a later draw at the same depth still covers an earlier one; GL's
        // default, less, would reject it.
        glDepthFunc(GL_LEQUAL);
    }
    SetFlag(GL_DEPTH_TEST, on, m_depthOn);
}

void Gles2Backend::RestoreDefaults()
{
    // The active unit is not cached, so it is sent on each call. The texture binding cache assumes
    // unit 0.
    glActiveTexture(GL_TEXTURE0);
    SetFlag(GL_BLEND, true, m_blendOn);
    SetBlend(BlendFunc{});
    SetDepthTest(m_depthTestWanted);
    SetFlag(GL_SCISSOR_TEST, false, m_scissorOn);
}

void Gles2Backend::SetClipRect(Rect const& pixelRect)
{
    if (pixelRect.size.width <= 0.0f || pixelRect.size.height <= 0.0f)
    {
        SetFlag(GL_SCISSOR_TEST, false, m_scissorOn);
        return;
    }
    float const scale = m_surfaceScale;
    // The box is in target pixels: at scale 0.5 an x of 101 becomes 51. A width of 0.4 passes the
    // test above but rounds to 0, which clips everything instead of switching clipping off.
    int const box[4] = {static_cast<int>(std::lround(pixelRect.origin.x * scale)),
                        static_cast<int>(std::lround(pixelRect.origin.y * scale)),
                        static_cast<int>(std::lround(pixelRect.size.width * scale)),
                        static_cast<int>(std::lround(pixelRect.size.height * scale))};
    if (!m_scissorBoxKnown || std::memcmp(box, m_scissorBox, sizeof(box)) != 0)
    {
        glScissor(box[0], box[1], box[2], box[3]);
        std::memcpy(m_scissorBox, box, sizeof(box));
        m_scissorBoxKnown = true;
        ++m_stateCalls;
    }
    SetFlag(GL_SCISSOR_TEST, true, m_scissorOn);
}

// Only knowledge of GL's state is dropped. Buffer names, uploaded textures and the wanted depth
// test stay, so nothing has to be created again.
void Gles2Backend::InvalidateStateCache()
{
    m_boundProgram = ~0u;
    m_boundTexture = ~0u;
    m_boundArrayBuffer = ~0u;
    m_boundIndexBuffer = ~0u;
    m_blendKnown = false;
    m_blendOn = -1;
    m_depthOn = -1;
    m_scissorOn = -1;
    m_scissorBoxKnown = false;
    m_mvps.clear();
}

void Gles2Backend::ReinitialisePrimitives()
{
    // Zeroed names keep CreateBuffers from deleting names of the lost context, which could by now
    // belong to new objects. Textures get a new name at their next BindTexture.
    m_textures.clear();
    m_vertexBuffer = 0;
    m_indexBuffer = 0;
    // A new context may hand out the same names again, and a cached binding would then wrongly
    // look current.
    InvalidateStateCache();
    if (!CreateBuffers())
    {
        m_initialised = false;
    }
}

void Gles2Backend::ReloadDefaultShaders()
{
    bool const built = m_shaders.ReloadDefaults();
    InvalidateStateCache();
    // Without a vertex buffer nothing can be drawn, even if the shaders were built.
    m_initialised = built && m_vertexBuffer != 0;
    m_initFailed = !m_initialised;
}

void Gles2Backend::UseProgram(ShaderProgram& program)
{
    if (m_boundProgram != program.Handle())
    {
        program.Use();
        m_boundProgram = program.Handle();
        ++m_stateCalls;
    }
}

void Gles2Backend::SetMvp(ShaderProgram& program, Mat4 const& mvp)
{
    // Uniform values belong to their program and survive switching, so the last matrix is
    // remembered per program. The program must already be in use, because the uniform call writes
    // to the current one.
    for (ProgramMvp_s& known : m_mvps)
    {
        if (known.program == program.Handle())
        {
            // Compares bytes, so 0.0 and -0.0 count as different; that costs one extra upload and
            // does not change the picture.
            if (std::memcmp(known.mvp.m, mvp.m, sizeof(mvp.m)) != 0)
            {
                known.mvp = mvp;
                program.SetUniformMat4(program.MvpLocation(), mvp);
            }
            return;
        }
    }
    m_mvps.push_back(ProgramMvp_s{program.Handle(), mvp});
    program.SetUniformMat4(program.MvpLocation(), mvp);
}

void Gles2Backend::BindTextureName(std::uint32_t name)
{
    if (m_boundTexture != name)
    {
        glBindTexture(GL_TEXTURE_2D, name);
        m_boundTexture = name;
        ++m_stateCalls;
    }
}

void Gles2Backend::SetBlend(BlendFunc blend)
{
    if (!m_blendKnown || !(m_blend == blend))
    {
        glBlendFunc(blend.src, blend.dst);
        m_blend = blend;
        m_blendKnown = true;
        ++m_stateCalls;
    }
}

void Gles2Backend::BindTexture(Texture const* texture)
{
    if (texture == nullptr)
    {
        BindTextureName(0);
        return;
    }
    // Creates an entry with name 0 for a texture not seen before, which the next test turns into a
    // GL texture.
    UploadedTexture_s& uploaded = m_textures[texture->GetId()];
    if (uploaded.name == 0)
    {
        glGenTextures(1, &uploaded.name);
    }
    // The upload and the parameter calls below act on the bound texture, so this has to come
    // before them.
    BindTextureName(uploaded.name);
    bool const fresh = uploaded.generation != texture->GetGeneration();
    if (fresh)
    {
        std::vector<std::uint8_t> const& pixels = texture->GetPixels();
        int const width = texture->PixelsWide();
        int const height = texture->PixelsHigh();
        if (width <= 0 || height <= 0 ||
            pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        {
            Log("GLES2: texture %u (\"%s\") has no usable pixels; not uploaded\n", texture->GetId(),
                texture->GetPath().c_str());
        }
        else
        {
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            // Rows go up top row first, so v = 0 samples the image's top row.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         pixels.data());
            ++m_textureUploads;
        }
        // Recorded for unusable pixels as well, so the message appears once per generation and not
        // on every draw.
        uploaded.generation = texture->GetGeneration();
    }
    // Filter and wrap are stored in the GL texture itself. A fresh one gets them in any case,
    // because GL's default minification filter expects mipmaps and would leave the texture
    // incomplete.
    if (fresh || uploaded.filter != texture->GetFilter())
    {
        uploaded.filter = texture->GetFilter();
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, ToGl(uploaded.filter));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, ToGl(uploaded.filter));
    }
    if (fresh || uploaded.wrapS != texture->GetWrapS() || uploaded.wrapT != texture->GetWrapT())
    {
        uploaded.wrapS = texture->GetWrapS();
        uploaded.wrapT = texture->GetWrapT();
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, ToGl(uploaded.wrapS));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, ToGl(uploaded.wrapT));
    }
}

void Gles2Backend::ReleaseTexture(std::uint32_t textureId)
{
    auto const found = m_textures.find(textureId);
    if (found == m_textures.end())
    {
        return;
    }
    // Deleting a bound texture resets the binding to 0, and GL may reuse the name. With the old
    // value still cached, binding the new texture would be skipped.
    if (m_boundTexture == found->second.name)
    {
        m_boundTexture = ~0u;
    }
    glDeleteTextures(1, &found->second.name);
    m_textures.erase(found);
}

ShaderProgram* Gles2Backend::StockProgram(Stock::Enum which)
{
    // The stored generation starts at the largest 64-bit value, so the first call does the lookup.
    // The pointers are borrowed from the shader cache and are fetched again when its generation
    // changes.
    if (m_stockGeneration != m_shaders.Generation())
    {
        m_stock[Stock::TextureColour] = m_shaders.Get(ShaderCache::PositionTextureColour);
        m_stock[Stock::Colour] = m_shaders.Get(ShaderCache::PositionColour);
        m_stock[Stock::Texture] = m_shaders.Get(ShaderCache::PositionTexture);
        m_stockGeneration = m_shaders.Generation();
    }
    return m_stock[which];
}

bool Gles2Backend::PrepareDraw(Stock::Enum which, Texture const* texture, Mat4 const& modelView,
                               BlendFunc blend, bool blending)
{
    if (!m_initialised)
    {
        // Initialises on the first draw if nobody did, but gives up straight away after an earlier
        // failure.
        if (m_initFailed || !Initialise())
        {
            return false;
        }
    }
    ShaderProgram* program = StockProgram(which);
    if (program == nullptr || !program->IsValid())
    {
        return false;
    }
    // Must come before SetMvp, which writes its uniform into the program in use.
    UseProgram(*program);
    SetMvp(*program, Multiply(m_projection, modelView));
    // Without a texture the old binding stays, which saves a state change when untextured draws
    // fall between textured ones.
    if (texture != nullptr)
    {
        BindTexture(texture);
    }
    SetFlag(GL_BLEND, blending, m_blendOn);
    SetBlend(blend);
    return true;
}

void Gles2Backend::StreamVertices(void const* data, std::size_t bytes, bool withColour)
{
    // The attribute pointers below are offsets into whichever buffer is bound when they are set,
    // so the binding has to be right first.
    if (m_boundArrayBuffer != m_vertexBuffer)
    {
        glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
        m_boundArrayBuffer = m_vertexBuffer;
    }
    // Respecifying the whole store each draw lets the driver hand out fresh memory instead of waiting
    // for the previous draw to finish reading.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
    // Attribute pointers are set on every draw: code drawing with GL directly may have moved them.
    auto const stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(VertexAttrib::Position);
    glEnableVertexAttribArray(VertexAttrib::TexCoord);
    glVertexAttribPointer(VertexAttrib::Position, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void const*>(offsetof(Vertex, x)));
    if (withColour)
    {
        glEnableVertexAttribArray(VertexAttrib::Colour);
        // GL_TRUE maps each byte from 0..255 to 0..1, so 255 reaches the shader as 1.0.
        glVertexAttribPointer(VertexAttrib::Colour, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void const*>(offsetof(Vertex, colour)));
    }
    else
    {
        // An earlier coloured draw may have left this array enabled.
        glDisableVertexAttribArray(VertexAttrib::Colour);
    }
    glVertexAttribPointer(VertexAttrib::TexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void const*>(offsetof(Vertex, u)));
}

void Gles2Backend::DrawQuads(Texture const* texture, Mat4 const& modelView, std::span<Quad const> quads,
                             BlendFunc blend, QuadTint::Enum tint)
{
    // Opaque white vertices multiply every texel by one: the texture-only program gives the same
    // picture for less work per fragment.
    bool const untinted = texture != nullptr && (tint == QuadTint::Untinted ||
                                                 (tint == QuadTint::Unknown && QuadsAreUntinted(quads)));
    // Untinted quads use the texture-only program, other textured quads multiply by vertex colour,
    // and quads without a texture use the colour alone.
    Stock::Enum const which = untinted             ? Stock::Texture
                              : texture != nullptr ? Stock::TextureColour
                                                   : Stock::Colour;
    // An opaque texture drawn untinted with a blend that keeps only the source where it is opaque
    // (source factor one or source alpha, destination one minus source alpha) gives the same pixels
    // without blending, which saves reading what is under it (the sky, full-screen backdrops).
    bool const opaque = untinted && texture->IsOpaque() &&
                        (blend.src == GL_ONE || blend.src == GL_SRC_ALPHA) &&
                        blend.dst == GL_ONE_MINUS_SRC_ALPHA;
    // The empty test comes first, so an empty span changes no GL state.
    if (quads.empty() || !PrepareDraw(which, texture, modelView, blend, !opaque))
    {
        return;
    }
    // glDrawElements takes its indices from the bound element buffer, and the null pointer below
    // is an offset of 0 into it.
    if (m_boundIndexBuffer != m_indexBuffer)
    {
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
        m_boundIndexBuffer = m_indexBuffer;
    }
    // 40000 quads make three draws of 16384, 16384 and 7232. Each batch is uploaded to the start
    // of the vertex buffer, so the shared indices fit it without an offset.
    for (std::size_t first = 0; first < quads.size(); first += MaxQuadsPerDraw)
    {
        std::size_t const count = std::min(MaxQuadsPerDraw, quads.size() - first);
        StreamVertices(&quads[first], count * sizeof(Quad), !untinted);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT, nullptr);
        ++m_currentDrawCalls;
        // Counts GL draws and not DrawQuads calls, so a split call adds one per batch.
        m_untintedDraws += untinted ? 1 : 0;
        m_unblendedDraws += opaque ? 1 : 0;
    }
}

void Gles2Backend::DrawColourQuad(Mat4 const& modelView, Rect const& rect, float z, Color4B colour,
                                  BlendFunc blend)
{
    // The y axis points up here while v = 0 is the image's top row, so the top edge gets v 0 and
    // the bottom edge v 1.
    float const left = rect.origin.x;
    float const bottom = rect.origin.y;
    float const right = rect.origin.x + rect.size.width;
    float const top = rect.origin.y + rect.size.height;
    // Strip order: bottom-left, bottom-right, top-left, top-right.
    Vertex const strip[4] = {
        Vertex{left, bottom, z, colour, 0.0f, 1.0f},
        Vertex{right, bottom, z, colour, 1.0f, 1.0f},
        Vertex{left, top, z, colour, 0.0f, 0.0f},
        Vertex{right, top, z, colour, 1.0f, 0.0f},
    };
    DrawVertices(Primitive::TriangleStrip, nullptr, modelView, strip, blend);
}

void Gles2Backend::DrawVertices(Primitive::Enum primitive, Texture const* texture, Mat4 const& modelView,
                                std::span<Vertex const> vertices, BlendFunc blend)
{
    // Uses the vertex colours with blending on in all cases; the shortcuts for white vertices and
    // opaque textures exist only in DrawQuads.
    if (vertices.empty() ||
        !PrepareDraw(texture != nullptr ? Stock::TextureColour : Stock::Colour, texture, modelView, blend))
    {
        return;
    }
    StreamVertices(vertices.data(), vertices.size_bytes(), true);
    // Vertices are taken in the order given and are not split into batches, since no 16-bit
    // indices are involved.
    glDrawArrays(ToGl(primitive), 0, static_cast<GLsizei>(vertices.size()));
    ++m_currentDrawCalls;
}
} // namespace Stage
