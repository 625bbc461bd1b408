#pragma once

#include <jni.h>

#include <string>

#include "services/platform_host.h"

#ifndef COINKEEP_ANDROID_HOST_CLASS
#define COINKEEP_ANDROID_HOST_CLASS "com/coinkeep/game/HostActivity"
#endif

namespace android_jni {

// The platform on the phone: each operation calls the static method of the same name on the host
// activity class through JNI, with the signatures below. A method the class lacks (or whose signature
// differs) makes the operation do nothing and answer its default (false, empty text). Every local
// reference made for a call is released before it returns. Main thread only, except where noted.
//
//   showLocalNotification  (Ljava/lang/String;II)V     isInstalled          (Ljava/lang/String;)Z
//   cancelLocalNotification (I)V                       loadRewardedVideoAd  ()V
//   showReview             (Ljava/lang/String;)V       isPreparedMovie      ()Z
//   sendScreen             (Ljava/lang/String;)V       playMovie            ()V
//   showAdmobInterstitial  ()V                         getExternalPath      ()Ljava/lang/String;
//   openShareDialog        (Ljava/lang/String;Ljava/lang/String;)V
//
// The class declares `static native void didCompleteShowMovie()`, which this object registers; the
// host calls it on any thread when a rewarded video was watched to the end, and the completion is
// handed to the main thread through MainThreadQueue.
//
// The methods must not throw; if one does, the exception is logged and cleared and the operation
// answers its default, so that the JNI environment stays usable.
class JniPlatformHost : public PlatformHost {
  public:
    // `env` belongs to the constructing thread, which must be one whose class loader sees the host
    // class (the thread that loaded the library, on the phone). `classPath` uses slashes.
    JniPlatformHost(JavaVM* vm, JNIEnv* env, std::string classPath = COINKEEP_ANDROID_HOST_CLASS);
    ~JniPlatformHost() override;
    JniPlatformHost(const JniPlatformHost&) = delete;
    JniPlatformHost& operator=(const JniPlatformHost&) = delete;

    // Whether the host class was found, and whether its native completion could be registered.
    bool hasHostClass() const { return _class != nullptr; }
    bool isCompletionRegistered() const { return _completionRegistered; }

    void showLocalNotification(const std::string& text, int delaySeconds, int id) override;
    void cancelLocalNotification(int id) override;
    void showReview(const std::string& storeId) override;
    void sendScreen(const std::string& name) override;
    void showAdmobInterstitial() override;
    bool isInstalled(const std::string& storeId) override;
    void loadRewardedVideoAd() override;
    bool isPreparedMovie() override;
    void playMovie() override;
    void openShareDialog(const std::string& text, const std::string& imagePath) override;
    std::string getExternalPath() override;
    // Not a host method: goes to the engine's open-URL service (Device::openURL).
    void openUrl(const std::string& url) override;

    // The native completion's entry: logs under the tag "main" and posts
    // NativeCodeLauncher::didCompleteShowMovie to the main thread. Any thread.
    static void JNICALL nativeDidCompleteShowMovie(JNIEnv* env, jclass type);

  private:
    struct Method;
    // The environment of the calling thread, attaching it to the VM when it is not yet.
    JNIEnv* currentEnv() const;
    // Finds a static method; on failure clears the lookup's exception and answers an empty Method.
    Method find(const char* name, const char* signature) const;
    // Clears and logs an exception the host method threw; true when there was one.
    static bool clearException(JNIEnv* env, const char* name);
    static jstring newString(JNIEnv* env, const std::string& text);

    void callVoid(const char* name);
    void callWithString(const char* name, const std::string& text);

    JavaVM* _vm;
    std::string _classPath;
    jclass _class = nullptr;  // a global reference
    bool _completionRegistered = false;
};

}  // namespace android_jni
