#include "desktop/letterbox.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "desktop/window_loop.h"

namespace desktop {
namespace {

constexpr int W = 640;
constexpr int H = 1136;

// Every window shape shows the whole picture at the largest size that fits, centred; its corners and
// the window's centre come back to the picture's corners and centre, and the bars touch nothing.
TEST(LetterboxTest, FitsThePictureAndMapsPointsBackAtEveryWindowShape) {
    struct Case {
        const char* name;
        int outputWidth, outputHeight;
        int x, y, width, height;  // the picture's rectangle in the window
        engine::Vec2 inBar;       // a point in a bar (none when the picture fills the window)
    };
    const Case cases[] = {
        {"design size", 640, 1136, 0, 0, 640, 1136, {-1, -1}},
        {"half size", 320, 568, 0, 0, 320, 568, {-1, -1}},
        {"portrait, taller", 400, 1000, 0, 145, 400, 710, {200, 100}},
        {"landscape", 700, 500, 209, 0, 282, 500, {100, 250}},
        {"square", 800, 800, 174, 0, 451, 800, {790, 400}},
        {"very wide", 2000, 100, 972, 0, 56, 100, {10, 50}},
        {"tiny", 10, 10, 2, 0, 6, 10, {0.5f, 5}},
        {"one pixel", 1, 1, 0, 0, 1, 1, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Letterbox box(W, H, c.outputWidth, c.outputHeight);
        EXPECT_EQ(box.getX(), c.x);
        EXPECT_EQ(box.getY(), c.y);
        EXPECT_EQ(box.getWidth(), c.width);
        EXPECT_EQ(box.getHeight(), c.height);
        // The picture's aspect is kept to within a pixel of the window.
        EXPECT_NEAR(static_cast<double>(box.getWidth()) * H / W, box.getHeight(),
                    H / static_cast<double>(W) + 1);

        const float right = static_cast<float>(c.x + c.width);
        const float bottom = static_cast<float>(c.y + c.height);
        const float pixelX = static_cast<float>(W) / c.width;  // picture pixels a window pixel
        const float pixelY = static_cast<float>(H) / c.height;
        const struct {
            engine::Vec2 window;
            engine::Vec2 picture;
        } points[] = {
            {{static_cast<float>(c.x), static_cast<float>(c.y)}, {0, 0}},
            {{right - 0.01f, static_cast<float>(c.y)}, {W, 0}},
            {{static_cast<float>(c.x), bottom - 0.01f}, {0, H}},
            {{right - 0.01f, bottom - 0.01f}, {W, H}},
            {{c.outputWidth / 2.0f, c.outputHeight / 2.0f}, {W / 2.0f, H / 2.0f}},
        };
        for (const auto& p : points) {
            const std::optional<engine::Vec2> at = box.toPicture(p.window);
            ASSERT_TRUE(at.has_value()) << p.window.x << "," << p.window.y;
            // Within one window pixel, the unit a window can resolve.
            EXPECT_NEAR(at->x, p.picture.x, pixelX);
            EXPECT_NEAR(at->y, p.picture.y, pixelY);
            EXPECT_GE(at->x, 0);
            EXPECT_LT(at->x, W);
            EXPECT_GE(at->y, 0);
            EXPECT_LT(at->y, H);
        }
        // Just past the picture's right and bottom edges is outside it.
        EXPECT_FALSE(box.toPicture({right, static_cast<float>(c.y)}).has_value());
        EXPECT_FALSE(box.toPicture({static_cast<float>(c.x), bottom}).has_value());
        if (c.inBar.x >= 0) {
            EXPECT_FALSE(box.toPicture(c.inBar).has_value());
            // A touch dragged into a bar stays on the picture's edge.
            const std::optional<engine::Vec2> edge = box.toPictureClamped(c.inBar);
            ASSERT_TRUE(edge.has_value());
            EXPECT_TRUE(edge->x == 0 || edge->x == W || edge->y == 0 || edge->y == H)
                << edge->x << "," << edge->y;
        }
    }
}

TEST(LetterboxTest, AnEmptyWindowShowsNothingAndTakesNoInput) {
    for (const auto& [w, h] : {std::pair{0, 0}, std::pair{640, 0}, std::pair{0, 1136}, std::pair{-5, 100}}) {
        const Letterbox box(W, H, w, h);
        EXPECT_TRUE(box.isEmpty());
        EXPECT_FALSE(box.toPicture({0, 0}).has_value());
        EXPECT_FALSE(box.toPictureClamped({0, 0}).has_value());
    }
}

// Frames keep a fixed schedule: a short frame sleeps the rest of its period, a late one does not make
// the following frames rush.
TEST(FramePacerTest, SleepsUntilEachFrameIsDueAndRestartsAfterALateOne) {
    FramePacer pacer(1.0 / 60, 6000);  // 100 ticks a frame
    struct Step {
        uint64_t now;
        uint64_t sleep;
    };
    const Step steps[] = {
        {1000, 100},  // the first frame is due a period after the start
        {1130, 70},   // woken late by 30: the next one is still due at 1200
        {1200, 100},  // on time
        {1295, 105},  // woken early: sleeps the rest
        {1700, 0},    // far behind: no sleep, the schedule restarts at 1700
        {1710, 90},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(pacer.next(step.now), step.sleep) << "at " << step.now;
    }
}

}  // namespace
}  // namespace desktop
