/*
 * Steps the bar, the header and the modal dialogue through frames of a real Director and checks
 * what they do to the player state, the scene and the touches. The state belongs to the whole
 * process, while the Director and the scene are new for each test, so coins, areas and tutorial
 * progress carry over from one test to the next. Tests that count coins or wait for a visitor
 * therefore set their start with calm(), and with finishTutorial() where the tutorial must be
 * over. Time passes only in run(), so waits are checked from both sides, just before and just
 * after they end.
 */
#include <gtest/gtest.h>

#include "engine/input/event_dispatcher.h"
#include "engine/input/event_listener.h"
#include "engine/nodes/menu.h"
#include "game_world.h"
#include "scenes/common/header.h"
#include "scenes/common/modal.h"
#include "scenes/common/ui.h"

namespace app_test {
namespace {

// The one player state of this test program.
const auto* const world = ::testing::AddGlobalTestEnvironment(new GameWorld);

class BarTest : public ScreenTest {
  protected:
    // The pointer to member picks which screen's version of the bar is built. It runs before the
    // bar joins the scene, so the bar is complete at its first frame.
    UI* addBar(void (UI::*show)()) {
        UI* bar = UI::create();
        (bar->*show)();
        scene->addChild(bar, UI::TAG, UI::TAG);
        return bar;
    }
    // No visitor due, the next princess far away, coins to rob.
    void calm() {
        data->setDevilFlg(false);
        data->setNextPrincessTime(GameWorld::clock().now() + 100000);
        // Taking away the whole balance first makes the sum exactly 1000000, whatever an earlier
        // test left.
        data->subCoinNum(data->getCoinNum());
        data->addCoinNum(1000000);
    }
};

TEST_F(BarTest, SendsTheDevilEveryMinuteOnlyAfterTheTutorial) {
    calm();
    UI* bar = addBar(&UI::showShopBtn);
    // The tutorial only moves forwards, so this half runs only if no earlier test has finished it.
    // Its 70 s are longer than the minute after which a devil would otherwise come.
    if (data->getTutorialState() <= 35) {
        run(70);
        EXPECT_FALSE(data->getDevilFlg()) << "no devil during the tutorial";
        EXPECT_EQ(bar->getChildByTag(UI::TAG_DEVIL_MARK), nullptr);
        EXPECT_EQ(data->getCoinNum(), 1000000u);
    }
    finishTutorial();
    calm();
    // The old bar has already run for 70 s if the first half was played; a new one starts its
    // minute from zero.
    bar->removeFromParent();
    bar = addBar(&UI::showGameBtn);
    // 59.5 s are 3570 frames, and the 60 frames after them end at 60.5 s, so the minute falls
    // between the two checks.
    run(59.5);
    EXPECT_FALSE(data->getDevilFlg());
    run(1);
    EXPECT_TRUE(data->getDevilFlg());
    EXPECT_NE(bar->getChildByTag(UI::TAG_DEVIL_MARK), nullptr);
    // Twice the 15 s after which an ignored devil robs on the other screens.
    run(30);
    EXPECT_EQ(data->getCoinNum(), 1000000u)
        << "the castle screen's devil robs only when ignored on the field";

    data->setDevilFlg(false);
    run(0.1);
    EXPECT_EQ(bar->getChildByTag(UI::TAG_DEVIL_MARK), nullptr) << "the mark goes with the flag";
}

TEST_F(BarTest, AnOwlPutsTheNextDevilOffToTwoMinutes) {
    finishTutorial();
    calm();
    UI* bar = addBar(&UI::showGameBtn);
    bar->waitDevilTime();
    // 110 s are well past the usual minute and 121 s just past two, so the delay must lie between
    // them.
    run(110);
    EXPECT_FALSE(data->getDevilFlg());
    run(11);
    EXPECT_TRUE(data->getDevilFlg());
}

TEST_F(BarTest, OffTheCastleScreenAnIgnoredDevilTakesTenSecondsOfIncome) {
    finishTutorial();
    calm();
    addBar(&UI::showShopBtn);
    data->setDevilFlg(true);
    const double rate = data->getAddNumAll();
    const uint64_t robbedBefore = data->getRobbingCoin();
    // The flag was raised by hand, so the count starts here: 894 frames end at 14.9 s, 12 more at
    // 15.1 s, on either side of the 15 s limit.
    run(14.9);
    EXPECT_TRUE(data->getDevilFlg());
    const uint64_t coins = data->getCoinNum();
    run(0.2);
    EXPECT_FALSE(data->getDevilFlg());
    // The income loses its fraction before it is multiplied: 2.5 coins per second would give 20,
    // not 25.
    const uint64_t taken = static_cast<uint64_t>(rate) * 10;
    EXPECT_EQ(data->getRobbingCoin() - robbedBefore, taken);
    EXPECT_EQ(data->getCoinNum(), coins - taken);
}

TEST_F(BarTest, APrincessWindowPassingInTheRecordsTakesThirtyPercent) {
    finishTutorial();
    calm();
    addBar(&UI::showRecordBtn);
    const int64_t now = GameWorld::clock().now();
    // A visit's window lasts 14400 s, so this one ends exactly now and the first frame has to
    // settle it.
    data->setNextPrincessTime(now - 14400);
    const uint64_t robbedBefore = data->getRobbingCoin();
    run(1.0 / 60);
    // 30 % of the 1000000 coins from calm() is 300000. One frame does not move the virtual clock,
    // so the next visit is exactly 10800 s after `now`.
    EXPECT_EQ(data->getCoinNum(), 700000u);
    EXPECT_EQ(data->getRobbingCoin() - robbedBefore, 300000u);
    EXPECT_EQ(data->getNextPrincessTime(), now + 10800);
}

TEST_F(BarTest, TheUnlockMarkIsAddedOnce) {
    UI* bar = addBar(&UI::showGameBtn);
    bar->showUnlockMark();
    bar->showUnlockMark();
    // Counted by hand, because getChildByTag returns a single node and would not reveal a second
    // mark.
    int marks = 0;
    for (engine::Node* child : bar->getChildren()) {
        marks += child->getTag() == UI::TAG_UNLOCK_MARK ? 1 : 0;
    }
    EXPECT_EQ(marks, 1);

    // A locked shop button (the tutorial's) takes no mark.
    bar->removeFromParent();
    bar = addBar(&UI::showGameBtn);
    static_cast<engine::Menu*>(bar->getChildByTag(UI::TAG_SHOP_BUTTON))->setEnabled(false);
    bar->showUnlockMark();
    EXPECT_EQ(bar->getChildByTag(UI::TAG_UNLOCK_MARK), nullptr);
}

TEST_F(BarTest, TheBarIsTallerOnTallerScreens) {
    UI* bar = addBar(&UI::showGameBtn);
    // 213 is the height at 1136 visible units, and it grows in proportion: 1420 units would give
    // 266.25.
    EXPECT_FLOAT_EQ(bar->getContentSize().height, director->getVisibleSize().height / 1136 * 213);
    for (int tag : {UI::TAG_SHOP_BUTTON, UI::TAG_RECORD_BUTTON, UI::TAG_RECOMMEND_BUTTON}) {
        EXPECT_NE(bar->getChildByTag(tag), nullptr) << tag;
    }
    EXPECT_EQ(bar->getChildByTag(UI::TAG_GAME_BUTTON), nullptr)
        << "the castle screen's own button is a picture";
}

using HeaderTest = ScreenTest;

TEST_F(HeaderTest, EarnsTheIncomeFrameByFrameAndKeepsTheFraction) {
    // Without an area the income could be 0 and the test would prove nothing. An area from an
    // earlier test is enough, as the state outlives it.
    if (data->getAreaNum(1) == 0) {
        data->addAreaNum(1);
    }
    Header* header = Header::create();
    header->showCoinNum();
    header->showAddNum();
    scene->addChild(header, Header::TAG, Header::TAG);
    const double rate = data->getAddNumAll();
    ASSERT_GT(rate, 0);
    const uint64_t before = data->getCoinNum();
    run(10);
    const double expected = rate * 10;
    // The state holds whole coins and the header the rest, so only their sum matches the income.
    // The tolerance grows with the income, with 0.001 added for small ones.
    EXPECT_NEAR(static_cast<double>(data->getCoinNum() - before) + header->getCoinFraction(), expected,
                1e-6 * expected + 1e-3);
    EXPECT_GE(header->getCoinFraction(), 0);
    EXPECT_LT(header->getCoinFraction(), 1);
}

using ModalTest = ScreenTest;

TEST_F(ModalTest, TakesEveryTouchAndClosesAfterItsAnimation) {
    int beneath = 0;
    auto* below = engine::Layer::create();
    scene->addChild(below);
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&beneath](engine::Touch*, engine::Event*) {
        ++beneath;
        return true;
    };
    // Priority follows the scene graph, so the modal added later with a higher z-order is asked
    // before this layer.
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, below);

