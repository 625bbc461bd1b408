#pragma once

#include "scenes/common/bar_screen.h"

namespace engine {
class Scene;
}

// The shop: the boosts, the castle levels and the monsters of every area, in one scrolling list.
class Shop : public BarScreen {
  public:
    static engine::Scene* createScene();
    static Shop* create();
    bool init() override;

  private:
    Shop() = default;
};
