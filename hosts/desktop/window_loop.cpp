/*
 * Turns SDL window events into session calls and keeps the frames on a steady schedule. The loop
 * reads events, then runs one frame with the real time since the last one; while the session is in
 * the background it only waits for events. Waiting for a frame's due time happens in
 * `paceAndPoll`, which the loop does not call itself: it belongs in the session's callback after a
 * drawn frame. The pacer, the frame time and the quit guard all read SDL's performance counter, so
 * their times agree.
 */
#include "desktop/window_loop.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "desktop/host_overlay.h"
#include "desktop/session.h"
#include "desktop/window_presenter.h"
#include "engine/scene/director.h"
#include "state/data_manager.h"

namespace desktop {

namespace {

// How long a hidden or minimised window sleeps between looks at its events.
constexpr Uint32 BACKGROUND_WAIT_MS = 100;

}  // namespace

// Rounds the period to whole ticks: 1/60 s at 1,000,000 ticks per second is 16,667. The minimum of
// 1 keeps the schedule moving forward.
FramePacer::FramePacer(double periodSeconds, uint64_t ticksPerSecond)
    : _period(std::max<uint64_t>(
          1, static_cast<uint64_t>(std::llround(periodSeconds * static_cast<double>(ticksPerSecond))))) {}

// With a period of 10 and a frame due at 110, a call at 104 returns 6. A call at 115 returns 0 but
// keeps 110, so the next frame is due at 120. A call at 125 is 15 late, so the schedule moves to
// 125 and the next frame is due at 135.
uint64_t FramePacer::next(uint64_t now) {
    if (!_started) {
        _started = true;
        _due = now;
    }
    _due += _period;
    if (_due > now) {
        return _due - now;
    }
    // Late by more than a frame: the schedule starts again from now.
    if (now - _due >= _period) {
        _due = now;
    }
    return 0;
}

WindowInput::WindowInput(Session& session, WindowPresenter& presenter, HostOverlay* overlay)
    : _session(session),
      _presenter(presenter),
      _overlay(overlay),
      _pacer(presenter.getRefreshSeconds(), SDL_GetPerformanceFrequency()),
      _lastCounter(SDL_GetPerformanceCounter()) {}

// Reads the window's flags instead of trusting the event that led here, so a window shown again
// while still minimised stays in the background.
void WindowInput::updateBackground() {
    const Uint32 flags = SDL_GetWindowFlags(_presenter.getWindow());
    if ((flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0) {
        _session.background();
    } else {
        _session.foreground();
    }
}

void WindowInput::pollEvents() {
    // Window position to the game's world, by way of the picture. Empty when the picture has no
    // such point; `clamp` is for touches already under way.
    auto toWorld = [this](int x, int y, bool clamp) -> std::optional<engine::Vec2> {
        const std::optional<engine::Vec2> picture = _presenter.windowToPicture(x, y, clamp);
        if (!picture) {
            return std::nullopt;
        }
        return engine::Director::getInstance()->convertScreenToWorld(*picture);
    };
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                _session.quit();
                break;
            case SDL_MOUSEBUTTONDOWN:
                // A press in the bars around the picture touches nothing.
                if (event.button.button == SDL_BUTTON_LEFT && !_pressed) {
                    if (const auto at = toWorld(event.button.x, event.button.y, false)) {
                        _pressed = true;
                        _session.touchBegan(*at);
                    }
                }
                break;
            case SDL_MOUSEMOTION:
                if (_pressed) {
                    // Clamped, so a drag that leaves the picture goes on along its edge instead of
                    // stopping.
                    if (const auto at = toWorld(event.motion.x, event.motion.y, true)) {
                        _session.touchMoved(*at);
                    }
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT && _pressed) {
                    _pressed = false;
                    if (const auto at = toWorld(event.button.x, event.button.y, true)) {
                        _session.touchEnded(*at);
                    }
                }
                break;
            case SDL_KEYDOWN: {
                const SDL_Keycode key = event.key.keysym.sym;
                const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
                // Holding the key sends repeated key-downs, which would flip the mode back and
                // forth.
                if (!event.key.repeat &&
                    (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER)))) {
                    _presenter.toggleFullscreen();
                }
                break;
            }
            case SDL_KEYUP:
                // Acting on the release gives one back step per press, since key repeat sends only
                // key-downs.
                if (event.key.keysym.sym == SDLK_ESCAPE) {
                    // The game's back rule decides; only where it would quit is the player asked first.
                    _session.keyBack([this] {
                        const bool quit = _quitGuard.allowQuit(nowSeconds());
                        if (!quit && _overlay) {
                            _overlay->setNotice(quitNotice());
                        }
                        return quit;
                    });
                } else if (event.key.keysym.sym == SDLK_AC_BACK) {
                    _session.keyBack();
                }
                break;
            case SDL_MOUSEWHEEL: {
                // `preciseY` keeps the fractions of smooth wheels and touchpads. A flipped wheel
                // reports the opposite sign, so it is turned back to keep positive away from the
                // user.
                float notches = event.wheel.preciseY;
                if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                    notches = -notches;
                }
                int x = 0;
                int y = 0;
                SDL_GetMouseState(&x, &y);
                if (const auto at = toWorld(x, y, false); at && notches != 0) {
                    _session.mouseScroll(*at, notches);
                }
                break;
            }
            case SDL_WINDOWEVENT:
                // Only a window that cannot be seen is an app in the background; one that merely lost
                // the focus keeps playing.
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        updateBackground();
                        _presenter.redrawAll();
                        break;
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        _presenter.redrawAll();
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
    }
}

