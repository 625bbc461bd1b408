/*
 * Drives the game for a script or a window: input goes to the director's event dispatcher, and
 * time passes through frame(), which runs the loop. tap, drag and keyBack run frames themselves,
 * while the touch and scroll methods only dispatch and leave the frames to the caller. Those also
 * offer the input to the host first, which takes it while it covers the game. After quit(),
 * runFrames runs no more frames.
 */
#include "desktop/session.h"

#include <climits>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <picojson.h>

#include "app/game_loop.h"
#include "desktop/desktop_platform_host.h"
#include "desktop/stop_signals.h"
#include "engine/base/log.h"
#include "engine/input/event_dispatcher.h"
#include "engine/nodes/label.h"
#include "engine/render/image_io.h"
#include "engine/render/renderer.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"
#include "state/data_manager.h"

namespace desktop {

namespace {

// All touches share this one id, so the moves and the end belong to the touch that began.
constexpr int TOUCH_ID = 0;
const char* const KEPT_RECORDS[] = {"data.plist", "settings.plist", "notifications.json", "host.log"};

// Lists a parent before its children. A hidden node leaves out everything below it, so a visible
// label under a hidden parent is not listed.
void collectTexts(const engine::Node* node, picojson::array& out) {
    if (!node->isVisible()) {
        return;
    }
    if (const auto* label = dynamic_cast<const engine::Label*>(node)) {
        const engine::Vec2 corner = label->convertToWorldSpace(engine::Vec2(0, 0));
        picojson::object o;
        o["text"] = picojson::value(label->getString());
        o["x"] = picojson::value(static_cast<int64_t>(std::lround(corner.x)));
        o["y"] = picojson::value(static_cast<int64_t>(std::lround(corner.y)));
        out.emplace_back(o);
    }
    for (const engine::Node* child : node->getChildren()) {
        collectTexts(child, out);
    }
}

}  // namespace

Session::Session(Parts parts) : _parts(std::move(parts)) {}

bool Session::start() {
    return _parts.loop->start();
}

// Rounds to the nearest frame: 0.5 s gives 30, while 0.008 s gives 0.48 and so none. The negated
// test also turns NaN into 0, and the cap comes before the cast, since casting a double too large
// for an int is undefined.
int Session::framesFor(double seconds) {
    const double frames = std::round(seconds * 60.0);
    if (!(frames > 0)) {
        return 0;
    }
    return frames >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(frames);
}

void Session::frame(float dt, bool draw) {
    // The callback runs only when the loop's frame returns true.
    if (_parts.loop->frame(dt, _parts.renderer, draw) && _parts.afterDrawnFrame) {
        _parts.afterDrawnFrame();
    }
}

void Session::runFrames(int count, float dt) {
    // Checked before each frame, so a stop signal cuts even a long wait short.
    for (int i = 0; i < count && !isEnded(); ++i) {
        frame(dt, _parts.drawEveryFrame);
    }
}

void Session::tap(const engine::Vec2& at) {
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->dispatchTouchBegan(TOUCH_ID, at);
    // A frame between the press and the release lets the game run with the finger down; a tap thus
    // takes two frames.
    frame(FRAME_SECONDS, _parts.drawEveryFrame);
    dispatcher->dispatchTouchEnded(TOUCH_ID, at);
    frame(FRAME_SECONDS, _parts.drawEveryFrame);
}

// While the host covers the game, the whole touch is kept from it. Only the release dismisses the
// cover; the press and the moves are just swallowed.
bool Session::hostTakesTouch(bool ended) {
    if (!_parts.host || !_parts.host->isCovering()) {
        return false;
    }
    if (ended) {
        _parts.host->dismissInterstitial();
    }
    return true;
}

void Session::touchBegan(const engine::Vec2& at) {
    if (hostTakesTouch(false)) {
        return;
    }
    engine::Director::getInstance()->getEventDispatcher()->dispatchTouchBegan(TOUCH_ID, at);
}

void Session::touchMoved(const engine::Vec2& at) {
    if (hostTakesTouch(false)) {
        return;
    }
    engine::Director::getInstance()->getEventDispatcher()->dispatchTouchMoved(TOUCH_ID, at);
}

void Session::touchEnded(const engine::Vec2& at) {
    if (hostTakesTouch(true)) {
        return;
    }
    engine::Director::getInstance()->getEventDispatcher()->dispatchTouchEnded(TOUCH_ID, at);
}

void Session::drag(const engine::Vec2& from, const engine::Vec2& to, double seconds) {
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // At least one step, so a drag of 0 seconds still moves to its end. A drag of 0.05 s has 3
    // steps, at 1/3, 2/3 and 1 of the way, and takes 5 frames with those of the press and the
    // release.
    const int steps = std::max(1, framesFor(seconds));
    dispatcher->dispatchTouchBegan(TOUCH_ID, from);
    frame(FRAME_SECONDS, _parts.drawEveryFrame);
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        dispatcher->dispatchTouchMoved(TOUCH_ID, from + (to - from) * t);
        frame(FRAME_SECONDS, _parts.drawEveryFrame);
    }
    dispatcher->dispatchTouchEnded(TOUCH_ID, to);
    frame(FRAME_SECONDS, _parts.drawEveryFrame);
}

