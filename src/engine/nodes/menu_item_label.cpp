/*
 * Wraps one text node as a menu item and shows touches by scaling the whole item, and the disabled
 * state by recolouring the text. The scale at rest is recorded at initialisation and again when a
 * touch selects the item; zooming in, zooming out and the reset on activation are all computed
 * from it. The zooms share one tag, so a new one replaces the one still running.
 */
#include "engine/nodes/menu_item_label.h"

#include "engine/action/transform_actions.h"
#include "engine/nodes/label.h"

namespace engine {

namespace {

constexpr int ZOOM_ACTION_TAG = 0x4d494c5a;

}  // namespace

MenuItemLabel* MenuItemLabel::create(Node* label, Callback callback) {
    auto* item = new MenuItemLabel();
    if (item->initWithLabel(label, std::move(callback))) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool MenuItemLabel::initWithLabel(Node* label, Callback callback) {
    if (!label || label->getParent() || !initWithCallback(std::move(callback))) {
        return false;
    }
    _label = label;
    _originalScale = getScaleX();
    _colorBackup = label->getColor();
    label->setIgnoreAnchorPointForPosition(false);
    label->setAnchorPoint({0.5f, 0.5f});
    addChild(label);
    updateSize();
    return true;
}

void MenuItemLabel::setString(const std::string& text) {
    if (auto* label = dynamic_cast<Label*>(_label)) {
        label->setString(text);
        updateSize();
    }
}

void MenuItemLabel::updateSize() {
    setContentSize(_label->getContentSize());
    _label->setPosition(getContentSize().width / 2, getContentSize().height / 2);
}

void MenuItemLabel::setDisabledColor(const Color3B& color) {
    _disabledColor = color;
    if (!isEnabled()) {
        _label->setColor(color);
    }
}

void MenuItemLabel::zoomTo(float factor) {
    stopActionByTag(ZOOM_ACTION_TAG);
    Action* zoom = ScaleTo::create(ZOOM_DURATION, _originalScale * factor);
    zoom->setTag(ZOOM_ACTION_TAG);
    runAction(zoom);
}

void MenuItemLabel::activate() {
    if (!isEnabled()) {
        return;
    }
    stopActionByTag(ZOOM_ACTION_TAG);
    // The stopped zoom may have left the item part way, so the resting scale is set at once,
    // before the callback runs.
    setScale(_originalScale);
    MenuItem::activate();
}

void MenuItemLabel::selected() {
    if (!isEnabled()) {
        return;
    }
    if (!isSelected()) {
        // The zoom is relative to the scale the item had before the touch, however the game set it.
        if (!getActionByTag(ZOOM_ACTION_TAG)) {
            // During a zoom the current scale is a value in between, such as 1.1 on the way back
            // to 1.0; recording it would make the item grow with quick repeated touches.
            _originalScale = getScaleX();
        }
    }
    MenuItem::selected();
    zoomTo(SELECTED_ZOOM);
}

void MenuItemLabel::unselected() {
    if (!isEnabled()) {
        return;
    }
    MenuItem::unselected();
    zoomTo(1.0f);
}

void MenuItemLabel::setEnabled(bool enabled) {
    if (enabled != isEnabled()) {
        if (enabled) {
            _label->setColor(_colorBackup);
        } else {
            // Saved only on the change from enabled to disabled: a second setEnabled(false) would
            // otherwise back up the disabled colour and lose the real one.
            _colorBackup = _label->getColor();
            _label->setColor(_disabledColor);
        }
    }
    MenuItem::setEnabled(enabled);
}

}  // namespace engine
