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
    double remaining = _duration - _elapsed;
    if (dt + ACTION_TIME_EPSILON >= remaining) {
        _elapsed = _duration;
        _done = true;
        update(1.0f);
        return static_cast<float>(std::max(0.0, dt - remaining));
    }
    _elapsed += dt;
    update(static_cast<float>(_elapsed / _duration));
    return 0.0f;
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
    return dt;
}

}  // namespace engine
