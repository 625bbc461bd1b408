/*
 * Spends coins on castles, area monsters and items. The purchases share one order: check the
 * indices, check that the balance covers the price, take the coins, then record what was bought. A
 * refusal returns before any coins are taken.
 */
#include "state/balance.h"
#include "state/coin_math.h"
#include "state/data_manager.h"

uint64_t DataManager::getMissingCastleTapNum(int level) const {
    return coin::subtract(getCastleUnlockTapNum(level), _totalTapNum);
}

bool DataManager::buyCastle(int castle) {
    if (castle < 0 || castle >= CASTLE_LEVEL_COUNT) {
        return false;
    }
    const uint64_t price = getCastleUnlockCoin(castle);
    if (!balance::canPay(_coinNum, price)) {
        return false;
    }
    subCoinNum(price);
    setCastleLv(_castleLv + 1);
    return true;
}

DataManager::AreaSummon DataManager::summonAreaMonster(int area) {
    if (area < 0 || area >= AREA_COUNT) {
        return {};
    }
    const uint64_t price = getSummonAreaCoinNum(area);
    if (!balance::canPay(_coinNum, price)) {
        return {};
    }
    subCoinNum(price);
    addAreaNum(area);
    // Read after addAreaNum has run, so the unlock test sees the count with this purchase in it.
    return {true, balance::unlocksShopItem(area, _areaNum[area])};
}

// The price is the caller's, unlike in the two purchases above, which look it up themselves.
bool DataManager::summonItem(int area, int item, uint64_t price) {
    if (area < 0 || area >= AREA_COUNT || item < 0 || item >= ITEM_COUNT) {
        return false;
    }
    if (!balance::canPay(_coinNum, price)) {
        return false;
    }
    subCoinNum(price);
    setAreaUnLock(area, balance::itemDigit(item));
    return true;
}
