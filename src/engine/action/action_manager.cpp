#include "engine/action/action_manager.h"

#include <algorithm>
#include <utility>

#include "engine/action/action.h"
#include "engine/base/log.h"
#include "engine/scene/node.h"

namespace engine {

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
    auto it = _byTarget.find(target);
    Element* element;
    if (it == _byTarget.end()) {
        target->retain();
        _elements.push_back(std::make_unique<Element>(Element{target, {}, _elements.size()}));
        element = _elements.back().get();
        _byTarget.emplace(target, element);
    } else {
        element = it->second;
    }
    element->actions.emplace_back(action);
    action->startWithTarget(target);
}

void ActionManager::stopAndDrop(Element& element, size_t index) {
    RefPtr<Action> action = std::move(element.actions[index]);
    element.actions[index] = nullptr;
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
    auto& actions = it->second->actions;
    for (size_t i = 0; i < actions.size(); ++i) {
        if (actions[i].get() == action) {
            stopAndDrop(*it->second, i);
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    auto it = _byTarget.find(target);
    if (it == _byTarget.end()) {
        return;
    }
    auto& actions = it->second->actions;
    for (size_t i = 0; i < actions.size(); ++i) {
        if (actions[i] && actions[i]->getTag() == tag) {
            stopAndDrop(*it->second, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    auto it = _byTarget.find(target);
    if (it == _byTarget.end()) {
        return;
    }
    Element& element = *it->second;
    bool wasUpdating = _updating;
    // Defer compaction until every action is stopped: stop() may reach back into this manager.
    _updating = true;
    for (size_t i = 0; i < element.actions.size(); ++i) {
        if (element.actions[i]) {
            stopAndDrop(element, i);
        }
    }
    _updating = wasUpdating;
    if (!_updating) {
        compact();
    }
}

void ActionManager::removeAllActions() {
    std::vector<const Node*> targets;
    for (const auto& element : _elements) {
        targets.push_back(element->target);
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
    for (const auto& action : it->second->actions) {
        if (action && action->getTag() == tag) {
            return action.get();
        }
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    auto it = _byTarget.find(target);
    if (it == _byTarget.end()) {
        return 0;
    }
    return static_cast<size_t>(std::count_if(it->second->actions.begin(), it->second->actions.end(),
                                             [](const RefPtr<Action>& a) { return a != nullptr; }));
}

void ActionManager::markDirty(Element& element) {
    if (!element.dirty) {
        element.dirty = true;
        _dirtyElements.push_back(&element);
    }
}

void ActionManager::compact() {
    if (_dirtyElements.empty()) {
        return;
    }
    std::vector<Node*> released;
    for (Element* element : _dirtyElements) {
        element->dirty = false;
        std::erase_if(element->actions, [](const RefPtr<Action>& a) { return !a; });
        if (!element->actions.empty()) {
            continue;
        }
        released.push_back(element->target);
        _byTarget.erase(element->target);
        // The last element takes the place of the removed one.
        size_t index = element->index;
        if (index + 1 != _elements.size()) {
            std::swap(_elements[index], _elements.back());
            _elements[index]->index = index;
        }
        _elements.pop_back();
    }
    _dirtyElements.clear();
    for (Node* target : released) {
        target->autorelease();
    }
}

void ActionManager::update(float dt) {
    _updating = true;
    size_t elementCount = _elements.size();
    for (size_t i = 0; i < elementCount; ++i) {
        Element* element = _elements[i].get();
        if (!element->target->isRunning()) {
            continue;
        }
        size_t actionCount = element->actions.size();
        for (size_t j = 0; j < actionCount; ++j) {
            // Not retained here: an action removed during its own step waits in _removedDuringUpdate.
            Action* action = element->actions[j].get();
            if (!action) {
                continue;
            }
            action->step(dt);
            if (action->isDone() && element->actions[j].get() == action) {
                RefPtr<Action> done = std::move(element->actions[j]);
                element->actions[j] = nullptr;
                markDirty(*element);
                done->stop();
            }
        }
    }
    _updating = false;
    compact();
    _removedDuringUpdate.clear();
}

}  // namespace engine
