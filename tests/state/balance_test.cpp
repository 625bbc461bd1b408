/*
 * Checks the money rules of the game state: what a summon costs, what areas and taps earn, how
 * item digits and price tables are read, and how counters behave at zero and at the 64-bit limit.
 * The table-driven tests build a fresh DataManager for each row, drive it through its setters or a
 * written save, and compare its getters with exact numbers. Prices, income, item digits and taps
 * are also computed by the free functions in balance, so both routes must agree on the same row.
 * Time comes from the fixture's clock, which the tests move by hand.
 */
#include <cmath>
#include <cstdint>

#include "state/balance.h"
#include "state/coin_math.h"
#include "state_fixture.h"

namespace state_test {
namespace {

// The largest unsigned 64-bit value, 2^64 - 1; coin counters stop here instead of wrapping to
// zero.
constexpr uint64_t LIMIT = 18446744073709551615u;

class Balance : public StateTest {
  protected:
    void addMonsters(DataManager& data, int area, int count) {
        for (int i = 0; i < count; ++i) {
            data.addAreaNum(area);
        }
    }
    // Each nonzero decimal digit buys one item, the rightmost being item 0. For 101 the loop sees
    // 1, 0 and 1, so it calls setAreaUnLock() with 1 and then 100. The calls add up to the number
    // that balance::areaIncome() takes whole.
    void buyItems(DataManager& data, int area, int digits) {
        for (int item = 0; item < 3; ++item) {
            if (digits / static_cast<int>(std::pow(10, item)) % 10) {
                data.setAreaUnLock(area, static_cast<int>(std::pow(10, item)));
            }
        }
    }
    // The point has to be set first, since startFeverTime() refuses without one; the share fever
    // needs none. ASSERT_TRUE returns from this helper only, so a failure here does not stop the
    // calling test.
    void startBothFevers(DataManager& data) {
        data.setFeverPoint(1);
        ASSERT_TRUE(data.startFeverTime());
        data.startSnsFever();
    }
};

// Each monster already in the area multiplies the price by the factor, and the result is cut to
// whole coins: 15 × 1.16² = 20.18 costs 20. The float factor is about 1.159999966621, which puts
// the second price in area 11 some 33,000 coins below 1.16 × 10^12.
TEST_F(Balance, SummonPriceGrowsBySinglePrecisionOnePointOneSix) {
    const struct {
        int area;
        int monsters;
        uint64_t price;
    } cases[] = {
        {0, 0, 15},
        {0, 1, 17},
        {0, 2, 20},
        {0, 5, 31},
        {0, 100, 41868647},
        // Where the widened single-precision base and the double 1.16 part ways.
        {3, 1, 2899},
        {11, 1, 1159999966621},
        {1, 49, 144025},
        // 1.16^300 × 10^12 is far beyond 64 bits: the price stops at the limit.
        {11, 300, LIMIT},
    };
    for (const auto& c : cases) {
        auto data = make();
        addMonsters(*data, c.area, c.monsters);
        EXPECT_EQ(data->getSummonAreaCoinNum(c.area), c.price) << "area " << c.area << ", " << c.monsters;
        EXPECT_EQ(balance::summonPrice(c.area, c.monsters), c.price)
            << "area " << c.area << ", " << c.monsters;
    }
}

// Any nonzero digit counts as bought, so 112 has all three items, yet an area counts as complete
// only at exactly 111. The last two rows differ in that column alone.
TEST_F(Balance, ItemDigitsReadFromTheRight) {
    const struct {
        int digits;
        bool item0, item1, item2;
        int complete;
    } cases[] = {
        {0, false, false, false, 0}, {1, true, false, false, 0},   {10, false, true, false, 0},
        {11, true, true, false, 0},  {100, false, false, true, 0}, {101, true, false, true, 0},
        {111, true, true, true, 1},  {112, true, true, true, 0},
    };
    for (const auto& c : cases) {
        auto data = make();
        data->setAreaUnLock(4, c.digits);
        EXPECT_EQ(data->isOpenedItem(4, 0), c.item0) << c.digits;
        EXPECT_EQ(data->isOpenedItem(4, 1), c.item1) << c.digits;
        EXPECT_EQ(data->isOpenedItem(4, 2), c.item2) << c.digits;
        // A purchase in area 4 must not show in its neighbour.
        EXPECT_FALSE(data->isOpenedItem(3, 0)) << c.digits;
        EXPECT_EQ(data->getFullOpendItemNum(), c.complete) << c.digits;
        EXPECT_EQ(balance::isItemBought(c.digits, 0), c.item0) << c.digits;
        EXPECT_EQ(balance::isItemBought(c.digits, 1), c.item1) << c.digits;
        EXPECT_EQ(balance::isItemBought(c.digits, 2), c.item2) << c.digits;
        EXPECT_FALSE(balance::isItemBought(c.digits, 3)) << c.digits;
    }
}

// Coins per second are base × monsters × items × fevers × castle bonus. Items give 2, 5 and 100,
// the fevers 5 and 3, and castle levels 1, 3, 5 and 6 give 1.1, 1.5, 2.5 and 3. For area 5 that is
// 50 × 4 × 2 × 15 × 1.5 = 9000.
TEST_F(Balance, AreaIncomeAppliesItemsFeversAndTheCastleBonusInOrder) {
    const struct {
        int area;
        int monsters;
        int items;
        int castle;
        bool fevers;
        double rate;
    } cases[] = {
        {0, 0, 111, 6, true, 0.0},
        {0, 1, 0, 0, false, 0.10000000149011612},
        {0, 10, 11, 0, false, 10.000000149011612},
        {1, 1, 0, 1, false, 0.550000011920929},  // 1.1 is the single-precision 1.100000023841858
        {2, 3, 111, 0, false, 2.0 * 3 * 2 * 5 * 100},
        {7, 2, 100, 5, false, 999.0 * 2 * 100 * 2.5},
        {5, 4, 1, 3, true, 50.0 * 4 * 2 * 15 * 1.5},
        {11, 100, 111, 6, true, 9999999.0 * 100 * 1000 * 15 * 3},
    };
    for (const auto& c : cases) {
        auto data = make();
        addMonsters(*data, c.area, c.monsters);
        buyItems(*data, c.area, c.items);
        data->setCastleLv(c.castle);
        if (c.fevers) {
            startBothFevers(*data);
        }
        EXPECT_DOUBLE_EQ(data->getAddNum(c.area), c.rate) << "area " << c.area;
        // Only this area has monsters, so the sum over the areas must equal its own rate.
        EXPECT_DOUBLE_EQ(data->getAddNumAll(), c.rate) << "area " << c.area;
        EXPECT_DOUBLE_EQ(balance::areaIncome(c.area, c.monsters, c.items, c.castle, {c.fevers, c.fevers}),
                         c.rate)
            << "area " << c.area;
    }
}

// Area 0 earns 0.1 × 10 × 2 × 5, a little over 10 because 0.1 is a float, and area 3 earns 5 × 2.
// The fever multiplies the whole sum by 5, still at 59 seconds and no longer at 60.
TEST_F(Balance, TotalIncomeSumsTheAreasAndFeversEndAfterAMinute) {
    auto data = make();
    addMonsters(*data, 0, 10);
    addMonsters(*data, 3, 2);
    buyItems(*data, 0, 11);
    EXPECT_DOUBLE_EQ(data->getAddNumAll(), 10.000000149011612 + 10.0);
    EXPECT_EQ(data->getFormatAddNumAll(), "20.0");
    EXPECT_EQ(data->getOpenedAreaNum(), 2);
    data->setFeverPoint(1);
    ASSERT_TRUE(data->startFeverTime());
    _clock.advance(59);
    EXPECT_DOUBLE_EQ(data->getAddNumAll(), (10.000000149011612 + 10.0) * 5);
    _clock.advance(1);
    EXPECT_DOUBLE_EQ(data->getAddNumAll(), 10.000000149011612 + 10.0);
}

// The fever multiplies a tap by 5 and the share by 3, and together they give 15: level 5 pays
// 1,000,000 × 15.
TEST_F(Balance, OneTapPaysTheCastleLevelTimesTheFevers) {
    const struct {
        int castle;
        bool fever, share;
        uint64_t coins;
    } cases[] = {
        {0, false, false, 1},     {1, false, false, 10},     {3, true, false, 5000},
        {4, false, true, 300000}, {5, true, true, 15000000}, {6, false, false, 10000000},
    };
    for (const auto& c : cases) {
        auto data = make();
        data->setCastleLv(c.castle);
        if (c.fever) {
            data->setFeverPoint(1);
            data->startFeverTime();
        }
        if (c.share) {
            data->startSnsFever();
        }
        EXPECT_EQ(data->getOneTapCoin(), c.coins) << c.castle;
        EXPECT_EQ(balance::oneTapCoins(c.castle, {c.fever, c.share}), c.coins) << c.castle;
    }
}

// A castle level outside 0 to 6 reads back as the nearer end. Price lookups outside their tables,
// such as castle 7, area 12 or item 3, answer 0 instead of the nearest price.
TEST_F(Balance, CastleLevelsOutsideTheTablesAreClampedIntoThem) {
    auto data = make();
    data->setCastleLv(99);
    EXPECT_EQ(data->getCastleLv(), 6);
    EXPECT_EQ(data->getOneTapCoin(), 10000000u);
    data->setCastleLv(-3);
    EXPECT_EQ(data->getCastleLv(), 0);
    EXPECT_EQ(data->getCastleUnlockCoin(7), 0u);
    EXPECT_EQ(data->getUnlockCoin(12, 0), 0u);
    EXPECT_EQ(data->getUnlockCoin(0, 3), 0u);
}

TEST_F(Balance, PriceTablesAreReadByAreaAndItem) {
    auto data = make();
    EXPECT_EQ(data->getUnlockCoin(9, 1), 3330000000000u);
    EXPECT_EQ(data->shopItemUnlockNum(8, 2), 75u);
    EXPECT_EQ(data->getCastleUnlockTapNum(2), 500u);
    EXPECT_EQ(data->getFormatCastleUnlockCoin(6), "50,000,000,000,000");
    EXPECT_EQ(data->getFormatUnlockCoin(11, 2), "5,000,000,000,000,000");
    EXPECT_EQ(data->getFormatSummonAreaCoinNum(0), "15");
}

// Medals 18 and 19 follow the balance, at 10^8 and 10^16 coins: the last row has a total at the
// limit but a balance of 110, and earns neither. A stop flag is set once its counter stands at the
// limit, even if it gets there exactly, as LIMIT - 1 plus 1 does.
TEST_F(Balance, CoinCreditStopsAtTheLimitAndEarnsTheMoneyMedals) {
    const struct {
        uint64_t balance;
        uint64_t total;
        uint64_t amount;
        uint64_t newBalance;
        uint64_t newTotal;
        bool medal18, medal19, balanceStop, totalStop;
    } cases[] = {
        {0, 0, 5, 5, 5, false, false, false, false},
        {99999998, 99999998, 1, 99999999, 99999999, false, false, false, false},
        {99999999, 99999999, 1, 100000000, 100000000, true, false, false, false},
        {9999999999999999, 9999999999999999, 1, 10000000000000000, 10000000000000000, true, true, false,
         false},
        {LIMIT, LIMIT, 1, LIMIT, LIMIT, true, true, true, true},
        {LIMIT - 1, LIMIT - 1, 1, LIMIT, LIMIT, true, true, true, true},
        {LIMIT - 10, LIMIT - 10, LIMIT, LIMIT, LIMIT, true, true, true, true},
        // The balance was spent, the total was not: only the total stops.
        {100, LIMIT - 5, 10, 110, LIMIT, false, false, false, true},
    };
    for (const auto& c : cases) {
        // A written save lets a row start from a balance and a total that differ.
        writeSave(plist("<key>_coinNum</key><string>" + std::to_string(c.balance) +
                        "</string><key>_totalCoinNum</key><string>" + std::to_string(c.total) +
                        "</string><key>_maxCoinNum</key><string>" + std::to_string(c.total) + "</string>"));
        auto data = make();
        ASSERT_EQ(data->getCoinNum(), c.balance);
        data->addCoinNum(c.amount);
        const std::string what = std::to_string(c.balance) + " + " + std::to_string(c.amount);
        EXPECT_EQ(data->getCoinNum(), c.newBalance) << what;
        EXPECT_EQ(data->getTotalCoinNum(), c.newTotal) << what;
        // The saved maximum equals the old total, so it moves only if the new balance passes it;
        // in the last row it stays at LIMIT - 5.
        EXPECT_EQ(data->getMaxCoinNum(), std::max(c.newBalance, c.total)) << what;
        EXPECT_EQ(data->isOpenMedal(18), c.medal18) << what;
        EXPECT_EQ(data->isOpenMedal(19), c.medal19) << what;
        EXPECT_EQ(data->hasCounterStopMedal2(), c.balanceStop) << what;
        EXPECT_EQ(data->hasCounterStopMedal(), c.totalStop) << what;
        // The rows at the limit expect 2 here, so the counter stops are not among the medals
        // counted.
        EXPECT_EQ(data->getClearMedalNum(), c.medal18 + c.medal19) << what;
    }
}

// Taking 500 from 300 leaves 0 rather than wrapping. The later 200 stays below the highest balance
// seen, so the maximum remains 300.
TEST_F(Balance, TakingCoinsStopsAtZeroAndLeavesTheTotals) {
    auto data = make();
    data->addCoinNum(300);
    data->subCoinNum(500);
    EXPECT_EQ(data->getCoinNum(), 0u);
    EXPECT_EQ(data->getTotalCoinNum(), 300u);
    EXPECT_EQ(data->getMaxCoinNum(), 300u);
    data->addCoinNum(200);
    data->subCoinNum(200);
    EXPECT_EQ(data->getCoinNum(), 0u);
    EXPECT_EQ(data->getMaxCoinNum(), 300u);
}

// 3 - 5 gives 0 taps and LIMIT - 1 + 7 gives LIMIT, where plain unsigned arithmetic would wrap.
TEST_F(Balance, CountersOfTapsAndCastleCoinsSaturate) {
    auto data = make();
    data->addTotalTapNum(3);
    data->addTotalTapNum(-5);
    EXPECT_EQ(data->getTotalTapNum(), 0u);
    data->addCastleCoinNum(LIMIT - 1);
    data->addCastleCoinNum(7);
    EXPECT_EQ(data->getCastleCoinNum(), LIMIT);
    EXPECT_EQ(data->getFormatCastleCoinNum(), "18,446,744,073,709,551,615");
}

TEST_F(Balance, CountTextsAndTheStartDate) {
    _clock.set(1436000700);  // 2015-07-04
    auto data = make();
    EXPECT_EQ(data->getFormatStartGameDate(), "2015/07/04");
    data->setFeverPoint(3);
    data->setShieldNum(12);
    data->setPrincessNum(1234);
    EXPECT_EQ(data->getFormatFeverPoint(), "x3");
    EXPECT_EQ(data->getFormatShieldNum(), "x12");
    EXPECT_EQ(data->getFormatPrincessNum(), "1,234");
    EXPECT_EQ(data->getFormatDevilNum(), "0");
}

TEST(CoinMath, ConversionsSaturateInsteadOfOverflowing) {
    // C++ leaves the conversion of a double outside the range of uint64_t undefined, so such
    // inputs need answers of their own: 0 for NaN and negatives, LIMIT from 2^64 up.
    // 18446744073709549568 is the largest double below 2^64 and still converts exactly.
    EXPECT_EQ(coin::fromDouble(17.9), 17u);
    EXPECT_EQ(coin::fromDouble(-3.0), 0u);
    EXPECT_EQ(coin::fromDouble(std::nan("")), 0u);
    EXPECT_EQ(coin::fromDouble(18446744073709551616.0), LIMIT);
    EXPECT_EQ(coin::fromDouble(18446744073709549568.0), 18446744073709549568u);
    EXPECT_EQ(coin::fromDouble(INFINITY), LIMIT);
    // LIMIT is divisible by 3, so the true product is LIMIT + 3, which would wrap to 2.
    EXPECT_EQ(coin::multiply(LIMIT / 3 + 1, 3), LIMIT);
    EXPECT_EQ(coin::add(LIMIT, 0), LIMIT);
    EXPECT_EQ(coin::subtract(3, 5), 0u);
}

}  // namespace
}  // namespace state_test
