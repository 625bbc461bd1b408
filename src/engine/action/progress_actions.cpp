/*
 * Moves a node's percentage in a straight line between two values. The ProgressTarget side of the
 * node is looked up at start and used in each update.
 */
#include "engine/action/progress_actions.h"

#include "engine/scene/node.h"

namespace engine {

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    return autoreleased(new ProgressFromTo(duration, fromPercentage, toPercentage));
}

void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _progress = dynamic_cast<ProgressTarget*>(target);
}

void ProgressFromTo::update(float t) {
    if (_progress) {
        _progress->setPercentage(_from + (_to - _from) * t);
    }
}

ProgressTo* ProgressTo::create(float duration, float toPercentage) {
    return autoreleased(new ProgressTo(duration, toPercentage));
}

void ProgressTo::startWithTarget(Node* target) {
    ProgressFromTo::startWithTarget(target);
    if (_progress) {
        // Read after the base start, which sets _progress. From 20 to 80, t = 0.5 then shows 50.
        _from = _progress->getPercentage();
    }
}

}  // namespace engine
