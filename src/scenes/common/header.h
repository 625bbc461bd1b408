#pragma once

#include <string>

#include "engine/base/size.h"
#include "engine/base/vec2.h"
#include "engine/scene/layer_color.h"

class TranslateManager;

// The band at the top of the castle, shop and records screens: the coins and the income per second.
// While it is in the running scene it earns the income, frame by frame, carrying fractions of a coin.
class Header : public engine::LayerColor {
  public:
    static constexpr int TAG = 197;
    static constexpr int TAG_COIN_LABEL = 176;
    static constexpr int TAG_SUFFIX_LABEL = 179;
    static constexpr int TAG_INCOME_LABEL = 186;

    static Header* create();
    bool init() override;
    void update(float dt) override;

    void showCoinNum();
    // Shows the income; when its text changed, picks the music and raises the redraw flag.
    void showAddNum();
    // The yellow pulse of the income label while a fever runs.
    void animFever();

    bool isRedrawAddNum() const { return _redrawAddNum; }
    void resetRedrawAddNum() { _redrawAddNum = false; }
    // Income earned and not yet credited, in [0, 1) after each update.
    double getCoinFraction() const { return _coinFraction; }

  private:
    Header() = default;

    engine::Vec2 _origin;
    engine::Size _visibleSize;
    TranslateManager* _translate = nullptr;
    double _coinFraction = 0;
    std::string _lastAddNumText;
    // Whether a fever ran when the income text was last shown: its start and end change the music
    // and the line's colour even when the income text stays the same (no income at all).
    bool _lastFever = false;
    bool _redrawAddNum = false;
};
