/*
 * Checks the in-memory and the file-backed settings store through the same calls: getInteger with
 * a default, setInteger and flush. Changes live in the store object until flush writes them, so
 * the file tests open a second store on the same path to see what was really saved. Files that are
 * broken, too large or hold entries of another type must lead to defaults and not to a failure.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/file_io.h"
#include "engine/platform/plist.h"
#include "engine/platform/settings_store.h"

using engine::platform::FileSettingsStore;
using engine::platform::MemorySettingsStore;

namespace {

// Gives a test its own folder and the path of a settings file in it. The file is not created, so a
// test starts without saved settings unless it writes some.
class SettingsFile : public testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/ck_settings_XXXXXX";
        _dir = mkdtemp(pattern);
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
    // Setting one key leaves the others unset, so they still answer the caller's default.
    EXPECT_EQ(store.getInteger("se", 1), 1);
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(store.getFlushCount(), 1);
}

// The first store is destroyed without a flush, and its changes are lost: destruction does not
// save. The same changes followed by flush are found by the next store.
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

// The document ends after a key, so nothing is taken from it, yet the store stays usable and flush
// writes a whole new file.
TEST_F(SettingsFile, AnUnreadableFileMeansDefaultsAndIsReplacedOnFlush) {
    {
        std::ofstream file(_path);
        file << "<plist><dict><key>sound</key>";
    }
    FileSettingsStore store(_path);
    EXPECT_EQ(store.getInteger("sound", 1), 1);
    store.setInteger("se", 0);
    ASSERT_TRUE(store.flush());
    // Reading the file with the plist loader shows that flush left a well-formed document, not
    // just one the store itself accepts.
    engine::platform::PlistValue root;
    std::string error;
    ASSERT_TRUE(engine::platform::loadPlistFile(_path, root, error)) << error;
    ASSERT_NE(root.find("se"), nullptr);
    EXPECT_EQ(root.find("se")->asInteger(), 0);
}

// The string "0" is not converted: sound answers its default 1, while the integer entry beside it
// is still used.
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

TEST_F(SettingsFile, FlushIntoAMissingDirectoryFails) {
    FileSettingsStore store(_dir + "/gone/settings.plist");
    store.setInteger("sound", 0);
    EXPECT_FALSE(store.flush());
}

// A settings file is a few hundred bytes; one beyond the cap of the game's own files is not read at
// all (it once cost hundreds of megabytes at every start), one just under it is.
TEST_F(SettingsFile, AFileBeyondTheCapIsNotReadAndMeansDefaults) {
    // The file says sound is 0 and the caller's default is 1, so the answer tells whether the file
    // was read.
    const std::string head = "<plist><dict><key>sound</key><integer>0</integer><key>padding</key><string>";
    const std::string tail = "</string></dict></plist>";
    const size_t cap = engine::platform::MAX_GAME_FILE_BYTES;
    const struct {
        size_t size;
        int64_t sound;
    } cases[] = {{cap, 0}, {cap + 1, 1}, {28 * 1024 * 1024, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        {
            std::ofstream file(_path, std::ios::trunc);
            // The padding fills what head and tail leave over, so the file is exactly c.size bytes
            // long and the cap can be tested to the byte: cap is read, cap + 1 is not.
            file << head << std::string(c.size - head.size() - tail.size(), 'x') << tail;
        }
        ASSERT_EQ(std::filesystem::file_size(_path), c.size);
        EXPECT_EQ(FileSettingsStore(_path).getInteger("sound", 1), c.sound);
    }
}
