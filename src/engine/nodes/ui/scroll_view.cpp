/*
 * Moves an inner container node inside a fixed view, following a finger, the wheel, a timed
 * animation or the motion left after a release. Children added to the view go to the container,
 * whose position is the scroll state: from the minimum offset up to 0 on each axis when within
 * bounds. Touches move it directly and record samples; the release turns these into a speed, and
 * advance, run by the scheduler, carries on the glide, spring or animation. These moves pass
 * through moveContainerTo, which raises the began and scrolling events, while notify lets an ended
 * event out only after a move.
 */
#include "engine/nodes/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/input/touch.h"
#include "engine/render/renderer.h"

namespace engine::ui {

namespace {

const std::string MOTION_KEY = "ScrollView.motion";
// A spring is at rest when this close to its edge (and slow).
constexpr float REST_DISTANCE = 0.5f;
// Positions this close to an edge count as on it.
constexpr float EDGE_EPSILON = 1e-3f;

}  // namespace

ScrollView* ScrollView::create() {
    return createNode(new ScrollView());
}

bool ScrollView::init() {
    if (!Node::init()) {
        return false;
    }
    _container = Node::create();
    // The qualified call makes the container a child of the view itself; the view's own addChild
    // would hand it to the container.
    Node::addChild(_container, 0, INVALID_TAG);
    _listener = EventListenerTouchOneByOne::create();
    _listener->setSwallowTouches(true);
    _listener->onTouchBegan = [this](Touch* touch, Event*) { return onTouchBegan(touch); };
    _listener->onTouchMoved = [this](Touch* touch, Event*) { onTouchMoved(touch); };
    _listener->onTouchEnded = [this](Touch* touch, Event*) { onTouchEnded(touch); };
    _listener->onTouchCancelled = [this](Touch* touch, Event*) { onTouchEnded(touch); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_listener.get(), this);
    _wheelListener = EventListenerMouse::create();
    _wheelListener->onMouseScroll = [this](const Vec2& location, float scrollY, Event* event) {
        if (onMouseScroll(location, scrollY)) {
            event->stopPropagation();
        }
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_wheelListener.get(), this);
    return true;
}

void ScrollView::onEnter() {
    Node::onEnter();
    Node::schedule([this](float dt) { advance(dt); }, MOTION_KEY);
}

void ScrollView::onExit() {
    // Dropping the drag here matters because a leftover _dragging would make onTouchBegan refuse
    // later touches and keep advance idle.
    _dragging = false;
    _touchId = -1;
    _samples.clear();
    Node::onExit();
}

void ScrollView::setDirection(Direction direction) {
    _direction = direction;
    stopMotion();
}

void ScrollView::setContentSize(const Size& size) {
    Node::setContentSize(size);
    // The container does not exist until init has made it. Once it does, the requested inner size
    // is applied again, which also returns the view to its top left.
    if (_container) {
        setInnerContainerSize(_requestedInnerSize);
    }
}

void ScrollView::setInnerContainerSize(const Size& size) {
    // The size is kept as asked, not as enlarged below, so that shrinking the view later can
    // shrink the container again.
    _requestedInnerSize = size;
    const Size& view = Node::getContentSize();
    _container->setContentSize({std::max(size.width, view.width), std::max(size.height, view.height)});
    showTopLeft();
}

const Size& ScrollView::getInnerContainerSize() const {
    return _container->getContentSize();
}

void ScrollView::showTopLeft() {
    stopMotion();
    // The origin is bottom left: a view 100 high over a container 300 high needs y = -200 to bring
    // the container's top to 100.
    _container->setPosition(0, Node::getContentSize().height - _container->getContentSize().height);
}

Vec2 ScrollView::getMinContainerOffset() const {
    const Size& view = Node::getContentSize();
    const Size& inner = _container->getContentSize();
    // The lowest position shows the far right and the top; 0 shows the left and the bottom.
    return {std::min(0.0f, view.width - inner.width), std::min(0.0f, view.height - inner.height)};
}

Vec2 ScrollView::getInnerContainerPosition() const {
    return _container->getPosition();
}

void ScrollView::setInnerContainerPosition(const Vec2& position) {
    stopMotion();
    // The position is taken as given, even outside the bounds; setContentOffset is the clamped
    // way.
    moveContainerTo(position);
    // While a finger is down the scroll is not over, so the ended event is left to the release.
    if (!_dragging) {
        notify(EventType::SCROLLING_ENDED);
    }
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    setContentOffsetInDuration(offset, animated ? OFFSET_ANIMATION_DURATION : 0.0f);
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float duration) {
    Vec2 low = getMinContainerOffset();
    Vec2 target(std::clamp(offset.x, low.x, 0.0f), std::clamp(offset.y, low.y, 0.0f));
    if (duration <= 0) {
        setInnerContainerPosition(target);
        return;
    }
    // stopMotion clears _animating, so it has to come before the flag is set.
    stopMotion();
    _animating = true;
    _animationFrom = getInnerContainerPosition();
    _animationTo = target;
    _animationDuration = duration;
    _animationElapsed = 0;
}

void ScrollView::jumpToTop() {
    setContentOffset({getInnerContainerPosition().x, getMinContainerOffset().y});
}

void ScrollView::jumpToBottom() {
    setContentOffset({getInnerContainerPosition().x, 0});
}

void ScrollView::setSwallowTouches(bool swallow) {
    _listener->setSwallowTouches(swallow);
}

bool ScrollView::isSwallowTouches() const {
    return _listener->isSwallowTouches();
}

bool ScrollView::isAutoScrolling() const {
    return _animating || _x.motion != Motion::REST || _y.motion != Motion::REST;
}

void ScrollView::addChild(Node* child) {
    _container->addChild(child);
}

void ScrollView::addChild(Node* child, int localZOrder) {
    _container->addChild(child, localZOrder);
}

void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    _container->addChild(child, localZOrder, tag);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    if (child != _container) {
        _container->removeChild(child, cleanup);
    }
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    _container->removeAllChildrenWithCleanup(cleanup);
}

