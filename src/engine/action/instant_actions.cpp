/*
 * Makes one-off changes to a node or calls a function. Each create() returns an autoreleased
 * action, and the effect happens in execute(), which uses the target directly.
 */
#include "engine/action/instant_actions.h"

#include "engine/scene/node.h"

namespace engine {

CallFunc* CallFunc::create(std::function<void()> function) {
    return autoreleased(new CallFunc(std::move(function)));
}

void CallFunc::execute() {
    // An empty std::function would throw when called, so it is skipped and the action does
    // nothing.
    if (_function) {
        _function();
    }
}

Show* Show::create() {
    return autoreleased(new Show());
}

void Show::execute() {
    _target->setVisible(true);
}

Hide* Hide::create() {
    return autoreleased(new Hide());
}

void Hide::execute() {
    _target->setVisible(false);
}

Place* Place::create(const Vec2& position) {
    return autoreleased(new Place(position));
}

void Place::execute() {
    _target->setPosition(_position);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return autoreleased(new RemoveSelf(cleanup));
}

void RemoveSelf::execute() {
    // Must stay the last use of _target here, since removal with cleanup stops this action.
    _target->removeFromParentAndCleanup(_cleanup);
}

}  // namespace engine
