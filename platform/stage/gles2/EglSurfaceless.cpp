// Surfaceless EGL on Mesa: no window system is involved, so it runs the same on a build machine with
// no display. The default framebuffer does not exist here; everything draws into our own target.
#include "platform/stage/gles2/EglSurfaceless.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include "platform/stage/Log.h"

namespace Stage
{
namespace
{
// Builds a GL ES 2 context in stages (display, config, context, own framebuffer) and tears it down
// in the reverse order. Create stores each handle in its member as soon as that stage has
// succeeded, so one Destroy can clean up after a failure at any later stage. The members therefore
// also record how far creation got: a null handle or a zero name means there is nothing to
// release. The GL calls act on the context current on the calling thread, so they belong on the
// thread that ran Create.
EGLDisplay OpenSurfacelessDisplay()
{
    char const* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (extensions == nullptr)
    {
        Log("EGL: no client extensions (EGL not available)\n");
        return EGL_NO_DISPLAY;
    }
    // The function belongs to an EGL extension, so it is looked up at run time instead of being
    // linked.
    auto const getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr)
    {
        Log("EGL: eglGetPlatformDisplayEXT is missing\n");
        return EGL_NO_DISPLAY;
    }
    EGLDisplay const display =
        getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY)
    {
        Log("EGL: the surfaceless platform is not available (error 0x%04x)\n", eglGetError());
    }
    return display;
}
} // namespace

bool EglSurfaceless::Create(int widthInPixels, int heightInPixels)
{
    Destroy();
    if (widthInPixels <= 0 || heightInPixels <= 0)
    {
        Log("EGL: render target size %dx%d is not positive\n", widthInPixels, heightInPixels);
        return false;
    }
    EGLDisplay const display = OpenSurfacelessDisplay();
    if (display == EGL_NO_DISPLAY)
    {
        return false;
    }
    EGLint major = 0;
    EGLint minor = 0;
    if (eglInitialize(display, &major, &minor) != EGL_TRUE)
    {
        Log("EGL: eglInitialize failed (error 0x%04x)\n", eglGetError());
        return false;
    }
    // Stored only once initialised: the failures above have nothing to terminate and return
    // without Destroy, while those below rely on it.
    m_display = display;

    // Without EGL_SURFACE_TYPE, EGL would ask for window support by default. The colour sizes are
    // minimums, and depth is not requested because it comes from a renderbuffer below.
    EGLint const configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES2_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    // eglChooseConfig also returns EGL_TRUE when nothing matches, so the count has to be checked
    // as well.
    if (eglChooseConfig(display, configAttributes, &config, 1, &configCount) != EGL_TRUE || configCount < 1)
    {
        Log("EGL: no RGBA8 configuration for GL ES 2\n");
        Destroy();
        return false;
    }
    // eglCreateContext makes a context for the API bound on this thread, so this has to come
    // first.
    if (eglBindAPI(EGL_OPENGL_ES_API) != EGL_TRUE)
    {
        Log("EGL: GL ES is not an available client API\n");
        Destroy();
        return false;
    }
    EGLint const contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext const context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT)
    {
        Log("EGL: cannot create a GL ES 2 context (error 0x%04x)\n", eglGetError());
        Destroy();
        return false;
    }
    // Stored before it is made current, so that Destroy also frees the context when the next step
    // fails.
    m_context = context;
    if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) != EGL_TRUE)
    {
        Log("EGL: cannot make the context current without a surface (error 0x%04x)\n", eglGetError());
        Destroy();
        return false;
    }

    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glGenRenderbuffers(1, &m_colourBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_colourBuffer);
    // Core ES 2 offers only 16-bit colour renderbuffers; eight bits per channel come from an
    // extension format. If the format or size is refused, the buffer has no storage and the
    // completeness check below catches it.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, widthInPixels, heightInPixels);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colourBuffer);
    glGenRenderbuffers(1, &m_depthBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, widthInPixels, heightInPixels);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depthBuffer);
    GLenum const status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
    {
        Log("EGL: render target %dx%d is incomplete (status 0x%04x)\n", widthInPixels, heightInPixels,
            status);
        Destroy();
        return false;
    }
    // The size is recorded only for a complete target, so Width and Height stay 0 after a failed
    // Create.
    m_width = widthInPixels;
    m_height = heightInPixels;
    glViewport(0, 0, widthInPixels, heightInPixels);
    return true;
}

// Does nothing without a render target. The viewport is left as it is, so code that changed it
// must set it again.
void EglSurfaceless::BindRenderTarget() const
{
    if (m_framebuffer != 0)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    }
}

void EglSurfaceless::FinishFrame() const
{
    if (m_context != nullptr)
    {
        glFinish();
    }
}

void EglSurfaceless::Destroy()
{
    if (m_context != nullptr)
    {
        // These names are non-zero only after the context became current, so a failed
        // eglMakeCurrent issues no GL calls here.
        if (m_framebuffer != 0 || m_colourBuffer != 0 || m_depthBuffer != 0)
        {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDeleteFramebuffers(1, &m_framebuffer);
            glDeleteRenderbuffers(1, &m_colourBuffer);
            glDeleteRenderbuffers(1, &m_depthBuffer);
        }
        // A context that is still current is only marked for deletion by eglDestroyContext, so it
        // is released first.
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(m_display, m_context);
        m_context = nullptr;
    }
    if (m_display != nullptr)
    {
        eglTerminate(m_display);
        m_display = nullptr;
    }
    // Zeroed names make a second Destroy harmless and let Create start afresh.
    m_framebuffer = 0;
    m_colourBuffer = 0;
    m_depthBuffer = 0;
    m_width = 0;
    m_height = 0;
}
} // namespace Stage
