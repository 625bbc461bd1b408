#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Coin arithmetic that stops at the counter-stop limit instead of wrapping.
namespace coin {

inline constexpr uint64_t LIMIT = std::numeric_limits<uint64_t>::max();

// A double amount as whole coins: truncated towards zero, NaN and negatives give 0, anything at or
// beyond 2^64 gives LIMIT.
inline uint64_t fromDouble(double amount) {
    if (!(amount > 0.0)) {
        return 0;
    }
    if (amount >= 18446744073709551616.0) {
        return LIMIT;
    }
    return static_cast<uint64_t>(amount);
}

inline uint64_t add(uint64_t a, uint64_t b) {
    uint64_t sum;
    return __builtin_add_overflow(a, b, &sum) ? LIMIT : sum;
}

inline uint64_t multiply(uint64_t a, uint64_t b) {
    uint64_t product;
    return __builtin_mul_overflow(a, b, &product) ? LIMIT : product;
}

// a - b, or 0 when b exceeds a.
inline uint64_t subtract(uint64_t a, uint64_t b) {
    return b > a ? 0 : a - b;
}

}  // namespace coin
