/*
 * Pins down how files are read, appended to and atomically replaced when links, pipes, directories
 * or other writers are in the way. Each test has a temporary directory of its own and checks
 * results with plain streams, independent of the functions under test. Reading gives a three-way
 * result, while appending and writing return a flag; all of them explain a failure in an error
 * text. The last test covers the names of temporaries and their removal.
 */
#include "engine/platform/file_io.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace engine::platform {
namespace {

namespace fs = std::filesystem;

class FileIo : public testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/ck_file_io_XXXXXX";
        _dir = mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(_dir); }

    std::string path(const std::string& name) const { return _dir + "/" + name; }
    // A file that does not exist gives an empty string, which the test with several writers relies
    // on before the first write has landed.
    static std::string contentOf(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The stream is a temporary, so the file is closed and complete when this returns.
    static void put(const std::string& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    }

    std::string _dir;
};

// Opening a pipe normally blocks until the other end is opened, which nobody does here, so a
// reader that waited would hang the test.
TEST_F(FileIo, OnlyRegularFilesAreReadAndNothingWaitsOnAPipe) {
    put(path("plain"), "content");
    put(path("big"), std::string(2000, 'x'));
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0644), 0);
    fs::create_directory(path("folder"));
    // The link leads to a file that is readable by its own name, so the refusal can only come from
    // the link itself.
    fs::create_symlink(path("plain"), path("link"));
    const struct {
        const char* name;
        ReadResult result;
        const char* errorPart;
    } cases[] = {
        {"plain", ReadResult::Read, ""},
        {"missing", ReadResult::Missing, ""},
        {"pipe", ReadResult::Failed, "is a pipe"},
        {"folder", ReadResult::Failed, "is a directory"},
        {"link", ReadResult::Failed, "is a link"},
        {"big", ReadResult::Failed, "larger than the limit of 1000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A marker: in the failing cases it must still be there afterwards, since only a
        // successful read may change the output.
        std::string out = "before";
        std::string error;
        EXPECT_EQ(readRegularFile(path(c.name), 1000, out, error), c.result);
        // An empty part is found in any text, so the first two rows demand nothing of the message.
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        EXPECT_EQ(out, c.result == ReadResult::Read ? "content" : "before");
    }
}

TEST_F(FileIo, AppendingNeverGoesThroughALinkOrIntoAPipe) {
    put(path("victim"), "untouched");
    fs::create_symlink(path("victim"), path("log"));
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0644), 0);
    std::string error;
    EXPECT_FALSE(appendToFile(path("log"), "line\n", error));
    EXPECT_FALSE(appendToFile(path("pipe"), "line\n", error));
    // Shows that the refused append did not reach the file behind the link.
    EXPECT_EQ(contentOf(path("victim")), "untouched");
    EXPECT_TRUE(appendToFile(path("new"), "one\n", error)) << error;
    EXPECT_TRUE(appendToFile(path("new"), "two\n", error)) << error;
    EXPECT_EQ(contentOf(path("new")), "one\ntwo\n");
}

TEST_F(FileIo, AnAtomicWriteReplacesLinksAndPipesWithoutFollowingThem) {
    put(path("victim"), "untouched");
    fs::create_symlink(path("victim"), path("linked"));
    // A trap for a temporary with the fixed name "linked.tmp": writing to that name would go
    // through the link and change the victim.
    fs::create_symlink(path("victim"), path("linked.tmp"));
    ASSERT_EQ(::mkfifo(path("piped").c_str(), 0644), 0);
    for (const char* name : {"linked", "piped", "fresh"}) {
        std::string error;
        EXPECT_TRUE(writeFileAtomically(path(name), "new", error)) << name << ": " << error;
        // symlink_status looks at the entry itself. A link left in place would fail here, although
        // it leads to a regular file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path(name)))) << name;
        EXPECT_EQ(contentOf(path(name)), "new") << name;
    }
    EXPECT_EQ(contentOf(path("victim")), "untouched");
    // Only the files written and the planted ones are there: no temporary is left.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(_dir)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no defined order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"fresh", "linked", "linked.tmp", "piped", "victim"}));
}

