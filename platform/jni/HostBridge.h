#pragma once
// The bridge to the host activity: keeps the Java VM handed over when the library loads and calls
// static void methods of host classes from any native thread (attaching it for the call when needed).
// Every failure is a false result and one "JNI: ..." log line; a pending Java exception is cleared.
#include <jni.h>

#include <string>

namespace Stage
{
class HostBridge
{
public:
    // Stores the VM (borrowed; it outlives the library). Null forgets it: later calls become no-ops.
    static void SetJavaVM(JavaVM* vm);
    static JavaVM* GetJavaVM();

    // Calls the static void method className.methodName with the given signature and arguments
    // (args may be null for "()V"). className uses slashes: "com/example/Activity". False when there
    // is no VM, the thread cannot attach, the class or the method is missing, or the method threw.
    static bool CallStaticVoidMethod(char const* className, char const* methodName, char const* signature,
                                     jvalue const* args);

    // Calls a static void method taking one string ("(Ljava/lang/String;)V", such as "openURL") with
    // text (UTF-8) as a new Java string, which is deleted again after the call.
    static bool CallStaticVoidStringMethod(char const* className, char const* methodName,
                                           std::string const& text);

    // Calls the static method className.methodName taking nothing and returning a string
    // ("()Ljava/lang/String;") and puts its text (UTF-8) in out. False when the call fails as above or
    // the method returned null.
    static bool CallStaticStringMethod(char const* className, char const* methodName, std::string& out);

    // Forgets the cached class references (global references are deleted while the VM is known).
    static void ClearClassCache();
};
} // namespace Stage
