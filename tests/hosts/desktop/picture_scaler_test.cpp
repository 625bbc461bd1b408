#include "desktop/picture_scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace desktop {
namespace {

struct Picture {
    int width;
    int height;
    std::vector<uint32_t> pixels;

    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

Picture noise(int width, int height, uint32_t seed) {
    Picture picture{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
    for (uint32_t& pixel : picture.pixels) {
        seed = seed * 1664525u + 1013904223u;
        pixel = 0xFF000000u | (seed >> 8);
    }
    return picture;
}

Picture scaled(PictureScaler& scaler, const Picture& picture, Picture& output) {
    scaler.update(picture.pixels.data(), picture.width, output.pixels.data(), output.width);
    return output;
}

// Bilinear filtering as its definition reads: output pixel centres placed on the picture, clamped to
// its outermost pixel centres, each channel mixed from the four pixels around by their distances.
double reference(const Picture& picture, int outWidth, int outHeight, int x, int y, int shift) {
    auto place = [](int i, int to, int from) {
        const double at = (i + 0.5) * from / to - 0.5;
        return std::clamp(at, 0.0, static_cast<double>(from - 1));
    };
    const double sx = place(x, outWidth, picture.width);
    const double sy = place(y, outHeight, picture.height);
    const int x0 = static_cast<int>(sx);
    const int y0 = static_cast<int>(sy);
    const int x1 = std::min(x0 + 1, picture.width - 1);
    const int y1 = std::min(y0 + 1, picture.height - 1);
    const double fx = sx - x0;
    const double fy = sy - y0;
    auto channel = [&](int px, int py) { return static_cast<double>((picture.at(px, py) >> shift) & 0xFF); };
    const double top = channel(x0, y0) * (1 - fx) + channel(x1, y0) * fx;
    const double bottom = channel(x0, y1) * (1 - fx) + channel(x1, y1) * fx;
    return top * (1 - fy) + bottom * fy;
}

// Each output pixel is the bilinear mix of the picture around its centre, to within what positions and
// weights in 1/256 and a rounding after each of the two passes allow on noise (two and a half levels
// of a channel, under 1 %), and opaque; at its own size the picture comes out as it
// is. The sizes cover shrinking and growing, widths that are no multiple of four, and pictures or
// outputs one pixel across.
TEST(PictureScalerTest, ScalesEveryPixelAsBilinearFilteringDoes) {
    struct Case {
        const char* name;
        int pictureWidth, pictureHeight, outputWidth, outputHeight;
    };
    const Case cases[] = {
        {"own size", 37, 29, 37, 29},
        {"the window it opens at", 640, 1136, 518, 921},
        {"landscape window", 640, 1136, 394, 700},
        {"grown", 5, 4, 23, 17},
        {"odd shrink", 41, 33, 13, 11},
        {"to one pixel", 9, 7, 1, 1},
        {"one pixel across", 1, 6, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Picture picture = noise(c.pictureWidth, c.pictureHeight, 7);
        PictureScaler scaler;
        scaler.setSizes(c.pictureWidth, c.pictureHeight, c.outputWidth, c.outputHeight);
        Picture output{c.outputWidth, c.outputHeight,
                       std::vector<uint32_t>(static_cast<size_t>(c.outputWidth) * c.outputHeight)};
        scaled(scaler, picture, output);
        double worst = 0;
        for (int y = 0; y < c.outputHeight; ++y) {
            for (int x = 0; x < c.outputWidth; ++x) {
                ASSERT_EQ(output.at(x, y) >> 24, 0xFFu) << x << "," << y;
                for (int shift : {0, 8, 16}) {
                    const double expected = reference(picture, c.outputWidth, c.outputHeight, x, y, shift);
                    const int got = static_cast<int>((output.at(x, y) >> shift) & 0xFF);
                    worst = std::max(worst, std::abs(got - expected));
                }
            }
        }
        EXPECT_LE(worst, 2.5);
        if (c.pictureWidth == c.outputWidth && c.pictureHeight == c.outputHeight) {
            EXPECT_EQ(output.pixels, picture.pixels);
        }
    }
}

// A flat colour is that colour exactly at any size: the filter neither darkens nor brightens.
TEST(PictureScalerTest, AFlatColourStaysExactlyThatColour) {
    for (const uint32_t colour : {0xFF000000u, 0xFFFFFFFFu, 0xFF7F3C01u}) {
        Picture picture{640, 1136, std::vector<uint32_t>(640u * 1136u, colour)};
        PictureScaler scaler;
        scaler.setSizes(640, 1136, 251, 446);
        Picture output{251, 446, std::vector<uint32_t>(251u * 446u)};
        scaled(scaler, picture, output);
        EXPECT_TRUE(std::all_of(output.pixels.begin(), output.pixels.end(),
                                [colour](uint32_t pixel) { return pixel == colour; }))
            << std::hex << colour;
    }
}

// After the first frame only the output pixels that read a changed part of the picture are
// rewritten, in runs of rows from top to bottom with the columns they cover (which hold every pixel
// that changed), and the output is then what scaling the new picture afresh gives; a frame that changed
// nothing writes nothing. After invalidate (or new sizes) every pixel is written again.
TEST(PictureScalerTest, RewritesOnlyThePixelsThatReadAChangedPart) {
    constexpr int PW = 64, PH = 40, OW = 48, OH = 30;
    Picture picture = noise(PW, PH, 3);
    PictureScaler scaler;
    scaler.setSizes(PW, PH, OW, OH);
    Picture output{OW, OH, std::vector<uint32_t>(OW * OH)};
    auto runs = scaler.update(picture.pixels.data(), PW, output.pixels.data(), OW);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].first, 0);
    EXPECT_EQ(runs[0].end, OH);
    EXPECT_EQ(runs[0].left, 0);
    EXPECT_EQ(runs[0].right, OW);

    EXPECT_TRUE(scaler.update(picture.pixels.data(), PW, output.pixels.data(), OW).empty());

    struct Change {
        const char* name;
        std::vector<std::pair<int, int>> pixels;  // x, y in the picture
        std::vector<PictureScaler::Rows> runs;
    };
    // Output pixel (x, y) reads picture columns around (x + 0.5) * 64 / 48 - 0.5 and rows around
    // (y + 0.5) * 40 / 30 - 0.5.
    const Change changes[] = {
        {"two pixels far apart", {{5, 2}, {60, 30}}, {{1, 3, 3, 5}, {22, 24, 45, 46}}},
        {"a row's two ends", {{0, 10}, {63, 10}}, {{7, 9, 0, OW}}},
        {"a diagonal", {{20, 20}, {21, 21}, {22, 22}}, {{15, 18, 15, 18}}},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        for (const auto& [x, y] : change.pixels) {
            picture.pixels[static_cast<size_t>(y) * PW + x] ^= 0x00FFFFFFu;
        }
        const Picture before = output;
        runs = scaler.update(picture.pixels.data(), PW, output.pixels.data(), OW);
        ASSERT_EQ(runs.size(), change.runs.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].first, change.runs[i].first);
            EXPECT_EQ(runs[i].end, change.runs[i].end);
            EXPECT_EQ(runs[i].left, change.runs[i].left);
            EXPECT_EQ(runs[i].right, change.runs[i].right);
        }
        PictureScaler fresh;
        fresh.setSizes(PW, PH, OW, OH);
        Picture whole{OW, OH, std::vector<uint32_t>(OW * OH)};
        scaled(fresh, picture, whole);
        EXPECT_EQ(output.pixels, whole.pixels);
        // Every pixel that changed lies in a run, so the window is sent all of them.
        for (int y = 0; y < OH; ++y) {
            for (int x = 0; x < OW; ++x) {
                const bool inRun = std::any_of(runs.begin(), runs.end(), [x, y](auto run) {
                    return y >= run.first && y < run.end && x >= run.left && x < run.right;
                });
                if (before.at(x, y) != whole.at(x, y)) {
                    ASSERT_TRUE(inRun) << x << "," << y;
                }
            }
        }
    }

    PictureScaler fresh;
    fresh.setSizes(PW, PH, OW, OH);
    Picture whole{OW, OH, std::vector<uint32_t>(OW * OH)};
    scaled(fresh, picture, whole);
    std::fill(output.pixels.begin(), output.pixels.end(), 0u);
    scaler.invalidate();
    runs = scaler.update(picture.pixels.data(), PW, output.pixels.data(), OW);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].end - runs[0].first, OH);
    EXPECT_EQ(output.pixels, whole.pixels);
}

}  // namespace
}  // namespace desktop
