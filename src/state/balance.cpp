/*
 * Works out the game's economy from constant tables indexed by area, item and castle level, then
 * applies it to the player's state. The pure functions in the namespace do the arithmetic, and the
 * DataManager methods feed them the stored monster counts, item digits, castle level and running
 * fevers. Coins enter the balance through addCoinNum, which also keeps the lifetime total, the
 * highest balance and the coin medals in step, and leave through subCoinNum. The getFormat methods
 * turn the same figures into display text and change nothing.
 */
#include <cmath>
#include <cstdio>

#include "engine/base/log.h"
#include "state/balance.h"
#include "state/coin_math.h"
#include "state/coin_rules.h"
#include "state/data_manager.h"
#include "state/utils.h"

namespace {

// The summon price grows by the single-precision 1.16 per monster, widened to double.
constexpr double SUMMON_GROWTH = static_cast<double>(1.16f);

// These range checks come before every table lookup that takes an index from a caller, so an index
// out of range answers zero or false instead of reading past an array.
bool validArea(int area) {
    return area >= 0 && area < balance::AREA_COUNT;
}
bool validItem(int item) {
    return item >= 0 && item < balance::ITEM_COUNT;
}
bool validLevel(int level) {
    return level >= 0 && level < balance::CASTLE_LEVEL_COUNT;
}

}  // namespace

namespace balance {

bool isItemBought(int32_t digits, int item) {
    if (!validItem(item)) {
        return false;
    }
    // The item is character 2 - item of the digits written as "%03d"; for three digits or fewer that is
    // simply the item's decimal digit.
    if (digits >= 0 && digits <= 999) {
        // Dividing moves the item's digit to the ones place. With digits 110, item 0 gives 110 %
        // 10 = 0, not bought, while item 1 gives 11 % 10 = 1, bought.
        return digits / (item == 0 ? 1 : item == 1 ? 10 : 100) % 10 != 0;
    }
    // The longest 32-bit value takes 11 characters and a terminator, so 16 are enough. The padding
    // to three characters keeps index 2 - item inside the text. Longer numbers are read from the
    // left: in 1234, item 0 looks at the 3 and item 2 at the 1.
    char text[16];
    std::snprintf(text, sizeof text, "%03d", digits);
    return text[2 - item] != '0';
}

int32_t itemDigit(int item) {
    return item == 0 ? 1 : item == 1 ? 10 : item == 2 ? 100 : 0;
}

uint64_t oneTapCoins(int castleLevel, Boosts boosts) {
    if (!validLevel(castleLevel)) {
        return 0;
    }
    // At level 2 with both fevers running this goes 100, 500, 1500.
    uint64_t coins = ONE_TAP_COINS[castleLevel];
    if (boosts.fever) {
        coins = coin::multiply(coins, 5);
    }
    if (boosts.shareFever) {
        coins = coin::multiply(coins, 3);
    }
    return coins;
}

double areaIncome(int area, int32_t monsters, int32_t itemDigits, int castleLevel, Boosts boosts) {
    if (!validArea(area) || !validLevel(castleLevel)) {
        return 0.0;
    }
    // Floating-point rounding depends on the order of the factors, so reordering them can change
    // the result slightly. Ten monsters in area 1 with digits 11 at level 0 earn 0.5 * 10 = 5,
    // then 10, then 50 a second.
    double rate = AREA_MIN[area] * monsters;
    if (isItemBought(itemDigits, 0)) {
        rate = rate + rate;
    }
    if (isItemBought(itemDigits, 1)) {
        rate = rate * 5;
    }
    if (isItemBought(itemDigits, 2)) {
        rate = rate * 100;
    }
    if (boosts.fever) {
        rate = rate * 5;
    }
    if (boosts.shareFever) {
        rate = rate * 3;
    }
    return rate * static_cast<double>(CASTLE_UNLOCK_BONUS[castleLevel]);
}

uint64_t summonPrice(int area, int32_t monsters) {
    if (!validArea(area)) {
        return 0;
    }
    // An empty area has power 0 and so costs its first price. In area 0 the price is 15 at no
    // monsters, about 17.4 cut to 17 at one, and about 20.18 cut to 20 at two.
    return coin::fromDouble(std::pow(SUMMON_GROWTH, monsters) * static_cast<double>(SUMMON_COIN_NUMS[area]));
}

bool canPay(uint64_t coins, uint64_t price) {
    return coins >= price;
}

bool unlocksShopItem(int area, int32_t monsters) {
    if (!validArea(area)) {
        return false;
    }
    for (int item = 0; item < ITEM_COUNT; ++item) {
        // The match is exact, so the answer is true only at the count that reaches a threshold and
        // false again one monster later. Area 7 answers true at 1, 20 and 90. The sign is tested
        // first because a negative count would turn into a huge unsigned number.
        if (monsters >= 0 &&
            static_cast<uint32_t>(monsters) == SHOP_ITEM_UNLOCK_NUMS[area * ITEM_COUNT + item]) {
            return true;
        }
    }
    return false;
}

}  // namespace balance

