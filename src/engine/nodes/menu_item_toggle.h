#pragma once

#include <concepts>
#include <vector>

#include "engine/nodes/menu_item.h"

namespace engine {

// A menu item that cycles through sub items (one picture per state). Activating it first advances
// the selected index (wrapping around), then runs its own callback; the sub items' callbacks are never
// run. Only the selected sub item is shown, centred, and the toggle takes its size.
class MenuItemToggle : public MenuItem {
  public:
    static MenuItemToggle* createWithCallback(Callback callback, const std::vector<MenuItem*>& items);
    // Null items are skipped, so a list may end with nullptr.
    template <typename... Items>
    requires(std::convertible_to<Items, MenuItem*>&&...) static MenuItemToggle* createWithCallback(
        Callback callback, Items... items) {
        return createWithCallback(std::move(callback), std::vector<MenuItem*>{items...});
    }
    bool initWithCallback(Callback callback, const std::vector<MenuItem*>& items);

    void addSubItem(MenuItem* item);
    const std::vector<RefPtr<MenuItem>>& getSubItems() const { return _subItems; }
    // Shows sub item `index` without running the callback; an index past the end is ignored.
    void setSelectedIndex(unsigned index);
    unsigned getSelectedIndex() const { return _selectedIndex; }
    // The shown sub item, or null when there is none.
    MenuItem* getSelectedItem() const;

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

  protected:
    MenuItemToggle() = default;

  private:
    void showSelected();

    std::vector<RefPtr<MenuItem>> _subItems;
    unsigned _selectedIndex = 0;
    MenuItem* _shown = nullptr;
};

}  // namespace engine
