#pragma once

#include "scenes/shop/windows/shop_window.h"

// The window of one castle: its price, name, large picture and description, and the build button
// when the castle is next and the taps are there; the taps still missing when they are not; the done
// stamp once built. A build takes the price read at the tap, raises the castle level by one and
// closes the window at once.
class CastleWindow : public ShopWindow {
  public:
    // `onBuilt` runs after the castle was built, paid and saved, with the window gone.
    static CastleWindow* create(int castle, std::function<void()> onBuilt);
    bool init() override;

  private:
    CastleWindow(int castle, std::function<void()> onBuilt)
        : ShopWindow(std::move(onBuilt)), _castle(castle) {}
    void tapBuild();

    int _castle;
};
