// The host bridge: one JavaVM pointer, a small cache of global class references (so that threads the
// host did not start still find the activity's classes once they have been seen), and scoped thread
// attachment. Every local reference made here is deleted before the call returns.
#include "platform/jni/HostBridge.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/stage/Log.h"

namespace Stage
{
namespace
{
// Each call into Java takes one path: the names are checked, the VM pointer is read, a ScopedEnv
// supplies the calling thread's environment, the class comes from the cache and the method ID is
// looked up afresh. The first step that fails ends the call with false, so nothing reaches Java
// until SetJavaVM has stored a VM. Threads share two things, the VM pointer, which is atomic, and
// the class list, which s_classMutex guards. Environments and local references stay within the
// call that obtained them.
std::atomic<JavaVM*> s_vm{nullptr};

std::mutex s_classMutex;
std::vector<std::pair<std::string, jclass>> s_classes; // one global reference owned per entry

// The JNI environment of the calling thread for the length of a call; detaches on destruction when
// it attached the thread itself.
class ScopedEnv
{
public:
    explicit ScopedEnv(JavaVM* vm) : m_vm(vm)
    {
        void* env = nullptr;
        jint const status = vm->GetEnv(&env, JNI_VERSION_1_4);
        // A thread that already has an environment borrows it and m_attached stays false. The
        // destructor then leaves it attached, as Java frames or an outer ScopedEnv on the same
        // thread still need it.
        if (status == JNI_OK)
        {
            m_env = static_cast<JNIEnv*>(env);
            return;
        }
        // Being detached is the only state that attaching can cure. After any other status m_env
        // stays null, which callers detect through Get().
        if (status != JNI_EDETACHED)
        {
            Log("JNI: GetEnv failed (%d)\n", static_cast<int>(status));
            return;
        }
        JNIEnv* attachedEnv = nullptr;
        if (vm->AttachCurrentThread(reinterpret_cast<void**>(&attachedEnv), nullptr) != JNI_OK ||
            attachedEnv == nullptr)
        {
            Log("JNI: cannot attach this thread to the VM\n");
            return;
        }
        m_env = attachedEnv;
        // Set only after a successful attach, so that the destructor never detaches a thread this
        // object did not attach.
        m_attached = true;
    }
    ~ScopedEnv()
    {
        if (m_attached)
        {
            m_vm->DetachCurrentThread();
        }
    }
    // A copy would detach the same thread a second time.
    ScopedEnv(ScopedEnv const&) = delete;
    ScopedEnv& operator=(ScopedEnv const&) = delete;

