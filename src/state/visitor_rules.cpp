/*
 * Works out what a visitor pays or takes, as seconds of income or as a share of the coins. The
 * functions keep no state and change no balance; the caller applies the amount.
 */
#include "state/visitor_rules.h"

#include "state/coin_math.h"

namespace visitor_rules {
namespace {

uint64_t atLeastMinimum(uint64_t amount) {
    return amount == 0 ? MINIMUM_AMOUNT : amount;
}

uint64_t secondsOfIncome(uint64_t seconds, double incomePerSecond) {
    // The income loses its fraction before the multiplication: 2.9 a second over 10 seconds gives
    // 20, not 29.
    return coin::multiply(seconds, coin::fromDouble(incomePerSecond));
}

}  // namespace

uint64_t princessReward(double incomePerSecond, bool angry) {
    return atLeastMinimum(
        secondsOfIncome(angry ? ANGRY_PRINCESS_REWARD_SECONDS : PRINCESS_REWARD_SECONDS, incomePerSecond));
}

uint64_t devilReward(double incomePerSecond) {
    return atLeastMinimum(secondsOfIncome(DEVIL_SECONDS, incomePerSecond));
}

uint64_t princessTakeOnField(uint64_t coins) {
    // Tens and the last digit are taken apart so that nothing overflows, as coins * 3 could: 1234
    // gives 123 * 3 = 369 plus 4 * 3 / 10 = 1, together 370.
    return atLeastMinimum(coins / 10 * 3 + coins % 10 * 3 / 10);
}

uint64_t princessTakeOffField(uint64_t coins) {
    // A double holds whole numbers exactly up to 2 to the 53rd; a larger balance may be rounded
    // before the product.
    return coin::fromDouble(static_cast<double>(coins) * 0.3);
}

uint64_t princessTakeWhileAway(uint64_t coins) {
    return coin::fromDouble(static_cast<double>(coins) * 0.3);
}

uint64_t devilTakeOnField(double incomePerSecond) {
    return atLeastMinimum(secondsOfIncome(DEVIL_SECONDS, incomePerSecond));
}

uint64_t devilTakeOffField(double incomePerSecond) {
    return secondsOfIncome(DEVIL_SECONDS, incomePerSecond);
}

}  // namespace visitor_rules
