// The null render backend: every draw call becomes one record of the current frame; EndFrame makes
// the current records the last frame's. Draw calls and clip changes outside a frame join the next
// frame's records, so nothing a caller draws goes unseen; the clip in force is reset at BeginFrame, as a
// GPU backend starts each frame unclipped.
#include "platform/stage/null/NullBackend.h"

#include "platform/stage/Log.h"
#include "platform/stage/null/FillArea.h"

namespace Stage
{
void NullBackend::BeginFrame(Size windowSizeInPixels, Mat4 const& projection)
{
    // Finishing the open frame first keeps its records as the last frame instead of mixing them
    // with the new one's.
    if (m_inFrame)
    {
        Log("NullBackend: BeginFrame inside a frame; the open frame is finished first\n");
        EndFrame();
    }
    m_inFrame = true;
    m_windowSize = windowSizeInPixels;
    m_projection = projection;
    // m_current and m_currentClips are deliberately not cleared, so whatever was recorded since
    // the last EndFrame stays in this frame. The clear count and the filled area start again from
    // zero.
    m_currentClears = 0;
    m_clip = Rect{};
    m_filled = 0.0;
}

void NullBackend::EndFrame()
{
    if (!m_inFrame)
    {
        Log("NullBackend: EndFrame without BeginFrame ignored\n");
        return;
    }
    m_inFrame = false;
    // Swapping and then clearing reuses the storage of both vectors from frame to frame.
    // References obtained from LastFrame stay bound to the same vector, but its contents change
    // here.
    m_lastFrame.swap(m_current);
    m_current.clear();
    m_lastClips.swap(m_currentClips);
    m_currentClips.clear();
    m_clears = m_currentClears;
    m_lastFilled = m_filled;
    ++m_framesFinished;
}

void NullBackend::Clear(Color4F colour)
{
    m_clearColour = colour;
    ++m_currentClears;
}

void NullBackend::SetClipRect(Rect const& pixelRect)
{
    // Any rectangle without area is stored as the empty one, so readers see a single form of "not
    // clipped".
    bool const off = pixelRect.size.width <= 0.0f || pixelRect.size.height <= 0.0f;
    m_clip = off ? Rect{} : pixelRect;
    m_currentClips.push_back(m_clip);
}

void NullBackend::Record(DrawRecord const& record)
{
    // The clip is filled in on the stored copy, so the draw methods need not set it and a value
    // they did set would be overwritten.
    m_current.push_back(record);
    m_current.back().clipRect = m_clip;
    ++m_totalDrawCalls;
}

void NullBackend::DrawColourQuad(Mat4 const& modelView, Rect const& rect, float z, Color4B colour,
                                 BlendFunc blend)
{
    DrawRecord record;
    record.kind = DrawKind::ColourQuad;
    record.primitive = Primitive::TriangleStrip;
    record.vertexCount = 4;
    record.colour = colour;
    record.z = z;
    record.rect = rect;
    record.modelView = modelView;
    record.blend = blend;
    Record(record);
    if (m_countFill)
    {
        // Uses the same m_clip that Record has just stored, so the area and the record agree.
        m_filled += FillArea(m_projection, modelView, m_windowSize, m_clip).ColourQuad(rect, z);
    }
}

void NullBackend::DrawQuads(Texture const* texture, Mat4 const& modelView, std::span<Quad const> quads,
                            BlendFunc blend, QuadTint::Enum tint)
{
    DrawRecord record;
    record.kind = DrawKind::Quads;
    record.primitive = Primitive::Triangles;
    // Counts four corners per quad, not the six of its two triangles: three quads give 12.
    record.vertexCount = static_cast<std::uint32_t>(quads.size() * 4);
    // An empty span is still recorded as a draw call, with the default colour and depth.
    if (!quads.empty())
    {
        record.colour = quads.front().topLeft.colour;
        record.z = quads.front().topLeft.z;
    }
    record.texture = texture;
    record.modelView = modelView;
    record.blend = blend;
    // The vertices are scanned only when the caller left the tint unknown; an explicit answer is
    // taken as given.
    record.untinted = tint == QuadTint::Untinted || (tint == QuadTint::Unknown && QuadsAreUntinted(quads));
    Record(record);
    if (m_countFill)
    {
        m_filled += FillArea(m_projection, modelView, m_windowSize, m_clip).Quads(quads);
    }
}

void NullBackend::DrawVertices(Primitive::Enum primitive, Texture const* texture, Mat4 const& modelView,
                               std::span<Vertex const> vertices, BlendFunc blend)
{
    DrawRecord record;
    record.kind = DrawKind::Vertices;
    record.primitive = primitive;
    record.vertexCount = static_cast<std::uint32_t>(vertices.size());
    if (!vertices.empty())
    {
        record.colour = vertices.front().colour;
        record.z = vertices.front().z;
    }
    record.texture = texture;
    record.modelView = modelView;
    record.blend = blend;
    Record(record);
    if (m_countFill)
    {
        m_filled += FillArea(m_projection, modelView, m_windowSize, m_clip).Vertices(primitive, vertices);
    }
}

double NullBackend::LastOverdraw() const
{
    double const window = static_cast<double>(m_windowSize.width) * static_cast<double>(m_windowSize.height);
    // With 12500 pixels filled in a 100 by 50 window the result is 2.5. A window without area
    // gives 0 instead of a division by zero.
    return window > 0.0 ? m_lastFilled / window : 0.0;
}

std::uint32_t NullBackend::DrawCallCount() const
{
    // Between frames this reports the finished frame, so draws made there show up only once the
    // next frame has begun.
    return static_cast<std::uint32_t>(m_inFrame ? m_current.size() : m_lastFrame.size());
}

void NullBackend::RestoreDefaults()
{
    // Only the call is counted; the clip and the depth test flag keep their values.
    ++m_restoreDefaults;
}
} // namespace Stage
