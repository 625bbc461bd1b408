/*
 * Lets one touch at a time pick an item among the menu's children. A touch that begins on an
 * enabled item starts tracking, moves change the highlighted item, and the end activates the item
 * under the finger. Highlighting goes through select, which keeps _selectedItem and the items' own
 * state in step.
 */
#include "engine/nodes/menu.h"

#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/input/touch.h"

namespace engine {

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    if (menu->initWithArray(items)) {
        menu->autorelease();
        return menu;
    }
    delete menu;
    return nullptr;
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) {
        return false;
    }
    int z = 0;
    for (MenuItem* item : items) {
        // Null entries are skipped without using up a z value, so later items are drawn above
        // earlier ones.
        if (item) {
            addChild(item, z++);
        }
    }
    _listener = EventListenerTouchOneByOne::create();
    _listener->setSwallowTouches(true);
    _listener->onTouchBegan = [this](Touch* touch, Event*) { return onTouchBegan(touch); };
    _listener->onTouchMoved = [this](Touch* touch, Event*) { onTouchMoved(touch); };
    _listener->onTouchEnded = [this](Touch* touch, Event*) { onTouchEnded(touch); };
    _listener->onTouchCancelled = [this](Touch*, Event*) { onTouchCancelled(); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_listener.get(), this);
    return true;
}

MenuItem* Menu::itemAt(const Vec2& worldPoint) const {
    const auto& children = getChildren();
    // The item drawn on top wins.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (item && item->isVisible() && item->isEnabled() && item->isHitByWorldPoint(worldPoint)) {
            return item;
        }
    }
    return nullptr;
}

void Menu::select(MenuItem* item) {
    if (item == _selectedItem.get()) {
        return;
    }
    if (_selectedItem) {
        _selectedItem->unselected();
    }
    _selectedItem = item;
    if (item) {
        item->selected();
    }
}

bool Menu::onTouchBegan(Touch* touch) {
    // A second touch is refused while one is tracked, so two fingers cannot fight over the
    // selection.
    if (!_enabled || _tracking) {
        return false;
    }
    MenuItem* item = itemAt(touch->getLocation());
    if (!item) {
        return false;
    }
    _tracking = true;
    select(item);
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (_tracking) {
        select(itemAt(touch->getLocation()));
    }
}

void Menu::onTouchEnded(Touch* touch) {
    if (!_tracking) {
        return;
    }
    // Activating an item may run code that drops the last other reference to this menu or the
    // item; the local references keep both alive until the method returns.
    RefPtr<Menu> self(this);
    select(_enabled ? itemAt(touch->getLocation()) : nullptr);
    RefPtr<MenuItem> item = _selectedItem;
    // The highlight and tracking are cleared before activate, so code run by the item finds the
    // menu at rest.
    select(nullptr);
    _tracking = false;
    if (item) {
        item->activate();
    }
}

void Menu::onTouchCancelled() {
    if (_tracking) {
        select(nullptr);
        _tracking = false;
    }
}

void Menu::onExit() {
    // Leaving the scene during a touch would otherwise keep an item highlighted and _tracking set,
    // and the menu would refuse touches on its return.
    onTouchCancelled();
    Layer::onExit();
}

}  // namespace engine