void Session::keyBack(const std::function<bool()>& confirmQuit) {
    auto* director = engine::Director::getInstance();
    director->getEventDispatcher()->dispatchKeyReleased(engine::KeyCode::Back);
    // The question comes only when the key made the game ask to end. A refusal withdraws that
    // request before the next frame runs; without `confirmQuit` the request stands.
    if (confirmQuit && director->isEndRequested() && !confirmQuit()) {
        director->cancelEnd();
    }
    frame(FRAME_SECONDS, _parts.drawEveryFrame);
}

void Session::mouseScroll(const engine::Vec2& at, float notches) {
    if (hostTakesTouch(false)) {
        return;
    }
    engine::Director::getInstance()->getEventDispatcher()->dispatchMouseScroll(at, notches);
}

void Session::background() {
    _parts.loop->background();
}

void Session::foreground() {
    _parts.loop->foreground();
}

bool Session::isInBackground() const {
    return _parts.loop->isInBackground();
}

bool Session::sleep(double seconds) {
    // Without a clock to set there is nothing to move, and the call counts as done.
    if (!_parts.clock) {
        return true;
    }
    const double target = static_cast<double>(_parts.clock->now()) + std::round(seconds);
    // Tested before the clock is touched, so a refused sleep leaves the time as it was. The
    // negated comparison refuses NaN as well as negative lengths.
    if (!(seconds >= 0) || target > static_cast<double>(DataManager::LATEST_TIME)) {
        return false;
    }
    _parts.clock->set(static_cast<int64_t>(target));
    return true;
}

void Session::setVideoReady(bool ready) {
    if (_parts.host) {
        _parts.host->setVideoReady(ready);
    }
}

bool Session::shot(const std::string& name, std::string& error) {
    if (!_parts.renderer) {
        error = "no renderer: screenshots need pixels";
        return false;
    }
    auto* director = engine::Director::getInstance();
    // Draws the scene anew without running the loop, so a shot moves no game time. The pixels are
    // read before endFrame, and the frame is closed before the result is checked, so a failed read
    // does not leave it open.
    _parts.renderer->beginFrame(engine::Color4B(0, 0, 0, 255));
    director->drawScene(*_parts.renderer);
    engine::render::RgbaImage image;
    const bool read = _parts.renderer->readPixels(image);
    _parts.renderer->endFrame();
    if (!read) {
        error = "the renderer could not read its pixels";
        return false;
    }
    std::error_code ec;
    // An error here is not checked; savePng then reports whether the file could be written.
    std::filesystem::create_directories(_parts.screenshotDir, ec);
    const std::string path = (std::filesystem::path(_parts.screenshotDir) / (name + ".png")).string();
    if (!engine::render::savePng(image, path, error)) {
        return false;
    }
    engine::log::info("screenshot %s", path.c_str());
    return true;
}

bool Session::keep(const std::string& name, std::string& error) {
    namespace fs = std::filesystem;
    const fs::path target = fs::path(_parts.screenshotDir) / name;
    std::error_code ec;
    fs::create_directories(target, ec);
    if (ec) {
        error = "cannot create " + target.string() + ": " + ec.message();
        return false;
    }
    for (const char* record : KEPT_RECORDS) {
        const fs::path source = fs::path(_parts.dataDir) / record;
        // An earlier keep of the same name may have left a copy. Removing it first means that a
        // record now absent from the data directory is absent from the kept set too.
        fs::remove(target / record, ec);
        if (!fs::exists(source, ec)) {
            continue;
        }
        if (!fs::copy_file(source, target / record, fs::copy_options::overwrite_existing, ec)) {
            error = "cannot copy " + source.string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

std::string Session::dump() const {
    return _parts.dumpState ? _parts.dumpState() : std::string("{}");
}

std::string Session::texts() const {
    picojson::array list;
    // Without a running scene the list stays empty and the answer is {"texts":[]}.
    if (const engine::Node* scene = engine::Director::getInstance()->getRunningScene()) {
        collectTexts(scene, list);
    }
    picojson::object root;
    root["texts"] = picojson::value(list);
    return picojson::value(root).serialize();
}

void Session::quit() {
    // The game goes to the background before the flag marks the session as ended.
    background();
    _quit = true;
}

bool Session::isEnded() const {
    // Three things end a session: quit(), a stop signal to the process and the loop's own end.
    return _quit || stopSignal() != 0 || _parts.loop->isEnded();
}

}  // namespace desktop
