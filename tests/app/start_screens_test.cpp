#include <gtest/gtest.h>

#include "characters/coin.h"
#include "engine/input/event_dispatcher.h"
#include "engine/nodes/progress_timer.h"
#include "engine/platform/user_settings.h"
#include "game_world.h"
#include "scenes/game/game.h"
#include "scenes/start/loading.h"
#include "scenes/start/opening.h"

namespace app_test {
namespace {

class StartScreensTest : public ScreenTest {
  protected:
    // The layer of the running scene (the scene's only child), once any transition has finished.
    template <typename T>
    T* runningLayer() {
        engine::Scene* running = director->getRunningScene();
        if (!running || running->getChildrenCount() != 1) {
            return nullptr;
        }
        return dynamic_cast<T*>(running->getChildren().front());
    }
    int countTag(engine::Node* parent, int tag) {
        int count = 0;
        for (engine::Node* child : parent->getChildren()) {
            count += child->getTag() == tag ? 1 : 0;
        }
        return count;
    }
    void tap() {
        director->getEventDispatcher()->dispatchTouchBegan(0, engine::Vec2(320, 560));
        director->getEventDispatcher()->dispatchTouchEnded(0, engine::Vec2(320, 560));
    }
};

TEST_F(StartScreensTest, LoadingFillsInFiveStepsAndLeavesWithoutAnimation) {
    ASSERT_EQ(data->getStartNum(), 0) << "this test plays a first start";
    engine::platform::getUserSettings().setInteger("animation", 0);
    Loading* loading = Loading::create();
    scene->addChild(loading);
    auto* bar = static_cast<engine::ProgressTimer*>(loading->getChildByTag(Loading::TAG_BAR));
    ASSERT_NE(bar, nullptr);
    // Every 52 frames (the first frame at or past 0.85 s) the bar moves on by a fifth in 0.3 s.
    run(0.9 + 0.3);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 20);
    run(3.6);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100);
    EXPECT_EQ(countTag(loading, Loading::TAG_COIN), 0) << "no coins with animations off";
    EXPECT_EQ(runningLayer<Opening>(), nullptr);
    run(1.0);
    run(0.6);
    EXPECT_NE(runningLayer<Opening>(), nullptr) << "a first start goes on to the opening";
    engine::platform::getUserSettings().setInteger("animation", 1);
}

TEST_F(StartScreensTest, TheLoadingTextCycleRunsOnFromOneScreenToTheNext) {
    scene->addChild(Loading::create());
    run(1.2);  // the build showed one text, then two more came
    const int next = Loading::getTextIndex();
    scene->removeAllChildren();
    scene->addChild(Loading::create());
    EXPECT_EQ(Loading::getTextIndex(), (next + 1) % 4);
}

TEST_F(StartScreensTest, LoadingThrowsCoinsWithAnimations) {
    engine::platform::getUserSettings().setInteger("animation", 1);
    Loading* loading = Loading::create();
    scene->addChild(loading);
    run(0.1);
    EXPECT_GE(countTag(loading, Loading::TAG_COIN), 1);
}

TEST_F(StartScreensTest, TheOpeningTakesOneStepPerAllowedTap) {
    Opening* opening = Opening::create();
    scene->addChild(opening);
    EXPECT_EQ(opening->getStep(), 1);
    run(1.1);
    tap();
    tap();
    EXPECT_EQ(opening->getStep(), 2) << "the second tap came while touches were refused";
    run(1.1);
    tap();  // the page turns out, then the next one grows in and its first panel follows
    run(1.2);
    EXPECT_EQ(opening->getStep(), 5);
}

TEST_F(StartScreensTest, SkipLeavesForTheCastleScreenEvenWhileAPageTurns) {
    Opening* opening = Opening::create();
    scene->addChild(opening);
    run(1.1);
    tap();
    run(1.1);
    tap();
    run(0.2);  // the page is turning out
    opening->startGame();
    opening->startGame();
    run(0.6);
    EXPECT_NE(runningLayer<Game>(), nullptr);
}

}  // namespace
}  // namespace app_test
