#pragma once

#include <concepts>
#include <vector>

#include "engine/nodes/menu_item.h"
#include "engine/scene/layer.h"

namespace engine {

class EventListenerTouchOneByOne;
class Touch;

// A layer of menu items sharing one touch listener. A touch that begins on an enabled, visible item
// is claimed and swallowed (nothing beneath hears it); the item under the finger is selected and the
// selection follows the finger; when the touch ends, the item under it is activated, and a touch that
// ends off every item activates nothing. One touch is tracked at a time. Children that are not menu
// items are drawn but never touched. The menu covers the visible area from its position, (0, 0) by
// default.
class Menu : public Layer {
  public:
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    // Null items are skipped, so a list may end with nullptr.
    template <typename... Items>
    requires(std::convertible_to<Items, MenuItem*>&&...) static Menu* create(Items... items) {
        return createWithArray(std::vector<MenuItem*>{items...});
    }
    static Menu* create() { return createWithArray({}); }
    static Menu* createWithItem(MenuItem* item) { return createWithArray({item}); }
    bool initWithArray(const std::vector<MenuItem*>& items);

    // A disabled menu claims no touches.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    // The item being touched, or null.
    MenuItem* getSelectedItem() const { return _selectedItem.get(); }

    void onExit() override;

  protected:
    Menu() = default;

  private:
    MenuItem* itemAt(const Vec2& worldPoint) const;
    void select(MenuItem* item);
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled();

    RefPtr<EventListenerTouchOneByOne> _listener;
    RefPtr<MenuItem> _selectedItem;
    bool _tracking = false;
    bool _enabled = true;
};

}  // namespace engine
