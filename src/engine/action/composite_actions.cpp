/*
 * Combines actions into larger ones that run in order, together or repeatedly. Time flows through
 * step(): it takes the frame's time and returns what is left once the action has ended, or 0 while
 * it still runs, and a composite passes that rest on to its next part or run. Children are started
 * and stopped by their composite. A child's step may stop the whole composite, which shows as a
 * null _target, so each step() checks that before it touches its state again.
 */
#include "engine/action/composite_actions.h"

#include <algorithm>

#include "engine/base/log.h"

namespace engine {

namespace {

// Takes references to the actions and drops null entries, so the code below can use each part
// without a check.
std::vector<RefPtr<FiniteTimeAction>> keep(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<RefPtr<FiniteTimeAction>> kept;
    for (FiniteTimeAction* action : actions) {
        if (action) {
            kept.emplace_back(action);
        }
    }
    return kept;
}

}  // namespace

DelayTime* DelayTime::create(float duration) {
    return autoreleased(new DelayTime(duration));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return chain(keep(actions), 0);
}

// Builds the nested pairs from parts[from] on. Each level sums the durations of its own tail, and
// the recursion ends when two or fewer parts are left: five parts make four nested sequences. An
// empty list gives a sequence with neither part and duration 0.
Sequence* Sequence::chain(const std::vector<RefPtr<FiniteTimeAction>>& parts, size_t from) {
    // Summed from the front, as the parts run.
    float duration = 0;
    for (size_t i = from; i < parts.size(); ++i) {
        duration += parts[i]->getDuration();
    }
    size_t count = parts.size() - from;
    RefPtr<FiniteTimeAction> first = count > 0 ? parts[from] : nullptr;
    RefPtr<FiniteTimeAction> second;
    if (count == 2) {
        second = parts[from + 1];
    } else if (count > 2) {
        second = chain(parts, from + 1);
    }
    return autoreleased(new Sequence(std::move(first), std::move(second), duration));
}

void Sequence::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _done = false;
    // An empty sequence starts as if its first part had ended, so step() skips the first block,
    // finds no second part and finishes with its time untouched.
    _onSecond = !_first;
    if (_first) {
        _first->startWithTarget(target);
    } else if (_second) {
        _second->startWithTarget(target);
    }
}

void Sequence::stop() {
    // Once done, both parts have already been stopped by step(), so only an unfinished sequence
    // has a part to stop. The base stop comes last because this test reads _target.
    if (_target && !_done) {
        if (FiniteTimeAction* current = _onSecond ? _second.get() : _first.get()) {
            current->stop();
        }
    }
    Action::stop();
}

float Sequence::step(float dt) {
    if (_done) {
        return dt;
    }
    // The parts live as long as this sequence, which its runner keeps alive through the step.
    if (!_onSecond) {
        // With 0.2 s left in the first part and a frame of 0.5 s, dt becomes 0.3 and the second
        // part gets that in the same frame.
        dt = _first->step(dt);
        if (!_target) {
            return 0;  // stopped from inside the step, e.g. by a call that removed the node
        }
        if (!_first->isDone()) {
            return 0;
        }
        _first->stop();
        // Set before the second part starts, so that stop() and getRunningInterval() refer to that
        // part from here on.
        _onSecond = true;
        if (_second) {
            _second->startWithTarget(_target);
        }
    }
    if (_second) {
        dt = _second->step(dt);
        if (!_target) {
            return 0;
        }
        if (!_second->isDone()) {
            return 0;
        }
        _second->stop();
    }
    _done = true;
    return dt;
}

ActionInterval* Sequence::getRunningInterval() {
    if (_done) {
        return nullptr;
    }
    FiniteTimeAction* current = _onSecond ? _second.get() : _first.get();
    return current ? current->getRunningInterval() : nullptr;
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto kept = keep(actions);
    float duration = 0;
    for (const auto& action : kept) {
        duration = std::max(duration, action->getDuration());
    }
    return autoreleased(new Spawn(std::move(kept), duration));
}

void Spawn::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _done = false;
    for (const auto& action : _actions) {
        action->startWithTarget(target);
    }
}

void Spawn::stop() {
    if (_target) {
        for (const auto& action : _actions) {
            // Actions that ended early were stopped in step() already; those still holding a
            // target are stopped here.
            if (action->getTarget()) {
                action->stop();
            }
        }
    }
    Action::stop();
}

float Spawn::step(float dt) {
    if (_done) {
        return dt;
    }
    // The rest is set by the action that ends last. If two end in a 0.5 s frame and return 0.3 and
    // 0.2, the spawn returns 0.2. Starting from dt also lets an empty spawn end at once and give
    // back the full time.
    float leftover = dt;
    bool running = false;
    for (size_t i = 0; i < _actions.size(); ++i) {
        FiniteTimeAction* action = _actions[i].get();
        // Ended in an earlier frame, so it must neither be stepped again nor affect the leftover
        // time.
        if (action->isDone()) {
            continue;
        }
        float rest = action->step(dt);
        if (!_target) {
            return 0;
        }
        if (action->isDone()) {
            leftover = std::min(leftover, rest);
            action->stop();
        } else {
            running = true;
        }
    }
    if (running) {
        return 0;
    }
    _done = true;
    return leftover;
}

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) {
        log::error("Repeat: null action");
        return nullptr;
    }
    return autoreleased(new Repeat(action, times));
}

void Repeat::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _completed = 0;
    // Zero times means done from the start: the action is never started, and step() hands its time
    // straight back.
    _done = _times == 0;
    if (!_done) {
        _action->startWithTarget(target);
    }
}

void Repeat::stop() {
    if (_target && !_done) {
        _action->stop();
    }
    Action::stop();
}

float Repeat::step(float dt) {
    if (_done) {
        return dt;
    }
    // One frame may hold several runs. An action of 0.2 s given 0.5 s completes two runs and is
    // 0.1 s into the third when the loop returns.
    while (true) {
        dt = _action->step(dt);
        if (!_target) {
            return 0;
        }
        if (!_action->isDone()) {
            return 0;
        }
        _action->stop();
        // Counted after the action is stopped; the last run returns its unused time instead of
        // starting again.
        if (++_completed >= _times) {
            _done = true;
            return dt;
        }
        _action->startWithTarget(_target);
    }
}

ActionInterval* Repeat::getRunningInterval() {
    return _done ? nullptr : _action->getRunningInterval();
}

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    if (!action) {
        log::error("RepeatForever: null action");
        return nullptr;
    }
    return autoreleased(new RepeatForever(action));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _action->startWithTarget(target);
}

void RepeatForever::stop() {
    if (_target) {
        _action->stop();
    }
    Action::stop();
}

float RepeatForever::step(float dt) {
    while (true) {
        dt = _action->step(dt);
        if (!_target || !_action->isDone()) {
            return 0;  // still running, or stopped from inside the step
        }
        _action->stop();
        // Restarted before the time check, so the next frame always finds a started action. The
        // loop goes on only while time is left and the action has a duration to use it up.
        _action->startWithTarget(_target);
        // An action of no duration runs once a frame, whatever time is left.
        if (dt <= 0 || _action->getDuration() <= ACTION_TIME_EPSILON) {
            return 0;
        }
    }
}

}  // namespace engine
