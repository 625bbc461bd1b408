#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/clock.h"
#include "engine/base/random.h"
#include "engine/platform/file_io.h"
#include "engine/platform/plist.h"
#include "engine/platform/settings_store.h"
#include "state/balance.h"
#include "state/player_state.h"
#include "state/state_host.h"
#include "state/tap_comment.h"
#include "state/text_source.h"

// The one owner of everything the player has: coins, monsters, items, castle, boosts, visitors' timers,
// medals, story dates and tutorial progress. Every screen reads and changes the state through it, and
// only it reads and writes the save file. The game uses the process-wide instance (getInstance); tests
// construct their own with the dependencies they choose.
//
// Times are Unix seconds and dates local yyyymmdd, both held in 64 bits so that nothing stops in 2038;
// coin counts stop at coin::LIMIT instead of wrapping. The fields are a PlayerState, made afresh at
// every load.
class DataManager : private PlayerState {
  public:
    // Reads an asset by its name ("plist/name_ja.plist"); an empty result means it is missing.
    using AssetReader = std::function<std::string(const std::string& name)>;

    // What the state needs from the layers below. Pointers are borrowed and must outlive the object;
    // a null one is replaced by a default: the system clock, a randomly seeded generator, settings kept
    // in memory, no notifications and a device that is not Chinese, empty texts, no assets.
    struct Environment {
        // The directory of the save file, ending in "/".
        std::string writablePath;
        engine::Clock* clock = nullptr;
        engine::Random* random = nullptr;
        engine::platform::SettingsStore* settings = nullptr;
        StateHost* host = nullptr;
        TextSource* texts = nullptr;
        AssetReader readAsset;
    };

    static constexpr int AREA_COUNT = PlayerState::AREA_COUNT;
    static constexpr int ITEM_COUNT = PlayerState::ITEM_COUNT;
    static constexpr int CASTLE_LEVEL_COUNT = balance::CASTLE_LEVEL_COUNT;
    static constexpr int MEDAL_COUNT = PlayerState::MEDAL_COUNT;
    static constexpr int STORY_COUNT = PlayerState::STORY_COUNT;
    // Tutorial states from this one on mean the tutorial is over; saving and notifications start there.
    static constexpr int TUTORIAL_FINISHED = 36;
    static constexpr int LANGUAGE_CHINESE = 1;
    static constexpr int LANGUAGE_JAPANESE = 9;
    static constexpr const char* SAVE_FILE_NAME = "data.plist";
    // An unreadable save file is moved aside before the first new save replaces it: to this name, or
    // when a kept copy is there already to the first free one of keptSaveFileName(2...).
    static constexpr const char* BROKEN_SAVE_FILE_NAME = "data.plist.broken";
    // Kept copies of unreadable saves, at most; the oldest makes room for a new one.
    static constexpr int MAX_KEPT_SAVES = 8;
    // A save file is a few kilobytes; a larger one is not read.
    static constexpr size_t MAX_SAVE_FILE_BYTES = engine::platform::MAX_GAME_FILE_BYTES;
    // The name of the `number`th kept copy (1: BROKEN_SAVE_FILE_NAME, then "data.plist.broken.2"...).
    static std::string keptSaveFileName(int number);
    // The latest time a save file may hold (9999-12-31 23:59:59 UTC); later or negative times are
    // treated as absent.
    static constexpr int64_t LATEST_TIME = 253402300799;

    // The balance tables (balance.h).
    static constexpr const auto& ONE_TAP_COINS = balance::ONE_TAP_COINS;
    static constexpr const auto& CASTLE_UNLOCK_BONUS = balance::CASTLE_UNLOCK_BONUS;
    static constexpr const auto& CASTLE_UNLOCK_TAP_NUMS = balance::CASTLE_UNLOCK_TAP_NUMS;
    static constexpr const auto& CASTLE_UNLOCK_COIN_NUMS = balance::CASTLE_UNLOCK_COIN_NUMS;
    static constexpr const auto& AREA_MIN = balance::AREA_MIN;
    static constexpr const auto& SUMMON_COIN_NUMS = balance::SUMMON_COIN_NUMS;
    static constexpr const auto& UNLOCK_COINS = balance::UNLOCK_COINS;
    static constexpr const auto& SHOP_ITEM_UNLOCK_NUMS = balance::SHOP_ITEM_UNLOCK_NUMS;
    static constexpr const auto& MAGNIFICATIONS = balance::MAGNIFICATIONS;

