/*
 * Drives the game for a host: it builds the wiring, then the application on the wiring's archive
 * key, and afterwards turns each host frame into hooks, network results, one Director step and
 * perhaps a picture. Two flags steer it: frames are stepped only after a successful start() and
 * while not in the background.
 */
#include "app/game_loop.h"

#include "app/app_delegate.h"
#include "engine/platform/http_client.h"
#include "engine/render/renderer.h"
#include "engine/scene/director.h"

GameLoop::GameLoop(const PlatformParts& parts, Hooks hooks)
    : _hooks(std::move(hooks)), _wiring(std::make_unique<GameWiring>(parts)) {
    _app = std::make_unique<AppDelegate>(_wiring->getArchiveKey());
    _app->initGLContextAttrs();
}

GameLoop::~GameLoop() {
    engine::Director::destroyInstance();
    _app.reset();
    _wiring.reset();
}

bool GameLoop::start() {
    _started = _app->applicationDidFinishLaunching();
    return _started;
}

bool GameLoop::frame(float dt, engine::render::Renderer* renderer, bool draw) {
    if (_hooks.beforeFrame) {
        _hooks.beforeFrame();
    }
    // Polled ahead of the check below, so network results are still handed out in the background
    // and before start().
    engine::platform::HttpClient::getInstance().poll();
    if (_background || !_started) {
        return false;
    }
    if (_hooks.beforeStep) {
        _hooks.beforeStep(dt);
    }
    auto* director = engine::Director::getInstance();
    director->step(dt);
    // Counts stepped frames whether or not a picture follows.
    ++_frames;
    // A capture the game asked for needs a drawn frame even where frames are not drawn otherwise.
    draw = draw || director->hasPendingCapture();
    if (!draw) {
        return false;
    }
    // The step has already run here, so only the picture is given up; failing the captures ends
    // their wait.
    if (!renderer) {
        director->failPendingCaptures();
        return false;
    }
    renderer->beginFrame(engine::Color4B(0, 0, 0, 255));
    director->drawScene(*renderer);
    if (_hooks.drawOver) {
        _hooks.drawOver(*renderer);
    }
    renderer->endFrame();
    return true;
}

void GameLoop::background() {
    // A repeated call stops here, so the application is told once per trip to the background.
    if (_background || !_started) {
        return;
    }
    _app->applicationDidEnterBackground();
    _background = true;
}

void GameLoop::foreground() {
    if (!_background) {
        return;
    }
    _background = false;
    _app->applicationWillEnterForeground();
}

bool GameLoop::isEnded() const {
    return engine::Director::getInstance()->isEnded();
}
