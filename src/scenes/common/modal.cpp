/*
 * Opens a window with a pop-in, blocks input to what lies beneath and takes the window away again.
 * Content belongs in the child layer, which init creates and initLayer can replace. Every way of
 * closing should pass through beginClosing, whose flag lets only the first request through; close
 * does so itself, and dismiss reaches it when no other action is set.
 */
#include "scenes/common/modal.h"

#include "engine/action/composite_actions.h"
#include "engine/action/instant_actions.h"
#include "engine/action/transform_actions.h"
#include "engine/base/log.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/scene/layer.h"

namespace {
constexpr uint8_t DIM_OPACITY = 90;
constexpr float STEP_SECONDS = 0.1f;
}  // namespace

Modal* Modal::create() {
    return engine::createNode(new Modal());
}

bool Modal::init() {
    if (!initWithColor(engine::Color4B(0, 0, 0, DIM_OPACITY))) {
        return false;
    }
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) {
        engine::log::debug("modal ontouchbegan");
        // Claiming the touch is what lets the listener swallow it, wherever on the screen it
        // falls.
        return true;
    };
    auto* dispatcher = getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    // Bound to the window, the listener keeps its place in the drawing order, so the window's own
    // buttons (drawn above it) still ask first; the priority request changes nothing for it.
    dispatcher->setPriority(listener, -1);
    // The wheel stops at the window too: a list behind it must not move while it is open.
    auto* wheel = engine::EventListenerMouse::create();
    wheel->onMouseScroll = [](const engine::Vec2&, float, engine::Event* event) { event->stopPropagation(); };
    dispatcher->addEventListenerWithSceneGraphPriority(wheel, this);

    _childLayer = engine::Layer::create();
    addChild(_childLayer.get());
    // The content starts at a tenth of its size, overshoots to 1.1 and settles at 1.0 after 0.2
    // seconds.
    _childLayer->setScale(0.1f);
    _childLayer->runAction(engine::Sequence::create(engine::ScaleTo::create(STEP_SECONDS, 1.1f),
                                                    engine::ScaleTo::create(STEP_SECONDS, 1.0f)));
    return true;
}

void Modal::initLayer() {
    if (_childLayer) {
        // The old layer goes with its children and any pop-in still running, so content must be
        // added again to the new one.
        _childLayer->removeFromParent();
    }
    _childLayer = engine::Layer::create();
    addChild(_childLayer.get());
}

void Modal::onEnter() {
    engine::LayerColor::onEnter();
    getEventDispatcher()->cancelTouchesBelow(this);
}

bool Modal::beginClosing() {
    if (_closing) {
        return false;
    }
    _closing = true;
    getEventDispatcher()->disableTouchesBelow(this);
    return true;
}

void Modal::dismiss() {
    // A set action replaces close entirely: it has to close the window itself.
    if (_dismissAction) {
        _dismissAction();
    } else {
        close({});
    }
}

void Modal::close(std::function<void()> callback) {
    // When the window is already closing, this callback is dropped and never runs.
    if (!beginClosing()) {
        return;
    }
    if (_childLayer) {
        // The content is first flattened to a tenth of its height, then narrowed.
        _childLayer->runAction(engine::Sequence::create(engine::ScaleTo::create(STEP_SECONDS, 1.0f, 0.1f),
                                                        engine::ScaleTo::create(STEP_SECONDS, 0.1f, 0.1f),
                                                        engine::RemoveSelf::create()));
    }
    // This sequence runs on the window, since the content layer removes itself after 0.2 seconds.
    // The callback comes before RemoveSelf, so the window is still in place while it runs.
    runAction(engine::Sequence::create(engine::DelayTime::create(0.3f), engine::CallFunc::create([callback] {
                                           if (callback) {
                                               callback();
                                           }
                                       }),
                                       engine::RemoveSelf::create()));
}
