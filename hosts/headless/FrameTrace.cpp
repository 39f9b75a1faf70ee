// The frame trace: the hashing backend wrapper, the generator-step counter and the trace file.
#include "hosts/headless/FrameTrace.h"

#include <cstdlib>
#include <utility>

#include "platform/stage/Texture.h"

namespace Headless
{
// Carries on from the current hash, so adding bytes in two parts gives the same value as adding
// them at once; a size of zero changes nothing.
void Fnv1a64::Add(void const* data, std::size_t size)
{
    auto const* bytes = static_cast<unsigned char const*>(data);
    for (std::size_t i = 0; i < size; ++i)
    {
        // FNV-1a mixes the byte in before it multiplies; the other order is FNV-1 and gives other
        // hashes.
        m_hash ^= bytes[i];
        m_hash *= 1099511628211ull;
    }
}

TracingBackend::TracingBackend(std::unique_ptr<Stage::RenderBackend> inner, std::string assetRoot)
    : m_inner(std::move(inner)), m_assetRoot(std::move(assetRoot))
{
}

void TracingBackend::BeginFrame(Stage::Size windowSizeInPixels, Stage::Mat4 const& projection)
{
    // Each frame starts from the same value, so its hash depends on that frame alone and two runs
    // can agree again after a frame where they differed.
    m_frame.Reset();
    // A letter goes in ahead of the arguments of each hashed call, so that two kinds of call with
    // the same argument bytes still hash differently.
    m_frame.AddValue('B');
    m_frame.AddValue(windowSizeInPixels);
    m_frame.AddValue(projection);
    m_inner->BeginFrame(windowSizeInPixels, projection);
}

void TracingBackend::EndFrame()
{
    m_inner->EndFrame();
    // The hash is handed over only here; until then LastFrameHash() still gives the frame before.
    m_lastFrameHash = m_frame.Value();
}

void TracingBackend::Clear(Stage::Color4F colour)
{
    m_frame.AddValue('C');
    m_frame.AddValue(colour);
    m_inner->Clear(colour);
}

void TracingBackend::DrawColourQuad(Stage::Mat4 const& modelView, Stage::Rect const& rect, float z,
                                    Stage::Color4B colour, Stage::BlendFunc blend)
{
    m_frame.AddValue('Q');
    m_frame.AddValue(modelView);
    m_frame.AddValue(rect);
    m_frame.AddValue(z);
    m_frame.AddValue(colour);
    m_frame.AddValue(blend);
    m_inner->DrawColourQuad(modelView, rect, z, colour, blend);
}

void TracingBackend::DrawQuads(Stage::Texture const* texture, Stage::Mat4 const& modelView,
                               std::span<Stage::Quad const> quads, Stage::BlendFunc blend,
                               Stage::QuadTint::Enum tint)
{
    m_frame.AddValue('T');
    AddTexture(texture);
    m_frame.AddValue(modelView);
    // The count goes in before the data, so the same bytes split differently over two calls do not
    // hash alike.
    m_frame.AddValue(quads.size());
    m_frame.Add(quads.data(), quads.size_bytes());
    m_frame.AddValue(blend);
    m_inner->DrawQuads(texture, modelView, quads, blend, tint); // the tint picks a program, not a picture
}

void TracingBackend::DrawVertices(Stage::Primitive::Enum primitive, Stage::Texture const* texture,
                                  Stage::Mat4 const& modelView, std::span<Stage::Vertex const> vertices,
                                  Stage::BlendFunc blend)
{
    m_frame.AddValue('V');
    m_frame.AddValue(primitive);
    AddTexture(texture);
    m_frame.AddValue(modelView);
    // As with the quads, the count marks where this call's data ends.
    m_frame.AddValue(vertices.size());
    m_frame.Add(vertices.data(), vertices.size_bytes());
    m_frame.AddValue(blend);
    m_inner->DrawVertices(primitive, texture, modelView, vertices, blend);
}

void TracingBackend::SetDepthTest(bool on)
{
    m_frame.AddValue('D');
    m_frame.AddValue(on);
    m_inner->SetDepthTest(on);
}

void TracingBackend::SetClipRect(Stage::Rect const& pixelRect)
{
    m_frame.AddValue('S');
    m_frame.AddValue(pixelRect);
    m_inner->SetClipRect(pixelRect);
}

// A texture counts by what it shows, not by its address: size, placeholder or not, and its path
// below the asset root.
void TracingBackend::AddTexture(Stage::Texture const* texture)
{
    if (texture == nullptr)
    {
        // No texture is a case of its own: a lone zero stands for it, and nothing is read through
        // the pointer.
        m_frame.AddValue(0);
        return;
    }
    m_frame.AddValue(texture->PixelsWide());
    m_frame.AddValue(texture->PixelsHigh());
    m_frame.AddValue(texture->IsPlaceholder());
    std::string const& path = texture->GetPath();
    // The root is cut only where the path begins with it. With root "/pack/" the path
    // "/pack/a.png" counts as "a.png"; with root "/pack" the slash stays and the hash differs, so
    // runs to be compared must spell the root's end alike.
    std::size_t const skip = (!m_assetRoot.empty() && path.compare(0, m_assetRoot.size(), m_assetRoot) == 0)
                                 ? m_assetRoot.size()
                                 : 0;
    m_frame.Add(path.data() + skip, path.size() - skip);
}

namespace
{
constexpr std::uint64_t kMultiplier = 0x5DEECE66Dull; // the C library's 48-bit generator
constexpr std::uint64_t kIncrement = 0xB;
constexpr std::uint64_t kMask = (std::uint64_t{1} << 48) - 1;
} // namespace

std::uint64_t RandomDrawCounter::ReadState()
{
    // seed48 installs a state and hands back the one it replaced; installing that one again leaves
    // the generator as it was (the multiplier and increment are the defaults, which nothing changes).
    unsigned short probe[3] = {0, 0, 0};
    unsigned short const* previous = seed48(probe);
    // seed48 returns a pointer to its own buffer, which the next call overwrites, so the words are
    // copied before the state is put back.
    unsigned short state[3] = {previous[0], previous[1], previous[2]};
    seed48(state);
    // The third word is the highest: {1, 2, 3} becomes 0x000300020001. Advance() and Take() count
    // on this layout.
    return (static_cast<std::uint64_t>(state[2]) << 32) | (static_cast<std::uint64_t>(state[1]) << 16) |
           static_cast<std::uint64_t>(state[0]);
}

// Takes the steps one by one, so the time grows with n; n = 0 returns the state unchanged.
std::uint64_t RandomDrawCounter::Advance(std::uint64_t state, std::uint64_t n)
{
    for (std::uint64_t i = 0; i < n; ++i)
    {
        // The product may wrap at 64 bits without harm, since only the low 48 bits are kept. State
        // 0 steps to 0xB.
        state = (state * kMultiplier + kIncrement) & kMask;
    }
    return state;
}

// Replays the generator from the stored state until it meets the present one; the number of steps
// is the number of draws.
std::uint64_t RandomDrawCounter::Take()
{
    std::uint64_t const now = ReadState();
    std::uint64_t state = m_state;
    // Stored before the search, so that after a kUnknown the next call counts from here again.
    m_state = now;
    // The state is compared before it is stepped: no draws gives 0 at once, and exactly
    // kSearchLimit draws are still found. A search that fails runs the whole limit.
    for (std::uint64_t steps = 0; steps <= kSearchLimit; ++steps)
    {
        if (state == now)
        {
            return steps;
        }
        state = (state * kMultiplier + kIncrement) & kMask;
    }
    return kUnknown;
}

// The result of Close() is lost here; a caller who must know whether the trace is whole calls
// Close() first.
FrameTraceFile::~FrameTraceFile()
{
    Close();
}

bool FrameTraceFile::Open(std::string const& path)
{
    Close();
    // A failure belongs to one file, so the new one starts without the old one's.
    m_failed = false;
    m_file = std::fopen(path.c_str(), "wb");
    return m_file != nullptr;
}

void FrameTraceFile::Write(std::uint64_t frame, std::uint64_t drawHash, std::uint64_t randomDraws,
                           std::uint32_t drawCalls, std::uint64_t totalDrawCalls, std::uint64_t loadingFrames,
                           std::size_t events, std::string const& tail)
{
    if (m_file == nullptr)
    {
        return;
    }
    // The question mark stays when the draws could not be counted. 24 bytes hold the 20 digits of
    // the largest 64-bit number.
    char draws[24] = "?";
    if (randomDraws != RandomDrawCounter::kUnknown)
    {
        std::snprintf(draws, sizeof draws, "%llu", static_cast<unsigned long long>(randomDraws));
    }
    int const written = std::fprintf(
        m_file,
        "frame=%llu draw_hash=%016llx random_draws=%s draw_calls=%u total_draw_calls=%llu "
        "loading_frames=%llu "
        "events=%zu%s%s\n",
        static_cast<unsigned long long>(frame), static_cast<unsigned long long>(drawHash), draws, drawCalls,
        static_cast<unsigned long long>(totalDrawCalls), static_cast<unsigned long long>(loadingFrames),
        events, tail.empty() ? "" : " ", tail.c_str());
    // One failed line marks the whole file, and later good lines do not clear it.
    m_failed = m_failed || written < 0;
}

bool FrameTraceFile::Close()
{
    if (m_file == nullptr)
    {
        return !m_failed;
    }
    // Buffered lines may fail only now, when they go out. Both results are taken separately so
    // that the file is closed even after a failed flush.
    bool const flushed = std::fflush(m_file) == 0;
    bool const closed = std::fclose(m_file) == 0;
    // Cleared so that a second Close(), as from the destructor, does not close again but repeats
    // the result.
    m_file = nullptr;
    m_failed = m_failed || !flushed || !closed;
    return !m_failed;
}
} // namespace Headless