    Modal* modal = Modal::create();
    scene->addChild(modal, Modal::TAG, Modal::TAG);
    run(0.2);
    EXPECT_FLOAT_EQ(modal->getChildLayer()->getScale(), 1.0f) << "popped in";
    director->getEventDispatcher()->dispatchTouchBegan(0, engine::Vec2(100, 100));
    director->getEventDispatcher()->dispatchTouchEnded(0, engine::Vec2(100, 100));
    EXPECT_EQ(beneath, 0);

    bool closed = false;
    modal->close([&closed] { closed = true; });
    // Closed is checked at 0.25 s and again at 0.35 s: the callback and the removal both wait for
    // the animation to end.
    run(0.25);
    EXPECT_FALSE(closed);
    EXPECT_NE(scene->getChildByTag(Modal::TAG), nullptr);
    run(0.1);
    EXPECT_TRUE(closed);
    EXPECT_EQ(scene->getChildByTag(Modal::TAG), nullptr);

    scene->addChild(Modal::create(), Modal::TAG, Modal::TAG);
    // Closed in the same frame it was added, before its opening animation has run.
    static_cast<Modal*>(scene->getChildByTag(Modal::TAG))->close({});
    run(0.4);
    EXPECT_EQ(scene->getChildByTag(Modal::TAG), nullptr) << "an empty callback still closes";
    director->getEventDispatcher()->dispatchTouchBegan(1, engine::Vec2(100, 100));
    EXPECT_EQ(beneath, 1) << "touches reach the screen again";
}

}  // namespace
}  // namespace app_test
