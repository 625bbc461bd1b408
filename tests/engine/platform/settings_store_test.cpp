/*
 * Checks integer settings kept in memory and in a property list file. A value set is visible at
 * once in the same store but reaches the disk through flush alone. The file tests share a fixture
 * that gives each one a fresh directory, and they open a second store on the same path to stand
 * for a restart.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/plist.h"
#include "engine/platform/settings_store.h"

using engine::platform::FileSettingsStore;
using engine::platform::MemorySettingsStore;

namespace {

class SettingsFile : public testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/ck_settings_XXXXXX";
        _dir = mkdtemp(pattern);
        // Only the path is made here; the file does not exist until a test writes it.
        _path = _dir + "/settings.plist";
    }
    void TearDown() override { std::filesystem::remove_all(_dir); }

    std::string _dir;
    std::string _path;
};

}  // namespace

TEST(MemorySettings, AnswersDefaultsUntilSet) {
    MemorySettingsStore store;
    EXPECT_EQ(store.getInteger("sound", 1), 1);
    store.setInteger("sound", 0);
    EXPECT_EQ(store.getInteger("sound", 1), 0);
    EXPECT_EQ(store.getInteger("se", 1), 1);
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(store.getFlushCount(), 1);
}

// The first store goes out of scope without a flush, so the next one finds no value and answers
// the default: destruction does not save.
TEST_F(SettingsFile, ValuesSurviveARestartOnlyAfterFlush) {
    {
        FileSettingsStore store(_path);
        EXPECT_EQ(store.getInteger("push", 1), 1);
        store.setInteger("push", 0);
        store.setInteger("footer", -7);
        EXPECT_EQ(store.getInteger("push", 1), 0);
    }
    EXPECT_EQ(FileSettingsStore(_path).getInteger("push", 1), 1);
    {
        FileSettingsStore store(_path);
        store.setInteger("push", 0);
        store.setInteger("footer", -7);
        ASSERT_TRUE(store.flush());
    }
    FileSettingsStore reopened(_path);
    EXPECT_EQ(reopened.getInteger("push", 1), 0);
    EXPECT_EQ(reopened.getInteger("footer", 1), -7);
    EXPECT_EQ(reopened.getInteger("animation", 1), 1);
}

// The text breaks off after a key. Loading it must not fail the store, and the flush must leave a
// file that parses again.
TEST_F(SettingsFile, AnUnreadableFileMeansDefaultsAndIsReplacedOnFlush) {
    {
        std::ofstream file(_path);
        file << "<plist><dict><key>sound</key>";
    }
    FileSettingsStore store(_path);
    EXPECT_EQ(store.getInteger("sound", 1), 1);
    store.setInteger("se", 0);
    ASSERT_TRUE(store.flush());
    engine::platform::PlistValue root;
    std::string error;
    ASSERT_TRUE(engine::platform::loadPlistFile(_path, root, error)) << error;
    ASSERT_NE(root.find("se"), nullptr);
    EXPECT_EQ(root.find("se")->asInteger(), 0);
}

// The string "0" is not converted, so "sound" answers its default 1, while the integer beside it
// is still read.
TEST_F(SettingsFile, EntriesOfOtherTypesAreIgnored) {
    {
        std::ofstream file(_path);
        file << "<plist><dict><key>sound</key><string>0</string><key>se</key><integer>0</integer>"
                "</dict></plist>";
    }
    FileSettingsStore store(_path);
    EXPECT_EQ(store.getInteger("sound", 1), 1);
    EXPECT_EQ(store.getInteger("se", 1), 0);
}

// flush does not create directories; it reports the failure through its result.
TEST_F(SettingsFile, FlushIntoAMissingDirectoryFails) {
    FileSettingsStore store(_dir + "/gone/settings.plist");
    store.setInteger("sound", 0);
    EXPECT_FALSE(store.flush());
}
