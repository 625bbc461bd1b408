#pragma once

#include "scenes/shop/windows/shop_window.h"

// The window of one castle: its price, name, large picture and description, and the build button
// when the castle is next and the taps are there; the taps still missing when they are not; the done
// stamp once built. A build takes the price read at the tap, raises the castle level by one and
// closes the window at once.
class CastleWindow : public ShopWindow {
  public:
    static CastleWindow* create(Shop* shop, int castle);
    bool init() override;

  private:
    CastleWindow(Shop* shop, int castle) : ShopWindow(shop), _castle(castle) {}
    void tapBuild();

    int _castle;
};
