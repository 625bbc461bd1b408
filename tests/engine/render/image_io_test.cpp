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

    SDL_Surface* grey = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(grey, nullptr, SDL_MapRGBA(grey->format, 120, 120, 120, 255));
    ASSERT_EQ(IMG_SaveJPG(grey, (dir + "/b.jpg").c_str(), 90), 0) << IMG_GetError();
    SDL_FreeSurface(grey);
    RgbaImage jpeg;
    ASSERT_TRUE(decodeImage(readAll(dir + "/b.jpg"), jpeg, error)) << error;
    EXPECT_EQ(jpeg.width, 16);
    EXPECT_EQ(jpeg.height, 8);
    EXPECT_NEAR(jpeg.pixels[0], 120, 3);
    EXPECT_EQ(jpeg.pixels[3], 255);
    std::filesystem::remove_all(dir);
}

TEST(ImageFiles, BadInputIsRefused) {
    RgbaImage out;
    out.width = 7;
    std::string error;
    const std::vector<uint8_t> garbage{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    EXPECT_FALSE(decodeImage(garbage, out, error));
    EXPECT_FALSE(decodeImage({}, out, error));
    EXPECT_EQ(out.width, 7);
    EXPECT_FALSE(savePng(RgbaImage{2, 2, std::vector<uint8_t>(3)}, "/tmp/never.png", error));
    EXPECT_FALSE(savePng(sample(), "/nonexistent-dir/x.png", error));
    EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos);
}

}  // namespace
}  // namespace engine::render
