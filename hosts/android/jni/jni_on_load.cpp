// The library's entry on the phone, run by the Java VM when the host activity loads the library (only
// the phone build compiles this file). It runs on the loading thread, whose class loader sees the host
// class, so the bridge finds the class and registers its native completion here.
#include <SDL.h>
#include <jni.h>

#include "engine/platform/device.h"
#include "jni/jni_platform_host.h"
#include "services/native_code_launcher.h"

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) {
        return JNI_ERR;
    }
    static android_jni::JniPlatformHost host(vm, env);
    PlatformHost::setInstance(&host);
    // Web pages open in the browser and "market://" addresses in the store app, through an intent.
    engine::platform::Device::setOpenURLHandler(
        [](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
    return JNI_VERSION_1_6;
}
