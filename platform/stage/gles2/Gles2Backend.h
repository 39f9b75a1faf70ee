#pragma once
// The OpenGL ES 2.0 render backend: draws on whatever GL ES 2 context is current on the GL thread
// (a window's, or EglSurfaceless for headless runs). Vertices stream through one buffer; textures
// upload on first use and again when their generation changes. A small cache of GL state (program,
// texture, blend function, depth test, scissor) keeps identical state from being sent again. Quads
// whose vertices are all opaque white draw with the texture-only stock program (the same picture
// without the per-fragment colour multiply); the stock programs are looked up once per change of the
// shader cache, not per draw.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/stage/RenderBackend.h"
#include "platform/stage/Texture.h"
#include "platform/stage/gles2/ShaderCache.h"

namespace Stage
{
class Gles2Backend : public RenderBackend
{
public:
    // Quads of one DrawQuads that go into one GL draw (16-bit indices); more are split into several.
    static constexpr std::size_t MaxQuadsPerDraw = 16384;

    Gles2Backend() = default;
    // Deletes the backend's GL objects: the context must still be current.
    ~Gles2Backend() override;
    Gles2Backend(Gles2Backend const&) = delete;
    Gles2Backend& operator=(Gles2Backend const&) = delete;

    // Builds the stock shaders and the vertex and index buffers in the current context. BeginFrame
    // calls it when nobody did. False with a "GLES2: ..." log line when a shader fails; drawing then
    // draws nothing.
    bool Initialise();
    bool IsInitialised() const { return m_initialised; }
    // The target holds `scale` times the window's pixels in each direction (a fixed-size surface that the
    // display stretches to the screen): the viewport and every clip box are scaled by it, so the picture
    // is the same, in fewer pixels. The window's own size, which callers see, does not change. 1 by
    // default; values outside (0, 1] are refused (false, nothing changes).
    bool SetSurfaceScale(float scale);

    // A frame starts unclipped, with the depth test as last set through SetDepthTest.
    void BeginFrame(Size windowSizeInPixels, Mat4 const& projection) override;
    void EndFrame() override;
    // Clears colour and depth of the whole target, whatever the clip rectangle. While the depth test is
    // off the depth clear waits for SetDepthTest(true) in the same frame (nothing touches depth before
    // that), so code drawing with GL directly switches the depth test on through SetDepthTest.
    void Clear(Color4F colour) override;
    void DrawColourQuad(Mat4 const& modelView, Rect const& rect, float z, Color4B colour,
                        BlendFunc blend) override;
    void DrawQuads(Texture const* texture, Mat4 const& modelView, std::span<Quad const> quads,
                   BlendFunc blend, QuadTint::Enum tint = QuadTint::Unknown) override;
    void DrawVertices(Primitive::Enum primitive, Texture const* texture, Mat4 const& modelView,
                      std::span<Vertex const> vertices, BlendFunc blend) override;
    std::uint32_t DrawCallCount() const override;
    void SetDepthTest(bool on) override;
    // Blending on with the normal blend function, depth test as last set, clipping off, texture unit 0.
    void RestoreDefaults() override;
    // The three hooks below are for after the GL context was lost and re-created: the old GL names died
    // with the old context, so they are dropped, never deleted.
    // Drops the vertex and index buffers and every uploaded texture, and makes the buffers again.
    void ReinitialisePrimitives() override;
    // Forgets every cached binding and flag, so the next draw sends its state in full. Also right after
    // code that changed GL state directly.
    void InvalidateStateCache() override;
    // Drops and rebuilds every program of the shader cache.
    void ReloadDefaultShaders() override;
    // Pixels, origin bottom-left; a rectangle of zero width or height switches clipping off. The frame
    // starts unclipped.
    void SetClipRect(Rect const& pixelRect) override;

    // For code that draws with GL directly: binds texture (uploading it when needed; null binds 0) on
    // unit 0, and counts draw calls it issued itself into DrawCallCount.
    void BindTexture(Texture const* texture);
    void AddDrawCalls(std::uint32_t count) { m_currentDrawCalls += count; }
    // Deletes the GL copy of a texture that is going away (known by its id).
    void ReleaseTexture(std::uint32_t textureId);

