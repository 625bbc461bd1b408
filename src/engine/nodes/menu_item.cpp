/*
 * Gives a touchable rectangle its state flags, its callback and its hit test; subclasses add their
 * looks by overriding the state methods and calling these versions to change the flags.
 */
#include "engine/nodes/menu_item.h"

#include "engine/nodes/clipping_area.h"

namespace engine {

MenuItem* MenuItem::create(Callback callback) {
    auto* item = new MenuItem();
    if (item->initWithCallback(std::move(callback))) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool MenuItem::initWithCallback(Callback callback) {
    setAnchorPoint({0.5f, 0.5f});
    _callback = std::move(callback);
    _enabled = true;
    _selected = false;
    return init();
}

void MenuItem::activate() {
    if (_enabled && _callback) {
        // The callback may remove this item (or its whole scene): keep it alive until it returns.
        RefPtr<MenuItem> self(this);
        // Copied first, so a callback that calls setCallback on this item does not destroy the
        // function object while it is running.
        Callback callback = _callback;
        callback(this);
    }
}

void MenuItem::selected() {
    _selected = true;
}

void MenuItem::unselected() {
    _selected = false;
}

void MenuItem::setEnabled(bool enabled) {
    _enabled = enabled;
}

bool MenuItem::isHitByWorldPoint(const Vec2& worldPoint) const {
    return isWorldPointOnNode(this, worldPoint) && isInsideClippingAncestors(this, worldPoint);
}

}  // namespace engine
