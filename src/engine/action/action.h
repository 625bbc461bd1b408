#pragma once

#include "engine/base/ref.h"

namespace engine {

class ActionInterval;
class MoveBy;
class Node;

// Something that changes a node over time. An action runs on one target at a time: runAction starts
// it with the target, and each frame advances it by the frame time. Time is exact: when an action ends
// inside a frame, step() hands back the rest of the frame, which composite actions pass on to what
// comes next.
class Action : public Ref {
  public:
    static constexpr int INVALID_TAG = -1;

    // Begins a run on `target` from the target's current state.
    virtual void startWithTarget(Node* target);
    // Ends the run early or after it is done; the target is forgotten.
    virtual void stop();
    // Whether the run has ended; an action that never ends (a repeat forever) never is.
    bool isDone() const { return _done; }
    // Advances by dt seconds and returns the part of dt that was not needed (0 while still running).
    virtual float step(float dt) = 0;
    // The interval action to which a step of this running action hands its whole time unchanged and
    // does nothing else, as long as that interval does not end within the step: the action itself for
    // an interval, the running part for a sequence or a repeat; null when there is none (instant
    // actions, spawns, or anything that does work of its own in every step). The action manager steps
    // that interval directly in such frames, without the walk through the composites around it. Call
    // it again after every full step, as the running part changes.
    virtual ActionInterval* getRunningInterval() { return nullptr; }

    Node* getTarget() const { return _target; }
    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

  protected:
    Action() = default;

    // The members are ordered to pack with the reference count and to leave room at the end for the
    // duration of finite actions: thousands of actions are stepped a frame, and the smaller they are,
    // the fewer cache lines a frame reads.
    int _tag = INVALID_TAG;
    Node* _target = nullptr;
    // Set by the subclass when the run ends, cleared when it starts.
    bool _done = false;
};

// Time comparisons of actions forgive this much rounding of float frame times.
inline constexpr double ACTION_TIME_EPSILON = 1e-6;

// An action that ends after a known duration.
class FiniteTimeAction : public Action {
  public:
    float getDuration() const { return _duration; }

  protected:
    explicit FiniteTimeAction(float duration) : _duration(duration > 0 ? duration : 0) {}

    float _duration;
};

// An action that interpolates over its duration. Subclasses implement update(t); this is also the way
// for an effect on a special node (a grid, a progress bar) to be driven: override startWithTarget to
// find the node's interface and update to apply the fraction.
class ActionInterval : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    // Final: the action manager may step an interval through advanceWithin instead (see
    // getRunningInterval), which must come to the same.
    float step(float dt) final;
    ActionInterval* getRunningInterval() override { return this; }
    // This interval as a straight move whose whole state the action manager may hold and step in
    // its place (see MoveBy::State); null for every other interval.
    virtual MoveBy* asStraightMove() { return nullptr; }
    // Advances by dt and returns true when that does not end the run; otherwise changes nothing and
    // returns false (step() then ends it). Takes the frame time already widened, as a caller that
    // steps many intervals by the same frame widens it once.
    bool advanceWithin(double dt) {
        if (_done || dt + ACTION_TIME_EPSILON >= _duration - _elapsed) {
            return false;
        }
        _elapsed += dt;
        update(static_cast<float>(_elapsed / _duration));
        return true;
    }
    // Applies the state at fraction t of the duration, 0 <= t <= 1; t = 1 comes exactly once, at the end.
    virtual void update(float t) = 0;
    double getElapsed() const { return _elapsed; }

  protected:
    explicit ActionInterval(float duration) : FiniteTimeAction(duration) {}

    double _elapsed = 0;
};

// An action that does its whole work at its first step.
class ActionInstant : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    float step(float dt) override;

  protected:
    ActionInstant() : FiniteTimeAction(0) {}
    virtual void execute() = 0;
};

// The factories' common tail: autorelease the new action.
template <typename T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

}  // namespace engine
