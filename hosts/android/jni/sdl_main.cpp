// The game's entry on the phone (only the phone build compiles this file): SDL's activity calls
// SDL_main on its own thread once the library is loaded and JNI_OnLoad has installed the host.
#include <SDL.h>

#include <string>

#include "jni/native_main.h"
#include "services/platform_host.h"

int SDL_main(int /*argc*/, char* /*argv*/[]) {
    const char* storage = SDL_AndroidGetInternalStoragePath();
    if (storage == nullptr) {
        SDL_Log("no internal storage: %s", SDL_GetError());
        return 1;
    }
    android_jni::NativeMain::Config config;
    config.writablePath = std::string(storage) + "/";
    // The asset tree is read from the app's storage, where it must be unpacked from the package.
    config.assetDir = std::string(storage) + "/assets";
    config.host = PlatformHost::getInstance();
    android_jni::NativeMain game(std::move(config));
    std::string error;
    if (!game.start(error)) {
        SDL_Log("the game did not start: %s", error.c_str());
        return 1;
    }
    return game.run();
}
