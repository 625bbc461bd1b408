#pragma once

#include "scenes/shop/windows/shop_window.h"

namespace engine::ui {
class Button;
}

// The share-fever window: while share fever may start again, the offer of a rewarded video whose
// completion starts it (income × 3 for 60 s); otherwise the time until it may, counting down, and the
// window turns itself into the offer when that time is over.
class ShareWindow : public ShopWindow {
  public:
    static ShareWindow* create();
    bool init() override;

    // Clears the window's content and builds it for the state of now, without the pop-in.
    void rebuild();
    // The end of a watched video: share fever starts and, when a shop is on screen, its status
    // label counts down and its share window closes. Touches nothing but the running scene.
    static void completeVideo();

  private:
    ShareWindow() = default;
    void addContent();
    void closeByButton() override;
    void tapWatch(engine::ui::Button* button);
};
