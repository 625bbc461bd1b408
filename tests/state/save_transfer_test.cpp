/*
 * These tests move saved games in and out of a save directory through real files and check what
 * ends up on disk. Each one needing a save has a DataManager write it into _dir, then exports it
 * or writes a plist of its own and hands that to the import. Results are judged by the summary, by
 * the bytes of the save file, by the listed backups, or by loading the imported directory into a
 * second DataManager. The import gets the current time as an argument, separate from the fixture's
 * clock, so a test that moves time has to set both.
 */
#include <filesystem>

#include "state/save_backups.h"
#include "state/save_transfer.h"
#include "state_fixture.h"

namespace state_test {
namespace {

using engine::platform::PlistValue;

class Transfer : public StateTest {
  protected:
    void SetUp() override {
        StateTest::SetUp();
        // The second directory lies inside _dir, so the fixture's remove_all clears it too.
        _other = _dir + "other/";
        std::filesystem::create_directories(_other);
    }

    // Leaves a save on disk in _dir and returns the state that wrote it. It starts from
    // makePlaying because saving needs a finished tutorial.
    std::unique_ptr<DataManager> savedGame() {
        auto data = makePlaying();
        data->addCoinNum(123456789);
        data->setCastleLv(3);
        // Eight monsters go to two areas, so the summary's openedAreas of 2 shows that it counts
        // areas and not monsters.
        for (int i = 0; i < 4; ++i) {
            data->addAreaNum(0);
            data->addAreaNum(1);
        }
        data->setTrueOpenMedal(2);
        data->save();
        return data;
    }

