/*
 * Runs the game on SDL's thread in three stages: start() builds the parts, the loop and the
 * renderer in that order, run() or a caller drives frame(), and quit() sends the loop to the
 * background. Each frame first drains SDL's event queue through handle(), then steps the loop, so
 * input reaches the game before the step it belongs to. Two flags steer this: _started is set only
 * when every stage of start() has succeeded, and _ended, once set, stays set and stops further
 * frames.
 */
#include "jni/native_main.h"

#include "app/game_loop.h"
#include "app/platform_parts_builder.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/key_code.h"
#include "engine/render/sdl/sdl_renderer.h"
#include "engine/scene/director.h"
#include "jni/main_thread_queue.h"
#include "services/tazu_ad_manager.h"

namespace android_jni {

namespace {

// Every finger is reported to the dispatcher under this one id, so the game sees a single touch.
constexpr int TOUCH_ID = 0;
// Longer frames (a stall, a debugger) count as this much game time.
constexpr float LONGEST_FRAME_SECONDS = 0.1f;

// A finger position (SDL's 0-1 across the display, from the top left) in world design units.
engine::Vec2 toWorld(const engine::render::SdlRenderer& renderer, float x, float y) {
    // SDL's fractions become pixels first, since the Director converts from pixels: (0.5, 0.25) on
    // a 1080 by 1920 display is passed on as (540, 480).
    return engine::Director::getInstance()->convertScreenToWorld(engine::Vec2(
        x * static_cast<float>(renderer.getPixelWidth()), y * static_cast<float>(renderer.getPixelHeight())));
}

}  // namespace

NativeMain::NativeMain(Config config) : _config(std::move(config)) {}

NativeMain::~NativeMain() {
    // The background step needs the loop and everything under it, so it comes before anything is
    // torn down.
    quit();
    // The game goes first (its scenes hold the renderer's textures), then the parts it was wired onto.
    _loop.reset();
    _renderer.reset();
    // Null when SDL itself did not start, as start() then returns before making the builder.
    if (_parts) {
        _parts->flush();
    }
    _parts.reset();
    if (_sdlStarted) {
        SDL_Quit();
    }
}

bool NativeMain::start(std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start SDL: ") + SDL_GetError();
        return false;
    }
    // Set at once, so that the destructor shuts SDL down even when a later step of start() fails.
    _sdlStarted = true;

    PlatformParts given;
    given.writablePath = _config.writablePath;
    given.assetDir = _config.assetDir;
    given.clock = _config.clock;
    given.host = _config.host;
    // The system clock, a device-seeded random source, the settings file and the SDL audio engine
    // are the builder's defaults.
    _parts = std::make_unique<PlatformPartsBuilder>();
    if (!_parts->build(given, std::nullopt, error)) {
        return false;
    }
    GameLoop::Hooks hooks;
    hooks.beforeFrame = [] { MainThreadQueue::getInstance().runPending(); };
    _loop = std::make_unique<GameLoop>(_parts->parts(), std::move(hooks));
    // An absent address leaves the manager's own in place; a present but empty one is still handed
    // over.
    if (_config.promoUrl) {
        TazuAdManager::getInstance()->setInfoUrl(*_config.promoUrl);
    }

    // The display's whole size: the game fills the phone's screen.
    SDL_DisplayMode mode{};
    // A failed query or a zero size falls back to a 640 by 1136 window.
    if (SDL_GetCurrentDisplayMode(0, &mode) != 0 || mode.w <= 0 || mode.h <= 0) {
        mode.w = 640;
        mode.h = 1136;
    }
    _renderer = engine::render::SdlRenderer::createWindow("Coin Keep", mode.w, mode.h, error);
    if (!_renderer) {
        return false;
    }
    // The size is in pixels, the same measure toWorld() multiplies by, so touches and drawing
    // agree. It is set before the loop starts, so the application launches with the frame size
    // known.
    engine::Director::getInstance()->setFrameSize(static_cast<float>(_renderer->getPixelWidth()),
                                                  static_cast<float>(_renderer->getPixelHeight()));

    if (!_loop->start()) {
        error = "the game did not start";
        return false;
    }
    // Last of all: until here frame() refuses to run and quit() does nothing.
    _started = true;
    return true;
}

// Touches and the back key are dropped while the game is in the background; ending and lifecycle
// events are handled in either state.
void NativeMain::handle(const SDL_Event& event) {
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    switch (event.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            _ended = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            background();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            foreground();
            break;
        case SDL_FINGERDOWN:
            if (!isInBackground()) {
                dispatcher->dispatchTouchBegan(TOUCH_ID,
                                               toWorld(*_renderer, event.tfinger.x, event.tfinger.y));
            }
            break;
        case SDL_FINGERMOTION:
            if (!isInBackground()) {
                dispatcher->dispatchTouchMoved(TOUCH_ID,
                                               toWorld(*_renderer, event.tfinger.x, event.tfinger.y));
            }
            break;
        case SDL_FINGERUP:
            if (!isInBackground()) {
                dispatcher->dispatchTouchEnded(TOUCH_ID,
                                               toWorld(*_renderer, event.tfinger.x, event.tfinger.y));
            }
            break;
        case SDL_KEYUP:
            if (event.key.keysym.sym == SDLK_AC_BACK && !isInBackground()) {
                dispatcher->dispatchKeyReleased(engine::KeyCode::Back);
            }
            break;
        default:
            break;
    }
}

void NativeMain::background() {
    _loop->background();
}

void NativeMain::foreground() {
    _loop->foreground();
}

bool NativeMain::isInBackground() const {
    return _loop && _loop->isInBackground();
}

long NativeMain::getFrameCount() const {
    return _loop ? _loop->getFrameCount() : 0;
}

bool NativeMain::frame(float dt) {
    // This check also guards _loop, which is null until start() has made it.
    if (!_started || _ended) {
        return false;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        handle(event);
    }
    // An ending event in this batch skips the step, though the rest of the queue has still been
    // drained.
    if (!_ended) {
        _loop->frame(dt, _renderer.get(), true);
    }
    // The game can also end itself during the step, so the loop is asked after it.
    _ended = _ended || _loop->isEnded();
    return !_ended;
}

// Each step's length is measured from the start of the previous turn. A stall of 2 seconds is
// passed on as 0.1, so the game slows down rather than jumping ahead.
int NativeMain::run() {
    Uint64 last = SDL_GetPerformanceCounter();
    while (true) {
        const Uint64 now = SDL_GetPerformanceCounter();
        const double seconds =
            static_cast<double>(now - last) / static_cast<double>(SDL_GetPerformanceFrequency());
        last = now;
        if (!frame(std::min(static_cast<float>(seconds), LONGEST_FRAME_SECONDS))) {
            break;
        }
        // With a null event SDL leaves what arrives in the queue, so the next frame() still polls
        // it. The 100 millisecond limit keeps frames turning over slowly even when no event comes.
        if (isInBackground()) {
            // Nothing is drawn in the background: wait for the events that bring the app back.
            SDL_WaitEventTimeout(nullptr, 100);
        }
    }
    quit();
    return 0;
}

void NativeMain::quit() {
    // Without a completed start() there may be no loop for background() to call.
    if (_started) {
        background();
    }
}

}  // namespace android_jni
