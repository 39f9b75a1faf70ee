#pragma once
// The headless host's frame trace (--trace FILE): one line per frame, so two runs can be compared line
// by line and the first frame where they part is plain to see. A line holds the frame number, a hash
// of everything the frame handed the render backend (calls, vertices, colours, matrices, blend and
// clip, the textures by size and asset-relative path), the number of draws taken from the C library's
// 48-bit generator during the frame, and the frame's counts.
//
// TracingBackend wraps the backend the host chose (null or GL ES 2) and forwards every call, so the
// hash covers the same draw list for both. RandomDrawCounter reads the generator's state between frames
// without moving it, and counts the steps from one state to the next; it does not care who draws.
// GL thread only.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/stage/RenderBackend.h"

namespace Headless
{
// 64-bit FNV-1a over raw bytes.
class Fnv1a64
{
public:
    void Add(void const* data, std::size_t size);
    template <typename T>
    void AddValue(T const& value)
    {
        Add(&value, sizeof value);
    }
    std::uint64_t Value() const { return m_hash; }
    void Reset() { m_hash = kOffset; }

private:
    static constexpr std::uint64_t kOffset = 14695981039346656037ull;
    std::uint64_t m_hash = kOffset;
};

class TracingBackend : public Stage::RenderBackend
{
public:
    // inner is owned. assetRoot is stripped from texture paths so the hash does not depend on where
    // the pack lies.
    TracingBackend(std::unique_ptr<Stage::RenderBackend> inner, std::string assetRoot);

    void BeginFrame(Stage::Size windowSizeInPixels, Stage::Mat4 const& projection) override;
    void EndFrame() override;
    void Clear(Stage::Color4F colour) override;
    void DrawColourQuad(Stage::Mat4 const& modelView, Stage::Rect const& rect, float z, Stage::Color4B colour,
                        Stage::BlendFunc blend) override;
    void DrawQuads(Stage::Texture const* texture, Stage::Mat4 const& modelView,
                   std::span<Stage::Quad const> quads, Stage::BlendFunc blend,
                   Stage::QuadTint::Enum tint = Stage::QuadTint::Unknown) override;
    void DrawVertices(Stage::Primitive::Enum primitive, Stage::Texture const* texture,
                      Stage::Mat4 const& modelView, std::span<Stage::Vertex const> vertices,
                      Stage::BlendFunc blend) override;
    std::uint32_t DrawCallCount() const override { return m_inner->DrawCallCount(); }
    void SetDepthTest(bool on) override;
    void RestoreDefaults() override { m_inner->RestoreDefaults(); }
    void ReinitialisePrimitives() override { m_inner->ReinitialisePrimitives(); }
    void InvalidateStateCache() override { m_inner->InvalidateStateCache(); }
    void ReloadDefaultShaders() override { m_inner->ReloadDefaultShaders(); }
    void SetClipRect(Stage::Rect const& pixelRect) override;

    // Hash of the last finished frame (of the frame so far while one is drawn).
    std::uint64_t LastFrameHash() const { return m_lastFrameHash; }

private:
    void AddTexture(Stage::Texture const* texture);

    std::unique_ptr<Stage::RenderBackend> m_inner;
    std::string m_assetRoot;
    Fnv1a64 m_frame;
    std::uint64_t m_lastFrameHash = 0;
};

// Steps of the C library's 48-bit generator (lrand48, drand48 and their kin each take one).
class RandomDrawCounter
{
public:
    // Steps looked for between two readings; beyond it Take() reports kUnknown.
    static constexpr std::uint64_t kSearchLimit = std::uint64_t{1} << 24;
    static constexpr std::uint64_t kUnknown = ~std::uint64_t{0};

    // The generator's state now; reading it leaves it as it was.
    static std::uint64_t ReadState();
    // The state n steps after state.
    static std::uint64_t Advance(std::uint64_t state, std::uint64_t n);

    RandomDrawCounter() : m_state(ReadState()) {}
    // Steps taken since the last call (or construction), or kUnknown when more than kSearchLimit, or
    // when the generator was seeded again in between.
    std::uint64_t Take();

private:
    std::uint64_t m_state;
};

// The --trace file. Lines: "frame=N draw_hash=H random_draws=R draw_calls=D total_draw_calls=T
// loading_frames=L events=E" (random_draws is "?" when it could not be counted).
class FrameTraceFile
{
public:
    ~FrameTraceFile();
    // False when the file cannot be written.
    bool Open(std::string const& path);
    bool IsOpen() const { return m_file != nullptr; }
    void Write(std::uint64_t frame, std::uint64_t drawHash, std::uint64_t randomDraws,
               std::uint32_t drawCalls, std::uint64_t totalDrawCalls, std::uint64_t loadingFrames,
               std::size_t events, std::string const& tail = std::string());
    // Flushes and closes; false when anything failed to be written.
    bool Close();

private:
    std::FILE* m_file = nullptr; // owned
    bool m_failed = false;
};
} // namespace Headless