Node* ScrollView::getChildByTag(int tag) const {
    return _container->getChildByTag(tag);
}

const std::vector<Node*>& ScrollView::getChildren() const {
    return _container->getChildren();
}

size_t ScrollView::getChildrenCount() const {
    return _container->getChildrenCount();
}

Rect ScrollView::getClippingWorldRect() const {
    if (!_clippingEnabled) {
        return {-1e9f, -1e9f, 2e9f, 2e9f};
    }
    const Size& view = Node::getContentSize();
    return getNodeToWorldTransform().applyToRect(Rect(0, 0, view.width, view.height));
}

void ScrollView::visit(render::Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!isVisible()) {
        return;
    }
    if (!_clippingEnabled) {
        Node::visit(renderer, parentToWorld);
        return;
    }
    const Size& view = Node::getContentSize();
    AffineTransform toWorld = parentToWorld.after(getNodeToParentTransform());
    // The clip covers the view, not the container, and is popped once the children are drawn, or
    // it would also cut later nodes.
    renderer.pushClipRect(toWorld.applyToRect(Rect(0, 0, view.width, view.height)));
    Node::visit(renderer, parentToWorld);
    renderer.popClipRect();
}

void ScrollView::notify(EventType type) {
    if (type == EventType::SCROLLING_ENDED) {
        // An end without a move before it is swallowed, so callers may report the end without
        // checking whether anything moved.
        if (!_movedSinceRest) {
            return;
        }
        _movedSinceRest = false;
    }
    if (_eventCallback) {
        // The callback may drop the last reference to this view or replace _eventCallback; the
        // reference and the copy keep both alive until it returns.
        RefPtr<ScrollView> self(this);
        EventCallback callback = _eventCallback;
        callback(this, type);
    }
}

void ScrollView::moveContainerTo(const Vec2& position) {
    if (position == _container->getPosition()) {
        return;
    }
    _container->setPosition(position);
    if (!_movedSinceRest) {
        // The flag is set before the event goes out, so a move made inside the callback does not
        // raise a second began event.
        _movedSinceRest = true;
        notify(EventType::SCROLLING_BEGAN);
    }
    notify(EventType::SCROLLING);
}

void ScrollView::stopMotion() {
    _x = Axis{};
    _y = Axis{};
    _animating = false;
}

