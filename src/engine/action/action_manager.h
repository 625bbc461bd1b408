#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/action/action.h"
#include "engine/action/transform_actions.h"
#include "engine/base/ref.h"
#include "engine/scene/node.h"

// Clang keeps a prefetch as an effect of its own, and knows no noipa.
#if defined(__clang__)
#define COINKEEP_KEEP_CALLS
#else
#define COINKEEP_KEEP_CALLS [[gnu::noipa]]
#endif

namespace engine {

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

    // Steps every action of every running target, each target's in the order they were added.
    void update(float dt);

  private:
    // The actions of one target, in the order they were added. A slot is null where an action was
    // removed and the element not yet compacted. Most nodes run one action at a time, so the first
    // slot lives in the element.
    struct Element {
        // When the first slot's running interval is a straight move, the move whose state the held
        // part of the element (see Held) holds while it runs: the frames step the copy, and the move
        // gets its state back before anything else deals with it (see MoveBy::State). Null otherwise.
        MoveBy* move = nullptr;
        Node* target;
        // What the first action hands its time to (see Action::getRunningInterval); null when none or
        // when the first slot is empty. Kept up to date after every full step of the first action.
        ActionInterval* firstInterval = nullptr;
        RefPtr<Action> first;
        // The second and later slots; null when there are none.
        std::unique_ptr<std::vector<RefPtr<Action>>> more;

        size_t slotCount() const { return 1 + (more ? more->size() : 0); }
        RefPtr<Action>& slot(size_t index) { return index == 0 ? first : (*more)[index - 1]; }
        const RefPtr<Action>& slot(size_t index) const { return index == 0 ? first : (*more)[index - 1]; }
        void add(Action* action);
        bool empty() const { return !first && !more; }
    };
    // All that a common frame reads of the element of the same index, side by side with the others in
    // a vector of its own, so that a frame reads no more memory than it needs.
    struct Held {
        // The target's position and running flag (see NodePlacement).
        NodePlacement* placement;
        // The state of the element's held move; empty (all zero) when it holds none.
        MoveBy::State moveState{};
        // The element has a second slot.
        bool more = false;
    };

    // Sets the first slot's running interval of element `element`, handing the state of a move held
    // so far back to it.
    void setFirstInterval(size_t element, ActionInterval* interval);
    // Hands the state of the move held for element `element` back to it, and holds none.
    void returnMove(size_t element);
    // Drops the null slots of element `element`, keeping the order of the others.
    void dropRemoved(size_t element);
    // Asks for the memory that the last steps of the moves held in elements [from, to) read, of those
    // that end in a frame of `frame` seconds. Kept from interprocedural optimization: GCC finds a
    // function that only prefetches free of effects, and drops the calls.
    COINKEEP_KEEP_CALLS void prefetchEndingMoves(size_t from, size_t to, double frame) const;
    // Steps the held moves of elements [from, to) that go on without ending, in order, up to the first
    // element that needs more; returns its index, or `to`.
    size_t advanceHeldMoves(size_t from, size_t to, double frame);
    // Asks the first action of element `element` again what it hands its time to.
    void refreshInterval(size_t element);
    // Steps the actions in slots [from, to) of element `element` the full way, and drops those done.
    void stepSlots(size_t element, size_t from, size_t to, float dt);
    // Stops and drops the action in slot `slot` of element `element`.
    void stopAndDrop(size_t element, size_t slot);
    void markDirty(size_t element);
    // Drops the emptied slots of the elements listed dirty, and the elements left with no action
    // (releasing their targets through the release pool). Costs nothing in a frame without removals.
    void compact();

    // Indices into it stay valid until a compaction, which never runs during an update; an update
    // still looks an element up again after each step, as a step may add elements (and so move them).
    std::vector<Element> _elements;
    std::vector<Held> _held;  // one for each element, at the same index
    std::unordered_map<const Node*, size_t> _byTarget;
    std::vector<size_t> _dirtyElements;  // elements with emptied slots; may repeat
    // Actions removed during an update, kept alive until it ends: one may be in the middle of its step.
    std::vector<RefPtr<Action>> _removedDuringUpdate;
    bool _updating = false;
};

}  // namespace engine