    // Sets the fields to their defaults and loads the save file of `environment.writablePath`.
    explicit DataManager(Environment environment);
    // Loads `contents`, a save's dictionary, in place of the save file, as an import's check does: no
    // file of the writable directory is read or written, and save() does nothing.
    DataManager(Environment environment, engine::platform::PlistValue contents);
    DataManager(const DataManager&) = delete;
    DataManager& operator=(const DataManager&) = delete;

    // The dependencies of the process-wide instance; call once before the first getInstance.
    static void setEnvironment(Environment environment);
    // The process-wide instance, created (and loaded) on the first call and never destroyed.
    static DataManager* getInstance();
    // Installs `instance` (borrowed; it must outlive its use) in place of the built-in one; null goes
    // back to the built-in one.
    static void setInstance(DataManager* instance);
    // Drops the installed and the built-in instance and the environment; the next getInstance makes a
    // fresh one from the environment set after this call. MedalManager works on the instance it was
    // made with: reset it too. For tests.
    static void resetInstance();

    // Reads the save file into a fresh state, as a new process would: nothing of the state before
    // survives (a running fever, the flags, a pending report). The constructor runs it. An unreadable
    // file counts as no file, and is kept aside as BROKEN_SAVE_FILE_NAME before the first new save
    // replaces it.
    void load();
    // Writes the whole state to the save file through a temporary file and a rename, so the file is
    // always the old or the new state, whole. Does nothing while the tutorial runs.
    void save();
    // The dictionary that save writes, as it would be written now: the 56 save-file keys, the tutorial
    // state among them. Used to print the state.
    engine::platform::PlistValue getSaveDictionary() const;
    // The same as one JSON object on one line: the 64-bit counters as strings, the rest as numbers,
    // booleans and arrays.
    std::string dumpJson() const;
    std::string getSaveFilePath() const;
    // Why the latest save failed; empty when it succeeded or none was tried.
    const std::string& getSaveError() const { return _saveError; }

    // Today's local date as yyyymmdd.
    int64_t today() const;
    // The decimal reader of the 64-bit counters: leading white space and a "+" are skipped and digits
    // are read up to the first non-digit; `end` receives the offset after them. No result for a text
    // without digits, a minus sign or a number beyond 64 bits.
    static std::optional<uint64_t> stoull(std::string_view text, size_t* end = nullptr, int base = 10);

    // The game's clock and random source, for the screens that draw or time things of their own.
    const engine::Clock& getClock() const { return *_clock; }
    engine::Random& getRandom() const { return *_random; }

    static int getMedalNum() { return MEDAL_COUNT; }
    static int getStoryNum() { return STORY_COUNT; }