// Writers on the same file each use a temporary of their own: the file is always one whole write.
TEST_F(FileIo, WritersAtTheSameTimeNeverMixTheirFiles) {
    const std::string target = path("shared");
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w) {
        // The index is captured by value because the loop goes on changing it while the threads
        // start.
        writers.emplace_back([&, w] {
            // Each writer fills its text with its own letter, 'a' to 'd', so a mixed file shows a
            // second letter and a partial one a wrong size.
            const std::string text(50000, static_cast<char>('a' + w));
            for (int i = 0; i < 50; ++i) {
                std::string error;
                EXPECT_TRUE(writeFileAtomically(target, text, error)) << error;
            }
        });
    }
    for (int i = 0; i < 200; ++i) {
        const std::string seen = contentOf(target);
        // Empty means that no writer has put the file in place yet.
        if (!seen.empty()) {
            ASSERT_EQ(seen.size(), 50000u);
            ASSERT_EQ(seen.find_first_not_of(seen[0]), std::string::npos);
        }
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    const std::string last = contentOf(target);
    EXPECT_EQ(last.size(), 50000u);
}

TEST_F(FileIo, AWriteThatCannotBeginLeavesTheOldFile) {
    put(path("kept"), "old");
    std::string error;
    // Neither write has a place to go: the first names a folder that does not exist, the second
    // ends in a slash and has no file name.
    EXPECT_FALSE(writeFileAtomically(path("no-such-folder/file"), "new", error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
    EXPECT_FALSE(writeFileAtomically(_dir + "/", "new", error));
    EXPECT_EQ(contentOf(path("kept")), "old");
}

// A temporary is a non-empty name, then ".tmp-" and exactly three groups of digits joined by
// dashes. Two groups, four groups, an empty group or the letter in "12a4" make it an ordinary
// file.
TEST_F(FileIo, TemporariesLeftByAKilledWriterAreKnownAndRemoved) {
    const struct {
        const char* name;
        bool temporary;
    } cases[] = {
        {"data.plist.tmp-1234-1-567890", true},
        {"settings.plist.tmp-1-22-3", true},
        {"data.plist", false},
        {"data.plist.tmp", false},
        {"data.plist.tmp-1234-1", false},
        {"data.plist.tmp-1234-1-", false},
        {"data.plist.tmp-12a4-1-5", false},
        {"data.plist.tmp-1-2-3-4", false},
        {".tmp-1-2-3", false},
        {"data.plist.broken", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isTemporaryFileName(c.name), c.temporary) << c.name;
        // The names become real files too, so the removal below has to pick the right ones out of
        // the mixture.
        put(path(c.name), "x");
    }
    // The names the writes give their temporaries are known, and never the same twice.
    const std::string first = fs::path(temporaryFileName(path("data.plist"))).filename().string();
    const std::string second = fs::path(temporaryFileName(path("data.plist"))).filename().string();
    EXPECT_TRUE(isTemporaryFileName(first)) << first;
    EXPECT_NE(first, second);
    EXPECT_TRUE(first.starts_with("data.plist.tmp-")) << first;
    fs::create_directory(path("folder.tmp-1-2-3"));
    // Only the two files marked true are removed. The folder stays although its name fits, and the
    // two names generated above add nothing to the count.
    EXPECT_EQ(removeLeftTemporaries(_dir), 2);
    EXPECT_TRUE(fs::exists(path("folder.tmp-1-2-3")));
    EXPECT_TRUE(fs::exists(path("data.plist.tmp")));
    EXPECT_FALSE(fs::exists(path("data.plist.tmp-1234-1-567890")));
}

}  // namespace
}  // namespace engine::platform
