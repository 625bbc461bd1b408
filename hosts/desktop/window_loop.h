#pragma once

#include <cstdint>

namespace desktop {

class Session;
class WindowPresenter;

// Paces frames to the display: one frame every `periodSeconds` on a fixed schedule, sleeping until each
// is due. Where presenting already waits for the display's vertical blank the schedule is met by then
// and nothing is slept; otherwise this is what keeps a steady rate. A frame that comes too late starts
// the schedule again from now instead of rushing to catch up.
class FramePacer {
  public:
    FramePacer(double periodSeconds, uint64_t ticksPerSecond);
    // Given the time now (in ticks), the ticks to sleep before the next frame.
    uint64_t next(uint64_t now);

  private:
    uint64_t _period;
    uint64_t _due = 0;
    bool _started = false;
};

// The window's own input, in one place: mouse (or touch) presses become touches in design units
// through the same letterbox the picture is shown in, Escape and the Android back key the back key,
// minimising or hiding the window the background (leaving its focus does not: the game keeps playing
// while it can be seen), closing it quitting.
class WindowInput {
  public:
    WindowInput(Session& session, WindowPresenter& presenter);
    // Handles every pending SDL event.
    void pollEvents();
    // Waits until the next frame is due, then reads the events.
    void paceAndPoll();
    // Seconds since the last call, at most 0.1 (a stalled window does not jump the game).
    float takeFrameSeconds();

  private:
    void updateBackground();

    Session& _session;
    WindowPresenter& _presenter;
    FramePacer _pacer;
    bool _pressed = false;
    uint64_t _lastCounter = 0;
};

// Plays the game in the window until it ends or the window is closed. The session paces its drawn
// frames through `input` (see Session::setAfterDrawnFrame).
void runWindowLoop(Session& session, WindowInput& input);

}  // namespace desktop
