#pragma once

#include <cstdint>

#include "scenes/shop/windows/shop_window.h"

// The window of one of an area's three shop monsters. The summoning window shows the monster's
// description and its summon button, with the price read when the window opened, or the done stamp
// once bought; the locked window says how many more summons the area needs. A summoning takes the
// price, marks the item bought for good and closes the window at once.
class MonsterWindow : public ShopWindow {
  public:
    // `onSummoned` runs after the monster was summoned, paid and saved, with the window gone.
    static MonsterWindow* create(int area, int item, bool locked, std::function<void()> onSummoned);
    bool init() override;

  private:
    MonsterWindow(int area, int item, bool locked, std::function<void()> onSummoned)
        : ShopWindow(std::move(onSummoned)), _area(area), _item(item), _locked(locked) {}
    void tapSummon();

    int _area;
    int _item;
    bool _locked;
    uint64_t _price = 0;
};
