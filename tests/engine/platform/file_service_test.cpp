/*
 * Tests how FileService finds files through an ordered list of directories, reads them whole,
 * prepares the writable directory and replaces files atomically. The fixture builds two
 * directories that both hold plist/strings_ja.plist with different text, so the path or the
 * content found tells which directory won. Each test gets a new service without search paths and
 * sets those it needs. Files are checked through a separate plain read, not through the service
 * alone.
 */
#include "engine/platform/file_service.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

using engine::platform::FileService;

namespace {

class FileServiceTest : public testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/ck_files_XXXXXX";
        _dir = mkdtemp(pattern);
        std::filesystem::create_directories(_dir + "/first/plist");
        std::filesystem::create_directories(_dir + "/second/plist");
        // A directory with the name of an image, to show that a lookup asks for a file and not
        // just for an entry that exists.
        std::filesystem::create_directories(_dir + "/second/only_dir.png");
        put("first/plist/strings_ja.plist", "first");
        put("second/plist/strings_ja.plist", "second");
        // The length is given because building the string from the literal alone would stop at the
        // zero byte.
        put("second/btn.mp3", std::string("a\0b", 3));
    }
    void TearDown() override { std::filesystem::remove_all(_dir); }

    void put(const std::string& name, const std::string& text) {
        std::ofstream(_dir + "/" + name, std::ios::binary) << text;
    }
    // Takes the bytes unformatted, so white space and zero bytes are kept; a missing file gives an
    // empty string.
    std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string _dir;
    FileService _files;
};

}  // namespace

