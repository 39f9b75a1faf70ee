#pragma once
// The null render backend: draws nothing and records, per frame, what a GPU backend would have drawn
// (one record per draw call), for tests and the headless host. The records of the frame being drawn
// and of the last finished frame are kept; older frames are only counted. Clipping is recorded too: each
// draw record carries the clip rectangle in force when it was drawn, and each frame keeps the list of
// clip rectangles set during it, in order.
#include <cstdint>
#include <vector>

#include "platform/stage/RenderBackend.h"

namespace Stage
{
struct DrawKind
{
    enum Enum
    {
        ColourQuad,
        Quads,
        Vertices,
    };
};

struct DrawRecord
{
    DrawKind::Enum kind = DrawKind::ColourQuad;
    Primitive::Enum primitive = Primitive::Triangles; // meaningful for Vertices
    std::uint32_t vertexCount = 0;
    Color4B colour;                   // the quad's colour; the first vertex's otherwise
    Texture const* texture = nullptr; // borrowed, identity only
    float z = 0.0f;                   // the quad's depth; the first vertex's otherwise
    Rect rect;                        // ColourQuad only
    Rect clipRect;                    // window pixels, origin bottom-left; zero size: not clipped
    Mat4 modelView;
    BlendFunc blend;
    // Quads only: drawn as untinted (the caller said so, or every vertex is opaque white when it did
    // not say), as a GPU backend would pick its texture-only program.
    bool untinted = false;
};

class NullBackend : public RenderBackend
{
public:
    void BeginFrame(Size windowSizeInPixels, Mat4 const& projection) override;
    void EndFrame() override;
    void Clear(Color4F colour) override;
    void DrawColourQuad(Mat4 const& modelView, Rect const& rect, float z, Color4B colour,
                        BlendFunc blend) override;
    void DrawQuads(Texture const* texture, Mat4 const& modelView, std::span<Quad const> quads,
                   BlendFunc blend, QuadTint::Enum tint = QuadTint::Unknown) override;
    void DrawVertices(Primitive::Enum primitive, Texture const* texture, Mat4 const& modelView,
                      std::span<Vertex const> vertices, BlendFunc blend) override;
    std::uint32_t DrawCallCount() const override;
    void SetDepthTest(bool on) override { m_depthTest = on; }
    void RestoreDefaults() override;
    void ReinitialisePrimitives() override { ++m_primitiveReinitCount; }
    void InvalidateStateCache() override { ++m_stateCacheInvalidations; }
    void ReloadDefaultShaders() override { ++m_shaderReloads; }
    // The rectangle becomes the clip of the draws that follow; a zero width or height switches clipping
    // off (stored as the empty rectangle). Every frame starts unclipped.
    void SetClipRect(Rect const& pixelRect) override;

    // Records of the last finished frame, in drawing order.
    std::vector<DrawRecord> const& LastFrame() const { return m_lastFrame; }
    // Records of the frame being drawn.
    std::vector<DrawRecord> const& CurrentFrame() const { return m_current; }
    // Clip rectangles set in the last finished frame and in the frame being drawn, in call order (a
    // switch-off is the empty rectangle).
    std::vector<Rect> const& LastFrameClips() const { return m_lastClips; }
    std::vector<Rect> const& CurrentFrameClips() const { return m_currentClips; }
    // The clip in force now (empty: none).
    Rect const& CurrentClipRect() const { return m_clip; }
    std::uint64_t FramesFinished() const { return m_framesFinished; }
    std::uint64_t TotalDrawCalls() const { return m_totalDrawCalls; }
    std::uint32_t ClearCount() const { return m_clears; }     // in the last finished frame
    Color4F LastClearColour() const { return m_clearColour; } // of the last Clear call
    bool InFrame() const { return m_inFrame; }
    bool IsDepthTestOn() const { return m_depthTest; }
    Size LastWindowSize() const { return m_windowSize; }
    Mat4 const& LastProjection() const { return m_projection; }
    int RestoreDefaultsCount() const { return m_restoreDefaults; }
    int PrimitiveReinitCount() const { return m_primitiveReinitCount; }
    int StateCacheInvalidations() const { return m_stateCacheInvalidations; }
    int ShaderReloads() const { return m_shaderReloads; }
    // Window pixels the draws of the last finished frame covered (each draw's triangles clipped to the
    // window and the clip in force, transparent parts included), and that over the window's pixels:
    // how many times over the frame filled the screen. Counted only while SetFillCounting is on (off
    // by default: the count costs more than the recording, and a frame timed on this backend should
    // cost what the game does); 0 for a frame finished with it off.
    void SetFillCounting(bool on) { m_countFill = on; }
    double LastFilledPixels() const { return m_lastFilled; }
    double LastOverdraw() const;

private:
    void Record(DrawRecord const& record);

    std::vector<DrawRecord> m_current;
    std::vector<DrawRecord> m_lastFrame;
    std::vector<Rect> m_currentClips;
    std::vector<Rect> m_lastClips;
    Rect m_clip;
    Color4F m_clearColour{0.0f, 0.0f, 0.0f, 0.0f};
    Mat4 m_projection;
    Size m_windowSize;
    std::uint64_t m_framesFinished = 0;
    bool m_countFill = false;
    double m_filled = 0.0;     // the frame being drawn
    double m_lastFilled = 0.0; // the last finished frame
    std::uint64_t m_totalDrawCalls = 0;
    std::uint32_t m_clears = 0;
    std::uint32_t m_currentClears = 0;
    int m_restoreDefaults = 0;
    int m_primitiveReinitCount = 0;
    int m_stateCacheInvalidations = 0;
    int m_shaderReloads = 0;
    bool m_inFrame = false;
    bool m_depthTest = false;
};
} // namespace Stage
