/*
 * Holds a list of items, keeps the one at the selected index attached as a child and passes touch
 * state on to it. _subItems holds a reference to each item, shown or not, while _shown remembers
 * which one is attached, so that showSelected knows what to take off. Activation moves the index
 * before the callback runs, so the callback reads the new index.
 */
#include "engine/nodes/menu_item_toggle.h"

namespace engine {

MenuItemToggle* MenuItemToggle::createWithCallback(Callback callback, const std::vector<MenuItem*>& items) {
    auto* toggle = new MenuItemToggle();
    if (toggle->initWithCallback(std::move(callback), items)) {
        toggle->autorelease();
        return toggle;
    }
    delete toggle;
    return nullptr;
}

bool MenuItemToggle::initWithCallback(Callback callback, const std::vector<MenuItem*>& items) {
    if (!MenuItem::initWithCallback(std::move(callback))) {
        return false;
    }
    for (MenuItem* item : items) {
        if (item) {
            addSubItem(item);
        }
    }
    return true;
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item || item->getParent()) {
        return;
    }
    _subItems.emplace_back(item);
    // An item added to a disabled toggle has to start out disabled too.
    item->setEnabled(isEnabled());
    if (_subItems.size() == 1) {
        _selectedIndex = 0;
        showSelected();
    }
}

MenuItem* MenuItemToggle::getSelectedItem() const {
    return _selectedIndex < _subItems.size() ? _subItems[_selectedIndex].get() : nullptr;
}

void MenuItemToggle::setSelectedIndex(unsigned index) {
    if (index >= _subItems.size()) {
        return;
    }
    _selectedIndex = index;
    showSelected();
}

void MenuItemToggle::showSelected() {
    MenuItem* item = getSelectedItem();
    if (item == _shown) {
        return;
    }
    // Read before unselected can clear it, so that a swap in the middle of a touch hands the
    // highlight to the new item.
    bool wasSelected = _shown && _shown->isSelected();
    if (_shown) {
        _shown->unselected();
        // The reference in _subItems keeps the detached item alive for its next turn.
        removeChild(_shown, false);
    }
    _shown = item;
    if (!item) {
        return;
    }
    addChild(item);
    const Size& size = item->getContentSize();
    setContentSize(size);
    item->setIgnoreAnchorPointForPosition(false);
    item->setAnchorPoint({0.5f, 0.5f});
    item->setPosition(size.width / 2, size.height / 2);
    if (wasSelected) {
        item->selected();
    }
}

void MenuItemToggle::activate() {
    if (!isEnabled()) {
        return;
    }
    if (!_subItems.empty()) {
        // With three sub items the index goes 0, 1, 2, 0; the check for an empty list keeps the
        // remainder from dividing by zero.
        setSelectedIndex((_selectedIndex + 1) % static_cast<unsigned>(_subItems.size()));
    }
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (_shown) {
        _shown->selected();
    }
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (_shown) {
        _shown->unselected();
    }
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    for (const auto& item : _subItems) {
        item->setEnabled(enabled);
    }
}

}  // namespace engine
