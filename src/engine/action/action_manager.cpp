#include "engine/action/action_manager.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>

#include "engine/action/action.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"

namespace engine {

void ActionManager::Element::add(Action* action) {
    if (!more) {
        more = std::make_unique<std::vector<RefPtr<Action>>>();
    }
    more->emplace_back(action);
}

void ActionManager::dropRemoved(size_t index) {
    Element& element = _elements[index];
    if (!element.more) {
        return;
    }
    std::erase_if(*element.more, [](const RefPtr<Action>& a) { return !a; });
    if (!element.first && !element.more->empty()) {
        element.first = std::move(element.more->front());
        element.more->erase(element.more->begin());
        setFirstInterval(index, element.first->getRunningInterval());
    }
    if (element.more->empty()) {
        element.more.reset();
        _held[index].more = false;
    }
}

void ActionManager::returnMove(size_t element) {
    Element& e = _elements[element];
    if (e.move) {
        e.move->setState(_held[element].moveState);
        e.move = nullptr;
        // A state of no duration never advances: update() takes elements without a held move to
        // its general path by the same test as moves that end.
        _held[element].moveState = {};
    }
}

void ActionManager::setFirstInterval(size_t element, ActionInterval* interval) {
    MoveBy* straight = interval && !interval->isDone() ? interval->asStraightMove() : nullptr;
    Element& e = _elements[element];
    if (straight && straight == e.move) {
        return;  // the same move goes on: the copy is the newer state
    }
    returnMove(element);
    e.firstInterval = interval;
    if (straight) {
        e.move = straight;
        straight->copyState(_held[element].moveState);
    }
}

ActionManager::~ActionManager() {
    removeAllActions();
}

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) {
        return;
    }
    if (action->getTarget()) {
        log::error("runAction: the action is already running");
        return;
    }
    auto [it, added] = _byTarget.try_emplace(target, _elements.size());
    if (added) {
        target->retain();
        _elements.push_back(Element{nullptr, target, nullptr, action, nullptr});
        _held.push_back(Held{target->getPlacement()});
    } else {
        // An element in the map always holds its first slot, used or emptied.
        _elements[it->second].add(action);
        _held[it->second].more = true;
    }
    action->startWithTarget(target);
    // Started, the action knows its running part. The start may have reached back into this manager.
    if (auto found = _byTarget.find(target); found != _byTarget.end()) {
        refreshInterval(found->second);
    }
}

void ActionManager::refreshInterval(size_t element) {
    const Element& e = _elements[element];
    setFirstInterval(element, e.first ? e.first->getRunningInterval() : nullptr);
}

