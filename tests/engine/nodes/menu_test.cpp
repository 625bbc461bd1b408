/*
 * Sends simulated touches to menus and checks which callbacks ran, which item is selected and
 * which picture shows. The two fixture items append a letter to a shared log when activated, so
 * one string comparison tells which items ran, how often and in what order. The toggle and label
 * tests reuse the same fixture and add their own item to its menu, away from the first two.
 * Touches are given as began, moved, ended and cancelled, or as a whole tap, and steps lets frames
 * pass where an item animates.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/menu_item_label.h"
#include "engine/nodes/menu_item_sprite.h"
#include "engine/nodes/menu_item_toggle.h"
#include "engine/nodes/widget_fixture.h"

namespace engine {
namespace {

// Two 100 x 50 items centred at (100, 100) and (300, 100) in a menu at (0, 0); taps are logged.
class MenuTest : public WidgetTest {
  protected:
    void SetUp() override {
        // The base set-up has to run first, because the scene that receives the menu below is not
        // created here.
        WidgetTest::SetUp();
        // A gets a normal, a selected and a disabled picture and B only a normal one, so tests can
        // compare an item that swaps pictures with one that has nothing to swap to.
        a = MenuItemSprite::create(box(100, 50), box(100, 50), box(100, 50), [this](Ref*) { log += "A"; });
        b = MenuItemSprite::create(box(100, 50), nullptr, [this](Ref*) { log += "B"; });
        a->setPosition(100, 100);
        b->setPosition(300, 100);
        menu = Menu::create(a, b, nullptr);
        menu->setPosition(0, 0);
        scene->addChild(menu);
    }

    MenuItemSprite* a = nullptr;
    MenuItemSprite* b = nullptr;
    Menu* menu = nullptr;
    // Grows with every activation, so a test that runs several cases has to clear it before each
    // one.
    std::string log;
};

// One finger's way over the menu and the letters it should log, where an empty string means no
// activation. The list must not be empty, as its first and last points are read without a check.
struct TouchPath {
    const char* name;
    std::vector<Vec2> points;  // began, moves..., ended
    const char* activated;
};

TEST_F(MenuTest, ActivatesTheItemUnderTheTouchWhenItEnds) {
    // A covers x 50..150 and y 75..125, and B covers x 250..350. So (50, 75) is A's very corner
    // and still counts as a hit, while x 200 lies in the gap.
    const TouchPath paths[] = {
        {"tap inside", {{100, 100}, {100, 100}}, "A"},
        {"tap on the edge", {{50, 75}, {50, 75}}, "A"},
        {"tap between items", {{200, 100}, {200, 100}}, ""},
        {"moves within the item", {{80, 90}, {120, 110}, {140, 120}}, "A"},
        {"moves out and ends outside", {{100, 100}, {100, 200}, {100, 200}}, ""},
        {"moves out and back in", {{100, 100}, {100, 200}, {110, 100}}, "A"},
        {"ends off the item without moving", {{100, 100}, {100, 300}}, ""},
        {"slides onto the other item", {{100, 100}, {200, 100}, {300, 100}}, "B"},
        {"begins between items and slides onto one", {{200, 100}, {300, 100}}, ""},
    };
    for (const TouchPath& path : paths) {
        log.clear();
        began(path.points.front().x, path.points.front().y);
        // Only the points between the first and the last are sent as moves. A path of two points
        // sends none, so the case that ends at (100, 300) shows that the end position itself
        // decides, not the last move.
        for (size_t i = 1; i + 1 < path.points.size(); ++i) {
            moved(path.points[i].x, path.points[i].y);
        }
        ended(path.points.back().x, path.points.back().y);
        EXPECT_EQ(log, path.activated) << path.name;
        // However the path went, no item may stay selected once the finger is up.
        EXPECT_FALSE(a->isSelected() || b->isSelected()) << path.name;
    }
}

TEST_F(MenuTest, SelectionFollowsTheFingerAndShowsTheSelectedPicture) {
    began(100, 100);
    EXPECT_TRUE(a->isSelected());
    EXPECT_TRUE(a->getSelectedImage()->isVisible());
    EXPECT_FALSE(a->getNormalImage()->isVisible());
    moved(300, 100);
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(a->getNormalImage()->isVisible());
    EXPECT_TRUE(b->isSelected());
    // No selected picture: the normal one stays on.
    EXPECT_TRUE(b->getNormalImage()->isVisible());
    // Over neither item: B loses the selection and no other item takes it, so the cancel that
    // follows meets a menu with nothing selected.
    moved(300, 500);
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    cancelled(300, 500);
    EXPECT_EQ(log, "");
}

TEST_F(MenuTest, CancelledTouchActivatesNothing) {
    began(100, 100);
    cancelled(100, 100);
    EXPECT_FALSE(a->isSelected());
    EXPECT_EQ(log, "");
    // A full tap afterwards shows that the cancelled touch was let go and does not block the next
    // one.
    tap(100, 100);
    EXPECT_EQ(log, "A");
}

TEST_F(MenuTest, SwallowsOnlyTouchesThatLandOnAnItem) {
    // The counter goes up for each touch that gets past the menu. It stays at 0 for the tap on A
    // and reaches 1 for the tap in the gap at x 200.
    int* beneath = listenBeneath();
    tap(100, 100);
    EXPECT_EQ(*beneath, 0);
    tap(200, 100);
    EXPECT_EQ(*beneath, 1);
}

TEST_F(MenuTest, DisabledItemsAndMenusLetTheTouchThrough) {
    int* beneath = listenBeneath();
    a->setEnabled(false);
    EXPECT_TRUE(a->getDisabledImage()->isVisible());
    EXPECT_FALSE(a->getNormalImage()->isVisible());
    tap(100, 100);
    EXPECT_EQ(log, "");
    EXPECT_EQ(*beneath, 1);
    // Activation of a disabled item does nothing either.
    a->activate();
    EXPECT_EQ(log, "");

    // B itself is still enabled here, so only the menu's own switch can keep this tap from
    // activating it.
    menu->setEnabled(false);
    tap(300, 100);
    EXPECT_EQ(log, "");
    EXPECT_EQ(*beneath, 2);
    menu->setEnabled(true);
    // The item and the menu keep separate switches. A was disabled before the menu was, so both
    // have to be turned on again.
    a->setEnabled(true);
    tap(100, 100);
    EXPECT_EQ(log, "A");
}

TEST_F(MenuTest, InvisibleItemsAndItemsScaledToNothingAreNotTouched) {
    a->setVisible(false);
    tap(100, 100);
    a->setVisible(true);
    // At scale 0 the item covers no area, and its transform has no inverse that could map a touch
    // back into it.
    b->setScale(0);
    tap(300, 100);
    EXPECT_EQ(log, "");
    // A transparent item is still touched: invisible buttons are made that way.
    a->setOpacity(0);
    tap(100, 100);
    EXPECT_EQ(log, "A");
}

TEST_F(MenuTest, HitAreaFollowsAnchorScaleAndTheMenuPosition) {
    // Anchor (0, 1) pins the top left corner to (100, 100), and the menu moves that to (110, 100).
    // Doubling the size to 200 x 100 therefore extends the item to the right and downwards only.
    a->setAnchorPoint({0, 1});
    a->setScale(2);
    menu->setPosition(10, 0);
    // The item now spans x 110..310 and y 0..100 in world space; B begins at x 260.
    const struct {
        Vec2 point;
        bool hit;
    } cases[] = {{{112, 2}, true}, {{250, 98}, true}, {{105, 50}, false}, {{200, 102}, false}};
    for (const auto& c : cases) {
        log.clear();
        tap(c.point.x, c.point.y);
        EXPECT_EQ(log == "A", c.hit) << c.point.x << "," << c.point.y;
    }
}

TEST_F(MenuTest, CallbackMayRemoveTheMenu) {
    // The menu leaves the scene while it is still handling the touch that called back, so it has
    // to survive until that handling returns.
    a->setCallback([this](Ref*) {
        log += "A";
        menu->removeFromParent();
    });
    tap(100, 100);
    // A frame runs after the removal, and the second tap below then shows that the removed menu
    // gets no more touches.
    steps(1);
    EXPECT_EQ(log, "A");
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    tap(100, 100);
    EXPECT_EQ(log, "A");
}

TEST_F(MenuTest, OnlyOneTouchIsTrackedAtATime) {
    began(100, 100);
    // A second finger, with id 1, taps B while the first still holds A. B must not be activated,
    // and the first touch must still finish as usual.
    dispatcher().dispatchTouchBegan(1, {300, 100});
    dispatcher().dispatchTouchEnded(1, {300, 100});
    EXPECT_EQ(log, "");
    ended(100, 100);
    EXPECT_EQ(log, "A");
}

TEST_F(MenuTest, SelectedPictureIsCentredSoAScaledCopyShrinksTowardsTheMiddle) {
    Node* normal = box(80, 40);
    Node* pressed = box(80, 40);
    pressed->setScale(0.9f);
    // The item is expected to replace this anchor with the middle, placed at (40, 20) in the 80 x
    // 40 area. The 0.9 scale then leaves an even margin, 4 units left and right and 2 above and
    // below.
    pressed->setAnchorPoint({1, 1});
    auto* item = MenuItemSprite::create(normal, pressed);
    EXPECT_EQ(item->getContentSize(), Size(80, 40));
    EXPECT_EQ(pressed->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(pressed->getPosition(), Vec2(40, 20));
    // One node cannot be both pictures: given twice, it is only the normal one.
    Node* same = box(10, 10);
    auto* single = MenuItemSprite::create(same, same);
    EXPECT_EQ(single->getSelectedImage(), nullptr);
    EXPECT_EQ(same->getParent(), single);
}

class MenuItemToggleTest : public MenuTest {};

TEST_F(MenuItemToggleTest, CyclesThroughItsSubItemsThenCallsBack) {
    std::vector<unsigned> seen;
    // Declared before it is created because the callback captures the variable by reference. The
    // callback reads it only when a tap runs it, and by then it has been assigned.
    MenuItemToggle* toggle = nullptr;
    toggle = MenuItemToggle::createWithCallback(
        [&](Ref* sender) {
            EXPECT_EQ(sender, toggle);
            seen.push_back(toggle->getSelectedIndex());
        },
        MenuItemSprite::create(box(60, 60), nullptr, [this](Ref*) { log += "sub"; }),
        MenuItemSprite::create(box(40, 20), nullptr), MenuItemSprite::create(box(50, 50), nullptr), nullptr);
    ASSERT_NE(toggle, nullptr);
    ASSERT_EQ(toggle->getSubItems().size(), 3u);
    toggle->setPosition(500, 500);
    menu->addChild(toggle);
    EXPECT_EQ(toggle->getContentSize(), Size(60, 60));
    // From index 0, four taps over three sub items give 1, 2, 0 and 1, so the index wraps once.
    // The callback must already see the new index, not the one before the tap.
    for (int i = 0; i < 4; ++i) {
        tap(500, 500);
    }
    EXPECT_EQ(seen, (std::vector<unsigned>{1, 2, 0, 1}));
    EXPECT_EQ(log, "");  // sub items' own callbacks never run
    // Only the shown sub item is a child, and the toggle takes its size.
    EXPECT_EQ(toggle->getChildrenCount(), 1u);
    EXPECT_EQ(toggle->getChildren()[0], toggle->getSelectedItem());
    EXPECT_EQ(toggle->getContentSize(), Size(40, 20));
    // A 40 x 20 item centred at (500, 500): (500, 515) is now off it.
    tap(500, 515);
    EXPECT_EQ(seen.size(), 4u);

    toggle->setSelectedIndex(0);
    // Index 7 is past the last of the three sub items and must leave the index at 0. Neither call
    // may run the callback, so seen keeps its four entries.
    toggle->setSelectedIndex(7);
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_EQ(seen.size(), 4u);

    // Disabling has to reach the shown sub item too, since that is the one whose picture is on
    // screen.
    toggle->setEnabled(false);
    tap(500, 500);
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_FALSE(toggle->getSelectedItem()->isEnabled());
}

TEST_F(MenuItemToggleTest, ShownSubItemIsSelectedWithTheToggle) {
    auto* off = MenuItemSprite::create(box(60, 60), box(60, 60));
    auto* on = MenuItemSprite::create(box(60, 60), box(60, 60));
    // With an empty callback the toggle still has to switch, without trying to call anything.
    auto* toggle = MenuItemToggle::createWithCallback({}, {off, on});
    toggle->setPosition(500, 500);
    menu->addChild(toggle);
    began(500, 500);
    EXPECT_TRUE(off->getSelectedImage()->isVisible());
    ended(500, 500);
    // The sub item that was selected during the touch must be released even though the toggle has
    // already moved on to the other one.
    EXPECT_FALSE(off->isSelected());
    EXPECT_FALSE(on->isSelected());
    EXPECT_TRUE(on->getNormalImage()->isVisible());
    EXPECT_EQ(toggle->getSelectedItem(), on);
}

class MenuItemLabelTest : public MenuTest {};

TEST_F(MenuItemLabelTest, ZoomsWhileTouchedAndGreysWhenDisabled) {
    Node* text = box(120, 30);
    auto* item = MenuItemLabel::create(text, [this](Ref*) { log += "L"; });
    item->setPosition(320, 600);
    menu->addChild(item);
    EXPECT_EQ(item->getContentSize(), Size(120, 30));
    began(320, 600);
    // The zoom is animated, so frames have to pass before the full scale is reached. On activation
    // the scale is back at 1 with no frame in between.
    steps(12);
    EXPECT_FLOAT_EQ(item->getScale(), MenuItemLabel::SELECTED_ZOOM);
    ended(320, 600);
    EXPECT_EQ(log, "L");
    EXPECT_FLOAT_EQ(item->getScale(), 1.0f);

    began(320, 600);
    // Sliding off the item also ends the zoom, but this time frames are allowed for shrinking
    // back.
    moved(320, 900);
    steps(12);
    EXPECT_FLOAT_EQ(item->getScale(), 1.0f);
    ended(320, 900);

    // A colour other than white shows that enabling the item restores the colour the text had
    // before, not a fixed default.
    text->setColor({10, 20, 30});
    item->setEnabled(false);
    EXPECT_EQ(text->getColor(), item->getDisabledColor());
    item->setEnabled(true);
    EXPECT_EQ(text->getColor(), Color3B(10, 20, 30));
}

TEST_F(MenuItemLabelTest, NewTextGivesTheItemItsSize) {
    Label* text = Label::createWithSystemFont("OK", "", 24);
    auto* item = MenuItemLabel::create(text);
    // A copy, so it still holds the old size after the text changes. The sizes are compared with
    // the label's own because they depend on the font.
    Size small = item->getContentSize();
    EXPECT_EQ(small, text->getContentSize());
    item->setString("A much longer text");
    EXPECT_EQ(item->getContentSize(), text->getContentSize());
    EXPECT_GT(item->getContentSize().width, small.width);
    EXPECT_EQ(text->getPosition(), Vec2(item->getContentSize().width / 2, item->getContentSize().height / 2));
}

}  // namespace
}  // namespace engine
