#pragma once

#include <cstdint>

// The balance of the economy: the constant tables, and what a tap pays, what an area earns and what
// a monster costs, as pure functions of the state they read. DataManager answers them for the
// player's state and the fevers running now.
namespace balance {

inline constexpr int AREA_COUNT = 12;
inline constexpr int ITEM_COUNT = 3;
inline constexpr int CASTLE_LEVEL_COUNT = 7;

// Coins for one castle tap, by castle level.
inline constexpr uint64_t ONE_TAP_COINS[CASTLE_LEVEL_COUNT] = {1, 10, 100, 1000, 100000, 1000000, 10000000};
// The factor of all income, by castle level.
inline constexpr float CASTLE_UNLOCK_BONUS[CASTLE_LEVEL_COUNT] = {1.0f, 1.1f, 1.2f, 1.5f, 2.0f, 2.5f, 3.0f};
// Castle taps needed before a level can be built, and its price.
inline constexpr uint32_t CASTLE_UNLOCK_TAP_NUMS[CASTLE_LEVEL_COUNT] = {0, 0, 500, 1000, 2000, 3000, 4000};
inline constexpr uint64_t CASTLE_UNLOCK_COIN_NUMS[CASTLE_LEVEL_COUNT] = {
    0, 5000, 500000, 50000000, 5000000000, 500000000000, 50000000000000};
// Income of one monster a second, by area. The first entry is the single-precision 0.1 widened, as
// the income of area 0 has always been computed.
inline constexpr double AREA_MIN[AREA_COUNT] = {
    static_cast<double>(0.1f), 0.5, 2, 5, 20, 50, 200, 999, 9999, 99999, 999999, 9999999};
// The price of an area's first monster.
inline constexpr uint64_t SUMMON_COIN_NUMS[AREA_COUNT] = {
    15, 100, 400, 2500, 12000, 55000, 450000, 3500000, 440000000, 6660000000, 99900000000, 1000000000000};
// The price of each shop item, area by area, items 0 to 2.
inline constexpr uint64_t UNLOCK_COINS[AREA_COUNT * ITEM_COUNT] = {
    150,
    15000,
    100000000,  //
    1000,
    100000,
    500000000,  //
    4000,
    400000,
    1000000000,  //
    25000,
    2500000,
    10000000000,  //
    120000,
    12000000,
    100000000000,  //
    550000,
    55000000,
    300000000000,  //
    4500000,
    450000000,
    1000000000000,  //
    35000000,
    3500000000,
    3000000000000,  //
    4400000000,
    440000000000,
    10000000000000,  //
    66600000000,
    3330000000000,
    30000000000000,  //
    999000000000,
    45000000000000,
    300000000000000,  //
    10000000000000,
    500000000000000,
    5000000000000000,  //
};
// The monsters an area must have before each of its shop items can be summoned.
inline constexpr uint32_t SHOP_ITEM_UNLOCK_NUMS[AREA_COUNT * ITEM_COUNT] = {
    1, 20, 100, 1, 20, 100, 1, 20, 100, 1, 20, 100, 1, 20, 100, 1, 20, 100,
    1, 20, 100, 1, 20, 90,  1, 20, 75,  1, 20, 55,  1, 20, 55,  1, 20, 55,
};
// How much each bought item multiplies its area's income.
inline constexpr uint64_t MAGNIFICATIONS[ITEM_COUNT] = {2, 5, 100};

// The fevers that run at a moment; both multiply taps and income, and they stack.
struct Boosts {
    bool fever = false;
    bool shareFever = false;
};

// Whether item `item` is bought in an area whose item digits are `digits` (item k adds 10^k).
bool isItemBought(int32_t digits, int item);
// What buying item `item` adds to its area's digits: 10^item.
int32_t itemDigit(int item);
// Coins for one castle tap before the tap-run bonus: x 5 in a fever, x 3 in a share fever.
uint64_t oneTapCoins(int castleLevel, Boosts boosts);
// Income of one area in coins a second, in double precision and in the order it was always computed:
// the monsters, the items (x 2, x 5, x 100), the fevers (x 5, x 3), then the castle's factor.
double areaIncome(int area, int32_t monsters, int32_t itemDigits, int castleLevel, Boosts boosts);
// The price of the next monster of an area holding `monsters`: 1.16 (in single precision) to the
// power of the monsters, times the area's first price, truncated, stopping at the coin limit.
uint64_t summonPrice(int area, int32_t monsters);
// A price is paid when the coins reach it; a balance exactly equal to the price is enough.
bool canPay(uint64_t coins, uint64_t price);
// Whether the summon that brought an area to `monsters` reached the threshold of one of its items.
bool unlocksShopItem(int area, int32_t monsters);

}  // namespace balance