    // Plain accessors.
    uint64_t getCoinNum() const { return _coinNum; }
    uint64_t getTotalCoinNum() const { return _totalCoinNum; }
    uint64_t getMaxCoinNum() const { return _maxCoinNum; }
    uint64_t getCastleCoinNum() const { return _castleCoinNum; }
    uint64_t getTotalTapNum() const { return _totalTapNum; }
    // Adds n (which may be negative) to the tap count, stopping at 0 and at the 64-bit limit.
    void addTotalTapNum(int n);
    void addCastleCoinNum(uint64_t n);
    int getStartNum() const { return _startNum; }
    void incStartNum();
    int getCastleLv() const { return _castleLv; }
    // Levels beyond the tables (0-6) are clamped into them.
    void setCastleLv(int level);
    // Monsters in an area; 0 for an index outside 0-11.
    int getAreaNum(int area) const;
    void addAreaNum(int area);
    // The item digits of an area (item k adds 10^k); 0 for an index outside 0-11.
    int getAreaUnLock(int area) const;
    // Adds `value` to the area's item digits; callers pass 10^item.
    void setAreaUnLock(int area, int value);
    int getTap50Num() const { return _tap50Num; }
    void setTap50Num(int n) { _tap50Num = n; }
    int getTap100Num() const { return _tap100Num; }
    void setTap100Num(int n) { _tap100Num = n; }
    int getTap200Num() const { return _tap200Num; }
    void setTap200Num(int n) { _tap200Num = n; }
    bool hasCounterStopMedal() const { return _counterStopMedal; }
    bool hasCounterStopMedal2() const { return _counterStopMedal2; }
    int getTutorialState() const { return _tutorialState; }
    void incTutorialState();
    int64_t getLastSaveTime() const { return _lastSaveTime; }
    int getPopupVersion() const { return _popupVersion; }
    void setPopupVersion(int version) { _popupVersion = version; }
    int getReviewVersion() const { return _reviewVersion; }
    void setReviewVersion(int version) { _reviewVersion = version; }
    bool getReviewFlg() const { return _reviewNo != 4; }
    void setReviewFlg() { _reviewNo = 4; }
    virtual int getLanguageType() const { return _languageType; }
    virtual void setLanguageType(int type) { _languageType = type; }
    virtual bool getDevilFlg() const { return _devilFlg; }
    virtual void setDevilFlg(bool flag) { _devilFlg = flag; }
    virtual bool getRewardShildFlg() const { return _rewardShildFlg; }
    virtual void setRewardShildFlg(bool flag) { _rewardShildFlg = flag; }
    virtual bool getRewardFeverFlg() const { return _rewardFeverFlg; }
    virtual void setRewardFeverFlg(bool flag) { _rewardFeverFlg = flag; }
    // Declared after the eight virtual accessors so that they keep the first eight table slots.
    virtual ~DataManager();
    int getDevilNum() const { return _devilNum; }
    void setDevilNum(int n) { _devilNum = n; }
    int getPrincessNum() const { return _princessNum; }
    void setPrincessNum(int n) { _princessNum = n; }
    uint64_t getRobbingCoin() const { return _robbingCoin; }
    void setRobbingCoin(uint64_t coins) { _robbingCoin = coins; }
    int getShieldNum() const { return _shieldNum; }
    void setShieldNum(int n) { _shieldNum = n; }
    int getUseShieldNum() const { return _useShieldNum; }
    int getFeverPoint() const { return _feverPoint; }
    void setFeverPoint(int n) { _feverPoint = n; }
    int getLoginBonusNum() const { return _loginBonusNum; }
    int64_t getNextPrincessTime() const { return _nextPrincessTime; }
    int64_t getNextOwlTime() const { return _nextOwlTime; }
    int64_t getStartGameDate() const { return _startGameDate; }
    int64_t getLastLoginBonusDate() const { return _lastLoginBonusDate; }
    int64_t getSnsFeverTime() const { return _snsFeverTime; }

    // Balance: table readers (0 for an index outside the tables).
    uint32_t getCastleUnlockTapNum(int level) const;
    uint64_t getCastleUnlockCoin(int level) const;
    uint64_t getUnlockCoin(int area, int item) const;
    uint32_t shopItemUnlockNum(int area, int item) const;

    // Balance: values computed from the state and the fever windows at the moment of the call.
    bool isOpenedItem(int area, int item) const;
    // Coins for one castle tap before the tap-run bonus: × 5 in a fever, × 3 in a share fever.
    uint64_t getOneTapCoin() const;
    // Income of one area in coins per second.
    double getAddNum(int area) const;
    double getAddNumAll() const;
    // Price of the next monster of the area: 1.16^monsters × base, truncated, stopping at the limit.
    uint64_t getSummonAreaCoinNum(int area) const;
    int getOpenedAreaNum() const;
    int getNumGraterEqualThen100() const;
    int getFullOpendItemNum() const;
    // Credits coins to the balance and the total, each stopping at the limit (which earns its
    // counter-stop medal), raises the highest balance and earns the balance medals 18 and 19.
    void addCoinNum(uint64_t amount);
    // Takes coins from the balance, never below 0; the totals are not touched.
    void subCoinNum(uint64_t amount);
    // A visitor's robbery: takes `amount` from the balance, never below 0, and counts the coins it
    // took (not more) as stolen. Answers the coins taken.
    uint64_t robCoinNum(uint64_t amount);
    // One frame of income: `seconds` at the current income added to the `fraction` of a coin carried
    // from the frames before, the whole coins credited. Answers the fraction to carry into the next.
    double addFrameIncome(double fraction, double seconds);

