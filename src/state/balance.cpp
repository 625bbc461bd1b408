#include <cmath>
#include <cstdio>

#include "engine/base/log.h"
#include "state/coin_math.h"
#include "state/data_manager.h"
#include "state/utils.h"

const uint64_t DataManager::ONE_TAP_COINS[CASTLE_LEVEL_COUNT] = {1, 10, 100, 1000, 100000, 1000000, 10000000};
const float DataManager::CASTLE_UNLOCK_BONUS[CASTLE_LEVEL_COUNT] = {1.0f, 1.1f, 1.2f, 1.5f, 2.0f, 2.5f, 3.0f};
const uint32_t DataManager::CASTLE_UNLOCK_TAP_NUMS[CASTLE_LEVEL_COUNT] = {0, 0, 500, 1000, 2000, 3000, 4000};
const uint64_t DataManager::CASTLE_UNLOCK_COIN_NUMS[CASTLE_LEVEL_COUNT] = {
    0, 5000, 500000, 50000000, 5000000000, 500000000000, 50000000000000};
// The first entry is the single-precision 0.1 widened, as the income of area 0 has always been computed.
const double DataManager::AREA_MIN[AREA_COUNT] = {
    static_cast<double>(0.1f), 0.5, 2, 5, 20, 50, 200, 999, 9999, 99999, 999999, 9999999};
const uint64_t DataManager::SUMMON_COIN_NUMS[AREA_COUNT] = {
    15, 100, 400, 2500, 12000, 55000, 450000, 3500000, 440000000, 6660000000, 99900000000, 1000000000000};
const uint64_t DataManager::UNLOCK_COINS[AREA_COUNT * ITEM_COUNT] = {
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
    5000000000000000,
};
const uint32_t DataManager::SHOP_ITEM_UNLOCK_NUMS[AREA_COUNT * ITEM_COUNT] = {
    1, 20, 100, 1, 20, 100, 1, 20, 100, 1, 20, 100, 1, 20, 100, 1, 20, 100,
    1, 20, 100, 1, 20, 90,  1, 20, 75,  1, 20, 55,  1, 20, 55,  1, 20, 55,
};
const uint64_t DataManager::MAGNIFICATIONS[ITEM_COUNT] = {2, 5, 100};

namespace {

// The summon price grows by the single-precision 1.16 per monster, widened to double.
constexpr double SUMMON_GROWTH = static_cast<double>(1.16f);

bool validArea(int area) {
    return area >= 0 && area < DataManager::AREA_COUNT;
}
bool validItem(int item) {
    return item >= 0 && item < DataManager::ITEM_COUNT;
}
bool validLevel(int level) {
    return level >= 0 && level < DataManager::CASTLE_LEVEL_COUNT;
}

}  // namespace

uint32_t DataManager::getCastleUnlockTapNum(int level) const {
    return validLevel(level) ? CASTLE_UNLOCK_TAP_NUMS[level] : 0;
}

uint64_t DataManager::getCastleUnlockCoin(int level) const {
    return validLevel(level) ? CASTLE_UNLOCK_COIN_NUMS[level] : 0;
}

uint64_t DataManager::getUnlockCoin(int area, int item) const {
    return validArea(area) && validItem(item) ? UNLOCK_COINS[area * ITEM_COUNT + item] : 0;
}

uint32_t DataManager::shopItemUnlockNum(int area, int item) const {
    return validArea(area) && validItem(item) ? SHOP_ITEM_UNLOCK_NUMS[area * ITEM_COUNT + item] : 0;
}

bool DataManager::isOpenedItem(int area, int item) const {
    if (!validArea(area) || !validItem(item)) {
        return false;
    }
    // The item is character 2 - item of the digits written as "%03d"; for three digits or fewer that is
    // simply the item's decimal digit.
    const int32_t digits = _areaUnLock[area];
    if (digits >= 0 && digits <= 999) {
        return digits / (item == 0 ? 1 : item == 1 ? 10 : 100) % 10 != 0;
    }
    char text[16];
    std::snprintf(text, sizeof text, "%03d", digits);
    return text[2 - item] != '0';
}

uint64_t DataManager::getOneTapCoin() const {
    uint64_t coins = ONE_TAP_COINS[_castleLv];
    if (getFeverFlg()) {
        coins = coin::multiply(coins, 5);
    }
    if (getSnsFeverFlg()) {
        coins = coin::multiply(coins, 3);
    }
    return coins;
}

double DataManager::getAddNum(int area) const {
    if (!validArea(area)) {
        return 0.0;
    }
    double rate = AREA_MIN[area] * _areaNum[area];
    if (isOpenedItem(area, 0)) {
        rate = rate + rate;
    }
    if (isOpenedItem(area, 1)) {
        rate = rate * 5;
    }
    if (isOpenedItem(area, 2)) {
        rate = rate * 100;
    }
    if (getFeverFlg()) {
        rate = rate * 5;
    }
    if (getSnsFeverFlg()) {
        rate = rate * 3;
    }
    return rate * static_cast<double>(CASTLE_UNLOCK_BONUS[_castleLv]);
}

double DataManager::getAddNumAll() const {
    double rate = 0.0;
    for (int area = 0; area < AREA_COUNT; ++area) {
        if (_areaNum[area] != 0) {
            rate += getAddNum(area);
        }
    }
    return rate;
}

uint64_t DataManager::getSummonAreaCoinNum(int area) const {
    if (!validArea(area)) {
        return 0;
    }
    return coin::fromDouble(std::pow(SUMMON_GROWTH, _areaNum[area]) *
                            static_cast<double>(SUMMON_COIN_NUMS[area]));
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
        count += items == 111;
    }
    return count;
}

void DataManager::addCoinNum(uint64_t amount) {
    // Reaching the limit counts as hitting it: amounts converted from income saturate at the limit
    // rather than overflowing, so "exactly the limit" is how a run-away credit usually arrives.
    uint64_t balance;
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
    const size_t yearEnd = std::min<size_t>(4, digits.size());
    const size_t monthEnd = std::min<size_t>(6, digits.size());
    return digits.substr(0, yearEnd) + "/" + digits.substr(yearEnd, monthEnd - yearEnd) + "/" +
           digits.substr(monthEnd);
}
