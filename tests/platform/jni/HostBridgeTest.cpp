// The host bridge without a real JVM: with no VM every call is a logged no-op; against a recording
// stand-in of the JNI function tables the bridge attaches and detaches threads, passes the string,
// deletes its local references and clears Java exceptions.
#include "platform/jni/HostBridge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/LogCapture.h"

namespace
{
using Stage::HostBridge;

// What the stand-in VM saw. One instance at a time; the JNI tables reach it through s_fake.
struct FakeJvm_s
{
    // When false, GetEnv reports a detached thread. Attaching does not change it, so every later
    // call finds the thread detached again.
    bool threadAttached = true;
    bool classExists = true;
    bool methodExists = true;
    bool methodThrows = false;
    bool exceptionPending = false;
    int attaches = 0;
    int detaches = 0;
    // Counts the references handed out by FindClass and NewString; each one has to be matched by a
    // DeleteLocalRef.
    int localsMade = 0;
    int localsDeleted = 0;
    int globalsMade = 0;
    int globalsDeleted = 0;
    int exceptionsCleared = 0;
    std::vector<std::string> calls; // "class.method(signature)"
    std::u16string lastString;
    // The call entry receives only opaque handles, so the names are remembered from the last
    // lookups. When the bridge reuses a cached class, the name from the earlier lookup stays in
    // place.
    std::string lastClass;
    std::string lastMethod;

    // Value-initialised, so entries that InstallTables does not fill stay null. A bridge that
    // starts using another JNI function needs an entry for it here first.
    JNINativeInterface_ envTable{};
    JNIEnv_ env{};
    JNIInvokeInterface_ vmTable{};
    JavaVM_ vm{};
};

// The table entries are plain function pointers that cannot capture anything, so they find their
// state through this pointer.
FakeJvm_s* s_fake = nullptr;
int s_handle = 0; // distinct fake object pointers

// Yields 16, 32, 48 and so on: never null, each different, and only ever passed around, never
// dereferenced.
jobject NewHandle()
{
    return reinterpret_cast<jobject>(static_cast<std::intptr_t>(++s_handle) * 16);
}

// Fills both tables with captureless lambdas, which convert to the C function pointers JNI
// expects, and then points the VM and the environment at them. The FakeJvm_s must stay at its
// address while the bridge uses it.
void InstallTables(FakeJvm_s& fake)
{
    JNIInvokeInterface_& vm = fake.vmTable;
    vm.GetEnv = [](JavaVM*, void** env, jint) -> jint
    {
        if (!s_fake->threadAttached)
        {
            // The env pointer is left untouched here, so the bridge has to get one by attaching.
            return JNI_EDETACHED;
        }
        *env = &s_fake->env;
        return JNI_OK;
    };
    vm.AttachCurrentThread = [](JavaVM*, void** env, void*) -> jint
    {
        ++s_fake->attaches;
        *env = &s_fake->env;
        return JNI_OK;
    };
    vm.DetachCurrentThread = [](JavaVM*) -> jint
    {
        ++s_fake->detaches;
        return JNI_OK;
    };
    fake.vm.functions = &fake.vmTable;

    JNINativeInterface_& e = fake.envTable;
    e.FindClass = [](JNIEnv*, char const* name) -> jclass
    {
        // Recorded before the existence check, so a failed lookup leaves its name as well.
        s_fake->lastClass = name;
        if (!s_fake->classExists)
        {
            // As in a real VM, a failed lookup returns null and also leaves an exception pending,
            // which the bridge must clear before it makes further calls.
            s_fake->exceptionPending = true;
            return nullptr;
        }
        ++s_fake->localsMade;
        return static_cast<jclass>(NewHandle());
    };
    e.NewGlobalRef = [](JNIEnv*, jobject) -> jobject
    {
        ++s_fake->globalsMade;
        return NewHandle();
    };
    // Deletions are only counted; the handle itself is not compared with those given out.
    e.DeleteLocalRef = [](JNIEnv*, jobject) { ++s_fake->localsDeleted; };
    e.DeleteGlobalRef = [](JNIEnv*, jobject) { ++s_fake->globalsDeleted; };
    e.GetStaticMethodID = [](JNIEnv*, jclass, char const* name, char const* signature) -> jmethodID
    {
        // Name and signature run together, as in "openURL(Ljava/lang/String;)V", which is the tail
        // of an entry in calls.
        s_fake->lastMethod = std::string(name) + signature;
        if (!s_fake->methodExists)
        {
            s_fake->exceptionPending = true;
            return nullptr;
        }
        // A method ID is not a reference in JNI, so it is not counted and needs no deletion.
        return reinterpret_cast<jmethodID>(NewHandle());
    };
    e.CallStaticVoidMethodA = [](JNIEnv*, jclass, jmethodID, jvalue const*)
    {
        s_fake->calls.push_back(s_fake->lastClass + "." + s_fake->lastMethod);
        // The call is recorded even when it throws; the exception becomes visible only through
        // ExceptionCheck afterwards.
        s_fake->exceptionPending = s_fake->methodThrows;
    };
    e.NewString = [](JNIEnv*, jchar const* chars, jsize length) -> jstring
    {
        // Java strings are UTF-16 with an explicit length, so the text is copied by length and not
        // up to a terminator.
        s_fake->lastString.assign(reinterpret_cast<char16_t const*>(chars), static_cast<std::size_t>(length));
        ++s_fake->localsMade;
        return static_cast<jstring>(NewHandle());
    };
    e.ExceptionCheck = [](JNIEnv*) -> jboolean { return s_fake->exceptionPending ? JNI_TRUE : JNI_FALSE; };
    e.ExceptionClear = [](JNIEnv*)
    {
        s_fake->exceptionPending = false;
        ++s_fake->exceptionsCleared;
    };
    fake.env.functions = &fake.envTable;
}

// FindClass takes class names with slashes, not dots.
char const* const kActivity = "com/example/HostActivity";

TEST(HostBridgeWithoutVm, EveryCallIsALoggedNoOp)
{
    HostBridge::SetJavaVM(nullptr);
    TestSupport::LogCapture log;
    EXPECT_EQ(HostBridge::GetJavaVM(), nullptr);
    EXPECT_FALSE(HostBridge::CallStaticVoidStringMethod(kActivity, "openURL", "https://example.com"));
    EXPECT_FALSE(HostBridge::CallStaticVoidMethod(kActivity, "onPing", "()V", nullptr));
    EXPECT_FALSE(HostBridge::CallStaticVoidMethod(nullptr, "openURL", "()V", nullptr));
    HostBridge::ClearClassCache();
    // The two calls with a class name stop at the missing VM; the one with a null class is
    // reported under its own message instead.
    EXPECT_EQ(log.Count("JNI: no Java VM"), 2);
    EXPECT_EQ(log.Count("JNI: static call without"), 1);
}

class HostBridgeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must be set before the bridge gets the VM, since every table entry dereferences it.
        s_fake = &m_fake;
        InstallTables(m_fake);
        HostBridge::SetJavaVM(&m_fake.vm);
    }
    void TearDown() override
    {
        // The cached global references are deleted through the VM, so the cache has to be emptied
        // before the VM is taken away; otherwise the global counts below would differ.
        HostBridge::ClearClassCache();
        HostBridge::SetJavaVM(nullptr);
        // Checked after every test of this fixture, so each path through the bridge must free what
        // it created and leave no exception pending.
        EXPECT_EQ(m_fake.localsMade, m_fake.localsDeleted);
        EXPECT_EQ(m_fake.globalsMade, m_fake.globalsDeleted);
        EXPECT_FALSE(m_fake.exceptionPending);
        s_fake = nullptr;
    }

    FakeJvm_s m_fake;
};

