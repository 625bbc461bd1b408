/*
 * Drives the video offer window and the reward result window with simulated taps and checks the
 * item counts, the music and the calls recorded by the host. A reward travels in two steps: the
 * completion report raises a count and a flag in DataManager, then
 * RewardWindow::showPendingRewards turns raised flags into windows and lowers them. Tests look at
 * the state between these steps, and let time pass with run before they count the windows left
 * after a tap.
 */
#include <string>
#include <vector>

#include "scenes/game/windows/movie_window.h"
#include "scenes/game/windows/reward_window.h"
#include "services/audio_manager.h"
#include "services/translate_manager.h"
#include "state/data_manager.h"
#include "windows_fixture.h"

namespace windows_test {
namespace {

class MovieWindowTest : public WindowsTest {
  protected:
    void SetUp() override {
        WindowsTest::SetUp();
        // AudioManager plays music and effects only when these are exactly 1, and the tests below
        // check both.
        CastleWorld::settings().setInteger("sound", 1);
        CastleWorld::settings().setInteger("se", 1);
    }
    // Opens the movie window with the music playing.
    void openMovieWindow(const Fields& fields = {{"_shieldNum", 2}, {"_feverPoint", 4}}) {
        openLayer(fields);
        AudioManager::getInstance()->playBGM("item_bgm.mp3");
        // playBGM does nothing when the track is already current, even after a stop. An earlier
        // test may have left this one current but silent in the shared manager, so restartBGM
        // makes sure it sounds.
        AudioManager::getInstance()->restartBGM();
        ASSERT_NE(MovieWindow::show(layer), nullptr);
        run(0.3);
        // Drops the calls made so far, so that effects() sees just the sounds of the test's own
        // taps.
        CastleWorld::audio().clearCalls();
    }
    void pressWatch() { tapAtCentre(engine::Vec2(0, -170)); }
    void pressClose() { tapAtCentre(engine::Vec2(260, 245)); }
    RewardWindow* topReward() const {
        RewardWindow* found = nullptr;
        for (engine::Node* child : layer->getChildren()) {
            if (auto* reward = dynamic_cast<RewardWindow*>(child)) {
                // No break here: the last match in child order wins, and the result stays null
                // when there is none.
                found = reward;
            }
        }
        return found;
    }
    int rewardWindows() const {
        int n = 0;
        for (engine::Node* child : layer->getChildren()) {
            n += dynamic_cast<RewardWindow*>(child) != nullptr;
        }
        return n;
    }
};

TEST_F(MovieWindowTest, AWatchedVideoIsGrantedOnceAndAnnouncedOnlyThroughTheRewardFlags) {
    openMovieWindow();
    pressWatch();
    // The second tap comes before any time passes and must not start a second video.
    pressWatch();
    run(0.3);
    EXPECT_EQ(host.plays, 1);
    EXPECT_EQ(windowsOpen(), 0);
    EXPECT_FALSE(CastleWorld::audio().isBackgroundMusicPlaying());
    // Nothing is granted before the host reports the end of the video.
    EXPECT_EQ(data->getShieldNum(), 2);
    EXPECT_EQ(data->getFeverPoint(), 4);
    RewardWindow::showPendingRewards(layer);
    EXPECT_EQ(windowsOpen(), 0);

    NativeCodeLauncher::didCompleteShowMovie();
    // Either item may be granted, so the raised flag decides what to expect: 2 shields and 4 fever
    // points become 3 and 4, or 2 and 5. Exactly one flag may be up.
    const bool shield = data->getRewardShildFlg();
    EXPECT_NE(shield, data->getRewardFeverFlg());
    EXPECT_EQ(data->getShieldNum(), shield ? 3 : 2);
    EXPECT_EQ(data->getFeverPoint(), shield ? 4 : 5);
    // The completion itself opens no window; the next look at the flags does, once.
    EXPECT_EQ(windowsOpen(), 0);
    RewardWindow::showPendingRewards(layer);
    RewardWindow::showPendingRewards(layer);
    // Has to stop the test on failure, because topReward() is dereferenced next.
    ASSERT_EQ(rewardWindows(), 1);
    EXPECT_EQ(topReward()->getKind(), shield ? RewardWindow::KIND_SHIELD : RewardWindow::KIND_FEVER);
    EXPECT_FALSE(data->getRewardShildFlg());
    EXPECT_FALSE(data->getRewardFeverFlg());

    // Granted and saved by the completion: the save file holds the item.
    data->load();
    // 2 + 4 + 1 = 7, whichever item was granted.
    EXPECT_EQ(data->getShieldNum() + data->getFeverPoint(), 7);
    // A second report of the same video grants nothing more.
    NativeCodeLauncher::didCompleteShowMovie();
    EXPECT_EQ(data->getShieldNum() + data->getFeverPoint(), 7);
    EXPECT_FALSE(data->getRewardShildFlg() || data->getRewardFeverFlg());
}

TEST_F(MovieWindowTest, NoVideoReadyClosesTheWindowWithNothingPlayedOrGrantedAndTheMusicStopped) {
    host.videoReady = false;
    openMovieWindow();
    pressWatch();
    run(0.3);
    EXPECT_EQ(windowsOpen(), 0);
    EXPECT_EQ(host.plays, 0);
    // A callback still pending here would let a later completion report grant an item for a video
    // that never played.
    EXPECT_FALSE(NativeCodeLauncher::hasPendingMovieCallback());
    EXPECT_FALSE(CastleWorld::audio().isBackgroundMusicPlaying());
    EXPECT_EQ(data->getShieldNum(), 2);
    EXPECT_EQ(data->getFeverPoint(), 4);
    EXPECT_FALSE(data->getRewardShildFlg() || data->getRewardFeverFlg());
}

TEST_F(MovieWindowTest, CloseSoundsOnceAndLeavesTheMusicAndTheVideoAlone) {
    openMovieWindow();
    pressClose();
    pressClose();
    run(0.3);
    EXPECT_EQ(windowsOpen(), 0);
    EXPECT_EQ(effects(), std::vector<std::string>{"btn.mp3"});
    EXPECT_EQ(host.plays, 0);
    EXPECT_TRUE(CastleWorld::audio().isBackgroundMusicPlaying());
}

TEST_F(MovieWindowTest, AResultOverAnotherWindowTakesTheTapsUntilItIsGone) {
    openMovieWindow();
    MovieWindow::grantMovieBonus();
    RewardWindow::showPendingRewards(layer);
    run(0.3);
    ASSERT_EQ(windowsOpen(), 2);
    // The result's OK lies over the movie window's watch button.
    tapAtCentre(engine::Vec2(0, -200));
    // This tap meets a result that is already closing. If it fell through to the watch button
    // beneath, host.plays would become 1.
    tapAtCentre(engine::Vec2(0, -200));
    run(0.3);
    EXPECT_EQ(windowsOpen(), 1);
    EXPECT_EQ(rewardWindows(), 0);
    EXPECT_EQ(host.plays, 0);
    pressWatch();
    EXPECT_EQ(host.plays, 1);
}

TEST_F(MovieWindowTest, BothFlagsRaisedShowTheShieldAndThenTheFeverOverIt) {
    openLayer();
    data->setRewardShildFlg(true);
    data->setRewardFeverFlg(true);
    RewardWindow::showPendingRewards(layer);
    std::vector<int> kinds;
    for (engine::Node* child : layer->getChildren()) {
        if (auto* reward = dynamic_cast<RewardWindow*>(child)) {
            kinds.push_back(reward->getKind());
        }
    }
    EXPECT_EQ(kinds, (std::vector<int>{RewardWindow::KIND_SHIELD, RewardWindow::KIND_FEVER}));
    EXPECT_FALSE(data->getRewardShildFlg() || data->getRewardFeverFlg());
}

TEST_F(MovieWindowTest, TheResultNamesTheItemOfItsKind) {
    struct Case {
        int kind;
        const char* name;
        const char* description;
    };
    auto* translate = TranslateManager::getInstance();
    for (const Case& c : {Case{RewardWindow::KIND_SHIELD, "shield2", "sheldDeskliption"},
                          Case{RewardWindow::KIND_FEVER, "fever2", "feverDeskliption"}}) {
        SCOPED_TRACE(c.kind);
        openLayer();
        auto* window = RewardWindow::show(layer, c.kind);
        for (const char* key : {"getItem", c.name, c.description, "itemCaution"}) {
            EXPECT_TRUE(showsText(window, translate->getString(key))) << key;
        }
        // The other item's name must be absent. The choice relies on KIND_SHIELD being 0.
        EXPECT_FALSE(showsText(window, translate->getString(c.kind == 0 ? "fever2" : "shield2")));
    }
}

}  // namespace
}  // namespace windows_test
