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

  private:
    explicit Sequence(std::vector<RefPtr<FiniteTimeAction>> actions, float duration)
        : FiniteTimeAction(duration), _actions(std::move(actions)) {}

    std::vector<RefPtr<FiniteTimeAction>> _actions;
    size_t _index = 0;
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

  private:
    explicit RepeatForever(FiniteTimeAction* action) : _action(action) {}

    RefPtr<FiniteTimeAction> _action;
};

}  // namespace engine
