#pragma once

#include <string>

#include "engine/nodes/menu_item_sprite.h"

namespace engine {

// A menu item whose pictures are picture files (read through the texture cache); an empty name leaves
// that picture out.
class MenuItemImage : public MenuItemSprite {
  public:
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 Callback callback = {});
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage, Callback callback = {});

  protected:
    MenuItemImage() = default;
};

}  // namespace engine
