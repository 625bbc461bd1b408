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

TEST_F(Backups, WithoutBackupsAnUnreadableSaveStartsAnew) {
    writeSave("not a save");
    auto data = make();
    EXPECT_EQ(data->getCoinNum(), 0u);
    EXPECT_EQ(data->getTutorialState(), 0);
    EXPECT_EQ(data->takeRestoredBackupTime(), 0);
}

}  // namespace
}  // namespace state_test
