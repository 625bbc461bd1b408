/*
 * Routes touches, keys and wheel turns to the registered listeners. A new touch, a key or a wheel
 * turn walks a sorted snapshot from ordered() and rechecks isReachable before each handler; the
 * later phases of a touch go only to the claimers recorded in _touches when it began. Handlers may
 * change the lists while they run, so while _dispatching is above zero removals only set flags and
 * additions wait in _added. The outermost dispatch ends with flush, which merges and prunes.
 */
#include "engine/input/event_dispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/base/log.h"
#include "engine/scene/director.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {

// Numbers the visible nodes of a subtree in drawing order.
void numberInDrawOrder(const Node* node, std::unordered_map<const Node*, size_t>& order) {
    // A hidden node hides its whole subtree, so nothing in it gets a number and ordered() drops
    // the listeners bound there.
    if (!node->isVisible()) {
        return;
    }
    const auto& children = node->getChildren();
    size_t i = 0;
    // Relies on the children being sorted by local z order: the first one at zero or above ends
    // the part drawn beneath the node. With leaf children at -1 and 2 under a root, the first gets
    // 0, the root 1 and the second 2.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) {
        numberInDrawOrder(children[i], order);
    }
    order.emplace(node, order.size());
    for (; i < children.size(); ++i) {
        numberInDrawOrder(children[i], order);
    }
}

// Climbs the parent chain starting at the node itself, so a node counts as within itself.
bool isWithin(const Node* node, const Node* root) {
    for (; node; node = node->getParent()) {
        if (node == root) {
            return true;
        }
    }
    return false;
}

}  // namespace

EventDispatcher::~EventDispatcher() {
    // Listeners that other owners still hold are left unregistered and unbound.
    removeAllEventListeners();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        log::error("addEventListener: null listener or node");
        return;
    }
    if (listener->_registered) {
        log::error("addEventListener: the listener is already registered");
        return;
    }
    // The pointer is borrowed, not retained, so removeEventListenersForTarget has to clear it
    // before the node is freed.
    listener->_node = node;
    listener->_fixedPriority = 0;
    add(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener) {
        log::error("addEventListener: null listener");
        return;
    }
    if (listener->_registered) {
        log::error("addEventListener: the listener is already registered");
        return;
    }
    listener->_node = nullptr;
    listener->_fixedPriority = priority;
    add(listener);
}

void EventDispatcher::add(EventListener* listener) {
    // A listener removed during this dispatch is still in the lists until the flush: it comes back as
    // it is instead of being listed twice.
    bool listed = false;
    for (const auto* list : {&_listeners, &_added}) {
        listed = listed ||
                 std::any_of(list->begin(), list->end(), [&](const auto& l) { return l.get() == listener; });
    }
    listener->_registered = true;
    listener->_removed = false;
    // A listener that comes back gets a fresh number too, so it counts as the newest among equals.
    listener->_order = _nextOrder++;
    // ordered() reads only _listeners, so a listener waiting in _added hears nothing before the
    // flush, not even an event dispatched from inside a handler.
    if (!listed) {
        (_dispatching > 0 ? _added : _listeners).emplace_back(listener);
    }
}

bool EventDispatcher::setPriority(EventListener* listener, int priority) {
    if (!listener || !listener->_registered || listener->_node) {
        return false;
    }
    // Nothing is sorted here, because ordered() sorts for each dispatch; one already under way
    // keeps its order.
    listener->_fixedPriority = priority;
    return true;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->_registered) {
        return;
    }
    listener->_registered = false;
    listener->_removed = true;
    // The listener may stay listed until the flush, and the node may be freed before that, so the
    // pointer is cleared now.
    listener->_node = nullptr;
    if (_dispatching == 0) {
        // This may drop the last reference: a caller that goes on using the listener needs one of
        // its own.
        flush();
    }
}

void EventDispatcher::removeEventListenersForTarget(const Node* node) {
    bool any = false;
    for (auto* list : {&_listeners, &_added}) {
        for (const auto& listener : *list) {
            if (listener->_node == node && !listener->_removed) {
                listener->_registered = false;
                listener->_removed = true;
                listener->_node = nullptr;
                any = true;
            }
        }
    }
    // The flush waits until both loops are done, since it erases from the lists they iterate over.
    if (any && _dispatching == 0) {
        flush();
    }
}

