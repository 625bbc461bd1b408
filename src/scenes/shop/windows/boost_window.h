#pragma once

#include <functional>
#include <string>

#include "scenes/shop/windows/shop_window.h"

// The window of a boost paid from stock: a fever point (income × 5 for 60 s) or a shield (the next
// robbery while away is kept off). It shows the stock and the use button, greyed while the boost is
// in use. A use squashes the window away; with nothing in stock the count line is refused.
class BoostWindow : public ShopWindow {
  public:
    enum class Kind { FEVER, SHIELD };

    // `onUsed` runs after a boost was put into use.
    static BoostWindow* create(Kind kind, std::function<void()> onUsed);
    bool init() override;

  private:
    BoostWindow(Kind kind, std::function<void()> onUsed) : ShopWindow(std::move(onUsed)), _kind(kind) {}
    void tapUse();
    // The fever's time left, counting down under the grey button while it runs.
    void showTimeLeft(const engine::Vec2& position);
    static std::string timeLeftText();

    Kind _kind;
};
