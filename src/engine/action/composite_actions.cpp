#include "engine/action/composite_actions.h"

#include <algorithm>

#include "engine/base/log.h"

namespace engine {

namespace {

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
    auto kept = keep(actions);
    float duration = 0;
    for (const auto& action : kept) {
        duration += action->getDuration();
    }
    return autoreleased(new Sequence(std::move(kept), duration));
}

void Sequence::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _index = 0;
    _done = false;
    if (!_actions.empty()) {
        _actions[0]->startWithTarget(target);
    }
}

void Sequence::stop() {
    if (_target && !_done && _index < _actions.size()) {
        _actions[_index]->stop();
    }
    Action::stop();
}

float Sequence::step(float dt) {
    if (_done) {
        return dt;
    }
    while (_index < _actions.size()) {
        // The parts live as long as this sequence, which its runner keeps alive through the step.
        FiniteTimeAction* current = _actions[_index].get();
        dt = current->step(dt);
        if (!_target) {
            return 0;  // stopped from inside the step, e.g. by a call that removed the node
        }
        if (!current->isDone()) {
            return 0;
        }
        current->stop();
        if (++_index < _actions.size()) {
            _actions[_index]->startWithTarget(_target);
        }
    }
    _done = true;
    return dt;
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
    float leftover = dt;
    bool running = false;
    for (size_t i = 0; i < _actions.size(); ++i) {
        FiniteTimeAction* action = _actions[i].get();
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
    while (true) {
        dt = _action->step(dt);
        if (!_target) {
            return 0;
        }
        if (!_action->isDone()) {
            return 0;
        }
        _action->stop();
        if (++_completed >= _times) {
            _done = true;
            return dt;
        }
        _action->startWithTarget(_target);
    }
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
    bool instant = _action->getDuration() <= ACTION_TIME_EPSILON;
    while (true) {
        dt = _action->step(dt);
        if (!_target) {
            return 0;
        }
        if (!_action->isDone()) {
            return 0;
        }
        _action->stop();
        _action->startWithTarget(_target);
        if (instant || dt <= 0) {
            return 0;
        }
    }
}

}  // namespace engine