void EventDispatcher::removeAllEventListeners() {
    for (auto* list : {&_listeners, &_added}) {
        for (const auto& listener : *list) {
            listener->_registered = false;
            listener->_removed = true;
            listener->_node = nullptr;
        }
    }
    if (_dispatching == 0) {
        flush();
    }
}

size_t EventDispatcher::getListenerCount() const {
    size_t count = 0;
    for (const auto* list : {&_listeners, &_added}) {
        // Removed listeners stay listed until the flush, so they are left out; disabled ones are
        // counted.
        count += static_cast<size_t>(
            std::count_if(list->begin(), list->end(), [](const auto& l) { return !l->_removed; }));
    }
    return count;
}

void EventDispatcher::flush() {
    // Merging comes before pruning, so that a listener both added and removed during the same
    // dispatch goes as well.
    for (auto& listener : _added) {
        _listeners.push_back(std::move(listener));
    }
    _added.clear();
    std::erase_if(_listeners, [](const RefPtr<EventListener>& l) { return l->_removed; });
    // Claimers hold references of their own and are pruned separately. A touch with none left is
    // forgotten, and its later moves and end are ignored.
    for (auto it = _touches.begin(); it != _touches.end();) {
        std::erase_if(it->second.claimers, [](const auto& l) { return l->_removed; });
        it = it->second.claimers.empty() ? _touches.erase(it) : std::next(it);
    }
}

bool EventDispatcher::isReachable(const EventListener& listener) const {
    if (listener._removed || !listener._enabled) {
        return false;
    }
    const Node* node = listener._node;
    if (!node) {
        return true;
    }
    if (!node->isRunning()) {
        return false;
    }
    for (const Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) {
            return false;
        }
    }
    return true;
}

std::vector<RefPtr<EventListener>> EventDispatcher::ordered(EventListener::Type type) const {
    std::vector<EventListener*> fixed;
    std::vector<EventListener*> bound;
    for (const auto& listener : _listeners) {
        if (listener->_type != type || listener->_removed) {
            continue;
        }
        (listener->_node ? bound : fixed).push_back(listener.get());
    }
    std::stable_sort(fixed.begin(), fixed.end(), [](const EventListener* a, const EventListener* b) {
        return a->_fixedPriority != b->_fixedPriority ? a->_fixedPriority < b->_fixedPriority
                                                      : a->_order < b->_order;
    });
    std::unordered_map<const Node*, size_t> drawOrder;
    if (!bound.empty()) {
        if (Scene* scene = _director.getRunningScene()) {
            numberInDrawOrder(scene, drawOrder);
        }
    }
    // Nodes outside the running scene are not reachable; they sort last and are skipped at dispatch.
    std::erase_if(bound, [&](const EventListener* l) { return !drawOrder.contains(l->_node); });
    // A higher number is drawn later and so lies on top, which is why both comparisons run
    // downwards.
    std::sort(bound.begin(), bound.end(), [&](const EventListener* a, const EventListener* b) {
        size_t oa = drawOrder.at(a->_node);
        size_t ob = drawOrder.at(b->_node);
        return oa != ob ? oa > ob : a->_order > b->_order;
    });
    // Priority 0 belongs after the scene graph. Fixed priorities -5, 0 and 3 with nodes numbered 4
    // and 9 give -5, node 9, node 4, 0, 3.
    auto firstAfterGraph = std::find_if(fixed.begin(), fixed.end(),
                                        [](const EventListener* l) { return l->_fixedPriority >= 0; });
    // The snapshot retains its listeners, so one that a handler removes stays valid for the rest
    // of the loop.
    std::vector<RefPtr<EventListener>> result(fixed.begin(), firstAfterGraph);
    result.insert(result.end(), bound.begin(), bound.end());
    result.insert(result.end(), firstAfterGraph, fixed.end());
    return result;
}

