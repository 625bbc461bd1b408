/*
 * Drives the frame: each step applies a pending scene switch, advances actions, schedules and the
 * transition, and drains the release pool; drawing is a separate call. Scenes are held through
 * plain pointers with manual counts: the pending and the running scene each own one reference,
 * while the transition pointer merely marks the running scene as a transition. Switches are queued
 * and applied at the start of a step, so a scene is not replaced in the middle of an update.
 */
#include "engine/scene/director.h"

#include <algorithm>
#include <cmath>

#include "engine/action/action_manager.h"
#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "engine/input/event_dispatcher.h"
#include "engine/render/image_io.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/scheduler.h"
#include "engine/scene/transition_scene.h"

namespace engine {

namespace {

// Returns a reference to the pointer, so that callers can assign the current Director as well as
// read it.
Director*& current() {
    static Director* director = nullptr;
    return director;
}

}  // namespace

Director* Director::getInstance() {
    if (!current()) {
        current() = new Director();
    }
    return current();
}

Director* Director::resetInstance() {
    destroyInstance();
    return getInstance();
}

void Director::destroyInstance() {
    if (Director* director = current()) {
        delete director;
        current() = nullptr;
    }
}

Director::Director()
    : _scheduler(std::make_unique<Scheduler>()),
      _actionManager(std::make_unique<ActionManager>()),
      _eventDispatcher(std::make_unique<EventDispatcher>(*this)) {}

// The scenes end first, while the scheduler, action manager and dispatcher still exist for their
// exit hooks. The pool is drained after the scenes and again after the actions, so that objects
// released late are gone before the schedules and listeners are cleared.
Director::~Director() {
    // Nodes reach back into this Director while they are torn down: it stays current until the end.
    Director* previous = current();
    current() = this;
    endScenes();
    ReleasePool::drain();
    _actionManager->removeAllActions();
    ReleasePool::drain();
    _scheduler->unscheduleAll();
    _eventDispatcher->removeAllEventListeners();
    // When the destroyed Director was not the current one, the current one is put back.
    current() = previous == this ? nullptr : previous;
}

void Director::setFrameSize(float width, float height) {
    if (width <= 0 || height <= 0) {
        log::error("setFrameSize: empty size");
        return;
    }
    _frameSize = {width, height};
    applyDesignResolution();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    if (width <= 0 || height <= 0) {
        log::error("setDesignResolutionSize: empty size");
        return;
    }
    _requestedDesignSize = {width, height};
    applyDesignResolution();
}

// The requested height has no influence here. A 750 x 1334 frame with a design width of 640 gives
// a scale of 1.171875 and a height of 1138.35, rounded up to 1139.
void Director::applyDesignResolution() {
    // The only policy: fixed width. Worked in double, and a hair below the next whole number counts as
    // that number, so that a frame of exactly the design's aspect keeps the design height.
    double scale = static_cast<double>(_frameSize.width) / _requestedDesignSize.width;
    double height = std::ceil(static_cast<double>(_frameSize.height) / scale - 1e-4);
    _scale = static_cast<float>(scale);
    _designSize = {_requestedDesignSize.width, static_cast<float>(height)};
}

void Director::setAnimationInterval(double seconds) {
    if (seconds > 0) {
        _animationInterval = seconds;
    }
}

// Flips y within the frame before scaling: at scale 2 in a frame 2272 pixels high, pixel (100,
// 272) becomes (50, 1000).
Vec2 Director::convertScreenToWorld(const Vec2& pixel) const {
    return {pixel.x / _scale, (_frameSize.height - pixel.y) / _scale};
}

void Director::runWithScene(Scene* scene) {
    replaceScene(scene);
}

// A second call before the next step replaces the waiting scene, which then never enters.
// Retaining comes before releasing, so that passing the scene already waiting does not destroy it.
void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log::error("replaceScene: null scene");
        return;
    }
    scene->retain();
    if (_nextScene) {
        _nextScene->release();
    }
    _nextScene = scene;
}

bool Director::isInTransition() const {
    return _transition != nullptr;
}

