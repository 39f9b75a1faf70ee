#pragma once
// A GL ES 2.0 context with no window: Mesa's surfaceless EGL platform, rendering into an RGBA8
// framebuffer object (with a 16-bit depth buffer) of a fixed pixel size. For the headless host, tests
// and benchmarks. The context is current on the thread that called Create until Destroy.
#include <cstdint>

namespace Stage
{
class EglSurfaceless
{
public:
    EglSurfaceless() = default;
    ~EglSurfaceless() { Destroy(); }
    EglSurfaceless(EglSurfaceless const&) = delete;
    EglSurfaceless& operator=(EglSurfaceless const&) = delete;

    // Creates display, context and render target and makes them current. False, with one "EGL: ..."
    // log line saying what is missing, when surfaceless EGL or GL ES 2 is not available here; then
    // nothing is left behind. Calling it on a live context destroys that one first.
    bool Create(int widthInPixels, int heightInPixels);
    // Deletes the render target, releases the context and terminates the display. Safe to repeat.
    void Destroy();

    bool IsValid() const { return m_context != nullptr; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    // Binds the render target again (after code that bound framebuffer 0 or its own target).
    void BindRenderTarget() const;
    std::uint32_t FramebufferName() const { return m_framebuffer; }
    // Waits until the GL work issued so far has finished (a frame end with nothing to present: without
    // it a software driver keeps queuing frames and their memory).
    void FinishFrame() const;

private:
    void* m_display = nullptr; // owned: EGLDisplay, terminated by Destroy
    void* m_context = nullptr; // owned: EGLContext, destroyed by Destroy
    std::uint32_t m_framebuffer = 0;
    std::uint32_t m_colourBuffer = 0;
    std::uint32_t m_depthBuffer = 0;
    int m_width = 0;
    int m_height = 0;
};
} // namespace Stage
