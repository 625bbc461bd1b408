/*
 * Keeps the scene tree and works out from it where, in what order and in what colour nodes are
 * drawn. Children sit in one vector sorted by z-order, which visit walks once, drawing the node
 * itself between the negative ones and the rest. Transforms and displayed colours are not cached
 * but worked out through the parents on demand, so the geometry setters just store values.
 * Entering and leaving spread down from addChild and detachChild, and the running flag they set
 * decides whether the scheduler calls a node. Actions, schedules and listeners live in the
 * Director's managers, so the destructor has to clear them there.
 */
#include "engine/scene/node.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <numbers>

#include "engine/action/action.h"
#include "engine/action/action_manager.h"
#include "engine/base/log.h"
#include "engine/input/event_dispatcher.h"
#include "engine/scene/director.h"
#include "engine/scene/scheduler.h"

namespace engine {

namespace {

// Shares the key space of the node's other schedules: a callback scheduled under this key replaces
// the per-frame update.
const std::string UPDATE_KEY = "__update";

}  // namespace

Node* Node::create() {
    return createNode(new Node());
}

namespace {

// Hands out the placement blocks of nodes, side by side in chunks, and takes them back for reuse.
class PlacementPool {
  public:
    NodePlacement* take() {
        std::lock_guard lock(_mutex);
        if (_free.empty()) {
            grow();
        }
        // Last in, first out: a block just given back is the next one handed out, and it still
        // holds its former node's position and running flag until the reset below.
        NodePlacement* placement = _free.back();
        _free.pop_back();
        *placement = NodePlacement{};
        return placement;
    }
    void give(NodePlacement* placement) {
        std::lock_guard lock(_mutex);
        _free.push_back(placement);
    }

  private:
    static constexpr size_t CHUNK = 1024;
    void grow() {
        // Adding a chunk may reallocate the vector, but that moves only the owning pointers; the
        // blocks stay put, so the pointers held by nodes remain valid.
        _chunks.push_back(std::make_unique<NodePlacement[]>(CHUNK));
        NodePlacement* chunk = _chunks.back().get();
        // Backwards, so that the nodes made next get ascending addresses.
        for (size_t i = CHUNK; i-- > 0;) {
            _free.push_back(&chunk[i]);
        }
    }

    std::mutex _mutex;
    std::vector<std::unique_ptr<NodePlacement[]>> _chunks;
    std::vector<NodePlacement*> _free;
};

// Never destroyed: nodes may still be let go while the program's statics are torn down.
PlacementPool& placementPool() {
    static auto* pool = new PlacementPool;
    return *pool;
}

}  // namespace

Node::Node() : _placement(placementPool().take()), _director(Director::getInstance()) {}

Node::~Node() {
    // Children outlive their parent only if someone else holds them; they are stopped for good so that
    // their actions cannot keep them alive, paused, forever.
    for (Node* child : _children) {
        // A child held elsewhere must not keep a pointer to this dying parent; with the link
        // cleared it can be added to another node.
        child->_parent = nullptr;
        child->cleanup();
        child->release();
    }
    _children.clear();
    _director->getActionManager()->removeAllActionsFromTarget(this);
    _director->getScheduler()->unscheduleAllForTarget(this);
    _director->getEventDispatcher()->removeEventListenersForTarget(this);
    placementPool().give(_placement);
}

void Node::addChild(Node* child) {
    addChild(child, child ? child->_localZOrder : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    addChild(child, localZOrder, child ? child->_tag : INVALID_TAG);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) {
        log::error("addChild: null child");
        return;
    }
    if (child->_parent || child == this) {
        log::error("addChild: the child already has a parent");
        return;
    }
    child->retain();
    child->_tag = tag;
    child->_parent = this;
    insertChild(child, localZOrder);
    // Under a parent that is not running the child stays idle until the parent's own onEnter
    // reaches it. Under a running one there is no transition to wait for, so both enter steps
    // follow at once.
    if (_placement->running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Node* child, int localZOrder) {
    // After every sibling of the same z-order: equal z-orders keep the order of adding.
    child->_localZOrder = localZOrder;
    // upper_bound finds the first sibling with a greater z-order: among siblings at -1, 0, 0, 2 a
    // new 0 goes to index 3, after both zeros and before the 2.
    auto at = std::upper_bound(_children.begin(), _children.end(), localZOrder,
                               [](int z, const Node* other) { return z < other->_localZOrder; });
    _children.insert(at, child);
}

void Node::setLocalZOrder(int z) {
    if (!_parent) {
        _localZOrder = z;
        return;
    }
    auto& siblings = _parent->_children;
    // Taken out and put back, since changing the value in place would break the sorting that
    // insertChild relies on. Setting the z-order a node already has therefore moves it after its
    // equals. The parent's reference is kept throughout.
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    _parent->insertChild(this, z);
}

void Node::removeChild(Node* child, bool cleanup) {
    auto it = std::find(_children.begin(), _children.end(), child);
    if (it != _children.end()) {
        detachChild(static_cast<size_t>(it - _children.begin()), cleanup);
    }
}

void Node::detachChild(size_t index, bool cleanup) {
    Node* child = _children[index];
    // The exit callbacks may change this node's children: remove the child from the list first.
    _children.erase(_children.begin() + static_cast<std::ptrdiff_t>(index));
    if (child->_placement->running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) {
        child->cleanup();
    }
    // The parent link lasts through the exit callbacks and cleanup, so getParent still works in
    // them. The release comes last because it may free the child.
    child->_parent = nullptr;
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    }
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // The list is read again on each pass, so children that exit callbacks add or remove are
    // accounted for. Taking the last one spares the erase from shifting the others.
    while (!_children.empty()) {
        detachChild(_children.size() - 1, cleanup);
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) {
        // The parent's release may destroy this node, so no member may be touched after this call.
        _parent->removeChild(this, cleanup);
    }
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : _children) {
        if (child->_tag == tag) {
            return child;
        }
    }
    return nullptr;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    _anchorPoint = anchor;
}

