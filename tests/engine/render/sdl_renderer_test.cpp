#include "engine/render/sdl/sdl_renderer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace engine::render {
namespace {

using Pixel = std::array<int, 4>;

Pixel at(const RgbaImage& image, int x, int y) {
    const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

void expectNear(const Pixel& got, const Pixel& want, const char* what, int tolerance = 3) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(got[i], want[i], tolerance) << what << " channel " << i << ", got " << got[0] << ","
                                                << got[1] << "," << got[2] << "," << got[3];
    }
}

// Red, green on top; blue, white below: one pixel each, or `cell` x `cell` pixels each.
Texture* quadTexture(int cell = 1) {
    const uint8_t colours[4][4] = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    RgbaImage image{2 * cell, 2 * cell, {}};
    for (int y = 0; y < 2 * cell; ++y) {
        for (int x = 0; x < 2 * cell; ++x) {
            const uint8_t* c = colours[(y / cell) * 2 + x / cell];
            for (int k = 0; k < 4; ++k) {
                image.pixels.push_back(c[k]);
            }
        }
    }
    return Texture::createWithImage(std::move(image));
}

class HeadlessRenderer : public ::testing::Test {
  protected:
    // 64 x 128 pixels showing 32 design units across: two pixels a unit.
    void SetUp() override {
        std::string error;
        _renderer = SdlRenderer::createHeadless(64, 128, error);
        ASSERT_TRUE(_renderer) << error;
        _renderer->setDesignWidth(32);
        _renderer->beginFrame({0, 0, 0, 255});
    }
    void TearDown() override { ReleasePool::drain(); }
    RgbaImage frame() {
        RgbaImage image;
        EXPECT_TRUE(_renderer->readPixels(image));
        return image;
    }
    std::unique_ptr<SdlRenderer> _renderer;
};

TEST_F(HeadlessRenderer, MapsTheDesignWidthToTheOutputWithYUp) {
    EXPECT_FLOAT_EQ(_renderer->getScale(), 2.0f);
    EXPECT_EQ(_renderer->getDesignSize(), Size(32, 64));
    _renderer->fillRect(AffineTransform::identity(), Rect(1, 2, 3, 4), {255, 0, 0, 255});
    RgbaImage image = frame();
    // Design (1,2)-(4,6) is pixels x 2..7, y from the bottom 4..11, so rows 116..123 from the top.
    expectNear(at(image, 2, 123), {255, 0, 0, 255}, "bottom left inside");
    expectNear(at(image, 7, 116), {255, 0, 0, 255}, "top right inside");
    expectNear(at(image, 1, 123), {0, 0, 0, 255}, "left of it");
    expectNear(at(image, 8, 116), {0, 0, 0, 255}, "right of it");
    expectNear(at(image, 2, 124), {0, 0, 0, 255}, "below it");
    expectNear(at(image, 2, 115), {0, 0, 0, 255}, "above it");
}

TEST_F(HeadlessRenderer, BlendsByAlphaAndAdds) {
    _renderer->fillRect(AffineTransform::identity(), Rect(0, 0, 32, 64), {200, 100, 0, 255});
    _renderer->fillRect(AffineTransform::identity(), Rect(0, 0, 16, 64), {0, 0, 200, 128});
    _renderer->setBlendMode(BlendMode::Additive);
    _renderer->fillRect(AffineTransform::identity(), Rect(16, 0, 16, 64), {50, 50, 50, 255});
    _renderer->setBlendMode(BlendMode::Normal);
    RgbaImage image = frame();
    expectNear(at(image, 10, 10), {100, 50, 100, 255}, "half over");
    expectNear(at(image, 50, 10), {250, 150, 50, 255}, "added");
}

