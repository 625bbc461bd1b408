/*
 * Plays the area window inside a running castle: each test enters a castle with a few saved fields
 * changed, opens the window for an area, and reads the outcome from the saved data, the recorded
 * sounds and the nodes found by tag. Taps go to fixed places on the screen, after a run of 0.3
 * seconds that lets the window open. Later runs step through the animations, so their lengths are
 * part of what is checked. Areas are numbered from 0.
 */
#include <string>
#include <vector>

#include "engine/nodes/label.h"
#include "engine/nodes/ui/scroll_view.h"
#include "scenes/common/ui.h"
#include "scenes/game/castle_world.h"
#include "scenes/game/game.h"
#include "scenes/game/windows/area_window.h"
#include "services/translate_manager.h"
#include "story/scenario.h"

namespace castle_test {
namespace {

class AreaWindowTest : public CastleTest {
  protected:
    // Null when no window is open, and also when the node under the tag is of another type, such
    // as the Scenario that takes the same tag after a release. Looked up anew on each call, since
    // a release or a close removes the window.
    AreaWindow* window() const { return dynamic_cast<AreaWindow*>(game->getChildByTag(Game::TAG_WINDOW)); }
    // Lookups and casts are unchecked here, so a castle must have been entered first.
    engine::Node* list() const {
        auto* scroll = static_cast<engine::ui::ScrollView*>(game->getChildByTag(Game::TAG_AREA_SCROLL));
        return scroll->getChildByTag(Game::TAG_AREA_LIST);
    }
    // Needs an open window and a tag that names a label: neither is checked.
    std::string labelText(int tag) const {
        return static_cast<engine::Label*>(window()->getChildByTag(tag))->getString();
    }
    bool hasUnlockMark() const {
        return game->getChildByTag(Game::TAG_BAR)->getChildByTag(UI::TAG_UNLOCK_MARK) != nullptr;
    }
    // Presses the window's action button (release or summon) as a finger would.
    void pressAction() {
        const engine::Size visible = director->getVisibleSize();
        tap(engine::Vec2(visible.width / 2, visible.height / 2 - 200));
    }
    void pressClose() {
        const engine::Size visible = director->getVisibleSize();
        tap(engine::Vec2(visible.width / 2 + 260, visible.height / 2 + 270));
    }
};

TEST_F(AreaWindowTest, SummonsCostFifteenSeventeenAndTwentyAndExactCoinsAreEnough) {
    // 52 is 15 + 17 + 20: the balance goes to 37, 20 and 0, so the last summon is paid with its
    // exact price.
    enterCastle({{"_coinNum", "52"}});
    game->showAreaWindow(0);
    run(0.3);
    EXPECT_EQ(labelText(AreaWindow::TAG_PRICE), "15 G");
    pressAction();
    EXPECT_EQ(data->getCoinNum(), 37u);
    EXPECT_EQ(window(), nullptr);  // a release closes the window at once
    game->showAreaWindow(0);
    run(0.3);
    // Unlike the release, a summon leaves the window open, so both taps go to the same one.
    for (uint64_t left : {20u, 0u}) {
        pressAction();
        EXPECT_EQ(data->getCoinNum(), left);
    }
    EXPECT_EQ(data->getAreaNum(0), 3);
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(labelText(AreaWindow::TAG_PRICE), data->getFormatSummonAreaCoinNum(0) + " G");
    EXPECT_EQ(labelText(AreaWindow::TAG_COUNT_LINE),
              TranslateManager::getInstance()->getString("summonsNum") + " : 3");
    EXPECT_EQ(static_cast<engine::Label*>(list()->getChildByTag(Game::TAG_AREA_COUNT))->getString(), "3");
    EXPECT_EQ(effects(), (std::vector<std::string>{"btn.mp3", "btn.mp3", "btn.mp3"}));
}

TEST_F(AreaWindowTest, TooFewCoinsAreRefusedWithTheErrorSoundARedPriceAndASpinningCoin) {
    // One monster is there already, so the next costs 17 and 16 coins are one short.
    enterCastle({{"_areaNum0", 1}, {"_coinNum", "16"}});
    game->showAreaWindow(0);
    run(0.3);
    EXPECT_EQ(labelText(AreaWindow::TAG_COUNT_LINE),
              TranslateManager::getInstance()->getString("summonsNum") + " : 1");
    pressAction();
    // Short enough to catch the price while it is red and stretched; half a second later it must
    // be white and at scale 1 again.
    run(0.05);
    EXPECT_EQ(data->getCoinNum(), 16u);
    EXPECT_EQ(data->getAreaNum(0), 1);
    EXPECT_EQ(effects(), std::vector<std::string>{"error.mp3"});
    auto* price = window()->getChildByTag(AreaWindow::TAG_PRICE);
    EXPECT_EQ(price->getColor(), engine::Color3B(255, 0, 0));
    EXPECT_GT(price->getScaleY(), 1.0f);
    EXPECT_GT(window()->getChildByTag(AreaWindow::TAG_COIN_ICON)->getNumberOfRunningActions(), 0u);
    run(0.5);
    EXPECT_EQ(price->getColor(), engine::Color3B(255, 255, 255));
    EXPECT_FLOAT_EQ(price->getScaleY(), 1.0f);
}

TEST_F(AreaWindowTest, TheUnlockMarkComesWithTheCountsThatUnlockShopItems) {
    struct Case {
        int count;
        bool marks;
    };
    // The mark comes when the count reaches 1, 20 or 100 (0 + 1, 19 + 1, 99 + 1); reaching 2 or 21
    // brings none.
    for (const Case& c : {Case{0, true}, Case{1, false}, Case{19, true}, Case{20, false}, Case{99, true}}) {
        enterCastle({{"_areaNum0", c.count}, {"_coinNum", "100000000"}});
        game->showAreaWindow(0);
        run(0.3);
        pressAction();
        EXPECT_EQ(data->getAreaNum(0), c.count + 1);
        EXPECT_EQ(hasUnlockMark(), c.marks) << c.count;
        EXPECT_LE(countTagged(game->getChildByTag(Game::TAG_BAR), UI::TAG_UNLOCK_MARK), 1);
    }
}

TEST_F(AreaWindowTest, ReleasingDuringTheTutorialsReleaseStepsMovesTheTutorialOn) {
    struct Case {
        int state;
        int area;
        int after;
    };
    // States 8 and 21 each move on by one with the release of their area; 36 is the finished
    // tutorial and stays.
    for (const Case& c : {Case{8, 0, 9}, Case{21, 1, 22}, Case{36, 3, 36}}) {
        enterCastle({{"_tutorialState", c.state}, {"_coinNum", "100000"}});
        game->showAreaWindow(c.area);
        run(0.3);
        pressAction();
        EXPECT_EQ(data->getTutorialState(), c.after) << c.state;
    }
}

TEST_F(AreaWindowTest, TheOpeningSwingsTheDoorsFadesInTheLabelsAndDrawsTheMonsters) {
    enterCastle({{"_coinNum", "15"}});
    game->showAreaWindow(0);
    run(0.3);
    pressAction();
    auto* row = list();
    EXPECT_NE(row->getChildByTag(Game::TAG_OPEN_FLASH), nullptr);
    EXPECT_NE(row->getChildByTag(Game::TAG_OPEN_BEAMS), nullptr);
    run(1.1);
    EXPECT_EQ(row->getChildByTag(Game::TAG_OPEN_BEAMS), nullptr);
    ASSERT_NE(row->getChildByTag(Game::TAG_LEFT_DOOR), nullptr);
    EXPECT_LT(row->getChildByTag(Game::TAG_LEFT_DOOR)->getPositionX(), director->getVisibleSize().width / 2);
    // Reading the sounds also empties the record, so the next reading holds only those of the
    // following two seconds.
    effects();
    run(2);
    EXPECT_EQ(row->getChildByTag(Game::TAG_LEFT_DOOR), nullptr);
    EXPECT_EQ(row->getChildByTag(Game::TAG_RIGHT_DOOR), nullptr);
    EXPECT_EQ(row->getChildByTag(Game::TAG_HIDDEN_PICTURE), nullptr);
    EXPECT_EQ(effects(), std::vector<std::string>{"congratulations2.mp3"});
    // The doors are gone 3.1 seconds after the release but the monsters are not there yet; they
    // must have come 0.6 seconds later.
    EXPECT_EQ(row->getChildByTag(Game::TAG_MONSTER_LAYER), nullptr);
    run(0.6);
    for (int tag : {Game::TAG_AREA_INCOME, Game::TAG_AREA_COUNT, Game::TAG_AREA_NAME}) {
        EXPECT_EQ(row->getChildByTag(tag)->getOpacity(), 255) << tag;
    }
    EXPECT_EQ(static_cast<engine::Label*>(row->getChildByTag(Game::TAG_AREA_COUNT))->getString(), "1");
    ASSERT_NE(row->getChildByTag(Game::TAG_MONSTER_LAYER), nullptr);
    EXPECT_EQ(row->getChildByTag(Game::TAG_MONSTER_LAYER)->getChildrenCount(), 1u);
}

TEST_F(AreaWindowTest, FromTheThirdAreaOnTheOpeningUnlocksTheAreasChapter) {
    // Index 2 is the third area: 1 lies just below the limit, 2 on it and 5 above it.
    for (int area : {1, 2, 5}) {
        enterCastle({{"_coinNum", "100000000"}});
        const std::vector<int64_t> before = [this] {
            std::vector<int64_t> dates;
            for (int chapter = 0; chapter < DataManager::STORY_COUNT; ++chapter) {
                dates.push_back(data->getShowStoryDate(chapter));
            }
            return dates;
        }();
        char file[64];
        // File numbers start at 1: area 2 gives plist/_e_03_ja.plist.
        std::snprintf(file, sizeof file, "plist/_e_%02d_ja.plist", area + 1);
        const int chapter = data->getStoryKey(file);
        // A negative key means no chapter, which is accepted only below the third area.
        ASSERT_TRUE(area < 2 || chapter >= 0) << file;
        game->showAreaWindow(area);
        run(0.3);
        pressAction();
        // Every chapter is compared, so unlocking a wrong one as well fails too.
        for (int k = 0; k < DataManager::STORY_COUNT; ++k) {
            const bool unlocked = area >= 2 && k == chapter;
            EXPECT_EQ(data->getShowStoryDate(k) != before[k], unlocked) << area << " chapter " << k;
        }
    }
}

TEST_F(AreaWindowTest, FromTheThirdAreaOnTheChapterPlaysOverTheScreenFourSecondsAfterTheRelease) {
    for (int area : {1, 2}) {
        enterCastle({{"_coinNum", "100000"}});
        game->showAreaWindow(area);
        run(0.3);
        pressAction();
        // 3.9 and then 0.2 more seconds enclose the four-second mark from both sides.
        run(3.9);
        EXPECT_EQ(game->getChildByTag(Game::TAG_WINDOW), nullptr) << area;
        run(0.2);
        EXPECT_EQ(dynamic_cast<Scenario*>(game->getChildByTag(Game::TAG_WINDOW)) != nullptr, area >= 2)
            << area;
    }
}

TEST_F(AreaWindowTest, ClosingShrinksTheWindowAwayAndRebuildsTheAreasMonsters) {
    enterCastle({{"_areaNum0", 2}});
    // The name marks the old layer, as a rebuilt one has an empty name. The two monsters in the
    // state make sure there is a layer to mark.
    list()->getChildByTag(Game::TAG_MONSTER_LAYER)->setName("before");
    game->showAreaWindow(0);
    run(0.3);
    pressClose();
    // Checked before any further run: the layer is rebuilt at the press, not when the shrinking
    // ends.
    ASSERT_NE(list()->getChildByTag(Game::TAG_MONSTER_LAYER), nullptr);
    EXPECT_EQ(list()->getChildByTag(Game::TAG_MONSTER_LAYER)->getName(), "");
    EXPECT_EQ(effects(), std::vector<std::string>{"btn.mp3"});
    run(0.1);
    ASSERT_NE(window(), nullptr);
    EXPECT_FLOAT_EQ(window()->getScaleY(), 0.1f);
    run(0.15);
    EXPECT_EQ(window(), nullptr);
}

}  // namespace
}  // namespace castle_test
