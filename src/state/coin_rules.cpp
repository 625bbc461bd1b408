/*
 * Turns taps and elapsed time into whole coins.
 */
#include "state/coin_rules.h"

#include <cmath>

#include "state/coin_math.h"

namespace coin_rules {

TapPayout tapPayout(uint64_t oneTapCoins, int combo) {
    if (combo < 1 || combo % COMBO_BONUS_EVERY != 0) {
        return {oneTapCoins, false};
    }
    return {coin::multiply(oneTapCoins, static_cast<uint64_t>(combo)), true};
}

FrameIncome accrueIncome(double fraction, double perSecond, double seconds) {
    FrameIncome income;
    income.fraction = fraction + perSecond * seconds;
    // With 0.75 carried and 2.5 a second over 0.5 seconds the sum is 2.0: 2 coins are paid, 0
    // carried.
    if (income.fraction >= 1) {
        const double whole = std::floor(income.fraction);
        income.coins = coin::fromDouble(whole);
        income.fraction -= whole;
    }
    return income;
}

}  // namespace coin_rules