TEST_F(HeadlessRenderer, DrawsTextureUprightFlippedTintedAndTransformed) {
    Texture* texture = quadTexture();
    const Pixel red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};
    struct Case {
        const char* what;
        AffineTransform toWorld;
        bool flipX, flipY;
        Color4B tint;
        // Expected colours at the top left, top right, bottom left, bottom right of the output.
        Pixel tl, tr, bl, br;
    };
    // Each case draws the picture over design (0,0)-(32,64), the whole output.
    const AffineTransform stretch{16, 0, 0, 32, 0, 0};
    const AffineTransform mirrorX{-16, 0, 0, 32, 32, 0};
    const AffineTransform halfTurn{-16, 0, 0, -32, 32, 64};
    // A quarter turn counter-clockwise of a 2 x 2 picture scaled to 16 x 16 and moved up by 16.
    const AffineTransform quarterTurn{0, 16, -16, 0, 32, 16};
    const Case cases[] = {
        {"upright", stretch, false, false, {255, 255, 255, 255}, red, green, blue, white},
        {"flip x", stretch, true, false, {255, 255, 255, 255}, green, red, white, blue},
        {"flip y", stretch, false, true, {255, 255, 255, 255}, blue, white, red, green},
        {"negative scale x", mirrorX, false, false, {255, 255, 255, 255}, green, red, white, blue},
        {"half turn", halfTurn, false, false, {255, 255, 255, 255}, white, blue, green, red},
        {"tinted",
         stretch,
         false,
         false,
         {255, 128, 0, 255},
         red,
         {0, 128, 0, 255},
         {0, 0, 0, 255},
         {255, 128, 0, 255}},
        {"half opacity",
         stretch,
         false,
         false,
         {255, 255, 255, 128},
         {128, 0, 0, 255},
         {0, 128, 0, 255},
         {0, 0, 128, 255},
         {128, 128, 128, 255}},
    };
    for (const Case& c : cases) {
        _renderer->beginFrame({0, 0, 0, 255});
        _renderer->drawTexture(*texture, Rect(0, 0, 2, 2), c.toWorld, Rect(0, 0, 2, 2), c.tint, c.flipX,
                               c.flipY);
        RgbaImage image = frame();
        expectNear(at(image, 5, 5), c.tl, c.what);
        expectNear(at(image, 58, 5), c.tr, c.what);
        expectNear(at(image, 5, 122), c.bl, c.what);
        expectNear(at(image, 58, 122), c.br, c.what);
    }

    _renderer->beginFrame({0, 0, 0, 255});
    _renderer->drawTexture(*texture, Rect(0, 0, 2, 2), quarterTurn, Rect(0, 0, 2, 2), {255, 255, 255, 255},
                           false, false);
    RgbaImage turned = frame();
    // Turned left: the top row (red, green) becomes the left column, read upwards.
    // The square covers design x 0..32, y 16..48: pixels x 0..63, rows 32..95.
    expectNear(at(turned, 10, 85), red, "turned bottom left");
    expectNear(at(turned, 10, 42), green, "turned top left");
    expectNear(at(turned, 53, 85), blue, "turned bottom right");
    expectNear(at(turned, 53, 42), white, "turned top right");
    expectNear(at(turned, 10, 20), {0, 0, 0, 255}, "above the square");
}

TEST_F(HeadlessRenderer, ShearedDrawingsAndTrianglesMapTheirTexture) {
    // SDL's software triangles sample a 2 x 2 texture wrongly; pictures are never that small.
    Texture* texture = quadTexture(2);
    const Pixel red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};
    // x' = 8x + 4y, y' = 16y: the picture leans to the right.
    _renderer->drawTexture(*texture, Rect(0, 0, 4, 4), AffineTransform{8, 0, 4, 16, 0, 0}, Rect(0, 0, 2, 2),
                           {255, 255, 255, 255}, false, false);
    RgbaImage sheared = frame();
    expectNear(at(sheared, 6, 120), blue, "sheared bottom left");
    expectNear(at(sheared, 30, 120), white, "sheared bottom right");
    expectNear(at(sheared, 18, 72), red, "sheared top left");
    expectNear(at(sheared, 42, 72), green, "sheared top right");
    expectNear(at(sheared, 10, 72), {0, 0, 0, 255}, "left of the leaning edge");

    // A square of 16 units whose triangles take the picture upside down, tinted by their corners.
    _renderer->beginFrame({0, 0, 0, 255});
    const Color4B w{255, 255, 255, 255};
    const Vertex bl{{0, 0}, {0, 0}, w}, br{{16, 0}, {4, 0}, w}, tr{{16, 16}, {4, 4}, w},
        tl{{0, 16}, {0, 4}, w};
    const Vertex triangles[] = {bl, br, tr, bl, tr, tl};
    _renderer->drawTriangles(*texture, triangles);
    RgbaImage warped = frame();
    expectNear(at(warped, 8, 120), red, "triangles bottom left");
    expectNear(at(warped, 24, 120), green, "triangles bottom right");
    expectNear(at(warped, 8, 104), blue, "triangles top left");
    expectNear(at(warped, 24, 104), white, "triangles top right");
    expectNear(at(warped, 40, 104), {0, 0, 0, 255}, "beside them");
}

