#pragma once

#include <functional>
#include <string>

#include "engine/base/vec2.h"
#include "scenes/common/bar_screen.h"

class ScrollList;

namespace engine {
class Label;
class Node;
class Scene;
namespace ui {
class Button;
class ScrollView;
}  // namespace ui
}  // namespace engine

// The shop: one scrolling list of three sections (the boosts, the castle levels, the monsters of every
// area) whose entries open the purchase windows. Purchases change the list in place; the list is built
// afresh on every visit.
class Shop : public BarScreen {
  public:
    // Tags, equal to z-orders.
    static constexpr int TAG_SCROLL = 169;
    static constexpr int TAG_CONTENT = 2;
    static constexpr int TAG_WINDOW = 202;
    static constexpr int TAG_FEVER_STATUS = 180;
    static constexpr int TAG_FEVER_COUNT = 181;
    static constexpr int TAG_SHIELD_STATUS = 182;
    static constexpr int TAG_SHIELD_COUNT = 183;
    static constexpr int TAG_SHARE_STATUS = 184;
    static constexpr int TAG_CASTLE_PICTURE = 149;  // + castle index
    static constexpr int TAG_CASTLE_PART = 159;
    static constexpr int TAG_STAMP = 174;
    static constexpr int TAG_ITEM_BUTTON = 105;  // + 3 × area + item

    // The list's height.
    static constexpr float LIST_HEIGHT = 3040;
    // The castles the shop offers, 0 to 5.
    static constexpr int CASTLE_COUNT = 6;

    static engine::Scene* createScene();
    static Shop* create();
    bool init() override;
    // The shop of the running scene, or null when the running scene holds none.
    static Shop* running();

    void showFeverLabel();
    void showShieldLabel();
    void showSnsFeverLabel();
    void setFeverCount();
    void setShieldCount();

    void showFeverWindow();
    void showShieldWindow();
    void showMovieWindow();
    void touchCastle(int castle);
    void touchMonster(int area, int item);
    void touchLockMonster(int area, int item);

    // After a castle build: the stamp, the castle's story 1.5 s later, the next castle revealed.
    void animStamp(int castle);
    // After a summoning: the item's stamp.
    void animStamp(int area, int item);
    // Refreshes the income shown in the header.
    void showAddNum();

    // Starts share fever 1 s from now and refreshes its status.
    void startSnsFever();
    // Closes the open window with the squash.
    void closeShareWindow();
    // The picture offered with a share: the monster of the furthest opened area after the first.
    std::string getShareFilename() const;

    engine::Node* getContent() const;
    ScrollList* getList() const;

  private:
    Shop() = default;
    void showScrollView();
    void showItem(engine::Node* content);
    void showUpgrade(engine::Node* content);
    void showMonster(engine::Node* content);
    // A list entry: an unseen "button.png" (the card under it is what the player sees) that lets
    // drags through to the list and, on a tap, plays the button sound and runs `onTap`.
    // While `locked` answers true a tap runs `onLocked` instead, without the button sound.
    engine::ui::Button* addEntryButton(engine::Node* content, const engine::Vec2& position,
                                       const engine::Vec2& anchor, int tag, std::function<bool()> locked,
                                       std::function<void()> onTap, std::function<void()> onLocked = {});
    // The status label with `tag`, made on first use, at most `maxWidth` wide (its card's room).
    engine::Label* statusLabel(int tag, const engine::Vec2& position, const engine::Vec2& anchor,
                               float maxWidth);
    engine::Vec2 listPoint(float x, float depth) const;
    void addWindow(engine::Node* window);

    ScrollList* _list = nullptr;
};
