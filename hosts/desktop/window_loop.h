#pragma once

#include <cstdint>
#include <string>

#include "desktop/quit_guard.h"

namespace desktop {

class HostOverlay;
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
// through the same letterbox the picture is shown in, and the wheel the engine's scroll at the pointer;
// Escape and the Android back key the back key (an Escape that would quit asks for a second one within
// two seconds, with a notice on `overlay`); F11 and Alt+Enter toggle fullscreen; minimising or hiding
// the window the background (leaving its focus does not: the game keeps playing while it can be
// seen), closing it quitting.
class WindowInput {
  public:
    WindowInput(Session& session, WindowPresenter& presenter, HostOverlay* overlay = nullptr);
    // Handles every pending SDL event.
    void pollEvents();
    // Waits until the next frame is due, then reads the events.
    void paceAndPoll();
    // Seconds since the last call, at most 0.1 (a stalled window does not jump the game).
    float takeFrameSeconds();

  private:
    void updateBackground();
    double nowSeconds() const;
    // The notice of the second Escape, in the player's language.
    static std::string quitNotice();

    Session& _session;
    WindowPresenter& _presenter;
    HostOverlay* _overlay;
    QuitGuard _quitGuard;
    FramePacer _pacer;
    bool _pressed = false;
    uint64_t _lastCounter = 0;
};

// Plays the game in the window until it ends or the window is closed. The session paces its drawn
// frames through `input` (see Session::setAfterDrawnFrame).
void runWindowLoop(Session& session, WindowInput& input);

}  // namespace desktop