uint32_t DataManager::getCastleUnlockTapNum(int level) const {
    return validLevel(level) ? CASTLE_UNLOCK_TAP_NUMS[level] : 0;
}

uint64_t DataManager::getCastleUnlockCoin(int level) const {
    return validLevel(level) ? CASTLE_UNLOCK_COIN_NUMS[level] : 0;
}

// The table is flat with three entries per area: area 2, item 1 is entry 2 * 3 + 1 = 7, which is
// 400000.
uint64_t DataManager::getUnlockCoin(int area, int item) const {
    return validArea(area) && validItem(item) ? UNLOCK_COINS[area * ITEM_COUNT + item] : 0;
}

uint32_t DataManager::shopItemUnlockNum(int area, int item) const {
    return validArea(area) && validItem(item) ? SHOP_ITEM_UNLOCK_NUMS[area * ITEM_COUNT + item] : 0;
}

// Only the area is checked here, because it indexes the player's array; isItemBought refuses a bad
// item itself.
bool DataManager::isOpenedItem(int area, int item) const {
    return validArea(area) && balance::isItemBought(_areaUnLock[area], item);
}

balance::Boosts DataManager::boosts() const {
    return {getFeverFlg(), getSnsFeverFlg()};
}

uint64_t DataManager::getOneTapCoin() const {
    return balance::oneTapCoins(_castleLv, boosts());
}

double DataManager::getAddNum(int area) const {
    if (!validArea(area)) {
        return 0.0;
    }
    return balance::areaIncome(area, _areaNum[area], _areaUnLock[area], _castleLv, boosts());
}

double DataManager::getAddNumAll() const {
    // The fevers are read once, so one sum cannot mix areas with and without a fever that ends
    // midway.
    const balance::Boosts running = boosts();
    double rate = 0.0;
    for (int area = 0; area < AREA_COUNT; ++area) {
        if (_areaNum[area] != 0) {
            rate += balance::areaIncome(area, _areaNum[area], _areaUnLock[area], _castleLv, running);
        }
    }
    return rate;
}

uint64_t DataManager::getSummonAreaCoinNum(int area) const {
    return validArea(area) ? balance::summonPrice(area, _areaNum[area]) : 0;
}

int DataManager::getOpenedAreaNum() const {
    int count = 0;
    for (int32_t monsters : _areaNum) {
        count += monsters > 0;
    }
    return count;
}

int DataManager::getNumGraterEqualThen100() const {
    int count = 0;
    for (int32_t monsters : _areaNum) {
        count += monsters >= 100;
    }
    return count;
}

int DataManager::getFullOpendItemNum() const {
    int count = 0;
    for (int32_t items : _areaUnLock) {
        // 111 is the sum 1 + 10 + 100, an area with each of its three items bought once.
        count += items == 111;
    }
    return count;
}

void DataManager::addCoinNum(uint64_t amount) {
    // Reaching the limit counts as hitting it: amounts converted from income saturate at the limit
    // rather than overflowing, so "exactly the limit" is how a run-away credit usually arrives.
    uint64_t balance;
    // The builtin reports whether the sum wrapped and stores the wrapped value, which must be
    // replaced by the limit before it reaches the balance.
    bool overflow = __builtin_add_overflow(_coinNum, amount, &balance);
    if (overflow || balance == coin::LIMIT) {
        _counterStopMedal2 = true;
        balance = coin::LIMIT;
    }
    _coinNum = balance;
    if (overflow || _coinNum >= 100000000) {
        _openMedals[18] = true;
        if (_coinNum >= 10000000000000000) {
            _openMedals[19] = true;
        }
    }
    // The lifetime total is capped separately and has its own medal flag. Spending and theft lower
    // only the balance, so the total can reach the limit while the balance is far below it.
    uint64_t total;
    if (__builtin_add_overflow(_totalCoinNum, amount, &total) || total == coin::LIMIT) {
        _counterStopMedal = true;
        total = coin::LIMIT;
    }
    _totalCoinNum = total;
    if (_maxCoinNum < _coinNum) {
        _maxCoinNum = _coinNum;
    }
}