Vec2 Node::getAnchorPointInPoints() const {
    return {_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height};
}

void Node::setContentSize(const Size& size) {
    _contentSize = size;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    _ignoreAnchorPointForPosition = ignore;
}

void Node::setScale(float scale) {
    setScale(scale, scale);
}

void Node::setScale(float scaleX, float scaleY) {
    setScaleX(scaleX);
    setScaleY(scaleY);
}

void Node::setScaleX(float scaleX) {
    _scaleX = scaleX;
}

void Node::setScaleY(float scaleY) {
    _scaleY = scaleY;
}

void Node::setRotation(float degrees) {
    _rotation = degrees;
}

uint8_t Node::getDisplayedOpacity() const {
    if (!_parent || !_parent->_cascadeOpacity) {
        return _realOpacity;
    }
    // Multiplied as int, so nothing overflows, and rounded down: an own opacity of 200 under a
    // displayed 128 gives 25600 / 255 = 100.
    return static_cast<uint8_t>(_realOpacity * _parent->getDisplayedOpacity() / 255);
}

Color3B Node::getDisplayedColor() const {
    if (!_parent || !_parent->_cascadeColor) {
        return _realColor;
    }
    Color3B p = _parent->getDisplayedColor();
    return {static_cast<uint8_t>(_realColor.r * p.r / 255), static_cast<uint8_t>(_realColor.g * p.g / 255),
            static_cast<uint8_t>(_realColor.b * p.b / 255)};
}

AffineTransform Node::getNodeToParentTransform() const {
    float radians = _rotation * std::numbers::pi_v<float> / 180.0f;
    float cosine = 1.0f;
    float sine = 0.0f;
    if (_rotation != 0.0f) {
        cosine = std::cos(radians);
        sine = std::sin(radians);
    }
    // Clockwise rotation on a y-up screen, then the scale, about the anchor.
    AffineTransform t;
    t.a = cosine * _scaleX;
    t.b = -sine * _scaleX;
    t.c = sine * _scaleY;
    t.d = cosine * _scaleY;
    Vec2 anchor = getAnchorPointInPoints();
    Vec2 origin = _ignoreAnchorPointForPosition ? _placement->position + anchor : _placement->position;
    // Chosen so that the anchor lands on origin: with scale 2, no rotation, an anchor 50 points in
    // and position 100, tx is 100 - 2 * 50 = 0. With the anchor ignored, origin is 150 and tx is
    // 50; unscaled it would be 100, the position itself.
    t.tx = origin.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = origin.y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = _parent; p; p = p->_parent) {
        // The ancestor's transform is applied after those gathered so far, from this node outwards
        // to the root.
        t = p->getNodeToParentTransform().after(t);
    }
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverted();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    // The anchor offset is in the node's own units, so it is added before the transform here and
    // subtracted after the conversion in convertToNodeSpaceAR.
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(Rect(0, 0, _contentSize.width, _contentSize.height));
}

