/*
 * Owns the game's services and drives them from SDL. start builds them in order of dependence,
 * each handed on as a borrowed pointer, and the destructor takes them down explicitly because the
 * order matters. run measures time and calls frame, which drains SDL's events into handle,
 * delivers results from other threads and the network, then steps and draws. Three flags steer
 * this: _started guards against a start that failed, _background stops stepping and input, and
 * _ended closes the loop.
 */
#include "jni/native_main.h"

#include <filesystem>
#include <random>

#include "app/app_delegate.h"
#include "app/game_wiring.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/key_code.h"
#include "engine/platform/audio/sdl/sdl_audio_engine.h"
#include "engine/platform/file_service.h"
#include "engine/platform/http_client.h"
#include "engine/platform/settings_store.h"
#include "engine/render/sdl/sdl_renderer.h"
#include "engine/scene/director.h"
#include "jni/main_thread_queue.h"
#include "services/tazu_ad_manager.h"

namespace android_jni {

namespace {

constexpr int TOUCH_ID = 0;
// Longer frames (a stall, a debugger) count as this much game time.
constexpr float LONGEST_FRAME_SECONDS = 0.1f;

// A finger position (SDL's 0-1 across the display, from the top left) in world design units.
engine::Vec2 toWorld(const engine::render::SdlRenderer& renderer, float x, float y) {
    // SDL's fraction times the pixel size gives pixels: 0.5 on a display 1080 wide is 540. start
    // gives the Director the same pixel size, which the conversion to world units relies on.
    return engine::Director::getInstance()->convertScreenToWorld(engine::Vec2(
        x * static_cast<float>(renderer.getPixelWidth()), y * static_cast<float>(renderer.getPixelHeight())));
}

}  // namespace

NativeMain::NativeMain(Config config) : _config(std::move(config)) {}

NativeMain::~NativeMain() {
    // Goes first because background needs a living _app.
    if (_started) {
        quit();
    }
    _app.reset();
    engine::Director::destroyInstance();
    _renderer.reset();
    // Flushed once the application and the Director are gone, so that anything they still set
    // while closing is written too. _settings is null if start failed early.
    if (_settings) {
        _settings->flush();
    }
    _wiring.reset();
    _audio.reset();
    if (_sdlStarted) {
        SDL_Quit();
    }
}

bool NativeMain::start(std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start SDL: ") + SDL_GetError();
        return false;
    }
    // Set at once, so that a failure further down still leads to SDL_Quit in the destructor.
    _sdlStarted = true;

    std::error_code ec;
    // With an error code this overload reports failure without throwing, and a directory that
    // exists already is no error.
    std::filesystem::create_directories(_config.writablePath, ec);
    PlatformParts parts;
    parts.writablePath = _config.writablePath;
    parts.assetDir = _config.assetDir;
    if (!GameWiring::check(parts, error)) {
        return false;
    }
    if (!_config.clock) {
        _ownClock = std::make_unique<engine::SystemClock>();
    }
    // The parts hold plain pointers. The objects behind them belong to this class and have to
    // outlive _wiring.
    parts.clock = _config.clock ? _config.clock : _ownClock.get();
    _random = std::make_unique<engine::SeededRandom>(std::random_device{}());
    parts.random = _random.get();
    // The path is made absolute so that a later change of the working directory does not move the
    // settings file.
    _settings = std::make_unique<engine::platform::FileSettingsStore>(
        (std::filesystem::absolute(_config.writablePath) /
         engine::platform::FileSettingsStore::SETTINGS_FILE_NAME)
            .string());
    parts.settings = _settings.get();
    parts.host = _config.host;
    _audio = std::make_unique<engine::platform::SdlAudioEngine>(engine::platform::FileService::getInstance());
    parts.audio = _audio.get();
    _wiring = std::make_unique<GameWiring>(parts);
    if (_config.promoUrl) {
        TazuAdManager::getInstance()->setInfoUrl(*_config.promoUrl);
    }