    // Purchases. Each pays its price when the coins reach it (a balance equal to the price is enough)
    // and answers whether it did; coins short of the price change nothing.
    // Castle taps still to make before castle `level` can be built; 0 once they are made.
    uint64_t getMissingCastleTapNum(int level) const;
    // Builds the next castle level at the price of castle `castle`, the one the player asked for.
    bool buyCastle(int castle);
    struct AreaSummon {
        bool paid = false;
        // The area's count reached the threshold of one of its shop items.
        bool unlocksShopItem = false;
    };
    // Releases (the first) or summons the next monster of the area at its current price.
    AreaSummon summonAreaMonster(int area);
    // Summons shop item `item` of the area for good at `price`, the price shown when its window opened.
    bool summonItem(int area, int item, uint64_t price);

    std::string getFormatCoinNum() const;
    std::string getFormatTotalCoinNum() const;
    std::string getFormatMaxCoinNum() const;
    std::string getFormatCastleCoinNum() const;
    std::string getFormatRobbingCoin() const;
    std::string getFormatTotalTapNum() const;
    std::string getFormatUnlockCoin(int area, int item) const;
    std::string getFormatCastleUnlockCoin(int level) const;
    std::string getFormatSummonAreaCoinNum(int area) const;
    std::string getFormatAddNum(int area) const;
    std::string getFormatAddNumAll() const;
    std::string getFormatPrincessNum() const;
    std::string getFormatDevilNum() const;
    std::string getFormatShieldNum() const;
    std::string getFormatFeverPoint() const;
    // yyyy/mm/dd of the first start.
    std::string getFormatStartGameDate() const;

    // Fever: 60 s from startFeverTime, paid with one fever point; never survives a restart.
    bool startFeverTime();
    bool getFeverFlg() const;
    // Seconds of the fever left; negative once it is over.
    int64_t getFeverTimeLeft() const;
    // Share fever: 60 s from startSnsFever; a new share is allowed 600 s after the last one started.
    void startSnsFever();
    bool getSnsFeverFlg() const;
    int64_t getSnsFeverTimeLeft() const;
    bool getSendSnsFlg() const;
    // "mm:ss" until sharing is allowed again.
    std::string getNextSnsTime() const;

    // Shields: at most one in force at a time; offline crediting spends it against one theft.
    bool startShield();
    bool shieldFlg() const;
    void useShield();

    // Princess: a visit lasts from the arrival P to P + 14400 and she is angry from P + 7200 on.
    bool getPrincessFlg() const;
    bool angryPrincess() const;
    int64_t getRemovePrincessTime() const;
    // Reschedules the notifications for an arrival at `time`, then stores it.
    void setNextPrincessTime(int64_t time);
    // Sets the next arrival three hours from now, as a visit that ended on screen (tapped or robbed)
    // does.
    void resetNextPrincessTime();

    // The owl is due once its time has passed, unless the devil or a princess visit is on.
    bool getOwlFlg() const;
    void resetOwlFlg();

    // Whether an interstitial may be shown now (at most one a minute, none before the first item).
    bool getAdmobFlg();

    // Login bonus: due on the first castle-screen build of each new local calendar day.
    bool loginBonus() const;
    void receivedLoginBonus();

    // Rewarded video: three times in four a shield, otherwise a fever point, each capped at 9; raises
    // the flag that tells the castle screen which one.
    void receivedMovieBonus();

    // Credits the income for the time since the last save, plays through the princess visits that
    // ended meanwhile, reschedules the notifications and saves. Runs at launch and on every return to
    // the foreground; never saved before, or a clock that went back, credits nothing. What it did is
    // kept as the pending offline report.
    void addSleepNum();

