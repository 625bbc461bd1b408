#include <string>
#include <vector>

#include "characters/owl.h"
#include "field_fixture.h"

namespace characters_test {
namespace {

using Strings = std::vector<std::string>;

// The owl as the castle screen brings it: its music on, at the right edge 200 below the top, with the
// video window counted instead of opened.
class OwlTest : public FieldTest {
  protected:
    Owl* addOwl() {
        audioManager->playBGM("item_bgm.mp3");
        Owl* owl = Owl::create(services);
        EXPECT_NE(owl, nullptr);
        keep(owl);
        owl->setPosition(640, 936);
        owl->setShowMovieWindow([this] { ++movieWindows; });
        field->addChild(owl, Owl::TAG, Owl::TAG);
        owl->move();
        return owl;
    }
    int movieWindows = 0;
};

TEST_F(OwlTest, AnUntappedOwlCrossesInSevenLegsFadesAndBringsTheMusicBack) {
    random.values = {0, 150, 399, 7, 200, 1, 99};
    // Each leg 225 below the top (1136) and up to 149 lower, under the header.
    const float heights[7] = {0, 0, 99, 7, 50, 1, 99};
    Owl* owl = addOwl();
    for (int leg = 1; leg <= 7; ++leg) {
        run(2.5, 0.1);
        EXPECT_NEAR(owl->getPositionX(), 640 - 100.0f * leg, 0.01) << "leg " << leg;
        EXPECT_NEAR(owl->getPositionY(), 911 - heights[leg - 1], 0.01) << "leg " << leg;
    }
    EXPECT_EQ(owl->getOpacity(), 255);
    run(0.9);
    EXPECT_EQ(audioManager->getCurrentBGM(), "item_bgm.mp3");
    EXPECT_EQ(owl->getParent(), field);
    run(0.2);
    EXPECT_EQ(audioManager->getCurrentBGM(), "bgm.mp3");
    EXPECT_EQ(owl->getParent(), nullptr);
    EXPECT_EQ(movieWindows, 0);
}

TEST_F(OwlTest, ATapOpensOneVideoWindowAndSendsTheOwlOffToTheLeft) {
    Owl* owl = addOwl();
    run(1.0);
    const float y = owl->getPositionY();
    audio.clearCalls();
    tap(owl);
    EXPECT_TRUE(owl->isTouched());
    EXPECT_EQ(movieWindows, 1);
    EXPECT_EQ(effects(), Strings{"item_tap1.mp3"});
    EXPECT_EQ(audioManager->getCurrentBGM(), "bgm.mp3");

    // A second tap during the exit changes nothing.
    run(1.0);
    tap(owl);
    EXPECT_EQ(movieWindows, 1);
    EXPECT_TRUE(effects().empty());

    // By 1.0 + 1.55 = 2.55 s after the first tap the owl is at x = -100, level with where it was
    // tapped; its removal follows within another second.
    run(1.55);
    EXPECT_NEAR(owl->getPositionX(), -100, 0.01);
    EXPECT_NEAR(owl->getPositionY(), y, 0.01);
    EXPECT_EQ(owl->getParent(), field);
    run(1.0);
    EXPECT_EQ(owl->getParent(), nullptr);
}

TEST_F(OwlTest, TouchesBesideTheOwlAreNotTaken) {
    Owl* owl = addOwl();
    tapAt({640 - 80, 936});
    tapAt({640, 936 + 80});
    EXPECT_FALSE(owl->isTouched());
    EXPECT_EQ(movieWindows, 0);
    // The tap area is square: 70 off on both axes hits, while 80 off on one misses.
    tapAt({640 - 70, 936 - 70});
    EXPECT_EQ(movieWindows, 1);
}

}  // namespace
}  // namespace characters_test
