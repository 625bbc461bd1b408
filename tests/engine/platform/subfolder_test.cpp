/*
 * Tests that Subfolder opens only a real folder below a data folder and then works on that folder
 * without following links. The fixture sets up a data folder and a second one outside it; links
 * planted in the first point to the second, and the tests then look for changes there. One test
 * covers opening, one the file operations, and one a folder that is moved and replaced by a link
 * while it is open.
 */
#include "engine/platform/subfolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace engine::platform {
namespace {

namespace fs = std::filesystem;

// Both folders lie under one temporary root, so removing the root clears them together.
class SubfolderTest : public testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/ck_subfolder_XXXXXX";
        _dir = mkdtemp(pattern);
        // The slash at the end matters: names are appended to these paths directly.
        _data = _dir + "/data/";
        _outside = _dir + "/outside/";
        fs::create_directories(_data);
        fs::create_directories(_outside);
    }
    void TearDown() override { fs::remove_all(_dir); }

    // Opens by path and follows links, unlike the class under test, so it serves only to prepare
    // files. The temporary stream is closed at the end of the statement, which completes the
    // write.
    static void put(const std::string& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    }
    // A file that is missing also gives an empty string.
    static std::string contentOf(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::vector<std::string> outsideNames() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(_outside)) {
            names.push_back(entry.path().filename().string());
        }
        // Directory iteration has no fixed order, so the names are sorted to be comparable.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string _dir;
    std::string _data;
    std::string _outside;
};

TEST_F(SubfolderTest, OnlyARealFolderIsOpenedAndALinkOrAFileIsLeftAlone) {
    fs::create_symlink(_outside, _data + "linked");
    put(_data + "file", "x");
    // The target does not exist, so a check that follows links would find nothing here and Create
    // could go on to make a folder.
    fs::create_symlink(_dir + "/nowhere", _data + "dangling");
    const struct {
        const char* name;
        Subfolder::Mode mode;
        bool opened;
        const char* errorPart;  // "" when no reason is given
    } cases[] = {
        {"missing", Subfolder::Mode::Existing, false, ""},
        {"made", Subfolder::Mode::Create, true, ""},
        {"linked", Subfolder::Mode::Existing, false, "is a link"},
        {"linked", Subfolder::Mode::Create, false, "is a link"},
        {"dangling", Subfolder::Mode::Create, false, "is a link"},
        {"file", Subfolder::Mode::Existing, false, "is not a folder"},
        {"..", Subfolder::Mode::Existing, false, "not a folder name"},
        {"a/b", Subfolder::Mode::Create, false, "not a folder name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const Subfolder folder = Subfolder::open(_data, c.name, c.mode, error);
        EXPECT_EQ(folder.isOpen(), c.opened);
        // A missing folder in Existing mode is an ordinary answer and not an error: the folder is
        // not open and the reason stays empty.
        if (*c.errorPart) {
            EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        } else {
            EXPECT_EQ(error, "");
        }
    }
    // symlink_status looks at the entry itself, so a link to a folder would not pass.
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(_data + "made")));
    // Create must not have made the folder that the dangling link names.
    EXPECT_FALSE(fs::exists(_dir + "/nowhere"));
    EXPECT_EQ(outsideNames(), std::vector<std::string>{});
}

TEST_F(SubfolderTest, FilesAreReachedThroughTheOpenFolderNeverThroughALink) {
    std::string error;
    const Subfolder folder = Subfolder::open(_data, "kept", Subfolder::Mode::Create, error);
    ASSERT_TRUE(folder.isOpen()) << error;
    EXPECT_EQ(folder.path(), _data + "kept/");
    put(_outside + "victim", "untouched");
    fs::create_symlink(_outside + "victim", _data + "kept/link");
    put(_data + "kept/plain", "content");
    // Twice the 1000 bytes that the reads below allow.
    put(_data + "kept/big", std::string(2000, 'x'));
    fs::create_directory(_data + "kept/inner");
    put(_data + "kept/save.tmp-1-2-3", "half");

    std::vector<std::string> names = folder.fileNames();
    std::sort(names.begin(), names.end());
    // The link and the inner folder are left out, as only regular files are listed; a leftover
    // temporary is still among them.
    EXPECT_EQ(names, (std::vector<std::string>{"big", "plain", "save.tmp-1-2-3"}));
    // has asks whether the name is taken, by a link too, while isRegularFile judges the link
    // itself and not the file it points to.
    EXPECT_TRUE(folder.has("link"));
    EXPECT_FALSE(folder.isRegularFile("link"));

    const struct {
        const char* name;
        ReadResult result;
        const char* errorPart;
    } reads[] = {
        {"plain", ReadResult::Read, ""},
        {"missing", ReadResult::Missing, ""},
        {"link", ReadResult::Failed, "is a link"},
        {"big", ReadResult::Failed, "larger than the limit of 1000"},
        {"inner", ReadResult::Failed, "is a directory"},
        {"../data", ReadResult::Failed, "not a file of"},
    };
    for (const auto& c : reads) {
        SCOPED_TRACE(c.name);
        std::string out;
        std::string readError;
        EXPECT_EQ(folder.read(c.name, 1000, out, readError), c.result);
        // An empty errorPart is found in any text, so those rows check the result alone.
        EXPECT_NE(readError.find(c.errorPart), std::string::npos) << readError;
    }

    // A write replaces the link by a file of its own; a removal takes the link, not what it names.
    EXPECT_TRUE(folder.write("link", "new", error)) << error;
    EXPECT_TRUE(folder.isRegularFile("link"));
    fs::create_symlink(_outside + "victim", _data + "kept/other");
    EXPECT_TRUE(folder.remove("other", error)) << error;
    // remove takes files and links but refuses a folder.
    EXPECT_FALSE(folder.remove("inner", error));
    // Exactly one: the planted save.tmp-1-2-3. The write above must therefore have left no
    // temporary of its own.
    EXPECT_EQ(folder.removeLeftTemporaries(), 1);
    // The file behind both links is unchanged after one was overwritten and the other removed.
    EXPECT_EQ(contentOf(_outside + "victim"), "untouched");
    EXPECT_FALSE(folder.has("other"));
    EXPECT_FALSE(folder.has("save.tmp-1-2-3"));
}

// What is planted at the folder's name after it was opened is not followed either: every operation
// still reaches the folder that was opened.
TEST_F(SubfolderTest, AFolderSwappedForALinkAfterItWasOpenedIsStillTheOneUsed) {
    std::string error;
    const Subfolder folder = Subfolder::open(_data, "kept", Subfolder::Mode::Create, error);
    ASSERT_TRUE(folder.isOpen()) << error;
    put(_data + "kept/one", "1");
    // A rename keeps the folder itself and changes only its name, so the open folder is now
    // reached by path as moved, while kept leads outside.
    fs::rename(_data + "kept", _data + "moved");
    fs::create_symlink(_outside, _data + "kept");
    // A decoy with the same name: a remove that went by the path would delete this file instead.
    put(_outside + "one", "outside");

    EXPECT_TRUE(folder.write("two", "2", error)) << error;
    EXPECT_TRUE(folder.remove("one", error)) << error;
    // Neither operation reached the outside folder: two was not created there and one was not
    // removed.
    EXPECT_EQ(outsideNames(), std::vector<std::string>{"one"});
    EXPECT_EQ(contentOf(_outside + "one"), "outside");
    // Both changes are found in the renamed folder, the one that was opened.
    EXPECT_EQ(contentOf(_data + "moved/two"), "2");
    EXPECT_FALSE(fs::exists(_data + "moved/one"));
}

}  // namespace
}  // namespace engine::platform
