#pragma once

#include <string>

#include "engine/base/color.h"
#include "engine/nodes/menu_item.h"

namespace engine {

// A menu item made of a text node (any node with a size; usually a Label). While touched the text
// grows to 1.2 times its scale; disabled, it is drawn in the disabled colour. The item is as large as
// the text and centres it.
class MenuItemLabel : public MenuItem {
  public:
    static constexpr float SELECTED_ZOOM = 1.2f;
    static constexpr float ZOOM_DURATION = 0.1f;

    static MenuItemLabel* create(Node* label, Callback callback = {});
    bool initWithLabel(Node* label, Callback callback);

    Node* getLabel() const { return _label; }
    // Sets the text of a Label and takes its new size; nothing for another kind of node.
    void setString(const std::string& text);
    // Call after the text node changed size by other means: the item takes the text's new size.
    void updateSize();
    void setDisabledColor(const Color3B& color);
    const Color3B& getDisabledColor() const { return _disabledColor; }

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

  protected:
    MenuItemLabel() = default;

  private:
    void zoomTo(float factor);

    Node* _label = nullptr;
    float _originalScale = 1.0f;
    Color3B _colorBackup;
    Color3B _disabledColor{126, 126, 126};
};

}  // namespace engine