float ScrollView::dragAxis(float position, float delta, float low, float high) const {
    if (!_bounceEnabled) {
        return std::clamp(position + delta, low, high);
    }
    // Past an edge the container follows the finger at half speed: map to a space where the overshoot
    // counts double, move there, and map back.
    auto toFinger = [&](float p) {
        return p < low ? low + 2 * (p - low) : p > high ? high + 2 * (p - high) : p;
    };
    // With high 0, position 10 counts as 20 for the finger; a move of 10 makes 30, which maps back
    // to 15. A move of -30 makes -10, already inside, and is taken whole.
    float q = toFinger(position) + delta;
    return q < low ? low + (q - low) / 2 : q > high ? high + (q - high) / 2 : q;
}

bool ScrollView::onMouseScroll(const Vec2& location, float scrollY) {
    if (!_touchEnabled || _dragging || _direction == Direction::NONE || !isWorldPointOnNode(this, location) ||
        !isInsideClippingAncestors(this, location)) {
        return false;
    }
    const Vec2 low = getMinContainerOffset();
    Vec2 position = getInnerContainerPosition();
    // Turning the wheel towards the user shows what lies further down (or further right).
    if (scrollsY()) {
        position.y = std::clamp(position.y - scrollY * WHEEL_STEP, low.y, 0.0f);
    } else {
        position.x = std::clamp(position.x + scrollY * WHEEL_STEP, low.x, 0.0f);
    }
    stopMotion();
    moveContainerTo(position);
    // This also closes a glide that the wheel cut short with the container already at its edge.
    notify(EventType::SCROLLING_ENDED);
    return true;
}

bool ScrollView::onTouchBegan(Touch* touch) {
    if (!_touchEnabled || _dragging || !isWorldPointOnNode(this, touch->getLocation()) ||
        !isInsideClippingAncestors(this, touch->getLocation())) {
        return false;
    }
    stopMotion();
    _dragging = true;
    _touchId = touch->getId();
    _samples.clear();
    _samples.push_back({_clock, getInnerContainerPosition()});
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    if (!_dragging || touch->getId() != _touchId) {
        return;
    }
    // Both points are converted to node space, so a scaled or rotated view still moves by the
    // distance the finger covers in its own units.
    Vec2 delta = convertToNodeSpace(touch->getLocation()) - convertToNodeSpace(touch->getPreviousLocation());
    Vec2 position = getInnerContainerPosition();
    Vec2 low = getMinContainerOffset();
    if (scrollsX()) {
        position.x = dragAxis(position.x, delta.x, low.x, 0);
    }
    if (scrollsY()) {
        position.y = dragAxis(position.y, delta.y, low.y, 0);
    }
    moveContainerTo(position);
    _samples.push_back({_clock, position});
    // Only the recent stretch matters for the release speed.
    while (_samples.size() > 2 && _samples[1].time < _clock - VELOCITY_WINDOW) {
        _samples.erase(_samples.begin());
    }
}

void ScrollView::onTouchEnded(Touch* touch) {
    if (!_dragging || touch->getId() != _touchId) {
        return;
    }
    // The last stretch of the path since the last move counts as a move.
    onTouchMoved(touch);
    // Cleared only now because onTouchMoved ignores touches without a drag.
    _dragging = false;
    _touchId = -1;
    Vec2 velocity;
    const Sample& last = _samples.back();
    auto first = std::find_if(_samples.begin(), _samples.end(),
                              [&](const Sample& s) { return s.time >= _clock - VELOCITY_WINDOW; });
    if (first != _samples.end() && last.time >= _clock - VELOCITY_WINDOW) {
        double span = last.time - first->time;
        // A finger held still before lifting has only the sample just added inside the window, so
        // the span is 0 and no speed results. Moving 20 units in 0.05 s gives 400 units per
        // second.
        if (span > 0) {
            velocity = (last.position - first->position) / static_cast<float>(span);
        }
    }
    _samples.clear();
    startRelease(velocity);
}

void ScrollView::startRelease(const Vec2& velocity) {
    Vec2 position = getInnerContainerPosition();
    Vec2 low = getMinContainerOffset();
    if (scrollsX()) {
        releaseAxis(_x, position.x, velocity.x, low.x, 0);
    }
    if (scrollsY()) {
        releaseAxis(_y, position.y, velocity.y, low.y, 0);
    }
    // If neither axis has to move, the scroll is over now; otherwise advance reports the end.
    if (!isAutoScrolling()) {
        notify(EventType::SCROLLING_ENDED);
    }
}