void EventDispatcher::dispatchTouchBegan(int id, const Vec2& location) {
    if (_touches.contains(id)) {
        // A touch that began again without ending: the old one is cancelled first.
        dispatchTouchCancelled(id, _touches[id].touch->getLocation());
    }
    // Comes after the cancellation, so a repeated id still closes its old touch during a
    // transition.
    if (_director.isInTransition()) {
        return;
    }
    ++_dispatching;
    RefPtr<Touch> touch = Touch::create(id, location);
    ActiveTouch active{touch, {}};
    for (const RefPtr<EventListener>& base : ordered(EventListener::Type::TouchOneByOne)) {
        auto* listener = static_cast<EventListenerTouchOneByOne*>(base.get());
        // An earlier handler may have removed, disabled or hidden this listener since the snapshot
        // was taken.
        if (!isReachable(*listener) || !listener->onTouchBegan) {
            continue;
        }
        Event event;
        // Keeps the node alive through the handler, which may remove it from the scene.
        RefPtr<Node> node = listener->_node;
        event._currentTarget = node.get();
        if (listener->onTouchBegan(touch.get(), &event)) {
            active.claimers.emplace_back(listener);
            // A claim alone does not end the loop, so several listeners that do not swallow can
            // share one touch.
            if (listener->isSwallowTouches()) {
                break;
            }
        }
        // A listener can stop the event without claiming the touch; claims made before it still
        // stand.
        if (event._stopped) {
            break;
        }
    }
    // Stored before the flush, which then prunes claimers removed during the loop. An unclaimed
    // touch is not kept, so its moves and end find no entry.
    if (!active.claimers.empty()) {
        _touches[id] = std::move(active);
    }
    if (--_dispatching == 0) {
        flush();
    }
}

void EventDispatcher::dispatchTouchMoved(int id, const Vec2& location) {
    dispatchToClaimers(id, location, Phase::Moved);
}

void EventDispatcher::dispatchTouchEnded(int id, const Vec2& location) {
    dispatchToClaimers(id, location, Phase::Ended);
}

void EventDispatcher::dispatchTouchCancelled(int id, const Vec2& location) {
    dispatchToClaimers(id, location, Phase::Cancelled);
}

void EventDispatcher::dispatchToClaimers(int id, const Vec2& location, Phase phase) {
    auto it = _touches.find(id);
    if (it == _touches.end()) {
        return;
    }
    // A copy, because a handler may change _touches during the loop; it also keeps the touch and
    // its claimers alive after the erase.
    ActiveTouch active = it->second;
    if (phase != Phase::Moved) {
        // Erased before any handler runs, so a handler that begins a touch with the same id starts
        // a new entry.
        _touches.erase(it);
    }
    // Claimers share one Touch, so it moves once, before the loop, and they all get the same
    // delta.
    active.touch->moveTo(location);
    ++_dispatching;
    for (const auto& listener : active.claimers) {
        if (!isReachable(*listener)) {
            continue;
        }
        auto& handler = phase == Phase::Moved   ? listener->onTouchMoved
                        : phase == Phase::Ended ? listener->onTouchEnded
                                                : listener->onTouchCancelled;
        if (!handler) {
            continue;
        }
        Event event;
        RefPtr<Node> node = listener->_node;
        event._currentTarget = node.get();
        handler(active.touch.get(), &event);
    }
    if (--_dispatching == 0) {
        flush();
    }
}

void EventDispatcher::cancelTouchesBelow(const Node* cover) {
    if (!cover || _touches.empty()) {
        return;
    }
    std::unordered_map<const Node*, size_t> drawOrder;
    if (Scene* scene = _director.getRunningScene()) {
        numberInDrawOrder(scene, drawOrder);
    }
    const auto coverAt = drawOrder.find(cover);
    cancelClaimers([&](const EventListener& listener) {
        const Node* node = listener._node;
        // Listeners without a node have no place in the drawing order and keep their touches. So
        // do those in the cover's own subtree, even where a negative z order draws them before it.
        if (!node || isWithin(node, cover)) {
            return false;
        }
        // With the cover at 7, a node at 3 loses its touch and one at 9 keeps it. If the cover
        // itself is not drawn, every bound claimer outside its subtree loses its touch.
        const auto nodeAt = drawOrder.find(node);
        // A node no longer drawn cannot be reached anyway: its touch is let go as well.
        return nodeAt == drawOrder.end() || coverAt == drawOrder.end() || nodeAt->second < coverAt->second;
    });
}

