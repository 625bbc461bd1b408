#include "engine/nodes/cpu_canvas.h"

#include <gtest/gtest.h>

#include <array>

#include "engine/nodes/recording_renderer.h"

namespace engine {
namespace {

using Pixel = std::array<int, 4>;

Pixel at(CpuCanvas& canvas, int x, int y) {
    // (x, y): the unit at that offset from the canvas's bottom-left corner.
    const render::RgbaImage& image = canvas.getImage();
    const uint8_t* p = &image.pixels[(static_cast<size_t>(image.height - 1 - y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// A 2 x 1 picture: red on the left, blue on the right.
render::Texture* redBlue() {
    return render::Texture::createWithImage({2, 1, {255, 0, 0, 255, 0, 0, 255, 255}});
}

TEST(CpuCanvasTest, DrawsPicturesUprightMirroredAndTinted) {
    RefPtr<render::Texture> texture = redBlue();
    CpuCanvas canvas(Rect(100, 100, 20, 10));
    canvas.beginFrame({0, 0, 0, 0});
    AffineTransform at100 = {1, 0, 0, 1, 100, 100};
    canvas.drawTexture(*texture, Rect(0, 0, 2, 1), at100, Rect(0, 0, 10, 10), {255, 255, 255, 255}, false,
                       false);
    canvas.drawTexture(*texture, Rect(0, 0, 2, 1), at100, Rect(10, 0, 10, 10), {255, 255, 255, 128}, true,
                       false);
    EXPECT_EQ(at(canvas, 1, 5), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(at(canvas, 8, 5), (Pixel{0, 0, 255, 255}));
    // Mirrored and at half opacity over nothing: blue first, keeping its colour at half alpha.
    EXPECT_EQ(at(canvas, 11, 5), (Pixel{0, 0, 255, 128}));
    EXPECT_EQ(at(canvas, 18, 5), (Pixel{255, 0, 0, 128}));
}

TEST(CpuCanvasTest, BlendsOverWithStraightAlphaAndKeepsToTheClip) {
    CpuCanvas canvas(Rect(0, 0, 10, 10));
    canvas.beginFrame({0, 0, 255, 255});
    canvas.pushClipRect(Rect(0, 0, 5, 10));
    canvas.fillRect(AffineTransform::identity(), Rect(0, 0, 10, 10), {255, 0, 0, 128});
    canvas.popClipRect();
    Pixel mixed = at(canvas, 2, 2);
    EXPECT_NEAR(mixed[0], 128, 1);
    EXPECT_NEAR(mixed[2], 127, 1);
    EXPECT_EQ(mixed[3], 255);
    EXPECT_EQ(at(canvas, 7, 2), (Pixel{0, 0, 255, 255}));
}

TEST(CpuCanvasTest, FillsTrianglesWithTheirTexture) {
    RefPtr<render::Texture> texture = redBlue();
    CpuCanvas canvas(Rect(0, 0, 10, 10));
    canvas.beginFrame({0, 0, 0, 0});
    Color4B white{255, 255, 255, 255};
    // The lower-right half of the square, mapped to the whole picture.
    render::Vertex vertices[] = {
        {{0, 0}, {0, 1}, white}, {{10, 0}, {2, 1}, white}, {{10, 10}, {2, 0}, white}};
    canvas.drawTriangles(*texture, vertices);
    EXPECT_EQ(at(canvas, 3, 1), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(at(canvas, 8, 1), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(at(canvas, 1, 8), (Pixel{0, 0, 0, 0}));
}

}  // namespace
}  // namespace engine
