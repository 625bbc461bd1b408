#pragma once

#include <functional>
#include <memory>

#include "app/game_wiring.h"

class AppDelegate;

namespace engine::render {
class Renderer;
}

// The game as every host runs it: the wiring made from the host's PlatformParts, the application, its
// lifecycle and the one frame step. A host makes its parts (PlatformPartsBuilder), makes this, sets the
// Director's frame size to its renderer's, calls start() once, and then:
//   - frame(dt, renderer, draw) once for each of its frames, with the frame's length in seconds (a
//     window's or a browser's real time, or exactly 1/60 s for repeatable runs);
//   - background() when the game can no longer be seen (it saves) and foreground() when it comes back
//     (it credits the time away); both may be called more than once;
//   - touches and keys straight into the Director's event dispatcher between frames, and none while
//     isInBackground().
// Everything runs on the one thread that made the object. It goes before its parts do: the Director
// and its scenes first, then the application, then the wiring.
class GameLoop {
  public:
    // What a host adds to each stepped frame; every hook may be empty.
    struct Hooks {
        // Before every frame, in the background too: work handed over by other threads.
        std::function<void()> beforeFrame;
        // Before the game's step of a frame not in the background, with its `dt`: a host's own timers.
        std::function<void(float dt)> beforeStep;
        // Over the game's picture, before the drawn frame ends: a host's own overlay.
        std::function<void(engine::render::Renderer&)> drawOver;
    };

    // Wires the game onto `parts` (checked by the caller, GameWiring::check) and makes the application.
    explicit GameLoop(const PlatformParts& parts, Hooks hooks = {});
    ~GameLoop();
    GameLoop(const GameLoop&) = delete;
    GameLoop& operator=(const GameLoop&) = delete;

    // Runs the start sequence (applicationDidFinishLaunching); false when the game refused to start.
    bool start();
    // One frame of `dt` seconds: the hooks' work and the network's results, then, unless in the
    // background, the game's step and, when `draw` (or a capture is pending), a picture drawn into
    // `renderer`. A capture with no renderer fails. Answers whether a picture was drawn.
    bool frame(float dt, engine::render::Renderer* renderer, bool draw);
    void background();
    void foreground();

    bool isInBackground() const { return _background; }
    // The game asked to end (the back key on the first screen).
    bool isEnded() const;
    // The frames stepped since start.
    long getFrameCount() const { return _frames; }
    GameWiring& getWiring() { return *_wiring; }

  private:
    Hooks _hooks;
    std::unique_ptr<GameWiring> _wiring;
    std::unique_ptr<AppDelegate> _app;
    bool _started = false;
    bool _background = false;
    long _frames = 0;
};
