#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/action/action.h"
#include "engine/base/ref.h"

namespace engine {

class Node;

// Runs the actions of all nodes. It retains each running action and its target, steps the actions of
// running nodes every frame, and drops an action when it is done. Actions may be stopped, and their
// nodes removed, from inside an action (a call action that removes its own node is safe); the targets
// it lets go are autoreleased, so none is freed in the middle of a frame.
class ActionManager {
  public:
    ActionManager() = default;
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;
    ~ActionManager();

    // Starts `action` on `target` at once (it takes its starting state now) and steps it from the next
    // update. An action runs on one target at a time; adding a running action again is refused.
    void addAction(Action* action, Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsFromTarget(const Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void update(float dt);

  private:
    struct Element {
        Node* target;
        std::vector<RefPtr<Action>> actions;  // null where an action was removed and not yet compacted
        size_t index;                         // where it sits in _elements
        bool dirty = false;                   // listed in _dirtyElements
    };

    void stopAndDrop(Element& element, size_t index);
    void markDirty(Element& element);
    // Drops the emptied slots of the elements marked dirty, and the elements left with no action
    // (releasing their targets through the release pool). Costs nothing in a frame without removals.
    void compact();

    std::vector<std::unique_ptr<Element>> _elements;
    std::unordered_map<const Node*, Element*> _byTarget;
    std::vector<Element*> _dirtyElements;
    // Actions removed during an update, kept alive until it ends: one may be in the middle of its step.
    std::vector<RefPtr<Action>> _removedDuringUpdate;
    bool _updating = false;
};

}  // namespace engine
