/*
 * Draws sprites with a headless software renderer and checks the resulting pixels, along with
 * sizes, displayed frames and the count of missing assets. Test pictures are built in memory. Some
 * are written to the fixture's temporary folder and loaded by file name, others become textures
 * directly. Each drawing starts from black, so black at a point means that nothing visible was
 * drawn there. Points are given in design units with y up, while picture rows and texture
 * rectangles count from the top.
 */
#include "engine/nodes/sprite.h"

#include <algorithm>
#include <cstdio>

#include "engine/action/animate.h"
#include "engine/render/sprite_frame_cache.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/scene.h"
#include "pixel_fixture.h"

namespace engine {
namespace {

// Only the three colour channels are compared by expectAt, so the alpha given here matters for
// building pictures but not for the checks.
const PixelTest::Pixel RED{255, 0, 0, 255}, GREEN{0, 255, 0, 255}, BLUE{0, 0, 255, 255},
    WHITE{255, 255, 255, 255}, BLACK{0, 0, 0, 255};

// 16 x 16: red and green on top, blue and white below, in 8 x 8 cells.
render::RgbaImage quadImage() {
    render::RgbaImage top = PixelTest::cellStrip({RED, GREEN}, 8, 8);
    render::RgbaImage bottom = PixelTest::cellStrip({BLUE, WHITE}, 8, 8);
    // Rows are stored from the top down, so appending the second strip puts it below the first.
    // The height has to be raised by hand to match the doubled pixel data.
    top.pixels.insert(top.pixels.end(), bottom.pixels.begin(), bottom.pixels.end());
    top.height = 16;
    return top;
}

class SpriteTest : public PixelTest {};

TEST_F(SpriteTest, PictureFileDrawsFlippedTintedAndFaded) {
    writePng("quad.png", quadImage());
    struct Case {
        const char* what;
        bool flipX, flipY;
        Color3B color;
        uint8_t opacity;
        Pixel tl, tr, bl, br;
    };
    // A tint multiplies each channel: with (255, 128, 0) red stays, green drops to 128, blue turns
    // black and white becomes the tint itself. Opacity 128 over black halves the colours, and as
    // that case is also flipped, green comes first.
    const Case cases[] = {
        {"as is", false, false, Color3B::WHITE, 255, RED, GREEN, BLUE, WHITE},
        {"flipped x", true, false, Color3B::WHITE, 255, GREEN, RED, WHITE, BLUE},
        {"flipped y", false, true, Color3B::WHITE, 255, BLUE, WHITE, RED, GREEN},
        {"both", true, true, Color3B::WHITE, 255, WHITE, BLUE, GREEN, RED},
        {"tinted", false, false, {255, 128, 0}, 255, RED, {0, 128, 0, 255}, BLACK, {255, 128, 0, 255}},
        {"faded",
         true,
         false,
         Color3B::WHITE,
         128,
         {0, 128, 0, 255},
         {128, 0, 0, 255},
         {128, 128, 128, 255},
         {0, 0, 128, 255}},
    };
    for (const Case& c : cases) {
        Sprite* sprite = Sprite::create("quad.png");
        ASSERT_EQ(sprite->getContentSize(), Size(16, 16));
        sprite->setPosition(32, 32);
        sprite->setFlippedX(c.flipX);
        sprite->setFlippedY(c.flipY);
        sprite->setColor(c.color);
        sprite->setOpacity(c.opacity);
        drawAlone(sprite);
        // Centred at (32, 32), the 16 x 16 sprite covers 24..40 both ways, and its cells meet at
        // 32. The points at 27 and 37 lie well inside a cell, while x 22 and x 41 fall just
        // outside the sprite.
        expectAt(27, 37, c.tl, c.what);
        expectAt(37, 37, c.tr, c.what);
        expectAt(27, 27, c.bl, c.what);
        expectAt(37, 27, c.br, c.what);
        expectAt(22, 32, BLACK, c.what);
        expectAt(41, 32, BLACK, c.what);
    }
    EXPECT_EQ(getMissingAssetCount(), 0u);
}

TEST_F(SpriteTest, TrimmedFrameKeepsItsPlaceInTheOriginalAlsoWhenFlipped) {
    render::Texture* texture = render::Texture::createWithImage(quadImage());
    // The right column only (green over white), trimmed from a 16 x 16 original: its centre lies 4 to
    // the right of the original's.
    render::SpriteFrameCache::getInstance().addSpriteFrame(
        render::SpriteFrame::create(texture, Rect(8, 0, 8, 16), Vec2(4, 0), Size(16, 16)), "trim.png");
    // The kept column lies at x 32..40 as it is and at 24..32 when flipped, so the offset has to
    // be mirrored together with the pixels. The other half must stay black both times.
    for (bool flipped : {false, true}) {
        Sprite* sprite = Sprite::createWithSpriteFrameName("trim.png");
        ASSERT_EQ(sprite->getContentSize(), Size(16, 16));
        sprite->setPosition(32, 32);
        sprite->setFlippedX(flipped);
        drawAlone(sprite);
        const char* what = flipped ? "flipped" : "as is";
        expectAt(flipped ? 27 : 37, 37, GREEN, what);
        expectAt(flipped ? 27 : 37, 27, WHITE, what);
        expectAt(flipped ? 37 : 27, 37, BLACK, what);
        expectAt(flipped ? 37 : 27, 27, BLACK, what);
    }
    // The frame was added to a shared cache under a name, so it is removed before other tests use
    // that cache.
    render::SpriteFrameCache::getInstance().removeSpriteFrames();
}

// A picture file cropped to its drawn pixels looks exactly like the whole picture it was cut from,
// however it is scaled, turned over or anchored.
TEST_F(SpriteTest, CroppedPictureFileDrawsAsTheWholePicture) {
    // The whole picture: 30 x 24, transparent but for the quad with its top left corner at (10, 2).
    const int left = 10, top = 2;
    render::RgbaImage quad = quadImage();
    render::RgbaImage whole{30, 24, std::vector<uint8_t>(30 * 24 * 4, 0)};
    for (int y = 0; y < quad.height; ++y) {
        // The two pictures differ in width, so each row is copied on its own. Row y of the quad
        // starts at pixel (2 + y) * 30 + 10 of the whole picture, and a pixel takes 4 bytes.
        std::copy_n(&quad.pixels[static_cast<size_t>(y) * quad.width * 4], quad.width * 4,
                    &whole.pixels[(static_cast<size_t>(top + y) * whole.width + left) * 4]);
    }
    writePng("whole.png", whole);
    writePng("quad.png", quad);
    std::vector<uint8_t> png = platform::FileService::getInstance().getDataFromFile(dir + "/quad.png");
    // Adds to the 16 x 16 file where its pixels lay, at (10, 2), and how large the original was,
    // 30 x 24. A sprite made from it can then report and place the full size.
    std::vector<uint8_t> cropped = render::withPictureTrim(png, {left, top, whole.width, whole.height});
    FILE* out = std::fopen((dir + "/cropped.png").c_str(), "wb");
    ASSERT_NE(out, nullptr);
    // With an element size of 1, fwrite returns the number of bytes, so a short write shows up as
    // a mismatch.
    ASSERT_EQ(std::fwrite(cropped.data(), 1, cropped.size(), out), cropped.size());
    std::fclose(out);

    struct Case {
        const char* what;
        float scale;
        bool flipX, flipY;
        Vec2 anchor;
    };
    // Each case brings in something that depends on the full size rather than the cropped one: the
    // centre, the scale, the axis of the flip or a corner anchor.
    const Case cases[] = {
        {"as is", 1, false, false, {0.5f, 0.5f}},
        {"grown", 2, false, false, {0.5f, 0.5f}},
        {"flipped", 1, true, true, {0.5f, 0.5f}},
        {"anchored at a corner", 1.5f, true, false, {0, 1}},
    };
    for (const Case& c : cases) {
        render::RgbaImage frames[2];
        for (int i = 0; i < 2; ++i) {
            Sprite* sprite = Sprite::create(i == 0 ? "whole.png" : "cropped.png");
            ASSERT_EQ(sprite->getContentSize(), Size(30, 24)) << c.what;
            sprite->setAnchorPoint(c.anchor);
            sprite->setPosition(30, 34);
            sprite->setScale(c.scale);
            sprite->setFlippedX(c.flipX);
            sprite->setFlippedY(c.flipY);
            drawAlone(sprite);
            // The next drawing overwrites the fixture's frame, so each result is copied before the
            // two are compared.
            frames[i] = frame;
        }
        // Compared byte for byte with no tolerance, so a shift of even one pixel would fail.
        EXPECT_EQ(frames[0].pixels, frames[1].pixels) << c.what;
    }
    // Proves that the cropped file really was loaded at its small size. Without this, a texture
    // padded back to 30 pixels would pass the comparison above as well.
    EXPECT_EQ(render::TextureCache::getInstance().addImage("cropped.png")->getPixelsWide(), 16);
    render::TextureCache::getInstance().removeAllTextures();
    EXPECT_EQ(getMissingAssetCount(), 0u);
}

TEST_F(SpriteTest, MissingPicturesAreReportedAndGiveEmptySprites) {
    Sprite* byName = Sprite::createWithSpriteFrameName("nowhere.png");
    Sprite* byFile = Sprite::create("nowhere.png");
    ASSERT_NE(byName, nullptr);
    ASSERT_NE(byFile, nullptr);
    // A missing frame name and a missing file count separately, even though both use the same
    // text.
    EXPECT_EQ(getMissingAssetCount(), 2u);
    EXPECT_EQ(byName->getContentSize(), Size(0, 0));
    byName->setPosition(32, 32);
    // Drawing a sprite that has no picture has to work and leave the frame black.
    drawAlone(byName);
    expectAt(32, 32, BLACK, "nothing drawn");

    // A failed change of frame keeps the frame that was set before, but it is still reported and
    // brings the count to 3.
    render::SpriteFrame* before = byFile->getSpriteFrame();
    byFile->setSpriteFrame("still_nowhere.png");
    EXPECT_EQ(byFile->getSpriteFrame(), before);
    EXPECT_EQ(getMissingAssetCount(), 3u);
}

TEST_F(SpriteTest, AdditiveBlendAddsAndTextureRectSelectsACell) {
    render::Texture* grey = render::Texture::createWithImage(cellStrip({{100, 100, 100, 255}}, 16, 16));
    render::Texture* strip =
        render::Texture::createWithImage(cellStrip({{50, 20, 0, 255}, {0, 0, 200, 255}}, 8, 8));
    Node* root = Node::create();
    Sprite* base = Sprite::createWithTexture(grey);
    base->setPosition(32, 32);
    Sprite* glow = Sprite::createWithTexture(strip, Rect(0, 0, 8, 8));
    EXPECT_EQ(glow->getContentSize(), Size(8, 8));
    glow->setPosition(32, 32);
    // Additive drawing sums the channels: 100 + 50, 100 + 20 and 100 + 0 give (150, 120, 100). The
    // glow covers only 28..36, so (25, 32) still shows the plain grey.
    glow->setBlendMode(render::BlendMode::Additive);
    Sprite* after = Sprite::createWithTexture(strip);
    // Pixel columns 8..16 of the strip are its second, blue cell.
    after->setTextureRect(Rect(8, 0, 8, 8));
    after->setPosition(8, 8);
    root->addChild(base);
    root->addChild(glow);
    root->addChild(after);
    drawAlone(root);
    expectAt(32, 32, {150, 120, 100, 255}, "added");
    expectAt(25, 32, {100, 100, 100, 255}, "base only");
    expectAt(8, 8, {0, 0, 200, 255}, "second cell, blended normally");
    // Over black, adding and normal blending look the same, so the pixel at (8, 8) cannot tell
    // them apart and the mode left on the renderer is checked as well.
    EXPECT_EQ(renderer->getBlendMode(), render::BlendMode::Normal);
}

TEST_F(SpriteTest, RectangleWithoutTextureIsAnInvisibleTargetAtOpacityZero) {
    Sprite* target = Sprite::create();
    // With no texture, this rectangle only gives the sprite its size, and the area is filled with
    // the sprite's colour.
    target->setTextureRect(Rect(0, 0, 20, 10));
    target->setPosition(32, 32);
    target->setColor({0, 0, 255});
    drawAlone(target);
    expectAt(32, 32, BLUE, "drawn in its colour");
    target->setOpacity(0);
    drawAlone(target);
    expectAt(32, 32, BLACK, "invisible");
    // Opacity hides the sprite but leaves its geometry alone: 20 x 10 centred at (32, 32) starts
    // at (22, 27).
    EXPECT_EQ(target->getBoundingBox(), Rect(22, 27, 20, 10));
}

TEST_F(SpriteTest, FrameAnimationShowsEachFrameInTurn) {
    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    // A step of zero seconds, so no time has passed before the animation is added.
    director->step(0);
    render::Texture* texture = render::Texture::createWithImage(quadImage());
    render::SpriteFrame* first = render::SpriteFrame::create(texture, Rect(0, 0, 8, 8));
    // The bottom right cell of the quad, which is white, as y counts from the top here.
    render::SpriteFrame* second = render::SpriteFrame::create(texture, Rect(8, 8, 8, 8));
    Sprite* sprite = Sprite::createWithSpriteFrame(first);
    sprite->setPosition(32, 32);
    scene->addChild(sprite);
    sprite->runAction(Animate::create(Animation::create({first, second}, 0.5f)));
    director->step(0.1f);
    EXPECT_TRUE(sprite->isFrameDisplayed(first));
    // Each frame lasts 0.5 seconds. After 0.1 the first is showing, and 0.6 in total falls within
    // the second, which lasts from 0.5 to 1.0.
    director->step(0.5f);
    EXPECT_TRUE(sprite->isFrameDisplayed(second));
    drawAlone(sprite);
    expectAt(32, 32, WHITE, "second frame drawn");
}

}  // namespace
}  // namespace engine
