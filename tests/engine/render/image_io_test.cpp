/*
 * Checks that pictures survive saving and decoding, that bad input is refused, and that a crop
 * record stored inside a PNG can be read back. The tests build on a tiny sample picture, saved to
 * a temporary directory and read back as bytes. The crop test then works in memory, damaging
 * copies of those bytes one way at a time.
 */
#include "engine/render/image_io.h"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine::render {
namespace {

std::vector<uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Three by two pixels, row by row, four bytes each. The blue pixel has alpha 0: its colour would
// be lost if the code multiplied colour by alpha on the way.
RgbaImage sample() {
    RgbaImage image{3, 2, {}};
    const uint8_t px[6][4] = {{255, 0, 0, 255},  {0, 255, 0, 128},   {0, 0, 255, 0},
                              {10, 20, 30, 255}, {200, 100, 50, 64}, {255, 255, 255, 255}};
    for (const auto& p : px) {
        image.pixels.insert(image.pixels.end(), p, p + 4);
    }
    return image;
}

TEST(ImageFiles, PngKeepsEveryPixelAndJpegDecodes) {
    char pattern[] = "/tmp/ck_image_XXXXXX";
    std::string dir = mkdtemp(pattern);
    std::string error;
    ASSERT_TRUE(savePng(sample(), dir + "/a.png", error)) << error;
    RgbaImage png;
    ASSERT_TRUE(decodeImage(readAll(dir + "/a.png"), png, error)) << error;
    EXPECT_EQ(png.width, 3);
    EXPECT_EQ(png.height, 2);
    EXPECT_EQ(png.pixels, sample().pixels);

    // RGBA32 means the bytes lie in the order red, green, blue, alpha on any machine.
    SDL_Surface* grey = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(grey, nullptr, SDL_MapRGBA(grey->format, 120, 120, 120, 255));
    ASSERT_EQ(IMG_SaveJPG(grey, (dir + "/b.jpg").c_str(), 90), 0) << IMG_GetError();
    SDL_FreeSurface(grey);
    RgbaImage jpeg;
    ASSERT_TRUE(decodeImage(readAll(dir + "/b.jpg"), jpeg, error)) << error;
    EXPECT_EQ(jpeg.width, 16);
    EXPECT_EQ(jpeg.height, 8);
    // JPEG is lossy, so the grey may be off by a little. It has no alpha either, and the decoder
    // must fill in 255.
    EXPECT_NEAR(jpeg.pixels[0], 120, 3);
    EXPECT_EQ(jpeg.pixels[3], 255);
    std::filesystem::remove_all(dir);
}

TEST(ImageFiles, BadInputIsRefused) {
    RgbaImage out;
    // A mark that shows whether a refused decode touched the output.
    out.width = 7;
    std::string error;
    const std::vector<uint8_t> garbage{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    EXPECT_FALSE(decodeImage(garbage, out, error));
    EXPECT_FALSE(decodeImage({}, out, error));
    EXPECT_EQ(out.width, 7);
    // Two by two pixels need 16 bytes; with 3, a writer that trusted the size would read past the
    // buffer.
    EXPECT_FALSE(savePng(RgbaImage{2, 2, std::vector<uint8_t>(3)}, "/tmp/never.png", error));
    EXPECT_FALSE(savePng(sample(), "/nonexistent-dir/x.png", error));
    EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos);
}

// A cropped picture keeps its pixels and tells where they lay; a damaged or impossible record is
// ignored, so that the picture shows as it is.
TEST(ImageFiles, CropRecordIsReadBackAndDamagedOnesAreIgnored) {
    char pattern[] = "/tmp/ck_image_XXXXXX";
    std::string dir = mkdtemp(pattern);
    std::string error;
    ASSERT_TRUE(savePng(sample(), dir + "/a.png", error)) << error;
    const std::vector<uint8_t> plain = readAll(dir + "/a.png");
    std::filesystem::remove_all(dir);

    PictureTrim trim;
    // An ordinary PNG has no record, which is reported as false.
    EXPECT_FALSE(readPictureTrim(plain, 3, 2, trim));
    // The numbers are left, top, full width and full height: the 3 by 2 pixels lie at (10, 20) in
    // a picture of 40 by 30.
    const std::vector<uint8_t> cropped = withPictureTrim(plain, {10, 20, 40, 30});
    RgbaImage decoded;
    ASSERT_TRUE(decodeImage(cropped, decoded, error)) << error;
    EXPECT_EQ(decoded.pixels, sample().pixels);
    ASSERT_TRUE(readPictureTrim(cropped, 3, 2, trim));
    EXPECT_EQ(std::vector<int>({trim.left, trim.top, trim.fullWidth, trim.fullHeight}),
              std::vector<int>({10, 20, 40, 30}));
    // Recording again replaces the record.
    ASSERT_TRUE(readPictureTrim(withPictureTrim(cropped, {1, 1, 4, 3}), 3, 2, trim));
    // This record also fits exactly, 1 + 3 = 4 and 1 + 2 = 3, so touching the far edges is
    // allowed.
    EXPECT_EQ(trim.fullWidth, 4);

    // The record follows the 8-byte signature and the 25-byte header chunk: length, type, 16 bytes of
    // numbers, checksum.
    const size_t numbers = 8 + 25 + 8;
    // Confirms the offset, 41, before the damage below relies on it.
    ASSERT_EQ(std::string(cropped.begin() + numbers - 4, cropped.begin() + numbers), "ckTr");
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int width, height;
    };
    std::vector<uint8_t> badChecksum = cropped;
    // Flips one bit in the first number and leaves the stored checksum, which no longer matches.
    badChecksum[numbers + 3] ^= 1;
    std::vector<uint8_t> shortRecord = cropped;
    // PNG lengths are four bytes, highest first, just before the type; this is the lowest byte, so
    // the length says 12 instead of 16.
    shortRecord[numbers - 5] = 12;
    // Ends 10 bytes into the 16 bytes of numbers, so a reader must check the size before it reads
    // them.
    std::vector<uint8_t> truncated(cropped.begin(), cropped.begin() + numbers + 10);
    // The impossible places carry valid checksums, so the range checks must catch them: 38 + 3
    // exceeds 40, and 29 + 2 exceeds 30.
    const Case ignored[] = {
        {"changed number", badChecksum, 3, 2},
        {"wrong length", shortRecord, 3, 2},
        {"cut off", truncated, 3, 2},
        {"pixels reach past the full picture", withPictureTrim(plain, {38, 0, 40, 30}), 3, 2},
        {"pixels above the full picture's top", withPictureTrim(plain, {0, 29, 40, 30}), 3, 2},
        {"negative place", withPictureTrim(plain, {-1, 0, 40, 30}), 3, 2},
        {"absurd full size", withPictureTrim(plain, {0, 0, 1 << 30, 30}), 3, 2},
        {"not a picture", {'n', 'o', 't'}, 3, 2},
    };
    for (const Case& c : ignored) {
        // Sevens all round, so that a record refused halfway through would show in the output.
        PictureTrim untouched{7, 7, 7, 7};
        EXPECT_FALSE(readPictureTrim(c.bytes, c.width, c.height, untouched)) << c.what;
        EXPECT_EQ(untouched.left, 7) << c.what;
    }
}

}  // namespace
}  // namespace engine::render
