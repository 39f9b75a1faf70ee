// Test-only natives of the JVM test: this library plays the GL thread of libgravlin_native.so. It
// links that library and reaches its state only through its non-inline functions and data, so both
// see one copy.
#include <jni.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/HostSide.h"
#include "engine/audio/Core.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/MasterMixer.h"
#include "engine/audio/Sounds.h"
#include "engine/services/WebUtils.h"
#include "game/core/GameCircle.h"
#include "platform/gameservices/SyncClient.h"
#include "platform/stage/FileUtils.h"

extern "C" jint JNI_OnLoad(JavaVM* vm, void* reserved);

namespace
{
Engine::AD::AudioDevice_c s_loopback(Engine::AD::AudioDevice_c::KIND::LOOPBACK);
Engine::AD::SourceHandle s_tone; // the test tone, looping while the audio runs
} // namespace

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

    // The audio core on the loopback device with the pack's test tone looping on a game bus.
    JNIEXPORT jboolean JNICALL Java_com_QuogMarosk_TumblewixBexoLITE_JniTest_startAudio(JNIEnv* env, jclass,
                                                                                        jstring packDir)
    {
        char const* chars = env->GetStringUTFChars(packDir, nullptr);
        if (chars == nullptr)
        {
            return JNI_FALSE;
        }
        Stage::FileUtils::Instance().SetAssetRoot(chars);
        env->ReleaseStringUTFChars(packDir, chars);
        Engine::AD::AudioDevice_c::Install(&s_loopback);
        Engine::AD::Core_c::Init();
        s_tone = Engine::AD::Sounds_c::Instance().PlayLoopingSound(static_cast<Engine::AD::BUS::Enum>(15),
                                                                   "Shared/Audio/TestTone1000", 0.0f, 1.0f);
        return Engine::AD::Core_c::m_audioInitialised.load() && !s_tone->IsStopped() ? JNI_TRUE : JNI_FALSE;
    }

    // RMS in dB of the next six rendered frames (the last four measured). No frame is drawn and no
    // audio tick runs here: what is heard is what the last tick left.
    JNIEXPORT jdouble JNICALL Java_com_QuogMarosk_TumblewixBexoLITE_JniTest_renderedLevel(JNIEnv*, jclass)
    {
        std::vector<float> samples;
        for (int i = 0; i < 6; ++i)
        {
            s_loopback.RenderFrame(&samples);
        }
        double sum = 0.0;
        std::size_t const from = 2 * Engine::AD::AudioDevice_c::kSamplesPerFrame;
        for (std::size_t i = from; i < samples.size(); ++i)
        {
            sum += static_cast<double>(samples[i]) * static_cast<double>(samples[i]);
        }
        double const n = static_cast<double>(samples.size() - from);
        return sum > 0.0 && n > 0.0 ? 10.0 * std::log10(sum / n) : -200.0;
    }

    JNIEXPORT void JNICALL Java_com_QuogMarosk_TumblewixBexoLITE_JniTest_stopAudio(JNIEnv*, jclass)
    {
        s_tone.reset();
        Engine::AD::Core_c::Shutdown();
        Engine::AD::AudioDevice_c::Install(nullptr);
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

    // What a phone's first renderer initialisation and its launch do with the game data: the
    // documents folder from the host activity, the game data opened there, then one commit. The
    // folder committed in, or null when the host gave none or the commit failed.
    JNIEXPORT jstring JNICALL
    Java_com_QuogMarosk_TumblewixBexoLITE_JniTest_commitInDocumentsFolder(JNIEnv* env, jclass)
    {
        if (!App::UseHostFilesFolder() || !App::OpenDocumentsGameData())
        {
            return nullptr;
        }
        GameServices::SyncClient::GetGameData()->GetHighestNumber("m_jniProbeCommit")->Set(1);
        if (!GameServices::SyncClient::CommitNow())
        {
            return nullptr;
        }
        std::string const folder = GameServices::SyncClient::GetGameData()->Folder();
        GameServices::SyncClient::Close();
        return env->NewStringUTF(folder.c_str());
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
