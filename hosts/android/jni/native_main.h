#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>

class GameLoop;
class PlatformHost;
class PlatformPartsBuilder;

namespace engine {
class Clock;
}
namespace engine::render {
class SdlRenderer;
}

namespace android_jni {

// The game's main loop on the phone, run on SDL's thread (SDL_main): it wires the game onto what the
// phone gives, starts the application, and then, frame by frame, turns SDL's events into the game's
// lifecycle, touches and back key, runs the work other threads handed to MainThreadQueue (a finished
// video), steps the game and draws it.
class NativeMain {
  public:
    struct Config {
        // The app's own storage directory: save file, settings, picture cache.
        std::string writablePath;
        // The unpacked asset tree.
        std::string assetDir;
        // The JNI host (not owned); null: platform calls do nothing.
        PlatformHost* host = nullptr;
        // Wall-clock time (not owned); null: the system clock.
        engine::Clock* clock = nullptr;
        // The promotion address to ask, in place of the build's; empty asks nothing.
        std::optional<std::string> promoUrl;
    };

    explicit NativeMain(Config config);
    ~NativeMain();
    NativeMain(const NativeMain&) = delete;
    NativeMain& operator=(const NativeMain&) = delete;

    // Starts SDL, wires the game, opens the display and launches the application; false with a
    // message when any of it fails. Call once, on the thread that runs the frames.
    bool start(std::string& error);
    // One frame of `dt` seconds: SDL's events, the work posted to the main thread, the network's
    // results, then (unless in the background) the game's step and a drawn frame. False once the game
    // has ended.
    bool frame(float dt);
    // Runs frames at the display's pace until the game ends, then goes to the background, which saves.
    // Answers the process's exit status.
    int run();
    // Goes to the background (which saves); a phone's app that ends goes through it too.
    void quit();

    bool isInBackground() const;
    // The frames stepped since start.
    long getFrameCount() const;

  private:
    void handle(const SDL_Event& event);
    void background();
    void foreground();

    Config _config;
    bool _sdlStarted = false;
    bool _started = false;
    bool _ended = false;
    std::unique_ptr<PlatformPartsBuilder> _parts;
    std::unique_ptr<GameLoop> _loop;
    std::unique_ptr<engine::render::SdlRenderer> _renderer;
};

}  // namespace android_jni
