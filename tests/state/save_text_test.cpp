/*
 * Tests the text form of a save: the prefix coinkeep-save: followed by the file's bytes in base64.
 * The first tests run encode and decode on strings in memory, with known pairs, white space and
 * texts that must be refused. The SaveTextTransfer tests go through the disk, where exportText
 * turns a folder's save into text and importText puts such a text into a folder as its save. A
 * refusal returns false with a reason in error and must leave the output text and the files as
 * they were.
 */
#include "state/save_text.h"

#include <filesystem>

#include "state/save_backups.h"
#include "state_fixture.h"

namespace state_test {
namespace {

TEST(SaveText, EncodesTheBytesAsPrefixedBase64AndDecodesThemBack) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    // f, fo and foo cover the three kinds of ending: two padding signs, one and none. The binary
    // string is given its length of 4, as its first byte is zero and would otherwise end it at
    // once.
    const Case cases[] = {
        {"f", "coinkeep-save:Zg=="},
        {"fo", "coinkeep-save:Zm8="},
        {"foo", "coinkeep-save:Zm9v"},
        {"foob", "coinkeep-save:Zm9vYg=="},
        {std::string("\0\xff\x10\x80", 4), "coinkeep-save:AP8QgA=="},
        {"<plist>\n</plist>\n", "coinkeep-save:PHBsaXN0Pgo8L3BsaXN0Pgo="},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(save_text::encode(c.bytes), c.text);
        std::string decoded;
        std::string error;
        ASSERT_TRUE(save_text::decode(c.text, decoded, error)) << c.text << ": " << error;
        EXPECT_EQ(decoded, c.bytes) << c.text;
    }
    // Every byte value, at every length modulo three.
    std::string all;
    for (int i = 0; i < 256 * 3 + 2; ++i) {
        // 7 is odd, so i * 7 % 256 passes through all 256 values before it repeats.
        all += static_cast<char>(i * 7 % 256);
    }
    // The lengths 768, 769 and 770 leave 0, 1 and 2 bytes after the last full group of three.
    for (size_t length : {all.size() - 2, all.size() - 1, all.size()}) {
        const std::string bytes = all.substr(0, length);
        std::string decoded;
        std::string error;
        ASSERT_TRUE(save_text::decode(save_text::encode(bytes), decoded, error)) << error;
        EXPECT_EQ(decoded, bytes);
    }
}

TEST(SaveText, PastedWhiteSpaceIsIgnored) {
    std::string decoded;
    std::string error;
    // White space may even stand between the digits and their padding; what remains is Zm9vYg==,
    // which is foob.
    ASSERT_TRUE(save_text::decode("\n  coinkeep-save:Zm9v\r\n  Yg\t==\n\n", decoded, error)) << error;
    EXPECT_EQ(decoded, "foob");
}

TEST(SaveText, RefusesTextsThatAreNoWholeSave) {
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    // Four digits carry three bytes, so this many groups decode to more than the limit: a limit of
    // 10 would give 4 groups and 12 bytes.
    const std::string oversize =
        std::string(save_text::PREFIX) + std::string((save_text::MAX_SAVE_BYTES / 3 + 1) * 4, 'A');
    // The expected reason is the length and not the missing prefix, so the length has to be
    // checked first.
    const std::string overlong(save_text::MAX_TEXT_BYTES + 1, ' ');
    const Case cases[] = {
        {"empty", "", "does not start with"},
        {"another prefix", "coinkeep-sav:Zm9v", "does not start with"},
        {"the file itself", "<?xml version=\"1.0\"?><plist/>", "does not start with"},
        {"the prefix alone", "coinkeep-save:", "holds no saved game"},
        {"a foreign character", "coinkeep-save:Zm9v*Yg==", "\"*\" is not part"},
        {"url-safe base64", "coinkeep-save:Zm9-", "\"-\" is not part"},
        {"cut inside a group", "coinkeep-save:Zm9vY", "cut short"},
        {"cut before its padding", "coinkeep-save:Zm9vYg", "cut short"},
        {"cut inside its padding", "coinkeep-save:Zm9vYg=", "malformed"},
        {"too much padding", "coinkeep-save:Zm===", "malformed"},
        {"digits after the end", "coinkeep-save:Zg==Zm9v", "goes on after its end"},
        {"more than any save", oversize, "more than any save"},
        {"longer than any text", overlong, "longer than any save"},
    };
    for (const Case& c : cases) {
        std::string decoded = "untouched";
        std::string error;
        EXPECT_FALSE(save_text::decode(c.text, decoded, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(decoded, "untouched") << c.name;
    }
}

class SaveTextTransfer : public StateTest {
  protected:
    // The coins and the castle level are set so that the summary of an import can be checked
    // against them. The file is on disk when this returns, so a test may drop the object.
    std::unique_ptr<DataManager> savedGame() {
        auto data = makePlaying();
        data->addCoinNum(987654321);
        data->setCastleLv(2);
        data->save();
        return data;
    }
    // What the data directory holds, but for the folders the game keeps there.
    std::vector<std::string> files(const std::string& dir) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            if (entry.is_regular_file()) {
                names.push_back(entry.path().filename().string());
            }
        }
        // directory_iterator promises no order, so the names are sorted before they are compared.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(SaveTextTransfer, TheTextHoldsExactlyTheExportedFileAndImportsIt) {
    auto data = savedGame();
    std::string error;
    ASSERT_TRUE(save_transfer::exportSave(_dir, _dir + "exported.plist", error)) << error;
    std::string text;
    ASSERT_TRUE(save_text::exportText(_dir, text, error)) << error;
    std::string bytes;
    ASSERT_TRUE(save_text::decode(text, bytes, error)) << error;
    EXPECT_EQ(bytes, readFile(_dir + "exported.plist"));
    std::filesystem::remove(_dir + "exported.plist");
    EXPECT_EQ(files(_dir), std::vector<std::string>{"data.plist"}) << "the export leaves nothing behind";

    const std::string other = _dir + "other/";
    // The target folder starts without a save, so the import cannot rely on one being there.
    std::filesystem::create_directories(other);
    save_transfer::Summary summary;
    ASSERT_TRUE(save_text::importText(other, "\n" + text + "\n", START, summary, error)) << error;
    EXPECT_EQ(summary.coins, 987654321u);
    EXPECT_EQ(summary.castleLevel, 2);
    EXPECT_EQ(readFile(other + DataManager::SAVE_FILE_NAME), readFile(savePath()));
    EXPECT_EQ(files(other), std::vector<std::string>{"data.plist"});
}

TEST_F(SaveTextTransfer, ATextTheImportRefusesChangesNothing) {
    savedGame();
    const std::string before = readFile(savePath());
    // Counted before the attempts, since a refused import must not add a backup either.
    const size_t backups = SaveBackups(_dir).list(START).size();
    std::string good;
    std::string error;
    ASSERT_TRUE(save_text::exportText(_dir, good, error)) << error;
    // This decodes and parses well but holds no key of the game, so it can be refused only after
    // decoding.
    const std::string notASave = save_text::encode(plist("<key>_unknown</key><integer>1</integer>"));
    std::string cut = good.substr(0, good.size() / 8 * 4);
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    const Case cases[] = {
        {"garbage", "hello", "does not start with"},
        {"a text cut at a group's end", cut, ""},
        {"a plist that is no save", notASave, "is not a save of this game"},
    };
    for (const Case& c : cases) {
        save_transfer::Summary summary;
        // error is shared by the cases, so a reason left from the one before must not satisfy the
        // check.
        error.clear();
        EXPECT_FALSE(save_text::importText(_dir, c.text, START, summary, error)) << c.name;
        // find succeeds at position 0 for an empty reason, so such a case accepts any message.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(error.find(".tmp"), std::string::npos)
            << "the reason names the text, not a scratch file: " << error;
        EXPECT_EQ(readFile(savePath()), before) << c.name;
        EXPECT_EQ(files(_dir), std::vector<std::string>{"data.plist"}) << c.name;
        EXPECT_EQ(SaveBackups(_dir).list(START).size(), backups) << c.name;
    }
}

TEST_F(SaveTextTransfer, NoSaveNoText) {
    std::string text = "untouched";
    std::string error;
    // Nothing has been saved in this test, so there is no file to turn into text.
    EXPECT_FALSE(save_text::exportText(_dir, text, error));
    EXPECT_EQ(text, "untouched");
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace state_test
