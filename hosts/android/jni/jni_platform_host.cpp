/*
 * Carries the game's platform operations into Java as calls of static methods on one host class.
 * The constructor resolves the class once and keeps a global reference; after that an operation
 * asks find for the calling thread's environment and the method's ID, converts its texts to Java
 * strings, makes the call and clears whatever was thrown before it goes on. Without the class,
 * find gives an empty Method and the operation ends there. In the other direction, Java calls the
 * registered native function, which only queues work for the main thread.
 */
#include "jni/jni_platform_host.h"

#include "engine/base/log.h"
#include "engine/platform/device.h"
#include "jni/jni_text.h"
#include "jni/main_thread_queue.h"
#include "services/native_code_launcher.h"

namespace android_jni {

// What a lookup yields. find sets the ID last, after the environment and the class, so a Method
// that tests true is ready to call. The environment is valid only on the thread that did the
// lookup, so a Method must not be stored or passed to another thread.
struct JniPlatformHost::Method {
    JNIEnv* env = nullptr;
    jclass type = nullptr;
    jmethodID id = nullptr;
    explicit operator bool() const { return id != nullptr; }
};

JniPlatformHost::JniPlatformHost(JavaVM* vm, JNIEnv* env, std::string classPath)
    : _vm(vm), _classPath(std::move(classPath)) {
    // A failed FindClass leaves a Java exception pending, and most JNI functions may not be called
    // until it is cleared. _class then stays null, which is what find tests first.
    jclass local = env->FindClass(_classPath.c_str());
    if (local == nullptr) {
        env->ExceptionClear();
        engine::log::warning("host: no class %s; platform calls do nothing", _classPath.c_str());
        return;
    }
    // FindClass gives a local reference, valid only on this thread and until control returns to
    // Java. The global one stays valid for later calls and for other threads.
    _class = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    // JNI declares these fields as plain char pointers in some headers, hence the casts.
    // Registering the function by address means it needs no exported name built from the Java
    // class name.
    const JNINativeMethod completion{const_cast<char*>("didCompleteShowMovie"), const_cast<char*>("()V"),
                                     reinterpret_cast<void*>(&JniPlatformHost::nativeDidCompleteShowMovie)};
    if (env->RegisterNatives(_class, &completion, 1) == JNI_OK) {
        _completionRegistered = true;
    } else {
        // A missing declaration leaves an exception pending here too. _class is kept, so the calls
        // into Java still work and only the completion stays unregistered.
        env->ExceptionClear();
        engine::log::warning("host: %s declares no native didCompleteShowMovie()V", _classPath.c_str());
    }
}

JniPlatformHost::~JniPlatformHost() {
    JNIEnv* env = nullptr;
    // The environment is asked for again because the one given to the constructor belongs to that
    // thread, and the destructor may run on another.
    if (_class != nullptr && _vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK) {
        env->DeleteGlobalRef(_class);
    }
}

// Asks the VM on each call instead of storing an environment, since a JNIEnv may be used only on
// its own thread.
JNIEnv* JniPlatformHost::currentEnv() const {
    JNIEnv* env = nullptr;
    jint state = _vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    // Being detached is the one state that attaching cures. Other failures, such as an unsupported
    // JNI version, answer null, which find turns into an empty Method.
    if (state == JNI_EDETACHED) {
        if (_vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
            engine::log::warning("host: cannot attach this thread to the Java VM");
            return nullptr;
        }
    } else if (state != JNI_OK) {
        return nullptr;
    }
    return env;
}

JniPlatformHost::Method JniPlatformHost::find(const char* name, const char* signature) const {
    Method method;
    if (_class == nullptr) {
        return method;
    }
    method.env = currentEnv();
    if (method.env == nullptr) {
        return method;
    }
    method.type = _class;
    // The name and the signature must both match, return type included: a Java playMovie that
    // returns boolean is not found as "()V". The failed lookup leaves an exception pending, so it
    // is cleared before the log line.
    method.id = method.env->GetStaticMethodID(_class, name, signature);
    if (method.id == nullptr) {
        method.env->ExceptionClear();
        engine::log::debug("host: %s has no static %s%s", _classPath.c_str(), name, signature);
    }
    return method;
}

// Must directly follow the call into Java: while an exception is pending, only a few JNI
// functions, such as DeleteLocalRef, may be used.
bool JniPlatformHost::clearException(JNIEnv* env, const char* name) {
    if (!env->ExceptionCheck()) {
        return false;
    }
    env->ExceptionDescribe();
    env->ExceptionClear();
    engine::log::warning("host: %s threw; its answer is ignored", name);
    return true;
}

// The length is passed in UTF-16 units, so a NUL inside the text does not cut it short. The caller
// owns the local reference returned and has to delete it.
jstring JniPlatformHost::newString(JNIEnv* env, const std::string& text) {
    const std::u16string units = utf8ToUtf16(text);
    return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

void JniPlatformHost::callVoid(const char* name) {
    if (Method method = find(name, "()V")) {
        method.env->CallStaticVoidMethod(method.type, method.id);
        clearException(method.env, name);
    }
}

void JniPlatformHost::callWithString(const char* name, const std::string& text) {
    if (Method method = find(name, "(Ljava/lang/String;)V")) {
        jstring argument = newString(method.env, text);
        method.env->CallStaticVoidMethod(method.type, method.id, argument);
        clearException(method.env, name);
        // Local references are otherwise freed only on return to Java. A game loop that stays in
        // native code for its whole run would pile them up.
        method.env->DeleteLocalRef(argument);
    }
}

void JniPlatformHost::showLocalNotification(const std::string& text, int delaySeconds, int id) {
    if (Method method = find("showLocalNotification", "(Ljava/lang/String;II)V")) {
        jstring argument = newString(method.env, text);
        // These arguments pass through C varargs, which the compiler cannot check against the
        // signature string. Change the string, the order and the casts together.
        method.env->CallStaticVoidMethod(method.type, method.id, argument, static_cast<jint>(delaySeconds),
                                         static_cast<jint>(id));
        clearException(method.env, "showLocalNotification");
        method.env->DeleteLocalRef(argument);
    }
}

void JniPlatformHost::cancelLocalNotification(int id) {
    if (Method method = find("cancelLocalNotification", "(I)V")) {
        method.env->CallStaticVoidMethod(method.type, method.id, static_cast<jint>(id));
        clearException(method.env, "cancelLocalNotification");
    }
}

void JniPlatformHost::showReview(const std::string& storeId) {
    callWithString("showReview", storeId);
}

void JniPlatformHost::sendScreen(const std::string& name) {
    callWithString("sendScreen", name);
}

void JniPlatformHost::showAdmobInterstitial() {
    callVoid("showAdmobInterstitial");
}

bool JniPlatformHost::isInstalled(const std::string& storeId) {
    Method method = find("isInstalled", "(Ljava/lang/String;)Z");
    if (!method) {
        return false;
    }
    jstring argument = newString(method.env, storeId);
    const jboolean answer = method.env->CallStaticBooleanMethod(method.type, method.id, argument);
    // The result is kept because the argument must be released whether or not the method threw.
    // After a throw the value in answer means nothing, so the return tests threw first.
    const bool threw = clearException(method.env, "isInstalled");
    method.env->DeleteLocalRef(argument);
    return !threw && answer == JNI_TRUE;
}

void JniPlatformHost::loadRewardedVideoAd() {
    callVoid("loadRewardedVideoAd");
}

bool JniPlatformHost::isPreparedMovie() {
    Method method = find("isPreparedMovie", "()Z");
    if (!method) {
        return false;
    }
    const jboolean answer = method.env->CallStaticBooleanMethod(method.type, method.id);
    // clearException stands on the left of && so that it runs for either answer. The other way
    // round, a false answer would skip it and leave an exception pending for the next JNI call.
    return !clearException(method.env, "isPreparedMovie") && answer == JNI_TRUE;
}

void JniPlatformHost::playMovie() {
    callVoid("playMovie");
}

void JniPlatformHost::openShareDialog(const std::string& text, const std::string& imagePath) {
    if (Method method = find("openShareDialog", "(Ljava/lang/String;Ljava/lang/String;)V")) {
        jstring first = newString(method.env, text);
        jstring second = newString(method.env, imagePath);
        method.env->CallStaticVoidMethod(method.type, method.id, first, second);
        clearException(method.env, "openShareDialog");
        method.env->DeleteLocalRef(second);
        method.env->DeleteLocalRef(first);
    }
}

std::string JniPlatformHost::getExternalPath() {
    Method method = find("getExternalPath", "()Ljava/lang/String;");
    if (!method) {
        return "";
    }
    auto answer = static_cast<jstring>(method.env->CallStaticObjectMethod(method.type, method.id));
    std::string path;
    // The exception check comes before the null test for the same reason: a method that throws
    // also yields null, and the exception still has to be cleared.
    if (!clearException(method.env, "getExternalPath") && answer != nullptr) {
        const jsize length = method.env->GetStringLength(answer);
        std::u16string units(static_cast<size_t>(length), u'\0');
        // Copies the units into our own buffer, so there is no pinned Java memory to release
        // afterwards.
        method.env->GetStringRegion(answer, 0, length, reinterpret_cast<jchar*>(units.data()));
        path = utf16ToUtf8(units);
    }
    if (answer != nullptr) {
        method.env->DeleteLocalRef(answer);
    }
    return path;
}

void JniPlatformHost::openUrl(const std::string& url) {
    engine::platform::Device::openURL(url);
}

// Runs on whichever thread Java calls from, so it touches no game state itself. The queued lambda
// captures nothing and thus does not depend on a JniPlatformHost still being alive.
void JNICALL JniPlatformHost::nativeDidCompleteShowMovie(JNIEnv* /*env*/, jclass /*type*/) {
    engine::log::debugTagged("main", "didCompleteShowMovie");
    MainThreadQueue::getInstance().post([] { NativeCodeLauncher::didCompleteShowMovie(); });
}

}  // namespace android_jni