void DataManager::subCoinNum(uint64_t amount) {
    engine::log::debug("===subcoin %llu, %llu", static_cast<unsigned long long>(amount),
                       static_cast<unsigned long long>(_coinNum));
    _coinNum = coin::subtract(_coinNum, amount);
}

uint64_t DataManager::robCoinNum(uint64_t amount) {
    const uint64_t before = _coinNum;
    subCoinNum(amount);
    // The loss is measured from the balance itself, so the robbed total grows by what really left,
    // even when that differs from the amount asked for.
    const uint64_t taken = before - _coinNum;
    _robbingCoin = coin::add(_robbingCoin, taken);
    return taken;
}

double DataManager::addFrameIncome(double fraction, double seconds) {
    const coin_rules::FrameIncome income = coin_rules::accrueIncome(fraction, getAddNumAll(), seconds);
    if (income.coins > 0) {
        addCoinNum(income.coins);
    }
    // The leftover fraction is not stored here; the caller must keep it and pass it into the next
    // call, or income below one coin is lost.
    return income.fraction;
}

std::string DataManager::getFormatCoinNum() const {
    return Utils::formatNumber(_coinNum);
}
std::string DataManager::getFormatTotalCoinNum() const {
    return Utils::formatNumber(_totalCoinNum);
}
std::string DataManager::getFormatMaxCoinNum() const {
    return Utils::formatNumber(_maxCoinNum);
}
std::string DataManager::getFormatCastleCoinNum() const {
    return Utils::formatNumber(_castleCoinNum);
}
std::string DataManager::getFormatRobbingCoin() const {
    return Utils::formatNumber(_robbingCoin);
}
std::string DataManager::getFormatTotalTapNum() const {
    return Utils::formatNumber(_totalTapNum);
}

std::string DataManager::getFormatUnlockCoin(int area, int item) const {
    return Utils::formatNumber(getUnlockCoin(area, item));
}

std::string DataManager::getFormatCastleUnlockCoin(int level) const {
    return Utils::formatNumber(getCastleUnlockCoin(level));
}

std::string DataManager::getFormatSummonAreaCoinNum(int area) const {
    return Utils::formatNumber(getSummonAreaCoinNum(area));
}

std::string DataManager::getFormatAddNum(int area) const {
    return Utils::formatRate(getAddNum(area));
}
std::string DataManager::getFormatAddNumAll() const {
    return Utils::formatRate(getAddNumAll());
}
std::string DataManager::getFormatPrincessNum() const {
    return Utils::formatNumber(_princessNum);
}
std::string DataManager::getFormatDevilNum() const {
    return Utils::formatNumber(_devilNum);
}
// Appended rather than "x" + text: GCC 12 at -O3 warns falsely (-Wrestrict) on a literal put in front.
std::string DataManager::getFormatShieldNum() const {
    return std::string("x").append(std::to_string(_shieldNum));
}
std::string DataManager::getFormatFeverPoint() const {
    return std::string("x").append(std::to_string(_feverPoint));
}

std::string DataManager::getFormatStartGameDate() const {
    // yyyymmdd split after the 4th and the 6th character; a shorter text keeps what it has.
    const std::string digits = std::to_string(_startGameDate);
    // Both cuts are clamped to the length because substr throws when it starts past the end. A
    // date of 0 has one digit, so both cuts are 1 and the result is "0//".
    const size_t yearEnd = std::min<size_t>(4, digits.size());
    const size_t monthEnd = std::min<size_t>(6, digits.size());
    return digits.substr(0, yearEnd) + "/" + digits.substr(yearEnd, monthEnd - yearEnd) + "/" +
           digits.substr(monthEnd);
}
