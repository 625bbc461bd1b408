/*
 * Checks that timeline::add and timeline::between stop at the int64_t limits, where plain signed
 * arithmetic would overflow, which is undefined in C++.
 */
#include "state/time_math.h"

#include <gtest/gtest.h>

#include <limits>

namespace state_test {
namespace {

constexpr int64_t MAX = std::numeric_limits<int64_t>::max();
constexpr int64_t MIN = std::numeric_limits<int64_t>::min();

TEST(TimeMath, SumsStopAtTheEndsInsteadOfWrapping) {
    // With a = 0 and b = MIN the true difference is one above MAX and is cut to it; with a = -1 it
    // is exactly MAX.
    const struct {
        int64_t a, b, sum, difference;
    } cases[] = {
        {1767225600, 14400, 1767240000, 1767211200},
        {0, 0, 0, 0},
        {-5, 3, -2, -8},
        {MAX, 1, MAX, MAX - 1},
        {MAX, MAX, MAX, 0},
        {MAX - 10, 25200, MAX, MAX - 25210},
        {MIN, -1, MIN, MIN + 1},
        {MIN, 1, MIN + 1, MIN},
        {0, MIN, MIN, MAX},
        {-1, MIN, MIN, MAX},
        {1, MIN, MIN + 1, MAX},
        {MIN, MAX, -1, MIN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(timeline::add(c.a, c.b), c.sum) << c.a << " + " << c.b;
        EXPECT_EQ(timeline::between(c.a, c.b), c.difference) << c.a << " - " << c.b;
    }
}

}  // namespace
}  // namespace state_test