// Needs a pending scene; step checks for one. The pointer is cleared first, so a switch asked for
// by one of the hooks below waits for the next step. The reference held for the pending scene
// passes to the running scene without another retain.
void Director::applyNextScene() {
    Scene* next = _nextScene;
    _nextScene = nullptr;
    // Ends an unfinished transition at once, so that its incoming scene is the running one and
    // becomes the old scene of this switch.
    if (_transition) {
        finishTransition();
    }
    if (auto* transition = dynamic_cast<TransitionScene*>(next)) {
        // Must come before the release below, which gives up the Director's own reference to the
        // old scene.
        transition->begin(_runningScene);
        if (_runningScene) {
            _runningScene->release();  // the transition holds the old scene now
        }
        _runningScene = transition;
        _transition = transition;
        transition->onEnter();
        return;
    }
    if (_runningScene) {
        _runningScene->onExitTransitionDidStart();
        _runningScene->onExit();
        _runningScene->cleanup();
        _runningScene->release();
    }
    _runningScene = next;
    _runningScene->onEnter();
    _runningScene->onEnterTransitionDidFinish();
}

// The local references keep both scenes alive while the transition lets go of them. The old scene
// exits and is cleaned up before the new one hears that the transition has finished.
void Director::finishTransition() {
    TransitionScene* transition = _transition;
    _transition = nullptr;
    RefPtr<Scene> outScene = transition->_outScene;
    RefPtr<Scene> inScene = transition->_inScene;
    transition->_outScene.reset();
    if (outScene) {
        outScene->onExit();
        outScene->cleanup();
    }
    // The transition was the running scene; it leaves quietly, without touching the scenes it held.
    _runningScene = inScene.get();
    // The running scene owns a counted reference of its own, as inScene drops its one on return.
    _runningScene->retain();
    transition->_inScene.reset();
    transition->onExit();
    transition->cleanup();
    // Gives back the reference the transition had as the running scene.
    transition->release();
    inScene->onEnterTransitionDidFinish();
}

// A scene still waiting is dropped without having entered. A transition is finished first, which
// leaves its incoming scene to exit like any other running scene.
void Director::endScenes() {
    if (_nextScene) {
        _nextScene->release();
        _nextScene = nullptr;
    }
    if (_transition) {
        finishTransition();
    }
    if (_runningScene) {
        Scene* scene = _runningScene;
        _runningScene = nullptr;
        scene->onExit();
        scene->cleanup();
        scene->release();
    }
}

void Director::step(float dt) {
    if (_ended || !_animating) {
        return;
    }
    // The step that carries out the end runs no actions or schedules and is not counted as a
    // frame; later steps return at once.
    if (_endRequested) {
        endScenes();
        ReleasePool::drain();
        _ended = true;
        return;
    }
    // A negative dt counts as zero, so time does not run backwards.
    dt = std::max(dt, 0.0f);
    if (_nextScene) {
        applyNextScene();
    }
    _actionManager->update(dt);
    _scheduler->update(dt);
    if (_transition) {
        _transition->advance(dt);
        // Checked right after advancing, so the scenes change hands in the very step in which the
        // transition finishes.
        if (_transition->isFinished()) {
            finishTransition();
        }
    }
    ++_totalFrames;
    // Last in the step, so autoreleased objects last through the whole update.
    ReleasePool::drain();
}

void Director::drawScene(render::Renderer& renderer) {
    if (_runningScene) {
        _runningScene->visit(renderer, AffineTransform::identity());
    }
    if (!_captures.empty()) {
        answerCaptures(renderer);
    }
}

void Director::captureScreen(const std::string& path, CaptureCallback done) {
    _captures.push_back({path, std::move(done)});
}

void Director::answerCaptures(render::Renderer& renderer) {
    // Taken first: a callback may ask for the next capture.
    std::vector<Capture> captures = std::move(_captures);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    _captures.clear();
    render::RgbaImage image;
    // The pixels are read once and written for each waiting capture. If reading fails, nothing is
    // saved, but the callbacks still hear of the failure.
    const bool read = renderer.readPixels(image);
    for (Capture& capture : captures) {
        std::string error;
        const bool written = read && render::savePng(image, capture.path, error);
        if (!written) {
            log::warning("screen capture to %s failed: %s", capture.path.c_str(),
                         read ? error.c_str() : "no pixels");
        }
        if (capture.done) {
            capture.done(written, capture.path);
        }
    }
}

// The list is taken first here too: a capture asked for by a callback stays pending and is not
// failed in this round.
void Director::failPendingCaptures() {
    std::vector<Capture> captures = std::move(_captures);
    _captures.clear();
    for (Capture& capture : captures) {
        if (capture.done) {
            capture.done(false, capture.path);
        }
    }
}

}  // namespace engine