TEST_F(HeadlessRenderer, DrawsASubRectangleOfTheTexture) {
    Texture* texture = quadTexture();
    _renderer->drawTexture(*texture, Rect(1, 1, 1, 1), AffineTransform::identity(), Rect(0, 0, 4, 4),
                           {255, 255, 255, 255}, false, false);
    RgbaImage image = frame();
    expectNear(at(image, 1, 126), {255, 255, 255, 255}, "white cell drawn");
    expectNear(at(image, 7, 120), {255, 255, 255, 255}, "its far corner");
    expectNear(at(image, 9, 126), {0, 0, 0, 255}, "nothing beyond");
}

TEST_F(HeadlessRenderer, ClipRectanglesNest) {
    const AffineTransform id = AffineTransform::identity();
    _renderer->pushClipRect(Rect(0, 0, 16, 64));
    _renderer->pushClipRect(Rect(8, 32, 24, 32));
    _renderer->fillRect(id, Rect(0, 0, 32, 64), {0, 255, 0, 255});
    _renderer->popClipRect();
    _renderer->fillRect(id, Rect(0, 0, 32, 16), {255, 0, 0, 255});
    _renderer->pushClipRect(Rect(40, 0, 10, 10));
    _renderer->fillRect(id, Rect(0, 0, 32, 64), {0, 0, 255, 255});
    _renderer->popClipRect();
    _renderer->popClipRect();
    _renderer->fillRect(id, Rect(30, 62, 2, 2), {255, 255, 255, 255});
    RgbaImage image = frame();
    expectNear(at(image, 20, 10), {0, 255, 0, 255}, "inside both clips");
    expectNear(at(image, 40, 10), {0, 0, 0, 255}, "outside the outer clip");
    expectNear(at(image, 10, 10), {0, 0, 0, 255}, "outside the inner clip");
    expectNear(at(image, 10, 120), {255, 0, 0, 255}, "outer clip only");
    expectNear(at(image, 50, 120), {0, 0, 0, 255}, "right of the outer clip");
    expectNear(at(image, 62, 1), {255, 255, 255, 255}, "after every clip is popped");
}

TEST_F(HeadlessRenderer, ScreenshotReadsTheFrameBeforeItIsShown) {
    _renderer->fillRect(AffineTransform::identity(), Rect(0, 0, 32, 32), {10, 20, 30, 255});
    RgbaImage image = frame();
    expectNear(at(image, 0, 127), {10, 20, 30, 255}, "drawn");
    _renderer->endFrame();
    EXPECT_EQ(image.width, 64);
    EXPECT_EQ(image.height, 128);
}

