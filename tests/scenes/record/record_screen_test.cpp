/*
 * Drives the record screen through its scrolling list: taps on medals, counter-stop slots and
 * story rows, the medal windows they open, and the interstitial shown on entering. openRecords()
 * loads a player state and shows a new screen for it, scrollTo() brings a row into view, and
 * listPoint() turns a place in the list into a point to tap. Results are read from the number of
 * windows, the window contents, the recorded sounds and the recording host.
 */
#include <gtest/gtest.h>

#include <string>

#include "../game/castle_world.h"
#include "app/recording_host.h"
#include "engine/nodes/ui/scroll_view.h"
#include "engine/scene/scene.h"
#include "scenes/common/locked_answer.h"
#include "scenes/record/record.h"
#include "scenes/record/windows/medal_window.h"
#include "services/native_code_launcher.h"
#include "services/translate_manager.h"

namespace {

using castle_test::CastleWorld;

class RecordScreenTest : public castle_test::CastleTest {
  protected:
    void SetUp() override {
        CastleTest::SetUp();
        PlatformHost::setInstance(&host);
    }
    void TearDown() override {
        PlatformHost::setInstance(nullptr);
        CastleTest::TearDown();
    }
    // May be called several times in one test: each call shows a new screen, and `record` then
    // means the newest one.
    void openRecords(const Fields& fields = {}) {
        loadState(fields);
        auto* scene = Record::createScene();
        director->runWithScene(scene);
        director->step(0);
        // The cast below is unchecked, so the scene must hold exactly the record layer.
        ASSERT_EQ(scene->getChildrenCount(), 1u);
        record = static_cast<Record*>(scene->getChildren().front());
    }
    // The world position of a point of the list, given as (x, depth) as the list lays it out.
    engine::Vec2 listPoint(float x, float depth) const {
        const engine::Node* content =
            record->getScrollView()->getInnerContainer()->getChildByTag(Record::TAG_CONTENT);
        // Depth is counted down from the top of the content while y grows upwards, hence the
        // subtraction.
        return content->convertToWorldSpace(engine::Vec2(x, Record::CONTENT_HEIGHT - depth));
    }
    int windows() const { return countTagged(record, Record::TAG_WINDOW); }
    // Scrolls the list until the point at `depth` stands in the middle of the view.
    void scrollTo(float depth) {
        auto* list = record->getScrollView();
        const float middle = list->convertToWorldSpace(engine::Vec2(0, list->getContentSize().height / 2)).y;
        // Moves the content by the distance still missing: with the view's middle at y 500 and the
        // point at 200, everything goes up by 300. No limit is applied here, so the container may
        // end up past its usual range.
        list->setInnerContainerPosition(list->getInnerContainerPosition() +
                                        engine::Vec2(0, middle - listPoint(0, depth).y));
    }

