/*
 * Checks how coins are spent, stolen and earned: the bare rules in balance first, then the
 * DataManager calls that apply them to a balance. A purchase either takes its price and changes
 * the state or is refused and leaves both as they were, so the tests read the balance and the
 * bought thing after each attempt. Tables try values right at a price or threshold, where an
 * off-by-one would show.
 */
#include <cstdint>

#include "state/balance.h"
#include "state/coin_math.h"
#include "state_fixture.h"

namespace state_test {
namespace {

// Adds nothing to the fixture but a suite name. The rules that need no state use plain TEST under
// another name, because GoogleTest does not allow TEST and TEST_F in one suite.
class Purchases : public StateTest {};

TEST(PurchaseRules, APriceIsPaidWhenTheCoinsReachIt) {
    const struct {
        uint64_t coins, price;
        bool paid;
    } cases[] = {
        {0, 0, true},
        {14, 15, false},
        {15, 15, true},
        {16, 15, true},
        {coin::LIMIT - 1, coin::LIMIT, false},
        {coin::LIMIT, coin::LIMIT, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(balance::canPay(c.coins, c.price), c.paid) << c.coins << " for " << c.price;
    }
}

TEST(PurchaseRules, ASummonUnlocksAShopItemAtItsThresholdOnly) {
    // The count must equal a threshold, not merely reach it: area 0 unlocks at 1, 20 and 100 but
    // not at 2 or 99. Thresholds differ by area, so 100 unlocks nothing in area 8. Areas outside 0
    // to 11 unlock nothing.
    const struct {
        int area;
        int32_t monsters;
        bool unlocks;
    } cases[] = {
        {0, 0, false}, {0, 1, true},  {0, 2, false},   {0, 20, true},  {0, 99, false}, {0, 100, true},
        {7, 90, true}, {8, 75, true}, {8, 100, false}, {11, 55, true}, {12, 1, false}, {-1, 1, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(balance::unlocksShopItem(c.area, c.monsters), c.unlocks) << c.area << ": " << c.monsters;
    }
    // An area's three items are stored as decimal digits of one number. An index past the last
    // gives 0, which adds no digit.
    EXPECT_EQ(balance::itemDigit(0), 1);
    EXPECT_EQ(balance::itemDigit(1), 10);
    EXPECT_EQ(balance::itemDigit(2), 100);
    EXPECT_EQ(balance::itemDigit(3), 0);
}

TEST_F(Purchases, ACastleIsBuiltAtItsPriceOrNotAtAll) {
    // Level 1 costs 5000, so 7000 coins leave 2000 and 4999 buy nothing. Level 5 costs
    // 500000000000, more than 32 bits can hold.
    const struct {
        int level;
        uint64_t coins;
        bool built;
        uint64_t left;
        int levelAfter;
    } cases[] = {
        {0, 4999, false, 4999, 0},     {0, 5000, true, 0, 1},         {0, 7000, true, 2000, 1},
        {1, 499999, false, 499999, 1}, {4, 500000000000, true, 0, 5},
    };
    for (const auto& c : cases) {
        auto data = make();
        data->setCastleLv(c.level);
        data->addCoinNum(c.coins);
        EXPECT_EQ(data->buyCastle(c.level + 1), c.built) << c.level << ", " << c.coins;
        EXPECT_EQ(data->getCoinNum(), c.left) << c.level << ", " << c.coins;
        EXPECT_EQ(data->getCastleLv(), c.levelAfter) << c.level << ", " << c.coins;
    }
    auto data = make();
    // With the fullest possible balance, a refusal can only come from the level itself, not from
    // the price.
    data->addCoinNum(coin::LIMIT);
    EXPECT_FALSE(data->buyCastle(7));
    EXPECT_FALSE(data->buyCastle(-1));
    EXPECT_EQ(data->getCoinNum(), coin::LIMIT);
}

TEST_F(Purchases, CastleTapsStillToMake) {
    // Level 2 asks for 500 taps and level 6 for 4000. The result is unsigned, so surplus taps must
    // stop at 0 instead of wrapping round: 4000 taps for level 2 give 0. Levels that do not exist
    // also give 0.
    const struct {
        int level;
        int taps;
        uint64_t missing;
    } cases[] = {
        {1, 0, 0}, {2, 0, 500}, {2, 499, 1}, {2, 500, 0}, {2, 4000, 0}, {6, 3999, 1}, {7, 0, 0}, {-1, 0, 0},
    };
    for (const auto& c : cases) {
        auto data = make();
        data->addTotalTapNum(c.taps);
        EXPECT_EQ(data->getMissingCastleTapNum(c.level), c.missing) << c.level << " after " << c.taps;
    }
}

TEST_F(Purchases, AnAreaSummonPaysTheCurrentPriceAndTellsOfAnUnlockedShopItem) {
    auto data = make();
    // The first monster costs 15, so 14 coins are one short. The refusal must leave both the count
    // and the coins alone, and the single coin added next then completes the price.
    data->addCoinNum(14);
    EXPECT_FALSE(data->summonAreaMonster(0).paid);
    EXPECT_EQ(data->getAreaNum(0), 0);
    EXPECT_EQ(data->getCoinNum(), 14u);
    data->addCoinNum(1);
    // The first monster releases the area and opens its first shop item.
    DataManager::AreaSummon first = data->summonAreaMonster(0);
    EXPECT_TRUE(first.paid);
    EXPECT_TRUE(first.unlocksShopItem);
    EXPECT_EQ(data->getCoinNum(), 0u);
    EXPECT_EQ(data->getAreaNum(0), 1);
    // Then the price has grown: 17 for the second.
    data->addCoinNum(16);
    EXPECT_FALSE(data->summonAreaMonster(0).paid);
    data->addCoinNum(1);
    DataManager::AreaSummon second = data->summonAreaMonster(0);
    EXPECT_TRUE(second.paid);
    // Two monsters is not one of area 0's thresholds.
    EXPECT_FALSE(second.unlocksShopItem);
    EXPECT_EQ(data->getAreaNum(0), 2);
    EXPECT_EQ(data->getCoinNum(), 0u);
    data->addCoinNum(coin::LIMIT);
    // Area 12 is one past the last. The balance is full, so the refusal is not for want of coins.
    EXPECT_FALSE(data->summonAreaMonster(12).paid);
    EXPECT_EQ(data->getCoinNum(), coin::LIMIT);
}

TEST_F(Purchases, AShopItemIsSummonedForGoodAtThePriceShown) {
    auto data = make();
    data->addCoinNum(1000);
    // The price the window showed, not today's table: a short balance buys nothing.
    EXPECT_FALSE(data->summonItem(3, 1, 1001));
    EXPECT_FALSE(data->isOpenedItem(3, 1));
    EXPECT_TRUE(data->summonItem(3, 1, 1000));
    EXPECT_EQ(data->getCoinNum(), 0u);
    // Item 1 is the tens digit, so opening it alone gives 10. Item 2 then adds 100 and makes 110,
    // while item 0 stays shut.
    EXPECT_EQ(data->getAreaUnLock(3), 10);
    EXPECT_TRUE(data->isOpenedItem(3, 1));
    EXPECT_FALSE(data->isOpenedItem(3, 0));
    EXPECT_TRUE(data->summonItem(3, 2, 0));
    EXPECT_EQ(data->getAreaUnLock(3), 110);
    // At price 0 coins cannot be the reason for a refusal: item 3 and area 12 simply do not exist,
    // and the digits stay at 110.
    EXPECT_FALSE(data->summonItem(3, 3, 0));
    EXPECT_FALSE(data->summonItem(12, 0, 0));
    EXPECT_EQ(data->getAreaUnLock(3), 110);
}

TEST_F(Purchases, ARobberyCountsWhatItTookAsStolen) {
    const struct {
        uint64_t coins, amount, left, stolen;
    } cases[] = {
        {1000, 300, 700, 300}, {3, 100, 0, 3}, {0, 100, 0, 0}, {20, 60, 0, 20}, {500, 0, 500, 0},
    };
    for (const auto& c : cases) {
        auto data = make();
        data->addCoinNum(c.coins);
        // Starts from 10 rather than 0 to show that the theft is added to the stolen sum and does
        // not replace it.
        data->setRobbingCoin(10);
        // Returns what was really taken, at most the balance: 100 asked of 3 coins takes 3 and
        // leaves 0.
        EXPECT_EQ(data->robCoinNum(c.amount), c.stolen) << c.coins << " - " << c.amount;
        EXPECT_EQ(data->getCoinNum(), c.left) << c.coins << " - " << c.amount;
        EXPECT_EQ(data->getRobbingCoin(), 10 + c.stolen) << c.coins << " - " << c.amount;
        EXPECT_EQ(data->getTotalCoinNum(), c.coins) << "a robbery leaves the totals";
    }
    auto data = make();
    data->addCoinNum(5);
    // One below the cap: adding 5 stops at LIMIT, although all 5 coins are taken from the balance.
    data->setRobbingCoin(coin::LIMIT - 1);
    EXPECT_EQ(data->robCoinNum(5), 5u);
    EXPECT_EQ(data->getRobbingCoin(), coin::LIMIT);
}

TEST_F(Purchases, AFrameOfIncomeCreditsWholeCoinsAndCarriesTheRest) {
    auto data = make();
    // Area 1 with 3 monsters: 1.5 coins a second.
    for (int i = 0; i < 3; ++i) {
        data->addAreaNum(1);
    }
    double fraction = 0;
    for (int frame = 0; frame < 60; ++frame) {
        // Each call is handed the fraction the last one returned; dropping it would lose the
        // income, since one frame earns just 1.5 / 60 = 0.025 coins.
        fraction = data->addFrameIncome(fraction, 1.0 / 60);
    }
    EXPECT_EQ(data->getCoinNum(), 1u);
    // Sixty frames make 1.5 coins: 1 is credited and 0.5 carried. The tolerance allows for
    // rounding in the repeated additions.
    EXPECT_NEAR(fraction, 0.5, 1e-9);
    // 0.4 s earns 0.6, which with the carried 0.5 makes 1.1: one more coin, and 0.1 is left.
    fraction = data->addFrameIncome(fraction, 0.4);
    EXPECT_EQ(data->getCoinNum(), 2u);
    EXPECT_NEAR(fraction, 0.1, 1e-9);
    EXPECT_EQ(data->getTotalCoinNum(), 2u);
}

}  // namespace
}  // namespace state_test