void ScrollView::releaseAxis(Axis& axis, float position, float velocity, float low, float high) {
    float speed = _inertiaEnabled ? std::clamp(velocity, -MAX_GLIDE_SPEED, MAX_GLIDE_SPEED) : 0.0f;
    bool below = position < low - EDGE_EPSILON;
    bool above = position > high + EDGE_EPSILON;
    axis = Axis{};
    if (below || above) {
        if (!_bounceEnabled) {
            return;  // put there directly; it stays
        }
        // Below the low edge a positive speed leads back inside, above the high edge a negative
        // one does. A fast return glides on instead of stopping at the edge; a slow or outward one
        // is pulled back by the spring.
        bool inward = below ? speed > 0 : speed < 0;
        if (inward && std::fabs(speed) >= MIN_GLIDE_SPEED) {
            axis.motion = Motion::GLIDE;
        } else {
            axis.motion = Motion::SPRING;
            axis.target = below ? low : high;
        }
        // The spring takes over the release speed, so an outward flick still travels on before it
        // turns.
        axis.velocity = speed;
        return;
    }
    if (std::fabs(speed) >= MIN_GLIDE_SPEED) {
        axis.motion = Motion::GLIDE;
        axis.velocity = speed;
    }
}

float ScrollView::advanceAxis(Axis& axis, float position, float dt, float low, float high) {
    if (axis.motion == Motion::GLIDE) {
        // Exact for v' = -k v over the frame, whatever its length.
        float decay = std::exp(-INERTIA_DECAY * dt);
        // This is the integral of the decaying speed; a glide left alone covers velocity /
        // INERTIA_DECAY in total.
        position += axis.velocity * (1 - decay) / INERTIA_DECAY;
        axis.velocity *= decay;
        bool below = position < low;
        bool above = position > high;
        bool slow = std::fabs(axis.velocity) < REST_SPEED;
        bool outward = (below && axis.velocity < 0) || (above && axis.velocity > 0);
        // A glide that is outside but heading in fast enough is left alone; outward, or too slow
        // to get back, it ends here.
        if ((below || above) && (outward || slow)) {
            if (!_bounceEnabled) {
                axis = Axis{};
                return below ? low : high;
            }
            axis.motion = Motion::SPRING;
            axis.target = below ? low : high;
        } else if (slow && !below && !above) {
            axis = Axis{};
        }
        return position;
    }
    if (axis.motion == Motion::SPRING) {
        // A critically damped spring, solved exactly over the frame:
        // x(t) = (x0 + (v0 + w x0) t) e^(-w t).
        const float w = BOUNCE_STIFFNESS;
        float x = position - axis.target;
        float e = std::exp(-w * dt);
        float impulse = axis.velocity + w * x;
        float nextX = (x + impulse * dt) * e;
        // This is the derivative of x(t) at the end of the step, so splitting the time into
        // shorter steps gives the same path.
        axis.velocity = (axis.velocity - w * impulse * dt) * e;
        // Both must be small: tested on distance alone, a container crossing the edge at speed
        // would stop dead there.
        if (std::fabs(nextX) < REST_DISTANCE && std::fabs(axis.velocity) < REST_SPEED) {
            float target = axis.target;
            axis = Axis{};
            return target;
        }
        return axis.target + nextX;
    }
    return position;
}

void ScrollView::advance(float dt) {
    // The clock runs during drags too, since the samples take their times from it.
    _clock += dt;
    if (_dragging) {
        return;
    }
    if (_animating) {
        _animationElapsed += dt;
        float t = std::min(1.0f, _animationElapsed / _animationDuration);
        // The cubic curve starts fast and ends gently: at half the time, 1 - 0.125 = 0.875 of the
        // way is done.
        float eased = 1 - (1 - t) * (1 - t) * (1 - t);
        moveContainerTo(_animationFrom + (_animationTo - _animationFrom) * eased);
        if (t >= 1) {
            _animating = false;
            notify(EventType::SCROLLING_ENDED);
        }
        return;
    }
    if (_x.motion == Motion::REST && _y.motion == Motion::REST) {
        return;
    }
    Vec2 position = getInnerContainerPosition();
    Vec2 low = getMinContainerOffset();
    position.x = advanceAxis(_x, position.x, dt, low.x, 0);
    position.y = advanceAxis(_y, position.y, dt, low.y, 0);
    moveContainerTo(position);
    if (!isAutoScrolling()) {
        notify(EventType::SCROLLING_ENDED);
    }
}

}  // namespace engine::ui