    // What one run of addSleepNum did, counted as it credits and takes.
    using OfflineReport = PlayerState::OfflineReport;
    // The report of the last addSleepNum worth telling, once: the call clears it. A run is worth
    // telling when the princess took coins or a shield held her off, however short the time away,
    // and otherwise when it credited anything over at least OFFLINE_REPORT_MIN_AWAY seconds, a real
    // absence rather than a glance at another app. A later run adds to an unread report, so that a
    // return the castle screen did not see (on another screen) is not lost.
    std::optional<OfflineReport> takeOfflineReport();
    static constexpr int64_t OFFLINE_REPORT_MIN_AWAY = 600;
    // The time of the backup the save was restored from at load, once (0 when it was not restored).
    int64_t takeRestoredBackupTime();

    // Medals.
    void setTrueOpenMedal(int medal);
    bool isOpenMedal(int medal) const;
    int getClearMedalNum() const;
    std::string getHeroTitle() const;

    // Story schedule: chapter file names in the current locale, and the time each became available.
    std::vector<std::string> getStoryFileNames() const;
    std::string getStoryFileName(int chapter) const;
    // The chapter whose file name is exactly `name`, or -1.
    int getStoryKey(const std::string& name) const;
    int64_t getShowStoryDate(int chapter) const;
    // Records now as the chapter's time unless it already has one.
    void setShowStoryDate(int chapter);
    // Applies the chapter's unlock rule; when it holds, records the time and returns now, else 0.
    int64_t checkStoryDate(int chapter);
    // "zh-tw" for traditional Chinese, "ja" for every other language code.
    std::string getLocale() const;

    // One of the fifteen tap comments, at random, with its text in the current language.
    TapComment getComment() const;

    // Rebuilds the whole local-notification schedule for a princess arrival at `arrival`.
    void setLocalNotification(int64_t arrival);

    // Name dictionary of the current language; an absent entry gives an empty text (or 0) and is
    // reported as a missing asset.
    void loadNamedict();
    std::string getCastleName(int level) const;
    std::string getCastleDetail(int level) const;
    std::string getAreaName(int area) const;
    std::string getMonsterName(int area) const;
    std::string getMonsterDetail(int area) const;
    std::string getItemName(int area, int item) const;
    std::string getItemDetail(int area, int item) const;
    std::string getMedalDetail(int medal) const;
    int getMedalType(int medal) const;
    std::string getStoryName(int chapter) const;

  private:
    int64_t now() const { return _clock->now(); }
    // The fevers running now.
    balance::Boosts boosts() const;
    std::string text(const std::string& key) const;
    // Entry `index` of the name dictionary's array `key`, and entry `inner` of that when it is not
    // NO_INNER; null (reported as missing) when there is none.
    static constexpr int NO_INNER = INT32_MIN;
    const engine::platform::PlistValue* nameEntry(const char* key, int index, int inner) const;
    std::string nameText(const char* key, int index, int inner, bool convertLineBreaks) const;
    // Reads the fields of the save file's table (save_fields.cpp) that `dict` holds.
    void readFields(const engine::platform::PlistValue::Dict& dict);
    friend struct SaveFields;
    bool keepBrokenSave();
    void reportOffline(int64_t away, uint64_t earned, uint64_t stolen, int shieldsBefore,
                       int64_t arrivalBefore);
    // Replaces `root` with the newest readable backup; false when there is none.
    bool restoreFromBackup(engine::platform::PlistValue& root);

    DataManager(Environment environment, std::optional<engine::platform::PlistValue> contents);

    std::unique_ptr<engine::Clock> _ownClock;
    std::unique_ptr<engine::Random> _ownRandom;
    std::unique_ptr<engine::platform::SettingsStore> _ownSettings;
    std::string _writablePath;
    engine::Clock* _clock;
    engine::Random* _random;
    engine::platform::SettingsStore* _settings;
    StateHost* _host;
    TextSource* _texts;
    AssetReader _readAsset;
    std::optional<engine::platform::PlistValue> _givenSave;
    // The save file on disk could not be read; it is moved aside before it is replaced.
    bool _brokenSaveFile = false;
    std::string _saveError;

    // The time of the newest backup on disk, read once at the first save (-1 until then), so that a
    // save that is not due a backup touches no other file.
    int64_t _newestBackupTime = -1;
};
