#include "web/web_game.h"

#include <SDL.h>
#include <emscripten.h>

#include "app/game_loop.h"
#include "app/platform_parts_builder.h"
#include "desktop/host_overlay.h"
#include "desktop/letterbox.h"
#include "engine/base/log.h"
#include "engine/input/event_dispatcher.h"
#include "engine/render/sdl/pixel_blend.h"
#include "engine/render/sdl/sdl_renderer.h"
#include "engine/scene/director.h"
#include "services/tazu_ad_manager.h"
#include "state/data_manager.h"
#include "web/web_platform_host.h"

namespace web {

namespace {

// Hands the picture, as the bytes red, green, blue, alpha, to the page, which puts it on its canvas.
// clang-format off
EM_JS(void, ck_present, (const uint8_t* pixels, int width, int height), {
    if (Module.ckPresent) {
        Module.ckPresent(pixels, width, height);
    }
});
// clang-format on

}  // namespace

WebGame::WebGame(WebOptions options, std::string dataDir, std::string assetDir)
    : _options(std::move(options)), _dataDir(std::move(dataDir)), _assetDir(std::move(assetDir)) {}

WebGame::~WebGame() {
    // The game goes before the parts it was wired onto.
    _loop.reset();
    if (_parts) {
        _parts->flush();
    }
    _parts.reset();
}

// Before start there is no virtual clock yet, so this answers with the system time even when the
// options hold a `now`.
int64_t WebGame::now() const {
    return _virtualClock ? _virtualClock->now() : engine::SystemClock().now();
}

bool WebGame::start(std::string& error) {
    PlatformParts given;
    given.writablePath = _dataDir;
    given.assetDir = _assetDir;
    given.language = _options.lang;
    if (_options.now) {
        // The parts get the clock as a raw pointer, so it is owned by a member and outlives this
        // call.
        _virtualClock = std::make_unique<engine::VirtualClock>(*_options.now);
        given.clock = _virtualClock.get();
    } else {
        _systemClock = std::make_unique<engine::SystemClock>();
        given.clock = _systemClock.get();
    }
    WebPlatformHost::Config config;
    config.dataDir = _dataDir;
    // The page's stand-ins are seen: the video counts down and the interstitial stays until tapped.
    config.videoSeconds = 5;
    config.interstitialSeconds = 30;
    _host = std::make_unique<WebPlatformHost>(config, *given.clock);
    given.host = _host.get();
    _overlay = std::make_unique<desktop::HostOverlay>();

    // The settings file and the audio engine (the browser's Web Audio, through SDL) are the builder's.
    _parts = std::make_unique<PlatformPartsBuilder>();
    // A failed start leaves `_started` false, so frames and input stay without effect; what was
    // built so far is released by the destructor.
    if (!_parts->build(given, _options.seed, error)) {
        return false;
    }
    GameLoop::Hooks hooks;
    // Each call counts one frame: the 60th moves the virtual clock by one second, before the
    // host's update, matching the 1/60 s steps that frame() passes.
    hooks.beforeStep = [this](float dt) {
        if (_virtualClock) {
            _frameSeconds.countFrame(*_virtualClock);
        }
        _host->update(dt);
    };
    hooks.drawOver = [this](engine::render::Renderer& renderer) { _overlay->draw(renderer, *_host); };
    _loop = std::make_unique<GameLoop>(_parts->parts(), std::move(hooks));
    if (_options.promoUrl) {
        TazuAdManager::getInstance()->setInfoUrl(*_options.promoUrl);
    }

    _renderer = engine::render::SdlRenderer::createHeadless(WIDTH, HEIGHT, error);
    if (!_renderer) {
        return false;
    }
    engine::Director::getInstance()->setFrameSize(static_cast<float>(WIDTH), static_cast<float>(HEIGHT));
    if (!_loop->start()) {
        error = "the game did not start";
        return false;
    }
    _rgba.resize(static_cast<size_t>(WIDTH) * HEIGHT);
    _started = true;
    return true;
}

void WebGame::frame(double dt) {
    if (!_started || _stopped) {
        return;
    }
    // With pauseAt 120 the frames counted 0 to 119 run, and later calls return here before
    // stepping or presenting; 0 means no pause.
    if (isEnded() || (_options.pauseAt > 0 && _framesRun >= _options.pauseAt)) {
        return;
    }
    const double begin = emscripten_get_now();
    // A browser frame late by more than a tenth of a second (a stalled tab) does not jump the game.
    const float seconds = _virtualClock ? FIXED_FRAME_SECONDS : static_cast<float>(std::min(dt, 0.1));
    // Only a frame the loop reports as done is counted and shown, so pauseAt counts these and not
    // the browser's callbacks.
    if (_loop->frame(seconds, _renderer.get(), true)) {
        ++_framesRun;
        present();
    }
    _lastFrameMs = emscripten_get_now() - begin;
}

void WebGame::present() {
    const SDL_Surface* surface = _renderer->getSurface();
    if (!surface) {
        return;
    }
    _rgba.resize(static_cast<size_t>(surface->w) * surface->h);
    if (surface->format->format == SDL_PIXELFORMAT_ARGB8888) {
        // The pitch is in bytes and the stride in pixels: an unpadded row of 640 pixels has 2560 /
        // 4 = 640.
        engine::render::argbToRgbaBytes(static_cast<const uint32_t*>(surface->pixels),
                                        static_cast<size_t>(surface->pitch) / 4, _rgba.data(),
                                        static_cast<size_t>(surface->w), surface->w, surface->h);
    } else if (SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels,
                                 surface->pitch, SDL_PIXELFORMAT_RGBA32, _rgba.data(), surface->w * 4) != 0) {
        engine::log::error("web: the picture cannot be converted: %s", SDL_GetError());
        return;
    }
    // The page receives a pointer into the module's memory, and the next frame overwrites the same
    // buffer.
    ck_present(reinterpret_cast<const uint8_t*>(_rgba.data()), surface->w, surface->h);
}

