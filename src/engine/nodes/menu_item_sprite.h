#pragma once

#include "engine/nodes/menu_item.h"

namespace engine {

// A menu item drawn with up to three pictures: normal, selected (while touched) and disabled. The item
// is as large as the normal picture (with the picture's scale); every picture is shown centred in it, so
// a selected picture scaled down shrinks towards the middle. A missing selected or disabled picture
// shows the normal one instead. The pictures become children of the item.
class MenuItemSprite : public MenuItem {
  public:
    static MenuItemSprite* create(Node* normal, Node* selected, Callback callback = {});
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Callback callback = {});
    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Callback callback);

    // Replacing a picture removes the old one. Passing the normal picture again as the selected or
    // disabled one counts as none (one node cannot be shown twice).
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return _normal; }
    Node* getSelectedImage() const { return _selectedImage; }
    Node* getDisabledImage() const { return _disabled; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

  protected:
    MenuItemSprite() = default;

  private:
    void replaceImage(Node*& slot, Node* image, int zOrder);
    void layoutImages();
    void updateImagesVisibility();

    Node* _normal = nullptr;
    Node* _selectedImage = nullptr;
    Node* _disabled = nullptr;
};

}  // namespace engine
