#include "desktop/window_loop.h"

#include <SDL.h>

#include <algorithm>

#include "desktop/session.h"
#include "engine/render/sdl/sdl_renderer.h"
#include "engine/scene/director.h"

namespace desktop {

namespace {

constexpr unsigned long long FRAME_MS = 16;

// A window position (SDL's window units, origin top left) in world design units.
engine::Vec2 toWorld(engine::render::SdlRenderer& renderer, int x, int y) {
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(renderer.getWindow(), &windowWidth, &windowHeight);
    const float pixelX = windowWidth > 0 ? static_cast<float>(x) * renderer.getPixelWidth() / windowWidth : 0;
    const float pixelY =
        windowHeight > 0 ? static_cast<float>(y) * renderer.getPixelHeight() / windowHeight : 0;
    return engine::Director::getInstance()->convertScreenToWorld(engine::Vec2(pixelX, pixelY));
}

}  // namespace

WindowInput::WindowInput(Session& session, engine::render::SdlRenderer& renderer)
    : _session(session), _renderer(renderer), _lastCounter(SDL_GetPerformanceCounter()) {}

void WindowInput::pollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                _session.quit();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (event.button.button == SDL_BUTTON_LEFT && !_pressed) {
                    _pressed = true;
                    _session.touchBegan(toWorld(_renderer, event.button.x, event.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                if (_pressed) {
                    _session.touchMoved(toWorld(_renderer, event.motion.x, event.motion.y));
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT && _pressed) {
                    _pressed = false;
                    _session.touchEnded(toWorld(_renderer, event.button.x, event.button.y));
                }
                break;
            case SDL_KEYUP:
                if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) {
                    _session.keyBack();
                }
                break;
            case SDL_WINDOWEVENT:
                // A window that is minimised or loses the focus is an app sent to the background.
                if (event.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                    event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    _session.background();
                } else if (event.window.event == SDL_WINDOWEVENT_RESTORED ||
                           event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    _session.foreground();
                }
                break;
            default:
                break;
        }
    }
}

void WindowInput::paceAndPoll() {
    const unsigned long long now = SDL_GetTicks64();
    if (_nextFrameMs > now) {
        SDL_Delay(static_cast<Uint32>(_nextFrameMs - now));
    }
    _nextFrameMs = std::max<unsigned long long>(_nextFrameMs + FRAME_MS, SDL_GetTicks64());
    pollEvents();
}

float WindowInput::takeFrameSeconds() {
    const unsigned long long counter = SDL_GetPerformanceCounter();
    const double seconds =
        static_cast<double>(counter - _lastCounter) / static_cast<double>(SDL_GetPerformanceFrequency());
    _lastCounter = counter;
    return static_cast<float>(std::min(seconds, 0.1));
}

void runWindowLoop(Session& session, WindowInput& input) {
    while (!session.isEnded()) {
        input.pollEvents();
        if (session.isInBackground()) {
            SDL_Delay(50);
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
