/*
 * Checks which instance a service slot hands out: it builds its own on the first get, prefers an
 * installed one while there is one, and forgets both on reset.
 */
#include <gtest/gtest.h>

#include "engine/base/service.h"

namespace {

struct Counter {
    explicit Counter(int id) : id(id) {}
    int id;
};

int made = 0;
std::unique_ptr<Counter> makeCounter() {
    return std::make_unique<Counter>(++made);
}

TEST(ServiceSlot, AnInstalledInstanceWinsAndResetMakesAFreshBuiltInOne) {
    // The ids come from a global counter, which is set back so the first built instance gets 1.
    made = 0;
    engine::ServiceSlot<Counter> slot(makeCounter);
    EXPECT_EQ(slot.peek(), nullptr);
    Counter& builtIn = slot.get();
    EXPECT_EQ(builtIn.id, 1);
    EXPECT_EQ(&slot.get(), &builtIn);

    Counter own(99);
    slot.install(&own);
    EXPECT_EQ(&slot.get(), &own);
    slot.install(nullptr);
    EXPECT_EQ(&slot.get(), &builtIn) << "null goes back to the same built-in one";

    slot.install(&own);
    slot.reset();
    EXPECT_EQ(slot.peek(), nullptr);
    EXPECT_EQ(slot.get().id, 2) << "reset drops the installed and the built-in one";
}

}  // namespace