TEST_F(FileServiceTest, ResolvesThroughSearchPathsInOrder) {
    // One path ends in a slash and the other does not, yet the expected results have a single
    // slash before the file name in both cases.
    _files.setSearchPaths({_dir + "/first", _dir + "/second/"});
    const std::string first = _dir + "/first/plist/strings_ja.plist";
    const std::string second = _dir + "/second/plist/strings_ja.plist";
    struct Case {
        std::string name;
        std::string expected;
    } cases[] = {
        {"plist/strings_ja.plist", first},
        {"btn.mp3", _dir + "/second/btn.mp3"},
        {"missing.png", ""},
        {"", ""},
        {"only_dir.png", ""},  // a directory is not a file
        {"plist", ""},
        {second, second},  // absolute names pass through
        {_dir + "/first/btn.mp3", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(_files.fullPathForFilename(c.name), c.expected) << c.name;
        // The two lookups have to agree: an empty path means that the file does not exist.
        EXPECT_EQ(_files.isFileExist(c.name), !c.expected.empty()) << c.name;
    }
    // The flag puts the directory in front. The second copy of the strings now wins, where the
    // first one did before.
    _files.addSearchPath(_dir + "/second", true);
    EXPECT_EQ(_files.fullPathForFilename("plist/strings_ja.plist"), second);
    _files.setSearchPaths({});
    EXPECT_EQ(_files.fullPathForFilename("btn.mp3"), "");
}

// A relative directory (as `--assets build/assets` gives) is taken from the current directory when it
// is set, so a found path reads the same file when it is looked up again, after a change of directory too.
TEST_F(FileServiceTest, RelativeSearchPathsGiveAbsolutePathsThatResolveAgain) {
    std::filesystem::path before = std::filesystem::current_path();
    // The current directory belongs to the whole process. It is changed only while the paths are
    // set and restored before any lookup, so the results can only be right if the paths were made
    // absolute at that moment.
    std::filesystem::current_path(_dir);
    _files.setSearchPaths({"second"});
    _files.addSearchPath("./first/", true);
    std::filesystem::current_path(before);
    const std::string found = _files.fullPathForFilename("plist/strings_ja.plist");
    EXPECT_EQ(found, _dir + "/first/plist/strings_ja.plist");
    EXPECT_EQ(_files.fullPathForFilename(found), found);
    EXPECT_EQ(_files.getStringFromFile(found), "first");
    EXPECT_EQ(_files.getStringFromFile("btn.mp3"), std::string("a\0b", 3));
}

TEST_F(FileServiceTest, ReadsWholeFilesAndNothingForMissingOnes) {
    _files.setSearchPaths({_dir + "/second"});
    EXPECT_EQ(_files.getStringFromFile("btn.mp3"), std::string("a\0b", 3));
    EXPECT_EQ(_files.getDataFromFile("btn.mp3"), (std::vector<uint8_t>{'a', 0, 'b'}));
    EXPECT_TRUE(_files.getDataFromFile("nothing.mp3").empty());
    EXPECT_TRUE(_files.getStringFromFile("only_dir.png").empty());

    // 307200 bytes, with one different byte near the middle. The comparison would notice a file
    // cut short or a part of it out of place.
    std::string big(300 * 1024, 'x');
    big[150000] = 'y';
    put("second/big.bin", big);
    EXPECT_EQ(_files.getStringFromFile("big.bin"), big);
}

TEST_F(FileServiceTest, WritablePathEndsInASlashAndIsCreated) {
    // Until a path is set the result is empty, not a lone slash that would point at the root.
    EXPECT_EQ(_files.getWritablePath(), "");
    // Neither "data" nor "nested" exists yet, so both levels have to be created.
    _files.setWritablePath(_dir + "/data/nested");
    EXPECT_EQ(_files.getWritablePath(), _dir + "/data/nested/");
    EXPECT_TRUE(std::filesystem::is_directory(_dir + "/data/nested"));
    _files.setWritablePath(_dir + "/data/");
    EXPECT_EQ(_files.getWritablePath(), _dir + "/data/");
}

// The texts shrink from 10000 bytes to 2 and then to 0, so writing over the old content without
// replacing it would leave a tail behind.
TEST_F(FileServiceTest, AtomicWriteReplacesTheWholeFileAndLeavesNoTemporary) {
    const std::string path = _dir + "/save.plist";
    std::string error;
    const std::string longText(10000, 'L');
    ASSERT_TRUE(_files.writeFileAtomically(
        path, std::span(reinterpret_cast<const uint8_t*>(longText.data()), longText.size()), error))
        << error;
    const uint8_t shortText[] = {'s', 'h'};
    ASSERT_TRUE(_files.writeFileAtomically(path, shortText, error)) << error;
    EXPECT_EQ(read(path), "sh");
    // An empty span is a valid write that leaves an empty file; it is neither an error nor a
    // removal.
    ASSERT_TRUE(_files.writeFileAtomically(path, {}, error)) << error;
    EXPECT_EQ(read(path), "");
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(_dir)) {
        ++entries;
    }
    EXPECT_EQ(entries, 3u);  // first, second, save.plist
}

TEST_F(FileServiceTest, AtomicWriteFailureKeepsTheOldFileAndSaysWhy) {
    const uint8_t bytes[] = {'n', 'e', 'w'};
    std::string error;
    // Unlike setting the writable path, a write does not create missing parent directories, and
    // the error has to name the path.
    EXPECT_FALSE(_files.writeFileAtomically(_dir + "/no/such/dir/save.plist", bytes, error));
    EXPECT_NE(error.find("/no/such/dir/"), std::string::npos) << error;

    // The target is a non-empty directory: the rename fails and the directory and its file stay.
    error.clear();
    EXPECT_FALSE(_files.writeFileAtomically(_dir + "/first", bytes, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(read(_dir + "/first/plist/strings_ja.plist"), "first");
    EXPECT_FALSE(std::filesystem::exists(_dir + "/first.tmp" + std::to_string(getpid())));

    error.clear();
    // A path that ends in a slash has no file name to write to.
    EXPECT_FALSE(_files.writeFileAtomically(_dir + "/", bytes, error));
    EXPECT_FALSE(error.empty());
}
