#include <gtest/gtest.h>

#include "engine/nodes/node_grid.h"
#include "engine/nodes/pixel_fixture.h"
#include "engine/nodes/progress_timer.h"
#include "engine/nodes/scale9_sprite.h"
#include "engine/nodes/sprite.h"
#include "engine/nodes/ui/scroll_view.h"

namespace engine {
namespace {

using WidgetPixelTest = PixelTest;

TEST_F(WidgetPixelTest, NineSliceKeepsCornersAndStretchesEdgesAndMiddle) {
    // A 9 x 9 picture of 3 x 3 cells, one colour each, rows listed from the top.
    const Pixel colours[3][3] = {{{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}},
                                 {{255, 255, 0, 255}, {255, 255, 255, 255}, {0, 255, 255, 255}},
                                 {{255, 0, 255, 255}, {128, 128, 128, 255}, {255, 128, 0, 255}}};
    render::RgbaImage image{9, 9, {}};
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            const Pixel& c = colours[y / 3][x / 3];
            image.pixels.insert(image.pixels.end(), {static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]),
                                                     static_cast<uint8_t>(c[2]), static_cast<uint8_t>(c[3])});
        }
    }
    auto* frame = render::SpriteFrame::create(render::Texture::createWithImage(image), Rect(0, 0, 9, 9));
    Scale9Sprite* sprite = Scale9Sprite::createWithSpriteFrame(frame, Rect(3, 3, 3, 3));
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(10, 10);
    sprite->setPreferredSize({40, 30});  // spans x 10..50, y 10..40
    drawAlone(sprite);
    const struct {
        int x, y;
        int row, column;
        const char* what;
    } probes[] = {
        {11, 11, 2, 0, "bottom-left corner"},
        {12, 12, 2, 0, "bottom-left corner's inner pixel"},
        {48, 38, 0, 2, "top-right corner"},
        {30, 11, 2, 1, "bottom edge"},
        {30, 38, 0, 1, "top edge"},
        {11, 25, 1, 0, "left edge"},
        {48, 25, 1, 2, "right edge"},
        {30, 25, 1, 1, "middle"},
        {14, 14, 1, 1, "just inside the corner"},
    };
    for (const auto& p : probes) {
        expectAt(p.x, p.y, colours[p.row][p.column], p.what);
    }
    expectAt(9, 25, {0, 0, 0, 255}, "left of the frame");
    expectAt(30, 41, {0, 0, 0, 255}, "above the frame");
}

TEST_F(WidgetPixelTest, ScrollViewShowsItsContentOnlyInsideTheView) {
    ui::ScrollView* view = ui::ScrollView::create();
    view->setContentSize({20, 20});
    view->setInnerContainerSize({20, 60});
    view->setPosition(20, 20);
    Sprite* content = Sprite::create();
    content->setTextureRect(Rect(0, 0, 64, 64));
    content->setAnchorPoint({0, 0});
    content->setPosition(-20, -2);  // reaches far past the view on every side
    content->setColor({255, 0, 0});
    view->addChild(content);
    drawAlone(view);
    expectAt(21, 21, {255, 0, 0, 255}, "inside");
    expectAt(38, 38, {255, 0, 0, 255}, "inside, top right");
    expectAt(19, 30, {0, 0, 0, 255}, "left of the view");
    expectAt(30, 41, {0, 0, 0, 255}, "above the view");
    expectAt(41, 30, {0, 0, 0, 255}, "right of the view");
}

TEST_F(WidgetPixelTest, WarpedGridMovesThePictureInsideItsAreaOnly) {
    // Left half red, right half blue; the grid's middle vertex pushed 6 units right.
    auto* picture = Sprite::createWithTexture(
        render::Texture::createWithImage(cellStrip({{255, 0, 0, 255}, {0, 0, 255, 255}}, 20, 40)));
    picture->setAnchorPoint({0, 0});
    NodeGrid* grid = NodeGrid::create();
    grid->setPosition(10, 10);  // the picture spans x 10..50, y 10..50; the colours meet at x 30
    grid->addChild(picture);
    ASSERT_TRUE(grid->startGrid(2, 2));
    grid->setVertexDisplacement(1, 1, {6, 0});
    drawAlone(grid);
    expectAt(33, 30, {255, 0, 0, 255}, "pushed into the blue half", 40);
    expectAt(27, 30, {255, 0, 0, 255}, "red half");
    expectAt(38, 30, {0, 0, 255, 255}, "blue half beyond the push", 40);
    expectAt(31, 48, {0, 0, 255, 255}, "near the fixed border");
    expectAt(28, 48, {255, 0, 0, 255}, "near the fixed border");
    grid->stopGrid();
    drawAlone(grid);
    expectAt(33, 30, {0, 0, 255, 255}, "after the grid");
}

TEST_F(WidgetPixelTest, ProgressBarShowsTheFilledPart) {
    auto* bar = ProgressTimer::create(
        Sprite::createWithTexture(render::Texture::createWithImage(cellStrip({{0, 255, 0, 255}}, 40, 10))));
    bar->setAnchorPoint({0, 0});
    bar->setPosition(10, 10);
    bar->setMidpoint({0, 1});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(25);
    drawAlone(bar);
    expectAt(11, 15, {0, 255, 0, 255}, "filled");
    expectAt(18, 15, {0, 255, 0, 255}, "filled end");
    expectAt(21, 15, {0, 0, 0, 255}, "beyond the quarter");
}

}  // namespace
}  // namespace engine
