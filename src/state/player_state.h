#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "engine/platform/plist.h"
#include "state/balance.h"
#include "state/story_schedule.h"

// Everything the player has, as a fresh game starts it: the save file's fields and the values a
// process starts with. DataManager holds one and reads the save file into a fresh one at every load,
// so that nothing of a state loaded before survives a load.
struct PlayerState {
    static constexpr int AREA_COUNT = balance::AREA_COUNT;
    static constexpr int ITEM_COUNT = balance::ITEM_COUNT;
    static constexpr int MEDAL_COUNT = 27;
    static constexpr int STORY_COUNT = story_schedule::STORY_COUNT;

    // What one run of the offline credit did, counted as it credits and takes.
    struct OfflineReport {
        int64_t awaySeconds = 0;
        // Coins the time away added to the balance, thefts apart: the credits that reached it (less than
        // the income once it is full) less the income taken back when the last save fell inside a visit.
        uint64_t earnedCoins = 0;
        // Coins the princess stole (the rise of the coins robbed).
        uint64_t stolenCoins = 0;
        // Princess visits that ended while away, and how many of them a shield held off.
        int princessVisits = 0;
        int shieldsUsed = 0;
    };

    // The save file's fields.
    uint64_t _coinNum = 0;
    uint64_t _totalCoinNum = 0;
    uint64_t _maxCoinNum = 0;
    uint64_t _castleCoinNum = 0;
    uint64_t _robbingCoin = 0;
    uint64_t _totalTapNum = 0;
    std::array<int32_t, AREA_COUNT> _areaNum{};
    std::array<int32_t, AREA_COUNT> _areaUnLock{};
    int32_t _startNum = 0;
    int32_t _tap50Num = 0;
    int32_t _tap100Num = 0;
    int32_t _tap200Num = 0;
    bool _counterStopMedal = false;
    bool _counterStopMedal2 = false;
    std::array<bool, MEDAL_COUNT> _openMedals{};
    std::array<int64_t, STORY_COUNT> _showStoryDate{};
    int32_t _languageType = 0;
    int64_t _lastSaveTime = 0;
    int32_t _loginBonusNum = 0;
    int64_t _lastLoginBonusDate = 0;
    int64_t _nextPrincessTime = 0;
    int64_t _nextOwlTime = 0;
    int32_t _devilNum = 0;
    int32_t _princessNum = 0;
    int32_t _feverPoint = 0;
    int64_t _startGameDate = 0;
    int32_t _castleLv = 0;
    int32_t _useShieldNum = 0;
    int32_t _shieldNum = 0;
    int64_t _snsFeverTime = 0;
    int32_t _tutorialState = 0;
    int32_t _reviewVersion = 1;
    int32_t _reviewNo = 0;
    int32_t _popupVersion = 0;

    // Not saved: what a process starts with.
    int64_t _nextAdmobTime = 0;
    int64_t _feverStartTime = 0;
    bool _devilFlg = false;
    bool _rewardShildFlg = false;
    bool _rewardFeverFlg = false;
    engine::platform::PlistValue _nameDict{engine::platform::PlistValue::Dict()};
    std::optional<OfflineReport> _offlineReport;
    int64_t _restoredBackupTime = 0;
};