TEST_F(HeadlessRenderer, OpaqueAndTranslucentPicturesCombineAsBlendingDoes) {
    struct Case {
        const char* what;
        bool opaque;
        Color4B tint;
        BlendMode mode;
        Pixel expected;
    };
    // In this order on one frame, so that each draw follows a different one of the same texture.
    const Case cases[] = {
        {"opaque", true, {255, 255, 255, 255}, BlendMode::Normal, {255, 0, 0, 255}},
        {"translucent", false, {255, 255, 255, 255}, BlendMode::Normal, {0, 127, 128, 255}},
        {"opaque at half opacity", true, {255, 255, 255, 128}, BlendMode::Normal, {128, 127, 0, 255}},
        {"opaque tinted cyan", true, {0, 255, 255, 255}, BlendMode::Normal, {0, 0, 0, 255}},
        {"opaque at half opacity again", true, {255, 255, 255, 128}, BlendMode::Normal, {128, 127, 0, 255}},
        {"translucent tinted red", false, {255, 0, 0, 255}, BlendMode::Normal, {0, 127, 0, 255}},
        {"opaque untinted again", true, {255, 255, 255, 255}, BlendMode::Normal, {255, 0, 0, 255}},
        {"opaque added", true, {255, 255, 255, 255}, BlendMode::Additive, {255, 255, 0, 255}},
        {"opaque added at half opacity", true, {255, 255, 255, 128}, BlendMode::Additive, {128, 255, 0, 255}},
        {"opaque after adding", true, {255, 255, 255, 255}, BlendMode::Normal, {255, 0, 0, 255}},
    };
    // Small and large pictures: large tinted ones are drawn by another way than small ones.
    for (int cell : {2, 64}) {
        // Left half opaque red, right half half-transparent blue, `cell` x `cell` pixels each.
        RgbaImage image{2 * cell, cell, {}};
        for (int y = 0; y < cell; ++y) {
            for (int x = 0; x < 2 * cell; ++x) {
                const uint8_t red[4] = {255, 0, 0, 255}, blue[4] = {0, 0, 255, 128};
                const uint8_t* c = x < cell ? red : blue;
                for (int k = 0; k < 4; ++k) {
                    image.pixels.push_back(c[k]);
                }
            }
        }
        Texture* texture = Texture::createWithImage(std::move(image));
        const float side = static_cast<float>(cell);
        const AffineTransform id = AffineTransform::identity();
        _renderer->beginFrame({0, 0, 0, 255});
        _renderer->fillRect(id, Rect(0, 0, 32, 64), {0, 255, 0, 255});
        float y = 0;
        for (const Case& c : cases) {
            _renderer->setBlendMode(c.mode);
            _renderer->drawTexture(*texture, Rect(c.opaque ? 0 : side, 0, side, side), id, Rect(0, y, 2, 2),
                                   c.tint, false, false);
            y += 4;
        }
        _renderer->setBlendMode(BlendMode::Normal);
        RgbaImage frameImage = frame();
        y = 0;
        for (const Case& c : cases) {
            // The middle of the square: design (1, y + 1), pixels (2, 127 - 2y - 2).
            expectNear(at(frameImage, 2, 125 - 2 * static_cast<int>(y)), c.expected,
                       (std::string(c.what) + (cell > 2 ? ", large" : ", small")).c_str());
            y += 4;
        }
    }
}

TEST_F(HeadlessRenderer, DrawingsReachingPastTheOutputOrAClipKeepTheirInsidePart) {
    Texture* texture = quadTexture(2);
    const AffineTransform id = AffineTransform::identity();
    // Half past the left edge: the right half (green over white) shows at the left of the output.
    _renderer->drawTexture(*texture, Rect(0, 0, 4, 4), id, Rect(-4, 0, 8, 8), {255, 255, 255, 255}, false,
                           false);
    // Past the top edge.
    _renderer->drawTexture(*texture, Rect(0, 0, 4, 4), id, Rect(8, 60, 8, 8), {255, 255, 255, 255}, false,
                           false);
    // Inside a clip whose edge cuts it, and one wholly outside the clip.
    _renderer->pushClipRect(Rect(20, 20, 4, 40));
    _renderer->drawTexture(*texture, Rect(0, 0, 4, 4), id, Rect(16, 20, 8, 8), {255, 255, 255, 255}, false,
                           false);
    _renderer->drawTexture(*texture, Rect(0, 0, 4, 4), id, Rect(0, 40, 8, 8), {255, 255, 255, 255}, false,
                           false);
    _renderer->popClipRect();
    RgbaImage image = frame();
    expectNear(at(image, 2, 126), {255, 255, 255, 255}, "left edge, white quarter");
    expectNear(at(image, 2, 114), {0, 255, 0, 255}, "left edge, green quarter");
    expectNear(at(image, 18, 6), {0, 0, 255, 255}, "top edge, blue quarter");
    expectNear(at(image, 42, 86), {255, 255, 255, 255}, "inside the clip");
    expectNear(at(image, 36, 86), {0, 0, 0, 255}, "left of the clip");
    expectNear(at(image, 4, 40), {0, 0, 0, 255}, "outside the clip");
}

