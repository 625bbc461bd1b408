#pragma once

namespace engine::render {
class SdlRenderer;
}

namespace desktop {

class Session;

// The window's own input, in one place: mouse (or touch) presses become touches in design units, Escape
// and the Android back key the back key, minimising the window or leaving it the background, closing it
// quitting.
class WindowInput {
  public:
    WindowInput(Session& session, engine::render::SdlRenderer& renderer);
    // Handles every pending SDL event.
    void pollEvents();
    // Waits until the next frame is due at 60 frames a second, then reads the events.
    void paceAndPoll();
    // Seconds since the last call, at most 0.1 (a stalled window does not jump the game).
    float takeFrameSeconds();

  private:
    Session& _session;
    engine::render::SdlRenderer& _renderer;
    bool _pressed = false;
    unsigned long long _lastCounter = 0;
    unsigned long long _nextFrameMs = 0;
};

// Plays the game in the window until it ends or the window is closed. The session paces its drawn
// frames through `input` (see Session::setAfterDrawnFrame).
void runWindowLoop(Session& session, WindowInput& input);

}  // namespace desktop
