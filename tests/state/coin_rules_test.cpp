/*
 * Checks the coin arithmetic through plain calls, with no game state. Tap payouts and frame income
 * each run through a table of cases. A last test feeds the fraction left by one frame into the
 * next, which shows that paying only whole coins per frame loses nothing over a minute.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "state/coin_math.h"
#include "state/coin_rules.h"

namespace {

using coin_rules::COMBO_BONUS_EVERY;

TEST(CoinRules, TapPayout) {
    struct Case {
        uint64_t oneTap;
        int combo;
        uint64_t coins;
        bool bonus;
    };
    // At combo 20 or 40 the tap pays its value times the combo, so 5 at 40 gives 200; combos 0 and
    // -20 pay the plain value. A tenth of LIMIT times 20 is capped at LIMIT, and a value of 0
    // still reports the bonus.
    const Case cases[] = {
        {1, 1, 1, false},
        {5, 19, 5, false},
        {5, 20, 100, true},
        {5, 21, 5, false},
        {5, 40, 200, true},
        {3, 0, 3, false},
        {3, -20, 3, false},
        {coin::LIMIT / 10, 20, coin::LIMIT, true},
        {coin::LIMIT, 1, coin::LIMIT, false},
        {0, 20, 0, true},
    };
    for (const Case& c : cases) {
        const coin_rules::TapPayout payout = coin_rules::tapPayout(c.oneTap, c.combo);
        EXPECT_EQ(payout.coins, c.coins) << c.oneTap << " x combo " << c.combo;
        EXPECT_EQ(payout.bonus, c.bonus) << c.oneTap << " x combo " << c.combo;
    }
    EXPECT_EQ(COMBO_BONUS_EVERY, 20);
}

TEST(CoinRules, FrameIncome) {
    struct Case {
        double fraction;
        double perSecond;
        double seconds;
        uint64_t coins;
        double left;
    };
    // 0.5 carried plus 30 / 60 pays 1 coin and leaves 0; income past LIMIT is cut and carries
    // nothing.
    const Case cases[] = {
        {0, 0, 1.0 / 60, 0, 0},          {0, 30, 1.0 / 60, 0, 0.5},  {0.5, 30, 1.0 / 60, 1, 0},
        {0.25, 600, 1.0 / 60, 10, 0.25}, {0.9, 0, 1.0 / 60, 0, 0.9}, {0, 1e30, 1, coin::LIMIT, 0},
    };
    for (const Case& c : cases) {
        const coin_rules::FrameIncome income = coin_rules::accrueIncome(c.fraction, c.perSecond, c.seconds);
        EXPECT_EQ(income.coins, c.coins) << c.fraction << " + " << c.perSecond << " x " << c.seconds;
        EXPECT_NEAR(income.fraction, c.left, 1e-9)
            << c.fraction << " + " << c.perSecond << " x " << c.seconds;
    }
}

TEST(CoinRules, AMinuteOfFramesCreditsTheMinutesIncomeToTheCoin) {
    // 7.3 coins a second over 3600 frames of 1/60 s: 438 coins, none lost to the carried fractions.
    double fraction = 0;
    uint64_t total = 0;
    for (int frame = 0; frame < 3600; ++frame) {
        const coin_rules::FrameIncome income = coin_rules::accrueIncome(fraction, 7.3, 1.0 / 60);
        total += income.coins;
        fraction = income.fraction;
        ASSERT_GE(fraction, 0);
        ASSERT_LT(fraction, 1);
    }
    // Floating-point error may leave 437 coins and a fraction just under 1, so the remainder is
    // rounded in.
    EXPECT_EQ(total + static_cast<uint64_t>(std::lround(fraction)), 438u);
}

}  // namespace
