/*
 * Answers now() from std::time, its result widened to 64 bits.
 */
#include "engine/base/clock.h"

#include <ctime>

namespace engine {

int64_t SystemClock::now() const {
    return static_cast<int64_t>(std::time(nullptr));
}

}  // namespace engine
