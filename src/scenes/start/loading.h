#pragma once

#include "engine/base/size.h"
#include "engine/base/vec2.h"
#include "engine/scene/layer.h"

namespace engine {
class Scene;
}

// The loading screen: a bar that fills in five steps, the castle of the current level rippling and
// throwing coins, and a "Now Loading" text that cycles; then the castle screen, or the opening on a
// first start.
class Loading : public engine::Layer {
  public:
    static constexpr int TAG_BAR = 141;
    static constexpr int TAG_COIN = 168;
    static constexpr int TAG_TEXT = 176;

    static engine::Scene* createScene();
    static Loading* create();

    bool init() override;
    // Once the screen that came before is gone, the pictures only it used are let go.
    void onEnterTransitionDidFinish() override;
    void update(float dt) override;
    // Shows the next of the four loading texts.
    void load();
    // Fills the bar by another fifth, or leaves once it is full.
    void redraw();
    // Throws one coin, or (one time in twenty) a burst of a hundred.
    void coin();

    // Where the shared text cycle stands; it runs on from one loading screen to the next.
    static int getTextIndex() { return _textIndex; }

  private:
    Loading() = default;

    engine::Size _visibleSize;
    engine::Vec2 _origin;
    float _barTimer = 0;
    float _textTimer = 0;
    static int _textIndex;
};
