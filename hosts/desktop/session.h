#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/base/clock.h"
#include "engine/base/vec2.h"

class GameLoop;

namespace engine::render {
class Renderer;
}

namespace desktop {

class DesktopPlatformHost;

// One run of the game on the desktop: the frames, the touches and keys, the lifecycle and the records
// that a script or a window drives. Headless runs step by exactly 1/60 s and move the virtual clock one
// second every 60 frames (the setup's frame hook), so a scripted run is repeatable to the coin.
class Session {
  public:
    static constexpr float FRAME_SECONDS = 1.0f / 60.0f;

    struct Parts {
        // The game's loop, which steps, draws and saves.
        GameLoop* loop = nullptr;
        engine::render::Renderer* renderer = nullptr;  // null: no pixels (shots fail)
        DesktopPlatformHost* host = nullptr;
        engine::VirtualClock* clock = nullptr;  // null: the real clock runs by itself
        std::string screenshotDir;
        // The writable directory, whose records `keep` copies.
        std::string dataDir;
        // The player state as one JSON object, for `dump`.
        std::function<std::string()> dumpState;
        // Window runs draw every frame; headless runs draw only for shots.
        bool drawEveryFrame = false;
        // Runs after each drawn frame: a window waits there for the next frame's time and reads its
        // events.
        std::function<void()> afterDrawnFrame;
    };

    explicit Session(Parts parts);
    void setAfterDrawnFrame(std::function<void()> callback) { _parts.afterDrawnFrame = std::move(callback); }

    // Runs the game's start sequence; false when the game refused to start.
    bool start();

    // Runs `count` frames of `dt` seconds each, drawing the last one.
    void runFrames(int count, float dt = FRAME_SECONDS);
    // Game time in seconds, as whole frames of 1/60 s.
    static int framesFor(double seconds);

    void tap(const engine::Vec2& at);
    // A single touch phase at once, with no frame run: for window input.
    void touchBegan(const engine::Vec2& at);
    void touchMoved(const engine::Vec2& at);
    void touchEnded(const engine::Vec2& at);
    void drag(const engine::Vec2& from, const engine::Vec2& to, double seconds);
    // The back key. `confirmQuit`, when given, is asked when the key would end the game; false
    // withdraws the end (the window asks the player first).
    void keyBack(const std::function<bool()>& confirmQuit = {});
    // The mouse wheel turned `notches` (positive away from the user) with the pointer at `at`.
    void mouseScroll(const engine::Vec2& at, float notches);
    void background();
    void foreground();
    // The wall clock jumps ahead with no frames run; false (and the clock unmoved) when that would take
    // it past the game's last time.
    bool sleep(double seconds);
    void setVideoReady(bool ready);
    // Writes the last frame to `<screenshotDir>/<name>.png`; false with a message on failure.
    bool shot(const std::string& name, std::string& error);
    // Copies the records the run has left so far (data.plist, settings.plist, notifications.json,
    // host.log, those that exist) into `<screenshotDir>/<name>/`, to be compared later with what came after.
    bool keep(const std::string& name, std::string& error);
    std::string dump() const;
    // Every visible label of the running scene, parents before children, as one JSON object: {"texts":
    // [{"text", "x", "y"}, ...]} with the world position of each label's bottom-left corner, rounded.
    std::string texts() const;
    // Goes to the background (which saves), as the phone does when the app is closed.
    void quit();

    bool isInBackground() const;
    // The game ended, the run quit, or a stop signal came.
    bool isEnded() const;

  private:
    void frame(float dt, bool draw);
    // While the simulated host covers the game it takes the window's touches; the end of a touch
    // closes an interstitial.
    bool hostTakesTouch(bool ended);

    Parts _parts;
    bool _quit = false;
};

}  // namespace desktop