    // The display's whole size: the game fills the phone's screen.
    SDL_DisplayMode mode{};
    // A portrait size to fall back on when SDL reports no usable display mode.
    if (SDL_GetCurrentDisplayMode(0, &mode) != 0 || mode.w <= 0 || mode.h <= 0) {
        mode.w = 640;
        mode.h = 1136;
    }
    _renderer = engine::render::SdlRenderer::createWindow("Coin Keep", mode.w, mode.h, error);
    if (!_renderer) {
        return false;
    }
    // Uses the renderer's real pixel size, which may differ from the size asked for.
    engine::Director::getInstance()->setFrameSize(static_cast<float>(_renderer->getPixelWidth()),
                                                  static_cast<float>(_renderer->getPixelHeight()));

    _app = std::make_unique<AppDelegate>(_wiring->getArchiveKey());
    _app->initGLContextAttrs();
    if (!_app->applicationDidFinishLaunching()) {
        error = "the game did not start";
        return false;
    }
    // Set only after everything has succeeded, so quit and frame do nothing after a failed start,
    // when _app may still be null.
    _started = true;
    return true;
}

void NativeMain::handle(const SDL_Event& event) {
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    switch (event.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            // Only marks the end. The save comes later, when run or the destructor calls quit.
            _ended = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            background();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            foreground();
            break;
        case SDL_FINGERDOWN:
            if (!_background) {
                dispatcher->dispatchTouchBegan(TOUCH_ID,
                                               toWorld(*_renderer, event.tfinger.x, event.tfinger.y));
            }
            break;
        case SDL_FINGERMOTION:
            if (!_background) {
                dispatcher->dispatchTouchMoved(TOUCH_ID,
                                               toWorld(*_renderer, event.tfinger.x, event.tfinger.y));
            }
            break;
        case SDL_FINGERUP:
            if (!_background) {
                dispatcher->dispatchTouchEnded(TOUCH_ID,
                                               toWorld(*_renderer, event.tfinger.x, event.tfinger.y));
            }
            break;
        case SDL_KEYUP:
            // The back key acts on release; its press falls through to the default case.
            if (event.key.keysym.sym == SDLK_AC_BACK && !_background) {
                dispatcher->dispatchKeyReleased(engine::KeyCode::Back);
            }
            break;
        default:
            break;
    }
}

void NativeMain::background() {
    // Makes repeated calls harmless: the quit at the end of run and the one in the destructor
    // notify the application just once.
    if (_background) {
        return;
    }
    _app->applicationDidEnterBackground();
    _background = true;
}

void NativeMain::foreground() {
    if (!_background) {
        return;
    }
    _background = false;
    _app->applicationWillEnterForeground();
}

bool NativeMain::frame(float dt) {
    if (!_started || _ended) {
        return false;
    }
    SDL_Event event;
    // Empties the queue before the step, so the game sees all input that has arrived by this
    // frame.
    while (SDL_PollEvent(&event)) {
        handle(event);
    }
    // Both run in the background as well, so a finished video or a network answer does not wait
    // for the app to return.
    MainThreadQueue::getInstance().runPending();
    engine::platform::HttpClient::getInstance().poll();
    auto* director = engine::Director::getInstance();
    // _ended is tested again because an event handled just above may have set it.
    if (!_background && !_ended) {
        director->step(dt);
        _renderer->beginFrame(engine::Color4B(0, 0, 0, 255));
        director->drawScene(*_renderer);
        _renderer->endFrame();
        ++_frames;
    }
    _ended = _ended || director->isEnded();
    return !_ended;
}

int NativeMain::run() {
    Uint64 last = SDL_GetPerformanceCounter();
    while (true) {
        const Uint64 now = SDL_GetPerformanceCounter();
        const double seconds =
            static_cast<double>(now - last) / static_cast<double>(SDL_GetPerformanceFrequency());
        last = now;
        // After a stall of 5 seconds the game advances by 0.1, not 5. last is renewed on every
        // pass, so time spent in the background does not build up either.
        if (!frame(std::min(static_cast<float>(seconds), LONGEST_FRAME_SECONDS))) {
            break;
        }
        // Given a null event, the wait leaves what arrives in the queue for the next frame to
        // handle. The 100 ms limit keeps posted work and the network served about ten times a
        // second.
        if (_background) {
            // Nothing is drawn in the background: wait for the events that bring the app back.
            SDL_WaitEventTimeout(nullptr, 100);
        }
    }
    quit();
    return 0;
}

void NativeMain::quit() {
    if (_started) {
        background();
    }
}

}  // namespace android_jni
