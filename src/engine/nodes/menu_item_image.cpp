/*
 * Turns up to three file names into sprites and hands them to the sprite item's initialisation,
 * which adopts them as children.
 */
#include "engine/nodes/menu_item_image.h"

#include "engine/nodes/sprite.h"

namespace engine {

namespace {

Node* picture(const std::string& file) {
    // Null for the normal picture makes initWithNormalSprite fail, so create returns null; for the
    // other two it only leaves the slot empty.
    return file.empty() ? nullptr : Sprite::create(file);
}

}  // namespace

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     Callback callback) {
    return create(normalImage, selectedImage, "", std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage, Callback callback) {
    auto* item = new MenuItemImage();
    if (item->initWithNormalSprite(picture(normalImage), picture(selectedImage), picture(disabledImage),
                                   std::move(callback))) {
        item->autorelease();
        return item;
    }
    delete item;
    return nullptr;
}

}  // namespace engine
