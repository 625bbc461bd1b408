/*
 * Drives the real shop scene, with its list and purchase windows, through simulated taps, frame
 * time and an adjustable clock, then checks saved state, sounds, label texts and node positions.
 * Most tests follow one path: enterShop loads a state and puts a new scene on the director, a
 * window is opened by a direct Shop call, run() lets animations pass, and taps are sent at offsets
 * from the screen centre. The state singleton, the translation table, the clock and the video host
 * are shared, so tests set the fields they rely on and some restore them at the end. Frame time
 * and the clock are moved separately: a test that advances the clock must also call run() before a
 * label shows the new time.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "../windows/windows_fixture.h"
#include "engine/nodes/label.h"
#include "engine/nodes/sprite.h"
#include "engine/nodes/ui/button.h"
#include "engine/scene/scene.h"
#include "scenes/common/locked_answer.h"
#include "scenes/common/scroll_list.h"
#include "scenes/common/window_parts.h"
#include "scenes/shop/shop.h"
#include "scenes/shop/windows/boost_window.h"
#include "scenes/shop/windows/castle_window.h"
#include "scenes/shop/windows/monster_window.h"
#include "scenes/shop/windows/share_window.h"
#include "scenes/shop/windows/shop_window.h"
#include "services/translate_manager.h"

namespace windows_test {
namespace {

// Fixture whose helpers work on the scene entered last. shop is a plain pointer into that scene's
// node tree, so enterShop must come before any helper that reads it, and another enterShop points
// it at a new Shop. It must not be used once the scene has been replaced.
class ShopTest : public WindowsTest {
  protected:
    // The state is loaded before the scene is created, so the shop is built from these fields. The
    // function returns void because GoogleTest's ASSERT macros need that; a failed one leaves this
    // helper but does not stop the calling test.
    void enterShop(const Fields& fields = {}) {
        loadState(fields);
        engine::Scene* scene = Shop::createScene();
        director->runWithScene(scene);
        director->step(0);
        ASSERT_EQ(scene->getChildrenCount(), 1u);
        shop = dynamic_cast<Shop*>(scene->getChildren().front());
        ASSERT_NE(shop, nullptr);
        run(0.3);
        // Drops the sounds made while entering, so effects() can later be compared with an exact
        // list.
        CastleWorld::audio().clearCalls();
    }
    // Gives null when no window stands over the shop; the tests use this to tell open from closed.
    engine::Node* window() const { return shop->getChildByTag(Shop::TAG_WINDOW); }
    // The cast is unchecked and the child is not tested for null, so the tag must belong to a
    // label that exists in the content node.
    std::string statusText(int tag) const {
        return static_cast<engine::Label*>(shop->getContent()->getChildByTag(tag))->getString();
    }
    void pressVideo() { tapAtCentre(engine::Vec2(0, -30)); }
    // The visible area need not begin at (0, 0), so its origin is added to half its size.
    engine::Vec2 centre() const {
        const engine::Vec2 origin = director->getVisibleOrigin();
        const engine::Size size = director->getVisibleSize();
        return origin + engine::Vec2(size.width / 2, size.height / 2);
    }
    // Where every node under `node` stands, in order.
    static std::vector<engine::Vec2> positions(const engine::Node* node) {
        std::vector<engine::Vec2> out;
        // A std::function, because a lambda held in auto could not call itself by name. Each
        // parent is recorded before its children, so two snapshots compare node by node, and a
        // node added or removed between them makes the vectors unequal as well.
        std::function<void(const engine::Node*)> walk = [&](const engine::Node* n) {
            out.push_back(n->getPosition());
            for (const engine::Node* child : n->getChildren()) {
                walk(child);
            }
        };
        walk(node);
        return out;
    }
    // The label with `tag` under `node`.
    static const engine::Node* findTagged(const engine::Node* node, int tag) {
        // Accepting null lets a caller pass window() directly: with no window open the result is
        // null, and the caller's own check reports it.
        if (!node) {
            return nullptr;
        }
        // Both the tag and the type must match. A node that has the tag but is no label is passed
        // over, and its children are still searched.
        if (node->getTag() == tag && dynamic_cast<const engine::Label*>(node)) {
            return node;
        }
        // Depth-first search that stops at the first match, so with a repeated tag the earliest
        // label in tree order wins.
        for (const engine::Node* child : node->getChildren()) {
            if (const engine::Node* found = findTagged(child, tag)) {
                return found;
            }
        }
        return nullptr;
    }
    void pressClose() { tapAtCentre(engine::Vec2(260, 270)); }

    Shop* shop = nullptr;
};

// The limit is strict and holds in both directions: from -900 to -895.1 is a move of 4.9 and still
// a tap, while -895 and -905 are moves of exactly 5 and are not. The -2117 pair repeats the limit
// farther down the list, where the floats are larger.
TEST_F(ShopTest, AListTouchIsATapOnlyWhenTheListMovedLessThanFiveUnits) {
    const struct {
        float began;
        float ended;
        bool tap;
    } cases[] = {{-900, -900, true},  {-900, -895.1f, true}, {-900, -904.9f, true},   {-900, -895, false},
                 {-900, -905, false}, {-900, -700, false},   {-2117, -2112.1f, true}, {-2117, -2112, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(ScrollList::isTap(c.began, c.ended), c.tap) << c.began << " -> " << c.ended;
    }
}

// The wheel scrolls the list, but not while a window stands over it.
TEST_F(ShopTest, TheMouseWheelScrollsTheListOnlyWhenNoWindowIsOpen) {
    enterShop();
    engine::Node* content = shop->getContent();
    // The wheel event is sent at the screen centre, which lies over the list and also under an
    // open window, so the same event tests both situations.
    auto wheel = [this] { director->getEventDispatcher()->dispatchMouseScroll(centre(), -1); };
    shop->showMovieWindow();
    run(0.3);
    ASSERT_NE(window(), nullptr);
    // Scrolling moves the parent of the content node, not the content node within it, so the
    // parent's height is what gets compared.
    const float before = content->getParent()->getPositionY();
    wheel();
    run(0.3);
    EXPECT_EQ(content->getParent()->getPositionY(), before);
    // Taking the node out directly leaves no closing animation to wait for, so the next wheel
    // event meets the bare list. The earlier value of before is still right, since the list has
    // just been shown not to have moved.
    window()->removeFromParent();
    wheel();
    run(0.3);
    EXPECT_NE(content->getParent()->getPositionY(), before);
}

TEST_F(ShopTest, OnlyOpenedAreasHaveItemButtons) {
    // Area 0 has the smallest opened count and area 3 a large one; areas 1 and 11 get no field and
    // stand for unopened ones.
    enterShop({{"_areaNum0", 1}, {"_areaNum3", 100}});
    for (int area : {0, 1, 3, 11}) {
        const bool opened = area == 0 || area == 3;
        for (int item = 0; item < DataManager::ITEM_COUNT; ++item) {
            // Button tags advance by three for each area, so area 3, item 2 is the base plus 11.
            // The tags stay distinct only while an area has no more than three items.
            EXPECT_EQ(shop->getContent()->getChildByTag(Shop::TAG_ITEM_BUTTON + 3 * area + item) != nullptr,
                      opened)
                << "area " << area << " item " << item;
        }
    }
}

TEST_F(ShopTest, OnlyBuiltCastlesAndTheNextOneOpenAWindowAndHigherOnesAnswerLocked) {
    // At level 0, castles 0 and 1 should open a window; at level 3, castles 0 to 4 should.
    for (int level : {0, 3}) {
        enterShop({{"_castleLv", level}});
        std::vector<const engine::Node*> buttons;
        for (const engine::Node* child : shop->getContent()->getChildren()) {
            // TAG_CASTLE_PART is shared by other pieces of a castle row, such as the padlock
            // sprites, so the type check is what singles out the buttons.
            if (dynamic_cast<const engine::ui::Button*>(child) && child->getTag() == Shop::TAG_CASTLE_PART) {
                buttons.push_back(child);
            }
        }
        // The index into buttons is used as the castle number below. That holds only with exactly
        // one button per castle, in castle order.
        ASSERT_EQ(buttons.size(), static_cast<size_t>(Shop::CASTLE_COUNT));
        for (int castle = 0; castle < Shop::CASTLE_COUNT; ++castle) {
            const engine::Node* button = buttons[static_cast<size_t>(castle)];
            // The point lies inside the button's own space and is converted at the moment of the
            // tap, so it follows wherever the list has put the button.
            tap(button->convertToWorldSpace(engine::Vec2(60, 60)));
            const bool opens = castle <= level + 1;
            EXPECT_EQ(window() != nullptr, opens) << "level " << level << " castle " << castle;
            EXPECT_EQ(effects(), std::vector<std::string>{opens ? "btn.mp3" : locked_answer::SOUND})
                << "level " << level << " castle " << castle;
            CastleWorld::audio().clearCalls();
            // A window left open would stand over the list and take the next castle's tap.
            if (window()) {
                window()->removeFromParent();
            }
        }
    }
}

TEST_F(ShopTest, AClosingWindowIgnoresItsActionButton) {
    const struct {
        const char* name;
        std::function<void(Shop*)> open;
        float buttonY;
    } cases[] = {{"fever", [](Shop* s) { s->showFeverWindow(); }, -100},
                 {"shield", [](Shop* s) { s->showShieldWindow(); }, -100},
                 {"castle", [](Shop* s) { s->touchCastle(1); }, -200},
                 {"monster", [](Shop* s) { s->touchMonster(0, 0); }, -200}};
    for (const auto& c : cases) {
        // Stock and coins are plentiful, so an action that slipped through would show as a changed
        // count, flag or level.
        enterShop({{"_feverPoint", 2}, {"_shieldNum", 2}, {"_coinNum", "100000"}, {"_areaNum0", 1}});
        c.open(shop);
        run(0.3);
        pressClose();
        // There is no run() between the two taps, so this one arrives while the window is still on
        // its way out.
        tapAtCentre(engine::Vec2(0, c.buttonY));
        run(0.5);
        EXPECT_EQ(window(), nullptr) << c.name;
        EXPECT_EQ(data->getFeverPoint(), 2) << c.name;
        EXPECT_EQ(data->getShieldNum(), 2) << c.name;
        EXPECT_FALSE(data->shieldFlg()) << c.name;
        EXPECT_EQ(data->getCastleLv(), 0) << c.name;
        EXPECT_FALSE(data->isOpenedItem(0, 0)) << c.name;
        EXPECT_EQ(data->getCoinNum(), 100000u) << c.name;
        // The single sound belongs to the close button; an answer from the action button would add
        // a second entry.
        EXPECT_EQ(effects(), std::vector<std::string>{"btn.mp3"}) << c.name;
    }
}

TEST_F(ShopTest, TwoQuickTapsOnTheVideoButtonPlayOneVideoAndASecondIsPossibleAfterOneSecond) {
    enterShop();
    shop->showMovieWindow();
    run(0.3);
    pressVideo();
    pressVideo();
    run(0.5);
    // Half a second after the first tap the button still ignores touches. The next tap comes after
    // another 0.6 s, 1.1 s in total, and is past the one-second pause.
    pressVideo();
    EXPECT_EQ(host.plays, 1);
    run(0.6);
    pressVideo();
    EXPECT_EQ(host.plays, 2);
}

TEST_F(ShopTest, AVideoCompletingOverTheOpenWindowStartsShareFeverOnceAndClosesTheWindow) {
    enterShop();
    shop->showMovieWindow();
    run(0.3);
    pressVideo();
    ASSERT_EQ(host.plays, 1);
    // Calls the completion entry point directly, in place of the platform reporting that the video
    // has ended.
    NativeCodeLauncher::didCompleteShowMovie();
    // Read before any frame runs, so the label has to be updated by the completion itself and not
    // by a later refresh. A full share fever of 60 seconds is expected.
    const std::string started = statusText(Shop::TAG_SHARE_STATUS);
    EXPECT_TRUE(data->getSnsFeverFlg());
    EXPECT_EQ(started, TranslateManager::getInstance()->getString("remaining") + ":60" +
                           TranslateManager::getInstance()->getString("sec"));
    run(0.3);
    EXPECT_EQ(window(), nullptr);
    // A second report without a new video gives nothing more.
    CastleWorld::clock().advance(30);
    // Part of the fever has passed by now, so a second start would show up as the time left
    // jumping back up.
    const int64_t left = data->getSnsFeverTimeLeft();
    NativeCodeLauncher::didCompleteShowMovie();
    EXPECT_EQ(data->getSnsFeverTimeLeft(), left);
    run(0.2);
    EXPECT_EQ(statusText(Shop::TAG_SHARE_STATUS), TranslateManager::getInstance()->getString("remaining") +
                                                      ":" + std::to_string(data->getSnsFeverTimeLeft()) +
                                                      TranslateManager::getInstance()->getString("sec"));
}

TEST_F(ShopTest, AVideoCompletingAfterTheShopWasLeftStillStartsShareFeverOnce) {
    for (bool closedFirst : {true, false}) {
        // Resetting the fever time keeps the second pass from inheriting the fever that the first
        // pass started.
        enterShop({{"_snsFeverTime", 0}});
        shop->showMovieWindow();
        run(0.3);
        pressVideo();
        ASSERT_TRUE(NativeCodeLauncher::hasPendingMovieCallback());
        // Both ways of leaving are covered: closing the window first, or replacing the scene with
        // the window still open. The pending callback has to survive either one.
        if (closedFirst) {
            pressClose();
            run(0.5);
            ASSERT_EQ(window(), nullptr);
        }
        // The shop and its window leave with the old scene, so the completion below must do its
        // work without them.
        director->replaceScene(engine::Scene::create());
        run(0.5);
        NativeCodeLauncher::didCompleteShowMovie();
        EXPECT_TRUE(data->getSnsFeverFlg());
        EXPECT_FALSE(data->getSendSnsFlg());
        // Gives anything the completion has scheduled time to run in the new scene before the next
        // pass.
        run(0.5);
    }
}

TEST_F(ShopTest, WhatIsNotOpenAnswersWithTheLockedSoundAndAShakeThatEndsWhereItBegan) {
    const engine::Vec2 greyButton = centre() + engine::Vec2(0, -200);
    // point is a function evaluated after open, because the row's world position depends on how
    // far the list has scrolled. Rows are 180 apart, so area 11 lies at LIST_HEIGHT - 920 - 1980,
    // that is LIST_HEIGHT - 2900. The grey buttons sit at a fixed offset from the centre.
    const struct {
        const char* name;
        std::function<void()> open;
        std::function<engine::Vec2()> point;
    } cases[] = {
        {"a \"?\" area row", [this] { shop->getList()->jumpToBottom(); },
         [this] {
             // The last area's first card: the row of an area not yet opened.
             return shop->getContent()->convertToWorldSpace(
                 engine::Vec2(director->getVisibleOrigin().x + 240, Shop::LIST_HEIGHT - 920 - 11 * 180));
         }},
        {"a built castle's grey button", [this] { shop->touchCastle(0); },
         [greyButton] { return greyButton; }},
        {"a locked monster's grey button", [this] { shop->touchLockMonster(0, 2); },
         [greyButton] { return greyButton; }},
        {"a bought monster's grey button", [this] { shop->touchMonster(0, 0); },
         [greyButton] { return greyButton; }},
    };
    for (const auto& c : cases) {
        enterShop({{"_areaNum0", 1}, {"_areaUnLock0", 1}, {"_coinNum", "1000000"}});
        c.open();
        run(0.3);
        // Taken after the window has settled, so later differences come from the shake alone.
        const std::vector<engine::Vec2> before = positions(shop);
        tap(c.point());
        // The second tap lands while the first shake is under way. If the new shake took the
        // displaced position as its starting point, the node would come to rest in the wrong place
        // and the last comparison would fail.
        tap(c.point());
        EXPECT_EQ(effects(), (std::vector<std::string>{locked_answer::SOUND, locked_answer::SOUND}))
            << c.name;
        // Short enough to catch the nodes in mid-shake; the half second afterwards lets the shake
        // finish.
        run(0.05);
        EXPECT_NE(positions(shop), before) << c.name << ": nothing shakes";
        run(0.5);
        EXPECT_EQ(positions(shop), before) << c.name << ": the shake does not come back";
        EXPECT_EQ(data->getCoinNum(), 1000000u) << c.name;
        EXPECT_EQ(data->getCastleLv(), 0) << c.name;
        EXPECT_FALSE(data->isOpenedItem(0, 2)) << c.name;
    }
}

TEST_F(ShopTest, AWindowReportsItsPurchaseOnceThroughItsCallbackAndNeverARefusal) {
    // make builds the window around a given callback, and the two field sets lie on either side of
    // the price. For the castle that is 5000 coins against 4999, with the same number of taps.
    const struct {
        const char* name;
        std::function<engine::Node*(std::function<void()>)> make;
        float buttonY;
        Fields enough;
        Fields tooFew;
    } cases[] = {
        {"castle",
         [](std::function<void()> done) { return CastleWindow::create(1, std::move(done)); },
         -200,
         {{"_coinNum", "5000"}, {"_totalTapNum", "100"}},
         {{"_coinNum", "4999"}, {"_totalTapNum", "100"}}},
        {"monster",
         [](std::function<void()> done) { return MonsterWindow::create(0, 0, false, std::move(done)); },
         -200,
         {{"_areaNum0", 1}, {"_coinNum", "1000000000"}},
         {{"_areaNum0", 1}, {"_coinNum", "0"}}},
        {"fever",
         [](std::function<void()> done) {
             return BoostWindow::create(BoostWindow::Kind::FEVER, std::move(done));
         },
         -100,
         {{"_feverPoint", 1}},
         {{"_feverPoint", 0}}},
    };
    for (const auto& c : cases) {
        for (bool enough : {false, true}) {
            enterShop(enough ? c.enough : c.tooFew);
            int reports = 0;
            uint64_t coinsAtReport = 0;
            int feverAtReport = 0;
            // The window stands on its own: no shop is asked for anything.
            engine::Node* window = c.make([this, &reports, &coinsAtReport, &feverAtReport] {
                // The balances are copied at the moment of the report and compared with the final
                // ones. Were anything deducted after the callback, the two would differ.
                ++reports;
                coinsAtReport = data->getCoinNum();
                feverAtReport = data->getFeverPoint();
            });
            ASSERT_NE(window, nullptr) << c.name;
            // Uses the tag that window() looks for, so the window stands where one opened by the
            // shop would.
            shop->addChild(window, Shop::TAG_WINDOW, Shop::TAG_WINDOW);
            run(0.3);
            tapAtCentre(engine::Vec2(0, c.buttonY));
            // A second tap straight after the first: a paid purchase must still be reported once,
            // and a refused one not at all.
            tapAtCentre(engine::Vec2(0, c.buttonY));
            run(0.5);
            EXPECT_EQ(reports, enough ? 1 : 0) << c.name << (enough ? ", paid" : ", refused");
            // After a refusal the copies still hold their initial zeros, so comparing them would
            // mean nothing.
            if (enough) {
                EXPECT_EQ(coinsAtReport, data->getCoinNum()) << c.name << ": reported before it was paid";
                EXPECT_EQ(feverAtReport, data->getFeverPoint()) << c.name << ": reported before it was paid";
            }
        }
    }
}

TEST_F(ShopTest, ABuildRevealsTheNextCastleWithItsPadlockWhereAFreshListPutsIt) {
    // The list's padlock, "lock01.png".
    const engine::Size PADLOCK_SIZE(48, 58);
    // Enough taps for castle 1, not for castle 2: its padlock comes with it.
    const Fields fields{{"_coinNum", "1000000"},
                        {"_totalTapNum", std::to_string(data->getCastleUnlockTapNum(1))}};
    // Padlocks are picked out by tag, type and size together, since other sprites carry the castle
    // tag too. Their corners are taken in world space, so both lists must stand at the same scroll
    // position to be comparable.
    auto padlocks = [this, PADLOCK_SIZE] {
        std::vector<engine::Vec2> corners;
        for (const engine::Node* child : shop->getContent()->getChildren()) {
            if (child->getTag() == Shop::TAG_CASTLE_PART && dynamic_cast<const engine::Sprite*>(child) &&
                child->getContentSize() == PADLOCK_SIZE) {
                corners.push_back(child->convertToWorldSpace(engine::Vec2()));
            }
        }
        return corners;
    };
    enterShop(fields);
    // Guards the premise: if the taps already reached castle 2, it would need no padlock and the
    // comparison would prove nothing.
    ASSERT_LT(data->getTotalTapNum(), data->getCastleUnlockTapNum(2));
    shop->touchCastle(1);
    run(0.3);
    tapAtCentre(engine::Vec2(0, -200));
    ASSERT_EQ(data->getCastleLv(), 1);
    run(0.5);
    std::vector<engine::Vec2> revealed = padlocks();
    // Without this check, two empty lists would compare equal and the test would pass with no
    // padlock drawn.
    ASSERT_FALSE(revealed.empty());

    loadState(fields);
    data->setCastleLv(1);
    data->save();
    // The second shop is built from a state where castle 1 already stands, so its rows come from
    // ordinary list creation and not from the reveal. The coins differ from those left after the
    // build, but only padlock positions are compared.
    enterShop({{"_coinNum", "1000000"},
               {"_totalTapNum", std::to_string(data->getCastleUnlockTapNum(1))},
               {"_castleLv", 1}});
    // Comparing the vectors checks the number and order of the padlocks as well as their places.
    EXPECT_EQ(revealed, padlocks());
}

TEST_F(ShopTest, APriceOrStockThatFallsShortIsRedBeforeAnyTap) {
    const struct {
        const char* name;
        Fields fields;
        std::function<void(Shop*)> open;
        bool isShort;
    } cases[] = {
        {"castle, one coin short",
         {{"_coinNum", "4999"}, {"_totalTapNum", "100"}},
         [](Shop* s) { s->touchCastle(1); },
         true},
        {"castle, the price exactly",
         {{"_coinNum", "5000"}, {"_totalTapNum", "100"}},
         [](Shop* s) { s->touchCastle(1); },
         false},
        {"monster, one coin short",
         {{"_areaNum0", 1}, {"_coinNum", "0"}},
         [](Shop* s) { s->touchMonster(0, 0); },
         true},
        {"fever, none in stock", {{"_feverPoint", 0}}, [](Shop* s) { s->showFeverWindow(); }, true},
        {"shield, one in stock", {{"_shieldNum", 1}}, [](Shop* s) { s->showShieldWindow(); }, false},
    };
    for (const auto& c : cases) {
        enterShop(c.fields);
        // The castle cases rest on this price: 4999 coins must be short and 5000 just enough. If
        // the price changes, this fails first and points at the cause.
        ASSERT_EQ(data->getCastleUnlockCoin(1), 5000u);
        c.open(shop);
        run(0.3);
        const engine::Node* line = findTagged(window(), ShopWindow::TAG_PRICE);
        ASSERT_NE(line, nullptr) << c.name;
        // Having exactly the price counts as enough, so the line stays white. No button has been
        // tapped at this point; the colour is set by opening the window.
        EXPECT_EQ(line->getColor(), c.isShort ? window_parts::REFUSAL_RED : engine::Color3B(255, 255, 255))
            << c.name;
        window()->removeFromParent();
    }
}

TEST_F(ShopTest, TheShareCardCountsDownItsCooldownAndTheFeverWindowItsTimeLeft) {
    // Share fever began 100 s ago and lasts 60 s, which puts its end 40 s back. With 500 s still
    // to wait, the whole cycle is 600 s long.
    enterShop({{"_snsFeverTime", CastleWorld::clock().now() - 100}, {"_feverPoint", 1}});
    // Share fever ran out 40 s ago and may start again in 500 s.
    EXPECT_EQ(statusText(Shop::TAG_SHARE_STATUS), data->getNextSnsTime());
    const std::string first = statusText(Shop::TAG_SHARE_STATUS);
    CastleWorld::clock().advance(2);
    run(0.2);
    EXPECT_NE(statusText(Shop::TAG_SHARE_STATUS), first);
    // Longer than the wait that remains, so the card must switch from the countdown to its ready
    // text.
    CastleWorld::clock().advance(600);
    run(0.2);
    EXPECT_EQ(statusText(Shop::TAG_SHARE_STATUS), TranslateManager::getInstance()->getString("shareFever2"));

    ASSERT_TRUE(data->startFeverTime());
    shop->showFeverWindow();
    TranslateManager* translate = TranslateManager::getInstance();
    // The text is refreshed every 0.1 s: it may lag by the second that has just begun.
    auto showsTimeLeft = [this, translate] {
        // With 49 seconds left, both 49 and 50 are accepted. Any other number means the window has
        // stopped following the clock.
        const int64_t left = data->getFeverTimeLeft();
        for (int64_t seconds : {left, left + 1}) {
            if (showsText(window(), translate->getString("remaining") + ":" + std::to_string(seconds) +
                                        translate->getString("sec"))) {
                return true;
            }
        }
        return false;
    };
    run(0.3);
    EXPECT_TRUE(showsTimeLeft());
    CastleWorld::clock().advance(10);
    run(0.2);
    EXPECT_TRUE(showsTimeLeft());
    EXPECT_LE(data->getFeverTimeLeft(), 50);
    endFever();
    // The next test starts with share fever free to start.
    loadState({{"_snsFeverTime", 0}});
}

TEST_F(ShopTest, TheShareWindowsMessageFollowsItsVideoButton) {
    enterShop({{"_snsFeverTime", 0}});
    TranslateManager* translate = TranslateManager::getInstance();
    // Set before the window opens, so the waiting message must be there from the start; the later
    // change has to be noticed by the window while it is open.
    host.videoReady = false;
    shop->showMovieWindow();
    run(0.3);
    EXPECT_TRUE(showsText(window(), translate->getString("movie_wait")));
    host.videoReady = true;
    run(0.2);
    EXPECT_TRUE(showsText(window(), translate->getString("snsMsg")));
    // After a tap the button pauses for a second, and the message says so.
    pressVideo();
    run(0.2);
    EXPECT_TRUE(showsText(window(), translate->getString("movie_wait")));
    // Together with the 0.2 s above, this makes 1.2 s since the tap, past the pause, so the normal
    // message must have returned.
    run(1);
    EXPECT_TRUE(showsText(window(), translate->getString("snsMsg")));
}

// Every text of every shop window, in both languages, stays inside the frame and above the button row.
TEST_F(ShopTest, EveryWindowTextFitsBetweenTheFrameAndTheButtons) {
    struct Rect {
        float left, bottom, right, top;
    };
    // Converts two opposite corners and sorts the coordinates, so left stays below right and
    // bottom below top even if a parent mirrors the node. It gives the true bounds only for nodes
    // that are not turned at an angle.
    auto worldRect = [](const engine::Node* node) {
        const engine::Size size = node->getContentSize();
        const engine::Vec2 a = node->convertToWorldSpace(engine::Vec2(0, 0));
        const engine::Vec2 b = node->convertToWorldSpace(engine::Vec2(size.width, size.height));
        return Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    };
    // Collects labels from the whole subtree, including those nested inside other nodes. Empty
    // labels are skipped because they show no text that could overflow.
    std::function<void(const engine::Node*, std::vector<const engine::Label*>&)> labels =
        [&](const engine::Node* node, std::vector<const engine::Label*>& out) {
            if (auto* label = dynamic_cast<const engine::Label*>(node);
                label && !label->getString().empty()) {
                out.push_back(label);
            }
            for (const engine::Node* child : node->getChildren()) {
                labels(child, out);
            }
        };
    const engine::Size visible = director->getVisibleSize();
    const float cx = visible.width / 2;
    const float cy = visible.height / 2;
    for (int language : {DataManager::LANGUAGE_JAPANESE, 1}) {
        // The level changes which castles count as built, and it also selects the monster window's
        // locked or open form and the share window's message.
        for (int level : {0, 5}) {
            enterShop({{"_languageType", language},
                       {"_castleLv", level},
                       {"_areaNum0", 1},
                       {"_areaNum5", 1},
                       {"_areaNum11", 1},
                       {"_snsFeverTime", 0}});
            // The table is reloaded once the state holds the new language, and before any window
            // is opened. The list behind was built earlier, but only window labels are measured.
            TranslateManager::getInstance()->load();
            struct Opened {
                std::string what;
                std::function<void()> open;
                float buttonTop;
            };
            std::vector<Opened> windows;
            for (int castle = 0; castle < Shop::CASTLE_COUNT; ++castle) {
                // touchCastle is called directly, so windows of castles that the list would answer
                // as locked are measured too. The number is captured by value because the function
                // runs after this loop has ended.
                windows.push_back({"castle " + std::to_string(castle),
                                   [this, castle] { shop->touchCastle(castle); }, cy - 155});
            }
            for (int area = 0; area < DataManager::AREA_COUNT; ++area) {
                for (int item = 0; item < DataManager::ITEM_COUNT; ++item) {
                    windows.push_back({"item " + std::to_string(area) + "/" + std::to_string(item),
                                       [this, area, item, level] {
                                           level == 0 ? shop->touchLockMonster(area, item)
                                                      : shop->touchMonster(area, item);
                                       },
                                       cy - 155});
                }
            }
            windows.push_back({"fever", [this] { shop->showFeverWindow(); }, cy - 55});
            windows.push_back({"shield", [this] { shop->showShieldWindow(); }, cy - 55});
            // At level 0 the share window shows its normal message and at level 5 the waiting one,
            // so both texts are measured.
            host.videoReady = level == 0;
            // buttonTop lies 45 above the centre of the window's button: -30 gives cy + 15 here,
            // just as -100 gives cy - 55 and -200 gives cy - 155.
            windows.push_back({"share", [this] { shop->showMovieWindow(); }, cy + 15});
            for (const Opened& opened : windows) {
                opened.open();
                run(0.3);
                ASSERT_NE(window(), nullptr) << opened.what;
                std::vector<const engine::Label*> found;
                labels(window(), found);
                EXPECT_FALSE(found.empty()) << opened.what;
                for (const engine::Label* label : found) {
                    const Rect r = worldRect(label);
                    const std::string where =
                        opened.what + " (" + std::to_string(language) + "): " + label->getString();
                    EXPECT_GE(r.left, cx - 265) << where;
                    EXPECT_LE(r.right, cx + 265) << where;
                    // The button row is 90 high. A label passes if it lies wholly above or wholly
                    // below it: for a castle window, from cy - 155 upwards or from cy - 245
                    // downwards.
                    EXPECT_TRUE(r.bottom >= opened.buttonTop || r.top <= opened.buttonTop - 90) << where;
                }
                window()->removeFromParent();
            }
        }
    }
    // The translation table outlives the test, so the default state is loaded first and the table
    // is then read again for that state's language.
    loadState();
    TranslateManager::getInstance()->load();
}

}  // namespace
}  // namespace windows_test