TEST_F(HeadlessRenderer, PicturesWithEmptyRowsAndColumnsLandWhereTheWholePictureDoes) {
    // 12 x 24 pixels, red in columns 4-7 of rows 12-23, elsewhere empty; and the same with the empty
    // pixels all but empty (alpha 1), which gives no empty rows or columns to skip.
    auto picture = [](uint8_t emptyAlpha) {
        RgbaImage image{12, 24, {}};
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 12; ++x) {
                const bool red = y >= 12 && x >= 4 && x < 8;
                image.pixels.insert(image.pixels.end(), {255, 0, 0, red ? uint8_t(255) : emptyAlpha});
            }
        }
        return Texture::createWithImage(std::move(image));
    };
    Texture* sparse = picture(0);
    Texture* dense = picture(1);
    // Half design units at two pixels a unit; positions on whole pixels, near them and between them.
    const float positions[] = {3,       2.9998f, 3.0002f,  3.2501f,  3.2499f,
                               3.4998f, 0.0f,    -0.0002f, -0.2499f, -1.5f};
    // Sizes of the picture's own and a hair below it, which SDL shrinks by a pixel.
    for (float width : {6.0f, 5.99997f})
        for (float place : positions) {
            RgbaImage frames[2];
            Texture* textures[2] = {sparse, dense};
            for (int i = 0; i < 2; ++i) {
                _renderer->beginFrame({0, 0, 0, 255});
                _renderer->drawTexture(*textures[i], Rect(0, 0, 12, 24), AffineTransform::identity(),
                                       Rect(place, place, width, width * 2), {255, 255, 255, 255}, false,
                                       false);
                frames[i] = frame();
            }
            for (int y = 0; y < 128; ++y) {
                for (int x = 0; x < 64; ++x) {
                    Pixel a = at(frames[0], x, y), b = at(frames[1], x, y);
                    ASSERT_LE(std::abs(a[0] - b[0]), 1)
                        << "at " << place << ", width " << width << ", pixel " << x << "," << y;
                }
            }
        }
}

