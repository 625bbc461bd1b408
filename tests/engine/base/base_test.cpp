/*
 * Checks small building blocks that the rest of the engine relies on: transform and rectangle
 * geometry, a clock that is moved by hand, seeded random numbers, and the log with its count of
 * missing assets. The geometry, clock and random tests work on local values and can run in any
 * order. The log test changes the sink, the level and the asset count, which are shared by the
 * whole process, so it resets the count before using it and replaces its sink before its locals
 * die.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/affine_transform.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/missing_assets.h"
#include "engine/base/random.h"
#include "engine/base/rect.h"

namespace engine {
namespace {

TEST(AffineTransformTest, ComposesAndInverts) {
    AffineTransform scale{2, 0, 0, 3, 0, 0};
    AffineTransform move{1, 0, 0, 1, 10, 20};
    // The argument is applied first: (1, 1) scales to (2, 3), then moves to (12, 23). The other
    // order would give (22, 63).
    AffineTransform both = move.after(scale);
    EXPECT_EQ(both.apply({1, 1}), Vec2(12, 23));
    Vec2 back = both.inverted().apply({12, 23});
    EXPECT_FLOAT_EQ(back.x, 1);
    EXPECT_FLOAT_EQ(back.y, 1);
    // A quarter turn clockwise maps the right-hand side to below.
    AffineTransform turn{0, -1, 1, 0, 0, 0};
    EXPECT_EQ(turn.applyToRect(Rect(0, 0, 4, 2)), Rect(0, -4, 2, 4));
}

TEST(RectTest, EdgesAreInside) {
    Rect r(10, 10, 20, 5);
    EXPECT_TRUE(r.containsPoint({10, 10}));
    EXPECT_TRUE(r.containsPoint({30, 15}));
    EXPECT_FALSE(r.containsPoint({30.01f, 15}));
    EXPECT_TRUE(r.intersectsRect(Rect(30, 15, 1, 1)));
    EXPECT_FALSE(r.intersectsRect(Rect(31, 15, 1, 1)));
}

// Differs from intersectsRect, which counts a shared corner as a hit: here a shared edge gives
// Rect(), as does a rectangle without width.
TEST(RectTest, IntersectionIsTheSharedPartOrEmpty) {
    const Rect r(10, 10, 20, 5);
    const struct {
        Rect other;
        Rect shared;
    } cases[] = {
        {Rect(0, 0, 100, 100), r},
        {Rect(20, 12, 100, 1), Rect(20, 12, 10, 1)},
        {Rect(0, 0, 15, 12), Rect(10, 10, 5, 2)},
        {Rect(12, 11, 2, 2), Rect(12, 11, 2, 2)},
        // Touching at an edge, or apart, shares nothing.
        {Rect(30, 10, 5, 5), Rect()},
        {Rect(10, 15, 20, 5), Rect()},
        {Rect(40, 40, 5, 5), Rect()},
        {Rect(15, 12, 0, 1), Rect()},
    };
    // Both call orders are checked, since the shared part must not depend on which rectangle is
    // asked.
    for (const auto& c : cases) {
        EXPECT_EQ(r.intersection(c.other), c.shared);
        EXPECT_EQ(c.other.intersection(r), c.shared);
    }
}

TEST(ClockTest, VirtualClockMovesOnlyWhenTold) {
    VirtualClock clock(1'700'000'000);
    EXPECT_EQ(clock.now(), 1'700'000'000);
    clock.advance(90);
    EXPECT_EQ(clock.now(), 1'700'000'090);
    clock.advance(-100);
    EXPECT_EQ(clock.now(), 1'699'999'990);
    // Past 2038: the clock is 64-bit.
    clock.set(4'000'000'000LL);
    EXPECT_EQ(clock.now(), 4'000'000'000LL);
}

TEST(RandomTest, SameSeedSameSequence) {
    SeededRandom a(42), b(42), c(43);
    std::vector<uint32_t> sa, sb, sc;
    for (int i = 0; i < 8; ++i) {
        sa.push_back(a.next());
        sb.push_back(b.next());
        sc.push_back(c.next());
    }
    EXPECT_EQ(sa, sb);
    EXPECT_NE(sa, sc);
    for (int i = 0; i < 100; ++i) {
        EXPECT_LT(a.below(7), 7u);
    }
}

TEST(LogTest, LevelFiltersAndMissingAssetsCount) {
    std::vector<std::string> lines;
    log::setSink([&](log::Level, std::string_view tag, std::string_view msg) {
        lines.push_back(std::string(tag) + ":" + std::string(msg));
    });
    log::setLevel(log::Level::Info);
    log::debug("hidden %d", 1);
    log::info("shown %d", 2);
    log::setLevel(log::Level::Debug);
    log::debugTagged("main", "now %s", "too");
    // Starts the count from zero, so the 1 expected below is this test's own report.
    resetMissingAssets();
    reportMissingAsset("frame", "castle_9.png");
    // The sink holds a reference to the local lines, so it goes before the first ASSERT that could
    // leave the test early.
    log::setSink({});
    log::setLevel(log::Level::Info);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "game:shown 2");
    EXPECT_EQ(lines[1], "main:now too");
    EXPECT_EQ(lines[2], "assets:missing frame: castle_9.png");
    EXPECT_EQ(getMissingAssetCount(), 1u);
}

}  // namespace
}  // namespace engine