    app_test::RecordingHost host;
    Record* record = nullptr;
};

TEST_F(RecordScreenTest, AnEntryActsOnlyWhenTheListMovedLessThanFiveUnits) {
    struct Case {
        float moved;
        bool opens;
    };
    // The limit is strict and the same both ways: 4.9 still counts as a tap, 5 is already a drag.
    const Case cases[] = {{0, true}, {4.9f, true}, {-4.9f, true}, {5, false}, {-5, false}, {60, false}};
    for (const Case& c : cases) {
        openRecords();
        // The middle of medal 0, in the middle of the view.
        scrollTo(930 - 45);
        const engine::Vec2 start = listPoint(25 + 45, 930 - 45);
        auto* list = record->getScrollView();
        auto* dispatcher = director->getEventDispatcher();
        // Began and ended are sent separately so that the list can be moved in between, which
        // tap() leaves no room for.
        dispatcher->dispatchTouchBegan(0, start);
        list->setInnerContainerPosition(list->getInnerContainerPosition() + engine::Vec2(0, c.moved));
        // The finger is lifted over the medal where it now stands.
        dispatcher->dispatchTouchEnded(0, start + engine::Vec2(0, c.moved));
        EXPECT_EQ(windows(), c.opens ? 1 : 0) << "moved " << c.moved;
    }
    // An open window takes the touches: the list below it cannot be tapped.
    openRecords();
    scrollTo(930 - 45);
    tap(listPoint(25 + 45, 930 - 45));
    tap(listPoint(125 + 45, 930 - 45));
    EXPECT_EQ(windows(), 1);
}

TEST_F(RecordScreenTest, AMedalWindowShowsTheMedalAsItStandsAndClosesOnce) {
    // Medal 0 is earned and medal 1 is not.
    openRecords(
        {{"_openMedals", engine::platform::PlistValue(engine::platform::PlistValue::Array{
                             engine::platform::PlistValue(true), engine::platform::PlistValue(false)})}});
    record->showMedalWindow(0);
    record->showMedalWindow(1);
    // Opened for the same index 1 whose ordinary medal is unearned, so the stamp cannot come from
    // the medal list.
    record->showCounterStopMedalWindow(1);
    std::vector<MedalWindow*> shown;
    for (engine::Node* child : record->getChildren()) {
        if (auto* window = dynamic_cast<MedalWindow*>(child)) {
            shown.push_back(window);
        }
    }
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_TRUE(shown[0]->isEarned());
    // The type is padded to two digits: 4 gives rim04.png and 12 gives rim12.png.
    EXPECT_EQ(shown[0]->getPicture(), "rim" + std::string(data->getMedalType(0) < 10 ? "0" : "") +
                                          std::to_string(data->getMedalType(0)) + ".png");
    EXPECT_FALSE(shown[1]->isEarned());
    EXPECT_EQ(shown[1]->getPicture(), "rim_secret.png");
    EXPECT_EQ(shown[1]->getCondition(), data->getMedalDetail(1));
    EXPECT_FALSE(shown[1]->getCondition().empty());
    EXPECT_TRUE(shown[2]->isEarned()) << "a counter-stop window always carries the stamp";
    EXPECT_EQ(shown[2]->getPicture(), "rim04.png");

    CastleWorld::audio().clearCalls();
    shown[1]->tapClose();
    // No frame runs between the two calls, so the window still exists. After the run below it is
    // gone, and shown[1] must not be used again.
    shown[1]->tapClose();
    EXPECT_EQ(effects(), std::vector<std::string>{"btn.mp3"}) << "a second tap while closing is ignored";
    run(0.25);
    EXPECT_EQ(windows(), 2);
}

TEST_F(RecordScreenTest, EarnedCounterStopMedalsFillTheFirstSlotsAndTheRestAnswerLocked) {
    const struct {
        bool first;
        bool second;
        // What a tap on each slot opens: the condition's key, or none for the locked answer.
        const char* slots[2];
    } cases[] = {{false, true, {"moneyUpperLimit", nullptr}},
                 {true, false, {"totalMoneyUpperLimit", nullptr}},
                 {true, true, {"totalMoneyUpperLimit", "moneyUpperLimit"}},
                 {false, false, {nullptr, nullptr}}};
    for (const auto& c : cases) {
        for (int slot = 0; slot < 2; ++slot) {
            // The screen is opened again for each slot, because a window opened by slot 0 would
            // take the tap meant for slot 1.
            openRecords({{"_counterStopMedal", c.first}, {"_counterStopMedal2", c.second}});
            scrollTo(1501 - 45);
            CastleWorld::audio().clearCalls();
            // Slots are 100 apart and 90 wide, so the taps land at x 70 and 170.
            tap(listPoint(25 + 100 * static_cast<float>(slot) + 45, 1501 - 45));
            const std::string where =
                std::to_string(c.first) + std::to_string(c.second) + " slot " + std::to_string(slot);
            if (c.slots[slot]) {
                ASSERT_EQ(windows(), 1) << where;
                auto* window = dynamic_cast<MedalWindow*>(record->getChildByTag(Record::TAG_WINDOW));
                ASSERT_NE(window, nullptr) << where;
                EXPECT_EQ(window->getCondition(), TranslateManager::getInstance()->getString(c.slots[slot]))
                    << where;
                EXPECT_EQ(effects(), std::vector<std::string>{"btn.mp3"}) << where;
            } else {
                EXPECT_EQ(windows(), 0) << where;
                EXPECT_EQ(effects(), std::vector<std::string>{locked_answer::SOUND}) << where;
            }
        }
    }
    // The next test starts without the medals.
    loadState({{"_counterStopMedal", false}, {"_counterStopMedal2", false}});
}

TEST_F(RecordScreenTest, ALockedStoryRowAnswersLockedAndPlaysNothing) {
    openRecords();
    const int last = DataManager::getStoryNum() - 1;
    // Makes sure the last story really is unseen; otherwise the tap would prove nothing about
    // locked rows.
    ASSERT_EQ(data->getShowStoryDate(last), 0);
    // Rows are 50 apart: for a `last` of 2 the depth is 1610 + 100 - 16 = 1694.
    const float depth = 1610 + 50 * static_cast<float>(last) - 16;
    scrollTo(depth);
    CastleWorld::audio().clearCalls();
    tap(listPoint(50 + 40, depth));
    EXPECT_EQ(effects(), std::vector<std::string>{locked_answer::SOUND});
    EXPECT_EQ(windows(), 0);
}

TEST_F(RecordScreenTest, TheInterstitialComesAtMostOnceAMinute) {
    // The first item of the first area is bought: interstitials are shown from then on.
    openRecords({{"_areaUnLock0", 1}});
    EXPECT_EQ(host.interstitials, 0) << "not within a minute of loading";
    CastleWorld::clock().advance(61);
    for (int visit = 0; visit < 2; ++visit) {
        // Replaces the screen behind `record`, which is not used from here on.
        director->replaceScene(Record::createScene());
        director->step(0);
    }
    // The clock stands still between the two visits, so the first one shows the interstitial and
    // starts a new minute for the second.
    EXPECT_EQ(host.interstitials, 1) << "the next one waits another minute";
}

}  // namespace
