#pragma once

#include <vector>

#include "engine/action/action.h"

namespace engine {

// Waits.
class DelayTime : public ActionInterval {
  public:
    static DelayTime* create(float duration);
    void update(float) override {}

  private:
    explicit DelayTime(float duration) : ActionInterval(duration) {}
};

// Runs actions one after another; time left over when one ends goes to the next, so the sequence lasts
// exactly the sum of its parts whatever the frame lengths. Null entries are skipped. Each action must
// be a fresh one (not running and not part of another composite).
class Sequence : public FiniteTimeAction {
  public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    template <typename... Actions>
    static Sequence* create(FiniteTimeAction* first, Actions*... rest) {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }
    void startWithTarget(Node* target) override;
    void stop() override;
    float step(float dt) override;
    ActionInterval* getRunningInterval() override;

  private:
    // A sequence holds its parts itself, at most two: one of three or more is a chain (a, (b, (c, d))),
    // which runs the same, and a frame reads no separate list to find the part that runs.
    Sequence(RefPtr<FiniteTimeAction> first, RefPtr<FiniteTimeAction> second, float duration)
        : FiniteTimeAction(duration), _first(std::move(first)), _second(std::move(second)) {}
    static Sequence* chain(const std::vector<RefPtr<FiniteTimeAction>>& parts, size_t from);

    RefPtr<FiniteTimeAction> _first;   // null only in an empty sequence
    RefPtr<FiniteTimeAction> _second;  // null in a sequence of fewer than two
    bool _onSecond = false;            // the first has ended (or there is none)
};

// Runs actions together; it ends when the longest has ended.
class Spawn : public FiniteTimeAction {
  public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <typename... Actions>
    static Spawn* create(FiniteTimeAction* first, Actions*... rest) {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }
    void startWithTarget(Node* target) override;
    void stop() override;
    float step(float dt) override;

  private:
    explicit Spawn(std::vector<RefPtr<FiniteTimeAction>> actions, float duration)
        : FiniteTimeAction(duration), _actions(std::move(actions)) {}

    std::vector<RefPtr<FiniteTimeAction>> _actions;
};

// Runs an action `times` times, restarting it from the target's state each time.
class Repeat : public FiniteTimeAction {
  public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    float step(float dt) override;
    ActionInterval* getRunningInterval() override;
    unsigned getCompletedRuns() const { return _completed; }

  private:
    Repeat(FiniteTimeAction* action, unsigned times)
        : FiniteTimeAction(action->getDuration() * static_cast<float>(times)),
          _action(action),
          _times(times) {}

    RefPtr<FiniteTimeAction> _action;
    unsigned _times;
    unsigned _completed = 0;
};

// Runs an action again and again until stopped. An action of no duration runs once a frame.
class RepeatForever : public Action {
  public:
    static RepeatForever* create(FiniteTimeAction* action);
    void startWithTarget(Node* target) override;
    void stop() override;
    float step(float dt) override;
    ActionInterval* getRunningInterval() override { return _action->getRunningInterval(); }

  private:
    explicit RepeatForever(FiniteTimeAction* action) : _action(action) {}

    RefPtr<FiniteTimeAction> _action;
};

}  // namespace engine
