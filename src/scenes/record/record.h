#pragma once

#include "scenes/common/bar_screen.h"

namespace engine {
class Scene;
}

// The records screen: statistics, the hero's title, the medals and the story chapters.
class Record : public BarScreen {
  public:
    static engine::Scene* createScene();
    static Record* create();
    bool init() override;

  protected:
    // Newly earned medals are found before anything is shown.
    void beforeHeader() override;

  private:
    Record() = default;
};
