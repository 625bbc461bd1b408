#pragma once

#include <cstdint>
#include <limits>

// Sums of Unix times and durations that stop at the ends of 64 bits instead of wrapping: a clock or a
// save at an extreme time gives an extreme answer, never one on the other side of zero.
namespace timeline {

inline constexpr int64_t add(int64_t time, int64_t seconds) {
    int64_t sum = 0;
    if (__builtin_add_overflow(time, seconds, &sum)) {
        return seconds > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    }
    return sum;
}

// a - b, held at the ends of 64 bits.
inline constexpr int64_t between(int64_t a, int64_t b) {
    int64_t difference = 0;
    if (__builtin_sub_overflow(a, b, &difference)) {
        return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    }
    return difference;
}

}  // namespace timeline
