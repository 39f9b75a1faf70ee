// The library's exported entry points, called by the host activity and by the stage's Java renderer.
// JNI_OnLoad and the renderer entry run on the GL thread's side of the host; PauseAudio and
// SetGameCircleReady may come from the host's own thread: the first runs under the audio core's lock,
// the second sets an atomic.
#include <jni.h>

#include "app/HostSide.h"
#include "game/core/GameCircle.h"
#include "game/core/GravlinGame.h"
#include "platform/jni/HostBridge.h"

namespace
{
// A phone host has no main of its own: the library installs the game's factory before the first
// renderer initialisation makes the game object.
void InstallGameFactoryOnce()
{
    static bool s_installed = false;
    if (!s_installed)
    {
        App::SetGameFactory([]() -> Engine::SpecificGame_i* { return new Gravlin::GravlinGame_c(); });
        s_installed = true;
    }
}
} // namespace

extern "C"
{
    // Hands the virtual machine to the host bridge; the library needs JNI 1.4.
    JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved)
    {
        (void)reserved;
        Stage::HostBridge::SetJavaVM(vm);
        return JNI_VERSION_1_4;
    }

    // The Java renderer's surface-created call (GL thread).
    JNIEXPORT void JNICALL Java_com_QuogMarosk_TumblewixBexoLITE_StageRenderer_InitialiseRenderer(
        JNIEnv* env, jobject object, jint width, jint height)
    {
        (void)env;
        (void)object;
        InstallGameFactoryOnce();
        static bool s_folderAsked = false;
        if (!s_folderAsked)
        {
            // The documents folder (options, game data) is the application's files folder; the
            // launch opens the game data there.
            App::UseHostFilesFolder();
            s_folderAsked = true;
        }
        App::InitialiseRenderer(static_cast<int>(width), static_cast<int>(height));
    }

    // Toggles the audio pause at once, on the calling thread.
    JNIEXPORT void JNICALL Java_com_QuogMarosk_TumblewixBexoLITE_TumblewixBexoLITE_PauseAudio(JNIEnv* env,
                                                                                              jobject object)
    {
        (void)env;
        (void)object;
        App::ToggleAudioPause();
    }

    JNIEXPORT void JNICALL
    Java_com_QuogMarosk_TumblewixBexoLITE_TumblewixBexoLITE_SetGameCircleReady(JNIEnv* env, jobject object)
    {
        (void)env;
        (void)object;
        Gravlin::GameCircle_c::m_gameCircleReady.store(true, std::memory_order_release);
    }
}