    ShaderCache& Shaders() { return m_shaders; }
    // Texture uploads since construction, GL textures held now, and GL state calls actually sent
    // (program, texture, blend, enable/disable, scissor), for tests and diagnostics.
    std::uint64_t TextureUploads() const { return m_textureUploads; }
    std::size_t ResidentTextures() const { return m_textures.size(); }
    std::uint64_t StateCallsSent() const { return m_stateCalls; }
    // GL draws made with the texture-only program since construction.
    std::uint64_t UntintedDraws() const { return m_untintedDraws; }
    // Draw calls made with blending off (opaque textures drawn untinted), since the backend was made.
    std::uint64_t UnblendedDraws() const { return m_unblendedDraws; }

private:
    struct UploadedTexture_s
    {
        std::uint32_t name = 0;
        std::uint32_t generation = 0;
        TextureFilter::Enum filter = TextureFilter::Linear;
        TextureWrap::Enum wrapS = TextureWrap::Clamp;
        TextureWrap::Enum wrapT = TextureWrap::Clamp;
    };
    struct ProgramMvp_s
    {
        std::uint32_t program = 0;
        Mat4 mvp;
    };

    bool CreateBuffers();
    struct Stock
    {
        enum Enum
        {
            TextureColour, // PositionTextureColour
            Colour,        // PositionColour
            Texture,       // PositionTexture
            Count,
        };
    };
    // The stock program, looked up again only after the shader cache changed; null when missing.
    ShaderProgram* StockProgram(Stock::Enum which);
    // Program, MVP, texture and blend for one draw; false when there is nothing valid to draw with.
    // blending false: the draw covers what is under it (opaque texels, opaque white vertices, a blend
    // function that then keeps only the source), so GL's blending stays off for it.
    bool PrepareDraw(Stock::Enum program, Texture const* texture, Mat4 const& modelView, BlendFunc blend,
                     bool blending = true);
    void UseProgram(ShaderProgram& program);
    void SetMvp(ShaderProgram& program, Mat4 const& mvp);
    void BindTextureName(std::uint32_t name);
    void SetBlend(BlendFunc blend);
    void SetFlag(std::uint32_t cap, bool on, int& cached);
    // glClear of the buffers over the whole target, the scissor test off for it.
    void ClearWhole(std::uint32_t buffers);
    // withColour false leaves the colour attribute off (the texture-only program has none).
    void StreamVertices(void const* data, std::size_t bytes, bool withColour);

    ShaderCache m_shaders;
    ShaderProgram* m_stock[Stock::Count] = {};           // borrowed from m_shaders at m_stockGeneration
    std::uint64_t m_stockGeneration = ~std::uint64_t{0}; // the shader cache's generation they came from
    std::unordered_map<std::uint32_t, UploadedTexture_s> m_textures; // by texture id
    std::vector<ProgramMvp_s> m_mvps;                                // last MVP sent to each program
    Mat4 m_projection;
    std::uint32_t m_vertexBuffer = 0;
    std::uint32_t m_indexBuffer = 0;
    bool m_initialised = false;
    bool m_initFailed = false;
    bool m_depthTestWanted = false;
    bool m_depthClearPending = false; // this frame's Clear left depth for SetDepthTest(true)

    // Cached GL state; -1 / ~0u mean "unknown, send it next time".
    std::uint32_t m_boundProgram = ~0u;
    std::uint32_t m_boundTexture = ~0u;
    std::uint32_t m_boundArrayBuffer = ~0u;
    std::uint32_t m_boundIndexBuffer = ~0u;
    BlendFunc m_blend;
    bool m_blendKnown = false;
    int m_blendOn = -1;
    int m_depthOn = -1;
    int m_scissorOn = -1;
    int m_scissorBox[4] = {0, 0, 0, 0};
    bool m_scissorBoxKnown = false;
    float m_surfaceScale = 1.0f;

    std::uint32_t m_currentDrawCalls = 0;
    std::uint32_t m_lastDrawCalls = 0;
    bool m_inFrame = false;
    std::uint64_t m_textureUploads = 0;
    std::uint64_t m_stateCalls = 0;
    std::uint64_t m_untintedDraws = 0;
    std::uint64_t m_unblendedDraws = 0;
};
} // namespace Stage