double WindowInput::nowSeconds() const {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

std::string WindowInput::quitNotice() {
    return DataManager::getInstance()->getLanguageType() == DataManager::LANGUAGE_CHINESE
               ? "再按一次 Esc 結束遊戲"
               : "もう一度 Esc で終了します";
}

void WindowInput::paceAndPoll() {
    const uint64_t wait = _pacer.next(SDL_GetPerformanceCounter());
    if (wait > 0) {
        // Whole milliseconds, rounded down: the schedule is absolute, so waking a little early makes
        // no frame late.
        const uint64_t ms = wait * 1000 / SDL_GetPerformanceFrequency();
        if (ms > 0) {
            SDL_Delay(static_cast<Uint32>(ms));
        }
    }
    pollEvents();
    // Checked after the events, so an Escape just read keeps its notice, and the notice goes once
    // the guard no longer waits for a second press.
    if (_overlay && !_quitGuard.isAsking(nowSeconds())) {
        _overlay->setNotice("");
    }
}

float WindowInput::takeFrameSeconds() {
    const uint64_t counter = SDL_GetPerformanceCounter();
    const double seconds =
        static_cast<double>(counter - _lastCounter) / static_cast<double>(SDL_GetPerformanceFrequency());
    // Moves on by the full time even when the result is capped: after a 2 s stall the game
    // advances 0.1 s and the other 1.9 s are dropped, not owed to later frames.
    _lastCounter = counter;
    return static_cast<float>(std::min(seconds, 0.1));
}

void runWindowLoop(Session& session, WindowInput& input) {
    while (!session.isEnded()) {
        input.pollEvents();
        if (session.isInBackground()) {
            // With a null event SDL leaves what arrives in the queue, so the next `pollEvents`
            // handles it. An event, such as the window being restored, ends the wait early.
            SDL_WaitEventTimeout(nullptr, BACKGROUND_WAIT_MS);
            // Throws away the time spent in the background, so the first frame after it does not
            // count that time.
            input.takeFrameSeconds();
            continue;
        }
        session.runFrames(1, input.takeFrameSeconds());
    }
    // However the game ended (back key, closed window), the app goes through the background as a
    // phone's does when it closes, which saves.
    session.quit();
}

}  // namespace desktop
