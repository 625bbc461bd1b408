#pragma once

#include "scenes/common/modal.h"

class Game;

namespace engine {
class Label;
}

// The window of one area, over the castle screen: for a locked area it releases the first monster,
// which opens the area; for an opened one it summons one more at the current price, staying open.
// Short of coins, it refuses with the error sound, the red bouncing price and the spinning coin.
class AreaWindow : public Modal {
  public:
    static constexpr int TAG_COUNT_LINE = 170;
    static constexpr int TAG_PRICE = 171;
    static constexpr int TAG_COIN_ICON = 172;

    // `game` is the screen the window is shown on; it must hold the window while it is open.
    static AreaWindow* create(Game* game, int area);
    bool init() override;

    int getArea() const { return _area; }
    // The count line after a summon: the same caption with the new count.
    void redrawAreaNum();
    void redrawSummonNum();
    // The back key: as the close button.
    void dismiss() override { tapClose(); }

  private:
    AreaWindow(Game* game, int area) : _game(game), _area(area) {}
    void addContent();
    void tapClose();
    void tapAction();
    // The refusal when the coins do not reach the price.
    void refuse();

    Game* _game;
    int _area;
    // Whether the area had monsters when the window opened: summon rather than release.
    bool _summon = false;
};