    JNIEnv* Get() const { return m_env; }

private:
    JavaVM* m_vm = nullptr;  // borrowed
    JNIEnv* m_env = nullptr; // borrowed, valid on this thread only
    bool m_attached = false;
};

// Clears a pending Java exception; true when there was one.
bool ClearException(JNIEnv* env, char const* during)
{
    // Few JNI functions may be called while an exception is pending, so this runs straight after a
    // call that can throw, before further JNI work. For a void Java method it is also the only
    // sign that the method failed.
    if (env->ExceptionCheck() != JNI_TRUE)
    {
        return false;
    }
    env->ExceptionClear();
    Log("JNI: Java exception cleared after %s\n", during);
    return true;
}

// Global reference to a class, found once and then cached. Null (logged) when the class is missing.
jclass FindClassCached(JNIEnv* env, char const* className)
{
    // Held through the lookup as well as the search, so that two threads asking for a new class at
    // once cannot both add an entry and a second global reference.
    std::lock_guard<std::mutex> lock(s_classMutex);
    for (auto const& entry : s_classes)
    {
        if (entry.first == className)
        {
            return entry.second;
        }
    }
    jclass local = env->FindClass(className);
    if (local == nullptr)
    {
        ClearException(env, "FindClass");
        Log("JNI: class '%s' not found\n", className);
        return nullptr;
    }
    jclass global = static_cast<jclass>(env->NewGlobalRef(local));
    // The global reference keeps the class alive from here on. The local one would otherwise stay
    // in the thread's table until it returns to Java or detaches.
    env->DeleteLocalRef(local);
    if (global == nullptr)
    {
        ClearException(env, "NewGlobalRef");
        Log("JNI: no global reference for class '%s'\n", className);
        return nullptr;
    }
    s_classes.emplace_back(className, global);
    return global;
}

// UTF-8 to UTF-16; a malformed byte becomes U+FFFD.
std::vector<jchar> ToUtf16(std::string const& text)
{
    std::vector<jchar> out;
    // Enough for any input: one to three bytes give one unit, four bytes give two, and a malformed
    // byte gives one.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size())
    {
        unsigned char const lead = static_cast<unsigned char>(text[i]);
        // These defaults stand for a stray continuation byte or a lead that can never be valid
        // (0x80 to 0xC1, above 0xF4): one replacement character, one byte consumed.
        std::uint32_t code = 0xFFFD;
        std::size_t length = 1;
        if (lead < 0x80)
        {
            code = lead;
        }
        else if (lead >= 0xC2 && lead <= 0xF4)
        {
            length = lead < 0xE0 ? 2 : (lead < 0xF0 ? 3 : 4);
            // The mask strips the length bits from the lead, and each continuation byte adds six
            // bits. E2 82 AC starts as 0x2, becomes 0x82, then 0x20AC, the euro sign.
            std::uint32_t value = lead & (lead < 0xE0 ? 0x1Fu : (lead < 0xF0 ? 0x0Fu : 0x07u));
            // A sequence cut off by the end of the text is invalid from the start, so the loop
            // never reads past the last byte.
            bool valid = i + length <= text.size();
            for (std::size_t k = 1; valid && k < length; ++k)
            {
                unsigned char const next = static_cast<unsigned char>(text[i + k]);
                valid = (next & 0xC0) == 0x80;
                value = (value << 6) | (next & 0x3Fu);
            }
            // The smallest code that needs this many bytes. E0 80 80 decodes to 0, below 0x800,
            // and is refused as an overlong form; surrogate codes and values above 0x10FFFF are
            // refused too.
            std::uint32_t const minimum = length == 2 ? 0x80u : (length == 3 ? 0x800u : 0x10000u);
            if (valid && value >= minimum && value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF))
            {
                code = value;
            }
            else
            {
                // Only the lead is given up and the bytes after it are read again, so valid text
                // behind a broken sequence survives: E2 41 gives U+FFFD and then 'A'.
                length = 1;
            }
        }
        if (code >= 0x10000)
        {
            // Codes above 0xFFFF need a surrogate pair. For U+1F600 the remainder is 0xF600: its
            // top bits 0x3D give 0xD83D, its low ten bits 0x200 give 0xDE00.
            code -= 0x10000;
            out.push_back(static_cast<jchar>(0xD800 + (code >> 10)));
            out.push_back(static_cast<jchar>(0xDC00 + (code & 0x3FF)));
        }
        else
        {
            out.push_back(static_cast<jchar>(code));
        }
        i += length;
    }
    return out;
}

bool CallWithEnv(JNIEnv* env, char const* className, char const* methodName, char const* signature,
                 jvalue const* args)
{
    jclass cls = FindClassCached(env, className);
    if (cls == nullptr)
    {
        return false;
    }
    jmethodID method = env->GetStaticMethodID(cls, methodName, signature);
    if (method == nullptr)
    {
        ClearException(env, "GetStaticMethodID");
        Log("JNI: static method %s.%s%s not found\n", className, methodName, signature);
        return false;
    }
    env->CallStaticVoidMethodA(cls, method, args);
    return !ClearException(env, methodName);
}

bool ValidNames(char const* className, char const* methodName, char const* signature)
{
    if (className == nullptr || methodName == nullptr || signature == nullptr)
    {
        Log("JNI: static call without a class, method or signature name\n");
        return false;
    }
    return true;
}
} // namespace

void HostBridge::SetJavaVM(JavaVM* vm)
{
    // The cache is emptied before the new pointer is stored, because ClearClassCache deletes the
    // global references through the VM in s_vm, which must still be the one that made them.
    // Setting the same VM again keeps the cache.
    if (vm != s_vm.load())
    {
        ClearClassCache();
    }
    s_vm.store(vm);
}

JavaVM* HostBridge::GetJavaVM()
{
    return s_vm.load();
}

bool HostBridge::CallStaticVoidMethod(char const* className, char const* methodName, char const* signature,
                                      jvalue const* args)
{
    if (!ValidNames(className, methodName, signature))
    {
        return false;
    }
    JavaVM* vm = s_vm.load();
    if (vm == nullptr)
    {
        Log("JNI: no Java VM; %s.%s not called\n", className, methodName);
        return false;
    }
    ScopedEnv env(vm);
    if (env.Get() == nullptr)
    {
        return false;
    }
    return CallWithEnv(env.Get(), className, methodName, signature, args);
}