TEST_F(HostBridgeTest, OpenUrlPassesTheTextAsANewJavaString)
{
    TestSupport::LogCapture log;
    EXPECT_TRUE(HostBridge::CallStaticVoidStringMethod(kActivity, "openURL",
                                                       "https://x.org/caf\xC3\xA9?\xF0\x9F\x98\x80"));
    ASSERT_EQ(m_fake.calls.size(), 1u);
    EXPECT_EQ(m_fake.calls[0], "com/example/HostActivity.openURL(Ljava/lang/String;)V");
    // The two-byte UTF-8 sequence becomes one UTF-16 unit and the four-byte one a surrogate pair,
    // so characters beyond 16 bits arrive whole.
    EXPECT_EQ(m_fake.lastString, u"https://x.org/caf\u00E9?\U0001F600");
    EXPECT_EQ(m_fake.attaches, 0);
    EXPECT_EQ(log.Count("JNI:"), 0);
    // The class is looked up once and then reused.
    EXPECT_TRUE(HostBridge::CallStaticVoidStringMethod(kActivity, "openURL", "bad \xFF byte"));
    // An invalid UTF-8 byte is replaced by U+FFFD; the call still goes through with the rest of
    // the text.
    EXPECT_EQ(m_fake.lastString, u"bad \uFFFD byte");
    // Two calls but one global reference: the second call found the class in the cache.
    EXPECT_EQ(m_fake.globalsMade, 1);
}

TEST_F(HostBridgeTest, AnUnattachedThreadIsAttachedForTheCallOnly)
{
    m_fake.threadAttached = false;
    EXPECT_TRUE(HostBridge::CallStaticVoidMethod(kActivity, "onPing", "()V", nullptr));
    EXPECT_EQ(m_fake.attaches, 1);
    // The bridge detaches what it attached itself; the test above shows that an already attached
    // thread is not attached again.
    EXPECT_EQ(m_fake.detaches, 1);
}

TEST_F(HostBridgeTest, FailuresClearTheJavaExceptionAndLog)
{
    struct Case
    {
        char const* what;
        bool classExists;
        bool methodExists;
        bool methodThrows;
        char const* logText;
    };
    Case const cases[] = {
        {"missing class", false, true, false, "class 'com/example/HostActivity' not found"},
        {"missing method", true, false, false, "static method com/example/HostActivity.openURL"},
        {"method throws", true, true, true, "Java exception cleared after openURL"},
    };
    for (Case const& c : cases)
    {
        // A class cached by an earlier case would bypass FindClass, and classExists would then
        // have no effect.
        HostBridge::ClearClassCache();
        m_fake.classExists = c.classExists;
        m_fake.methodExists = c.methodExists;
        m_fake.methodThrows = c.methodThrows;
        // The counter runs on across the cases, so each one is measured from its own start.
        int const clearedBefore = m_fake.exceptionsCleared;
        TestSupport::LogCapture log;
        EXPECT_FALSE(HostBridge::CallStaticVoidStringMethod(kActivity, "openURL", "https://example.com"))
            << c.what;
        EXPECT_TRUE(log.Contains(c.logText)) << c.what;
        EXPECT_EQ(m_fake.exceptionsCleared, clearedBefore + 1) << c.what;
        EXPECT_FALSE(m_fake.exceptionPending) << c.what;
        // Repeated here although TearDown checks it too, so that a leak is pinned to the case that
        // caused it.
        EXPECT_EQ(m_fake.localsMade, m_fake.localsDeleted) << c.what;
    }
}
} // namespace
