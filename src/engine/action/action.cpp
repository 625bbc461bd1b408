/*
 * Starts, steps and stops timed and instant actions; starting resets the run, so a finished action
 * can run again.
 */
#include "engine/action/action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) {
    _target = target;
}

void Action::stop() {
    _target = nullptr;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _elapsed = 0;
    _done = false;
}

float ActionInterval::step(float dt) {
    if (_done) {
        return dt;
    }
    if (advanceWithin(dt)) {
        return 0.0f;
    }
    // A zero duration lands here at its first step, so nothing divides by it.
    double remaining = _duration - _elapsed;
    _elapsed = _duration;
    _done = true;
    update(1.0f);
    // With 0.01 s remaining, a 0.016 s step returns 0.006 s; the clamp covers a run ended up to
    // ACTION_TIME_EPSILON early, where dt is below the remainder.
    return static_cast<float>(std::max(0.0, dt - remaining));
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _done = false;
}

float ActionInstant::step(float dt) {
    if (!_done) {
        _done = true;
        execute();
    }
    // The work takes no time, so the whole step goes back to the caller.
    return dt;
}

}  // namespace engine