    std::string _other;
};

TEST_F(Transfer, ExportThenImportGivesTheSameState) {
    auto data = savedGame();
    const std::string file = _dir + "exported.plist";
    std::string error;
    ASSERT_TRUE(save_transfer::exportSave(_dir, file, error)) << error;

    save_transfer::Summary summary;
    // The import goes to a directory that holds no save yet, so nothing there has to be replaced.
    ASSERT_TRUE(save_transfer::importSave(_other, file, START, summary, error)) << error;
    EXPECT_EQ(summary.coins, 123456789u);
    EXPECT_EQ(summary.castleLevel, 3);
    EXPECT_EQ(summary.openedAreas, 2);
    EXPECT_EQ(summary.medals, data->getClearMedalNum());

    // Only the writable path differs from the first state's environment, so this DataManager gets
    // its saved values from the imported file.
    DataManager::Environment env = environment();
    env.writablePath = _other;
    DataManager imported(std::move(env));
    EXPECT_EQ(imported.getSaveDictionary(), data->getSaveDictionary());
}

TEST_F(Transfer, ImportKeepsABackupOfTheSaveItReplaces) {
    savedGame();
    const std::string before = readFile(savePath());
    const std::string file = _other + "in.plist";
    { std::ofstream(file, std::ios::binary) << before; }
    // The clock and the time passed to the import move together to START + 10. The backup must
    // carry that moment, not START, when the save was written.
    _clock.advance(10);
    save_transfer::Summary summary;
    std::string error;
    ASSERT_TRUE(save_transfer::importSave(_dir, file, START + 10, summary, error)) << error;
    const auto kept = SaveBackups(_dir).list(START + 10);
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.front().time, START + 10);
    EXPECT_EQ(readFile(kept.front().path), before);
}

TEST_F(Transfer, ImportRefusesWhatTheLoadWouldChangeAndLeavesTheSaveAlone) {
    savedGame();
    const std::string before = readFile(savePath());
    const std::string good = readFile(savePath());
    // The save with the value element after `key` replaced by `element`.
    auto withValue = [&](const std::string& key, const std::string& element) {
        std::string text = good;
        const size_t at = text.find("<key>" + key + "</key>");
        EXPECT_NE(at, std::string::npos) << key;
        // The 6 is the length of "</key>": the search resumes behind the key's own closing tag, so
        // the next '<' opens the value element.
        const size_t begin = text.find('<', text.find("</key>", at) + 6);
        // The first "</" behind the value's start closes it, and the + 1 takes in the '>'. In
        // <integer>3</integer> the whole element goes, tags included, so a case can change the
        // type as well as the value. This suits plain values, not nested or self-closing ones.
        const size_t end = text.find('>', text.find("</", begin)) + 1;
        return text.replace(begin, end - begin, element);
    };
    auto withKeyBefore = [&](const std::string& key, const std::string& inserted) {
        std::string text = good;
        // A whole key and value pair goes in front of an existing key, so keys and values still
        // alternate and the file stays a well-formed list.
        return text.insert(text.find("<key>" + key + "</key>"), inserted);
    };
    // The rows range from broken structure to a single bad value. The wrong-type row holds the
    // very amount that was saved, 123456789, so its element type is the one thing to refuse.
    // 253402300800 is the first second of the year 10000 in UTC.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"another program's list", plist("<key>WindowWidth</key><integer>800</integer>")},
        {"an unknown key beside the save's",
         withKeyBefore("_coinNum", "<key>_bonusNum</key><integer>1</integer>")},
        {"castle level out of range", withValue("_castleLv", "<integer>99</integer>")},
        {"a negative monster count", withValue("_areaNum0", "<integer>-4</integer>")},
        {"coins that are no number", withValue("_coinNum", "<string>lots</string>")},
        {"coins of the wrong type", withValue("_coinNum", "<integer>123456789</integer>")},
        {"a last save beyond the year 9999", withValue("_lastSaveTime", "<integer>253402300800</integer>")},
        {"a root that is no dictionary", "<plist version=\"1.0\"><array/></plist>"},
    };
    for (const auto& c : cases) {
        const std::string file = _other + "candidate.plist";
        { std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text; }
        save_transfer::Summary summary;
        std::string error;
        EXPECT_FALSE(save_transfer::importSave(_dir, file, START, summary, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        // The comparison is with the bytes from before the loop, so damage done by one refused
        // file would also show in the rows after it.
        EXPECT_EQ(readFile(savePath()), before) << c.what;
    }
}

// Two imports in one second, then weeks of play: the save the first import replaced is still there.
TEST_F(Transfer, TheSaveAnImportReplacedSurvivesLaterImportsAndSaves) {
    savedGame();
    const std::string original = readFile(savePath());
    // Two saves of another game, each played to its own coins.
    auto candidate = [&](uint64_t coins) {
        DataManager::Environment env = environment();
        env.writablePath = _other;
        DataManager other(std::move(env));
        while (other.getTutorialState() < DataManager::TUTORIAL_FINISHED) {
            other.incTutorialState();
        }
        // Emptying the purse first makes the balance exactly `coins`, whatever a new state starts
        // with.
        other.subCoinNum(other.getCoinNum());
        other.addCoinNum(coins);
        other.save();
        const std::string file = _other + std::to_string(coins) + ".plist";
        // Moving the save away means the next candidate's DataManager finds no save under that
        // name in _other.
        std::filesystem::rename(_other + DataManager::SAVE_FILE_NAME, file);
        return file;
    };
    // Both imports are stamped START + 10. The first replaces the original, the second replaces
    // the 5-coin save, so two different saves need backups for the same second.
    for (uint64_t coins : {5, 6}) {
        save_transfer::Summary summary;
        std::string error;
        ASSERT_TRUE(save_transfer::importSave(_dir, candidate(coins), START + 10, summary, error)) << error;
        EXPECT_EQ(summary.coins, coins);
    }
    // Each day loads the save again, changes it and saves it, so thirty daily saves give any
    // thinning of old backups the chance to drop the original.
    for (int day = 1; day <= 30; ++day) {
        _clock.set(START + day * 86400);
        auto data = make();
        data->addCoinNum(1);
        data->save();
    }
    int keptOriginals = 0;
    for (const auto& backup : SaveBackups(_dir).list(_clock.now())) {
        if (backup.kind == SaveBackups::Kind::BeforeImport) {
            keptOriginals += readFile(backup.path) == original ? 1 : 0;
        }
    }
    // Zero would mean that the original was overwritten or thinned out. The second import's backup
    // holds the 5-coin save and so does not count.
    EXPECT_EQ(keptOriginals, 1);
}

TEST_F(Transfer, AFileLargerThanASaveIsRefusedForItsSize) {
    savedGame();
    const std::string before = readFile(savePath());
    std::string big = before;
    // The padding value alone is as long as the limit, so the rest of the file puts it over. It
    // goes in before the closing tag to keep the list well formed.
    big.insert(big.find("</dict>"), "<key>_padding</key><string>" +
                                        std::string(DataManager::MAX_SAVE_FILE_BYTES, 'x') + "</string>");
    const std::string file = _other + "big.plist";
    { std::ofstream(file, std::ios::binary) << big; }
    save_transfer::Summary summary;
    std::string error;
    EXPECT_FALSE(save_transfer::importSave(_dir, file, START, summary, error));
    // The padding key is also unknown to the save, which is a ground for refusal in itself, so the
    // message is matched to tie this refusal to the size.
    EXPECT_NE(error.find("larger than the limit of " + std::to_string(DataManager::MAX_SAVE_FILE_BYTES)),
              std::string::npos)
        << error;
    EXPECT_EQ(readFile(savePath()), before);
}

// A run that goes on past the last time the game keeps (the end of 9999) saves what its load takes
// back, so its own export is importable.
TEST_F(Transfer, ASaveMadeAfterTheLastTimeIsImportable) {
    // The fever starts 10 seconds before the last time, the save is made 50 seconds after it, and
    // the princess is due 20000 seconds after it.
    _clock.set(DataManager::LATEST_TIME - 10);
    auto data = makePlaying();
    data->addCoinNum(1000);
    data->startSnsFever();
    _clock.set(DataManager::LATEST_TIME + 50);
    data->setNextPrincessTime(DataManager::LATEST_TIME + 20000);
    data->save();
    ASSERT_EQ(data->getSaveError(), "");
    // The clock reads LATEST_TIME + 50 here, so the saved time has to be held at the limit.
    EXPECT_EQ(data->getSaveDictionary().find("_lastSaveTime")->asInteger(), DataManager::LATEST_TIME);

    const std::string file = _dir + "exported.plist";
    std::string error;
    ASSERT_TRUE(save_transfer::exportSave(_dir, file, error)) << error;
    PlistValue contents;
    save_transfer::Summary summary;
    // The check reads the export with LATEST_TIME as the current time, so a stored time past the
    // limit could not pass as merely recent.
    EXPECT_TRUE(save_transfer::checkSaveFile(file, DataManager::LATEST_TIME, contents, summary, error))
        << error;
    EXPECT_EQ(summary.coins, 1000u);
}

// The fixture creates no save by itself, so the export has nothing to read. It must also leave no
// empty or partial output file behind.
TEST_F(Transfer, ExportWithoutASaveFails) {
    std::string error;
    EXPECT_FALSE(save_transfer::exportSave(_dir, _dir + "out.plist", error));
    EXPECT_FALSE(std::filesystem::exists(_dir + "out.plist"));
}

}  // namespace
}  // namespace state_test
