// Test-only natives of the JVM test: this library plays the GL thread of libgravlin_native.so. It
// links that library and reaches its state only through its non-inline functions and data, so both
// see one copy.
#include <jni.h>

#include <string>

#include "app/HostSide.h"
#include "engine/audio/Core.h"
#include "engine/audio/MasterMixer.h"
#include "engine/core/WebUtils.h"
#include "game/core/GameCircle.h"

extern "C" jint JNI_OnLoad(JavaVM* vm, void* reserved);

extern "C"
{
    JNIEXPORT jint JNICALL Java_com_QuogMarosk_TumblewixBexoLITE_JniTest_onLoadVersion(JNIEnv* env, jclass)
    {
        JavaVM* vm = nullptr;
        if (env->GetJavaVM(&vm) != JNI_OK)
        {
            return 0;
        }
        return JNI_OnLoad(vm, nullptr);
    }

    JNIEXPORT void JNICALL Java_com_QuogMarosk_TumblewixBexoLITE_JniTest_setAudioInitialised(JNIEnv*, jclass,
                                                                                             jboolean on)
    {
        Engine::AD::Core_c::m_audioInitialised = on == JNI_TRUE;
    }

    JNIEXPORT jint JNICALL Java_com_QuogMarosk_TumblewixBexoLITE_JniTest_rootBusPauseCount(JNIEnv*, jclass)
    {
        return static_cast<jint>(Engine::AD::MasterMixer_c::Instance().GetBus(1)->GetPauseCount());
    }

    JNIEXPORT jboolean JNICALL Java_com_QuogMarosk_TumblewixBexoLITE_JniTest_isAudioPauseOn(JNIEnv*, jclass)
    {
        return App::IsAudioPauseOn() ? JNI_TRUE : JNI_FALSE;
    }

    JNIEXPORT jint JNICALL Java_com_QuogMarosk_TumblewixBexoLITE_JniTest_audioTickCount(JNIEnv*, jclass)
    {
        return static_cast<jint>(Engine::AD::Core_c::GetTickCount());
    }

    JNIEXPORT jboolean JNICALL
    Java_com_QuogMarosk_TumblewixBexoLITE_JniTest_glThreadSeesGameCircleReady(JNIEnv*, jclass)
    {
        return Gravlin::GameCircle_c::m_gameCircleReady.load(std::memory_order_acquire) ? JNI_TRUE
                                                                                        : JNI_FALSE;
    }

    JNIEXPORT jboolean JNICALL Java_com_QuogMarosk_TumblewixBexoLITE_JniTest_openWebPage(JNIEnv* env, jclass,
                                                                                         jstring url)
    {
        char const* chars = env->GetStringUTFChars(url, nullptr);
        if (chars == nullptr)
        {
            return JNI_FALSE;
        }
        std::string const text(chars);
        env->ReleaseStringUTFChars(url, chars);
        return Engine::General::WebUtils::OpenWebPage(text) ? JNI_TRUE : JNI_FALSE;
    }
}
