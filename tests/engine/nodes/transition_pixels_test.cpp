/*
 * Draws scene transitions partway through and checks chosen pixels of the 64 x 64 frame. Each test
 * gives drawAt a factory for one transition; drawAt starts from a fresh director, swaps a red
 * scene for a blue one, advances the clock and reads the picture into frame, which expectAt then
 * probes.
 */
#include "engine/scene/layer_color.h"
#include "engine/scene/scene.h"
#include "engine/scene/transition_scene.h"
#include "pixel_fixture.h"

namespace engine {
namespace {

class TransitionPixels : public PixelTest {
  protected:
    // A red scene running, then `make` bringing in a blue one over one second; draws at `t` seconds.
    template <typename Make>
    void drawAt(Make make, float t) {
        Director* director = Director::resetInstance();
        director->setFrameSize(64, 64);
        director->setDesignResolutionSize(64, 64, ResolutionPolicy::FixedWidth);
        Scene* red = Scene::create();
        red->addChild(LayerColor::create({255, 0, 0, 255}, 64, 64));
        director->runWithScene(red);
        director->step(0);
        Scene* blue = Scene::create();
        blue->addChild(LayerColor::create({0, 0, 255, 255}, 64, 64));
        director->replaceScene(make(blue));
        // A zero step passes no time, so the step after it puts the transition at exactly t of its
        // one second.
        director->step(0);
        director->step(t);
        renderer->beginFrame({0, 0, 0, 255});
        director->drawScene(*renderer);
        ASSERT_TRUE(renderer->readPixels(frame));
    }
};

TEST_F(TransitionPixels, FadeGoesThroughTheColour) {
    struct Case {
        float t;
        Pixel expected;
    };
    // Halfway to black at 0.25 s leaves 255 * 0.5, about 128, of red; at 0.75 s blue has come back
    // equally far.
    const Case cases[] = {{0.25f, {128, 0, 0, 255}}, {0.5f, {0, 0, 0, 255}}, {0.75f, {0, 0, 128, 255}}};
    for (const Case& c : cases) {
        drawAt([](Scene* s) { return TransitionFade::create(1, s); }, c.t);
        expectAt(10, 10, c.expected, "fade", 4);
        expectAt(60, 60, c.expected, "fade", 4);
    }
}

TEST_F(TransitionPixels, MoveInFromTheBottomCoversFromBelow) {
    drawAt([](Scene* s) { return TransitionMoveInB::create(1, s); }, 0.25f);
    // A quarter of the way: the new scene's top edge is 16 units up.
    expectAt(10, 14, {0, 0, 255, 255}, "new scene below its top edge");
    expectAt(10, 18, {255, 0, 0, 255}, "old scene above it");
}

TEST_F(TransitionPixels, VerticalProgressUncoversFromTheBottom) {
    drawAt([](Scene* s) { return TransitionProgressVertical::create(1, s); }, 0.5f);
    // Half of 64 is 32, so the probes sit 2 units either side of the boundary.
    expectAt(10, 30, {0, 0, 255, 255}, "uncovered half");
    expectAt(10, 34, {255, 0, 0, 255}, "covered half");
}

}  // namespace
}  // namespace engine
