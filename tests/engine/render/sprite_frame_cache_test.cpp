/*
 * Checks how sprite sheets are loaded, looked up, removed and decoded, using real files in a
 * temporary directory. SheetFixture writes a property list and an encrypted archive for each
 * sheet, then points the file service at that directory. The tests go through the shared
 * SpriteFrameCache and judge the result by its frames, its textures and the count of missing
 * assets. Cache, key, search paths and count all outlive a single test, so SetUp puts each of them
 * into a known state before the test body runs.
 */
#include "engine/render/sprite_frame_cache.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "engine/base/missing_assets.h"
#include "engine/platform/file_service.h"
#include "engine/platform/plist.h"
#include "engine/render/sdl/sdl_renderer.h"

namespace engine::render {
namespace {

using platform::PlistValue;

const ArchiveKey KEY{{1, 2, 3, 4}};

// A 4 x 2 sheet: the left 2 x 2 cells are red, the right ones green over blue.
RgbaImage sheetImage() {
    RgbaImage image{4, 2, {}};
    const uint8_t rows[2][4][4] = {
        {{255, 0, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 255, 0, 255}},
        {{255, 0, 0, 255}, {255, 0, 0, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}},
    };
    for (const auto& row : rows) {
        for (const auto& px : row) {
            // An inner row decays to a pointer, so px + 4 is one past the alpha byte. The loops
            // append the top row first and end with 4 * 2 * 4 = 32 bytes.
            image.pixels.insert(image.pixels.end(), px, px + 4);
        }
    }
    return image;
}

// Builds one frame record: where the trimmed picture lies in the sheet, how far its centre is
// moved from the centre of the untrimmed picture, and how large that picture was.
PlistValue frameEntry(int x, int y, int w, int h, int offsetX, int offsetY, int sourceW, int sourceH) {
    PlistValue::Dict d;
    d["x"] = x;
    d["y"] = y;
    d["w"] = w;
    d["h"] = h;
    d["offsetX"] = offsetX;
    d["offsetY"] = offsetY;
    d["sourceW"] = sourceW;
    d["sourceH"] = sourceH;
    return d;
}

// Gives each test its own directory with one good sheet, sframe/tiny, written but not yet loaded.
class SheetFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the final name into its argument, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/ck_sheet_XXXXXX";
        _dir = mkdtemp(pattern);
        std::filesystem::create_directories(_dir + "/sframe");
        // The right frame stands for a 4 x 2 picture trimmed to 2 x 2. Its left edge there is (4 -
        // 2) / 2 + 1 = 2, which is what the trim test expects.
        writeSheet("sframe/tiny", KEY, frameEntry(2, 0, 2, 2, 1, 0, 4, 2));
        platform::FileService::getInstance().setSearchPaths({_dir});
        cache().removeSpriteFrames();
        cache().setArchiveKey(KEY);
        // Tests compare the count with exact numbers such as 0 and 1, so it restarts after all
        // other setup.
        resetMissingAssets();
    }
    void TearDown() override {
        // Frames go first, then the pool drops what it still holds, and the files are deleted
        // last.
        cache().removeSpriteFrames();
        ReleasePool::drain();
        std::filesystem::remove_all(_dir);
    }
    // Writes base.plist and base.pvr.ccz under the test directory; the directory part of base must
    // exist. The left frame is the same in every sheet, so two sheets written here share both
    // frame names. A failed ASSERT leaves this method but not the test that called it.
    void writeSheet(const std::string& base, const ArchiveKey& key, PlistValue rightFrame) {
        PlistValue::Dict frames;
        frames["left.png"] = frameEntry(0, 0, 2, 2, 0, 0, 2, 2);
        frames["right.png"] = std::move(rightFrame);
        PlistValue::Dict root;
        // The texture is named without its directory: "sframe/tiny" gives "tiny.pvr.ccz".
        root["texture"] = base.substr(base.find_last_of('/') + 1) + ".pvr.ccz";
        root["width"] = 4;
        root["height"] = 2;
        root["frames"] = std::move(frames);
        std::string error;
        ASSERT_TRUE(platform::savePlistFile(_dir + "/" + base + ".plist", root, error)) << error;
        std::vector<uint8_t> bytes = encodeTextureArchive(sheetImage(), key);
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a test can load the file.
        std::ofstream(_dir + "/" + base + ".pvr.ccz", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static SpriteFrameCache& cache() { return SpriteFrameCache::getInstance(); }

    std::string _dir;
};

TEST_F(SheetFixture, LoadsFramesWithTrimAndDrawsTheirPixels) {
    ASSERT_TRUE(cache().addSpriteFramesWithFile("sframe/tiny.plist"));
    SpriteFrame* right = cache().getSpriteFrameByName("right.png");
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->getRect(), Rect(2, 0, 2, 2));
    EXPECT_EQ(right->getOriginalSize(), Size(4, 2));
    // Trimmed from a 4-wide picture, its centre one pixel right of the original's: it is the right half.
    EXPECT_EQ(right->getTrimmedRectInOriginal(), Rect(2, 0, 2, 2));
    EXPECT_EQ(getMissingAssetCount(), 0u);

    std::string error;
    auto renderer = SdlRenderer::createHeadless(4, 4, error);
    ASSERT_TRUE(renderer) << error;
    renderer->setDesignWidth(4);
    renderer->beginFrame({0, 0, 0, 255});
    // The target rectangle counts y upwards from the bottom, while px counts rows from the top.
    // The 2 x 2 frame therefore lands in rows 2 and 3 of the 4 x 4 picture, green above blue, and
    // column 2 keeps the black background.
    renderer->drawTexture(*right->getTexture(), right->getRect(), AffineTransform::identity(),
                          Rect(0, 0, 2, 2), {255, 255, 255, 255}, false, false);
    RgbaImage frame;
    ASSERT_TRUE(renderer->readPixels(frame));
    auto px = [&](int x, int y) {
        // Copies red, green and blue; the end pointer stops before alpha.
        return std::vector<uint8_t>(&frame.pixels[(y * 4 + x) * 4], &frame.pixels[(y * 4 + x) * 4 + 3]);
    };
    EXPECT_EQ(px(0, 2), (std::vector<uint8_t>{0, 255, 0}));
    EXPECT_EQ(px(1, 3), (std::vector<uint8_t>{0, 0, 255}));
    EXPECT_EQ(px(2, 3), (std::vector<uint8_t>{0, 0, 0}));
}

TEST_F(SheetFixture, MissingFramesAndSheetsAreReported) {
    ASSERT_TRUE(cache().addSpriteFramesWithFile("sframe/tiny.plist"));
    EXPECT_EQ(cache().getSpriteFrameByName("absent.png"), nullptr);
    EXPECT_EQ(getMissingAssetCount(), 1u);
    // findSpriteFrame is the quiet lookup: it returns null like getSpriteFrameByName but leaves
    // the count alone.
    EXPECT_EQ(cache().findSpriteFrame("absent.png"), nullptr);
    EXPECT_EQ(getMissingAssetCount(), 1u);
    EXPECT_FALSE(cache().addSpriteFramesWithFile("sframe/none.plist"));
    EXPECT_EQ(getMissingAssetCount(), 2u);
}

TEST_F(SheetFixture, RefusesSheetsThatCannotBeTrusted) {
    writeSheet("sframe/otherkey", {{9, 9, 9, 9}}, frameEntry(2, 0, 2, 2, 0, 0, 2, 2));
    // This frame starts at x = 3 and is 2 wide, so it would end at 5 in a sheet 4 wide.
    writeSheet("sframe/outside", KEY, frameEntry(3, 0, 2, 2, 0, 0, 2, 2));
    // The copy still names tiny.pvr.ccz as its texture, so deleting that archive further down
    // leaves this list without pixels.
    std::filesystem::copy_file(_dir + "/sframe/tiny.plist", _dir + "/sframe/noarchive.plist");
    std::ofstream(_dir + "/sframe/broken.plist") << "<plist><dict><key>texture</key></dict></plist>";
    for (const char* name : {"sframe/otherkey.plist", "sframe/outside.plist", "sframe/broken.plist"}) {
        resetMissingAssets();
        EXPECT_FALSE(cache().addSpriteFramesWithFile(name)) << name;
        EXPECT_EQ(getMissingAssetCount(), 1u) << name;
        EXPECT_FALSE(cache().isSheetLoaded(name)) << name;
        EXPECT_EQ(cache().findSpriteFrame("left.png"), nullptr) << name << " added nothing";
    }
    std::filesystem::remove(_dir + "/sframe/tiny.pvr.ccz");
    EXPECT_FALSE(cache().addSpriteFramesWithFile("sframe/noarchive.plist"));
}

TEST_F(SheetFixture, RemovingASheetForgetsOnlyItsFrames) {
    ASSERT_TRUE(cache().addSpriteFramesWithFile("sframe/tiny.plist"));
    // The RefPtr keeps the frame, and through it the texture, alive after the cache has dropped
    // the sheet.
    RefPtr<SpriteFrame> kept = cache().findSpriteFrame("left.png");
    // This frame shares the sheet's texture but was added by hand, so removing the sheet must
    // leave it in place.
    cache().addSpriteFrame(SpriteFrame::create(kept->getTexture(), Rect(0, 0, 1, 1)), "own.png");
    cache().removeSpriteFramesFromFile("sframe/tiny.plist");
    EXPECT_EQ(cache().findSpriteFrame("left.png"), nullptr);
    EXPECT_EQ(cache().findSpriteFrame("right.png"), nullptr);
    EXPECT_NE(cache().findSpriteFrame("own.png"), nullptr);
    EXPECT_EQ(kept->getTexture()->getPixelsWide(), 4);
    EXPECT_TRUE(cache().addSpriteFramesWithFile("sframe/tiny.plist"));
    EXPECT_NE(cache().findSpriteFrame("left.png"), nullptr);
}

TEST_F(SheetFixture, ASheetIsDecodedOnlyWhenItsPixelsAreFirstRead) {
    ASSERT_TRUE(cache().addSpriteFramesWithFile("sframe/tiny.plist"));
    // Width and height are known before any pixel is decoded; the call to getImage below is what
    // triggers the decoding.
    Texture* texture = cache().findSpriteFrame("left.png")->getTexture();
    EXPECT_FALSE(texture->hasPixels());
    EXPECT_EQ(texture->getPixelsWide(), 4);
    EXPECT_EQ(texture->getPixelsHigh(), 2);
    EXPECT_EQ(texture->getImage().pixels, sheetImage().pixels);
    EXPECT_TRUE(texture->hasPixels());
}

TEST_F(SheetFixture, DamagedPixelsAreReportedWhenFirstDrawnAndShowNothing) {
    // The header still reads (right magic, size and key), the ciphertext after it does not.
    std::string archive = _dir + "/sframe/tiny.pvr.ccz";
    std::vector<char> bytes(std::filesystem::file_size(archive));
    std::ifstream(archive, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes[bytes.size() - 3] ^= 0x5a;
    std::ofstream(archive, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    ASSERT_TRUE(cache().addSpriteFramesWithFile("sframe/tiny.plist"));
    EXPECT_EQ(getMissingAssetCount(), 0u);
    // Loading counted nothing as missing, because the damage only shows when getImage decodes. The
    // image keeps its full 32 bytes, so code that indexes by width and height stays in range.
    const RgbaImage& image = cache().findSpriteFrame("right.png")->getTexture()->getImage();
    EXPECT_EQ(getMissingAssetCount(), 1u);
    ASSERT_EQ(image.pixels.size(), 4u * 2u * 4u);
    for (size_t i = 3; i < image.pixels.size(); i += 4) {
        EXPECT_EQ(image.pixels[i], 0) << "pixel " << i / 4 << " is transparent";
    }
}

TEST_F(SheetFixture, OnlySheetsThatNoSpriteHoldsLetGoOfTheirPixels) {
    writeSheet("sframe/other", KEY, frameEntry(2, 0, 2, 2, 0, 0, 2, 2));
    ASSERT_TRUE(cache().addSpriteFramesWithFile("sframe/tiny.plist"));
    RefPtr<SpriteFrame> shown = cache().findSpriteFrame("left.png");
    RefPtr<Texture> tiny = shown->getTexture();
    tiny->getImage();
    ASSERT_TRUE(cache().addSpriteFramesWithFile("sframe/other.plist"));
    // The second sheet has frames of the same names: it holds them now, and the first texture is held
    // only through `shown` and `tiny`.
    Texture* other = cache().findSpriteFrame("left.png")->getTexture();
    // `other` is a plain pointer on purpose here: a RefPtr would hold the texture, and the next
    // release expects it to be unheld.
    other->getImage();
    // References waiting in the pool would also count as holds, so they are dropped before the
    // first release.
    ReleasePool::drain();

    EXPECT_EQ(cache().releaseUnusedSheets(), 1u);
    EXPECT_TRUE(tiny->hasPixels()) << "a frame of it is still shown";
    EXPECT_FALSE(other->hasPixels());
    EXPECT_EQ(cache().releaseUnusedSheets(), 0u) << "nothing more to let go";

    // Drawn again, the sheet is decoded again, to the same pixels.
    EXPECT_EQ(other->getImage().pixels, sheetImage().pixels);
    shown = nullptr;
    tiny = nullptr;
    // Both textures have pixels again and neither is held by the test any more, hence two.
    EXPECT_EQ(cache().releaseUnusedSheets(), 2u);
}

TEST_F(SheetFixture, NoSheetLoadsBeforeTheKeyIsSet) {
    // SetUp gave the key to the shared cache, so this separate one has none. The refusal is not
    // remembered: the same path loads once the key is set.
    SpriteFrameCache fresh;
    EXPECT_FALSE(fresh.addSpriteFramesWithFile("sframe/tiny.plist"));
    fresh.setArchiveKey(KEY);
    EXPECT_TRUE(fresh.addSpriteFramesWithFile("sframe/tiny.plist"));
}

}  // namespace
}  // namespace engine::render