void EventDispatcher::disableTouchesBelow(const Node* root) {
    if (!root) {
        return;
    }
    auto below = [root](const EventListener& listener) {
        return listener._node && listener._node != root && isWithin(listener._node, root);
    };
    // Must come before the disabling: isReachable rejects disabled listeners, so in the other
    // order the claims would be dropped without onTouchCancelled being called.
    cancelClaimers(below);
    for (auto* list : {&_listeners, &_added}) {
        for (const auto& listener : *list) {
            // Keyboard and mouse listeners below the root stay enabled.
            if (listener->_type == EventListener::Type::TouchOneByOne && below(*listener)) {
                listener->setEnabled(false);
            }
        }
    }
}

void EventDispatcher::cancelClaimers(const std::function<bool(const EventListener&)>& covered) {
    // The claims are taken out of _touches first and the handlers run afterwards, because a
    // handler may change _touches and invalidate the iterators.
    std::vector<std::pair<RefPtr<Touch>, RefPtr<EventListenerTouchOneByOne>>> cancelled;
    for (auto it = _touches.begin(); it != _touches.end();) {
        auto& claimers = it->second.claimers;
        for (auto claimer = claimers.begin(); claimer != claimers.end();) {
            if (covered(**claimer)) {
                cancelled.emplace_back(it->second.touch, *claimer);
                claimer = claimers.erase(claimer);
            } else {
                ++claimer;
            }
        }
        it = claimers.empty() ? _touches.erase(it) : std::next(it);
    }
    ++_dispatching;
    for (const auto& [touch, listener] : cancelled) {
        // A listener that is no longer reachable has already lost its claim; it just gets no call.
        if (!isReachable(*listener) || !listener->onTouchCancelled) {
            continue;
        }
        Event event;
        RefPtr<Node> node = listener->_node;
        event._currentTarget = node.get();
        listener->onTouchCancelled(touch.get(), &event);
    }
    if (--_dispatching == 0) {
        flush();
    }
}

void EventDispatcher::dispatchKeyPressed(KeyCode key) {
    dispatchKey(key, false);
}

void EventDispatcher::dispatchKeyReleased(KeyCode key) {
    dispatchKey(key, true);
}

void EventDispatcher::dispatchKey(KeyCode key, bool released) {
    // Releases are dropped here as well as presses, so a handler cannot count on a release after
    // each press.
    if (_director.isInTransition()) {
        return;
    }
    ++_dispatching;
    for (const RefPtr<EventListener>& base : ordered(EventListener::Type::Keyboard)) {
        // The cast relies on ordered() returning only listeners of the requested type.
        auto* listener = static_cast<EventListenerKeyboard*>(base.get());
        // Refers to the listener's own member, which the snapshot keeps alive even if the handler
        // removes its listener.
        auto& handler = released ? listener->onKeyReleased : listener->onKeyPressed;
        if (!isReachable(*listener) || !handler) {
            continue;
        }
        Event event;
        RefPtr<Node> node = listener->_node;
        event._currentTarget = node.get();
        handler(key, &event);
        if (event._stopped) {
            break;
        }
    }
    if (--_dispatching == 0) {
        flush();
    }
}

void EventDispatcher::dispatchMouseScroll(const Vec2& location, float scrollY) {
    if (_director.isInTransition()) {
        return;
    }
    ++_dispatching;
    for (const RefPtr<EventListener>& base : ordered(EventListener::Type::Mouse)) {
        auto* listener = static_cast<EventListenerMouse*>(base.get());
        if (!isReachable(*listener) || !listener->onMouseScroll) {
            continue;
        }
        Event event;
        RefPtr<Node> node = listener->_node;
        event._currentTarget = node.get();
        // Nothing is claimed or remembered: each wheel turn asks the listeners afresh.
        listener->onMouseScroll(location, scrollY, &event);
        if (event._stopped) {
            break;
        }
    }
    if (--_dispatching == 0) {
        flush();
    }
}

}  // namespace engine
