/*
 * Runs the castle screen frame by frame and checks its nodes by tag, the effects it plays, what it
 * saves and when the app ends. Tests load a player state and build the screen with enterCastle,
 * then change things through taps, keys or DataManager and let run step the frames. Two times are
 * in play: the screen's own timers advance by 1/60 s a frame, while visits and fevers are dated by
 * the world's clock, which run moves one second after 60 frames. The expected counts therefore
 * follow from numbers of frames.
 */
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "app/recording_host.h"
#include "castle_world.h"
#include "engine/base/missing_assets.h"
#include "engine/input/key_code.h"
#include "engine/nodes/label.h"
#include "engine/nodes/menu.h"
#include "engine/nodes/menu_item_toggle.h"
#include "engine/nodes/ui/scroll_view.h"
#include "engine/platform/plist.h"
#include "scenes/common/modal.h"
#include "scenes/common/ui.h"
#include "scenes/game/game.h"
#include "services/native_code_launcher.h"
#include "story/scenario.h"

namespace castle_test {
namespace {

// Adds a recording platform host to the castle fixture, so a test can set whether a video is ready
// and count how often the screen asked.
class GameTest : public CastleTest {
  protected:
    void SetUp() override {
        CastleTest::SetUp();
        PlatformHost::setInstance(&host);
    }
    void TearDown() override {
        // The host is a member of this fixture and dies with it, so the global pointer is cleared
        // first; otherwise it would point at a destroyed object.
        PlatformHost::setInstance(nullptr);
        CastleTest::TearDown();
    }
    // A save in which the princess's visit began a minute ago.
    Fields princessDue() const { return {{"_nextPrincessTime", CastleWorld::clock().now() - 60}}; }
    app_test::RecordingHost host;
};

TEST_F(GameTest, TheScreenIsBuiltFromExistingPicturesForAnyPlayer) {
    Fields busy{{"_castleLv", 5}, {"_coinNum", "123456789"}};
    for (int area = 0; area < DataManager::AREA_COUNT; ++area) {
        busy["_areaNum" + std::to_string(area)] = 40;
        busy["_areaUnLock" + std::to_string(area)] = 111;
    }
    // Three players: one who owns nothing, one with monsters in all areas, and one at the very
    // start of the tutorial.
    for (const Fields& fields : {Fields{}, busy, Fields{{"_tutorialState", 0}}}) {
        // The count of missing pictures runs on across screens, so it is compared with its value
        // just before this screen is built.
        const size_t missing = engine::getMissingAssetCount();
        enterCastle(fields);
        run(0.5);
        EXPECT_EQ(engine::getMissingAssetCount(), missing);
        for (int tag :
             {Game::TAG_AREA_SCROLL, Game::TAG_TOP_BACKGROUND, Game::TAG_HERO_SHADOW, Game::TAG_DUMMY_BUTTON,
              Game::TAG_CASTLE_BUTTON, Game::TAG_CASTLE, Game::TAG_SETTING_BUTTON, Game::TAG_BAR,
              Game::TAG_ANIMATION_TOGGLE, Game::TAG_HEADER}) {
            auto* child = game->getChildByTag(tag);
            ASSERT_NE(child, nullptr) << tag;
            // Each of these children uses its tag as its z-order too, so changing a tag's number
            // also changes what is drawn over what.
            EXPECT_EQ(child->getLocalZOrder(), tag);
        }
        // Two backgrounds share one tag, which a lookup by tag alone would not show.
        EXPECT_EQ(countTagged(game, Game::TAG_TOP_BACKGROUND), 2);
    }
}

TEST_F(GameTest, UntilTheTutorialUnlocksThemTheBarsButtonsAndTheSettingsButtonAreLocked) {
    // 25 is the last locked step and 26 the first open one; 0 and 36 check further out on each
    // side.
    for (int state : {0, 25, 26, 36}) {
        enterCastle({{"_tutorialState", state}});
        const bool locked = state <= 25;
        auto* bar = game->getChildByTag(Game::TAG_BAR);
        for (int tag : {UI::TAG_SHOP_BUTTON, UI::TAG_RECORD_BUTTON, UI::TAG_RECOMMEND_BUTTON}) {
            auto* menu = dynamic_cast<engine::Menu*>(bar->getChildByTag(tag));
            ASSERT_NE(menu, nullptr) << tag;
            EXPECT_EQ(menu->isEnabled(), !locked) << state << " " << tag;
        }
        // The settings button hangs on the screen itself, not on the bar, and is the one whose
        // colour shows the lock.
        auto* settings = dynamic_cast<engine::Menu*>(game->getChildByTag(Game::TAG_SETTING_BUTTON));
        EXPECT_EQ(settings->isEnabled(), !locked) << state;
        EXPECT_EQ(settings->getColor(), locked ? engine::Color3B::GRAY : engine::Color3B::WHITE) << state;
    }
}

TEST_F(GameTest, BuildingTheScreenCountsAStart) {
    enterCastle({{"_startNum", 4}});
    // The count has already risen when enterCastle returns, before any frame time has passed.
    EXPECT_EQ(data->getStartNum(), 5);
}

TEST_F(GameTest, AFeverRainsOneCoinAFrameOnlyWithAnimationsOn) {
    enterCastle({{"_feverPoint", 1}});
    run(0.5);
    EXPECT_EQ(countTagged(game, Game::TAG_COIN), 0);
    ASSERT_TRUE(data->startFeverTime());
    run(0.5);
    // Half a second is 30 frames, at one coin each; the 15 frames run under the window below bring
    // it to 45, so no coin has left the field by then.
    EXPECT_EQ(countTagged(game, Game::TAG_COIN), 30);
    // An open window does not stop the rain.
    game->addChild(Modal::create(), Game::TAG_WINDOW, Game::TAG_WINDOW);
    run(0.25);
    EXPECT_EQ(countTagged(game, Game::TAG_COIN), 45);
    CastleWorld::settings().setInteger("animation", 0);
    // With animations off no new coins come, and 1.5 s is enough for those already falling to be
    // gone.
    run(1.5);
    EXPECT_EQ(countTagged(game, Game::TAG_COIN), 0);
    // DataManager and the clock outlive this test, so the fever is run out here and does not reach
    // the next one.
    endFever();
}

TEST_F(GameTest, TheToggleSwitchesDecorativeAnimationsAndStoresTheChoice) {
    enterCastle();
    auto* menu = game->getChildByTag(Game::TAG_ANIMATION_TOGGLE);
    auto* toggle = menu->getChildren().front();
    const engine::Rect box = toggle->getBoundingBox();
    const engine::Vec2 point(box.getMidX(), box.getMidY());
    const int flushes = CastleWorld::settings().getFlushCount();
    // SetUp stores 1, so the first tap turns animations off. The default of -1 would show up if
    // the setting were not stored at all.
    for (int expected : {0, 1, 0}) {
        tap(point);
        EXPECT_EQ(CastleWorld::settings().getInteger("animation", -1), expected);
    }
    // Each tap writes the settings out at once. The count is taken relative to the start because
    // the settings are shared between tests.
    EXPECT_EQ(CastleWorld::settings().getFlushCount(), flushes + 3);
    EXPECT_EQ(effects(), (std::vector<std::string>{"btn.mp3", "btn.mp3", "btn.mp3"}));
    // A screen built with animations off starts with the toggle showing off.
    enterCastle();
    CastleWorld::settings().setInteger("animation", 0);
    enterCastle();
    auto* built = dynamic_cast<engine::MenuItemToggle*>(
        game->getChildByTag(Game::TAG_ANIMATION_TOGGLE)->getChildren().front());
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->getSelectedIndex(), 0u);
}

TEST_F(GameTest, AnOpenWindowFreezesTheOwlTimer) {
    enterCastle();
    run(1);
    // 60 frames of 1/60 s make 1.0; the tolerance of 0.02 is just over one frame. The 120 frames
    // under the window add nothing, so the last second brings the timer to 2.0, not 4.0.
    EXPECT_NEAR(game->getOwlTimer(), 1.0f, 0.02f);
    game->addChild(Modal::create(), Game::TAG_WINDOW, Game::TAG_WINDOW);
    run(2);
    EXPECT_NEAR(game->getOwlTimer(), 1.0f, 0.02f);
    game->removeChildByTag(Game::TAG_WINDOW);
    run(1);
    EXPECT_NEAR(game->getOwlTimer(), 2.0f, 0.02f);
}

TEST_F(GameTest, ADueVisitorWaitsForAnOpenWindowToClose) {
    enterCastle();
    game->addChild(Modal::create(), Game::TAG_WINDOW, Game::TAG_WINDOW);
    // Made due only after the window is open; due any earlier, she could arrive before there was a
    // window to wait for.
    data->setNextPrincessTime(CastleWorld::clock().now() - 60);
    ASSERT_TRUE(data->getPrincessFlg());
    run(1);
    EXPECT_EQ(game->getChildByTag(Game::TAG_VISITOR), nullptr);
    game->removeChildByTag(Game::TAG_WINDOW);
    run(0.1);
    EXPECT_NE(game->getChildByTag(Game::TAG_VISITOR), nullptr);
    EXPECT_EQ(countTagged(game, Game::TAG_VISITOR), 1);
}

TEST_F(GameTest, NoSecondVisitorComesWhileOneIsOnScreen) {
    enterCastle(princessDue());
    run(0.1);
    ASSERT_EQ(countTagged(game, Game::TAG_VISITOR), 1);
    // Makes a second visitor due while the princess is still on the screen.
    data->setDevilFlg(true);
    run(0.5);
    EXPECT_EQ(countTagged(game, Game::TAG_VISITOR), 1);
}

TEST_F(GameTest, VisitorsComeOnlyOnceTheTutorialIsFinished) {
    // A princess and a devil are both due, so the unfinished tutorial is what keeps them away.
    enterCastle({{"_nextPrincessTime", CastleWorld::clock().now() - 60}, {"_tutorialState", 35}});
    data->setDevilFlg(true);
    run(0.5);
    EXPECT_EQ(game->getChildByTag(Game::TAG_VISITOR), nullptr);
}

TEST_F(GameTest, TheOwlComesOnlyWithAReadyVideoAndIsAskedForEveryTenSeconds) {
    const int64_t now = CastleWorld::clock().now();
    enterCastle({{"_nextOwlTime", now - 60}, {"_areaNum2", 1}, {"_areaUnLock2", 1}});
    ASSERT_TRUE(data->getOwlFlg());
    // The checks fall at 9.9, 10.1, 19.9 and 20.3 s, on either side of the questions due near 10
    // and 20 s. The margins leave room for a frame or two of rounding.
    run(9.9);
    EXPECT_EQ(host.videoQuestions, 0);
    run(0.2);
    EXPECT_EQ(host.videoQuestions, 1);
    run(9.8);
    EXPECT_EQ(host.videoQuestions, 1);
    run(0.4);
    EXPECT_EQ(host.videoQuestions, 2);
    EXPECT_EQ(game->getChildByTag(Game::TAG_VISITOR), nullptr);
    // A "not ready" answer leaves the owl due, so the next question can still bring it; its
    // arrival is what clears the flag further down.
    EXPECT_TRUE(data->getOwlFlg());
    host.videoReady = true;
    run(10);
    EXPECT_EQ(host.videoQuestions, 3);
    EXPECT_NE(game->getChildByTag(Game::TAG_VISITOR), nullptr);
    EXPECT_FALSE(data->getOwlFlg());
    EXPECT_EQ(CastleWorld::audio().getMusicFile(), "item_bgm.mp3");
}

TEST_F(GameTest, TheHeroAndWalkingMonstersAppearFromTheTutorialsEleventhStep) {
    struct Case {
        int state;
        int monsters;
        bool hero;
        bool walkers;
    };
    // Step 10 is just too early for both. At step 36 the hero is there, but with no monsters
    // nobody walks.
    for (const Case& c : {Case{10, 5, false, false}, Case{11, 5, true, true}, Case{36, 0, true, false}}) {
        enterCastle({{"_tutorialState", c.state}, {"_areaNum0", c.monsters}});
        EXPECT_EQ(game->getChildByTag(Game::TAG_HERO) != nullptr, c.hero) << c.state;
        // A walker sets off every 0.3 s, or 18 frames: after 15 frames there is none yet, and
        // after 21 there is one.
        run(0.25);
        EXPECT_EQ(countTagged(game, Game::TAG_WALKER), 0);
        run(0.1);
        EXPECT_EQ(countTagged(game, Game::TAG_WALKER), c.walkers ? 1 : 0) << c.state;
    }
}

TEST_F(GameTest, WalkersOfOneMonsterSetOffEveryThirdOfASecondInVariedLanesAndSizes) {
    enterCastle({{"_areaNum0", 1}});
    // 4.1 s is 246 frames, and 246 / 18 gives 13 whole intervals. The first walker left at 0.3 s
    // and walks until 4.5 s, so none has gone from the field yet. A longer run would need a new
    // count.
    run(4.1);
    std::vector<const engine::Node*> walkers;
    for (const engine::Node* child : game->getChildren()) {
        if (child->getTag() == Game::TAG_WALKER) {
            walkers.push_back(child);
        }
    }
    // One every 0.3 s, each walking 4.2 s: thirteen on the field.
    EXPECT_EQ(walkers.size(), 13u);
    std::set<std::pair<float, float>> looks;
    int sideBySide = 0;
    for (size_t i = 0; i < walkers.size(); ++i) {
        // Lane and size, the bobbing (up to 5) left out.
        const float lane = std::round(walkers[i]->getPositionY() / 2);
        looks.insert({std::round(walkers[i]->getScale() * 100), lane});
        // Heights less than 6 apart count as one lane, because bobbing by up to 5 can separate two
        // walkers of the same lane.
        if (i > 0 && walkers[i]->getScale() == walkers[i - 1]->getScale() &&
            std::fabs(walkers[i]->getPositionY() - walkers[i - 1]->getPositionY()) < 6) {
            ++sideBySide;
        }
    }
    EXPECT_GE(looks.size(), 5u) << "a crowd of one monster shows several lanes and sizes";
    EXPECT_EQ(sideBySide, 0) << "no two walkers in a row share lane and size";
}

TEST_F(GameTest, AChangedIncomeIsShownInTheAreaRowsOnTheNextFrame) {
    enterCastle({{"_areaNum1", 1}});
    // Changes the player state directly, not through the screen, so the row has to notice the
    // change by itself in the single frame that follows.
    data->addAreaNum(1);
    run(1.0 / 60);
    auto* scroll = static_cast<engine::ui::ScrollView*>(game->getChildByTag(Game::TAG_AREA_SCROLL));
    auto* income = static_cast<engine::Label*>(
        scroll->getChildByTag(Game::TAG_AREA_LIST)->getChildByTag(Game::TAG_AREA_INCOME + 1));
    // The first check ties the label to the data; the second fixes the text itself, so a wrong
    // amount shared by both would still fail.
    EXPECT_EQ(income->getString(), data->getFormatAddNum(1) + " /秒");
    EXPECT_EQ(income->getString(), "1.0 /秒");
}

TEST_F(GameTest, LeavingTheScreenSavesAndTheBackKeyEndsTheApp) {
    enterCastle();
    tapCastle();
    director->replaceScene(engine::Scene::create());
    run(0.1);
    engine::platform::PlistValue saved;
    std::string error;
    ASSERT_TRUE(engine::platform::loadPlistFile(data->getSaveFilePath(), saved, error)) << error;
    // Read from the file, not from DataManager, to prove it was written. The player began with 0
    // coins and no monsters, so the one tap accounts for the whole amount.
    EXPECT_EQ(saved.asDict().at("_coinNum").asString(), "1");

    enterCastle();
    director->getEventDispatcher()->dispatchKeyReleased(engine::KeyCode::Back);
    director->step(0);
    EXPECT_TRUE(director->isEnded());
}

TEST_F(GameTest, TheBackKeyClosesTheWindowOnTopDoesNothingUnderAStoryAndEndsTheAppOnlyOnTheBareScreen) {
    enterCastle();
    // Steps by zero seconds, so the key is handled but no closing animation moves on between two
    // presses.
    auto back = [this] {
        director->getEventDispatcher()->dispatchKeyReleased(engine::KeyCode::Back);
        director->step(0);
    };
    // A story plays on: the key neither ends the app nor removes it.
    auto* story = Scenario::create();
    // A story hangs under the same tag as the windows, so the key's handling cannot go by the tag
    // alone.
    game->addChild(story, Game::TAG_WINDOW, Game::TAG_WINDOW);
    back();
    EXPECT_FALSE(director->isEnded());
    EXPECT_EQ(game->getChildByTag(Game::TAG_WINDOW), story);
    story->removeFromParent();

    // Two windows: the key closes the upper one, once, as its button does; then the lower one.
    game->showAreaWindow(0);
    // Looked up before the second window is added, while only one child carries this tag.
    auto* lower = dynamic_cast<Modal*>(game->getChildByTag(Game::TAG_WINDOW));
    ASSERT_NE(lower, nullptr);
    auto* upper = Modal::create();
    // Same z-order as the lower window, so the one added later is on top.
    game->addChild(upper, Game::TAG_WINDOW, Game::TAG_WINDOW);
    run(0.3);
    back();
    EXPECT_TRUE(upper->isClosing());
    EXPECT_FALSE(lower->isClosing());
    back();
    EXPECT_FALSE(lower->isClosing()) << "the closing window on top takes the key";
    // Lets the upper window finish closing and leave the screen; only then does the key reach the
    // lower one.
    run(0.4);
    back();
    EXPECT_TRUE(lower->isClosing());
    EXPECT_FALSE(director->isEnded());
    run(0.4);
    // Both windows had this tag, so finding none means both are gone and the next press meets the
    // bare screen.
    EXPECT_EQ(game->getChildByTag(Game::TAG_WINDOW), nullptr);

    // The bare screen: saved, then the end.
    tapCastle();
    back();
    EXPECT_TRUE(director->isEnded());
    engine::platform::PlistValue saved;
    std::string error;
    ASSERT_TRUE(engine::platform::loadPlistFile(data->getSaveFilePath(), saved, error)) << error;
    EXPECT_EQ(saved.asDict().at("_coinNum").asString(), std::to_string(data->getCoinNum()));
}

}  // namespace
}  // namespace castle_test
