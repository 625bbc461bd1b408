/*
 * Builds small pictures whose alpha is known pixel by pixel and asks a Texture two things about
 * them: whether a region is wholly opaque, and how its rows group into bands of like opacity.
 * Opacity answers may be remembered by the texture, so the tests repeat questions and also replace
 * the image between them. Regions reaching outside the picture get a negative or empty answer and
 * are not clipped to it.
 */
#include "engine/render/texture.h"

#include <gtest/gtest.h>

namespace engine::render {
namespace {

// 4 x 3 pixels, all opaque but the one at (2, 1), which is half transparent.
RgbaImage pictureWithOneTranslucentPixel() {
    RgbaImage image{4, 3, std::vector<uint8_t>(4 * 3 * 4, 255)};
    // Byte (1 * 4 + 2) * 4 + 3 = 27 is the alpha of pixel (2, 1).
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
    // Regions that leave the picture count as not opaque even if the part inside is: x 3 with
    // width 2 ends at 5, past the 4 columns. An empty region is not opaque either.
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
    // Asked before the image changes so that an answer is there to go stale; the same region is
    // asked again at the end and must have flipped.
    EXPECT_TRUE(texture->isRegionOpaque(0, 0, 2, 3));

    RgbaImage changed{4, 3, std::vector<uint8_t>(4 * 3 * 4, 255)};
    // Byte 3 is the alpha of pixel (0, 0). The pixel at (2, 1), translucent before, is opaque now.
    changed.pixels[3] = 0;
    texture->setImage(std::move(changed));
    EXPECT_TRUE(texture->isRegionOpaque(1, 0, 3, 3));
    EXPECT_FALSE(texture->isRegionOpaque(0, 0, 2, 3)) << "the first pixel is now transparent";
}

TEST(TextureOpacity, RowsFormBandsOfLikeOpacityWithTheirUsedColumns) {
    // 6 x 24: rows 0-9 empty, 10-17 opaque, 18-21 translucent in columns 2-3 only, 22-23 opaque but
    // for one empty pixel, too few rows for a band of their own.
    RgbaImage image{6, 24, std::vector<uint8_t>(6 * 24 * 4, 0)};
    // Returns a reference, so the calls below can assign to the alpha byte directly.
    auto alpha = [&image](int x, int y) -> uint8_t& { return image.pixels[(y * 6 + x) * 4 + 3]; };
    for (int y = 10; y < 24; ++y) {
        for (int x = 0; x < 6; ++x) {
            alpha(x, y) = y < 18 || y >= 22 ? 255 : (x == 2 || x == 3 ? 100 : 0);
        }
    }
    alpha(5, 23) = 0;
    RefPtr<Texture> texture = Texture::createWithImage(std::move(image));
    ASSERT_TRUE(texture);
    using O = Texture::RowOpacity;
    struct Expected {
        int first, rows;
        O opacity;
        int left, columns;
    };
    // The last two rows join the translucent ones, 4 + 2 = 6 rows, and widen that band from
    // columns 2-3 to all six. A transparent band has no used columns, hence 0 and 0.
    const Expected expected[] = {
        {0, 10, O::Transparent, 0, 0},
        {10, 8, O::Opaque, 0, 6},
        {18, 6, O::Mixed, 0, 6},
    };
    const auto& bands = texture->getRowBands(0, 0, 6, 24);
    // Has to stop the test on a mismatch, because the loop indexes both lists by the number of
    // bands found.
    ASSERT_EQ(bands.size(), std::size(expected));
    for (size_t i = 0; i < bands.size(); ++i) {
        EXPECT_EQ(bands[i].first, expected[i].first) << i;
        EXPECT_EQ(bands[i].rows, expected[i].rows) << i;
        EXPECT_EQ(bands[i].opacity, expected[i].opacity) << i;
        EXPECT_EQ(bands[i].left, expected[i].left) << i;
        EXPECT_EQ(bands[i].columns, expected[i].columns) << i;
    }
    // The translucent rows alone: one band over their two used columns.
    const auto& middle = texture->getRowBands(0, 18, 6, 4);
    ASSERT_EQ(middle.size(), 1u);
    EXPECT_EQ(middle[0].opacity, O::Mixed);
    EXPECT_EQ(middle[0].left, 2);
    EXPECT_EQ(middle[0].columns, 2);
    EXPECT_TRUE(texture->getRowBands(0, 0, 7, 24).empty()) << "past the right edge";
}

}  // namespace
}  // namespace engine::render
