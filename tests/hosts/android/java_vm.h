/*
 * Starts a Java VM on first use and lets C++ tests drive the static methods of a Java class.
 * javaEnv() creates the VM and keeps it in function statics, and javaVm() and StandIn both go
 * through it. StandIn looks up a method by name and signature for each call, then turns a Java
 * exception into a test failure. The JNIEnv belongs to the thread that made the VM, so these
 * helpers have to be used on that thread.
 */
#pragma once

#include <gtest/gtest.h>
#include <jni.h>

#include <sstream>
#include <string>
#include <vector>

#include "jni/jni_text.h"

namespace android_test {

inline constexpr const char* HOST_CLASS = "com/coinkeep/game/HostActivity";

// One Java VM for the whole test program (a process can create only one), with the stand-in classes
// on its class path and the JVM's own checks of JNI use switched on.
inline JNIEnv* javaEnv() {
    // A non-null vm marks the VM as started; a failed start sets it back to null.
    static JavaVM* vm = nullptr;
    static JNIEnv* env = nullptr;
    if (vm == nullptr) {
        std::string classPath = std::string("-Djava.class.path=") + COINKEEP_TEST_JAVA_CLASSES;
        // The options point into classPath, which therefore has to stay alive until
        // JNI_CreateJavaVM returns. -Xrs makes the VM use fewer operating system signals.
        JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr},
                                  {const_cast<char*>("-Xcheck:jni"), nullptr},
                                  {const_cast<char*>("-Xrs"), nullptr}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 3;
        args.options = options;
        // An option the VM does not know makes the start fail instead of being skipped.
        args.ignoreUnrecognized = JNI_FALSE;
        if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
            ADD_FAILURE() << "the Java VM did not start";
            vm = nullptr;
            return nullptr;
        }
    }
    return env;
}

inline JavaVM* javaVm() {
    JavaVM* vm = nullptr;
    javaEnv()->GetJavaVM(&vm);
    return vm;
}

// Calls a static method of the stand-in that the tests use to set it up or read it.
class StandIn {
  public:
    explicit StandIn(const char* classPath = HOST_CLASS) : _env(javaEnv()) {
        jclass local = _env->FindClass(classPath);
        // FindClass gives a local reference; the global one keeps the class usable for the life of
        // this object.
        _class = static_cast<jclass>(_env->NewGlobalRef(local));
        _env->DeleteLocalRef(local);
    }
    ~StandIn() { _env->DeleteGlobalRef(_class); }

    std::vector<std::string> takeCalls() {
        auto text = static_cast<jstring>(
            _env->CallStaticObjectMethod(_class, method("takeCalls", "()Ljava/lang/String;")));
        checked();
        std::string all = toUtf8(text);
        _env->DeleteLocalRef(text);
        // The calls come back as one text with a line per call, so an empty text gives an empty
        // list.
        std::vector<std::string> lines;
        std::istringstream in(all);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
    void withString(const char* name, const std::string& value) {
        // Goes through UTF-16 because NewStringUTF expects modified UTF-8, which writes NUL and
        // characters outside the BMP differently.
        const std::u16string units = android_jni::utf8ToUtf16(value);
        jstring text =
            _env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
        _env->CallStaticVoidMethod(_class, method(name, "(Ljava/lang/String;)V"), text);
        checked();
        _env->DeleteLocalRef(text);
    }
    void withBool(const char* name, bool value) {
        _env->CallStaticVoidMethod(_class, method(name, "(Z)V"), value ? JNI_TRUE : JNI_FALSE);
        checked();
    }
    void call(const char* name) {
        _env->CallStaticVoidMethod(_class, method(name, "()V"));
        checked();
    }
    int countUncollected() { return callStaticInt("countUncollected"); }
    int callStaticInt(const char* name) {
        int answer = _env->CallStaticIntMethod(_class, method(name, "()I"));
        checked();
        return answer;
    }
    // Sends a string through `name` and keeps the local reference alive until released by the caller.
    void sendHeld(jstring text) {
        _env->CallStaticVoidMethod(_class, method("sendScreen", "(Ljava/lang/String;)V"), text);
        checked();
    }

    JNIEnv* env() const { return _env; }

  private:
    jmethodID method(const char* name, const char* signature) {
        jmethodID id = _env->GetStaticMethodID(_class, name, signature);
        EXPECT_NE(id, nullptr) << name;
        // A failed lookup leaves a NoSuchMethodError pending, which has to be cleared before
        // further JNI calls.
        checked();
        return id;
    }
    void checked() {
        if (_env->ExceptionCheck()) {
            // Describing comes first, as it needs the exception still pending.
            _env->ExceptionDescribe();
            _env->ExceptionClear();
            ADD_FAILURE() << "the stand-in threw";
        }
    }
    std::string toUtf8(jstring text) {
        std::u16string units(static_cast<size_t>(_env->GetStringLength(text)), u'\0');
        // GetStringRegion copies into our buffer, so there is nothing to release afterwards.
        _env->GetStringRegion(text, 0, static_cast<jsize>(units.size()),
                              reinterpret_cast<jchar*>(units.data()));
        return android_jni::utf16ToUtf8(units);
    }

    JNIEnv* _env;
    jclass _class;
};

}  // namespace android_test
