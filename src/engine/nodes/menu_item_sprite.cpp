/*
 * Shows one of up to three child pictures according to the item's enabled and selected flags. Each
 * picture setter swaps the child, lays out the pictures around the normal one and then chooses
 * which is visible. The state overrides change the flag in MenuItem first and refresh visibility
 * after, because the choice is read back from those flags.
 */
#include "engine/nodes/menu_item_sprite.h"

#include <cmath>

#include "engine/base/log.h"

namespace engine {

namespace {

constexpr int NORMAL_Z = 0;
constexpr int SELECTED_Z = 1;
constexpr int DISABLED_Z = 2;

}  // namespace

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Callback callback) {
    return create(normal, selected, nullptr, std::move(callback));
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback callback) {
    auto* item = new MenuItemSprite();
    if (item->initWithNormalSprite(normal, selected, disabled, std::move(callback))) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Callback callback) {
    if (!normal || !initWithCallback(std::move(callback))) {
        return false;
    }
    // The normal picture goes first, as the other two setters compare against _normal and the
    // layout takes its size.
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    // The slot is still null when the normal picture already had a parent, and initialisation then
    // fails.
    return _normal != nullptr;
}

void MenuItemSprite::replaceImage(Node*& slot, Node* image, int zOrder) {
    // Setting the same picture again must stop here, or it would be removed as the old child
    // before being added back.
    if (image == slot) {
        return;
    }
    if (slot) {
        removeChild(slot, true);
    }
    // Cleared before the parent check, so a refused picture leaves the slot empty and not pointing
    // at the removed child.
    slot = nullptr;
    if (image && image->getParent()) {
        log::error("MenuItemSprite: the picture is already shown elsewhere");
        return;
    }
    slot = image;
    if (image) {
        addChild(image, zOrder);
    }
}

void MenuItemSprite::setNormalImage(Node* image) {
    if (!image) {
        return;
    }
    replaceImage(_normal, image, NORMAL_Z);
    layoutImages();
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(_selectedImage, image == _normal ? nullptr : image, SELECTED_Z);
    layoutImages();
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(_disabled, image == _normal ? nullptr : image, DISABLED_Z);
    layoutImages();
    updateImagesVisibility();
}

void MenuItemSprite::layoutImages() {
    if (!_normal) {
        return;
    }
    const Size& size = _normal->getContentSize();
    // The absolute value keeps the size positive for a mirrored picture: 100 wide at scale -0.5
    // gives 50.
    Size scaled(size.width * std::fabs(_normal->getScaleX()), size.height * std::fabs(_normal->getScaleY()));
    setContentSize(scaled);
    for (Node* image : {_normal, _selectedImage, _disabled}) {
        if (image) {
            image->setIgnoreAnchorPointForPosition(false);
            image->setAnchorPoint({0.5f, 0.5f});
            image->setPosition(scaled.width / 2, scaled.height / 2);
        }
    }
}

void MenuItemSprite::updateImagesVisibility() {
    Node* shown = _normal;
    // Disabled wins over selected: without a disabled picture the normal one shows, even if the
    // item is still selected.
    if (!isEnabled()) {
        if (_disabled) {
            shown = _disabled;
        }
    } else if (isSelected() && _selectedImage) {
        shown = _selectedImage;
    }
    for (Node* image : {_normal, _selectedImage, _disabled}) {
        if (image) {
            image->setVisible(image == shown);
        }
    }
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

}  // namespace engine
