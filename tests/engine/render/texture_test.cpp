#include "engine/render/texture.h"

#include <gtest/gtest.h>

namespace engine::render {
namespace {

// 4 x 3 pixels, all opaque but the one at (2, 1), which is half transparent.
RgbaImage pictureWithOneTranslucentPixel() {
    RgbaImage image{4, 3, std::vector<uint8_t>(4 * 3 * 4, 255)};
    image.pixels[(1 * 4 + 2) * 4 + 3] = 128;
    return image;
}

TEST(TextureOpacity, ARegionIsOpaqueOnlyWhenEveryPixelInsideIs) {
    RefPtr<Texture> texture = Texture::createWithImage(pictureWithOneTranslucentPixel());
    ASSERT_TRUE(texture);
    struct Case {
        const char* what;
        int x, y, w, h;
        bool opaque;
    };
    const Case cases[] = {
        {"left two columns", 0, 0, 2, 3, true},
        {"top row", 0, 0, 4, 1, true},
        {"bottom row", 0, 2, 4, 1, true},
        {"the right column", 3, 0, 1, 3, true},
        {"the translucent pixel alone", 2, 1, 1, 1, false},
        {"the whole picture", 0, 0, 4, 3, false},
        {"a block holding it at its corner", 1, 0, 2, 2, false},
        {"reaching past the right edge", 3, 0, 2, 1, false},
        {"reaching past the bottom", 0, 2, 1, 2, false},
        {"starting left of the picture", -1, 0, 2, 1, false},
        {"empty", 0, 0, 0, 3, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(texture->isRegionOpaque(c.x, c.y, c.w, c.h), c.opaque) << c.what;
        // Asked again, the remembered answer is the same.
        EXPECT_EQ(texture->isRegionOpaque(c.x, c.y, c.w, c.h), c.opaque) << c.what << ", again";
    }
}

TEST(TextureOpacity, NewPixelsAreJudgedAfresh) {
    RefPtr<Texture> texture = Texture::createWithImage(pictureWithOneTranslucentPixel());
    ASSERT_TRUE(texture);
    EXPECT_FALSE(texture->isRegionOpaque(0, 0, 4, 3));
    EXPECT_TRUE(texture->isRegionOpaque(0, 0, 2, 3));

    RgbaImage changed{4, 3, std::vector<uint8_t>(4 * 3 * 4, 255)};
    changed.pixels[3] = 0;
    texture->setImage(std::move(changed));
    EXPECT_TRUE(texture->isRegionOpaque(1, 0, 3, 3));
    EXPECT_FALSE(texture->isRegionOpaque(0, 0, 2, 3)) << "the first pixel is now transparent";
}

}  // namespace
}  // namespace engine::render
