/*
 * Builds a small asset tree on disk for each test and checks how TranslateManager picks texts,
 * font, locale and sprite sheets from a language code. The code comes from a callback, so a test
 * switches language by changing a captured variable, then calling load, and loadImg for the
 * sheets. Search paths, sprite frame cache and director are process-wide, so they are set or
 * emptied around each test; otherwise sheets loaded by one test would show up in the next.
 */
#include "services/translate_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/base/missing_assets.h"
#include "engine/nodes/label.h"
#include "engine/platform/file_service.h"
#include "engine/platform/plist.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_archive.h"
#include "engine/scene/director.h"

namespace {

namespace fs = std::filesystem;
using engine::platform::PlistValue;

const engine::render::ArchiveKey KEY{{1, 2, 3, 4}};

// An asset tree with a text table per language and the two localized sheets of each, every sheet
// holding one frame named after it.
class TranslateManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running at once out of each other's tree; the
        // removal below clears what an aborted run with the same id left behind.
        _root = fs::temp_directory_path() / ("coinkeep-translate-" + std::to_string(::getpid()));
        fs::remove_all(_root);
        fs::create_directories(_root / "plist");
        fs::create_directories(_root / "sframe");
        // The backslash is doubled in the source, so the file holds a backslash and an n, which
        // getString has to turn into a line break. The key "only" is left out of the other table
        // to serve as an absent key later.
        writePlist("plist/strings_ja.plist",
                   PlistValue::Dict{{"two", "一行目\\n二行目"}, {"plain", "ようこそ"}, {"only", "日本語"}});
        writePlist("plist/strings_zh-tw.plist",
                   PlistValue::Dict{{"two", "第一行\\n第二行"}, {"plain", "歡迎"}});
        for (const char* locale : {"ja", "zh-tw"}) {
            for (int index = 0; index < 2; ++index) {
                writeSheet(std::string("img_") + locale + "_" + std::to_string(index));
            }
        }
        engine::platform::FileService::getInstance().setSearchPaths({_root.string()});
        engine::render::SpriteFrameCache::getInstance().setArchiveKey(KEY);
        engine::render::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::Director::resetInstance();
    }
    void TearDown() override {
        engine::render::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::Director::destroyInstance();
        fs::remove_all(_root);
    }

    void writePlist(const std::string& name, PlistValue root) {
        std::string error;
        // A failed ASSERT leaves just this helper, not its caller. When the failure comes from
        // SetUp, gtest skips the test body.
        ASSERT_TRUE(engine::platform::savePlistFile((_root / name).string(), root, error)) << error;
    }
    void writeSheet(const std::string& sheet) {
        engine::render::RgbaImage image;
        image.width = 1;
        image.height = 1;
        image.pixels = {255, 255, 255, 255};
        const std::vector<uint8_t> archive = engine::render::encodeTextureArchive(image, KEY);
        // The stream is a temporary, so the archive is flushed and closed at the end of this
        // statement.
        std::ofstream((_root / "sframe" / (sheet + ".pvr.ccz")), std::ios::binary)
            .write(reinterpret_cast<const char*>(archive.data()),
                   static_cast<std::streamsize>(archive.size()));
        PlistValue::Dict frame{{"x", 0},       {"y", 0},       {"w", 1},       {"h", 1},
                               {"offsetX", 0}, {"offsetY", 0}, {"sourceW", 1}, {"sourceH", 1}};
        writePlist("sframe/" + sheet + ".plist",
                   PlistValue::Dict{{"texture", sheet + ".pvr.ccz"},
                                    {"width", 1},
                                    {"height", 1},
                                    {"frames", PlistValue::Dict{{sheet + ".png", frame}}}});
    }

    fs::path _root;
};

TEST_F(TranslateManagerTest, TextsComeFromTheTableOfTheLanguageWithLineBreaks) {
    // Captured by reference, so a later assignment reaches the manager. The constructor loads the
    // table for 9 itself, as the first lookups run without a call to load.
    int language = 9;
    TranslateManager translate([&language] { return language; });
    EXPECT_EQ(translate.getString("two"), "一行目\n二行目");
    EXPECT_EQ(translate.getString("plain"), "ようこそ");
    language = 1;
    EXPECT_EQ(translate.getString("plain"), "ようこそ") << "the table changes only with load";
    translate.load();
    EXPECT_EQ(translate.getString("two"), "第一行\n第二行");

    const size_t missingBefore = engine::getMissingAssetCount();
    EXPECT_EQ(translate.getString("only"), "only") << "an absent key answers itself";
    EXPECT_EQ(engine::getMissingAssetCount(), missingBefore + 1);
}

TEST_F(TranslateManagerTest, FontAndLocaleFollowTheLanguageCode) {
    struct Case {
        int code;
        const char* font;
        const char* locale;
    };
    // Code 1 has a font and locale of its own; 0 and 2 get the same pair as 9.
    for (const Case& c :
         {Case{1, "Roboto", "zh-tw"}, Case{9, "fonts/logotypegothic.ttf", "ja"},
          Case{0, "fonts/logotypegothic.ttf", "ja"}, Case{2, "fonts/logotypegothic.ttf", "ja"}}) {
        TranslateManager translate([&c] { return c.code; });
        EXPECT_EQ(translate.getFontName(), c.font) << c.code;
        EXPECT_EQ(translate.getLocale(), c.locale) << c.code;
    }
}

TEST_F(TranslateManagerTest, SwitchingTheLanguageSwapsTheLocalizedSheets) {
    auto& cache = engine::render::SpriteFrameCache::getInstance();
    int language = 9;
    TranslateManager translate([&language] { return language; });
    translate.loadImg();
    EXPECT_TRUE(cache.isSheetLoaded("sframe/img_ja_0.plist"));
    EXPECT_TRUE(cache.isSheetLoaded("sframe/img_ja_1.plist"));
    EXPECT_NE(cache.findSpriteFrame("img_ja_1.png"), nullptr);

    language = 1;
    translate.load();
    translate.loadImg();
    EXPECT_TRUE(cache.isSheetLoaded("sframe/img_zh-tw_0.plist"));
    EXPECT_TRUE(cache.isSheetLoaded("sframe/img_zh-tw_1.plist"));
    // Loading the new pair also has to release the old one, so a frame of the old language is no
    // longer found by name.
    EXPECT_FALSE(cache.isSheetLoaded("sframe/img_ja_0.plist"));
    EXPECT_FALSE(cache.isSheetLoaded("sframe/img_ja_1.plist"));
    EXPECT_EQ(cache.findSpriteFrame("img_ja_0.png"), nullptr);
    EXPECT_NE(cache.findSpriteFrame("img_zh-tw_0.png"), nullptr);
}

TEST_F(TranslateManagerTest, AMissingTableLeavesAnEmptyOne) {
    // The table must go before the constructor reads it. With no entries, a key falls back to
    // itself.
    fs::remove(_root / "plist/strings_ja.plist");
    TranslateManager translate([] { return 9; });
    EXPECT_EQ(translate.getString("plain"), "plain");
}

}  // namespace
