/*
 * Tests how DataManager stores its state in a property list and reads it back, from a first start
 * without a file to files that are damaged, oversized or full of wrong values. A typical test puts
 * a file in place with writeSave, builds a DataManager with make or makePlaying, checks its
 * getters, then calls save and looks at the result through readSaved. The fixture's _clock stands
 * still unless a test advances it, so expected times are exact offsets from START. No file is
 * written before the tutorial reaches state 36, so tests that need one set _tutorialState or
 * finish the tutorial first.
 */
#include <cstdint>
#include <cstdlib>
#include <functional>

#include <picojson.h>

#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "engine/platform/plist.h"
#include "state/medal_manager.h"
#include "state/save_backups.h"
#include "state_fixture.h"

namespace state_test {
namespace {

using engine::platform::parsePlist;
using engine::platform::PlistValue;
using engine::platform::serializePlist;

constexpr uint64_t LIMIT = 18446744073709551615u;

// A save file in which every one of the 56 keys holds a value of its own, none of them a default.
PlistValue::Dict everyKey() {
    // The 56 keys are 6 counters, 24 area entries, 2 arrays, 2 flags and 22 integers. A key added
    // to the save needs an entry here, and the tests that expect 56 need the new count.
    PlistValue::Dict dict;
    // The counters are strings, since a signed 64-bit integer ends at 2^63 - 1, about half of
    // LIMIT. _castleCoinNum is 2^53 + 1, the first whole number a double cannot hold, and
    // _totalTapNum is 2^32, so a detour through a narrower type would show.
    dict["_coinNum"] = PlistValue("18446744073709551615");
    dict["_totalCoinNum"] = PlistValue("18446744073709551614");
    dict["_maxCoinNum"] = PlistValue("12345678901234567890");
    dict["_castleCoinNum"] = PlistValue("9007199254740993");
    dict["_robbingCoin"] = PlistValue("1000000000000000001");
    dict["_totalTapNum"] = PlistValue("4294967296");
    for (int area = 0; area < 12; ++area) {
        // The numbers run from 100 for area 0 to 177 for area 11, so two areas read in each
        // other's place are noticed.
        dict["_areaNum" + std::to_string(area)] = PlistValue(100 + area * 7);
        dict["_areaUnLock" + std::to_string(area)] = PlistValue(area % 2 ? 111 : 101);
    }
    PlistValue::Array medals;
    for (int i = 0; i < 27; ++i) {
        medals.emplace_back(i % 3 != 1);
    }
    dict["_openMedals"] = PlistValue(medals);
    PlistValue::Array story;
    for (int i = 0; i < 17; ++i) {
        // Entry 4 holds 0 among real dates, and entry 16 is pushed 3000000000 seconds ahead, past
        // what a signed 32-bit time can hold.
        story.emplace_back(i == 4 ? int64_t{0} : START - 1000 * i + (i == 16 ? int64_t{3000000000} : 0));
    }
    dict["_showStoryDate"] = PlistValue(story);
    dict["_counterStopMedal"] = PlistValue(true);
    dict["_counterStopMedal2"] = PlistValue(true);
    const std::pair<const char*, int64_t> integers[] = {
        {"_languageType", 1},
        {"_tap50Num", 101},
        {"_tap100Num", 57},
        {"_tap200Num", 3},
        {"_popupVersion", 12},
        {"_lastSaveTime", START - 3600},
        {"_devilNum", 4444},
        {"_princessNum", 55},
        {"_feverPoint", 8},
        {"_tutorialState", 37},
        {"_lastLoginBonusDate", 20251231},
        {"_loginBonusNum", 5},
        {"_startNum", 321},
        {"_startGameDate", 20150704},
        {"_nextPrincessTime", 2200000000},
        {"_nextOwlTime", START + 17},
        {"_castleLv", 5},
        {"_useShieldNum", 1},
        {"_shieldNum", 9},
        {"_snsFeverTime", START - 30},
        {"_reviewNo", 4},
        {"_reviewVersion", 3},
    };
    for (const auto& [key, value] : integers) {
        dict[key] = PlistValue(value);
    }
    return dict;
}

class SaveFile : public StateTest {
  protected:
    // A parse failure is reported but does not end the test, because the ASSERT macros cannot be
    // used in a function that returns a value. The caller goes on with whatever root holds.
    PlistValue readSaved() {
        PlistValue root;
        std::string error;
        EXPECT_TRUE(parsePlist(readFile(savePath()), root, error)) << error;
        return root;
    }
};

TEST_F(SaveFile, FirstStartTakesTheDefaults) {
    // The expectations are the same for both hosts except for the language type, which is 1 on a
    // Chinese one and 9 otherwise.
    for (bool chinese : {false, true}) {
        _host.chinese = chinese;
        auto data = make();
        EXPECT_EQ(data->getCoinNum(), 0u);
        EXPECT_EQ(data->getCastleLv(), 0);
        EXPECT_EQ(data->getStartGameDate(), 20260101);
        EXPECT_EQ(data->getLastLoginBonusDate(), 20260101);
        EXPECT_FALSE(data->loginBonus());
        // Both times count from the clock at construction: 10800 seconds are three hours, 2400 are
        // forty minutes.
        EXPECT_EQ(data->getNextPrincessTime(), START + 10800);
        EXPECT_EQ(data->getNextOwlTime(), START + 2400);
        EXPECT_EQ(data->getReviewVersion(), 1);
        EXPECT_TRUE(data->getReviewFlg());
        EXPECT_EQ(data->getLanguageType(), chinese ? 1 : 9);
        EXPECT_EQ(data->getLastSaveTime(), 0);
        EXPECT_EQ(data->getClearMedalNum(), 0);
        EXPECT_FALSE(std::filesystem::exists(savePath()));
    }
}

TEST_F(SaveFile, NothingIsWrittenDuringTheTutorial) {
    auto data = make();
    // 35 steps from state 0 stop one short of the end, where save does nothing and the last save
    // time stays 0. After the 36th step below, the same call writes the file.
    for (int i = 0; i < 35; ++i) {
        data->incTutorialState();
    }
    data->addCoinNum(77);
    data->save();
    EXPECT_FALSE(std::filesystem::exists(savePath()));
    EXPECT_EQ(data->getLastSaveTime(), 0);
    data->incTutorialState();
    _clock.advance(5);
    data->save();
    PlistValue saved = readSaved();
    EXPECT_EQ(saved.asDict().size(), 56u);
    EXPECT_EQ(data->getLastSaveTime(), START + 5);
    ASSERT_NE(saved.find("_lastSaveTime"), nullptr);
    EXPECT_EQ(saved.find("_lastSaveTime")->asInteger(), START + 5);
    EXPECT_EQ(saved.find("_coinNum")->asString(), "77");
}

TEST_F(SaveFile, EveryKeyIsReadBackUnchanged) {
    const PlistValue::Dict stored = everyKey();
    // Two entries under the same key in everyKey would collapse into one and show up here as a
    // smaller count.
    ASSERT_EQ(stored.size(), 56u);
    writeSave(serializePlist(PlistValue(stored)));
    auto data = make();
    EXPECT_EQ(data->getCoinNum(), LIMIT);
    EXPECT_EQ(data->getNextPrincessTime(), 2200000000);  // beyond 2038
    EXPECT_EQ(data->getShowStoryDate(16), START - 16000 + 3000000000);
    // What would be written now is what was read, key for key, type for type.
    EXPECT_EQ(data->getSaveDictionary(), PlistValue(stored));
    _clock.advance(10);
    data->save();
    // save stamps the clock's time into the file, so _lastSaveTime is the one key allowed to
    // differ from what was read.
    PlistValue::Dict expected = stored;
    expected["_lastSaveTime"] = PlistValue(START + 10);
    EXPECT_EQ(readSaved(), PlistValue(expected));
}

TEST_F(SaveFile, TheFileIsAPlainXmlPropertyListThatOtherReadersAccept) {
    // The result is 0 only if the interpreter starts and the import works, so a machine lacking
    // either skips the test instead of failing it.
    if (std::system("/usr/bin/python3 -c 'import plistlib' 2>/dev/null") != 0) {
        GTEST_SKIP() << "no python3 with plistlib";
    }
    writeSave(serializePlist(PlistValue(everyKey())));
    // Loading and saving again makes Python read what save produced, not the text written by the
    // test.
    auto data = make();
    data->save();
    // plistlib judges the file independently of the project's own parser. The script exits with 0
    // only if its checks hold: 177 is 100 + 11 * 7 for area 11, and "is False" demands a real
    // boolean, which an integer 0 would not satisfy.
    const std::string script =
        "/usr/bin/python3 -c \"import plistlib,sys; d=plistlib.load(open(sys.argv[1],'rb')); "
        "sys.exit(0 if len(d)==56 and d['_coinNum']=='18446744073709551615' and "
        "d['_areaNum11']==177 and len(d['_openMedals'])==27 and d['_openMedals'][1] is False "
        "and d['_showStoryDate'][16]==" +
        std::to_string(START - 16000 + 3000000000) + " else 1)\" " + savePath();
    EXPECT_EQ(std::system(script.c_str()), 0);
}

TEST_F(SaveFile, TheDumpIsTheSaveDictionaryAsJson) {
    writeSave(serializePlist(PlistValue(everyKey())));
    auto data = make();
    picojson::value dump;
    const std::string error = picojson::parse(dump, data->dumpJson());
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_TRUE(dump.is<picojson::object>());
    const picojson::object& object = dump.get<picojson::object>();
    EXPECT_EQ(object.size(), 56u);
    // The counter stays a string in JSON too. Readers that hold numbers as doubles would round it
    // up to 2^64.
    EXPECT_EQ(object.at("_coinNum").get<std::string>(), "18446744073709551615");
    EXPECT_EQ(object.at("_tutorialState").get<int64_t>(), 37);
    EXPECT_EQ(object.at("_nextPrincessTime").get<int64_t>(), 2200000000);
    EXPECT_EQ(object.at("_openMedals").get<picojson::array>().size(), 27u);
    EXPECT_FALSE(object.at("_openMedals").get<picojson::array>()[1].get<bool>());
    EXPECT_EQ(object.at("_showStoryDate").get<picojson::array>().size(), 17u);
}

TEST_F(SaveFile, OlderFilesWithoutSomeKeysKeepTheDefaults) {
    // The file names no language, so the default must follow the host and give 1; a fixed default
    // of 9 would be caught.
    _host.chinese = true;
    writeSave(
        plist("<key>_coinNum</key><string>500</string><key>_areaNum0</key><integer>3</integer>"
              "<key>_tutorialState</key><integer>36</integer>"));
    auto data = make();
    EXPECT_EQ(data->getCoinNum(), 500u);
    EXPECT_EQ(data->getAreaNum(0), 3);
    EXPECT_EQ(data->getTotalCoinNum(), 0u);
    EXPECT_EQ(data->getLanguageType(), 1);
    EXPECT_EQ(data->getNextPrincessTime(), START + 10800);
    EXPECT_EQ(data->getStartGameDate(), 20260101);
    EXPECT_EQ(data->getReviewVersion(), 1);
    data->save();
    EXPECT_EQ(readSaved().asDict().size(), 56u);
    EXPECT_FALSE(std::filesystem::exists(_dir + DataManager::BROKEN_SAVE_FILE_NAME));
}

TEST_F(SaveFile, ALoadKeepsNothingOfTheStateBefore) {
    // A player well into the game, with a fever running, the devil out, a reward pending and a report
    // of the time away not yet read...
    auto data = makePlaying();
    data->addCoinNum(5000);
    data->addTotalTapNum(70);
    data->addCastleCoinNum(40);
    data->setRobbingCoin(300);
    data->addAreaNum(2);
    data->setAreaUnLock(2, 10);
    data->setTrueOpenMedal(4);
    data->setShowStoryDate(3);
    data->setFeverPoint(1);
    // This must succeed, or the later check that no fever runs after the load would prove nothing.
    ASSERT_TRUE(data->startFeverTime());
    data->setDevilFlg(true);
    data->setRewardFeverFlg(true);
    data->save();
    _clock.advance(3600);
    data->addSleepNum();
    // ...then a save file that holds only the coins and the tutorial's end: everything else is the
    // first start's.
    writeSave(plist("<key>_coinNum</key><string>7</string><key>_tutorialState</key><integer>36</integer>"));
    // load works on the live object, so a field that the file lacks has to be reset by load
    // itself, with no constructor to help.
    data->load();
    // Built from the same file at the same clock time, so the defaults that depend on the time
    // agree as well.
    auto fresh = make();
    EXPECT_EQ(data->getSaveDictionary(), fresh->getSaveDictionary());
    EXPECT_EQ(data->getCoinNum(), 7u);
    EXPECT_EQ(data->getTotalTapNum(), 0u);
    EXPECT_EQ(data->getCastleCoinNum(), 0u);
    EXPECT_EQ(data->getRobbingCoin(), 0u);
    EXPECT_EQ(data->getAreaNum(2), 0);
    EXPECT_FALSE(data->isOpenedItem(2, 1));
    EXPECT_FALSE(data->isOpenMedal(4));
    EXPECT_EQ(data->getShowStoryDate(3), 0);
    EXPECT_EQ(data->getLastSaveTime(), 0);
    // These flags and the offline report have no key in the save, so the comparison of the
    // dictionaries cannot catch them.
    EXPECT_FALSE(data->getFeverFlg());
    EXPECT_FALSE(data->getDevilFlg());
    EXPECT_FALSE(data->getRewardFeverFlg());
    EXPECT_FALSE(data->takeOfflineReport());
    EXPECT_EQ(data->getNextPrincessTime(), _clock.now() + 10800);
}

TEST_F(SaveFile, HostileValuesLoadIntoSafeRanges) {
    // Each case is a piece of dictionary content with its check. How a bad value is treated
    // depends on the field: the castle level is clamped, 99 to 6 and -1 to 0, while _loginBonusNum
    // 7 falls back to 0 and _languageType 5 to 9. A wrong type is converted where possible, as
    // with the string 3 or the real 2.9, which is cut to 2.
    const struct {
        const char* body;
        std::function<void(const DataManager&)> check;
    } cases[] = {
        {"<key>_castleLv</key><integer>99</integer>", [](auto& d) { EXPECT_EQ(d.getCastleLv(), 6); }},
        {"<key>_castleLv</key><integer>-1</integer>", [](auto& d) { EXPECT_EQ(d.getCastleLv(), 0); }},
        {"<key>_castleLv</key><string>3</string>", [](auto& d) { EXPECT_EQ(d.getCastleLv(), 3); }},
        {"<key>_castleLv</key><real>2.9</real>", [](auto& d) { EXPECT_EQ(d.getCastleLv(), 2); }},
        {"<key>_castleLv</key><dict/>", [](auto& d) { EXPECT_EQ(d.getCastleLv(), 0); }},
        {"<key>_areaNum0</key><integer>-5</integer><key>_areaNum1</key><integer>99999999999</integer>",
         [](auto& d) {
             // A negative count becomes 0, and one too big for 32 bits stops at INT32_MAX. The
             // coin number computed from it then stops at LIMIT instead of wrapping round to a
             // small one.
             EXPECT_EQ(d.getAreaNum(0), 0);
             EXPECT_EQ(d.getAreaNum(1), INT32_MAX);
             EXPECT_EQ(d.getSummonAreaCoinNum(1), LIMIT);
         }},
        {"<key>_areaNum3</key><string>abc</string><key>_areaUnLock2</key><integer>1234</integer>"
         "<key>_areaUnLock4</key><integer>-1</integer>",
         [](auto& d) {
             // Text without digits, a value above 999 and a negative one all give 0; 1234 is not
             // cut down to 999.
             EXPECT_EQ(d.getAreaNum(3), 0);
             EXPECT_EQ(d.getAreaUnLock(2), 0);
             EXPECT_EQ(d.getAreaUnLock(4), 0);
         }},
        {"<key>_coinNum</key><string>-1</string>", [](auto& d) { EXPECT_EQ(d.getCoinNum(), 0u); }},
        {"<key>_coinNum</key><string>18446744073709551616</string>",
         [](auto& d) { EXPECT_EQ(d.getCoinNum(), 0u); }},
        {"<key>_coinNum</key><string>abc</string>", [](auto& d) { EXPECT_EQ(d.getCoinNum(), 0u); }},
        {"<key>_coinNum</key><string>  42abc</string>", [](auto& d) { EXPECT_EQ(d.getCoinNum(), 42u); }},
        {"<key>_coinNum</key><integer>1234</integer>", [](auto& d) { EXPECT_EQ(d.getCoinNum(), 1234u); }},
        {"<key>_coinNum</key><array/>", [](auto& d) { EXPECT_EQ(d.getCoinNum(), 0u); }},
        {"<key>_languageType</key><integer>5</integer>", [](auto& d) { EXPECT_EQ(d.getLanguageType(), 9); }},
        {"<key>_languageType</key><integer>1</integer>", [](auto& d) { EXPECT_EQ(d.getLanguageType(), 1); }},
        {"<key>_loginBonusNum</key><integer>7</integer>",
         [](auto& d) { EXPECT_EQ(d.getLoginBonusNum(), 0); }},
        {"<key>_nextPrincessTime</key><integer>-100</integer><key>_lastSaveTime</key><integer>"
         "9000000000000000000</integer>",
         [](auto& d) {
             // -100 is replaced by the first start's default. 9000000000000000000 still fits
             // int64_t but is refused as a time, and the last save time falls back to 0.
             EXPECT_EQ(d.getNextPrincessTime(), START + 10800);
             EXPECT_EQ(d.getLastSaveTime(), 0);
         }},
        {"<key>_startGameDate</key><integer>0</integer>",
         [](auto& d) { EXPECT_EQ(d.getFormatStartGameDate(), "2026/01/01"); }},
        {"<key>_shieldNum</key><integer>-4</integer><key>_useShieldNum</key><integer>-2</integer>",
         [](auto& d) {
             EXPECT_EQ(d.getShieldNum(), 0);
             EXPECT_EQ(d.getUseShieldNum(), 0);
         }},
        {"<key>_counterStopMedal</key><integer>1</integer><key>_counterStopMedal2</key><string>abc</string>",
         [](auto& d) {
             // A flag takes the integer 1 as true, while the text abc leaves it false.
             EXPECT_TRUE(d.hasCounterStopMedal());
             EXPECT_FALSE(d.hasCounterStopMedal2());
         }},
        {"<key>_openMedals</key><array><true/><true/><true/><true/><true/><true/><true/><true/><true/><true/>"
         "<true/><true/><true/><true/><true/><true/><true/><true/><true/><true/><true/><true/><true/><true/>"
         "<true/><true/><true/><true/><true/><true/></array>",
         [](auto& d) { EXPECT_EQ(d.getClearMedalNum(), 27); }},
        {"<key>_openMedals</key><array><true/><true/><true/><true/><true/><true/><true/><true/><true/><true/>"
         "</array>",
         [](auto& d) {
             // A short array fills the medals from index 0 and leaves the rest closed, so ten
             // entries open 0 to 9. The longer array in the case above is cut at 27.
             EXPECT_EQ(d.getClearMedalNum(), 10);
             EXPECT_TRUE(d.isOpenMedal(9));
             EXPECT_FALSE(d.isOpenMedal(10));
         }},
        {"<key>_openMedals</key><string>all</string><key>_showStoryDate</key><integer>5</integer>",
         [](auto& d) {
             EXPECT_EQ(d.getClearMedalNum(), 0);
             EXPECT_EQ(d.getShowStoryDate(0), 0);
         }},
        {"<key>_showStoryDate</key><array><integer>-7</integer><string>x</string><integer>1500000000</"
         "integer>"
         "<dict/></array>",
         [](auto& d) {
             // A bad entry becomes 0 in its own place, so the good date at index 2 does not move
             // up.
             EXPECT_EQ(d.getShowStoryDate(0), 0);
             EXPECT_EQ(d.getShowStoryDate(1), 0);
             EXPECT_EQ(d.getShowStoryDate(2), 1500000000);
             EXPECT_EQ(d.getShowStoryDate(3), 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        writeSave(plist(c.body));
        auto data = make();
        c.check(*data);
        // The loaded level is used directly as a table index, which is why it must be in range as
        // soon as the load is done.
        EXPECT_EQ(data->getOneTapCoin(), DataManager::ONE_TAP_COINS[data->getCastleLv()]);
        EXPECT_GE(data->getAddNumAll(), 0.0);
    }
}

// Any key may hold anything: whatever the file says, every field lands where the game's tables and
// loops can use it, and the game's operations run on it.
TEST_F(SaveFile, RandomlyCorruptedValuesNeverLeaveTheSafeRanges) {
    // Forty entries are more than the 27 medals and the 17 story dates, so a loader that went by
    // the array's length would run past both.
    PlistValue::Array many(40, PlistValue(true));
    // In C++, casting 1e300 or NaN to an integer type is undefined behaviour, so the loader has to
    // check the range of a real before converting it. The texts try the same for parsing, with a
    // sign, a leading blank and a number above 2^64.
    const PlistValue hostile[] = {
        PlistValue(INT64_MIN),
        PlistValue(INT64_MAX),
        PlistValue(int64_t{-1}),
        PlistValue(int64_t{99}),
        PlistValue(int64_t{4294967296}),
        PlistValue(1e300),
        PlistValue(-1e300),
        PlistValue(std::nan("")),
        PlistValue("abc"),
        PlistValue("-5"),
        PlistValue("99999999999999999999"),
        PlistValue(" 7"),
        PlistValue(true),
        PlistValue(many),
        PlistValue(PlistValue::Array()),
        PlistValue(PlistValue::Dict()),
        PlistValue(PlistValue::Data{1, 2}),
        PlistValue(PlistValue::Date{-5}),
    };
    // The seed is fixed and the C++ standard lays down the output of mt19937, so the draws are the
    // same on each run and a failing round can be repeated.
    std::mt19937 random(99);
    const PlistValue::Dict valid = everyKey();
    std::vector<std::string> keys;
    for (const auto& [key, value] : valid) {
        keys.push_back(key);
    }
    for (int round = 0; round < 300; ++round) {
        PlistValue::Dict dict = valid;
        for (int change = 0; change < 12; ++change) {
            // The same key may be drawn twice, so a round damages at most 12 of the 56 keys.
            dict[keys[random() % keys.size()]] = hostile[random() % std::size(hostile)];
        }
        writeSave(serializePlist(PlistValue(dict)));
        auto data = make();
        SCOPED_TRACE(round);
        ASSERT_GE(data->getCastleLv(), 0);
        ASSERT_LE(data->getCastleLv(), 6);
        ASSERT_GE(data->getLoginBonusNum(), 0);
        ASSERT_LE(data->getLoginBonusNum(), 5);
        ASSERT_TRUE(data->getLanguageType() == 1 || data->getLanguageType() == 9);
        for (int area = 0; area < 12; ++area) {
            ASSERT_GE(data->getAreaNum(area), 0);
            ASSERT_GE(data->getAreaUnLock(area), 0);
            ASSERT_LE(data->getAreaUnLock(area), 999);
        }
        for (int64_t time : {data->getNextPrincessTime(), data->getLastSaveTime(), data->getNextOwlTime(),
                             data->getSnsFeverTime(), data->getShowStoryDate(16)}) {
            ASSERT_GE(time, 0);
            ASSERT_LE(time, DataManager::LATEST_TIME);
        }
        ASSERT_GE(data->getShieldNum(), 0);
        ASSERT_GE(data->getUseShieldNum(), 0);
        ASSERT_GE(data->getFeverPoint(), 0);
        ASSERT_FALSE(data->getFormatStartGameDate().empty());
        // The results do not matter here. The calls run lookups and loops on the loaded values,
        // where a bad index or an endless loop would show; round % 12 takes the areas in turn.
        data->getOneTapCoin();
        data->getSummonAreaCoinNum(round % 12);
        data->getFormatAddNumAll();
        data->addSleepNum();
        data->setLocalNotification(data->getNextPrincessTime());
        MedalManager medals(*data);
        medals.castleTap(50);
        medals.medalNum();
    }
}

TEST_F(SaveFile, AnUnreadableFileIsKeptAsideBeforeTheFirstNewSave) {
    const std::string valid = serializePlist(PlistValue(everyKey()));
    // The list goes from plain text, a file cut in half and an empty one to a well-formed list
    // whose root is an array instead of a dictionary, and a string with the byte 0xff, which never
    // occurs in UTF-8.
    const std::string cases[] = {
        "not a property list at all",
        valid.substr(0, valid.size() / 2),
        "",
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><integer>1</integer></array></plist>",
        std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>_coinNum</key><string>5\xff") +
            "</string></dict></plist>",
    };
    const std::string broken = _dir + DataManager::BROKEN_SAVE_FILE_NAME;
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        // The cases share one folder, so the copy left by the case before would otherwise still
        // hold the name checked below.
        std::filesystem::remove(broken);
        // With no backup to restore from, an unreadable save starts a new game.
        std::filesystem::remove_all(_dir + SaveBackups::FOLDER);
        writeSave(text);
        auto data = make();
        EXPECT_EQ(data->getCoinNum(), 0u);
        EXPECT_EQ(data->getTutorialState(), 0);
        // In the tutorial save writes nothing, so the unreadable file must still be in place byte
        // for byte.
        data->save();
        EXPECT_EQ(readFile(savePath()), text);
        while (data->getTutorialState() < DataManager::TUTORIAL_FINISHED) {
            data->incTutorialState();
        }
        data->addCoinNum(9);
        data->save();
        EXPECT_EQ(readFile(broken), text);
        EXPECT_EQ(readSaved().find("_coinNum")->asString(), "9");
        // The second save finds a healthy file and must not put that aside too, as it would take
        // the place of the unreadable one.
        data->addCoinNum(1);
        data->save();
        EXPECT_EQ(readFile(broken), text);
        EXPECT_EQ(readSaved().find("_coinNum")->asString(), "10");
    }
}

TEST_F(SaveFile, EveryUnreadableSaveIsKeptUnderANameOfItsOwn) {
    const int saves = DataManager::MAX_KEPT_SAVES + 3;
    for (int n = 1; n <= saves; ++n) {
        writeSave("unreadable save number " + std::to_string(n));
        auto data = makePlaying();
        data->save();
        EXPECT_TRUE(data->getSaveError().empty()) << data->getSaveError();
        // Later copies are younger to the second, as they would be on a phone.
        const std::string kept =
            _dir + DataManager::keptSaveFileName(std::min(n, DataManager::MAX_KEPT_SAVES));
        // The loop is too quick for file times to tell the copies apart reliably, so their ages
        // are set by hand: copy 1 becomes saves - 1 hours old, copy MAX_KEPT_SAVES 3 hours. Later
        // copies keep their real time and are the youngest. last_write_time throws if the file is
        // missing, so this also checks that copy n has the n-th name.
        if (n <= DataManager::MAX_KEPT_SAVES) {
            std::filesystem::last_write_time(
                kept, std::filesystem::file_time_type::clock::now() - std::chrono::hours(saves - n));
        }
    }
    // The copies are at most MAX_KEPT_SAVES: the oldest made room each time, the newest all remain.
    std::set<std::string> texts;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(_dir)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(DataManager::BROKEN_SAVE_FILE_NAME)) {
            ++files;
            texts.insert(readFile(entry.path().string()));
        }
    }
    EXPECT_EQ(files, DataManager::MAX_KEPT_SAVES);
    EXPECT_EQ(texts.size(), static_cast<size_t>(DataManager::MAX_KEPT_SAVES));
    // With three saves more than the limit, numbers 1 to 3 are gone and the range starts at 4.
    for (int n = saves - DataManager::MAX_KEPT_SAVES + 1; n <= saves; ++n) {
        EXPECT_EQ(texts.count("unreadable save number " + std::to_string(n)), 1u) << n;
    }
    EXPECT_EQ(readSaved().asDict().size(), 56u);
}

TEST_F(SaveFile, AFileFarLargerThanASaveIsNotRead) {
    // A valid property list of 28 MB: four million booleans under one key.
    std::string body = "<key>_tutorialState</key><integer>40</integer><key>_openMedals</key><array>";
    // 30 MiB hold 4000000 entries of 7 bytes, 28000000 in all, without the string having to grow
    // on the way.
    body.reserve(30u << 20);
    for (int i = 0; i < 4000000; ++i) {
        body += "<true/>";
    }
    body += "</array>";
    writeSave(plist(body));
    auto data = make();
    // The file asks for state 40, so 0 shows that it was turned away as a whole and a first start
    // took its place.
    EXPECT_EQ(data->getTutorialState(), 0);
    EXPECT_FALSE(data->isOpenMedal(0));

    // Just under the cap is still a save.
    std::string padded = "<key>_tutorialState</key><integer>40</integer><key>_pad</key><string>";
    // The 1000 bytes held back leave room for the markup, so the whole file stays below
    // MAX_SAVE_FILE_BYTES. _pad is not one of the 56 keys, and it must not keep the others from
    // loading.
    padded += std::string(DataManager::MAX_SAVE_FILE_BYTES - 1000, 'x') + "</string>";
    writeSave(plist(padded));
    EXPECT_EQ(make()->getTutorialState(), 40);
}

TEST_F(SaveFile, AFailedSaveIsToldUntilASaveSucceeds) {
    auto data = makePlaying();
    data->save();
    EXPECT_EQ(data->getSaveError(), "");
    // A folder where the save belongs: the rename over it fails, the old state stays unread.
    std::filesystem::remove(savePath());
    // The save path itself becomes a folder with another inside it, which rename cannot replace
    // with a file.
    std::filesystem::create_directories(savePath() + "/inside");
    data->save();
    EXPECT_NE(data->getSaveError().find("cannot rename"), std::string::npos) << data->getSaveError();
    std::filesystem::remove_all(savePath());
    data->save();
    EXPECT_EQ(data->getSaveError(), "");
}

TEST_F(SaveFile, CounterReaderTakesLeadingDigitsOnly) {
    // end counts the characters used, including leading blanks and a plus sign: two blanks, a tab
    // and the 7 make 4. std::stoull would wrap -1 round to LIMIT and throw on 2^64, whereas this
    // reader returns no value for either.
    const struct {
        const char* text;
        std::optional<uint64_t> value;
        size_t end;
    } cases[] = {
        {"0", 0, 1},
        {"18446744073709551615", LIMIT, 20},
        {"  \t7", 7, 4},
        {"+12", 12, 3},
        {"12abc", 12, 2},
        {"", std::nullopt, 0},
        {"abc", std::nullopt, 0},
        {"-1", std::nullopt, 0},
        {"18446744073709551616", std::nullopt, 0},
        {"99999999999999999999999", std::nullopt, 0},
    };
    for (const auto& c : cases) {
        size_t end = 0;
        EXPECT_EQ(DataManager::stoull(c.text, &end), c.value) << c.text;
        EXPECT_EQ(end, c.end) << c.text;
    }
}

}  // namespace
}  // namespace state_test