void Node::visit(render::Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!_visible) {
        return;
    }
    AffineTransform nodeToWorld = parentToWorld.after(getNodeToParentTransform());
    size_t i = 0;
    // The list is sorted, so the negative z-orders are at its front. The index carries over, and
    // the second loop goes on from the first child at 0 or above.
    for (; i < _children.size() && _children[i]->_localZOrder < 0; ++i) {
        _children[i]->visit(renderer, nodeToWorld);
    }
    draw(renderer, nodeToWorld);
    for (; i < _children.size(); ++i) {
        _children[i]->visit(renderer, nodeToWorld);
    }
}

void Node::draw(render::Renderer&, const AffineTransform&) {}

void Node::onEnter() {
    // Set before the callback, so that a child added by it enters within addChild; the loop below
    // then finds that child running and does not enter it twice.
    _placement->running = true;
    if (_onEnterCallback) {
        _onEnterCallback();
    }
    // A callback may add or remove children: walk a retained copy.
    std::vector<RefPtr<Node>> children(_children.begin(), _children.end());
    for (const RefPtr<Node>& child : children) {
        // An earlier sibling's onEnter may have taken this child away or started it already; the
        // retained copy only keeps it alive.
        if (child->_parent == this && !child->_placement->running) {
            child->onEnter();
        }
    }
}

void Node::onEnterTransitionDidFinish() {
    std::vector<RefPtr<Node>> children(_children.begin(), _children.end());
    for (const RefPtr<Node>& child : children) {
        if (child->_parent == this) {
            child->onEnterTransitionDidFinish();
        }
    }
}

void Node::onExitTransitionDidStart() {
    std::vector<RefPtr<Node>> children(_children.begin(), _children.end());
    for (const RefPtr<Node>& child : children) {
        if (child->_parent == this) {
            child->onExitTransitionDidStart();
        }
    }
}

void Node::onExit() {
    if (_onExitCallback) {
        _onExitCallback();
    }
    std::vector<RefPtr<Node>> children(_children.begin(), _children.end());
    for (const RefPtr<Node>& child : children) {
        if (child->_placement->running) {
            child->onExit();
        }
    }
    // Cleared last, so that the exit callback and the children's onExit still see this node as
    // running.
    _placement->running = false;
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    std::vector<RefPtr<Node>> children(_children.begin(), _children.end());
    for (const RefPtr<Node>& child : children) {
        child->cleanup();
    }
}

Action* Node::runAction(Action* action) {
    if (!action) {
        log::error("runAction: null action");
        return nullptr;
    }
    getActionManager()->addAction(action, this);
    return action;
}

void Node::stopAllActions() {
    getActionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    getActionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    getActionManager()->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return getActionManager()->getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return getActionManager()->getNumberOfRunningActionsInTarget(this);
}

void Node::scheduleUpdate() {
    // Zero interval, count and delay mean a call in every frame, without end. The captured pointer
    // needs no reference of its own, as the destructor unschedules the entry.
    getScheduler()->schedule(
        this, UPDATE_KEY, [this](float dt) { update(dt); }, 0.0f, 0, 0.0f);
}

void Node::unscheduleUpdate() {
    getScheduler()->unschedule(this, UPDATE_KEY);
}

void Node::update(float) {}

void Node::schedule(ScheduleCallback callback, const std::string& key) {
    getScheduler()->schedule(this, key, std::move(callback), 0.0f, 0, 0.0f);
}

void Node::schedule(ScheduleCallback callback, float interval, const std::string& key) {
    getScheduler()->schedule(this, key, std::move(callback), interval, 0, 0.0f);
}

void Node::schedule(ScheduleCallback callback, float interval, unsigned times, float delay,
                    const std::string& key) {
    getScheduler()->schedule(this, key, std::move(callback), interval, times, delay);
}

void Node::scheduleOnce(ScheduleCallback callback, float delay, const std::string& key) {
    // With no interval the call is due at the delay itself, in the first frame where the time
    // spent running reaches it.
    getScheduler()->schedule(this, key, std::move(callback), 0.0f, 1, delay);
}

void Node::unschedule(const std::string& key) {
    getScheduler()->unschedule(this, key);
}

bool Node::isScheduled(const std::string& key) const {
    return getScheduler()->isScheduled(this, key);
}

void Node::unscheduleAllCallbacks() {
    getScheduler()->unscheduleAllForTarget(this);
}

Scheduler* Node::getScheduler() const {
    return _director->getScheduler();
}

ActionManager* Node::getActionManager() const {
    return _director->getActionManager();
}

EventDispatcher* Node::getEventDispatcher() const {
    return _director->getEventDispatcher();
}

}  // namespace engine
