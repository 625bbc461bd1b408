#pragma once

#include "engine/base/size.h"
#include "engine/base/vec2.h"
#include "engine/scene/layer.h"

class Header;
class TranslateManager;
class UI;

// What the shop and the records screen share: the header that earns the income, the background, the
// bottom bar, the back key that returns to the castle screen, and the save when the screen is left.
class BarScreen : public engine::Layer {
  public:
    void onExit() override;

  protected:
    BarScreen() = default;
    // The shared build steps, in order: translator, back key, visible area, header, background, bar.
    // `showBar` adds the bar's background and buttons for this screen.
    bool buildFrame(void (UI::*showBar)());
    // Runs between the back-key listener and the header; the records screen checks medals there.
    virtual void beforeHeader() {}
    // How far the header's band reaches down from the visible area's top: a list stops there.
    float headerDepth() const;

    TranslateManager* _translate = nullptr;
    engine::Size _visibleSize;
    engine::Size _winSize;
    engine::Vec2 _origin;
    Header* _header = nullptr;
    UI* _bar = nullptr;
};