bool HostBridge::CallStaticVoidStringMethod(char const* className, char const* methodName,
                                            std::string const& text)
{
    // The signature is fixed further down, so an empty one only satisfies the null check.
    if (!ValidNames(className, methodName, ""))
    {
        return false;
    }
    JavaVM* vm = s_vm.load();
    if (vm == nullptr)
    {
        Log("JNI: no Java VM; %s.%s not called\n", className, methodName);
        return false;
    }
    ScopedEnv env(vm);
    if (env.Get() == nullptr)
    {
        return false;
    }
    // The text goes over as UTF-16 because NewStringUTF expects modified UTF-8, which encodes
    // characters above U+FFFF differently.
    std::vector<jchar> chars = ToUtf16(text);
    // The length is passed as a jsize, a signed 32-bit number, so a longer text could not be
    // described to NewString.
    if (chars.size() > 0x7FFFFFFFu)
    {
        Log("JNI: string argument for %s.%s is too long\n", className, methodName);
        return false;
    }
    chars.push_back(0); // keeps data() valid for an empty text; not part of the string
    jstring string = env.Get()->NewString(chars.data(), static_cast<jsize>(chars.size() - 1));
    if (string == nullptr)
    {
        ClearException(env.Get(), "NewString");
        Log("JNI: cannot make a Java string for %s.%s\n", className, methodName);
        return false;
    }
    jvalue argument;
    argument.l = string;
    bool const called = CallWithEnv(env.Get(), className, methodName, "(Ljava/lang/String;)V", &argument);
    env.Get()->DeleteLocalRef(string);
    return called;
}

bool HostBridge::CallStaticStringMethod(char const* className, char const* methodName, std::string& out)
{
    // Emptied first, so that a failed call leaves an empty string rather than the caller's earlier
    // text.
    out.clear();
    char const* const signature = "()Ljava/lang/String;";
    if (!ValidNames(className, methodName, signature))
    {
        return false;
    }
    JavaVM* vm = s_vm.load();
    if (vm == nullptr)
    {
        Log("JNI: no Java VM; %s.%s not called\n", className, methodName);
        return false;
    }
    ScopedEnv env(vm);
    JNIEnv* const jni = env.Get();
    if (jni == nullptr)
    {
        return false;
    }
    jclass cls = FindClassCached(jni, className);
    if (cls == nullptr)
    {
        return false;
    }
    jmethodID method = jni->GetStaticMethodID(cls, methodName, signature);
    if (method == nullptr)
    {
        ClearException(jni, "GetStaticMethodID");
        Log("JNI: static method %s.%s%s not found\n", className, methodName, signature);
        return false;
    }
    jstring const result = static_cast<jstring>(jni->CallStaticObjectMethod(cls, method));
    // The exception is checked before the result is used, since the return value means nothing
    // when the method threw.
    if (ClearException(jni, methodName))
    {
        if (result != nullptr)
        {
            jni->DeleteLocalRef(result);
        }
        return false;
    }
    if (result == nullptr)
    {
        Log("JNI: %s.%s returned no string\n", className, methodName);
        return false;
    }
    char const* chars = jni->GetStringUTFChars(result, nullptr);
    if (chars == nullptr)
    {
        ClearException(jni, "GetStringUTFChars");
        jni->DeleteLocalRef(result);
        Log("JNI: the string of %s.%s cannot be read\n", className, methodName);
        return false;
    }
    // Copied before the release, after which chars must not be read.
    out = chars;
    jni->ReleaseStringUTFChars(result, chars);
    jni->DeleteLocalRef(result);
    return true;
}

void HostBridge::ClearClassCache()
{
    std::vector<std::pair<std::string, jclass>> classes;
    {
        // The entries are moved out under the lock and released after it, so no thread waits for
        // the mutex while this one attaches and deletes references.
        std::lock_guard<std::mutex> lock(s_classMutex);
        classes.swap(s_classes);
    }
    JavaVM* vm = s_vm.load();
    if (vm == nullptr || classes.empty())
    {
        return;
    }
    ScopedEnv env(vm);
    if (env.Get() == nullptr)
    {
        return;
    }
    for (auto const& entry : classes)
    {
        env.Get()->DeleteGlobalRef(entry.second);
    }
}
} // namespace Stage