void WebGame::touch(int phase, int id, double x, double y, double width, double height) {
    if (!_started || _stopped || isInBackground()) {
        return;
    }
    // The page draws the picture through this same letterbox (see Module.ckPresent).
    const desktop::Letterbox box(WIDTH, HEIGHT, static_cast<int>(width), static_cast<int>(height));
    const engine::Vec2 point(static_cast<float>(x), static_cast<float>(y));
    // A touch must begin inside the picture, but its later phases are clamped to the edge, so a
    // drag that leaves the picture still moves and ends.
    const std::optional<engine::Vec2> picture =
        phase == 0 ? box.toPicture(point) : box.toPictureClamped(point);
    if (!picture) {
        return;
    }
    // Picture pixels have their origin at the top left, design units at the bottom left.
    const engine::Vec2 at(picture->x, static_cast<float>(HEIGHT) - picture->y);
    // While the host covers the game no touch reaches the dispatcher; lifting the finger dismisses
    // the interstitial, a cancelled touch does not.
    if (_host->isCovering()) {
        if (phase == 2) {
            _host->dismissInterstitial();
        }
        return;
    }
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    switch (phase) {
        case 0:
            dispatcher->dispatchTouchBegan(id, at);
            break;
        case 1:
            dispatcher->dispatchTouchMoved(id, at);
            break;
        case 2:
            dispatcher->dispatchTouchEnded(id, at);
            break;
        default:
            dispatcher->dispatchTouchCancelled(id, at);
            break;
    }
}

void WebGame::keyBack() {
    if (_started && !_stopped && !isInBackground()) {
        engine::Director::getInstance()->getEventDispatcher()->dispatchKeyReleased(engine::KeyCode::Back);
    }
}

// The flush follows the loop's own background step, so that what this step leaves to be written is
// included.
void WebGame::background() {
    if (_started && !_stopped) {
        _loop->background();
        _parts->flush();
    }
}

void WebGame::foreground() {
    if (_started && !_stopped) {
        _loop->foreground();
    }
}

bool WebGame::isInBackground() const {
    return _loop && _loop->isInBackground();
}

bool WebGame::isEnded() const {
    return _loop && _loop->isEnded();
}

// Nothing clears this flag again, and the loop and parts stay alive until the destructor.
void WebGame::stop() {
    _stopped = true;
}

bool WebGame::startFever() {
    return _started && DataManager::getInstance()->startFeverTime();
}

std::string WebGame::dump() const {
    return _started ? DataManager::getInstance()->dumpJson() : std::string("{}");
}

}  // namespace web