void ActionManager::stopAndDrop(size_t element, size_t slot) {
    if (slot == 0) {
        setFirstInterval(element, nullptr);
    }
    RefPtr<Action> action = std::move(_elements[element].slot(slot));
    markDirty(element);
    if (action) {
        action->stop();
    }
    if (_updating) {
        _removedDuringUpdate.push_back(std::move(action));
    } else {
        compact();
    }
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->getTarget()) {
        return;
    }
    auto it = _byTarget.find(action->getTarget());
    if (it == _byTarget.end()) {
        return;
    }
    const Element& element = _elements[it->second];
    for (size_t i = 0; i < element.slotCount(); ++i) {
        if (element.slot(i).get() == action) {
            stopAndDrop(it->second, i);
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    auto it = _byTarget.find(target);
    if (it == _byTarget.end()) {
        return;
    }
    const Element& element = _elements[it->second];
    for (size_t i = 0; i < element.slotCount(); ++i) {
        if (element.slot(i) && element.slot(i)->getTag() == tag) {
            stopAndDrop(it->second, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    auto it = _byTarget.find(target);
    if (it == _byTarget.end()) {
        return;
    }
    size_t index = it->second;
    bool wasUpdating = _updating;
    // Defer compaction until every action is stopped: stop() may reach back into this manager, which
    // is also why the element is looked up again each time.
    _updating = true;
    for (size_t i = 0; i < _elements[index].slotCount(); ++i) {
        if (_elements[index].slot(i)) {
            stopAndDrop(index, i);
        }
    }
    _updating = wasUpdating;
    if (!_updating) {
        compact();
    }
}

void ActionManager::removeAllActions() {
    std::vector<const Node*> targets;
    for (const Element& element : _elements) {
        targets.push_back(element.target);
    }
    // One compaction at the end, not one per target.
    bool wasUpdating = std::exchange(_updating, true);
    for (const Node* target : targets) {
        removeAllActionsFromTarget(target);
    }
    _updating = wasUpdating;
    if (!_updating) {
        compact();
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    auto it = _byTarget.find(target);
    if (it == _byTarget.end()) {
        return nullptr;
    }
    const Element& element = _elements[it->second];
    for (size_t i = 0; i < element.slotCount(); ++i) {
        if (element.slot(i) && element.slot(i)->getTag() == tag) {
            return element.slot(i).get();
        }
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    auto it = _byTarget.find(target);
    if (it == _byTarget.end()) {
        return 0;
    }
    const Element& element = _elements[it->second];
    size_t count = 0;
    for (size_t i = 0; i < element.slotCount(); ++i) {
        count += element.slot(i) ? 1 : 0;
    }
    return count;
}

void ActionManager::markDirty(size_t element) {
    _dirtyElements.push_back(element);
}

void ActionManager::compact() {
    if (_dirtyElements.empty()) {
        return;
    }
    // From the back: an emptied element takes the last one in its place, and every element behind the
    // one at hand has been dealt with already, so no index still to visit moves.
    std::sort(_dirtyElements.begin(), _dirtyElements.end(), std::greater<>());
    _dirtyElements.erase(std::unique(_dirtyElements.begin(), _dirtyElements.end()), _dirtyElements.end());
    std::vector<Node*> released;
    for (size_t index : _dirtyElements) {
        dropRemoved(index);
        Element& element = _elements[index];
        if (!element.empty()) {
            continue;
        }
        released.push_back(element.target);
        _byTarget.erase(element.target);
        if (index + 1 != _elements.size()) {
            element = std::move(_elements.back());
            _held[index] = _held.back();
            _byTarget[element.target] = index;
        }
        _elements.pop_back();
        _held.pop_back();
    }
    _dirtyElements.clear();
    for (Node* target : released) {
        target->autorelease();
    }
}

namespace {

// How many elements past one whose held move ends update() looks for others that end in the same
// frame, to ask for their memory early.
constexpr size_t LOOKAHEAD = 8;

}  // namespace

void ActionManager::prefetchEndingMoves(size_t from, size_t to, double frame) const {
    // A held move reads nothing but the element and its placement until its last frame; then its
    // step goes through the actions that hold it and reaches the node, memory that the processor
    // cannot guess and would wait for element after element. Moves started together end together.
    double tolerantFrame = frame + ACTION_TIME_EPSILON;
    for (size_t i = from; i < to; ++i) {
        const Element& element = _elements[i];
        const MoveBy::State& state = _held[i].moveState;
        if (!element.move || tolerantFrame < state.duration - state.elapsed) {
            continue;
        }
        // The actions around a move are mostly made with it, just before the outermost one.
        auto first = reinterpret_cast<uintptr_t>(element.first.get());
        for (int line = -5; line <= 1; ++line) {
            __builtin_prefetch(reinterpret_cast<const void*>(first + line * 64));
        }
        auto move = reinterpret_cast<uintptr_t>(element.move);
        __builtin_prefetch(element.move);
        __builtin_prefetch(reinterpret_cast<const void*>(move + 63));
        __builtin_prefetch(element.target);
    }
}

size_t ActionManager::advanceHeldMoves(size_t from, size_t to, double frame) {
    // Nothing in here can add, remove or move an element, so the loop keeps all it needs in
    // registers.
    Held* all = _held.data();
    double tolerantFrame = frame + ACTION_TIME_EPSILON;
    for (size_t i = from; i < to; ++i) {
        Held& held = all[i];
        NodePlacement* placement = held.placement;
        if (!placement->running) {
            continue;
        }
        // Fails for an element that holds no move, as for a held move that would end (see
        // returnMove()), and for an element with more actions (which go on after the first).
        if (held.more || !MoveBy::advanceState(held.moveState, placement->position, frame, tolerantFrame)) {
            return i;
        }
    }
    return to;
}

void ActionManager::update(float dt) {
    // Time never runs backwards here; nor does a state of no duration (a held move's empty state)
    // ever advance, which takes a frame of at least zero.
    if (!(dt >= 0)) {
        dt = 0;
    }
    _updating = true;
    double frame = dt;
    size_t elementCount = _elements.size();
    size_t prefetchedTo = 0;
    for (size_t i = advanceHeldMoves(0, elementCount, frame); i < elementCount;
         i = advanceHeldMoves(i + 1, elementCount, frame)) {
        // advanceHeldMoves() stops only at elements whose targets run.
        Held& held = _held[i];
        Element& element = _elements[i];
        // Actions added to the target during its steps first run in the next frame: the slots to
        // step are counted before any step.
        //
        // The common frame: the first action's running interval goes on without ending, and the
        // composites around it would only pass the time through. A held move runs no other code.
        if (element.move) {
            if (MoveBy::advanceState(held.moveState, held.placement->position, frame)) {
                if (element.more) {
                    stepSlots(i, 1, element.slotCount(), dt);
                }
            } else {
                if (prefetchedTo < i + 1 + LOOKAHEAD) {
                    size_t from = std::max(prefetchedTo, i + 1);
                    prefetchedTo = std::min(i + 1 + LOOKAHEAD, elementCount);
                    prefetchEndingMoves(from, prefetchedTo, frame);
                }
                returnMove(i);  // its last step is a full one, through the composites
                stepSlots(i, 0, element.slotCount(), dt);
            }
            continue;
        }
        size_t slotCount = element.slotCount();
        ActionInterval* interval = element.firstInterval;
        if (interval && interval->advanceWithin(frame)) {
            if (slotCount > 1) {
                stepSlots(i, 1, slotCount, dt);
            }
        } else {
            stepSlots(i, 0, slotCount, dt);
        }
    }
    _updating = false;
    compact();
    _removedDuringUpdate.clear();
}

void ActionManager::stepSlots(size_t element, size_t from, size_t to, float dt) {
    for (size_t j = from; j < to; ++j) {
        // Not retained here: an action removed during its own step waits in _removedDuringUpdate.
        // Elements may move during a step (a step may add targets): they are looked up each time.
        Action* action = _elements[element].slot(j).get();
        if (!action) {
            continue;
        }
        action->step(dt);
        // The slot still holds the action unless the step removed it.
        if (_elements[element].slot(j).get() != action) {
            continue;
        }
        if (action->isDone()) {
            if (j == 0) {
                setFirstInterval(element, nullptr);
            }
            RefPtr<Action> done = std::move(_elements[element].slot(j));
            markDirty(element);
            done->stop();
        } else if (j == 0) {
            refreshInterval(element);
        }
    }
}

}  // namespace engine
