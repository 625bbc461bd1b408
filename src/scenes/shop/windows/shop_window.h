#pragma once

#include <functional>
#include <string>

#include "engine/base/vec2.h"
#include "scenes/common/modal.h"

namespace engine {
class Label;
class Node;
}  // namespace engine

// The frame every shop window shares: the nine-slice frame, the close button that squashes the window
// away, the price label with its coin, and the refusal when a purchase cannot be paid. Once the window
// has begun to close, or has carried out its purchase, its buttons ignore every further touch. A
// purchase is reported through the callback the window was given; the window knows no screen.
class ShopWindow : public Modal {
  public:
    static constexpr int TAG_PRICE = 171;
    static constexpr int TAG_COIN_ICON = 172;
    // The height a castle or monster window's text has above the button row, and a boost window's.
    static constexpr float DETAIL_HEIGHT = 170;
    static constexpr float BOOST_DETAIL_HEIGHT = 140;

    bool init() override;

    // The window's closing state is the window base's (isClosing, beginClosing): it begins when the
    // window closes or has done its one action.
    // The close with the squash: to (1, 0.1), to (0.1, 0.1), then removal. Later calls do nothing.
    void squashAway();

  protected:
    explicit ShopWindow(std::function<void()> onPurchase = {}) : _onPurchase(std::move(onPurchase)) {}

    void addFrame(const engine::Vec2& centre, float width, float height);
    // The close button at (cx + 260, cy + 270): the button sound and closeByButton.
    void addCloseButton();
    // What the close button does after its sound: the squash, unless a window closes otherwise.
    virtual void closeByButton() { squashAway(); }
    // The price label (tag 171) at (cx − 160, cy + 40) and the coin icon (tag 172) beside it.
    void addPrice(const std::string& text);
    // A white label of `text` at font size 32, added to the window; null when none could be made.
    // With `maxHeight` > 0 a text that wraps to more lines than fit that height is scaled down to it.
    engine::Label* addText(const std::string& text, const engine::Vec2& position,
                           const engine::Vec2& anchor = engine::Vec2(0.5f, 0.5f), float wrapWidth = 0,
                           float maxHeight = 0);
    void addPicture(const std::string& name, const engine::Vec2& position,
                    const engine::Vec2& anchor = engine::Vec2(0.5f, 0.5f), int zOrder = 0);
    // The error sound, the label with tag 171 flashing red and bouncing twice and, with `spinCoin`,
    // the coin icon spinning. Nothing else changes.
    void refuse(bool spinCoin);
    // Shows before any tap that the price (or the stock) falls short: the label with tag 171 stays
    // red, and a refusal flashes it back to red.
    void markShort();
    // The done stamp, small, on the top right corner of the window's picture (`pictureSize` wide and
    // high, its bottom centre at `pictureAt`), where it covers no text.
    void addDoneStamp(const engine::Vec2& pictureAt, const engine::Size& pictureSize);
    // A grey button that does nothing but give the locked answer (the locked sound and a shake).
    void addGreyButton(const std::string& name, const engine::Vec2& position);
    // The padlock beside a locked window's grey button, clear of the button's label.
    void addButtonLock(const engine::Vec2& buttonAt);
    // Claims the window's one action: false when it was claimed before or the window is closing.
    bool claimAction();

    engine::Vec2 centre() const { return _centre; }
    // Where the window's parts go: the window itself unless a window sets another node.
    engine::Node* parts() const { return _parts ? _parts : const_cast<ShopWindow*>(this); }

    // Runs the callback given for a purchase, once the state has changed and been saved.
    void reportPurchase() const;

    std::function<void()> _onPurchase;
    engine::Vec2 _centre;
    engine::Node* _parts = nullptr;
    bool _squashing = false;
    bool _short = false;
};
