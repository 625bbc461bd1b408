#include <filesystem>
#include <set>

#include "state/save_backups.h"
#include "state_fixture.h"

namespace state_test {
namespace {

class Backups : public StateTest {
  protected:
    SaveBackups backups() const { return SaveBackups(_dir); }
    std::vector<SaveBackups::Backup> listed() const { return backups().list(_clock.now()); }

    // A playing state with `coins` saved at the clock's time.
    void saveWith(uint64_t coins) {
        auto data = makePlaying();
        data->subCoinNum(data->getCoinNum());
        data->addCoinNum(coins);
        data->save();
    }
};

TEST_F(Backups, AtMostOneEveryTenMinutesAndOneForANewDay) {
    saveWith(1);
    _clock.advance(599);
    saveWith(2);
    ASSERT_EQ(listed().size(), 1u);
    EXPECT_EQ(listed().front().time, START);
    _clock.advance(1);
    saveWith(3);
    ASSERT_EQ(listed().size(), 2u);
    EXPECT_EQ(listed().front().time, START + 600);
    // 23:59:00 then 00:00:30 the next day: a new day makes a backup at once.
    _clock.set(START + 86400 - 60);
    saveWith(4);
    _clock.set(START + 86400 + 30);
    saveWith(5);
    EXPECT_EQ(listed().size(), 4u);
}

TEST_F(Backups, RotateToTheNewestFiveAndTheNewestOfSevenDays) {
    // Four saves a day for twenty days.
    for (int save = 0; save < 80; ++save) {
        _clock.set(START + save * 6 * 3600);
        saveWith(static_cast<uint64_t>(save));
    }
    const auto kept = listed();
    // The last day's four and one of the day before are the newest five; five more days give one each.
    ASSERT_EQ(kept.size(), 10u);
    EXPECT_EQ(kept.front().time, START + 79 * 6 * 3600);
    EXPECT_EQ(kept[4].time, START + 75 * 6 * 3600);
    std::set<int64_t> olderDays;
    for (size_t i = 5; i < kept.size(); ++i) {
        // The newest of its day: the 18:00 save.
        EXPECT_EQ((kept[i].time - START) % 86400, 18 * 3600) << i;
        olderDays.insert((kept[i].time - START) / 86400);
    }
    EXPECT_EQ(olderDays, (std::set<int64_t>{13, 14, 15, 16, 17}));
}

TEST_F(Backups, ABrokenOrMissingSaveComesBackFromTheNewestReadableBackup) {
    saveWith(111);
    _clock.advance(700);
    saveWith(222);
    _clock.advance(700);
    saveWith(333);
    const auto kept = listed();
    ASSERT_EQ(kept.size(), 3u);
    // The newest backup is damaged too: the one before it is taken.
    { std::ofstream(kept.front().path, std::ios::binary) << "<plist><dict><key>_coinNum"; }

    writeSave("not a save");
    auto restored = make();
    EXPECT_EQ(restored->getCoinNum(), 222u);
    EXPECT_EQ(restored->takeRestoredBackupTime(), START + 700);
    EXPECT_EQ(restored->takeRestoredBackupTime(), 0);
    EXPECT_GE(restored->getTutorialState(), DataManager::TUTORIAL_FINISHED);
    // The broken file is still kept aside when the restored state is saved over it.
    restored->save();
    bool keptAside = false;
    for (const auto& entry : std::filesystem::directory_iterator(_dir)) {
        keptAside |= entry.path().filename().string().rfind("data.plist.broken", 0) == 0;
    }
    EXPECT_TRUE(keptAside);

    std::filesystem::remove(savePath());
    auto again = make();
    EXPECT_EQ(again->getCoinNum(), 222u);
    EXPECT_GT(again->takeRestoredBackupTime(), 0);
}

// A save file's text holding `coins`, as the game writes it.
std::string saveText(uint64_t coins, int tutorialState = DataManager::TUTORIAL_FINISHED) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist "
           "version=\"1.0\"><dict><key>_coinNum</key><string>" +
           std::to_string(coins) + "</string><key>_tutorialState</key><integer>" +
           std::to_string(tutorialState) + "</integer></dict></plist>\n";
}

// backups/ as a link to a folder elsewhere: nothing there is restored, removed or written, however
// many saves follow, and the game saves on without backups.
TEST_F(Backups, ALinkedBackupsFolderIsRefusedAndNothingBehindItIsTouched) {
    char pattern[] = "/tmp/ck_elsewhere_XXXXXX";
    const std::string elsewhere = std::string(mkdtemp(pattern)) + "/";
    for (int i = 0; i < 20; ++i) {
        std::ofstream(elsewhere + "data-" + std::to_string(START - 3600 * i) + ".plist") << saveText(999);
    }
    std::filesystem::create_directory_symlink(elsewhere, _dir + "backups");

    writeSave("not a save");
    auto data = make();
    EXPECT_EQ(data->getCoinNum(), 0u);
    EXPECT_EQ(data->takeRestoredBackupTime(), 0);
    for (int save = 0; save < 40; ++save) {
        _clock.set(START + save * 4 * 3600);
        saveWith(static_cast<uint64_t>(save));
    }
    int planted = 0;
    for (const auto& entry : std::filesystem::directory_iterator(elsewhere)) {
        EXPECT_EQ(readFile(entry.path().string()), saveText(999)) << entry.path();
        ++planted;
    }
    EXPECT_EQ(planted, 20);
    EXPECT_TRUE(std::filesystem::is_symlink(_dir + "backups"));
    EXPECT_EQ(make()->getCoinNum(), 39u);
    std::filesystem::remove_all(elsewhere);
}

// One run under a clock years ahead left a backup: a restore takes the newest genuine backup, and the
// one from the future goes once five genuine ones are newer.
TEST_F(Backups, ABackupDatedAheadOfNowNeverWinsAndGoesOnceFiveAreNewer) {
    saveWith(222);
    const std::string ahead = _dir + "backups/data-" + std::to_string(START + 10 * 365 * 86400) + ".plist";
    const std::string nearlyNow = _dir + "backups/data-" + std::to_string(START + 3600) + ".plist";
    std::ofstream(ahead) << saveText(999);
    // Less than a day ahead is a clock's ordinary drift: that backup counts as it is dated.
    std::ofstream(nearlyNow) << saveText(333);
    ASSERT_EQ(listed().size(), 3u);
    EXPECT_EQ(listed().front().path, nearlyNow);
    EXPECT_EQ(listed().back().path, ahead);
    EXPECT_TRUE(listed().back().ahead);

    std::filesystem::remove(nearlyNow);
    writeSave("not a save");
    EXPECT_EQ(make()->getCoinNum(), 222u);
    // With the first, four genuine backups: the one ahead of now is still the fifth.
    for (int save = 1; save <= 3; ++save) {
        _clock.advance(SaveBackups::MIN_SPACING);
        saveWith(static_cast<uint64_t>(save));
    }
    EXPECT_TRUE(std::filesystem::exists(ahead));
    _clock.advance(SaveBackups::MIN_SPACING);
    saveWith(5);
    EXPECT_FALSE(std::filesystem::exists(ahead));
    EXPECT_EQ(listed().size(), 5u);
}

TEST_F(Backups, BackupsOfOneSecondEachGetANameOfTheirOwn) {
    std::string error;
    for (uint64_t coins : {1, 2, 3}) {
        writeSave(saveText(coins));
        ASSERT_TRUE(backups().keep(savePath(), START, error, true)) << error;
    }
    const auto kept = listed();
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].path, _dir + "backups/data-" + std::to_string(START) + "-3.plist");
    EXPECT_EQ(kept[2].path, _dir + "backups/data-" + std::to_string(START) + ".plist");
    EXPECT_NE(readFile(kept[0].path).find("<string>3</string>"), std::string::npos);
    EXPECT_NE(readFile(kept[2].path).find("<string>1</string>"), std::string::npos);
}

// A backup is held to the save's own size cap: a larger one is passed over for an older one.
TEST_F(Backups, ABackupLargerThanASaveIsNotRestored) {
    saveWith(222);
    std::string big = saveText(999);
    big.insert(big.find("</dict>"), "<key>_padding</key><string>" +
                                        std::string(DataManager::MAX_SAVE_FILE_BYTES, 'x') + "</string>");
    std::ofstream(_dir + "backups/data-" + std::to_string(START + 60) + ".plist") << big;
    _clock.advance(120);
    writeSave("not a save");
    auto restored = make();
    EXPECT_EQ(restored->getCoinNum(), 222u);
    EXPECT_EQ(restored->takeRestoredBackupTime(), START);
}

TEST_F(Backups, WithoutBackupsAnUnreadableSaveStartsAnew) {
    writeSave("not a save");
    auto data = make();
    EXPECT_EQ(data->getCoinNum(), 0u);
    EXPECT_EQ(data->getTutorialState(), 0);
    EXPECT_EQ(data->takeRestoredBackupTime(), 0);
}

}  // namespace
}  // namespace state_test
