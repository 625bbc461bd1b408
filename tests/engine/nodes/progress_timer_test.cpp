/*
 * Checks which part of a 200 x 40 bar picture a ProgressTimer shows at a given percentage: first
 * as a local rectangle, then as the quad that is drawn, and last while an action animates it. The
 * fixture puts the timer's bottom left corner at (100, 300), so a local rectangle becomes a world
 * one by adding that point.
 */
#include "engine/nodes/progress_timer.h"

#include <gtest/gtest.h>

#include "engine/action/progress_actions.h"
#include "engine/nodes/recording_renderer.h"
#include "engine/nodes/widget_fixture.h"

namespace engine {
namespace {

class ProgressTimerTest : public WidgetTest {
  protected:
    void SetUp() override {
        WidgetTest::SetUp();
        texture = solidTexture(200, 40);
        timer = ProgressTimer::create(Sprite::createWithTexture(texture));
        timer->setAnchorPoint({0, 0});
        timer->setPosition(100, 300);
        scene->addChild(timer);
    }

    render::Texture* texture = nullptr;
    ProgressTimer* timer = nullptr;
};

struct BarCase {
    const char* name;
    Vec2 midpoint;
    Vec2 rate;
    float percentage;
    Rect shown;
};

TEST_F(ProgressTimerTest, ShowsThePartThePercentageUncovers) {
    // The shown part is centred on the midpoint and then moved to lie inside the picture. With
    // midpoint 0.9 at 50 percent it is 100 wide around x 180, and 130..230 is pushed back to
    // 100..200. An axis with change rate 0 keeps its full size.
    const BarCase cases[] = {
        {"left to right, empty", {0, 1}, {1, 0}, 0, {0, 0, 0, 40}},
        {"left to right, a quarter", {0, 1}, {1, 0}, 25, {0, 0, 50, 40}},
        {"left to right, full", {0, 1}, {1, 0}, 100, {0, 0, 200, 40}},
        {"right to left", {1, 0}, {1, 0}, 25, {150, 0, 50, 40}},
        {"bottom up", {0.5f, 0}, {0, 1}, 50, {0, 0, 200, 20}},
        {"from the middle", {0.5f, 0.5f}, {1, 1}, 50, {50, 10, 100, 20}},
        {"near an edge, pushed inside", {0.9f, 0.5f}, {1, 0}, 50, {100, 0, 100, 40}},
        {"above 100 is full", {0, 0}, {1, 0}, 150, {0, 0, 200, 40}},
        {"below 0 is empty", {0, 0}, {1, 0}, -5, {0, 0, 0, 40}},
    };
    for (const BarCase& c : cases) {
        timer->setMidpoint(c.midpoint);
        timer->setBarChangeRate(c.rate);
        timer->setPercentage(c.percentage);
        Rect shown = timer->getShownRect();
        EXPECT_NEAR(shown.origin.x, c.shown.origin.x, 1e-3) << c.name;
        EXPECT_NEAR(shown.origin.y, c.shown.origin.y, 1e-3) << c.name;
        EXPECT_NEAR(shown.size.width, c.shown.size.width, 1e-3) << c.name;
        EXPECT_NEAR(shown.size.height, c.shown.size.height, 1e-3) << c.name;
    }
}

TEST_F(ProgressTimerTest, DrawsTheMatchingPixelsOfThePicture) {
    timer->setMidpoint({1, 0});
    timer->setBarChangeRate({1, 0});
    timer->setPercentage(25);
    RecordingRenderer renderer;
    director->drawScene(renderer);
    ASSERT_EQ(renderer.quads.size(), 1u);
    EXPECT_EQ(renderer.quads[0].source, Rect(150, 0, 50, 40));
    // The last quarter starts at local x 150, which is 250 in the world.
    EXPECT_EQ(renderer.quads[0].destWorld, Rect(250, 300, 50, 40));

    // Mirrored, the right end of the bar shows the picture's left end.
    timer->getSprite()->setFlippedX(true);
    // The place on screen stays the same and only the source moves: local 150..200 of a mirrored
    // 200 wide picture reads pixels 0..50.
    RecordingRenderer mirrored;
    director->drawScene(mirrored);
    ASSERT_EQ(mirrored.quads.size(), 1u);
    EXPECT_EQ(mirrored.quads[0].source, Rect(0, 0, 50, 40));
    EXPECT_TRUE(mirrored.quads[0].flipX);

    timer->setPercentage(0);
    RecordingRenderer empty;
    director->drawScene(empty);
    EXPECT_TRUE(empty.quads.empty());
}

TEST_F(ProgressTimerTest, ProgressToAnimatesFromTheCurrentPercentage) {
    timer->setPercentage(20);
    timer->runAction(ProgressTo::create(1.0f, 80));
    steps(30);
    // Half of the second takes 20 to 20 + 60 / 2 = 50. The second batch of steps then runs just
    // past the end, where the value must be exactly 80.
    EXPECT_NEAR(timer->getPercentage(), 50, 0.5);
    steps(31);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 80);
}

}  // namespace
}  // namespace engine