// Translucent pictures drawn at their own size are blended in place: every pixel of the output is
// what blending the picture at its place gives, where it reaches past each edge of the output, where a
// clip cuts it and where it is wholly outside, on whole and on fractional pixels. (Screenshots are
// opaque, whatever the output's alpha.)
TEST_F(HeadlessRenderer, TranslucentPicturesReachingPastTheOutputOrAClipBlendTheirInsidePart) {
    // 6 x 6 pixels, each its own colour at its own partial alpha, with a transparent and an opaque one.
    RgbaImage picture{6, 6, {}};
    for (int i = 0; i < 36; ++i) {
        const uint8_t alpha = i == 7 ? 0 : (i == 14 ? 255 : static_cast<uint8_t>(40 + i * 5));
        const uint8_t pixel[4] = {static_cast<uint8_t>(i * 7), static_cast<uint8_t>(255 - i * 6),
                                  static_cast<uint8_t>(i * 3 + 20), alpha};
        picture.pixels.insert(picture.pixels.end(), pixel, pixel + 4);
    }
    Texture* texture = Texture::createWithImage(RgbaImage(picture));
    struct Placement {
        float x, y;    // design units, bottom left; two pixels a unit
        bool clipped;  // inside the clip rectangle (design 10..20 by 20..40)
    };
    const Placement placements[] = {
        {-1.25f, 20, false}, {20, -2.25f, false}, {30.5f, 40, false}, {5, 62, false},
        {9, 19, true},       {18, 38, true},      {0, 0, true},       {12.25f, 30.75f, false},
    };
    const Color4B background{30, 60, 90, 255};
    _renderer->beginFrame(background);
    const AffineTransform id = AffineTransform::identity();
    for (const Placement& p : placements) {
        if (p.clipped) {
            _renderer->pushClipRect(Rect(10, 20, 10, 20));
        }
        _renderer->drawTexture(*texture, Rect(0, 0, 6, 6), id, Rect(p.x, p.y, 3, 3), {255, 255, 255, 255},
                               false, false);
        if (p.clipped) {
            _renderer->popClipRect();
        }
    }
    RgbaImage image = frame();

    std::vector<Pixel> expected(64 * 128, Pixel{background.r, background.g, background.b, 255});
    for (const Placement& p : placements) {
        // The picture's top left pixel; fractions are dropped as the output's copy drops them.
        const int left = static_cast<int>(2 * p.x);
        const int top = static_cast<int>(128 - 2 * p.y - 6);
        for (int row = 0; row < 6; ++row) {
            for (int column = 0; column < 6; ++column) {
                const int x = left + column;
                const int y = top + row;
                if (x < 0 || x >= 64 || y < 0 || y >= 128 ||
                    (p.clipped && (x < 20 || x >= 40 || y < 48 || y >= 88))) {
                    continue;
                }
                const uint8_t* s = &picture.pixels[static_cast<size_t>(row * 6 + column) * 4];
                Pixel& d = expected[static_cast<size_t>(y) * 64 + x];
                const int a = s[3];
                if (a == 255) {
                    d = {s[0], s[1], s[2], 255};
                } else if (a > 0) {
                    for (int c = 0; c < 3; ++c) {
                        d[c] = (s[c] * a >> 8) + (d[c] * (255 - a) >> 8);
                    }
                }
            }
        }
    }
    int wrong = 0;
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 64; ++x) {
            const Pixel got = at(image, x, y);
            const Pixel& want = expected[static_cast<size_t>(y) * 64 + x];
            if (got != want && ++wrong <= 5) {
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << got[0] << "," << got[1] << "," << got[2]
                              << "," << got[3] << " instead of " << want[0] << "," << want[1] << ","
                              << want[2] << "," << want[3];
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(TextureUpload, FollowsNewPixelsAndOutlivesItsRenderer) {
    RefPtr<Texture> texture = Texture::createWithImage(RgbaImage{1, 1, {255, 0, 0, 255}});
    auto draw = [&](SdlRenderer& renderer) {
        renderer.beginFrame({0, 0, 0, 255});
        renderer.drawTexture(*texture, Rect(0, 0, 1, 1), AffineTransform::identity(), Rect(0, 0, 2, 2),
                             {255, 255, 255, 255}, false, false);
        RgbaImage image;
        EXPECT_TRUE(renderer.readPixels(image));
        return at(image, 1, 1);
    };
    std::string error;
    // Renderers made one after another often reuse the address of the one before: the texture must
    // still be uploaded again to each.
    for (int round = 0; round < 3; ++round) {
        auto renderer = SdlRenderer::createHeadless(2, 2, error);
        ASSERT_TRUE(renderer) << error;
        renderer->setDesignWidth(2);
        expectNear(draw(*renderer), {255, 0, 0, 255}, "drawn by a new renderer");
    }
    auto renderer = SdlRenderer::createHeadless(2, 2, error);
    renderer->setDesignWidth(2);
    draw(*renderer);
    texture->setImage(RgbaImage{1, 1, {0, 255, 0, 255}});
    expectNear(draw(*renderer), {0, 255, 0, 255}, "new pixels");
    texture.reset();
    ReleasePool::drain();
}

TEST(WindowSize, FitsTheDisplayKeepingTheDesignAspect) {
    struct Case {
        Size display, expected;
    };
    const Case cases[] = {
        {{1920, 1080}, {547, 972}},
        {{3840, 2160}, {1095, 1944}},
        {{400, 2000}, {400, 710}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SdlRenderer::fitWindowSize({640, 1136}, c.display), c.expected) << c.display.width;
    }
}

}  // namespace
}  // namespace engine::render
